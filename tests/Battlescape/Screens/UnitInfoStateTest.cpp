/*
 * Tests the sheet of a unit's statistics: its numbers and bars, its title, stepping between units,
 * the display size it leaves behind and how the battle screen opens it. Most tests change the
 * fixture's soldier directly, open a sheet through the sheet helper and compare the widgets row by
 * row. For an enemy seen by mind probe the same sheet has no stepping. The last test compares the
 * loaded border picture with the drawing it was made from.
 */
#include <gtest/gtest.h>
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/Screens/BattlescapeState.h"
#include "Battlescape/Screens/UnitInfoState.h"
#include "Widgets/Bar.h"
#include "Widgets/TextButton.h"
#include "InventoryScreenFixture.h"
#include "fixtures/UnitInfoBorder.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct UnitInfoStateTest : InventoryStateTest
{
	/// The unit's full statistics, which the battle model only reads.
	static UnitStats &full(CombatUnit *unit) { return const_cast<UnitStats &>(unit->getStats()); }
	// Selects the unit first, so the battle's selection and the sheet start out on the same one.
	// No battle screen is passed, so stepping must work on the battle's own selection. The sheet
	// stays on the stack until the test pops or closes it.
	UnitInfoState *sheet(CombatUnit *unit, bool fromInventory = false, bool mindProbe = false)
	{
		battle->setSelectedUnit(unit);
		auto *state = new UnitInfoState(unit, nullptr, fromInventory, mindProbe);
		game->pushState(state);
		state->init();
		return state;
	}
	static void press(State &state, Uint8 button)
	{
		SDL_Event event{};
		event.type = SDL_MOUSEBUTTONDOWN;
		event.button.type = SDL_MOUSEBUTTONDOWN;
		event.button.button = button;
		send(state, event);
	}
	static std::wstring value(UnitInfoState *state, int row) { return state->getValue(row)->getText(); }
	// The flag is static and would otherwise carry over into later tests, even when a test stops
	// early on a failed assertion.
	void TearDown() override
	{
		BattlescapeGame::debugHandover = false;
		InventoryStateTest::TearDown();
	}
};

}

