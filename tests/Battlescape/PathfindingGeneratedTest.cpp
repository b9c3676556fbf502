// The searches on generated battles of every mission kind, against what they answered when
// the map's walls, stairs, lifts, doors and units were first made: every planned path, step
// for step with the cells and time units of each step, every missile's route, and every
// unit's reachable area. A change to how the searches work inside must leave all of it as it
// stands; a change that means to alter a path must record the new figures.
#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include "GeneratedBattleSupport.h"
#include "Battlescape/Pathfinding.h"
#include "Rules/MapData.h"

using namespace Orvane;

namespace
{

/// FNV-1a over the numbers the searches answer.
struct Digest
{
	uint64_t hash = 1469598103934665603ull;
	long paths = 0, steps = 0, cost = 0;
	void add(long value)
	{
		for (int byte = 0; byte < 8; ++byte)
		{
			hash ^= uint64_t(value >> (8 * byte)) & 0xffu;
			hash *= 1099511628211ull;
		}
	}
	void add(const Position &p)
	{
		add(p.x);
		add(p.y);
		add(p.z);
	}
	std::string text() const
	{
		std::ostringstream out;
		out << std::hex << hash << std::dec << ' ' << paths << ' ' << steps << ' ' << cost;
		return out.str();
	}
};

struct PathfindingGeneratedTest : GeneratedBattleTest
{
	/// The goals are drawn by a generator of the test's own, so that the battle's rolls stay
	/// its own.
	std::mt19937 draw{12345};

	Position anyCell()
	{
		const uint32_t x = draw(), y = draw(), z = draw();
		return Position(int(x % uint32_t(battle->getWidth())), int(y % uint32_t(battle->getLength())),
			int(z % uint32_t(battle->getHeight())));
	}
	/// The stored path with what each step costs and where it ends, as the walk replays it.
	void addPath(Digest &digest, CombatUnit *unit, const Position &from)
	{
		Pathfinding &pf = *battle->getPathfinding();
		std::vector<int> path = pf.pathCopy();
		digest.add(long(path.size()));
		digest.add(pf.getTotalCost());
		if (path.empty())
			return;
		++digest.paths;
		digest.steps += long(path.size());
		digest.cost += pf.getTotalCost();
		Position at = from;
		for (size_t i = path.size(); i-- > 0;)
		{
			Position next;
			int surcharge = 0;
			const int cost = pf.stepCost(at, path[i], &next, unit, nullptr, false, &surcharge);
			digest.add(path[i]);
			digest.add(cost);
			digest.add(surcharge);
			digest.add(next);
			at = next;
		}
	}
	/// Paths of every unit in play to goals drawn at random, to its fellows' cells and through
	/// the air; missiles after other units; the reachable areas.
	void searchAll(Digest &digest, int goals)
	{
		Pathfinding &pf = *battle->getPathfinding();
		std::vector<CombatUnit *> units;
		for (CombatUnit *unit : battle->getUnits())
		{
			if (!unit->isOutOfPlay() && unit->getTile() != nullptr)
				units.push_back(unit);
		}
		for (size_t u = 0; u < units.size(); ++u)
		{
			CombatUnit *unit = units[u];
			const Position from = unit->getPosition();
			digest.add(unit->getId());
			digest.add(from);
			for (int g = 0; g < goals; ++g)
			{
				const Position goal = anyCell();
				for (bool sneaky : {false, true})
				{
					Options::sneakyAI = sneaky;
					pf.findPath(unit, goal, nullptr, g % 3 == 0 ? 60 : 1000);
					addPath(digest, unit, from);
				}
				Options::sneakyAI = false;
				// Through the air, whatever the armour.
				pf.setUnit(unit);
				pf.setMovementType(Pathfinding::MOVE_FLY);
				pf.clearPath();
				if (goal.x <= battle->getWidth() - unit->getSize() && goal.y <= battle->getLength() - unit->getSize())
					pf.searchBestPath(from, goal, nullptr, false, 1000);
				digest.add(long(pf.pathCopy().size()));
				digest.add(pf.getTotalCost());
				for (int step : pf.pathCopy())
					digest.add(step);
			}
			// Beside or onto the other units, and a missile's route to them.
			const CombatUnit *other = units[(u * 7 + 3) % units.size()];
			pf.findPath(unit, other->getPosition() + Position(1, 0, 0), nullptr, 1000);
			addPath(digest, unit, from);
			pf.findPath(unit, other->getPosition(), other, -1);
			digest.add(long(pf.pathCopy().size()));
			for (int step : pf.pathCopy())
				digest.add(step);
			for (int cell : pf.reachableTiles(unit, 24 + int(u % 4) * 20))
				digest.add(cell);
		}
	}
};

}

