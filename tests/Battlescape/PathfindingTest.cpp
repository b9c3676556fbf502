#include <gtest/gtest.h>
#include <SDL.h>
#include <algorithm>
#include <string>
#include <vector>
#include "BattleTestSupport.h"
#include "Battlescape/Pathfinding.h"
#include "Engine/Options.h"
#include "Rules/MapData.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;
namespace Urban = Fixtures::Urban;

namespace
{

const int IMPOSSIBLE = Pathfinding::IMPOSSIBLE;
const int HOSTILE = CombatUnit::FACTION_HOSTILE;

/// Options and the keyboard's modifiers as they were, whatever a test changes.
struct SettingsGuard
{
	bool strafe = Options::strafe, sneaky = Options::sneakyAI;
	SDLMod mods = SDL_GetModState();
	~SettingsGuard()
	{
		Options::strafe = strafe;
		Options::sneakyAI = sneaky;
		SDL_SetModState(mods);
	}
};

struct PathTest : BattleTest
{
	SettingsGuard settings;

	Pathfinding &pf() { return *battle().getPathfinding(); }
	Battlefield &draw(const std::vector<std::vector<std::string>> &levels,
		const std::vector<BattleFixture::UnitPlacement> &units = {})
	{
		BattleFixture::AsciiMap map;
		map.levels = levels;
		map.units = units;
		return fixture->fromAscii(map);
	}
	CombatUnit *unit(size_t i) { return battle().getUnits().at(i); }
	/// The cost of one step of the unit from its own cell, with where it ends.
	int step(CombatUnit *u, int direction, Position *end = nullptr, const CombatUnit *target = nullptr)
	{
		Position ignored;
		pf().setMovementType(u->getMovementType());
		return pf().stepCost(u->getPosition(), direction, end != nullptr ? end : &ignored, u, target, false);
	}
	/// The path's steps, first step first.
	std::vector<int> steps() const
	{
		std::vector<int> path = fixture->battle().getPathfinding()->pathCopy();
		std::reverse(path.begin(), path.end());
		return path;
	}
	/// Walks the stored path from the unit's cell by the step costs: the cells passed and the
	/// sum, which must be the path's cost; every step must be possible.
	std::vector<Position> replay(CombatUnit *u, int *sum = nullptr)
	{
		std::vector<Position> cells{u->getPosition()};
		int total = 0;
		for (int direction : steps())
		{
			Position next;
			const int cost = pf().stepCost(cells.back(), direction, &next, u, nullptr, false);
			EXPECT_LT(cost, IMPOSSIBLE) << "step " << direction << " from " << cells.back();
			total += cost;
			cells.push_back(next);
		}
		if (sum != nullptr)
			*sum = total;
		return cells;
	}
	/// A floor of the ground with its own time-unit cost, from a tile set of the test's.
	void oddFloor(const std::vector<Position> &cells, int tu)
	{
		Fixtures::McdRecord floor;
		floor.objectType = 0;
		floor.loftIndices[0] = 1;
		floor.tuWalk = floor.tuFly = floor.tuSlide = uint8_t(tu);
		MapDataSet *set = testSet("TESTPATH", {Fixtures::McdRecord(), floor});
		const int index = battle().dataSetIndex(set);
		for (const Position &cell : cells)
			tile(cell.x, cell.y, cell.z)->setPart(set->getRecord(1), 1, index, MapTile::FLOOR);
	}
};

}

TEST_F(PathTest, StraightLinesOnEvenGround)
{
	draw({{"........", "........", "........", "........"}}, {{"SOLDIER", Position(0, 0, 0)}});
	CombatUnit *soldier = unit(0);
	struct Case
	{
		Position end;
		std::vector<int> path;
		int cost;
	};
	// Diagonal steps cost half as much again; a line mixing both kinds on one ground is
	// the straight line's, in its order.
	for (const Case &c : {Case{Position(1, 0, 0), {2}, 4}, Case{Position(1, 1, 0), {3}, 6},
			 Case{Position(0, 3, 0), {4, 4, 4}, 12}, Case{Position(3, 1, 0), {2, 3, 2}, 14},
			 Case{Position(7, 3, 0), {2, 3, 2, 3, 2, 3, 2}, 34}, Case{Position(0, 0, 0), {}, 0}})
	{
		pf().findPath(soldier, c.end, nullptr, 1000);
		EXPECT_EQ(steps(), c.path) << c.end;
		EXPECT_EQ(pf().getTotalCost(), c.cost) << c.end;
		EXPECT_EQ(pf().firstStep(), c.path.empty() ? -1 : c.path.front());
		pf().setUnit(soldier);
		EXPECT_TRUE(pf().straightPath(soldier->getPosition(), c.end, nullptr, false)) << c.end;
	}
	// On a ground of 5, a diagonal step costs 7: one and a half, truncated.
	oddFloor({Position(1, 0, 0), Position(2, 1, 0), Position(3, 1, 0), Position(1, 1, 0)}, 5);
	EXPECT_EQ(step(soldier, 3), 7);
	EXPECT_EQ(step(soldier, 2), 5);
	pf().findPath(soldier, Position(3, 1, 0), nullptr, 1000);
	EXPECT_EQ(steps(), (std::vector<int>{2, 3, 2}));
	EXPECT_EQ(pf().getTotalCost(), 17);
}

