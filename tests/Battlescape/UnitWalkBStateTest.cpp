/*
 * Walks units over small maps and checks where they end, what they paid and why they stopped. Most
 * tests call walk, which takes the unit, the target and sometimes a running flag, then let
 * runStates play the steps; others click through the game or queue a walk state by hand. Expected
 * prices come from asking the pathfinding for stepCost before the walk, while the unit still
 * stands on its start cell.
 */
#include <gtest/gtest.h>
#include "MoveTestSupport.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

// Eight rows of eight characters give one level of 8 by 8 open cells.
const std::vector<std::string> OPEN(8, "........");
const int HOSTILE = CombatUnit::FACTION_HOSTILE, NEUTRAL = CombatUnit::FACTION_NEUTRAL;

using WalkTest = MoveTest;

TEST_F(WalkTest, ASoldierWalksOutOfTheHutDoorAndUpTheStairsToTheRoof)
{
	Battlefield &b = fixture->standard();
	start(b);
	CombatUnit *soldier = b.getUnits()[0];
	b.setSelectedUnit(soldier);
	soldier->setDirection(6);
	game->onPrimaryClick(Position(0, 2, 0));
	ASSERT_TRUE(game->isBusy());
	ASSERT_GT(runStates(), 0);
	EXPECT_EQ(Position(0, 2, 0), soldier->getPosition());
	EXPECT_EQ(soldier, tile(0, 2, 0)->getUnit());
	EXPECT_EQ(nullptr, tile(2, 2, 0)->getUnit());
	EXPECT_TRUE(has(sounds, UnitWalkBState::SOUND_DOOR));

	soldier->setEnergy(soldier->getStats().stamina);
	// Aliens coming into sight or the time units running out stop the walk; the player
	// clicks again, the next turn if need be.
	for (int click = 0; click < 4 && soldier->getPosition() != Position(4, 2, 1); ++click)
	{
		// Refilled before each of at most four clicks, while energy was filled once before the
		// loop. The loop ends early when the roof is reached.
		soldier->setTU(soldier->getStats().tu);
		game->onPrimaryClick(Position(4, 2, 1));
		ASSERT_NE(-1, runStates());
	}
	EXPECT_EQ(Position(4, 2, 1), soldier->getPosition());
	EXPECT_EQ(soldier, tile(4, 2, 1)->getUnit());
	EXPECT_EQ(1, screen.viewLevel) << "the view follows the walker up";
}

TEST_F(WalkTest, StepCostsWalkingRunningAndAHostileUnitIntoFire)
{
	struct Case
	{
		int faction;
		bool running, fire;
	};
	// The first two cases walk and run as faction 0; the third is hostile and steps into a burning
	// cell. The side is set to the unit's faction, so it moves in its own turn.
	for (const Case c : {Case{0, false, false}, Case{0, true, false}, Case{HOSTILE, false, true}})
	{
		SCOPED_TRACE(testing::Message() << c.faction << c.running << c.fire);
		Battlefield &b = draw({OPEN}, {{"STR_PALID_SOLDIER", Position(1, 1, 0), c.faction, 2}});
		start(b);
		CombatUnit *unit = b.getUnits()[0];
		b.setSide(c.faction);
		b.setSelectedUnit(unit);
		if (c.fire)
			tile(2, 1, 0)->setFire(2);
		Position end;
		int surcharge = 0;
		const int cost = b.getPathfinding()->stepCost(unit->getPosition(), 2, &end, unit, nullptr, false, &surcharge);
		ASSERT_GT(cost, 0);
		// The surcharge must be above zero in the fire case and zero in the other two, or the
		// expected payment below would be wrong.
		EXPECT_EQ(c.fire, surcharge > 0);
		const int tu = unit->getTU(), energy = unit->getEnergy();
		walk(unit, Position(2, 1, 0), c.running);
		runStates();
		ASSERT_EQ(Position(2, 1, 0), unit->getPosition());
		// With a step cost of 5, walking takes 5 time units and 5 / 2 = 2 energy. Running takes
		// int(3.75) = 3 time units and int(7.5) / 2 = 3 energy. The hostile unit's surcharge is
		// part of the step cost but is not paid, so it is taken off before both sums.
		const int paid = c.running ? int(cost * 0.75) : cost - surcharge;
		const int tired = (c.running ? int(cost * 1.5) : paid) / 2;
		EXPECT_EQ(tu - paid, unit->getTU());
		EXPECT_EQ(energy - tired, unit->getEnergy());
		game.reset();
	}
}

