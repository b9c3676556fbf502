// The searches on generated battles of every mission kind, against a plain search of the
// test's own that asks the step rules for every step: every planned path, step for step in the
// same order of equally cheap ties and with the same cost, missiles' routes, flights, and the
// areas units reach; then again after blasts and other changes of the terrain, against what a
// new search works out on the map as it now is.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>
#include "GeneratedBattleSupport.h"
#include "Battlescape/PathNode.h"
#include "Battlescape/PathNodeQueue.h"
#include "Battlescape/Pathfinding.h"
#include "Rules/MapData.h"
#include "Support/SanitizedBuild.h"

using namespace Orvane;

namespace
{

/// The best-first search and the reachable area as plainly as they can be written: every
/// step's cost and end from Pathfinding::stepCost, the nodes and the open set of its own.
struct PlainSearch
{
	Battlefield &battle;
	Pathfinding &pf;
	std::vector<PathNode> nodes;
	PathNodeQueue queue;
	std::vector<int> path;
	int total = 0;

	explicit PlainSearch(Battlefield &b) : battle(b), pf(*b.getPathfinding())
	{
		for (int i = 0; i < b.getTileCount(); ++i)
			nodes.emplace_back(b.getTile(i)->getPosition());
	}
	PathNode *node(const Position &p)
	{
		return battle.inside(p) ? &nodes[size_t(battle.tileIndex(p))] : nullptr;
	}
	void reset()
	{
		for (PathNode &n : nodes)
			n.reset();
		queue.clear();
	}
	static int estimate(const Position &a, const Position &b)
	{
		const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
		return int(4.0 * std::sqrt(dx * dx + dy * dy + dz * dz));
	}
	/// On the stored movement type, as the pathfinding's searchBestPath.
	bool search(CombatUnit *unit, const Position &start, const Position &end, const CombatUnit *target, bool sneak,
		int maxCost)
	{
		path.clear();
		total = 0;
		reset();
		PathNode *first = node(start);
		first->setCost(0);
		first->setPrevious(nullptr, 0);
		first->setEstimate(estimate(start, end));
		first->setOpenEntry(queue.push(first, first->getEstimate()));
		while (!queue.empty())
		{
			PathNode *current = queue.pop();
			queue.dropDead();
			if (current == nullptr)
				continue;
			current->setOpenEntry(PathNode::NO_ENTRY);
			current->setClosed(true);
			if (current->getPosition() == end)
			{
				for (const PathNode *n = current; n->getPrevious() != nullptr; n = n->getPrevious())
					path.push_back(n->getPreviousDirection());
				total = current->getCost();
				return true;
			}
			for (int direction = 0; direction < Pathfinding::DIRECTIONS; ++direction)
			{
				Position next;
				int cost = pf.stepCost(current->getPosition(), direction, &next, unit, target, false);
				PathNode *reached = node(next);
				if (cost >= Pathfinding::IMPOSSIBLE || reached == nullptr)
					continue;
				if (sneak && battle.tileAt(next)->getVisible() != 0)
					cost *= 2;
				if (reached->isClosed())
					continue;
				const int sum = current->getCost() + cost;
				if ((reached->isQueued() && reached->getCost() <= sum) || sum > maxCost)
					continue;
				reached->setCost(sum);
				reached->setPrevious(current, direction);
				if (reached->isQueued())
					queue.kill(reached->getOpenEntry());
				else
					reached->setEstimate(estimate(next, end));
				reached->setOpenEntry(queue.push(reached, reached->getEstimate() + sum));
			}
		}
		path.clear();
		return false;
	}
	/// As reachableTiles.
	std::vector<int> reachable(CombatUnit *unit, int tuMax)
	{
		pf.setMovementType(unit->getMovementType());
		reset();
		std::vector<PathNode *> closed;
		PathNode *first = node(unit->getPosition());
		first->setCost(0);
		first->setOpenEntry(queue.push(first, 0));
		while (!queue.empty())
		{
			PathNode *current = queue.pop();
			queue.dropDead();
			if (current == nullptr)
				continue;
			current->setOpenEntry(PathNode::NO_ENTRY);
			for (int direction = 0; direction < Pathfinding::DIRECTIONS; ++direction)
			{
				Position next;
				const int cost = pf.stepCost(current->getPosition(), direction, &next, unit, nullptr, false);
				if (cost == Pathfinding::IMPOSSIBLE)
					continue;
				const int sum = current->getCost() + cost;
				PathNode *reached = node(next);
				if (sum > tuMax || sum / 2 > unit->getEnergy() || reached == nullptr)
					continue;
				if (reached->isClosed() || (reached->isQueued() && reached->getCost() <= sum))
					continue;
				reached->setCost(sum);
				reached->setPrevious(current, direction);
				if (reached->isQueued())
					queue.kill(reached->getOpenEntry());
				reached->setOpenEntry(queue.push(reached, sum));
			}
			current->setClosed(true);
			closed.push_back(current);
		}
		std::stable_sort(closed.begin(), closed.end(),
			[](const PathNode *a, const PathNode *b) { return a->getCost() < b->getCost(); });
		std::vector<int> cells;
		for (const PathNode *n : closed)
			cells.push_back(battle.tileIndex(n->getPosition()));
		return cells;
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
	std::vector<CombatUnit *> unitsInPlay() const
	{
		std::vector<CombatUnit *> units;
		for (CombatUnit *unit : battle->getUnits())
		{
			if (!unit->isOutOfPlay() && unit->getTile() != nullptr)
				units.push_back(unit);
		}
		return units;
	}
	/// The pathfinding's search and the plain one from every other unit in play to goals
	/// drawn at random, walking as its armour does (an alien sneaking too), flying, and as a
	/// missile after another unit; and the areas all units reach. The number of searches
	/// compared.
	int compareAll(int goals)
	{
		Pathfinding &pf = *battle->getPathfinding();
		PlainSearch plain(*battle);
		const std::vector<CombatUnit *> units = unitsInPlay();
		int compared = 0;
		for (size_t u = 0; u < units.size(); ++u)
		{
			CombatUnit *unit = units[u];
			const Position from = unit->getPosition();
			const CombatUnit *other = units[(u * 7 + 3) % units.size()];
			for (int g = 0; g <= goals && u % 2 == 0; ++g)
			{
				// The last goal is beside another unit.
				const Position goal = g < goals ? anyCell() : other->getPosition() + Position(1, 0, 0);
				if (!battle->inside(goal) || goal.x > battle->getWidth() - unit->getSize()
					|| goal.y > battle->getLength() - unit->getSize())
					continue;
				struct Case
				{
					int movement;
					const CombatUnit *target;
					bool sneak;
					int limit;
				};
				const Case cases[] = {{unit->getMovementType(), nullptr, false, g % 3 == 0 ? 60 : 1000},
					{unit->getMovementType(), nullptr, true, 1000}, {Pathfinding::MOVE_FLY, nullptr, false, 200},
					{Pathfinding::MOVE_FLY, other, false, 300}};
				for (const Case &c : cases)
				{
					// Only aliens sneak.
					if (c.sneak && unit->getFaction() != CombatUnit::FACTION_HOSTILE)
						continue;
					pf.setUnit(unit);
					pf.setMovementType(c.movement);
					const bool found = plain.search(unit, from, goal, c.target, c.sneak, c.limit);
					pf.setUnit(unit);
					pf.setMovementType(c.movement);
					EXPECT_EQ(pf.searchBestPath(from, goal, c.target, c.sneak, c.limit), found);
					if (pf.pathCopy() != plain.path || (found && pf.getTotalCost() != plain.total))
					{
						ADD_FAILURE() << "unit " << unit->getId() << " from " << from << " to " << goal << " moving "
									  << c.movement << (c.target != nullptr ? " as a missile" : "")
									  << (c.sneak ? " sneaking" : "") << ": cost " << pf.getTotalCost()
									  << " against " << plain.total;
						return compared;
					}
					++compared;
				}
			}
			EXPECT_EQ(pf.reachableTiles(unit, 24 + int(u % 4) * 20), plain.reachable(unit, 24 + int(u % 4) * 20))
				<< "unit " << unit->getId();
		}
		return compared;
	}
};

}

TEST_F(PathfindingGeneratedTest, TheSearchesFindWhatThePlainSearchFindsOnEveryKindOfBattle)
{
	const struct
	{
		const char *kind;
		uint64_t seed;
	} all[] = {{"STR_UFO_CRASH_RECOVERY", 21}, {"STR_UFO_GROUND_ASSAULT", 22}, {"STR_TERROR_MISSION", 23},
		{"STR_BASE_DEFENSE", 25}, {"STR_ALIEN_BASE_ASSAULT", 26}, {"STR_MARS_CYDONIA_LANDING", 27},
		{"STR_MARS_THE_FINAL_ASSAULT", 28}};
	// The sanitized build, several times slower, takes two battles.
	const size_t every = SLOW_SANITIZED_BUILD ? 4 : 1;
	int large = 0, flyers = 0, compared = 0;
	for (size_t n = 0; n < std::size(all); n += every)
	{
		SCOPED_TRACE(all[n].kind);
		ASSERT_TRUE(launch(all[n].kind, all[n].seed));
		for (const CombatUnit *unit : battle->getUnits())
		{
			large += unit->getSize() > 1 ? 1 : 0;
			flyers += unit->getMovementType() == Pathfinding::MOVE_FLY ? 1 : 0;
		}
		compared += compareAll(2);
		// Then the terrain changes: blasts break walls and floors and set cells alight.
		for (int blast = 0; blast < 3; ++blast)
		{
			const Position cell = anyCell();
			battle->getTileEngine()->castExplosion(Position(cell.x * 16 + 8, cell.y * 16 + 8, cell.z * 24 + 2), 120,
				blast == 0 ? TileEngine::DT_INCENDIARY : TileEngine::DT_HIGH_EXPLOSIVE, 12, nullptr);
		}
		compared += compareAll(1);
	}
	EXPECT_GT(compared, SLOW_SANITIZED_BUILD ? 100 : 500);
	if (!SLOW_SANITIZED_BUILD)
	{
		// What the battles hold covers what the searches treat apart.
		EXPECT_GT(large, 0);
		EXPECT_GT(flyers, 0);
	}
}

TEST_F(PathfindingGeneratedTest, WhatIsKeptAfterAFewChangedCellsIsWhatANewSearchWorksOut)
{
	for (const auto &b : {std::make_pair("STR_UFO_GROUND_ASSAULT", 22), std::make_pair("STR_TERROR_MISSION", 23),
			 std::make_pair("STR_BASE_DEFENSE", 25)})
	{
		// The sanitized build, several times slower, takes the town alone.
		if (SLOW_SANITIZED_BUILD && b.second != 23)
			continue;
		SCOPED_TRACE(b.first);
		ASSERT_TRUE(launch(b.first, uint64_t(b.second)));
		const std::vector<CombatUnit *> units = unitsInPlay();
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
		for (int round = 0; round < (SLOW_SANITIZED_BUILD ? 2 : 4); ++round)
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