TEST_F(PathTest, UnevenGroundFallsBackToTheSearch)
{
	// A hedge on the line: its step costs 10 where the others cost 4.
	draw({{"....", ".h..", "...."}}, {{"SOLDIER", Position(0, 1, 0)}});
	CombatUnit *soldier = unit(0);
	EXPECT_EQ(step(soldier, 2), 10);
	pf().setUnit(soldier);
	EXPECT_FALSE(pf().straightPath(soldier->getPosition(), Position(3, 1, 0), nullptr, false));
	pf().findPath(soldier, Position(3, 1, 0), nullptr, 1000);
	EXPECT_EQ(pf().getTotalCost(), 16);
	const std::vector<Position> cells = replay(soldier);
	EXPECT_EQ(cells.back(), Position(3, 1, 0));
	EXPECT_EQ(std::count(cells.begin(), cells.end(), Position(1, 1, 0)), 0);
	// Within a limit below its cost there is no path; the straight line has none.
	pf().findPath(soldier, Position(3, 1, 0), nullptr, 15);
	EXPECT_EQ(pf().firstStep(), -1);
	EXPECT_EQ(pf().getTotalCost(), 0);
	pf().findPath(soldier, Position(1, 0, 0), nullptr, 1);
	EXPECT_EQ(steps(), std::vector<int>{1});
	EXPECT_EQ(pf().getTotalCost(), 6);
}

TEST_F(PathTest, WallsCornersAndBigWalls)
{
	// Row 1: a west wall at x 1, a north wall at x 3, a pillar at x 5, diagonal walls at 7, 9.
	Battlefield &b = draw({{"...........", ".[.^.#./.\\.", "..........."}}, {{"SOLDIER", Position(0, 2, 0)}});
	Pathfinding &p = pf();
	p.setUnit(unit(0));
	p.setMovementType(0);
	struct Case
	{
		Position from;
		int direction;
		bool blocked;
	};
	for (const Case &c : {Case{Position(0, 1, 0), 2, true}, Case{Position(1, 1, 0), 6, true},
			 Case{Position(0, 0, 0), 3, true}, Case{Position(0, 2, 0), 1, true}, Case{Position(1, 0, 0), 5, true},
			 Case{Position(0, 0, 0), 2, false}, Case{Position(3, 0, 0), 4, true}, Case{Position(2, 0, 0), 3, true},
			 Case{Position(4, 0, 0), 5, true}, Case{Position(2, 1, 0), 2, false},
			 // Cutting the pillar's corners.
			 Case{Position(4, 1, 0), 1, true}, Case{Position(4, 1, 0), 3, true}, Case{Position(6, 1, 0), 5, true},
			 Case{Position(6, 1, 0), 7, true},
			 // A diagonal wall lets the moves along it pass.
			 Case{Position(6, 1, 0), 1, false}, Case{Position(8, 1, 0), 5, false}, Case{Position(6, 1, 0), 3, true},
			 Case{Position(8, 1, 0), 7, true}, Case{Position(8, 1, 0), 3, false}, Case{Position(8, 1, 0), 1, true},
			 // Off the map.
			 Case{Position(0, 0, 0), 0, true}, Case{Position(0, 0, 0), 6, true}, Case{Position(10, 2, 0), 3, true},
			 Case{Position(0, 0, 0), 8, false}})
		EXPECT_EQ(p.stepBlocked(b.tileAt(c.from), c.direction, nullptr), c.blocked) << c.from << " " << c.direction;
	EXPECT_TRUE(p.stepBlocked(nullptr, 2, nullptr));
	EXPECT_FALSE(p.stepBlocked(nullptr, 9, nullptr));
	EXPECT_TRUE(p.partBlocks(b.tileAt(Position(5, 1, 0)), -1, nullptr));
	EXPECT_FALSE(p.partBlocks(b.tileAt(Position(7, 1, 0)), -1, nullptr, 2));
	EXPECT_TRUE(p.partBlocks(nullptr, 0, nullptr));
	// Nothing passes the pillar itself.
	Position end;
	EXPECT_EQ(p.stepCost(Position(4, 1, 0), 2, &end, unit(0), nullptr, false), IMPOSSIBLE);
}

TEST_F(PathTest, UnitsInTheWay)
{
	draw({{"......"}},
		{{"SOLDIER", Position(0, 0, 0)}, {"SOLDIER", Position(1, 0, 0)}, {"STR_PALID_SOLDIER", Position(2, 0, 0), HOSTILE},
			{"STR_PALID_SOLDIER", Position(3, 0, 0), HOSTILE}, {"MALE_CIVILIAN", Position(4, 0, 0), 2},
			{"SOLDIER", Position(5, 0, 0)}});
	CombatUnit *soldier = unit(0), *mate = unit(1), *alien = unit(2), *other = unit(3), *civilian = unit(4),
			   *fallen = unit(5);
	fallen->setStatus(CombatUnit::STATUS_DEAD);
	const auto blocks = [this](CombatUnit *mover, CombatUnit *standing, const CombatUnit *target = nullptr)
	{
		pf().setUnit(mover);
		return pf().partBlocks(standing->getTile(), 0, target);
	};
	// The player's units are stopped by their own and by what they see.
	EXPECT_TRUE(blocks(soldier, mate));
	EXPECT_FALSE(blocks(soldier, alien));
	alien->setVisible(true);
	EXPECT_TRUE(blocks(soldier, alien));
	EXPECT_FALSE(blocks(soldier, alien, alien));
	EXPECT_FALSE(blocks(soldier, civilian));
	EXPECT_FALSE(blocks(soldier, fallen));
	EXPECT_FALSE(blocks(soldier, soldier));
	// Aliens by their own and by the units they spotted this turn.
	EXPECT_TRUE(blocks(other, alien));
	EXPECT_FALSE(blocks(other, soldier));
	other->getUnitsSpottedThisTurn().push_back(soldier);
	EXPECT_TRUE(blocks(other, soldier));
	EXPECT_FALSE(blocks(civilian, soldier));
	EXPECT_TRUE(blocks(mate, soldier));
}

