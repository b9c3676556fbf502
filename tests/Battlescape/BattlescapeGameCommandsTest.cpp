/*
 * Drives the battle controller with clicks and commands, and checks what it starts, what it
 * refuses and what the screen is told. A test builds a small battle, gets its controller from
 * start, selects a unit and, for attacks, fills in the current action before clicking. Whether the
 * controller is busy right after the click tells queued work from a mere preview, selection or
 * refusal. Then runStates plays the queue out, so the order matters: busy and cursor checks come
 * before it, final positions, directions and logs after it.
 */
#include <gtest/gtest.h>
#include "MoveTestSupport.h"
#include "Battlescape/CombatItem.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

// One open level of eight rows by eight cells, so clicks in these tests meet no obstacle but the
// units placed on it.
const std::vector<std::string> OPEN(8, "........");
const int HOSTILE = CombatUnit::FACTION_HOSTILE;

using CommandTest = MoveTest;

TEST_F(CommandTest, ThePreviewWalksOnASecondClickOnTheSameCellWithTheSameCtrl)
{
	Options::battleNewPreviewPath = 1;
	Battlefield &b = draw({OPEN}, {{"SOLDIER", Position(1, 1, 0), 0, 2}});
	BattlescapeGame &g = start(b);
	CombatUnit *soldier = b.getUnits()[0];
	b.setSelectedUnit(soldier);
	Pathfinding &pf = *b.getPathfinding();

	g.onPrimaryClick(Position(4, 1, 0));
	EXPECT_TRUE(pf.isPreviewShown());
	EXPECT_FALSE(g.isBusy());
	g.onPrimaryClick(Position(5, 1, 0)); // another cell: a new preview
	EXPECT_TRUE(pf.isPreviewShown());
	EXPECT_FALSE(g.isBusy());
	SDL_SetModState(KMOD_LCTRL); // Ctrl pressed in between: a new preview again
	g.onPrimaryClick(Position(5, 1, 0));
	EXPECT_TRUE(pf.isPreviewShown());
	EXPECT_TRUE(pf.isCtrlHeld());
	EXPECT_FALSE(g.isBusy());
	// Cell and Ctrl now both match the preview on show, which the click before this one made with
	// Ctrl held, so this one walks.
	g.onPrimaryClick(Position(5, 1, 0));
	EXPECT_FALSE(pf.isPreviewShown());
	EXPECT_TRUE(g.isBusy());
	EXPECT_EQ(BattleScreen::CURSOR_NONE, screen.cursorKind);
	runStates();
	EXPECT_EQ(Position(5, 1, 0), soldier->getPosition());
	EXPECT_EQ(BattleScreen::CURSOR_SELECT, screen.cursorKind) << "the cursor comes back when the walk ends";

	// Cancelling first removes a preview.
	g.onPrimaryClick(Position(2, 1, 0));
	EXPECT_TRUE(g.cancelAction(false));
	EXPECT_FALSE(pf.isPreviewShown());
}

TEST_F(CommandTest, CtrlStrafesToANeighbourAndRunsFurtherButNotWithATurret)
{
	Options::strafe = true;
	// The right Ctrl key here and the left one in the preview test: either must count as Ctrl.
	SDL_SetModState(KMOD_RCTRL);
	struct Case
	{
		const char *type;
		Position to;
		bool strafe, running;
	};
	// All start at x = 1. A step to x = 2 is a neighbour, so Ctrl strafes; x = 3 is two cells
	// away, so it runs. The turreted rover, with the same key held, does neither on its way to x =
	// 4.
	const Case cases[] = {
		{"SOLDIER", Position(2, 1, 0), true, false},
		{"SOLDIER", Position(3, 1, 0), false, true},
		{"STR_ROVER_CANNON", Position(4, 1, 0), false, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.type << c.to);
		Battlefield &b = draw({OPEN}, {{c.type, Position(1, 1, 0), 0, 2}});
		BattlescapeGame &g = start(b);
		b.setSelectedUnit(b.getUnits()[0]);
		// The std::string makes this compare the text; two plain char pointers would be compared
		// by address.
		if (c.type != std::string("SOLDIER"))
			b.getUnits()[0]->setTurretType(0);
		g.onPrimaryClick(c.to);
		ASSERT_TRUE(g.isBusy());
		EXPECT_EQ(c.strafe, g.getCurrentAction().strafe);
		EXPECT_EQ(c.running, g.getCurrentAction().running);
		runStates();
		EXPECT_EQ(c.to, b.getUnits()[0]->getPosition());
		game.reset();
	}
}

