/*
 * Tests the menu of actions for an item in a unit's hand: which entries it offers, what they show,
 * and what choosing one does. Each test opens a menu on the fixture's shared action, sends it
 * clicks or keys, then reads the outcome from that action and from the state on top of the game's
 * stack. Opening a menu resets the action, so presets made by a test must come after openMenu().
 * Entries are addressed by index, counted from the bottom, where entry 0 is the throw for any item
 * that can be thrown.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Battlescape/UnitAction.h"
#include "Battlescape/Screens/ActionMenuItem.h"
#include "Battlescape/Screens/ActionMenuState.h"
#include "Battlescape/Screens/MedikitState.h"
#include "Battlescape/Screens/PrimeGrenadeState.h"
#include "Battlescape/Screens/ScannerState.h"
#include "InstrumentTestSupport.h"
#include "Rules/RuleItem.h"
#include "Widgets/Text.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct ActionMenuStateTest : InstrumentTest
{
	// The menu gets a pointer to this and writes its result here. As a fixture member it is still
	// there to be read once the menu has closed.
	UnitAction action;

	// Starts from a fresh action, so nothing chosen in an earlier menu carries over, and calls
	// init() itself. The menu's origin (0, 160) is what the expected entry positions are counted
	// from.
	ActionMenuState *openMenu(CombatUnit *actor, CombatItem *weapon)
	{
		action = UnitAction();
		action.actor = actor;
		action.weapon = weapon;
		auto *menu = new ActionMenuState(&action, 0, 160);
		game->pushState(menu);
		menu->init();
		return menu;
	}
	static std::vector<int> kinds(const ActionMenuState *menu)
	{
		std::vector<int> out;
		for (int i = 0; i < menu->getEntryCount(); ++i)
			out.push_back(menu->getEntry(i)->getAction());
		return out;
	}
	/// A left click on the middle of the entry.
	void choose(ActionMenuState *menu, int index)
	{
		const ActionMenuItem *entry = menu->getEntry(index);
		// Entry 1 of a menu from openMenu() starts at (25, 120), so the click lands at (160, 140).
		click(*menu, entry->getX() + 135, entry->getY() + 20);
	}
};

}

TEST_F(ActionMenuStateTest, EachItemOffersItsActionsFromTheBottomUp)
{
	// The first unit with psi skill and the first one-cell unit without it. They show that the
	// same item offers its psi entries only to a unit with the skill.
	CombatUnit *psionic = nullptr, *untalented = nullptr;
	for (CombatUnit *u : battle->getUnits())
	{
		if (u->getStats().psiSkill > 0 && psionic == nullptr)
			psionic = u;
		if (u->getStats().psiSkill == 0 && u->getSize() == 1 && untalented == nullptr)
			untalented = u;
	}
	ASSERT_NE(psionic, nullptr);
	ASSERT_NE(untalented, nullptr);
	using A = UnitAction;
	// The expected kinds run from the bottom entry up. A fuse of -1 means not primed: the same
	// grenade offers priming at -1 but only the throw once its fuse is 2.
	const struct
	{
		const char *item;
		int fuse;
		CombatUnit *actor;
		std::vector<int> expected;
	} cases[] = {
		{"STR_ION_RIFLE", -1, kitted, {A::THROW, A::AUTO_SHOT, A::SNAP_SHOT, A::AIMED_SHOT}},
		// A gun with a butt strike adds the hit.
		{"STR_CARBINE", -1, kitted, {A::THROW, A::AUTO_SHOT, A::SNAP_SHOT, A::AIMED_SHOT, A::HIT_MELEE}},
		{"STR_SIDEARM", -1, wounded, {A::THROW, A::SNAP_SHOT, A::AIMED_SHOT}},
		{"STR_ROVER_CANNON", -1, rover, {A::SNAP_SHOT, A::AIMED_SHOT}},
		{"STR_FRAG_GRENADE", 2, kitted, {A::THROW}},
		{"STR_FRAG_GRENADE", -1, kitted, {A::THROW, A::PRIME_GRENADE}},
		{"STR_PROXIMITY_CHARGE", -1, kitted, {A::THROW, A::PRIME_GRENADE}},
		{"STR_SEEKER_LAUNCHER", -1, kitted, {A::THROW, A::LAUNCH_MISSILE}},
		{"STR_SHOCK_BATON", -1, kitted, {A::THROW, A::HIT_MELEE}},
		{"STR_PSI_FOCUS", -1, untalented, {A::THROW}},
		{"STR_PSI_FOCUS", -1, psionic, {A::THROW, A::MIND_CONTROL, A::PANIC_UNIT}},
		{"STR_FIELD_MEDKIT", -1, kitted, {A::THROW, A::USE_ITEM}},
		{"STR_MOTION_TRACKER", -1, kitted, {A::THROW, A::USE_ITEM}},
		{"STR_MIND_READER", -1, kitted, {A::THROW, A::USE_ITEM}},
	};
	for (const auto &c : cases)
	{
		CombatItem *weapon = newItem(c.item);
		weapon->setFuseTimer(c.fuse);
		ActionMenuState *menu = openMenu(c.actor, weapon);
		EXPECT_EQ(kinds(menu), c.expected) << c.item;
		// The entries climb from the panel; the unused ones stay hidden.
		for (int i = 0; i < ActionMenuState::ENTRIES; ++i)
		{
			// The base is the 160 given by openMenu(), and each entry sits 40 higher: entry 3 is
			// at 160 - 120 = 40.
			EXPECT_EQ(menu->getEntry(i)->getY(), 160 - 40 * i);
			EXPECT_EQ(menu->getEntry(i)->getX(), 25);
			EXPECT_EQ(menu->getEntry(i)->getVisible(), i < menu->getEntryCount()) << c.item << " " << i;
		}
		game->popState();
	}
}

TEST_F(ActionMenuStateTest, EntriesShowTheNameTheAccuracyAndTheCost)
{
	CombatItem *launcher = itemOfType("STR_SEEKER_LAUNCHER");
	ActionMenuState *menu = openMenu(kitted, launcher);
	const ActionMenuItem *launch = menu->getEntry(1);
	EXPECT_EQ(launch->getDescription()->getText(), L"Launch Missile");
	// A launch has the accuracy and cost of an aimed shot, although the entry's own kind is
	// LAUNCH_MISSILE. The expected text is built from the unit's own values, so it holds for any
	// stats in the sample battle.
	EXPECT_EQ(launch->getAccuracy()->getText(),
		L"Acc \x01" + std::to_wstring(kitted->getFiringAccuracy(UnitAction::AIMED_SHOT, launcher)) + L"%");
	EXPECT_EQ(launch->getTimeUnits(), kitted->getActionTUs(UnitAction::AIMED_SHOT, launcher));
	const ActionMenuItem *throwing = menu->getEntry(0);
	// The cast drops any fraction before the number becomes text, so 57.9 would be shown as 57.
	EXPECT_EQ(throwing->getAccuracy()->getText(),
		L"Acc \x01" + std::to_wstring(int(kitted->getThrowingAccuracy())) + L"%");
	EXPECT_EQ(throwing->getTimeUnitsText()->getText(),
		L"TU \x01" + std::to_wstring(kitted->getActionTUs(UnitAction::THROW, launcher)));
	// A use shows no accuracy.
	game->popState();
	menu = openMenu(kitted, itemOfType("STR_FIELD_MEDKIT"));
	EXPECT_EQ(menu->getEntry(1)->getAccuracy()->getText(), L"");
	EXPECT_EQ(menu->getEntry(1)->getDescription()->getText(), L"Use Medi-kit");
	// A stun weapon stuns; another melee cost hits.
	game->popState();
	menu = openMenu(kitted, itemOfType("STR_SHOCK_BATON"));
	EXPECT_EQ(menu->getEntry(1)->getDescription()->getText(), L"Stun");
	game->popState();
	// The carbine lists throw, auto, snap and aimed shot first, which puts its butt strike at
	// index 4. It has the same kind as the baton's stun, HIT_MELEE, and differs only in its text.
	menu = openMenu(kitted, itemOfType("STR_CARBINE"));
	EXPECT_EQ(menu->getEntry(4)->getDescription()->getText(), L"Hit");
}

TEST_F(ActionMenuStateTest, ChoosingAnEntryFillsTheActionOrRefuses)
{
	// A refusal still fills in the kind and the cost; it is told by choosingTarget staying false
	// and by the message. With 10 time units the launch and the tracker are refused for lack of
	// time, while the empty clip is tried at 100 so that only the ammunition can be the reason.
	const struct
	{
		const char *item;
		int entry;
		int tu;
		bool emptyClip;
		int kind;
		bool choosingTarget;
		const char *message;
	} cases[] = {
		{"STR_CARBINE", 3, 100, false, UnitAction::AIMED_SHOT, true, ""},
		{"STR_CARBINE", 0, 100, false, UnitAction::THROW, true, ""},
		{"STR_SEEKER_LAUNCHER", 1, 100, false, UnitAction::LAUNCH_MISSILE, true, ""},
		{"STR_SEEKER_LAUNCHER", 1, 10, false, UnitAction::LAUNCH_MISSILE, false, "STR_NOT_ENOUGH_TIME_UNITS"},
		{"STR_SEEKER_LAUNCHER", 1, 100, true, UnitAction::LAUNCH_MISSILE, false, "STR_NO_AMMUNITION_LOADED"},
		// No one stands in front of the kitted soldier.
		{"STR_SHOCK_BATON", 1, 100, false, UnitAction::HIT_MELEE, false, "STR_THERE_IS_NO_ONE_THERE"},
		{"STR_PROXIMITY_CHARGE", 1, 100, false, UnitAction::PRIME_GRENADE, false, ""},
		{"STR_MOTION_TRACKER", 1, 10, false, UnitAction::USE_ITEM, false, "STR_NOT_ENOUGH_TIME_UNITS"},
	};
	for (const auto &c : cases)
	{
		// Prefers an item already in the battle and creates one only where there is none.
		CombatItem *weapon = itemOfType(c.item);
		if (weapon == nullptr)
			weapon = newItem(c.item);
		if (c.emptyClip)
			weapon->getAmmoItem()->setAmmoQuantity(0);
		kitted->setTU(c.tu);
		ActionMenuState *menu = openMenu(kitted, weapon);
		// Set after openMenu(), which would wipe it. The 0 expected below for the proximity charge
		// can then only come from the menu.
		action.primeFuse = 5;
		choose(menu, c.entry);
		EXPECT_FALSE(onTop<ActionMenuState>(*game)) << c.item;
		EXPECT_EQ(action.type, c.kind) << c.item;
		EXPECT_EQ(action.tuCost, menu->getEntry(c.entry)->getTimeUnits());
		EXPECT_EQ(action.choosingTarget, c.choosingTarget) << c.item << " " << c.entry;
		EXPECT_EQ(action.resultMessage, c.message) << c.item;
		EXPECT_EQ(kitted->getTU(), c.tu) << "only the scanner is paid in the menu";
		if (c.kind == UnitAction::PRIME_GRENADE)
		{
			EXPECT_EQ(action.primeFuse, 0);
		}
		// Later cases may get the same launcher back from itemOfType(), so its clip must not stay
		// empty.
		if (c.emptyClip)
			weapon->getAmmoItem()->setAmmoQuantity(1);
	}
}

TEST_F(ActionMenuStateTest, PrimingATimedGrenadeOpensTheTimerOverTheMenu)
{
	CombatItem *grenade = newItem("STR_FRAG_GRENADE");
	ActionMenuState *menu = openMenu(kitted, grenade);
	choose(menu, 1);
	EXPECT_TRUE(onTop<PrimeGrenadeState>(*game));
	// The menu stays on the stack directly beneath the timer, unlike the proximity charge, whose
	// choice closes the menu at once.
	EXPECT_EQ(game->getStates()[game->getStates().size() - 2], menu);
	EXPECT_EQ(action.type, UnitAction::PRIME_GRENADE);
}

TEST_F(ActionMenuStateTest, TheScannerIsPaidBeforeItOpens)
{
	kitted->setTU(60);
	ActionMenuState *menu = openMenu(kitted, newItem("STR_MOTION_TRACKER"));
	choose(menu, 1);
	EXPECT_TRUE(onTop<ScannerState>(*game));
	EXPECT_EQ(kitted->getTU(), 60 - action.tuCost);
	// Without this, a cost of 0 would satisfy the check above with nothing paid.
	EXPECT_GT(action.tuCost, 0);
}

TEST_F(ActionMenuStateTest, TheMedikitTreatsTheUnconsciousOnTheTileBeforeTheOneInFront)
{
	Options::alienBleeding = true;
	CombatUnit *civilian = nullptr;
	for (CombatUnit *u : battle->getUnits())
		if (u->getFaction() == CombatUnit::FACTION_NEUTRAL && civilian == nullptr)
			civilian = u;
	ASSERT_NE(civilian, nullptr);
	// The civilian stands in front of the kitted soldier, who faces south.
	const Position at = kitted->getPosition();
	// One cell further in y is the cell that direction 4 faces, so both lines are needed to put
	// the civilian in front.
	moveUnit(civilian, at + Position(0, 1, 0));
	kitted->setDirection(4);
	CombatItem *kit = itemOfType("STR_FIELD_MEDKIT");

	// Without anyone lying on the tile, the one in front.
	ActionMenuState *menu = openMenu(kitted, kit);
	choose(menu, 1);
	// Stops the test before the cast below, which is valid only if a MedikitState is on top.
	ASSERT_TRUE(onTop<MedikitState>(*game)) << action.resultMessage;
	EXPECT_EQ(static_cast<MedikitState *>(game->getStates().back())->getTarget(), civilian);
	EXPECT_EQ(action.target, civilian->getPosition());
	game->popState();

	// The wounded soldier lies unconscious on the kitted soldier's own cell.
	wounded->setPosition(at);
	wounded->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
	// The civilian is still in front, so both patients are within reach and the result shows which
	// one takes precedence.
	menu = openMenu(kitted, kit);
	choose(menu, 1);
	ASSERT_TRUE(onTop<MedikitState>(*game));
	EXPECT_EQ(static_cast<MedikitState *>(game->getStates().back())->getTarget(), wounded);
	game->popState();

	// No one at all.
	wounded->setStatus(CombatUnit::STATUS_STANDING);
	moveUnit(civilian, Position(0, 5, 0));
	menu = openMenu(kitted, kit);
	choose(menu, 1);
	EXPECT_FALSE(onTop<MedikitState>(*game));
	EXPECT_FALSE(onTop<ActionMenuState>(*game));
	EXPECT_EQ(action.resultMessage, "STR_THERE_IS_NO_ONE_THERE");
}

TEST_F(ActionMenuStateTest, ARightClickOrTheHandKeysCloseWithoutChangingTheAction)
{
	// Way 0 is the right click, 1 the cancel key, 2 and 3 the keys for the left and right hand.
	for (int way = 0; way < 4; ++way)
	{
		ActionMenuState *menu = openMenu(kitted, itemOfType("STR_CARBINE"));
		// A kind the menu does not offer for the carbine, so any choice made by accident would
		// overwrite it and show.
		action.type = UnitAction::WALK;
		if (way == 0)
		{
			SDL_Event press = {};
			press.type = press.button.type = SDL_MOUSEBUTTONDOWN;
			press.button.button = SDL_BUTTON_RIGHT;
			// The point is on the topmost entry, the hit at y = 160 - 40 * 4 = 0, so a right click
			// closes the menu even over an entry.
			press.button.x = 160;
			press.button.y = 20;
			send(*menu, press);
		}
		else
			key(*menu, way == 1 ? Options::keyCancel : way == 2 ? Options::keyBattleUseLeftHand : Options::keyBattleUseRightHand);
		EXPECT_FALSE(onTop<ActionMenuState>(*game)) << way;
		EXPECT_EQ(action.type, UnitAction::WALK);
		EXPECT_FALSE(action.choosingTarget);
	}
}

TEST_F(ActionMenuStateTest, AnEntryLightensUnderThePointerAndTheStackKeepsToTheBottom)
{
	ActionMenuState *menu = openMenu(kitted, itemOfType("STR_CARBINE"));
	ActionMenuItem *entry = menu->getEntry(2);
	entry->draw();
	// Inside the bevel, above the texts: the frame's fill.
	const Uint8 before = entry->getPixel(150, 10);
	SDL_Event motion = {};
	motion.type = motion.motion.type = SDL_MOUSEMOTION;
	// Entry 2 starts at (25, 80), so the pointer goes to (30, 100), clear of entry 1, which starts
	// at y = 120.
	motion.motion.x = Uint16(entry->getX() + 5);
	motion.motion.y = Uint16(entry->getY() + 20);
	send(*menu, motion);
	EXPECT_TRUE(entry->isHighlighted());
	// The pixel is read from the entry's surface, so it has to be drawn again after the highlight
	// changes.
	entry->draw();
	EXPECT_NE(entry->getPixel(150, 10), before);
	EXPECT_FALSE(menu->getEntry(1)->isHighlighted());

	// The stack moves by half the extra width and the whole extra height: x = 25 + 80 / 2 = 65, y
	// = 160 + 40 = 200, and entry 3 goes from 40 to 80.
	int dX = 80, dY = 40;
	menu->resize(dX, dY);
	EXPECT_EQ(menu->getEntry(0)->getX(), 65);
	EXPECT_EQ(menu->getEntry(0)->getY(), 200);
	EXPECT_EQ(menu->getEntry(3)->getY(), 80);
}