TEST_F(PathTest, StairsSlopesAndFalls)
{
	// A block with stairs and a raised step beside it; a roof west of the block, open air
	// north of the roof.
	Battlefield &b = draw({{"........", "........", "........", "....TSs."},
							  {"        ", "        ", "....    ", "....    "}},
		{{"SOLDIER", Position(7, 3, 0)}});
	CombatUnit *soldier = unit(0);
	Pathfinding &p = pf();
	p.setMovementType(0);
	Position end;
	struct Case
	{
		Position from;
		int direction;
		int cost;
		Position end;
	};
	for (const Case &c : {// Onto the raised step, the stairs, up to the block's top and the roof beyond.
			 Case{Position(7, 3, 0), 6, 8, Position(6, 3, 0)}, Case{Position(6, 3, 0), 6, 10, Position(5, 3, 0)},
			 Case{Position(5, 3, 0), 6, 5, Position(4, 3, 1)}, Case{Position(4, 3, 1), 6, 4, Position(3, 3, 1)},
			 // From the ground, the stairs are too high a step; the block too.
			 Case{Position(5, 2, 0), 4, IMPOSSIBLE, Position()}, Case{Position(3, 3, 0), 2, IMPOSSIBLE, Position()},
			 // Down: from the block's top into the air over the stairs lands on them.
			 Case{Position(4, 3, 1), 2, 4, Position(5, 3, 0)},
			 // Off the roof into the air: a step of 4, then any step is a fall that costs nothing.
			 Case{Position(1, 2, 1), 0, 4, Position(1, 1, 1)}, Case{Position(1, 1, 1), 0, 0, Position(1, 1, 0)},
			 Case{Position(1, 1, 1), 5, 0, Position(1, 1, 0)}})
	{
		EXPECT_EQ(p.stepCost(c.from, c.direction, &end, soldier, nullptr, false), c.cost)
			<< c.from << " " << c.direction;
		if (c.cost != IMPOSSIBLE)
		{
			EXPECT_EQ(end, c.end) << c.from << " " << c.direction;
		}
	}
	EXPECT_TRUE(p.mayFall(b.tileAt(Position(1, 1, 1))));
	EXPECT_TRUE(p.mayFall(b.tileAt(Position(5, 3, 1))));
	EXPECT_FALSE(p.mayFall(b.tileAt(Position(4, 3, 1))));
	EXPECT_FALSE(p.mayFall(b.tileAt(Position(1, 2, 1))));
	EXPECT_FALSE(p.mayFall(b.tileAt(Position(1, 1, 0))));
	EXPECT_TRUE(p.unitMayFall(Position(0, 0, 1), 2));
	EXPECT_FALSE(p.unitMayFall(Position(0, 1, 1), 2));
	// A wall beside the stairs stops a step off them that does not climb.
	fixture->setPart(Position(5, 3, 0), BattleFixture::SET_URBAN, Urban::BRICK_NORTH);
	EXPECT_EQ(p.stepCost(Position(5, 3, 0), 0, &end, soldier, nullptr, false), IMPOSSIBLE);
	EXPECT_EQ(p.stepCost(Position(5, 3, 0), 6, &end, soldier, nullptr, false), 5);

	// The walk up: the search, since the levels differ.
	p.findPath(soldier, Position(2, 3, 1), nullptr, 1000);
	int sum = 0;
	const std::vector<Position> cells = replay(soldier, &sum);
	EXPECT_EQ(cells.back(), Position(2, 3, 1));
	EXPECT_EQ(sum, p.getTotalCost());
	EXPECT_EQ(p.getTotalCost(), 8 + 10 + 5 + 4 + 4);
	// A click on the block is a click on its top; a click in the air over the ground one on
	// the ground.
	p.findPath(soldier, Position(4, 3, 0), nullptr, 1000);
	EXPECT_EQ(replay(soldier).back(), Position(4, 3, 1));
	p.findPath(soldier, Position(6, 0, 1), nullptr, 1000);
	EXPECT_EQ(replay(soldier).back(), Position(6, 0, 0));
}

TEST_F(PathTest, TheClickOnTheTopOfTheStairs)
{
	// The flight rises westwards to the upper floor over x 0-1.
	draw({{"..Ss...", "......."}, {"..     "}}, {{"SOLDIER", Position(2, 0, 0)}});
	CombatUnit *soldier = unit(0);
	struct Case
	{
		int startX;
		int endZ;
	};
	for (const Case &c : {Case{2, 1}, Case{3, 1}, Case{4, 1}, Case{5, 0}, Case{6, 0}})
	{
		soldier->setPosition(Position(c.startX, 0, 0));
		EXPECT_EQ(pf().headsForStairs(soldier->getPosition(), Position(1, 0, 0)), c.endZ == 1) << c.startX;
		pf().findPath(soldier, Position(1, 0, 0), nullptr, 1000);
		EXPECT_EQ(replay(soldier).back(), Position(1, 0, c.endZ)) << c.startX;
	}
	// From the stairs, one step up.
	soldier->setPosition(Position(2, 0, 0));
	pf().findPath(soldier, Position(1, 0, 0), nullptr, 1000);
	EXPECT_EQ(steps(), std::vector<int>{6});
	EXPECT_EQ(pf().getTotalCost(), 5);
}

