/*
 * Drives the advanced options list the way a player's clicks would and checks the global Options
 * values behind it. A test finds a row by its option key, passes that row with a mouse button to
 * changeSetting, and compares the option afterwards. Rows without a setting give null, so the
 * tests step over them or check for them directly.
 */
#include <gtest/gtest.h>
#include "FrontEnd/OptionsAdvancedState.h"
#include "OptionsFixture.h"
#include "Widgets/TextList.h"

using namespace Orvane;
using OptionsTest::OptionsScreens;

namespace
{

// Looks the row up by key so that the cases do not depend on list positions. Rows without a
// setting are skipped. An unlisted key records a failure and yields row 0, so the test runs on
// instead of stopping here.
unsigned rowOf(const OptionsAdvancedState &screen, const std::string &key)
{
	for (unsigned row = 0; row < screen.getList()->getRows(); ++row)
	{
		const OptionDef *def = screen.settingAtRow(row);
		if (def != nullptr && def->getKey() == key)
			return row;
	}
	ADD_FAILURE() << key << " is not listed";
	return 0;
}

}

TEST_F(OptionsScreens, AdvancedListsTheThreeGroupsUnderHeaders)
{
	OptionsAdvancedState screen(ScreenOrigin::MainMenu);
	screen.init();
	EXPECT_EQ(screen.settingAtRow(0), nullptr);
	EXPECT_EQ(screen.getList()->getCellText(0), L"STR_GENERAL");
	ASSERT_NE(screen.settingAtRow(1), nullptr);
	EXPECT_EQ(screen.settingAtRow(1)->getKey(), "playIntro");
	// Rows 10 and 11 hold no setting; they part the first group from the one whose first setting
	// is on row 12.
	EXPECT_EQ(screen.settingAtRow(10), nullptr);
	EXPECT_EQ(screen.settingAtRow(11), nullptr);
	EXPECT_EQ(screen.settingAtRow(12)->getKey(), "geoDragScrollInvert");
	// One row before the list and one past its end must give null, not an out-of-range read.
	EXPECT_EQ(screen.settingAtRow(-1), nullptr);
	EXPECT_EQ(screen.settingAtRow(screen.getList()->getRows()), nullptr);
}

TEST_F(OptionsScreens, AdvancedNumbersStepAndWrapAroundTheirBounds)
{
	OptionsAdvancedState screen(ScreenOrigin::MainMenu);
	screen.init();
	struct Case
	{
		const char *key;
		int *option;
		int before;
		Uint8 button;
		int after;
	};
	// Left steps up and right steps down, and a step past a bound lands on the opposite one: FPS
	// goes 60 to 70, 120 to 0 and, with the right button, 0 to 120. The middle button changes
	// nothing.
	const Case cases[] = {
		{"autosaveFrequency", &Options::autosaveFrequency, 5, SDL_BUTTON_LEFT, 1},
		{"autosaveFrequency", &Options::autosaveFrequency, 1, SDL_BUTTON_RIGHT, 5},
		{"FPS", &Options::FPS, 120, SDL_BUTTON_LEFT, 0},
		{"FPS", &Options::FPS, 0, SDL_BUTTON_RIGHT, 120},
		{"FPS", &Options::FPS, 60, SDL_BUTTON_LEFT, 70},
		{"FPSInactive", &Options::FPSInactive, 10, SDL_BUTTON_RIGHT, 120},
		{"changeValueByMouseWheel", &Options::changeValueByMouseWheel, 50, SDL_BUTTON_LEFT, 0},
		{"FPS", &Options::FPS, 60, SDL_BUTTON_MIDDLE, 60},
	};
	for (const Case &c : cases)
	{
		*c.option = c.before;
		screen.changeSetting(rowOf(screen, c.key), c.button);
		EXPECT_EQ(*c.option, c.after) << c.key << " from " << c.before;
	}
}

TEST_F(OptionsScreens, AdvancedYesNoFlipsWithEitherButtonAndCancelRestoresIt)
{
	OptionsAdvancedState *screen = open(new OptionsAdvancedState(ScreenOrigin::MainMenu));
	screen->init();
	const bool before = Options::playIntro;
	screen->changeSetting(rowOf(*screen, "playIntro"), SDL_BUTTON_RIGHT);
	EXPECT_EQ(Options::playIntro, !before);
	screen->changeSetting(rowOf(*screen, "playIntro"), SDL_BUTTON_MIDDLE);
	EXPECT_EQ(Options::playIntro, !before);
	screen->onCancel(nullptr);
	EXPECT_EQ(Options::playIntro, before);
}
