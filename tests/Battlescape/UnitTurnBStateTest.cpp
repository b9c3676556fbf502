/*
 * Turns units through the battle's queue of states and compares direction, time units, spotted
 * units, sounds and warnings before and after. Each test sets up a map, calls start, selects the
 * soldier, then queues a turn or a click and lets runStates carry it out before reading results. A
 * test that loops over cases ends each pass with game.reset(), so the next case sets up its battle
 * afresh.
 */
#include <gtest/gtest.h>
#include "MoveTestSupport.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

const std::vector<std::string> OPEN(8, "........");

using TurnTest = MoveTest;

TEST_F(TurnTest, EachEighthCostsATimeUnitOnlyInTheUnitsOwnTurn)
{
	struct Case
	{
		int side, paid;
	};
	// Facing 0 and looking due east (direction 2) means two eighths. They cost 2 time units while
	// the player's side moves and none while the hostile side does.
	for (const Case c : {Case{Battlefield::SIDE_PLAYER, 2}, Case{Battlefield::SIDE_HOSTILE, 0}})
	{
		Battlefield &b = draw({OPEN}, {{"SOLDIER", Position(1, 1, 0), 0, 0}});
		start(b);
		CombatUnit *soldier = b.getUnits()[0];
		b.setSelectedUnit(soldier);
		b.setSide(c.side);
		const int tu = soldier->getTU();
		turn(soldier, Position(5, 1, 0));
		EXPECT_GE(runStates(), 2);
		EXPECT_EQ(2, soldier->getDirection());
		EXPECT_EQ(CombatUnit::STATUS_STANDING, soldier->getStatus());
		EXPECT_EQ(tu - c.paid, soldier->getTU()) << c.side;
		game.reset();
	}
}

TEST_F(TurnTest, WithoutTheTimeUnitsTheTurnStopsWithAMessage)
{
	Battlefield &b = draw({OPEN}, {{"SOLDIER", Position(1, 1, 0), 0, 0}});
	start(b);
	CombatUnit *soldier = b.getUnits()[0];
	b.setSelectedUnit(soldier);
	// One time unit buys the first of the two eighths: direction goes from 0 to 1 and the units
	// from 1 to 0, then the second is refused.
	soldier->setTU(1);
	turn(soldier, Position(5, 1, 0));
	runStates();
	EXPECT_EQ(1, soldier->getDirection());
	EXPECT_EQ(0, soldier->getTU());
	EXPECT_EQ(std::vector<std::string>{"showWarning STR_NOT_ENOUGH_TIME_UNITS"}, screen.callsTo("showWarning"));
}

TEST_F(TurnTest, TheTurnCommandTowardsWhereTheUnitLooksOpensTheDoor)
{
	// The hut's door is the west wall of (1, 2); the soldier inside faces it.
	Battlefield &b = fixture->standard();
	start(b);
	CombatUnit *soldier = b.getUnits()[0];
	b.setSelectedUnit(soldier);
	place(soldier, Position(1, 2, 0));
	soldier->setDirection(6);
	const int tu = soldier->getTU();
	// West is direction 6, which the soldier already has, so no eighth is left to turn.
	game->onSecondaryClick(Position(0, 2, 0));
	runStates();
	EXPECT_EQ(6, soldier->getDirection());
	EXPECT_TRUE(has(sounds, UnitTurnBState::SOUND_DOOR)) << "the door opens with its sound";
	EXPECT_LE(soldier->getTU(), tu);
	// The way west is open now.
	Position end;
	EXPECT_LT(b.getPathfinding()->stepCost(soldier->getPosition(), 6, &end, soldier, nullptr, false),
		Pathfinding::IMPOSSIBLE);
}

TEST_F(TurnTest, APlayersTurnStopsWhereItRevealsAUnitAnAiTurnGoesOn)
{
	struct Case
	{
		int kind;
		bool stops;
	};
	for (const Case c : {Case{UnitAction::NONE, true}, Case{UnitAction::TURN, false}})
	{
		// The alien stands south-east, behind the soldier's right shoulder.
		Battlefield &b = draw({OPEN}, {{"SOLDIER", Position(1, 1, 0), 0, 0},
										  {"STR_PALID_SOLDIER", Position(5, 5, 0), CombatUnit::FACTION_HOSTILE, 0}});
		start(b);
		CombatUnit *soldier = b.getUnits()[0];
		b.setSelectedUnit(soldier);
		b.getTileEngine()->updateUnitVision(soldier);
		// If the alien were already spotted here, the turn would reveal nothing new and both cases
		// would prove nothing.
		ASSERT_TRUE(soldier->getUnitsSpottedThisTurn().empty());
		turn(soldier, Position(1, 6, 0), c.kind); // south, clockwise past the alien
		runStates();
		EXPECT_EQ(1u, soldier->getUnitsSpottedThisTurn().size()) << c.kind;
		if (c.stops)
			EXPECT_LT(soldier->getDirection(), 4) << "stops at the eighth that shows the alien";
		else
			EXPECT_EQ(4, soldier->getDirection());
		game.reset();
	}
}

}