TEST_F(PathTest, FlyersOverUnitsAndThroughTheAir)
{
	draw({{"....", "....", "...."}, {"    ", "    ", "    "}},
		{{"SOLDIER", Position(0, 0, 0)}, {"SOLDIER", Position(0, 1, 1)},
			{"STR_OSSUAN_SOLDIER", Position(1, 1, 0), HOSTILE}, {"STR_PALID_SOLDIER", Position(1, 2, 0), HOSTILE}});
	CombatUnit *flyer = unit(1), *tall = unit(2);
	ASSERT_EQ(flyer->getMovementType(), Pathfinding::MOVE_FLY);
	// 24 high and floating 4 up: more than 26 reaches into the cell above it.
	EXPECT_EQ(step(flyer, 2), IMPOSSIBLE);
	EXPECT_EQ(step(flyer, 3), 6);
	tall->setKneeled(true);
	EXPECT_EQ(step(flyer, 2), 4);
	// Up with no floor above, down where none holds it.
	EXPECT_EQ(step(flyer, Pathfinding::DIR_UP), IMPOSSIBLE);
	Position end;
	EXPECT_EQ(step(flyer, Pathfinding::DIR_DOWN, &end), 8);
	EXPECT_EQ(end, Position(0, 1, 0));
	EXPECT_TRUE(pf().canMoveUpDown(flyer, Position(0, 1, 0), Pathfinding::DIR_UP));
	EXPECT_FALSE(pf().canMoveUpDown(unit(0), Position(0, 1, 0), Pathfinding::DIR_UP));
	EXPECT_FALSE(pf().canMoveUpDown(flyer, Position(0, 1, 0), Pathfinding::DIR_DOWN));
	// A walker goes up only by a lift.
	EXPECT_EQ(step(unit(0), Pathfinding::DIR_UP), IMPOSSIBLE);
}

TEST_F(PathTest, GravLifts)
{
	draw({{"g...", "...."}, {"g...", "    "}}, {{"SOLDIER", Position(0, 0, 0)}});
	CombatUnit *soldier = unit(0);
	EXPECT_TRUE(pf().canMoveUpDown(soldier, Position(0, 0, 0), Pathfinding::DIR_UP));
	EXPECT_TRUE(pf().canMoveUpDown(soldier, Position(0, 0, 1), Pathfinding::DIR_DOWN));
	EXPECT_FALSE(pf().canMoveUpDown(soldier, Position(1, 0, 0), Pathfinding::DIR_UP));
	pf().findPath(soldier, Position(2, 0, 1), nullptr, 1000);
	EXPECT_EQ(steps(), (std::vector<int>{8, 2, 2}));
	EXPECT_EQ(pf().getTotalCost(), 16);
}

TEST_F(PathTest, FireCostsHostileUnitsMore)
{
	draw({{"....", "....", "....", "...."}}, {{"SOLDIER", Position(0, 0, 0)},
		{"STR_PALID_SOLDIER", Position(0, 1, 0), HOSTILE}, {"STR_SENTRY_DRONE", Position(0, 2, 0), HOSTILE}});
	CombatUnit *soldier = unit(0), *alien = unit(1), *drone = unit(2);
	for (int y = 0; y < 4; ++y)
		tile(1, y, 0)->setFire(2);
	Position end;
	int surcharge = -1;
	EXPECT_EQ(pf().stepCost(soldier->getPosition(), 2, &end, soldier, nullptr, false, &surcharge), 4);
	EXPECT_EQ(surcharge, 0);
	EXPECT_EQ(pf().stepCost(alien->getPosition(), 2, &end, alien, nullptr, false, &surcharge), 36);
	EXPECT_EQ(surcharge, 32);
	// A large unit's surcharge is divided with its cost: of (4 x 4 + 2 x 32) / 4, 16 is the
	// fire's, and the step without it costs 4, never less than nothing.
	pf().setMovementType(drone->getMovementType());
	EXPECT_EQ(pf().stepCost(drone->getPosition(), 2, &end, drone, nullptr, false, &surcharge), 20);
	EXPECT_EQ(surcharge, 16);
	tile(1, 2, 0)->setFire(0);
	EXPECT_EQ(pf().stepCost(drone->getPosition(), 2, &end, drone, nullptr, false, &surcharge), 12);
	EXPECT_EQ(surcharge, 8);
	// A missile's step costs nothing, fire or not.
	EXPECT_EQ(pf().stepCost(alien->getPosition(), 2, &end, alien, nullptr, true, &surcharge), 0);
	EXPECT_EQ(surcharge, 0);
}

