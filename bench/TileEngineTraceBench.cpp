// Voxel probes and traces on the shared fixture maps: a mix of probes, voxel lines at head
// height over floors and in the air, lines between the eyes of the town's units, cell-step
// lines and a thrown arc.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/TileEngine.h"
#include "BenchBattleData.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

/// One fixture per map, built on first use.
Battlefield &map(const std::string &name)
{
	static std::vector<std::pair<std::string, std::unique_ptr<BattleFixture>>> fixtures;
	for (auto &entry : fixtures)
	{
		if (entry.first == name)
			return entry.second->battle();
	}
	auto fixture = std::make_unique<BattleFixture>(battleBenchFolder());
	fixture->named(name);
	fixtures.emplace_back(name, std::move(fixture));
	return fixtures.back().second->battle();
}

Position eyes(const CombatUnit *u)
{
	const Position &p = u->getPosition();
	return Position(p.x * 16 + 7, p.y * 16 + 8,
		p.z * 24 - u->getTile()->surfaceLevel() + u->getFloatHeight() + u->currentHeight() - 1);
}

Position body(const CombatUnit *u)
{
	const Position &p = u->getPosition();
	return Position(p.x * 16 + 7, p.y * 16 + 8,
		p.z * 24 - u->getTile()->surfaceLevel() + u->getFloatHeight() + u->currentHeight() / 2);
}

/// Probes of random voxels of a map.
void probes(benchmark::State &state, Battlefield &battle)
{
	const TileEngine &engine = *battle.getTileEngine();
	std::mt19937 random(7);
	std::vector<Position> voxels;
	for (int i = 0; i < 4096; ++i)
		voxels.emplace_back(int(random() % unsigned(battle.getWidth() * 16)),
			int(random() % unsigned(battle.getLength() * 16)), int(random() % unsigned(battle.getHeight() * 24)));
	size_t i = 0;
	int hits = 0;
	for (auto _ : state)
	{
		hits += engine.probeVoxel(voxels[i]);
		i = (i + 1) & 4095;
	}
	benchmark::DoNotOptimize(hits);
	state.SetItemsProcessed(int64_t(state.iterations()));
}

/// The standard battle: every kind of cell, units in some, air above.
void Probe(benchmark::State &state)
{
	static BattleFixture fixture(battleBenchFolder());
	static Battlefield &battle = fixture.standard();
	probes(state, battle);
}
BENCHMARK(Probe);

/// Anywhere in the town, which does not fit the processor's nearer caches.
void ProbeAcrossTown(benchmark::State &state)
{
	probes(state, map("town"));
}
BENCHMARK(ProbeAcrossTown);

void VoxelLineOverFloors(benchmark::State &state)
{
	const TileEngine &engine = *map("open").getTileEngine();
	const Position from(2 * 16 + 8, 10 * 16 + 8, 20), to(32 * 16 + 8, 14 * 16 + 3, 18);
	for (auto _ : state)
		benchmark::DoNotOptimize(engine.traceLine(from, to, false, nullptr, nullptr));
}
BENCHMARK(VoxelLineOverFloors);

/// The same line probed voxel by voxel, as the rules state it: a yardstick of this machine.
void VoxelLineProbedEveryVoxel(benchmark::State &state)
{
	const TileEngine &engine = *map("open").getTileEngine();
	const Position from(2 * 16 + 8, 10 * 16 + 8, 20), to(32 * 16 + 8, 14 * 16 + 3, 18);
	for (auto _ : state)
	{
		int x0 = from.x, y0 = from.y, z0 = from.z;
		const int dx = to.x - x0, dy = to.y - y0, dz = std::abs(to.z - z0);
		int driftY = dx / 2, driftZ = dx / 2, hit = -1;
		for (int x = x0; x <= to.x && hit == -1; ++x)
		{
			hit = engine.probeVoxel(Position(x, y0, z0));
			driftY -= dy;
			driftZ -= dz;
			if (driftY < 0 && hit == -1)
			{
				++y0;
				driftY += dx;
				hit = engine.probeVoxel(Position(x, y0, z0));
			}
			if (driftZ < 0 && hit == -1)
			{
				--z0;
				driftZ += dx;
				hit = engine.probeVoxel(Position(x, y0, z0));
			}
		}
		benchmark::DoNotOptimize(hit);
	}
}
BENCHMARK(VoxelLineProbedEveryVoxel);

void VoxelLineInTheAir(benchmark::State &state)
{
	const TileEngine &engine = *map("open").getTileEngine();
	const Position from(2 * 16 + 8, 10 * 16 + 8, 2 * 24 + 12), to(32 * 16 + 8, 14 * 16 + 3, 2 * 24 + 10);
	for (auto _ : state)
		benchmark::DoNotOptimize(engine.traceLine(from, to, false, nullptr, nullptr));
}
BENCHMARK(VoxelLineInTheAir);

void EyeLinesInTown(benchmark::State &state)
{
	Battlefield &town = map("town");
	const TileEngine &engine = *town.getTileEngine();
	struct Line
	{
		Position from, to;
		const CombatUnit *viewer;
	};
	std::vector<Line> lines;
	for (const CombatUnit *viewer : town.getUnits())
	{
		for (const CombatUnit *target : town.getUnits())
		{
			if (viewer != target)
				lines.push_back({eyes(viewer), body(target), viewer});
		}
	}
	for (auto _ : state)
	{
		int hits = 0;
		for (int n = 0; n < 100000; ++n)
		{
			const Line &line = lines[size_t(n) % lines.size()];
			hits += engine.traceLine(line.from, line.to, false, nullptr, line.viewer);
		}
		benchmark::DoNotOptimize(hits);
	}
}
BENCHMARK(EyeLinesInTown)->Unit(benchmark::kMillisecond);

void CellStepLine(benchmark::State &state)
{
	const TileEngine &engine = *map("town").getTileEngine();
	// Along a street, past the houses.
	const Position from(0, 1, 0), to(30, 12, 0);
	for (auto _ : state)
		benchmark::DoNotOptimize(engine.traceLine(from, to, false, nullptr, nullptr, false));
}
BENCHMARK(CellStepLine);

void ThrownArc(benchmark::State &state)
{
	const TileEngine &engine = *map("open").getTileEngine();
	const Position from(2 * 16 + 8, 10 * 16 + 8, 20), to(17 * 16 + 8, 10 * 16 + 8, 2);
	for (auto _ : state)
		benchmark::DoNotOptimize(engine.traceArc(from, to, false, nullptr, nullptr, 1.0));
}
BENCHMARK(ThrownArc);

}