TEST_F(WalkTest, TheFirstTurnIsPaidOnlyWhenItRevealsAUnitAndTheWalkStops)
{
	for (const bool reveals : {false, true})
	{
		SCOPED_TRACE(reveals);
		std::vector<BattleFixture::UnitPlacement> units{{"SOLDIER", Position(1, 1, 0), 0, 0}};
		// The alien stands on the diagonal from (1, 1), behind the soldier's facing of 0, and
		// comes into sight while he turns towards direction 3.
		if (reveals)
			units.push_back({"STR_PALID_SOLDIER", Position(6, 6, 0), HOSTILE, 0});
		Battlefield &b = draw({OPEN}, units);
		start(b);
		CombatUnit *soldier = b.getUnits()[0];
		b.setSelectedUnit(soldier);
		b.getTileEngine()->updateUnitVision(soldier);
		ASSERT_TRUE(soldier->getUnitsSpottedThisTurn().empty());
		Position end;
		const int cost = b.getPathfinding()->stepCost(soldier->getPosition(), 3, &end, soldier, nullptr, false);
		const int tu = soldier->getTU();
		walk(soldier, Position(2, 2, 0));
		runStates();
		if (reveals)
		{
			EXPECT_EQ(Position(1, 1, 0), soldier->getPosition());
			EXPECT_FALSE(soldier->getUnitsSpottedThisTurn().empty());
			// The soldier started at direction 0 and turns clockwise, so his direction is also the
			// number of eighths turned: stopping at 2 means 2 time units paid and no step made.
			EXPECT_EQ(tu - (soldier->getDirection() - 0), soldier->getTU()) << "each eighth turned is paid";
		}
		else
		{
			EXPECT_EQ(Position(2, 2, 0), soldier->getPosition());
			// The unit turns three eighths to face south-east, yet pays for the diagonal step
			// alone.
			EXPECT_EQ(tu - cost, soldier->getTU()) << "the turn is free";
		}
		game.reset();
	}
}

TEST_F(WalkTest, ATallUnitBelowFillsTheCellAbove)
{
	for (const char ground : {'.', 'S'})
	{
		SCOPED_TRACE(ground);
		// The row becomes "...." or "..S.", which puts the raised ground under the civilian's cell
		// at x = 2. The soldier crosses on the level above, so the ground is the one difference
		// between the two cases.
		const std::string low = std::string("..") + ground + ".";
		Battlefield &b = draw({{low}, {"...."}},
			{{"SOLDIER", Position(0, 0, 1), 0, 2}, {"MALE_CIVILIAN", Position(2, 0, 0), NEUTRAL, 0}});
		start(b);
		CombatUnit *soldier = b.getUnits()[0];
		b.setSelectedUnit(soldier);
		walk(soldier, Position(3, 0, 1));
		// A path must exist in both cases. Stopping short is then the walk's own decision at the
		// blocked cell, and not a search that found no way.
		ASSERT_NE(-1, b.getPathfinding()->firstStep());
		runStates();
		// Standing 22 high on ground raised by 16, the civilian reaches 38 voxels up.
		EXPECT_EQ(ground == 'S' ? Position(1, 0, 1) : Position(3, 0, 1), soldier->getPosition());
		game.reset();
	}
}

TEST_F(WalkTest, APanickingPlayerUnitEndsItsFlightWithNoTimeUnits)
{
	Battlefield &b = draw({OPEN}, {{"SOLDIER", Position(1, 1, 0), 0, 2}});
	start(b);
	CombatUnit *soldier = b.getUnits()[0];
	b.setSelectedUnit(soldier);
	// Clearing this before the walk makes it count as a panicking unit's flight: the unit still
	// reaches its target, and whatever time units remain are then dropped to 0.
	game->clearPlayerPanicDone();
	walk(soldier, Position(3, 1, 0));
	runStates();
	EXPECT_EQ(Position(3, 1, 0), soldier->getPosition());
	EXPECT_EQ(0, soldier->getTU());
}

