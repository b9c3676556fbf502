/*
 * Exercises the battle controller against a fixture battle, recording its effects instead of
 * drawing them: probe states append their starts, ticks and cancels to log, and the screen object
 * keeps the calls made to it. Tests queue states or feed scripted answers to the AI, then advance
 * the controller by hand with stepFrontState or tick and compare the exact traces. A battle has to
 * be built and passed to start before the controller is used. The script, the deciders list and
 * the decision counter are shared by the helpers, so loops that run several battles in one test
 * reset what they compare.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "BattleControllerSupport.h"
#include "Engine/Logger.h"
#include "Rules/RuleItem.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

// Copy construction and assignment are checked separately, since either one could share the
// waypoint list. Clearing the copy must leave two waypoints in first, and popping one from first
// must leave two in assigned.
TEST(UnitActionTest, DefaultsAndDeepCopies)
{
	UnitAction first;
	EXPECT_EQ(UnitAction::NONE, first.type);
	EXPECT_EQ(-1, first.endFacing);
	EXPECT_EQ(-1, first.savedCameraOffset.z);
	EXPECT_EQ(nullptr, first.actor);
	EXPECT_EQ(nullptr, first.weapon);

	first.waypoints = {Position(1, 2, 0), Position(3, 4, 0)};
	first.resultMessage = "STR_NOT_ENOUGH_TIME_UNITS";
	UnitAction copy = first;
	copy.waypoints.clear();
	copy.resultMessage.clear();
	EXPECT_EQ(2u, first.waypoints.size());
	EXPECT_EQ("STR_NOT_ENOUGH_TIME_UNITS", first.resultMessage);
	UnitAction assigned;
	assigned = first;
	first.waypoints.pop_back();
	EXPECT_EQ(2u, assigned.waypoints.size());
}

using ControllerQueueTest = ControllerTest;

// The literal 8 has to be priced like HIT_MELEE by getActionTUs. The cost is first shown to be
// above zero, because two zero costs would also compare equal.
TEST_F(ControllerQueueTest, KindEightCostsAMeleeStrike)
{
	fixture->standard();
	CombatUnit *flyer = battle().getUnits()[1];
	const CombatItem *baton = flyer->getItem("STR_BACK_PACK", 1, 0);
	ASSERT_NE(nullptr, baton);
	EXPECT_GT(flyer->getActionTUs(UnitAction::HIT_MELEE, baton), 0);
	EXPECT_EQ(flyer->getActionTUs(UnitAction::HIT_MELEE, baton), flyer->getActionTUs(8, baton));
}

// A null entry stands for the end of the turn. With nothing else queued, queueBack acts on it
// directly, so the side has changed before any step or tick.
TEST_F(ControllerQueueTest, ANullEntryIntoAnEmptyQueueEndsTheTurnAtOnce)
{
	BattlescapeGame &g = start(fixture->standard());
	ASSERT_EQ(Battlefield::SIDE_PLAYER, battle().getSide());
	g.queueBack(nullptr);
	EXPECT_EQ(Battlefield::SIDE_HOSTILE, battle().getSide());
	EXPECT_FALSE(g.isBusy());
	// Not asked for by anyone: no turn screen.
	EXPECT_TRUE(screen.callsTo("showNextTurn").empty());
}

// The null entry gives way to real states: when it would reach the front while others wait, it
// moves to the back, and the turn ends only once it is alone.
TEST_F(ControllerQueueTest, TheEndOfTurnWaitsBehindStatesQueuedAfterIt)
{
	BattlescapeGame &g = start(fixture->standard());
	// With no unit selected, every pop would cancel the next state.
	battle().setSelectedUnit(battle().getUnits()[0]);
	// Queueing into an empty queue starts the state immediately, which is why "a start" is logged
	// before the first step.
	g.queueBack(new ProbeState(&g, UnitAction(), &log, "a"));
	g.requestEndTurn();
	g.requestEndTurn(); // a second request adds nothing
	g.queueBack(new ProbeState(&g, UnitAction(), &log, "b"));
	g.queueBack(new ProbeState(&g, UnitAction(), &log, "c"));
	// The four entries are a, null, b and c. A second null from the repeated request would make
	// five.
	ASSERT_EQ(4u, g.getStates().size());

	// Both requests cancelled a, though only the first added an entry, hence two cancels in the
	// log. The step then ticks a, which pops, and b starts within the same call.
	g.stepFrontState(); // a pops; the null entry moves behind b and c
	// Asking for the end of the turn cancels what runs.
	EXPECT_EQ((std::vector<std::string>{"a start", "a cancel", "a cancel", "a tick", "b start"}), log);
	ASSERT_EQ(3u, g.getStates().size());
	EXPECT_EQ(nullptr, g.getStates().back());
	EXPECT_EQ(Battlefield::SIDE_PLAYER, battle().getSide());
	// Pops b and leaves c in front of the null entry, so it is still the player's side.
	g.stepFrontState();
	EXPECT_EQ(Battlefield::SIDE_PLAYER, battle().getSide());
	g.stepFrontState(); // c pops: the null entry is the only one left and the turn ends
	EXPECT_EQ(Battlefield::SIDE_HOSTILE, battle().getSide());
	EXPECT_FALSE(g.isBusy());
	EXPECT_EQ(1u, screen.callsTo("showNextTurn").size());
	// Popped states are held until deleteFinishedStates is called. The count is three because the
	// null entry is not a state and leaves nothing to delete.
	EXPECT_EQ(3u, g.finishedStateCount());
	g.deleteFinishedStates();
	EXPECT_EQ(0u, g.finishedStateCount());
}

// Starting is tied to reaching the front, so a displaced state gets start a second time and must
// be able to bear it. After a starts, b goes in front of it and starts, and c slips in behind b,
// giving the order b, c, a. Two steps pop b and c, and a starts again.
TEST_F(ControllerQueueTest, TheFrontStartsAgainWhenAStateInFrontOfItPops)
{
	BattlescapeGame &g = start(fixture->standard());
	battle().setSelectedUnit(battle().getUnits()[0]);
	g.queueBack(new ProbeState(&g, UnitAction(), &log, "a"));
	g.queueFront(new ProbeState(&g, UnitAction(), &log, "b"));
	g.queueAfterFront(new ProbeState(&g, UnitAction(), &log, "c"));
	g.stepFrontState();
	g.stepFrontState();
	EXPECT_EQ((std::vector<std::string>{"a start", "b start", "b tick", "c start", "c tick", "a start"}), log);
	// A state that pops inside start is not started twice.
	log.clear();
	g.stepFrontState();
	// The last argument makes d pop from within its own start. The log must show one start and no
	// tick, and the queue must be empty afterwards.
	g.queueBack(new ProbeState(&g, UnitAction(), &log, "d", true));
	EXPECT_EQ((std::vector<std::string>{"a tick", "d start"}), log);
	EXPECT_FALSE(g.isBusy());
}

// The base state's own handlers neither pop it nor fail. cancelAction still answers true, since
// there was a state at the front to pass the request to.
TEST_F(ControllerQueueTest, AStateThatOverridesNothingStaysAtTheFront)
{
	BattlescapeGame &g = start(fixture->standard());
	auto *inert = new InertState(&g, UnitAction());
	g.queueBack(inert);
	g.stepFrontState();
	EXPECT_TRUE(g.cancelAction(false));
	g.tick();
	ASSERT_EQ(1u, g.getStates().size());
	EXPECT_EQ(inert, g.getStates().front());
	// The end-of-turn entry at the front cannot be cancelled.
	g.popState();
	g.queueFront(nullptr);
	EXPECT_FALSE(g.cancelAction(false));
}

// The cost is taken when the state pops, not when it is queued, and a non-empty resultMessage
// marks the action as failed. The first shot takes 10 time units; the second carries a message, so
// the total stays at tu - 10 and the message is shown as a warning.
TEST_F(ControllerQueueTest, PopBooksTheActorsTimeUnitsAndShowsItsMessage)
{
	BattlescapeGame &g = start(fixture->standard());
	CombatUnit *soldier = battle().getUnits()[0];
	battle().setSelectedUnit(soldier);
	const int tu = soldier->getTU();
	UnitAction shot;
	shot.type = UnitAction::SNAP_SHOT;
	shot.actor = soldier;
	shot.tuCost = 10;
	shot.choosingTarget = true;
	g.queueBack(new ProbeState(&g, shot, &log, "shot"));
	g.stepFrontState();
	EXPECT_EQ(tu - 10, soldier->getTU());

	shot.resultMessage = "STR_NO_AMMUNITION";
	g.queueBack(new ProbeState(&g, shot, &log, "shot"));
	g.stepFrontState();
	EXPECT_EQ(tu - 10, soldier->getTU()); // a failed action costs nothing
	EXPECT_EQ(std::vector<std::string>{"showWarning STR_NO_AMMUNITION"}, screen.callsTo("showWarning"));
}

using ControllerAiTest = ControllerTest;

// Marking the only alien leaves the hostile side without a candidate. One tick then ends that
// side, skips the neutral one and begins the player's turn 2, without asking the AI for a
// decision.
TEST_F(ControllerAiTest, ASideWithNoSelectableUnitEndsOnTheFirstTick)
{
	BattleFixture::AsciiMap map;
	map.levels = {{"....", "...."}};
	map.units = {{"SOLDIER", Position(0, 0, 0)}, {"STR_PALID_SOLDIER", Position(3, 1, 0), 1}};
	Battlefield &b = fixture->fromAscii(map);
	BattlescapeGame &g = start(b);
	b.getUnits()[1]->setDontReselect(true);
	b.setSide(Battlefield::SIDE_HOSTILE);
	b.setSelectedUnit(nullptr);
	g.tick();
	// No civilian: the neutral turn is passed over.
	EXPECT_EQ(Battlefield::SIDE_PLAYER, b.getSide());
	EXPECT_EQ(2, b.getTurn());
	EXPECT_TRUE(deciders.empty());
}

// The limit lies between 5 and 6. At 5 the alien is marked as done and the selection moves to the
// leader unasked; at 6 it is asked once and stays selected.
TEST_F(ControllerAiTest, FiveTimeUnitsGetNoDecisionSixGetOne)
{
	struct Case
	{
		int tu;
		bool decides;
	};
	for (const Case &c : {Case{5, false}, Case{6, true}})
	{
		SCOPED_TRACE(c.tu);
		Battlefield &b = fixture->standard();
		BattlescapeGame &g = start(b);
		deciders.clear();
		b.setSide(Battlefield::SIDE_HOSTILE);
		CombatUnit *alien = unitOfType("STR_PALID_SOLDIER");
		b.setSelectedUnit(alien);
		alien->setTU(c.tu);
		script = {kind(UnitAction::TURN)};
		decisions = 0;
		g.tick();
		EXPECT_EQ(!c.decides, alien->getDontReselect());
		EXPECT_EQ(c.decides ? std::vector<int>{alien->getId()} : std::vector<int>{}, deciders);
		EXPECT_EQ(c.decides ? alien : unitOfType("STR_PALID_LEADER"), b.getSelectedUnit());
	}
}

// No script is set, so the decision comes back idle. The selection moves on within the same tick,
// and the decision count is back at 0 for the next unit.
TEST_F(ControllerAiTest, AnIdleAnswerHandsOverAtOnce)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	b.setSide(Battlefield::SIDE_HOSTILE);
	CombatUnit *first = unitOfType("STR_PALID_SOLDIER");
	b.setSelectedUnit(first);
	g.tick();
	EXPECT_EQ(unitOfType("STR_PALID_LEADER"), b.getSelectedUnit());
	EXPECT_EQ(0, g.getAIDecisionCount());
	EXPECT_EQ(std::vector<std::string>{"setDebugText Idle"}, screen.callsTo("setDebugText"));
	EXPECT_FALSE(g.isBusy());
}

// A unit gets at most two decisions before the selection moves on. Both answers here are shots,
// and the third tick hands over to the leader without asking again.
TEST_F(ControllerAiTest, TwoDecisionsThenTheHandOver)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	b.setSide(Battlefield::SIDE_HOSTILE);
	CombatUnit *alien = unitOfType("STR_PALID_SOLDIER");
	b.setSelectedUnit(alien);
	UnitAction shot = kind(UnitAction::SNAP_SHOT, Position(2, 2, 0));
	shot.weapon = alien->getItem("STR_RIGHT_HAND");
	script = {shot, shot};

	g.tick();
	// Only the turn towards the target has started; the shot is queued behind it and needs a step
	// of its own. That is why each decision is followed by two steps.
	EXPECT_EQ((std::vector<std::string>{"turn start"}), log);
	EXPECT_EQ(1, g.getAIDecisionCount());
	// The kind is printed as its raw number, so renumbering the action kinds changes this text.
	EXPECT_EQ(std::vector<std::string>{"setDebugText Attack type=6 target=(2,2,0) weapon=STR_ION_PISTOL"},
		screen.callsTo("setDebugText"));
	g.tick(); // the states run: no decision
	EXPECT_EQ(1u, deciders.size());
	g.stepFrontState();
	g.stepFrontState();
	EXPECT_FALSE(g.isBusy());
	g.tick();
	EXPECT_EQ(2u, deciders.size());
	g.stepFrontState();
	g.stepFrontState();
	EXPECT_EQ(alien, b.getSelectedUnit());
	g.tick();
	EXPECT_EQ(2u, deciders.size());
	EXPECT_EQ(unitOfType("STR_PALID_LEADER"), b.getSelectedUnit());
	EXPECT_EQ(0, g.getAIDecisionCount());
}

TEST_F(ControllerAiTest, AWalkIsQueuedOnlyWithAPath)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	b.setSide(Battlefield::SIDE_HOSTILE);
	CombatUnit *alien = unitOfType("STR_PALID_SOLDIER");
	b.setSelectedUnit(alien);
	// The first target has no path: its debug text is still written, but nothing is queued. The
	// controller stays idle, and the next tick can ask for the second answer.
	script = {kind(UnitAction::WALK, Position(40, 40, 0)), kind(UnitAction::WALK, Position(5, 7, 0))};
	g.tick();
	EXPECT_FALSE(g.isBusy());
	EXPECT_EQ(std::vector<std::string>{"setDebugText Walking to (40,40,0)"}, screen.callsTo("setDebugText"));
	g.tick();
	EXPECT_EQ((std::vector<std::string>{"walk start"}), log);
}

// The scripted action names no weapon; the controller has to supply one from the rules. Without
// rules the decision is treated as idle instead of running with a null weapon.
TEST_F(ControllerAiTest, PsionicAttacksTakeTheRulesItemOrAreDropped)
{
	for (bool withRules : {true, false})
	{
		SCOPED_TRACE(withRules);
		Battlefield &b = fixture->standard();
		BattlescapeGame &g = start(b);
		if (!withRules)
			g.setRules(nullptr, 0);
		int resolved = 0;
		// Stands in for the psionic resolution and reports success, which leads to the alien
		// control message. It captures resolved by reference, so it is only valid during this pass
		// of the loop.
		BattlescapeGame::links.resolvePsiAction = [&](TileEngine *, UnitAction &action)
		{
			++resolved;
			EXPECT_EQ("ALIEN_PSI_WEAPON", action.weapon->getRules()->getType());
			EXPECT_EQ(25, action.tuCost);
			return true;
		};
		b.setSide(Battlefield::SIDE_HOSTILE);
		b.setSelectedUnit(unitOfType("STR_PALID_LEADER"));
		script = {kind(UnitAction::MIND_CONTROL, Position(2, 2, 0))};
		decisions = 0;
		log.clear();
		// Taken before the tick, because the item made for the attack ends up among the discarded
		// ones: one more with rules, none without.
		const size_t discarded = b.getDiscardedItems().size();
		g.tick();
		if (withRules)
		{
			EXPECT_EQ(1, resolved);
			EXPECT_EQ((std::vector<std::string>{"shot start"}), log); // no turn first
			EXPECT_EQ(discarded + 1, b.getDiscardedItems().size());
			ASSERT_EQ(1u, screen.callsTo("showInfobox").size());
			EXPECT_NE(std::string::npos, screen.callsTo("showInfobox")[0].find("STR_IS_UNDER_ALIEN_CONTROL"));
		}
		else
		{
			EXPECT_EQ(0, resolved);
			EXPECT_TRUE(log.empty());
			EXPECT_EQ(std::vector<std::string>{"setDebugText Idle"}, screen.callsTo("setDebugText"));
			EXPECT_EQ(discarded, b.getDiscardedItems().size());
		}
	}
}

TEST_F(ControllerAiTest, AFullCycleReachesTurnTwoThroughTheNeutralTurn)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	// Those in play when the cycle starts: the unconscious alien may wake at the new turn.
	std::vector<const CombatUnit *> inPlay;
	for (const CombatUnit *unit : b.getUnits())
	{
		if (!unit->isOutOfPlay())
			inPlay.push_back(unit);
	}
	g.requestEndTurn();
	EXPECT_EQ(Battlefield::SIDE_HOSTILE, b.getSide());
	std::vector<int> sides;
	// The limit of 500 ticks turns a side that never finishes into a failed check instead of an
	// endless loop. A side is recorded only when it differs from the last one, so many ticks on
	// one side give one entry.
	for (int n = 0; n < 500 && b.getTurn() == 1; ++n)
	{
		if (sides.empty() || sides.back() != b.getSide())
			sides.push_back(b.getSide());
		g.tick();
	}
	EXPECT_EQ(2, b.getTurn());
	EXPECT_EQ(Battlefield::SIDE_PLAYER, b.getSide());
	EXPECT_EQ((std::vector<int>{Battlefield::SIDE_HOSTILE, Battlefield::SIDE_NEUTRAL}), sides);
	// Every live alien and civilian was asked.
	for (const CombatUnit *unit : inPlay)
	{
		// Tested again after the cycle, so that units which left play along the way need not have
		// been asked.
		if (unit->getFaction() != CombatUnit::FACTION_PLAYER && !unit->isOutOfPlay())
		{
			EXPECT_NE(deciders.end(), std::find(deciders.begin(), deciders.end(), unit->getId())) << unit->getId();
		}
	}
	// The turn screen for the hostile turn and for the player's new turn, not the neutral one.
	EXPECT_EQ(2u, screen.callsTo("showNextTurn").size());
	EXPECT_FALSE(b.isCheating());
	EXPECT_FALSE(BattlescapeGame::debugHandover);
}

// The turn counter goes from 19 to 20 when the player's side comes round again, and cheating must
// already be on by then.
TEST_F(ControllerAiTest, CheatingFromTurnTwenty)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	b.setTurn(19);
	g.requestEndTurn();
	ASSERT_GE(runUntilSide(Battlefield::SIDE_PLAYER), 0);
	EXPECT_EQ(20, b.getTurn());
	EXPECT_TRUE(b.isCheating());
}

// Every hostile unit is marked and none is selected, which would normally end the side. In debug
// mode the tick selects an alien for the player instead and raises debugHandover, which keeps
// later ticks from asking the AI until the end of the turn is requested.
TEST_F(ControllerAiTest, DebugModeHandsTheSideToThePlayer)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	b.setDebugMode(true);
	b.setSide(Battlefield::SIDE_HOSTILE);
	for (CombatUnit *unit : b.getUnits())
		unit->setDontReselect(unit->getFaction() == CombatUnit::FACTION_HOSTILE);
	b.setSelectedUnit(nullptr);
	g.tick();
	EXPECT_TRUE(BattlescapeGame::debugHandover);
	EXPECT_EQ(unitOfType("STR_PALID_SOLDIER"), b.getSelectedUnit());
	EXPECT_EQ(Battlefield::SIDE_HOSTILE, b.getSide());
	g.tick(); // the AI stays out of it
	EXPECT_TRUE(deciders.empty());
	g.requestEndTurn();
	EXPECT_FALSE(BattlescapeGame::debugHandover);
}

TEST_F(ControllerAiTest, TraceLinesAsWritten)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	Options::traceAI = true;
	// The threshold is global to the logger, so it is kept here and put back once the output is
	// captured.
	const int threshold = Logger::logThreshold;
	Logger::logThreshold = LOG_DEBUG; // which copies the lines to stderr
	testing::internal::CaptureStderr();
	b.setSide(Battlefield::SIDE_HOSTILE);
	CombatUnit *alien = unitOfType("STR_PALID_SOLDIER");
	b.setSelectedUnit(alien);
	script = {kind(UnitAction::SNAP_SHOT, Position(2, 2, 0))};
	g.tick();
	g.stepFrontState();
	const std::string out = testing::internal::GetCapturedStderr();
	Logger::logThreshold = threshold;
	EXPECT_NE(std::string::npos, out.find("#" + std::to_string(alien->getId()) + "--STR_PALID_SOLDIER")) << out;
	// The time units are read after the step, so the traced number has to agree with what the
	// alien holds once the pop is over.
	EXPECT_NE(std::string::npos,
		out.find("BattlescapeGame::popState() #1 with " + std::to_string(alien->getTU()) + " TU"))
		<< out;
}

}

namespace
{

using ControllerCommandTest = ControllerTest;

// A move is allowed if the time units left after it still cover the reservation. mere checks give
// the same kind of answer but show no warning.
TEST_F(ControllerCommandTest, ReservedTimeUnitsGuardTheMoves)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	CombatUnit *soldier = b.getUnits()[0];
	const CombatItem *pistol = soldier->getItem("STR_RIGHT_HAND");
	const int aimed = soldier->getActionTUs(UnitAction::AIMED_SHOT, pistol);
	const int snap = soldier->getActionTUs(UnitAction::SNAP_SHOT, pistol);
	ASSERT_GT(aimed, 0);
	// The automatic cases below rest on this zero cost, which makes the reservation fall back to a
	// snap shot.
	ASSERT_EQ(0, soldier->getActionTUs(UnitAction::AUTO_SHOT, pistol)) << "the sidearm has no automatic fire";
	struct Case
	{
		int reserved;
		bool kneel;
		int tu, spend;
		bool checkOnly, allowed;
		const char *warning;
	};
	// With aimed + 30 time units, spending 30 leaves exactly the shot and passes; spending 31
	// leaves one too few. For kneeling, 10 less 7 leaves 3, short of the 4 that kneeling takes.
	const Case cases[] = {
		{UnitAction::AIMED_SHOT, false, aimed + 30, 30, false, true, nullptr},
		{UnitAction::AIMED_SHOT, false, aimed + 30, 31, false, false, "STR_TIME_UNITS_RESERVED_FOR_AIMED_SHOT"},
		{UnitAction::AIMED_SHOT, false, aimed + 30, 31, true, false, nullptr},
		// Too few to keep the reservation: it is ignored, except by a mere check.
		{UnitAction::AIMED_SHOT, false, aimed - 1, 20, false, true, nullptr},
		{UnitAction::AIMED_SHOT, false, aimed - 1, 20, true, false, nullptr},
		// An automatic reservation without automatic fire keeps a snap shot.
		{UnitAction::AUTO_SHOT, false, snap + 10, 11, false, false, "STR_TIME_UNITS_RESERVED_FOR_SNAP_SHOT"},
		{UnitAction::AUTO_SHOT, false, snap + 10, 10, false, true, nullptr},
		{UnitAction::NONE, true, 10, 7, false, false, "STR_TIME_UNITS_RESERVED_FOR_KNEELING"},
		{UnitAction::SNAP_SHOT, true, snap + 10, 7, false, false, "STR_TIME_UNITS_RESERVED_FOR_KNEELING_AND_FIRING"},
		{UnitAction::NONE, false, 10, 10, false, true, nullptr},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.reserved << " " << c.kneel << " " << c.tu << " " << c.spend);
		screen.calls.clear();
		g.setTUReserved(c.reserved);
		g.setKneelReserved(c.kneel);
		soldier->setTU(c.tu);
		EXPECT_EQ(c.allowed, g.hasTUBeyondReserve(soldier, c.spend, c.checkOnly));
		EXPECT_EQ(c.warning != nullptr ? std::vector<std::string>{std::string("showWarning ") + c.warning}
									   : std::vector<std::string>{},
			screen.callsTo("showWarning"));
	}
	// On the hostile side the AI's reservation counts from the full time units.
	b.setSide(Battlefield::SIDE_HOSTILE);
	CombatUnit *alien = unitOfType("STR_PALID_SOLDIER");
	g.setTUReserved(UnitAction::SNAP_SHOT);
	// The AI's snap shot reserve is a third of the full time units, rounded down, not the weapon's
	// cost. With 54 in full, the alien gets 18 + 10 = 28: spending 10 leaves 18 and passes,
	// spending 11 leaves 17 and is refused.
	alien->setTU(alien->getStats().tu / 3 + 10);
	EXPECT_TRUE(g.hasTUBeyondReserve(alien, 10, false));
	EXPECT_FALSE(g.hasTUBeyondReserve(alien, 11, false));
	// The neutral side ignores the reservation, so a unit may spend everything it has.
	b.setSide(Battlefield::SIDE_NEUTRAL);
	EXPECT_TRUE(g.hasTUBeyondReserve(alien, alien->getTU(), false));
}

// Each cancel undoes one step: the second waypoint, then the first along with the launch button,
// then the targeting itself. A fourth call finds nothing to undo and returns false.
TEST_F(ControllerCommandTest, CancellingMissileWaypointsOneByOneThenTheTargeting)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	b.setSelectedUnit(b.getUnits()[1]);
	// A reference to the controller's own action, so the fields set here are what cancelAction and
	// updateCursorForAction read.
	UnitAction &action = g.getCurrentAction();
	action.type = UnitAction::LAUNCH_MISSILE;
	action.choosingTarget = true;
	g.updateCursorForAction();
	EXPECT_EQ(BattleScreen::CURSOR_WAYPOINT, screen.cursorKind);
	action.waypoints = {Position(1, 1, 0), Position(2, 2, 0)};
	// The waypoints were written straight into the action, so the screen's list has to be filled
	// by hand to match.
	screen.waypoints = action.waypoints;
	EXPECT_TRUE(g.cancelAction(false));
	EXPECT_EQ(1u, screen.waypoints.size());
	EXPECT_TRUE(screen.callsTo("showLaunchButton").empty());
	EXPECT_TRUE(g.cancelAction(false));
	EXPECT_EQ(std::vector<std::string>{"showLaunchButton false"}, screen.callsTo("showLaunchButton"));
	EXPECT_TRUE(action.choosingTarget);
	EXPECT_TRUE(g.cancelAction(false));
	EXPECT_FALSE(action.choosingTarget);
	EXPECT_EQ(UnitAction::NONE, action.type);
	EXPECT_EQ(BattleScreen::CURSOR_SELECT, screen.cursorKind);
	EXPECT_FALSE(g.cancelAction(false));

	struct Case
	{
		int kind, cursor;
	};
	// Using an item and causing panic share the psionic cursor, so the kind alone cannot be told
	// from the cursor.
	for (const Case &c : {Case{UnitAction::THROW, BattleScreen::CURSOR_THROW}, Case{UnitAction::USE_ITEM, BattleScreen::CURSOR_PSI},
			 Case{UnitAction::PANIC_UNIT, BattleScreen::CURSOR_PSI}, Case{UnitAction::AIMED_SHOT, BattleScreen::CURSOR_AIM}})
	{
		action.type = c.kind;
		action.choosingTarget = true;
		g.updateCursorForAction();
		EXPECT_EQ(c.cursor, screen.cursorKind) << c.kind;
	}
}

}

namespace
{

// An idle unit is marked as done only on the second pass over its side. The flag must be cleared
// when the side changes, or the civilian would be marked after its first idle answer and the
// neutral turn would end a tick early.
TEST_F(ControllerAiTest, TheNextSideStartsOnItsFirstPass)
{
	// The civilian comes first in the list: its id is below the alien's.
	BattleFixture::AsciiMap map;
	map.levels = {{"......", "......"}};
	map.units = {{"SOLDIER", Position(0, 0, 0)}, {"MALE_CIVILIAN", Position(5, 0, 0), 2},
		{"STR_PALID_SOLDIER", Position(5, 1, 0), 1}};
	Battlefield &b = fixture->fromAscii(map);
	BattlescapeGame &g = start(b);
	g.requestEndTurn();
	ASSERT_EQ(Battlefield::SIDE_HOSTILE, b.getSide());
	g.tick(); // idle: the alien is the next unit again, on the second pass
	EXPECT_TRUE(g.isAISecondPass());
	g.tick(); // idle again: marked, no unit left, the civilians' turn
	ASSERT_EQ(Battlefield::SIDE_NEUTRAL, b.getSide());
	EXPECT_FALSE(g.isAISecondPass());
	EXPECT_EQ(b.getUnits()[1], b.getSelectedUnit());
	// The civilian's first idle answer, on a first pass: it stays unmarked and the side does not
	// change.
	g.tick();
	EXPECT_FALSE(b.getUnits()[1]->getDontReselect());
	EXPECT_EQ(Battlefield::SIDE_NEUTRAL, b.getSide());
}

}