TEST_F(CommandTest, AClickSelectsAPlayerUnitAndTreatsAHiddenEnemysCellAsEmpty)
{
	Battlefield &b = draw({OPEN}, {{"SOLDIER", Position(1, 1, 0), 0, 2}, {"SOLDIER", Position(5, 5, 0), 0, 0},
									  {"STR_PALID_SOLDIER", Position(1, 6, 0), HOSTILE, 0}});
	BattlescapeGame &g = start(b);
	CombatUnit *first = b.getUnits()[0], *second = b.getUnits()[1], *alien = b.getUnits()[2];
	b.setSelectedUnit(first);
	g.onPrimaryClick(second->getPosition());
	EXPECT_EQ(second, b.getSelectedUnit());
	EXPECT_EQ(second, g.getCurrentAction().actor);
	EXPECT_FALSE(g.isBusy());

	alien->setVisible(false);
	// Only the start of a walk is checked, not where it ends, as the hidden alien still stands in
	// the clicked cell.
	g.onPrimaryClick(alien->getPosition());
	EXPECT_EQ(second, b.getSelectedUnit());
	EXPECT_TRUE(g.isBusy()) << "a walk towards the cell";
	runStates();

	// A seen enemy is neither selected nor walked to.
	alien->setVisible(true);
	g.onPrimaryClick(alien->getPosition());
	EXPECT_EQ(second, b.getSelectedUnit());
	EXPECT_FALSE(g.isBusy());
}

TEST_F(CommandTest, KneelingCostsFourUpEightAndOnlySoldiersKneel)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	CombatUnit *soldier = b.getUnits()[0], *rover = unitOfType("STR_ROVER_CANNON");
	b.setSelectedUnit(soldier);
	const int tu = soldier->getTU();
	EXPECT_TRUE(g.toggleKneel(soldier));
	EXPECT_TRUE(soldier->isKneeled());
	EXPECT_EQ(tu - 4, soldier->getTU());
	EXPECT_TRUE(g.toggleKneel(soldier));
	EXPECT_FALSE(soldier->isKneeled());
	// 4 for going down and 8 for getting up, 12 in all.
	EXPECT_EQ(tu - 12, soldier->getTU());
	EXPECT_FALSE(g.toggleKneel(rover));
	// One short of the 4 that kneeling costs. The exact list of warnings below also shows that the
	// rover was refused without one.
	soldier->setTU(3);
	EXPECT_FALSE(g.toggleKneel(soldier));
	EXPECT_EQ(std::vector<std::string>{"showWarning STR_NOT_ENOUGH_TIME_UNITS"}, screen.callsTo("showWarning"));

	// The kneel reservation keeps 4 for kneeling, which kneeling may always use; standing up
	// must pass it.
	screen.calls.clear();
	g.setKneelReserved(true);
	// Exactly the reserved 4: kneeling spends them and leaves 0, yet is allowed.
	soldier->setTU(4);
	EXPECT_TRUE(g.toggleKneel(soldier));
	// Standing up costs 8 and would leave 2 of 10, below the reserved 4. From 12 it leaves exactly
	// 4, which is enough.
	soldier->setTU(10);
	EXPECT_FALSE(g.toggleKneel(soldier));
	EXPECT_EQ(std::vector<std::string>{"showWarning STR_TIME_UNITS_RESERVED_FOR_KNEELING"}, screen.callsTo("showWarning"));
	soldier->setTU(12);
	EXPECT_TRUE(g.toggleKneel(soldier));
}

TEST_F(CommandTest, AShotTurnsFirstAndTheConfirmingModeWantsASecondClick)
{
	for (const bool confirm : {false, true})
	{
		SCOPED_TRACE(confirm);
		Options::battleConfirmFireMode = confirm;
		Battlefield &b = fixture->standard();
		BattlescapeGame &g = start(b);
		CombatUnit *soldier = b.getUnits()[0];
		b.setSelectedUnit(soldier);
		soldier->setDirection(0);
		// A reference to the controller's own action: what is set here is what the click uses, and
		// the checks below see what the controller changed in it.
		UnitAction &action = g.getCurrentAction();
		action.type = UnitAction::SNAP_SHOT;
		action.actor = soldier;
		action.weapon = soldier->getItem("STR_RIGHT_HAND");
		action.choosingTarget = true;
		const Position target(3, 3, 0);
		g.onPrimaryClick(target);
		if (confirm)
		{
			// The first click only marks the target on the screen; the second on the same cell
			// removes the mark and fires.
			EXPECT_FALSE(g.isBusy());
			EXPECT_EQ(std::vector<Position>{target}, screen.waypoints);
			g.onPrimaryClick(target);
			EXPECT_TRUE(screen.waypoints.empty());
		}
		ASSERT_TRUE(g.isBusy());
		EXPECT_EQ(BattleScreen::CURSOR_NONE, screen.cursorKind);
		EXPECT_EQ(target, action.target);
		runStates();
		// From direction 0 to 3, three eighths of a full turn, before the shot state runs.
		EXPECT_EQ(3, soldier->getDirection()) << "turned to the target first";
		EXPECT_EQ(std::vector<std::string>({"shot start", "shot tick"}), log);
		EXPECT_TRUE(action.choosingTarget) << "ready for the next shot";
		// The log outlives the controller, so without this the second round would also find the
		// first round's shot in it.
		log.clear();
		game.reset();
	}
}