TEST_F(PathfindingGeneratedTest, TheSearchesAnswerAsRecordedOnEveryKindOfBattle)
{
	const struct
	{
		const char *kind;
		uint64_t seed;
		const char *recorded;
	} battles[] = {
		{"STR_UFO_CRASH_RECOVERY", 21, "16a82c8830614208 58 1512 7032"},
		{"STR_UFO_GROUND_ASSAULT", 22, "4058ede3e3dd4ec9 152 4410 21292"},
		{"STR_TERROR_MISSION", 23, "27055714fdcd8999 236 6510 31990"},
		{"STR_TERROR_MISSION", 24, "cfd3e89da0c84f3c 202 6360 30628"},
		{"STR_BASE_DEFENSE", 25, "f4b6d03fea979711 205 6013 31804"},
		{"STR_ALIEN_BASE_ASSAULT", 26, "47e1eab9c9a4c640 195 5010 23810"},
		{"STR_MARS_CYDONIA_LANDING", 27, "98edb3a343028849 208 4936 23990"},
		{"STR_MARS_THE_FINAL_ASSAULT", 28, "125591ab50a33ea1 253 6437 30730"},
	};
	int large = 0, flyers = 0;
	for (const auto &b : battles)
	{
		SCOPED_TRACE(b.kind);
		ASSERT_TRUE(launch(b.kind, b.seed));
		for (const CombatUnit *unit : battle->getUnits())
		{
			large += unit->getSize() > 1 ? 1 : 0;
			flyers += unit->getMovementType() == Pathfinding::MOVE_FLY ? 1 : 0;
		}
		Digest digest;
		searchAll(digest, 4);
		// Then the terrain changes: blasts break walls and floors and set cells alight, and the
		// searches answer from the map as it now is.
		for (int blast = 0; blast < 3; ++blast)
		{
			const Position cell = anyCell();
			battle->getTileEngine()->castExplosion(
				Position(cell.x * 16 + 8, cell.y * 16 + 8, cell.z * 24 + 2), 120,
				blast == 0 ? TileEngine::DT_INCENDIARY : TileEngine::DT_HIGH_EXPLOSIVE, 12, nullptr);
		}
		searchAll(digest, 2);
		EXPECT_EQ(digest.text(), b.recorded);
	}
	// What the battles hold covers what the searches treat apart.
	EXPECT_GT(large, 0);
	EXPECT_GT(flyers, 0);
}

TEST_F(PathfindingGeneratedTest, WhatIsKeptAfterAFewChangedCellsIsWhatANewSearchWorksOut)
{
	for (const auto &b : {std::make_pair("STR_UFO_GROUND_ASSAULT", 22), std::make_pair("STR_TERROR_MISSION", 23),
			 std::make_pair("STR_BASE_DEFENSE", 25)})
	{
		SCOPED_TRACE(b.first);
		ASSERT_TRUE(launch(b.first, uint64_t(b.second)));
		std::vector<CombatUnit *> units;
		for (CombatUnit *unit : battle->getUnits())
		{
			if (!unit->isOutOfPlay() && unit->getTile() != nullptr)
				units.push_back(unit);
		}
		Pathfinding &kept = *battle->getPathfinding();
		// Everything worked out before the changes.
		for (CombatUnit *unit : units)
			kept.reachableTiles(unit, 80);
		std::vector<Position> doors;
		for (int i = 0; i < battle->getTileCount(); ++i)
		{
			const MapTile *tile = battle->getTile(i);
			for (int part = 0; part < MapTile::PARTS; ++part)
			{
				if (tile->partData(part) != nullptr
					&& (tile->partData(part)->isDoor() || tile->partData(part)->isUfoDoor()))
					doors.push_back(tile->getPosition());
			}
		}
		for (int round = 0; round < 4; ++round)
		{
			SCOPED_TRACE(round);
			// A door opens, a part here and there is destroyed, a small blast.
			if (!doors.empty())
			{
				MapTile *door = battle->tileAt(doors[draw() % doors.size()]);
				for (int part = 0; part < MapTile::PARTS; ++part)
					door->tryOpenDoor(part, nullptr, 0);
			}
			for (int n = 0; n < 6; ++n)
				battle->tileAt(anyCell())->destroyPart(int(draw() % MapTile::PARTS), *battle);
			const Position cell = anyCell();
			battle->getTileEngine()->castExplosion(
				Position(cell.x * 16 + 8, cell.y * 16 + 8, cell.z * 24 + 2), 40, TileEngine::DT_HIGH_EXPLOSIVE, 2, nullptr);

			Pathfinding fresh(battle);
			// Every step of the first unit and of the first large one, walking and flying;
			// the areas and paths of a third of the units.
			const auto large = std::find_if(
				units.begin(), units.end(), [](const CombatUnit *unit) { return unit->getSize() > 1; });
			for (CombatUnit *unit : {units.front(), large != units.end() ? *large : units.front()})
			{
				for (int type : {Pathfinding::MOVE_WALK, Pathfinding::MOVE_FLY})
				{
					kept.setMovementType(type);
					fresh.setMovementType(type);
					for (int i = 0; i < battle->getTileCount(); ++i)
					{
						const Position at = battle->getTile(i)->getPosition();
						for (int direction = 0; direction < Pathfinding::DIRECTIONS; ++direction)
						{
							Position keptEnd, freshEnd;
							const int keptCost = kept.stepCost(at, direction, &keptEnd, unit, nullptr, false);
							const int freshCost = fresh.stepCost(at, direction, &freshEnd, unit, nullptr, false);
							if (keptCost != freshCost || keptEnd != freshEnd)
								FAIL() << "unit " << unit->getId() << " from " << at << " direction " << direction;
						}
					}
				}
			}
			for (size_t u = 0; u < units.size(); u += 3)
			{
				CombatUnit *unit = units[u];
				EXPECT_EQ(kept.reachableTiles(unit, 80), fresh.reachableTiles(unit, 80)) << unit->getId();
				const Position goal = anyCell();
				kept.findPath(unit, goal, nullptr, 1000);
				fresh.findPath(unit, goal, nullptr, 1000);
				EXPECT_EQ(kept.pathCopy(), fresh.pathCopy()) << unit->getId() << " to " << goal;
			}
		}
	}
}
