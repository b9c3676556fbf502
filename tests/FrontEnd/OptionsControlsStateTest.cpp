/*
 * Tests the key binding list as a small state machine. A left click on a control makes its row
 * wait, the next key is bound to it, and the wait ends; getSelectedRow gives the waiting row or
 * -1. Bindings go straight into Options, so OK has to save them and Cancel has to bring the old
 * ones back.
 */
#include <gtest/gtest.h>
#include "FrontEnd/OptionsControlsState.h"
#include "OptionsFixture.h"
#include "Widgets/TextList.h"

using namespace Orvane;
using OptionsTest::OptionsScreens;

namespace
{

// Rows without a control give null and are passed over. A missing key records a failure and
// returns row 0.
unsigned rowOf(const OptionsControlsState &screen, const std::string &key)
{
	for (unsigned row = 0; row < screen.getList()->getRows(); ++row)
	{
		const OptionDef *def = screen.controlAtRow(row);
		if (def != nullptr && def->getKey() == key)
			return row;
	}
	ADD_FAILURE() << key << " is not listed";
	return 0;
}

}

TEST_F(OptionsScreens, ALeftClickWaitsAndTheNextKeyIsBoundAndSavedOnOk)
{
	OptionsControlsState *screen = open(new OptionsControlsState(ScreenOrigin::MainMenu));
	screen->init();
	const unsigned row = rowOf(*screen, "keyQuickSave");
	screen->clickRow(row, SDL_BUTTON_LEFT);
	EXPECT_EQ(screen->getSelectedRow(), static_cast<int>(row));
	screen->bindKey(SDLK_F9);
	EXPECT_EQ(Options::keyQuickSave, SDLK_F9);
	EXPECT_EQ(screen->getSelectedRow(), -1);
	// A key already bound elsewhere stays bound there too.
	screen->clickRow(rowOf(*screen, "keyQuickLoad"), SDL_BUTTON_LEFT);
	screen->bindKey(SDLK_F9);
	EXPECT_EQ(Options::keyQuickSave, SDLK_F9);
	EXPECT_EQ(Options::keyQuickLoad, SDLK_F9);
	screen->onOk(nullptr);
	// Keys are stored as their SDL number, not by name.
	EXPECT_NE(savedOptions().find("keyQuickSave: " + std::to_string(SDLK_F9)), std::string::npos);
}

TEST_F(OptionsScreens, ClicksThatEndTheWaitWithoutBinding)
{
	OptionsControlsState screen(ScreenOrigin::MainMenu);
	screen.init();
	const SDLKey before = Options::keyOk;
	const unsigned row = rowOf(screen, "keyOk");
	screen.clickRow(row, SDL_BUTTON_LEFT);
	// A second left click on the waiting row calls the wait off.
	screen.clickRow(row, SDL_BUTTON_LEFT);
	EXPECT_EQ(screen.getSelectedRow(), -1);
	// No row is waiting any more, so this key must not reach the option.
	screen.bindKey(SDLK_x);
	EXPECT_EQ(Options::keyOk, before);

	screen.clickRow(row, SDL_BUTTON_LEFT);
	// A click on row 0 ends the wait and starts none of its own.
	screen.clickRow(0, SDL_BUTTON_LEFT);
	EXPECT_EQ(screen.getSelectedRow(), -1);
	screen.clickRow(row, SDL_BUTTON_MIDDLE);
	EXPECT_EQ(screen.getSelectedRow(), -1);
}

TEST_F(OptionsScreens, ARightClickClearsTheBindingAndCancelBringsItBack)
{
	OptionsControlsState *screen = open(new OptionsControlsState(ScreenOrigin::MainMenu));
	screen->init();
	const SDLKey before = Options::keyCancel;
	// Clearing happens on the click itself; no row is left waiting for a key.
	screen->clickRow(rowOf(*screen, "keyCancel"), SDL_BUTTON_RIGHT);
	EXPECT_EQ(Options::keyCancel, SDLK_UNKNOWN);
	EXPECT_EQ(screen->getSelectedRow(), -1);
	screen->onCancel(nullptr);
	EXPECT_EQ(Options::keyCancel, before);
}

TEST(OptionsControlsKeyName, EveryWordIsCapitalised)
{
	// SDL names keys only once its video (and so its keyboard) is up, as it is in the game.
	ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
	EXPECT_EQ(OptionsControlsState::keyName(SDLK_LCTRL), L"Left Ctrl");
	// An unbound control shows an empty text, not SDL's own name for the unknown key.
	EXPECT_EQ(OptionsControlsState::keyName(SDLK_UNKNOWN), L"");
	SDL_Quit();
}