TEST_F(CommandTest, MissileWaypointsAddUpClickByClickAndTheLaunchTakesThemAll)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	CombatUnit *flyer = b.getUnits()[1];
	b.setSelectedUnit(flyer);
	UnitAction &action = g.getCurrentAction();
	action.type = UnitAction::LAUNCH_MISSILE;
	action.actor = flyer;
	action.weapon = flyer->getItem("STR_RIGHT_HAND");
	action.choosingTarget = true;
	const std::vector<Position> points{Position(5, 1, 0), Position(2, 8, 0), Position(0, 0, 0)};
	for (const Position &p : points)
		g.onPrimaryClick(p);
	EXPECT_EQ(points, action.waypoints);
	EXPECT_EQ(points, screen.waypoints);
	EXPECT_FALSE(g.isBusy());
	// Takes back only the last of the three points; the launch stays pending with two.
	EXPECT_TRUE(g.cancelAction(false));
	EXPECT_EQ(2u, screen.waypoints.size());

	g.launchAlongWaypoints();
	EXPECT_TRUE(screen.waypoints.empty());
	// The missile heads for the first point clicked, not the last.
	EXPECT_EQ(points[0], action.target);
	ASSERT_TRUE(g.isBusy());
	runStates();
	EXPECT_EQ(std::vector<std::string>({"shot start", "shot tick"}), log);
	EXPECT_EQ(std::vector<std::string>({"showLaunchButton true", "showLaunchButton true", "showLaunchButton true",
				  "showLaunchButton false"}),
		screen.callsTo("showLaunchButton"));
}

TEST_F(CommandTest, APsionicAttackWithoutAnAmpUsesTheRulesWeaponOrDoesNothing)
{
	for (const bool rules : {true, false})
	{
		SCOPED_TRACE(rules);
		Battlefield &b = fixture->standard();
		BattlescapeGame &g = start(b);
		// Takes the rules away after start, so the controller has nothing to make the missing
		// weapon from.
		if (!rules)
			g.setRules(nullptr, 0);
		CombatUnit *soldier = b.getUnits()[0], *alien = unitOfType("STR_PALID_SOLDIER");
		alien->setVisible(true);
		soldier->getVisibleUnits().push_back(alien);
		b.setSelectedUnit(soldier);
		UnitAction &action = g.getCurrentAction();
		action.type = UnitAction::PANIC_UNIT;
		action.actor = soldier;
		action.choosingTarget = true;
		// Counted before the click, so that an item left behind by the refused attack would show.
		const size_t items = b.getItems().size();
		g.onPrimaryClick(alien->getPosition());
		// Holds in both rounds, even while the accepted attack is still queued: the action must
		// not keep pointing at the temporary item.
		EXPECT_EQ(nullptr, action.weapon) << "the item made for the attack is gone again";
		EXPECT_EQ(rules, g.isBusy());
		if (rules)
		{
			EXPECT_EQ(alien->getPosition(), action.target);
			EXPECT_GT(action.tuCost, 0);
		}
		else
			EXPECT_EQ(items, b.getItems().size());
		game.reset();
	}
}

TEST_F(CommandTest, TheLevelUpCommandTakesASoldierUpTheLift)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	CombatUnit *soldier = b.getUnits()[0];
	place(soldier, Position(8, 8, 0));
	b.setSelectedUnit(soldier);
	g.updateCursorForAction();
	// He has to be on his feet again by the end, so the command must deal with a kneeling soldier
	// itself.
	soldier->setKneeled(true);
	g.changeUnitLevel(soldier, Pathfinding::DIR_UP);
	runStates();
	EXPECT_FALSE(soldier->isKneeled());
	EXPECT_EQ(Position(8, 8, 1), soldier->getPosition());
	// The unit's position and the tile's unit are kept separately, and both must have moved to the
	// upper level.
	EXPECT_EQ(soldier, tile(8, 8, 1)->getUnit());
}

}