TEST_F(WalkTest, AChargeEndsInAMeleeStrike)
{
	Battlefield &b = draw({OPEN}, {{"STR_GNASHER_TERRORIST", Position(1, 1, 0), HOSTILE, 2},
									  {"SOLDIER", Position(4, 1, 0), 0, 6}});
	start(b);
	b.setSide(Battlefield::SIDE_HOSTILE);
	CombatUnit *gnasher = b.getUnits()[0], *soldier = b.getUnits()[1];
	b.setSelectedUnit(gnasher);
	// The charge target is set before the walk starts, and the walk has to clear it again at its
	// end so that a later walk does not strike the same unit.
	gnasher->setChargeTarget(soldier);
	UnitAction action;
	action.type = UnitAction::WALK;
	action.actor = gnasher;
	// The path ends at (3, 1), next to the soldier at (4, 1), because the victim's own cell is
	// occupied.
	action.target = Position(3, 1, 0);
	// The soldier stands in plain view ahead. This flag lets the charge go on where a newly seen
	// unit would otherwise end the walk.
	action.ignoreNewSightings = true;
	// The path is found before the walk state is queued, so the steps are ready when the state
	// runs.
	b.getPathfinding()->findPath(gnasher, action.target, nullptr, 1000);
	game->queueBack(new UnitWalkBState(game.get(), action));
	runStates();
	EXPECT_EQ(Position(3, 1, 0), gnasher->getPosition());
	EXPECT_EQ(nullptr, gnasher->getChargeTarget());
	EXPECT_TRUE(std::find(log.begin(), log.end(), "shot start") != log.end()) << "the strike is queued";
}

TEST_F(WalkTest, AStepGivenUpForAUnitInTheWayEndsTheWalk)
{
	Battlefield &b = draw({OPEN}, {{"SOLDIER", Position(1, 1, 0), 0, 2}, {"MALE_CIVILIAN", Position(6, 6, 0), NEUTRAL, 0}});
	start(b);
	CombatUnit *soldier = b.getUnits()[0], *civilian = b.getUnits()[1];
	b.setSelectedUnit(soldier);
	walk(soldier, Position(4, 1, 0));
	game->stepFrontState(); // the first step begins
	ASSERT_EQ(CombatUnit::STATUS_WALKING, soldier->getStatus());
	// Someone steps into the cell first.
	tile(6, 6, 0)->setUnit(nullptr);
	// A unit's place is held in its position, in its tile pointer and in the tile's unit pointer.
	// All are changed together, including the old cell cleared above, or the battlefield would
	// disagree with itself.
	civilian->setPosition(Position(2, 1, 0));
	civilian->setTile(tile(2, 1, 0));
	tile(2, 1, 0)->setUnit(civilian);
	EXPECT_NE(-1, runStates(50));
	EXPECT_EQ(Position(1, 1, 0), soldier->getPosition());
	EXPECT_EQ(CombatUnit::STATUS_STANDING, soldier->getStatus());
	// Phase 0 with the start position means the unit was put back whole on its cell and is not
	// left halfway between two cells.
	EXPECT_EQ(0, soldier->getWalkPhase());
}

TEST_F(WalkTest, AKneelingUnitStandsUpFirstAndOutOfTimeUnitsStopsWithAMessage)
{
	Battlefield &b = draw({OPEN}, {{"SOLDIER", Position(1, 1, 0), 0, 2}});
	start(b);
	CombatUnit *soldier = b.getUnits()[0];
	b.setSelectedUnit(soldier);
	soldier->setKneeled(true);
	Position end;
	const int cost = b.getPathfinding()->stepCost(soldier->getPosition(), 2, &end, soldier, nullptr, false);
	// Eight units pay for standing up, cost for one step, and one is left over. With a cost of 4
	// that is 13: 13 - 8 = 5, 5 - 4 = 1, which cannot pay for the second step, so the soldier
	// stops at (2, 1).
	soldier->setTU(8 + cost + 1);
	walk(soldier, Position(4, 1, 0));
	runStates();
	EXPECT_FALSE(soldier->isKneeled());
	EXPECT_EQ(Position(2, 1, 0), soldier->getPosition());
	EXPECT_EQ(1, soldier->getTU());
	EXPECT_EQ(std::vector<std::string>{"showWarning STR_NOT_ENOUGH_TIME_UNITS"}, screen.callsTo("showWarning"));
}

}
