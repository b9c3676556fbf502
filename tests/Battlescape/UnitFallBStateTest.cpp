/*
 * Drops units through holes in small drawn maps and checks where everyone ends up, who is pushed
 * aside and who is hurt. Most tests draw a map, start the controller, fill the falling list with
 * fall() and run the state with steps(), then read units and tiles; one reaches the fall by
 * walking, and the last calls the state's start() alone. Map levels are listed from the ground up,
 * with a dot for floor and a space for air. Deaths and screen calls gather in the shared fixture,
 * so tests that loop clear them where a later round would read old entries.
 */
#include <gtest/gtest.h>
#include "MoveTestSupport.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

const int NEUTRAL = CombatUnit::FACTION_NEUTRAL, HOSTILE = CombatUnit::FACTION_HOSTILE;

// Both helpers work on the controller, so start() must come before either of them.
struct FallTest : MoveTest
{
	/// Puts the units on the falling list and the falling state at the front.
	void fall(const std::vector<CombatUnit *> &units)
	{
		for (CombatUnit *unit : units)
			battle().queueFallingUnit(unit);
		battle().setUnitsFalling(false);
		game->queueFront(new UnitFallBState(game.get()));
	}
	/// Steps until the state pops; the steps taken.
	int steps(const CombatUnit *watched = nullptr, std::vector<int> *levels = nullptr)
	{
		int n = 0;
		// Stops as soon as another state is in front, so only falling frames are counted. The cap
		// of 500 ends the loop if the state never pops.
		while (game->isBusy() && dynamic_cast<UnitFallBState *>(game->getStates().front()) != nullptr && n < 500)
		{
			game->stepFrontState();
			++n;
			// A caller that passes levels must pass watched too, as it is read without a check.
			if (levels != nullptr)
				levels->push_back(watched->getPosition().z);
		}
		return n;
	}
};

TEST_F(FallTest, OneLevelEachEightFramesDownToTheFirstFloor)
{
	// Air on the two upper levels over the middle cell.
	Battlefield &b = draw({{"...", "...", "..."}, {"...", ". .", "..."}, {"...", ". .", "..."}},
		{{"SOLDIER", Position(1, 1, 2), 0, 0}});
	start(b);
	CombatUnit *soldier = b.getUnits()[0];
	b.setSelectedUnit(soldier);
	fall({soldier});
	std::vector<int> levels;
	// levels[i] is the height after step i + 1. The height changes on steps 5 and 13, eight frames
	// apart; two drops take 16 steps and the 17th ends the state.
	EXPECT_EQ(17, steps(soldier, &levels));
	// It is in the next cell down from the middle of each drop on.
	EXPECT_EQ(2, levels[3]);
	EXPECT_EQ(1, levels[4]);
	EXPECT_EQ(1, levels[11]);
	EXPECT_EQ(0, levels[12]);
	EXPECT_EQ(Position(1, 1, 0), soldier->getPosition());
	EXPECT_EQ(soldier, tile(1, 1, 0)->getUnit());
	EXPECT_EQ(nullptr, tile(1, 1, 2)->getUnit());
	EXPECT_EQ(CombatUnit::STATUS_STANDING, soldier->getStatus());
	// fall() only adds to the list, so it is the state that has to empty it.
	EXPECT_TRUE(b.getFallingUnits().empty());
}

// Both units stand over air: the soldier has no level below him, and the drone hovers at level 1
// over the 2 x 2 hole.
TEST_F(FallTest, NeitherTheGroundLevelNorAFlyerFalls)
{
	struct Case
	{
		const char *type;
		Position at;
	};
	// The drone takes 2 x 2 cells.
	for (const Case c : {Case{"SOLDIER", Position(1, 1, 0)}, Case{"STR_SENTRY_DRONE", Position(1, 1, 1)}})
	{
		SCOPED_TRACE(c.type);
		Battlefield &b = draw({{"....", ".  .", ".  .", "...."}, {"....", ".  .", ".  .", "...."}}, {{c.type, c.at, 0, 0}});
		start(b);
		CombatUnit *unit = b.getUnits()[0];
		b.setSelectedUnit(unit);
		// Hovering between steps.
		unit->setStatus(CombatUnit::STATUS_STANDING);
		fall({unit});
		// With nobody to drop, the state pops on its very first step.
		EXPECT_EQ(1, steps());
		EXPECT_EQ(c.at, unit->getPosition());
		game.reset();
	}
}