TEST_F(PathTest, LargeUnits)
{
	// A raised step beside stairs; a west wall with a gap above a door and one below it.
	draw({{".....[....", ".sS..[....", "..........", ".....D....", "..........", ".....[...."}},
		{{"STR_ROVER_CANNON", Position(0, 0, 0)}, {"SOLDIER", Position(8, 0, 0)}});
	CombatUnit *rover = unit(0);
	ASSERT_EQ(rover->getSize(), 2);
	pf().setMovementType(0);
	Position end;
	// The far corner climbs from the raised step to the stairs while the near one stays on
	// the ground: 16 voxels apart. The far corner on the raised step: 8.
	EXPECT_EQ(pf().stepCost(Position(0, 0, 0), 2, &end, rover, nullptr, false), IMPOSSIBLE);
	EXPECT_EQ(pf().stepCost(Position(0, 1, 0), 0, &end, rover, nullptr, false), 5);
	// The far corner cannot go through a doorway; the near one can.
	EXPECT_EQ(pf().stepCost(Position(3, 2, 0), 2, &end, rover, nullptr, false), IMPOSSIBLE);
	EXPECT_EQ(pf().stepCost(Position(3, 3, 0), 2, &end, rover, nullptr, false), 5);
	pf().findPath(rover, Position(7, 3, 0), nullptr, 1000);
	int sum = 0;
	EXPECT_EQ(replay(rover, &sum).back(), Position(7, 3, 0));
	EXPECT_EQ(sum, pf().getTotalCost());
	// A second door in the lower gap: no way through.
	fixture->setPart(Position(5, 4, 0), BattleFixture::SET_URBAN, Urban::DOOR);
	pf().findPath(rover, Position(7, 3, 0), nullptr, 1000);
	EXPECT_EQ(pf().firstStep(), -1);
	EXPECT_EQ(pf().getTotalCost(), 0);
	// An end whose corners hold a unit the player sees, or lie off the map, has no path.
	pf().findPath(rover, Position(7, 0, 0), nullptr, 1000);
	EXPECT_EQ(pf().firstStep(), -1);
	pf().findPath(rover, Position(9, 3, 0), nullptr, 1000);
	EXPECT_EQ(pf().firstStep(), -1);
	pf().findPath(rover, Position(2, 3, 0), nullptr, 1000);
	EXPECT_EQ(replay(rover).back(), Position(2, 3, 0));
}

TEST_F(PathTest, GuidedMissiles)
{
	// A roof with a hole; below it a wall with a door.
	draw({{"...D....", "...[...."}, {".. .....", "        "}},
		{{"STR_PALID_SOLDIER", Position(0, 0, 1), HOSTILE}, {"SOLDIER", Position(6, 0, 1)},
			{"STR_PALID_SOLDIER", Position(0, 1, 0), HOSTILE}, {"SOLDIER", Position(6, 1, 0)}});
	CombatUnit *launcher = unit(0), *target = unit(1);
	// Over the hole in a straight line, into the target's own cell, at no cost.
	pf().findPath(launcher, target->getPosition(), target, -1);
	EXPECT_EQ(steps(), (std::vector<int>{2, 2, 2, 2, 2, 2}));
	EXPECT_EQ(pf().getTotalCost(), 0);
	EXPECT_EQ(pf().getMovementType(), Pathfinding::MOVE_FLY);
	// A walker's line ends in the hole, and the roof has no other way.
	pf().findPath(launcher, Position(5, 0, 1), nullptr, 1000);
	EXPECT_EQ(pf().firstStep(), -1);
	EXPECT_EQ(pf().getMovementType(), Pathfinding::MOVE_WALK);
	// On the ground a shut door stops a missile but not a walker.
	CombatUnit *low = unit(2), *lowTarget = unit(3);
	pf().setUnit(low);
	EXPECT_TRUE(pf().partBlocks(tile(3, 0, 0), MapTile::WEST_WALL, lowTarget));
	EXPECT_FALSE(pf().partBlocks(tile(3, 0, 0), MapTile::WEST_WALL, nullptr));
	pf().findPath(low, Position(4, 0, 0), nullptr, 1000);
	const std::vector<Position> cells = replay(low);
	EXPECT_EQ(cells.back(), Position(4, 0, 0));
	EXPECT_NE(std::find(cells.begin(), cells.end(), Position(3, 0, 0)), cells.end());
	EXPECT_EQ(pf().getTotalCost(), 6 + 4 + 8 + 4);
	pf().findPath(low, Position(4, 0, 0), lowTarget, -1);
	EXPECT_EQ(pf().firstStep(), -1);
	// A target that stands in the way of a walk is none to its own missile.
	launcher->getUnitsSpottedThisTurn().push_back(target);
	pf().findPath(launcher, target->getPosition(), target, -1);
	EXPECT_EQ(pf().pathCopy().size(), 6u);
	pf().findPath(launcher, target->getPosition(), nullptr, 1000);
	EXPECT_EQ(pf().firstStep(), -1);
}

TEST_F(PathTest, SneakingAliensKeepOutOfSight)
{
	draw({{"....", "...."}}, {{"STR_PALID_SOLDIER", Position(0, 0, 0), HOSTILE}, {"SOLDIER", Position(0, 1, 0)}});
	CombatUnit *alien = unit(0), *soldier = unit(1);
	tile(1, 0, 0)->addVisible(1);
	tile(2, 0, 0)->addVisible(1);
	Options::sneakyAI = false;
	pf().findPath(alien, Position(3, 0, 0), nullptr, 1000);
	EXPECT_EQ(steps(), (std::vector<int>{2, 2, 2}));
	Options::sneakyAI = true;
	pf().setUnit(alien);
	EXPECT_FALSE(pf().straightPath(alien->getPosition(), Position(3, 0, 0), nullptr, true));
	// Seen cells cost twice as much: the way round is cheaper.
	pf().findPath(alien, Position(3, 0, 0), nullptr, 1000);
	EXPECT_EQ(steps(), (std::vector<int>{3, 2, 1}));
	EXPECT_EQ(pf().getTotalCost(), 16);
	// The player's units do not sneak.
	soldier->setPosition(Position(0, 0, 0));
	alien->setPosition(Position(3, 1, 0));
	battle().placeUnitsOnTiles();
	pf().findPath(soldier, Position(3, 0, 0), nullptr, 1000);
	EXPECT_EQ(pf().getTotalCost(), 12);
	EXPECT_EQ(steps(), (std::vector<int>{2, 2, 2}));
}

