/*
 * Tests the fuse dialog and the right click on an inventory item that may open it. The chosen
 * number has two destinations: in inventory mode it is written to the item's fuse timer, otherwise
 * to the action's primeFuse. A timer of -1 means unprimed. The depth and top of the state stack
 * tell whether a dialog was opened, cancelled or accepted.
 */
#include <gtest/gtest.h>
#include "Battlescape/Screens/PrimeGrenadeState.h"
#include "Battlescape/UnitAction.h"
#include "Engine/InteractiveSurface.h"
#include "InventoryScreenFixture.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The kitted soldier's belt holds a grenade primed for 3 turns at cell 0, a proximity
/// charge at 1 and a smoke canister at 2, all in reach of the right button.
struct PrimeGrenadeTest : InventoryStateTest
{
	CombatItem *belt(int x) const { return kitted->getItem("STR_BELT", x, 0); }
	// Hands the button release straight to the widget, because the tests build it on its own and
	// not inside a state.
	static void rightClick(Inventory &widget, int x, int y)
	{
		SDL_Event ev{};
		ev.type = SDL_MOUSEBUTTONUP;
		ev.button.button = SDL_BUTTON_RIGHT;
		InputEvent event(&ev, 1.0, 1.0, 0, 0);
		event.setMouseAction(x, y, 0, 0);
		widget.onMouseClick(&event, nullptr);
	}
	// The press lands at 1, 1, well away from the numbered buttons, which start at 66, 64.
	static void press(State &state, Uint8 button)
	{
		SDL_Event event{};
		event.type = SDL_MOUSEBUTTONDOWN;
		event.button.type = SDL_MOUSEBUTTONDOWN;
		event.button.button = button;
		event.button.x = 1;
		event.button.y = 1;
		send(state, event);
	}
	/// Clicks inside the dialog's numbered button.
	static void choose(PrimeGrenadeState &dialog, int number)
	{
		InteractiveSurface *button = dialog.getButton(number);
		click(dialog, button->getX() + 5, button->getY() + 5);
	}
};

}