// The search runs clockwise from north. With north, north-east and east of (2,2,0) taken, the
// civilian lands south-east at (3,3,0).
TEST_F(FallTest, TheUnitBelowIsPushedToTheFirstFreeNeighbourFromTheNorth)
{
	struct Case
	{
		std::vector<Position> taken;
		Position escape;
	};
	const Case cases[] = {
		{{}, Position(2, 1, 0)},
		{{Position(2, 1, 0)}, Position(3, 1, 0)},
		{{Position(2, 1, 0), Position(3, 1, 0), Position(3, 2, 0)}, Position(3, 3, 0)},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.escape);
		std::vector<BattleFixture::UnitPlacement> units{
			{"SOLDIER", Position(2, 2, 1), 0, 0}, {"MALE_CIVILIAN", Position(2, 2, 0), NEUTRAL, 0}};
		// Bystanders go in after the first two units, so getUnits()[0] and [1] stay the soldier
		// and the man below.
		for (const Position &p : c.taken)
			units.push_back({"FEMALE_CIVILIAN", p, NEUTRAL, 0});
		Battlefield &b = draw({{".....", ".....", ".....", ".....", "....."}, {".....", ".....", ".. ..", ".....", "....."}}, units);
		start(b);
		CombatUnit *soldier = b.getUnits()[0], *civilian = b.getUnits()[1];
		b.setSelectedUnit(soldier);
		fall({soldier});
		steps();
		EXPECT_EQ(Position(2, 2, 0), soldier->getPosition());
		EXPECT_EQ(c.escape, civilian->getPosition());
		EXPECT_EQ(civilian, b.tileAt(c.escape)->getUnit());
		EXPECT_EQ(soldier, tile(2, 2, 0)->getUnit());
		EXPECT_FALSE(civilian->isOutOfPlay());
		EXPECT_TRUE(deaths.empty());
		game.reset();
	}
}

TEST_F(FallTest, AUnitBelowWithNowhereToGoIsKnockedOut)
{
	for (const bool surrounded : {true, false})
	{
		SCOPED_TRACE(surrounded);
		// Hemmed in by other units; or free, but itself on the falling list, so it cannot be moved.
		std::vector<BattleFixture::UnitPlacement> units{
			{"SOLDIER", Position(2, 2, 1), 0, 0}, {"MALE_CIVILIAN", Position(2, 2, 0), NEUTRAL, 0}};
		// Direction vectors 0 to 7 cover all eight neighbours. When surrounded is false the loop
		// ends at once and the cells stay free.
		for (int d = 0; d < 8 && surrounded; ++d)
			units.push_back({"FEMALE_CIVILIAN", Position(2, 2, 0) + Pathfinding::directionVector(d), NEUTRAL, 0});
		Battlefield &b = draw({{".....", ".....", ".....", ".....", "....."}, {".....", ".....", ".. ..", ".....", "....."}}, units);
		start(b);
		CombatUnit *soldier = b.getUnits()[0], *civilian = b.getUnits()[1];
		b.setSelectedUnit(soldier);
		if (surrounded)
			fall({soldier});
		else
		{
			// The soldier has just stepped in from the north: the push comes at once.
			soldier->setLastPosition(Position(2, 1, 1));
			fall({soldier, civilian});
		}
		steps();
		EXPECT_EQ(Position(2, 2, 0), civilian->getPosition());
		// Knocked out means stun raised to the level of health, not health brought down to 0.
		EXPECT_EQ(civilian->getHealth(), civilian->getStunlevel());
		ASSERT_FALSE(deaths.empty());
		EXPECT_EQ(civilian->getId(), deaths[0].first);
		game.reset();
		// The list outlives a round; without this, deaths[0] in the second round would be the
		// first round's entry.
		deaths.clear();
	}
}