TEST_F(PathTest, Strafing)
{
	draw({{"......", "......", "......"}},
		{{"SOLDIER", Position(1, 1, 0), 0, 0}, {"STR_ROVER_CANNON", Position(4, 0, 0)}});
	CombatUnit *soldier = unit(0);
	Options::strafe = true;
	SDL_SetModState(KMOD_LCTRL);
	struct Case
	{
		Position end;
		int cost;
		bool strafing;
	};
	// Facing north: a step within two eighths of it that is not straight ahead costs 1
	// more; further round it is no strafe.
	for (const Case &c : {Case{Position(1, 0, 0), 4, true}, Case{Position(2, 1, 0), 5, true},
			 Case{Position(2, 0, 0), 7, true}, Case{Position(0, 1, 0), 5, true}, Case{Position(1, 2, 0), 4, false},
			 Case{Position(0, 2, 0), 6, false}, Case{Position(3, 1, 0), 8, false}})
	{
		pf().findPath(soldier, c.end, nullptr, 1000);
		EXPECT_EQ(pf().getTotalCost(), c.cost) << c.end;
		EXPECT_EQ(pf().isStrafing(), c.strafing) << c.end;
	}
	// Large units do not strafe.
	pf().findPath(unit(1), Position(4, 1, 0), nullptr, 1000);
	EXPECT_FALSE(pf().isStrafing());
	// Nor without Ctrl.
	SDL_SetModState(KMOD_NONE);
	pf().findPath(soldier, Position(2, 1, 0), nullptr, 1000);
	EXPECT_FALSE(pf().isStrafing());
	EXPECT_EQ(pf().getTotalCost(), 4);
}

TEST_F(PathTest, ReachableArea)
{
	// The second soldier flies; the third stands in the air and drops.
	draw({{".........", ".........", ".........", ".........", "........."}, {"         ", "         "}},
		{{"SOLDIER", Position(4, 2, 0)}, {"SOLDIER", Position(8, 4, 0)}, {"SOLDIER", Position(0, 0, 1)}});
	CombatUnit *soldier = unit(0), *falling = unit(2);
	const auto costs = [this](const std::vector<int> &tiles)
	{
		std::vector<int> found;
		for (int index : tiles)
			found.push_back(pf().getNode(battle().getTile(index)->getPosition())->getCost());
		return found;
	};
	std::vector<int> tiles = pf().reachableTiles(soldier, 8);
	ASSERT_EQ(tiles.size(), 13u);
	EXPECT_EQ(tiles.front(), battle().tileIndex(soldier->getPosition()));
	const std::vector<int> found = costs(tiles);
	EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
	EXPECT_EQ(found.back(), 8);
	// Energy bounds it as well: half the cost of the way.
	soldier->setEnergy(2);
	EXPECT_EQ(pf().reachableTiles(soldier, 8).size(), 5u);
	// Nothing to spend: the unit's own cell, and what a fall reaches.
	EXPECT_EQ(pf().reachableTiles(soldier, 0), std::vector<int>{battle().tileIndex(soldier->getPosition())});
	EXPECT_EQ(pf().reachableTiles(falling, 0),
		(std::vector<int>{battle().tileIndex(Position(0, 0, 1)), battle().tileIndex(Position(0, 0, 0))}));
	EXPECT_TRUE(pf().reachableTiles(nullptr, 10).empty());
}

TEST_F(PathTest, NoPath)
{
	// A cell walled all round and roofed; a block on the top level.
	draw({{"......", ".L[...", ".^....", "....T."}, {"      ", " .    ", "      ", "      "}},
		{{"SOLDIER", Position(4, 0, 0)}, {"SOLDIER", Position(0, 0, 0)}});
	CombatUnit *soldier = unit(0);
	for (const Position &end : {Position(1, 1, 0), Position(-1, 0, 0), Position(6, 0, 0), Position(0, 4, 0),
			 Position(0, 0, 2), Position(0, 0, 0), Position(0, 0, 5)})
	{
		pf().findPath(soldier, end, nullptr, 1000);
		EXPECT_EQ(pf().firstStep(), -1) << end;
		EXPECT_EQ(pf().getTotalCost(), 0) << end;
		EXPECT_TRUE(pf().pathCopy().empty());
	}
	// A block on the top level: its top would be above the map. No search is made for it.
	draw({{"....T.", "......"}}, {{"SOLDIER", Position(0, 0, 0)}});
	pf().findPath(unit(0), Position(4, 0, 0), nullptr, 1000);
	EXPECT_EQ(pf().firstStep(), -1);
	EXPECT_FALSE(pf().getNode(Position(0, 0, 0))->isClosed());
	// The walk takes the steps off the path.
	pf().findPath(unit(0), Position(3, 0, 0), nullptr, 1000);
	EXPECT_EQ(pf().pathCopy(), (std::vector<int>{2, 2, 2}));
	EXPECT_EQ(pf().dequeueStep(), 2);
	EXPECT_EQ(pf().pathCopy().size(), 2u);
	pf().clearPath();
	EXPECT_EQ(pf().getTotalCost(), 0);
	EXPECT_EQ(pf().firstStep(), -1);
	EXPECT_EQ(pf().dequeueStep(), -1);
	pf().findPath(nullptr, Position(3, 0, 0), nullptr, 1000);
	EXPECT_EQ(pf().firstStep(), -1);
}