TEST_F(UnitInfoStateTest, TheRowsNumbersAndBars)
{
	// Firing accuracy is scaled by health: 60 * 30 / 40 = 45 in the first row and 60 * 20 / 40 =
	// 30 in the second. The firing bar's maximum stays at the unscaled 60.
	const struct
	{
		const char *what;
		int tu, fullTu, health, fullHealth, stun, firing;
		const wchar_t *health_, *firing_;
	} cases[] = {
		{"time units and stun", 50, 60, 30, 40, 10, 60, L"30", L"45"},
		{"half health halves the accuracy", 60, 60, 20, 40, 0, 60, L"20", L"30"},
		// A full health of 0 gives no accuracy instead of a division by zero.
		{"no full health", 60, 60, 0, 0, 0, 60, L"0", L"0"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		// The rows share one soldier, so each sets all six numbers before opening its sheet.
		kitted->setTU(c.tu);
		full(kitted).tu = c.fullTu;
		kitted->setHealth(c.health);
		full(kitted).health = c.fullHealth;
		kitted->setStunlevel(c.stun);
		full(kitted).firing = c.firing;
		UnitInfoState *state = sheet(kitted);
		EXPECT_EQ(value(state, 0), std::to_wstring(c.tu));
		EXPECT_EQ(state->getBar(0)->getMax(), c.fullTu);
		EXPECT_EQ(state->getBar(0)->getValue(), c.tu);
		EXPECT_EQ(state->getBar(0)->getScale(), 1.0);
		EXPECT_EQ(value(state, 2), c.health_);
		EXPECT_EQ(state->getBar(2)->getMax(), c.fullHealth);
		// Stun is drawn as a second value on the health bar, in a colour of its own, and has no
		// part in the number beside it.
		EXPECT_EQ(state->getBar(2)->getValue2(), c.stun);
		EXPECT_EQ(state->getBar(2)->getSecondaryColor(), 82);
		EXPECT_EQ(value(state, 7), c.firing_);
		EXPECT_EQ(state->getBar(7)->getMax(), c.firing);
		game->popState();
	}

	// The labels, and the armour against the armour rule's.
	UnitInfoState *state = sheet(kitted);
	EXPECT_EQ(state->getLabel(0)->getText(), tr("STR_TIME_UNITS"));
	EXPECT_EQ(state->getLabel(17)->getText(), tr("STR_UNDER_ARMOR_UC"));
	kitted->setArmor(CombatUnit::SIDE_FRONT, 3);
	// The armour changed while the sheet was open, and init reads the unit again.
	state->init();
	EXPECT_EQ(value(state, 13), L"3");
	EXPECT_EQ(state->getBar(13)->getMax(), kitted->getArmorRule()->getFrontArmor());
	// Morale is out of 100.
	EXPECT_EQ(state->getBar(5)->getMax(), 100);
}

TEST_F(UnitInfoStateTest, TitleAndPsionicRows)
{
	// A psionic skill of 0 hides both rows, and a single point is enough to show them.
	const struct
	{
		int skill;
		bool strength, skillRow;
	} cases[] = {{0, false, false}, {1, true, true}, {40, true, true}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.skill);
		full(kitted).psiSkill = c.skill;
		UnitInfoState *state = sheet(kitted);
		// A label and a bar have different types, so both are cast to their common base to fit in
		// one list.
		for (Surface *s : {static_cast<Surface *>(state->getLabel(11)), static_cast<Surface *>(state->getBar(11))})
			EXPECT_EQ(s->getVisible(), c.strength);
		EXPECT_EQ(state->getValue(12)->getVisible(), c.skillRow);
		game->popState();
	}

	UnitInfoState *state = sheet(kitted);
	// The player's soldier is shown with rank and name, while the enemy further down has its name
	// alone.
	EXPECT_EQ(state->getTitle()->getText(),
		tr(kitted->getRank()) + L" " + kitted->getName(game->getLanguage(), false));
	CombatUnit *alien = nullptr;
	for (CombatUnit *u : battle->getUnits())
		if (alien == nullptr && u->getFaction() == CombatUnit::FACTION_HOSTILE)
			alien = u;
	ASSERT_NE(alien, nullptr);
	BattlescapeGame::debugHandover = true;
	state = sheet(alien, false, true);
	EXPECT_EQ(state->getTitle()->getText(), alien->getName(game->getLanguage(), true));
}

TEST_F(UnitInfoStateTest, SteppingClosingAndTheMindProbe)
{
	// Gives the sheet something to uncover when it closes.
	game->pushState(new BlankState());
	UnitInfoState *state = sheet(wounded);
	EXPECT_TRUE(state->getNextButton()->getVisible());
	// Button 6 steps from one soldier to the other and button 7 steps back. The battle's selection
	// moves together with the sheet.
	press(*state, 6);
	EXPECT_EQ(battle->getSelectedUnit(), kitted);
	EXPECT_EQ(state->getUnit(), kitted);
	press(*state, 7);
	EXPECT_EQ(state->getUnit(), wounded);
	key(*state, Options::keyBattleStats);
	EXPECT_NE(game->getStates().back(), state);

	// Over an enemy by a mind probe: no arrows, and the extra buttons step nowhere.
	CombatUnit *alien = nullptr;
	for (CombatUnit *u : battle->getUnits())
		if (alien == nullptr && u->getFaction() == CombatUnit::FACTION_HOSTILE)
			alien = u;
	// Built without the helper, so the enemy is shown while the battle's selection is left alone.
	state = new UnitInfoState(alien, nullptr, false, true);
	game->pushState(state);
	state->init();
	EXPECT_FALSE(state->getPreviousButton()->getVisible());
	EXPECT_FALSE(state->getNextButton()->getVisible());
	press(*state, 6);
	press(*state, 7);
	EXPECT_EQ(state->getUnit(), alien);
	// The extra buttons must not close the sheet either, whereas the right button does.
	EXPECT_EQ(game->getStates().back(), state);
	press(*state, SDL_BUTTON_RIGHT);
	EXPECT_NE(game->getStates().back(), state);
}