TEST_F(FallTest, AFallOntoEmptyGroundTakesNoCasualtiesOfOthers)
{
	// An alien across the map is down to 0 health; its death is some other blast's business.
	Battlefield &b = draw({{"....", "....", "...."}, {"....", ". ..", "...."}, {"....", ". ..", "...."}},
		{{"SOLDIER", Position(1, 1, 2), 0, 0}, {"STR_PALID_SOLDIER", Position(3, 2, 0), HOSTILE, 0}});
	start(b);
	CombatUnit *soldier = b.getUnits()[0], *alien = b.getUnits()[1];
	b.setSelectedUnit(soldier);
	// Health is 0 but nothing has handled the death yet, so a casualty check over the whole map
	// would report it and might credit the soldier with a kill.
	alien->setHealth(0);
	fall({soldier});
	steps();
	EXPECT_EQ(Position(1, 1, 0), soldier->getPosition());
	EXPECT_TRUE(deaths.empty());
	EXPECT_EQ(soldier->getKills(), 0);
}

// Nothing is put on the falling list by hand here: the walk itself has to notice the missing floor
// and start the fall.
TEST_F(FallTest, ASoldierStepsIntoTheRoofHoleAndPushesTheCivilianBelowNorth)
{
	Battlefield &b = fixture->standard();
	start(b);
	CombatUnit *soldier = b.getUnits()[0], *civilian = unitOfType("MALE_CIVILIAN");
	place(soldier, Position(3, 2, 1));
	place(civilian, Position(3, 3, 0));
	b.setSelectedUnit(soldier);
	soldier->setDirection(4);
	walk(soldier, Position(3, 3, 1));
	ASSERT_NE(-1, b.getPathfinding()->firstStep());
	ASSERT_NE(-1, runStates());
	EXPECT_EQ(Position(3, 3, 0), soldier->getPosition());
	// North of (3,3,0) is (3,2,0), right below the cell the soldier set out from.
	EXPECT_EQ(Position(3, 2, 0), civilian->getPosition());
	EXPECT_EQ(soldier, tile(3, 3, 0)->getUnit());
	EXPECT_EQ(civilian, tile(3, 2, 0)->getUnit());
	EXPECT_EQ(nullptr, tile(3, 3, 1)->getUnit());
}

TEST_F(FallTest, AUnitThatSetsFireLightsItsLandingCell)
{
	Battlefield &b = draw({{"...", "...", "..."}, {"...", ". .", "..."}}, {{"SOLDIER", Position(1, 1, 1), 0, 0}});
	start(b);
	CombatUnit *soldier = b.getUnits()[0];
	b.setSelectedUnit(soldier);
	soldier->setSpecab(2);
	fall({soldier});
	steps();
	EXPECT_EQ(Position(1, 1, 0), soldier->getPosition());
	// Asks only that the cell burns, not how strongly.
	EXPECT_GT(tile(1, 1, 0)->getFire(), 0);
}

TEST_F(FallTest, TheStepSpeedIsTheSideInPlays)
{
	// The options are global, so they are saved here and put back at the end. The check in the
	// loop is an EXPECT, which lets the test reach those last lines even when it fails.
	const int keru = Options::battleKeruSpeed, alien = Options::battleAlienSpeed;
	Options::battleKeruSpeed = 11;
	Options::battleAlienSpeed = 22;
	Battlefield &b = draw({{"..."}}, {{"STR_PALID_SOLDIER", Position(1, 0, 0), HOSTILE, 0}});
	start(b);
	for (const int side : {Battlefield::SIDE_PLAYER, Battlefield::SIDE_HOSTILE})
	{
		b.setSide(side);
		// Leaves only this round's calls, as the whole list is compared and a second interval call
		// would fail it.
		screen.calls.clear();
		UnitFallBState state(game.get());
		state.start();
		EXPECT_EQ(std::vector<std::string>{side == 0 ? "setStateInterval 11" : "setStateInterval 22"},
			screen.callsTo("setStateInterval"));
	}
	Options::battleKeruSpeed = keru;
	Options::battleAlienSpeed = alien;
}

}