TEST_F(PathTest, Preview)
{
	// Off the roof to the north into the air, a fall, a step north on the ground.
	draw({{".......", ".......", "......."}, {"       ", "       ", "...    "}}, {{"SOLDIER", Position(1, 2, 1)}});
	CombatUnit *soldier = unit(0);
	const int tu = soldier->getTU();
	Pathfinding &p = pf();
	EXPECT_FALSE(p.showPreview(false));
	p.findPath(soldier, Position(1, 0, 0), nullptr, 1000);
	// The fall is stored as the first direction tried.
	ASSERT_EQ(steps(), (std::vector<int>{0, 0, 0}));
	EXPECT_EQ(p.getTotalCost(), 8);
	int spent = 0;
	const Pathfinding::ReserveTest reserve = [&spent](CombatUnit *, int total)
	{
		spent = total;
		return total <= 4;
	};
	EXPECT_TRUE(p.showPreview(false, reserve));
	EXPECT_TRUE(p.isPreviewShown());
	EXPECT_FALSE(p.showPreview(false, reserve));
	EXPECT_EQ(spent, 8);
	struct Mark
	{
		Position cell;
		int preview, tuMarker, colour;
	};
	// The cell fallen from shows the fall; the markers count down the time units.
	for (const Mark &m : {Mark{Position(1, 1, 1), 9, tu - 4, 4}, Mark{Position(1, 1, 0), 0, tu - 4, 4},
			 Mark{Position(1, 0, 0), 10, tu - 8, 10}, Mark{Position(1, 2, 1), -1, -1, 0}})
	{
		const MapTile *t = battle().tileAt(m.cell);
		EXPECT_EQ(t->getPreview(), m.preview) << m.cell;
		EXPECT_EQ(t->getTUMarker(), m.tuMarker) << m.cell;
		EXPECT_EQ(t->getMarkerColor(), m.colour) << m.cell;
	}
	EXPECT_TRUE(p.hidePreview());
	EXPECT_FALSE(p.hidePreview());
	for (const Position &cell : {Position(1, 1, 1), Position(1, 1, 0), Position(1, 0, 0)})
	{
		EXPECT_EQ(battle().tileAt(cell)->getPreview(), -1);
		EXPECT_EQ(battle().tileAt(cell)->getTUMarker(), -1);
		EXPECT_EQ(battle().tileAt(cell)->getMarkerColor(), 0);
	}
	// Short of time units or energy, whatever the reservation: the markers stop at 0.
	soldier->setTU(6);
	soldier->setEnergy(0);
	EXPECT_TRUE(p.showPreview(false));
	EXPECT_EQ(battle().tileAt(Position(1, 1, 1))->getMarkerColor(), 3);
	EXPECT_EQ(battle().tileAt(Position(1, 1, 1))->getTUMarker(), 2);
	EXPECT_EQ(battle().tileAt(Position(1, 0, 0))->getTUMarker(), 0);
	EXPECT_EQ(battle().tileAt(Position(1, 0, 0))->getMarkerColor(), 3);
	EXPECT_TRUE(p.hidePreview());
}

TEST_F(PathTest, PreviewOfKneelingRunningAndStalePaths)
{
	draw({{"......"}}, {{"SOLDIER", Position(0, 0, 0), 0, 2}});
	CombatUnit *soldier = unit(0);
	soldier->setTU(50);
	Pathfinding &p = pf();
	// Standing up first costs 8.
	soldier->setKneeled(true);
	p.findPath(soldier, Position(2, 0, 0), nullptr, 1000);
	int spent = 0;
	p.showPreview(false, [&spent](CombatUnit *, int total) { return (spent = total) > 0; });
	EXPECT_EQ(spent, 16);
	EXPECT_EQ(tile(2, 0, 0)->getTUMarker(), 34);
	p.hidePreview();
	soldier->setKneeled(false);
	// Running with Ctrl held: three quarters of each step.
	Options::strafe = true;
	SDL_SetModState(KMOD_RCTRL);
	p.showPreview(false);
	EXPECT_TRUE(p.isCtrlHeld());
	EXPECT_EQ(tile(1, 0, 0)->getTUMarker(), 47);
	EXPECT_EQ(tile(2, 0, 0)->getTUMarker(), 44);
	p.hidePreview();
	SDL_SetModState(KMOD_NONE);
	// A wall built across the path since: the preview stops before it.
	p.findPath(soldier, Position(5, 0, 0), nullptr, 1000);
	fixture->setPart(Position(3, 0, 0), BattleFixture::SET_URBAN, Urban::BRICK_WEST);
	EXPECT_TRUE(p.showPreview(false));
	EXPECT_FALSE(p.isCtrlHeld());
	EXPECT_EQ(tile(2, 0, 0)->getPreview(), 2);
	for (int x = 3; x < 6; ++x)
		EXPECT_EQ(tile(x, 0, 0)->getPreview(), -1) << x;
	EXPECT_TRUE(p.hidePreview());
	EXPECT_EQ(tile(2, 0, 0)->getPreview(), -1);
	// Cleared with the path gone, a preview can be drawn again.
	p.findPath(soldier, Position(2, 0, 0), nullptr, 1000);
	EXPECT_TRUE(p.showPreview(false));
	p.clearPath();
	EXPECT_TRUE(p.hidePreview());
	EXPECT_FALSE(p.isPreviewShown());
}

