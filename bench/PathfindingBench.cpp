// Path planning on the shared fixture maps: a straight line over open ground, walkers,
// a flyer and a rover across the town, the maze's thousand-step corridor, searches that
// exhaust the map for a walled and roofed cell, and the area a unit reaches with 60 time
// units.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/Pathfinding.h"
#include "BenchBattleData.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;
namespace Urban = Fixtures::Urban;

namespace
{

/// Walls on all four sides of the ground cell and a floor over it.
void seal(BattleFixture &fixture, const Position &cell)
{
	fixture.setPart(cell, BattleFixture::SET_URBAN, Urban::BRICK_WEST);
	fixture.setPart(cell, BattleFixture::SET_URBAN, Urban::BRICK_NORTH);
	fixture.setPart(cell + Position(1, 0, 0), BattleFixture::SET_URBAN, Urban::BRICK_WEST);
	fixture.setPart(cell + Position(0, 1, 0), BattleFixture::SET_URBAN, Urban::BRICK_NORTH);
	fixture.setPart(cell + Position(0, 0, 1), BattleFixture::SET_URBAN, Urban::UPPER_FLOOR);
}

const Position TOWN_SEALED(30, 54, 0), OPEN_SEALED(40, 40, 0);

/// One fixture per map, built on first use: the town with a sealed cell and a rover, the
/// open ground with a sealed cell, a walker and a flyer, the maze with a walker at its start.
BattleFixture &fixture(const std::string &name)
{
	static std::vector<std::pair<std::string, std::unique_ptr<BattleFixture>>> fixtures;
	for (auto &entry : fixtures)
	{
		if (entry.first == name)
			return *entry.second;
	}
	auto made = std::make_unique<BattleFixture>(battleBenchFolder());
	Battlefield &battle = made->named(name);
	if (name == "town")
	{
		seal(*made, TOWN_SEALED);
		made->addUnit("STR_ROVER_CANNON", CombatUnit::FACTION_PLAYER, Position(0, 24, 0));
	}
	else if (name == "open")
	{
		seal(*made, OPEN_SEALED);
		made->addSoldier(1, Position(2, 30, 0));
		made->addSoldier(2, Position(0, 0, 0));
	}
	else
		made->addSoldier(1, BattleFixture::mazeStart());
	battle.placeUnitsOnTiles();
	fixtures.emplace_back(name, std::move(made));
	return *fixtures.back().second;
}

CombatUnit *unitOf(Battlefield &battle, const std::string &type, int index = 0)
{
	for (CombatUnit *unit : battle.getUnits())
	{
		if (unit->getType() == type && index-- == 0)
			return unit;
	}
	std::abort();
}

/// Plans the path again and again; the counters give its length and cost.
void plan(benchmark::State &state, const std::string &map, CombatUnit *(*mover)(Battlefield &), const Position &end,
	bool expectPath = true, int limit = 1000)
{
	Battlefield &battle = fixture(map).battle();
	Pathfinding &pathfinding = *battle.getPathfinding();
	CombatUnit *unit = mover(battle);
	for (auto _ : state)
	{
		pathfinding.findPath(unit, end, nullptr, limit);
		benchmark::DoNotOptimize(pathfinding.firstStep());
	}
	if ((pathfinding.firstStep() != -1) != expectPath)
		state.SkipWithError("the path is not as the case expects");
	state.counters["steps"] = double(pathfinding.pathCopy().size());
	state.counters["cost"] = pathfinding.getTotalCost();
	int closed = 0;
	for (int i = 0; i < battle.getTileCount(); ++i)
		closed += pathfinding.getNode(battle.getTile(i)->getPosition())->isClosed() ? 1 : 0;
	state.counters["closed"] = closed;

}

CombatUnit *firstSoldier(Battlefield &battle)
{
	return unitOf(battle, "SOLDIER", 0);
}

/// The second soldier wears the flying suit.
CombatUnit *flyingSoldier(Battlefield &battle)
{
	return unitOf(battle, "SOLDIER", 1);
}

CombatUnit *rover(Battlefield &battle)
{
	return unitOf(battle, "STR_ROVER_CANNON");
}

void StraightLineOpen(benchmark::State &state)
{
	plan(state, "open", firstSoldier, Position(57, 30, 0));
}
BENCHMARK(StraightLineOpen);

void WalkerAcrossTown(benchmark::State &state)
{
	plan(state, "town", firstSoldier, Position(58, 1, 0));
}
BENCHMARK(WalkerAcrossTown)->Unit(benchmark::kMicrosecond);

void MazeCorridor(benchmark::State &state)
{
	// A thousand steps take more than the walk's usual limit.
	plan(state, "maze", firstSoldier, BattleFixture::mazeEnd(), true, 10000);
}
BENCHMARK(MazeCorridor)->Unit(benchmark::kMicrosecond);

void SealedWalkerTown(benchmark::State &state)
{
	plan(state, "town", firstSoldier, TOWN_SEALED, false);
}
BENCHMARK(SealedWalkerTown)->Unit(benchmark::kMicrosecond);

void SealedFlyerOpen(benchmark::State &state)
{
	plan(state, "open", flyingSoldier, OPEN_SEALED, false);
}
BENCHMARK(SealedFlyerOpen)->Unit(benchmark::kMicrosecond);

void RoverAcrossTown(benchmark::State &state)
{
	plan(state, "town", rover, Position(58, 0, 0));
}
BENCHMARK(RoverAcrossTown)->Unit(benchmark::kMicrosecond);

/// From the ground at the south-west to the top floor of the two-storey house in the
/// north-east block.
void FlyerToRoofTown(benchmark::State &state)
{
	plan(state, "town", flyingSoldier, Position(54, 6, 2));
}
BENCHMARK(FlyerToRoofTown)->Unit(benchmark::kMicrosecond);

void ReachableTown(benchmark::State &state)
{
	Battlefield &battle = fixture("town").battle();
	CombatUnit *unit = firstSoldier(battle);
	size_t reached = 0;
	for (auto _ : state)
	{
		const std::vector<int> tiles = battle.getPathfinding()->reachableTiles(unit, 60);
		reached = tiles.size();
		benchmark::DoNotOptimize(tiles.data());
	}
	state.counters["tiles"] = double(reached);
}
BENCHMARK(ReachableTown)->Unit(benchmark::kMicrosecond);

/// What the first question after any change of the terrain (a door opened, a wall broken)
/// costs on the town: the kept cells and a walker's wall blockage worked out again.
void StepAfterTerrainChangeTown(benchmark::State &state)
{
	Battlefield &battle = fixture("town").battle();
	CombatUnit *unit = firstSoldier(battle);
	Pathfinding &pathfinding = *battle.getPathfinding();
	pathfinding.setMovementType(unit->getMovementType());
	Position end;
	for (auto _ : state)
	{
		MapTile::terrainChanged();
		benchmark::DoNotOptimize(pathfinding.stepCost(unit->getPosition(), 0, &end, unit, nullptr, false));
	}
}
BENCHMARK(StepAfterTerrainChangeTown)->Unit(benchmark::kMicrosecond);

}
