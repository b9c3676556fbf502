// Bytes draw an 8 x 8 x 3 battle, in runs of cells, from the fixture's tile parts with some of
// its units, open some UFO doors and set some cells alight, then plan paths to ends anywhere
// (off the map too) within random limits, guided missiles among them, work out reachable
// areas, draw and remove previews, and change the map between the questions. Nothing may
// crash or loop without end; every path found must replay step by step at costs below 255
// that add up to its cost, and what the pathfinding keeps of the map must answer as a
// pathfinding made afresh does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/Pathfinding.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "FuzzBattle.h"
#include "fixtures/BattleFixture.h"

namespace
{

using Orvane::CombatUnit;
using Orvane::Pathfinding;
using Orvane::Position;
using Orvane::Fixtures::BattleFixture;

const char CELLS[] = ".[^LDdUuWw#/\\chxsSTgol  ";
const char *const UNITS[] = {"SOLDIER", "STR_PALID_SOLDIER", "STR_OSSUAN_SOLDIER", "STR_GNASHER_TERRORIST",
	"STR_ROVER_CANNON", "STR_SENTRY_DRONE", "MALE_CIVILIAN", "STR_VORRIN_LEADER"};

/// The input's bytes, then bytes of a generator seeded by them, so that a short input still
/// makes a whole battle and a run of questions.
struct Bytes
{
	const uint8_t *data;
	size_t size, at = 0;
	uint64_t state;
	Bytes(const uint8_t *d, size_t n) : data(d), size(n), state(0x9e3779b97f4a7c15ull ^ n)
	{
		for (size_t i = 0; i < n; ++i)
			state = (state ^ d[i]) * 0x100000001b3ull;
		if (state == 0)
			state = 1;
	}
	uint8_t next()
	{
		if (at < size)
			return data[at++];
		state ^= state >> 12;
		state ^= state << 25;
		state ^= state >> 27;
		return uint8_t((state * 2685821657736338717ull) >> 56);
	}
};

/// A cell near the map, off it now and then.
Position cell(Bytes &in)
{
	return Position(int(in.next() % 10) - 1, int(in.next() % 10) - 1, int(in.next() % 5) - 1);
}

/// Replays the stored path of the unit: every step possible, the costs adding up.
void checkPath(Pathfinding &pathfinding, Orvane::Battlefield &battle, CombatUnit *unit, const CombatUnit *target,
	bool sneak)
{
	std::vector<int> path = pathfinding.pathCopy();
	if (path.empty())
	{
		if (pathfinding.getTotalCost() != 0 || pathfinding.firstStep() != -1)
			std::abort();
		return;
	}
	std::reverse(path.begin(), path.end());
	Position at = unit->getPosition();
	int total = 0;
	for (int direction : path)
	{
		Position next;
		int cost = pathfinding.stepCost(at, direction, &next, unit, target, false);
		if (cost >= Pathfinding::IMPOSSIBLE)
			std::abort();
		const Orvane::MapTile *tile = battle.tileAt(next);
		if (tile == nullptr)
			std::abort();
		if (sneak && tile->getVisible() != 0)
			cost *= 2;
		total += cost;
		at = next;
	}
	// A missile's straight line is free; its search counts.
	if (total != pathfinding.getTotalCost() && !(target != nullptr && pathfinding.getTotalCost() == 0))
		std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	BattleFixture &f = Orvane::fuzzBattleFixture();
	Bytes in(data, size);
	const BattleFixture::AsciiMap map = Orvane::fuzzedAsciiBattle(in, CELLS, UNITS, 1, 6);
	Orvane::Battlefield *battle = nullptr;
	try
	{
		battle = &f.fromAscii(map, true);
	}
	catch (const Orvane::Exception &)
	{
		return 0;
	}
	std::vector<CombatUnit *> &list = battle->getUnits();
	if (list.empty())
		return 0;
	for (CombatUnit *unit : list)
	{
		const uint8_t b = in.next();
		unit->setKneeled(b & 1);
		unit->setVisible(b & 2);
		if (b & 4)
			unit->setStatus(CombatUnit::STATUS_DEAD);
		unit->setTU(in.next());
		unit->setEnergy(in.next());
	}
	Orvane::Options::strafe = false;
	Orvane::Options::sneakyAI = in.next() % 2 == 1;
	Pathfinding &pathfinding = *battle->getPathfinding();
	bool comparedAll = false;
	for (int steps = 0; steps < 16; ++steps)
	{
		CombatUnit *unit = list[in.next() % list.size()];
		const uint8_t op = in.next() % 8;
		switch (op)
		{
		case 0:
		case 1:
		case 2:
		{
			// A walk, or a guided missile at another unit.
			const bool missile = op == 2;
			CombatUnit *target = missile ? list[in.next() % list.size()] : nullptr;
			const Position end = missile ? target->getPosition() : cell(in);
			const int limit = missile ? -1 : int(in.next()) * 4;
			pathfinding.findPath(unit, end, target, limit);
			const bool sneak = Orvane::Options::sneakyAI && unit->getFaction() == CombatUnit::FACTION_HOSTILE;
			checkPath(pathfinding, *battle, unit, target, sneak);
			break;
		}
		case 3:
		{
			const std::vector<int> tiles = pathfinding.reachableTiles(unit, in.next());
			if (tiles.empty() || tiles.front() != battle->tileIndex(unit->getPosition()))
				std::abort();
			std::vector<int> sorted = tiles;
			std::sort(sorted.begin(), sorted.end());
			if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
				std::abort();
			break;
		}
		case 4:
			pathfinding.showPreview(in.next() % 2 == 1, [](CombatUnit *, int tu) { return tu < 40; });
			if (in.next() % 2 == 1)
				pathfinding.hidePreview();
			break;
		case 5:
		{
			// The map changes under a stored path: doors, fire, a unit moved.
			if (Orvane::MapTile *tile = battle->tileAt(cell(in)))
			{
				tile->setFrame(1 + in.next() % 3, in.next() % 8);
				tile->setFire(in.next() % 3);
				tile->addVisible(in.next() % 2);
			}
			CombatUnit *moved = list[in.next() % list.size()];
			moved->setPosition(Position(in.next() % 8, in.next() % 8, in.next() % 3));
			battle->placeUnitsOnTiles();
			break;
		}
		default:
		{
			// Against a pathfinding that keeps nothing from before: steps from cells (all of
			// them the first time), the reachable area and a path.
			Pathfinding fresh(battle);
			const bool all = !comparedAll;
			comparedAll = true;
			const int type = unit->getMovementType();
			const CombatUnit *target = in.next() % 4 == 0 ? list[in.next() % list.size()] : nullptr;
			pathfinding.setMovementType(type);
			fresh.setMovementType(type);
			for (int k = 0; k < (all ? battle->getTileCount() : 8); ++k)
			{
				const Orvane::MapTile *tile = battle->getTile(all ? k : int(in.next()) % battle->getTileCount());
				for (int direction = 0; direction < Pathfinding::DIRECTIONS; ++direction)
				{
					Position a, b;
					int surchargeA = 0, surchargeB = 0;
					const int kept =
						pathfinding.stepCost(tile->getPosition(), direction, &a, unit, target, false, &surchargeA);
					const int made =
						fresh.stepCost(tile->getPosition(), direction, &b, unit, target, false, &surchargeB);
					if (kept != made || surchargeA != surchargeB || (kept < Pathfinding::IMPOSSIBLE && a != b))
						std::abort();
					if (kept < Pathfinding::IMPOSSIBLE && (surchargeA > kept || battle->tileAt(a) == nullptr))
						std::abort();
					if (pathfinding.stepBlocked(tile, direction, target) != fresh.stepBlocked(tile, direction, target))
						std::abort();
				}
			}
			const int budget = in.next();
			if (pathfinding.reachableTiles(unit, budget) != fresh.reachableTiles(unit, budget))
				std::abort();
			const Position end = cell(in);
			pathfinding.findPath(unit, end, nullptr, 1000);
			fresh.findPath(unit, end, nullptr, 1000);
			if (pathfinding.pathCopy() != fresh.pathCopy() || pathfinding.getTotalCost() != fresh.getTotalCost())
				std::abort();
			break;
		}
		}
	}
	return 0;
}