TEST_F(PrimeGrenadeTest, TheRightButtonWithNothingHeld)
{
	// The first flags set up the widget and the option, and fuse is the timer expected after the
	// click. A proximity charge needs no choice of turns, so it goes from -1 to 0 without a
	// dialog.
	const struct
	{
		const char *what;
		bool costs, outside, option;
		int cell;
		int fuse;
		const char *warning;
		bool closed, dialog;
	} cases[] = {
		{"a battle closes the screen", true, false, false, 0, 3, "", true, false},
		{"an unprimed grenade before a battle", false, false, false, 2, -1, "", false, true},
		{"an unprimed proximity charge", false, false, false, 1, 0, "STR_GRENADE_IS_ACTIVATED", false, false},
		{"a primed grenade", false, false, false, 0, -1, "STR_GRENADE_IS_DEACTIVATED", false, false},
		{"from the base screens", false, true, false, 0, 3, "", false, false},
		{"from the base screens, keeping priming", false, true, true, 0, -1, "STR_GRENADE_IS_DEACTIVATED", false,
			false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		// The rows share one belt and change its timers, so the starting values are restored each
		// time.
		belt(0)->setFuseTimer(3);
		belt(1)->setFuseTimer(-1);
		belt(2)->setFuseTimer(-1);
		Options::includePrimeStateInSavedLayout = c.option;
		// This state stands in for the inventory screen, so the row that closes the screen pops it
		// and nothing below.
		auto *screen = new BlankState();
		game->pushState(screen);
		const size_t depth = game->getStates().size();
		Inventory widget(*game->getRuleset(), game->getResourcePack(), c.outside);
		ResourcePack *pack = game->getResourcePack();
		widget.setFonts(pack->getFont("FONT_BIG"), pack->getFont("FONT_SMALL"), game->getLanguage());
		widget.setMovesCostTimeUnits(c.costs);
		widget.setUnit(kitted);
		// Cells are 16 pixels wide, so cell 2 is clicked at 16 * 2 + 8 = 40, its middle.
		rightClick(widget, 16 * c.cell + 8, 130);
		EXPECT_EQ(belt(c.cell)->getFuseTimer(), c.fuse);
		EXPECT_EQ(widget.getLastWarning(), c.warning);
		EXPECT_EQ(game->getStates().size(), c.closed ? depth - 1 : c.dialog ? depth + 1 : depth);
		if (c.dialog)
		{
			EXPECT_NE(dynamic_cast<PrimeGrenadeState *>(game->getStates().back()), nullptr);
			game->popState();
		}
		// The closing row has already removed the blank state, and another pop would take one that
		// belongs to the fixture.
		if (!c.closed)
			game->popState();
	}
}

TEST_F(PrimeGrenadeTest, InInventoryModeTheChoiceIsTheFuse)
{
	InventoryState *state = open(false, kitted);
	CombatItem *smoke = belt(2);
	ASSERT_EQ(smoke->getFuseTimer(), -1);
	// No action is passed in this mode, so the item is the only place for the choice.
	auto *dialog = new PrimeGrenadeState(nullptr, true, smoke);
	game->pushState(dialog);
	choose(*dialog, 0);
	EXPECT_EQ(smoke->getFuseTimer(), 0);
	EXPECT_EQ(game->getStates().back(), state);
	// Back on top, the inventory marks the primed canister at its top-left corner.
	state->init();
	const auto &markers = state->getInventory()->getPrimedMarkers();
	// Cell 2 starts at 2 * 16 = 32 across.
	const std::pair<int, int> corner(32, 122);
	EXPECT_NE(std::find(markers.begin(), markers.end(), corner), markers.end());
}

TEST_F(PrimeGrenadeTest, FromTheActionMenu)
{
	UnitAction action;
	auto *battleScreen = new BlankState(), *menu = new BlankState();
	game->pushState(battleScreen);
	game->pushState(menu);
	auto *dialog = new PrimeGrenadeState(&action, false, nullptr);
	game->pushState(dialog);
	// A right button anywhere cancels, and the menu stays.
	press(*dialog, SDL_BUTTON_RIGHT);
	// The field is still -1, so a cancelled dialog leaves no fuse behind for the action.
	EXPECT_EQ(action.primeFuse, -1);
	EXPECT_EQ(game->getStates().back(), menu);

	dialog = new PrimeGrenadeState(&action, false, nullptr);
	game->pushState(dialog);
	choose(*dialog, 5);
	EXPECT_EQ(action.primeFuse, 5);
	// Accepting a number removes the menu along with the dialog, whereas cancelling removed only
	// the dialog.
	EXPECT_EQ(game->getStates().back(), battleScreen);
}

TEST_F(PrimeGrenadeTest, ThreeRowsOfEightBelowTheMiddleOfATallDisplay)
{
	for (int height : {200, 400})
	{
		SCOPED_TRACE(height);
		// Set before the dialog is built, as the positions are read without any later resize.
		Options::baseYResolution = height;
		PrimeGrenadeState dialog(nullptr, true, nullptr);
		// Centred, and a quarter of the extra height further down.
		const int down = (height - 200) / 2 + (height - 200) / 4;
		// At a height of 400 the shift is 100 + 50 = 150, which puts the first row at 214 and the
		// title at 194. Button 7 ends that row at 66 + 168 = 234, and button 8 starts the next one
		// 25 lower.
		EXPECT_EQ(dialog.getButton(0)->getX(), 66);
		EXPECT_EQ(dialog.getButton(0)->getY(), 64 + down);
		EXPECT_EQ(dialog.getButton(7)->getX(), 66 + 7 * 24);
		EXPECT_EQ(dialog.getButton(8)->getX(), 66);
		EXPECT_EQ(dialog.getButton(8)->getY(), 64 + 25 + down);
		EXPECT_EQ(dialog.getButton(23)->getY(), 64 + 50 + down);
		EXPECT_EQ(dialog.getTitle()->getY(), 44 + down);
	}
}