TEST_F(PathTest, TheHutWithStairsAndALift)
{
	// 10 x 10 x 2: a sealed hut (x 1-3, y 1-3) roofed with a hole at (3, 3); stairs up to
	// the roof from the east; a lift; a yard walled on the west with a gap and a door; a
	// closet walled and roofed all round.
	draw({{"..........", ".L^^[.....", ".[..[TSs..", ".[..[.....", ".^^^......", ".......L^^", "..........",
			 "...g...D..", ".L[....[..", ".^.....[.."},
			{"          ", " ....     ", " ....     ", " .. .     ", "          ", "          ", "          ",
				"   g      ", " .        ", "          "}},
		{{"SOLDIER", Position(9, 2, 0)}, {"SOLDIER", Position(2, 2, 0)}, {"STR_ROVER_CANNON", Position(2, 5, 0)},
			{"SOLDIER", Position(3, 7, 0)}, {"SOLDIER", Position(3, 2, 0)}});
	CombatUnit *walker = unit(0), *flyer = unit(1), *rover = unit(2), *lifted = unit(3), *inside = unit(4);
	ASSERT_EQ(flyer->getMovementType(), Pathfinding::MOVE_FLY);
	ASSERT_EQ(inside->getMovementType(), Pathfinding::MOVE_WALK);
	Pathfinding &p = pf();

	// Up the stairs and over the roof.
	p.findPath(walker, Position(1, 1, 1), nullptr, 1000);
	int sum = 0;
	std::vector<Position> cells = replay(walker, &sum);
	EXPECT_EQ(cells.back(), Position(1, 1, 1));
	EXPECT_EQ(sum, p.getTotalCost());
	EXPECT_NE(std::find(cells.begin(), cells.end(), Position(5, 2, 1)), cells.end());

	// Out of the hut through the hole in its roof: only by flying.
	p.findPath(flyer, Position(1, 1, 1), nullptr, 1000);
	const std::vector<int> flight = steps();
	EXPECT_NE(std::find(flight.begin(), flight.end(), Pathfinding::DIR_UP), flight.end());
	cells = replay(flyer, &sum);
	EXPECT_EQ(cells.back(), Position(1, 1, 1));
	EXPECT_EQ(sum, p.getTotalCost());
	p.findPath(inside, Position(1, 1, 1), nullptr, 1000);
	EXPECT_EQ(p.firstStep(), -1);

	// Up the lift.
	p.findPath(lifted, Position(3, 7, 1), nullptr, 1000);
	EXPECT_EQ(steps(), std::vector<int>{8});
	EXPECT_EQ(p.getTotalCost(), 8);

	// The rover does not fit through the yard's way in: the door would be at its far corner.
	p.findPath(rover, Position(8, 8, 0), nullptr, 1000);
	EXPECT_EQ(p.firstStep(), -1);
	EXPECT_EQ(p.getTotalCost(), 0);
	p.findPath(walker, Position(8, 8, 0), nullptr, 1000);
	EXPECT_NE(p.firstStep(), -1);

	// The closet cannot be reached at all.
	p.findPath(walker, Position(1, 8, 0), nullptr, 1000);
	EXPECT_EQ(p.firstStep(), -1);
	EXPECT_EQ(p.getTotalCost(), 0);
	p.findPath(flyer, Position(1, 8, 0), nullptr, 1000);
	EXPECT_EQ(p.firstStep(), -1);
}

TEST_F(PathTest, WhatIsKeptFollowsTheMap)
{
	// A UFO door on the way east; an alien beside it.
	draw({{"...U..", "......"}}, {{"SOLDIER", Position(0, 0, 0)}, {"STR_PALID_SOLDIER", Position(4, 1, 0), HOSTILE}});
	CombatUnit *soldier = unit(0), *alien = unit(1);
	alien->setVisible(true);
	Position end;
	EXPECT_EQ(pf().stepCost(Position(2, 0, 0), 2, &end, soldier, nullptr, false), 8);
	// Fully open, the door costs nothing to pass; for a missile it no longer stands shut.
	tile(3, 0, 0)->setFrame(MapTile::WEST_WALL, MapTile::UFO_DOOR_OPEN_FRAME);
	EXPECT_EQ(pf().stepCost(Position(2, 0, 0), 2, &end, soldier, nullptr, false), 4);
	pf().setUnit(soldier);
	EXPECT_FALSE(pf().stepBlocked(tile(2, 0, 0), 2, alien));
	tile(3, 0, 0)->setFrame(MapTile::WEST_WALL, 0);
	EXPECT_TRUE(pf().stepBlocked(tile(2, 0, 0), 2, alien));
	// A unit that moves, and fire.
	EXPECT_EQ(pf().stepCost(Position(3, 0, 0), 3, &end, soldier, nullptr, false), IMPOSSIBLE);
	alien->setPosition(Position(5, 1, 0));
	battle().placeUnitsOnTiles();
	EXPECT_EQ(pf().stepCost(Position(3, 0, 0), 3, &end, soldier, nullptr, false), 6);
	EXPECT_EQ(pf().stepCost(Position(5, 0, 0), 4, &end, soldier, nullptr, false), IMPOSSIBLE);
	EXPECT_EQ(pf().stepCost(Position(4, 0, 0), 4, &end, alien, nullptr, false), 4);
	tile(4, 1, 0)->setFire(1);
	EXPECT_EQ(pf().stepCost(Position(4, 0, 0), 4, &end, alien, nullptr, false), 36);
	// A wall destroyed.
	fixture->setPart(Position(1, 1, 0), BattleFixture::SET_URBAN, Urban::BRICK_NORTH);
	EXPECT_EQ(pf().stepCost(Position(1, 0, 0), 4, &end, soldier, nullptr, false), IMPOSSIBLE);
	tile(1, 1, 0)->destroyPart(MapTile::NORTH_WALL, battle());
	EXPECT_EQ(pf().stepCost(Position(1, 0, 0), 4, &end, soldier, nullptr, false), 4);
}