TEST_F(UnitInfoStateTest, OnlyTheInventorysSheetKeepsTheEnlargedDisplay)
{
	Options::maximizeInfoScreens = true;
	Options::battlescapeScale = 2;
	for (bool fromInventory : {true, false})
	{
		SCOPED_TRACE(fromInventory);
		// Set again in each pass, because the inventory's pass leaves the display at 320 x 200.
		Options::baseXResolution = 640;
		Options::baseYResolution = 400;
		UnitInfoState *state = sheet(kitted, fromInventory);
		EXPECT_EQ(Options::baseXResolution, 320);
		// Leaving a sheet opened from the battle brings back 640 x 400. One opened from the
		// inventory keeps 320 x 200, as the inventory beneath it is still showing.
		state->onExit(nullptr);
		EXPECT_EQ(Options::baseXResolution, fromInventory ? 320 : 640);
		EXPECT_EQ(Options::baseYResolution, fromInventory ? 200 : 400);
	}
}

TEST_F(UnitInfoStateTest, TheBattleScreenQueuesTheSheet)
{
	battle->setSelectedUnit(wounded);
	auto *screen = new BattlescapeState();
	game->pushState(screen);
	screen->init();
	// The request only queues the sheet as a popup, and the next tick puts it on the stack.
	screen->onUnitStats(nullptr);
	ASSERT_EQ(screen->getPopupCount(), 1u);
	screen->tick();
	auto *sheet = dynamic_cast<UnitInfoState *>(game->getStates().back());
	ASSERT_NE(sheet, nullptr);
	EXPECT_EQ(sheet->getUnit(), wounded);
	EXPECT_TRUE(sheet->getNextButton()->getVisible());
	// Stepping goes through the battle screen's own selection.
	sheet->onNext(nullptr);
	EXPECT_EQ(battle->getSelectedUnit(), sheet->getUnit());
	// Without this check the equality above would also hold if the step had done nothing.
	EXPECT_NE(sheet->getUnit(), wounded);
	game->popState();

	CombatUnit *alien = nullptr;
	for (CombatUnit *u : battle->getUnits())
		if (alien == nullptr && u->getFaction() == CombatUnit::FACTION_HOSTILE)
			alien = u;
	// The battle screen is on top again after the pop, so it is initialised before the next
	// request.
	screen->init();
	screen->showMindProbe(alien);
	screen->tick();
	sheet = dynamic_cast<UnitInfoState *>(game->getStates().back());
	ASSERT_NE(sheet, nullptr);
	EXPECT_EQ(sheet->getUnit(), alien);
	EXPECT_FALSE(sheet->getPreviousButton()->getVisible());
}

TEST_F(UnitInfoStateTest, TheSampleBorderComesOutOfTheLoaderAsDrawn)
{
	Surface *border = game->getResourcePack()->getSurface("UNIBORD.PCK");
	ASSERT_NE(border, nullptr);
	const Fixtures::Canvas drawn = Fixtures::unitInfoBorder();
	// Differences are counted, so a bad picture gives one failure with a total instead of up to
	// 64,000 messages.
	int wrong = 0;
	for (int y = 0; y < 200; ++y)
		for (int x = 0; x < 320; ++x)
			wrong += border->getPixel(x, y) != drawn.get(x, y);
	EXPECT_EQ(wrong, 0);
	// The file itself differs: the loader's moves are undone in it.
	EXPECT_NE(Fixtures::unitInfoBorderFile().pixels(), drawn.pixels());
}
