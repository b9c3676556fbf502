/*
 * Exercises what the option tabs share: leaving by OK or Cancel, the display confirmation, the
 * reset to defaults and the tooltips. OK saves and then either reopens the origin, restarts
 * loading or asks about a new display mode, while Cancel reads the saved file back. The tests
 * change Options directly, call the handlers with a null event, and read the result from the
 * recorded openers and the text of options.cfg.
 */
#include <gtest/gtest.h>
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "FrontEnd/OptionsConfirmState.h"
#include "FrontEnd/OptionsDefaultsState.h"
#include "OptionsFixture.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

using namespace Orvane;
using OptionsTest::OptionsScreens;

namespace
{

// A plain substring match, so the key and its value must appear exactly as written in the file,
// such as "musicVolume: 17".
bool savedHas(const std::string &file, const std::string &line)
{
	return file.find(line) != std::string::npos;
}

}

TEST_F(OptionsScreens, OkWithoutDisplayChangesSavesAndReopensTheOrigin)
{
	struct Case
	{
		ScreenOrigin origin;
		std::vector<std::string> opened;
	};
	// A battle is reopened with two screens, the geoscape first and the battlescape after it, so
	// the order in the expected list matters.
	for (const Case &c : {Case{ScreenOrigin::MainMenu, {"menu"}}, Case{ScreenOrigin::WorldMap, {"geoscape"}},
		Case{ScreenOrigin::Battle, {"geoscape", "battlescape"}}})
	{
		// The openers append to this list, so the entries of the previous pass would otherwise be
		// counted again.
		opened.clear();
		OptionsBaseState *options = open(new OptionsBaseState(c.origin));
		Options::musicVolume = 17;
		options->onOk(nullptr);
		EXPECT_EQ(opened, c.opened);
		EXPECT_TRUE(savedHas(savedOptions(), "musicVolume: 17"));
	}
}

TEST_F(OptionsScreens, CancelReadsTheSavedOptionsBack)
{
	OptionsBaseState *options = open(new OptionsBaseState(ScreenOrigin::MainMenu));
	const int volume = Options::soundVolume;
	Options::soundVolume = volume / 2;
	// A list and a flag are changed as well as a number: the mod must be gone after reading back,
	// not merged in, and the reload request must be dropped with it.
	Options::rulesets.push_back("Some_Mod");
	Options::reloadRequested = true;
	options->onCancel(nullptr);
	EXPECT_EQ(Options::soundVolume, volume);
	EXPECT_EQ(Options::rulesets.size(), 1u);
	EXPECT_FALSE(Options::reloadRequested);
	EXPECT_TRUE(opened.empty());
}

TEST_F(OptionsScreens, AReloadRestartsLoadingOnlyFromTheMainMenu)
{
	Options::reloadRequested = true;
	open(new OptionsBaseState(ScreenOrigin::MainMenu))->onOk(nullptr);
	EXPECT_EQ(opened, std::vector<std::string>{"start"});

	// The same request made from the world map reopens the geoscape, because loading again would
	// throw away the running campaign.
	opened.clear();
	Options::reloadRequested = true;
	open(new OptionsBaseState(ScreenOrigin::WorldMap))->onOk(nullptr);
	EXPECT_EQ(opened, std::vector<std::string>{"geoscape"});
}

TEST_F(OptionsScreens, AChangedResolutionIsSavedAndAskedAbout)
{
	OptionsBaseState *options = open(new OptionsBaseState(ScreenOrigin::MainMenu));
	Options::pendingDisplayWidth = 800;
	Options::pendingDisplayHeight = 600;
	options->onOk(nullptr);
	EXPECT_EQ(Options::displayWidth, 800);
	// The old width has moved into the pending option, which is where a revert finds it: 640 goes
	// out as 800 comes in.
	EXPECT_EQ(Options::pendingDisplayWidth, 640);
	EXPECT_TRUE(savedHas(savedOptions(), "displayWidth: 800"));
	// The confirmation is up instead of the origin.
	EXPECT_TRUE(opened.empty());
}

TEST_F(OptionsScreens, ADisplayModeThatFailsBringsTheSavedOptionsBackUnsaved)
{
	OptionsBaseState *options = open(new OptionsBaseState(ScreenOrigin::MainMenu));
	// Kept as the whole file text, so that a write of any option during the failed switch would
	// show up below.
	const std::string before = savedOptions();
	// The dummy video driver has no OpenGL, so this mode cannot be set.
	Options::pendingUseOpenGL = true;
	Options::musicVolume = 3;
	options->onOk(nullptr);
	EXPECT_FALSE(Options::useOpenGL);
	// Not just the display options go back; the volume changed in the same visit is lost too.
	EXPECT_NE(Options::musicVolume, 3);
	EXPECT_EQ(savedOptions(), before);
	EXPECT_TRUE(opened.empty());
	// The test language has no entry for this key, so the key itself is shown.
	EXPECT_EQ(options->getTooltipText()->getText(), L"STR_DISPLAY_MODE_FAILED");
}

TEST_F(OptionsScreens, TheCountdownShowsTwoDigitsAndRevertsAtZero)
{
	OptionsBaseState *options = open(new OptionsBaseState(ScreenOrigin::WorldMap));
	Options::pendingDisplayWidth = 800;
	Options::pendingDisplayHeight = 600;
	options->onOk(nullptr);
	ASSERT_EQ(Options::displayWidth, 800);

	// This second confirmation is built by hand so that its text and ticks can be reached. Time
	// moves only when the test advances clock, which the fixture hands to Timer as its tick
	// source.
	OptionsConfirmState confirm(ScreenOrigin::WorldMap);
	EXPECT_EQ(confirm.getCountdownText()->getText(), L"Reverting in 15 seconds");
	// Six ticks of 1000 ms leave 15 - 6 = 9 seconds, shown with a leading zero. Nothing may have
	// been reopened yet.
	for (int i = 0; i < 6; ++i)
	{
		clock += 1000;
		confirm.tick();
	}
	EXPECT_EQ(confirm.getCountdownText()->getText(), L"Reverting in 09 seconds");
	EXPECT_TRUE(opened.empty());
	// Nine more ticks bring the count to 0, which switches back to 640, saves that and reopens the
	// origin.
	for (int i = 0; i < 9; ++i)
	{
		clock += 1000;
		confirm.tick();
	}
	EXPECT_EQ(confirm.getCountdownText()->getText(), L"Reverting in 00 seconds");
	EXPECT_EQ(Options::displayWidth, 640);
	EXPECT_TRUE(savedHas(savedOptions(), "displayWidth: 640"));
	EXPECT_EQ(opened, std::vector<std::string>{"geoscape"});
}

TEST_F(OptionsScreens, KeepingTheDisplayReopensTheOriginWithoutReverting)
{
	Options::pendingDisplayWidth = 800;
	Options::switchDisplay();
	// The confirmation is a local object and is not on the game's stack, so a plain State stands
	// there in its place.
	game->setState(new State());
	OptionsConfirmState confirm(ScreenOrigin::MainMenu);
	confirm.onKeep(nullptr);
	EXPECT_EQ(Options::displayWidth, 800);
	EXPECT_EQ(opened, std::vector<std::string>{"menu"});
}

TEST_F(OptionsScreens, DefaultsWithAModFromTheMenuReloadAndAreSaved)
{
	Options::rulesets.push_back("Some_Mod");
	Options::musicVolume = 5;
	OptionsBaseState *options = open(new OptionsBaseState(ScreenOrigin::MainMenu));
	OptionsDefaultsState question(ScreenOrigin::MainMenu, options);
	// Takes the place of the question, which is a local object, above the options screen on the
	// game's stack.
	game->pushState(new State());
	question.onConfirm(nullptr);
	// The default rule set list differs from the one in use, and that difference is what calls for
	// a reload here.
	EXPECT_EQ(Options::rulesets, std::vector<std::string>{"Keru1Ruleset"});
	EXPECT_NE(Options::musicVolume, 5);
	EXPECT_FALSE(savedHas(savedOptions(), "Some_Mod"));
	EXPECT_EQ(opened, std::vector<std::string>{"start"});
}

TEST_F(OptionsScreens, DefaultsFromTheWorldMapReopenItWithoutAReload)
{
	// The same mod is active as in the menu case, so the origin is the one thing that decides
	// against the reload.
	Options::rulesets.push_back("Some_Mod");
	OptionsBaseState *options = open(new OptionsBaseState(ScreenOrigin::WorldMap));
	OptionsDefaultsState question(ScreenOrigin::WorldMap, options);
	game->pushState(new State());
	question.onConfirm(nullptr);
	EXPECT_FALSE(Options::reloadRequested);
	EXPECT_EQ(opened, std::vector<std::string>{"geoscape"});
}

// Switching mods needs a reload, and OK starts one only from the main menu, so the tab is hidden
// for the other two origins.
TEST_F(OptionsScreens, TheModsTabIsOnlyOfferedFromTheMainMenu)
{
	OptionsBaseState menu(ScreenOrigin::MainMenu);
	OptionsBaseState geoscape(ScreenOrigin::WorldMap);
	OptionsBaseState battle(ScreenOrigin::Battle);
	EXPECT_TRUE(menu.getTabButton(OptionsBaseState::TAB_MODS)->getVisible());
	EXPECT_FALSE(geoscape.getTabButton(OptionsBaseState::TAB_MODS)->getVisible());
	EXPECT_FALSE(battle.getTabButton(OptionsBaseState::TAB_MODS)->getVisible());
}

TEST_F(OptionsScreens, MovingBetweenControlsKeepsTheSecondTooltip)
{
	OptionsBaseState options(ScreenOrigin::MainMenu);
	TextButton *first = options.getOkButton();
	TextButton *second = options.getCancelButton();
	first->setTooltip("STR_FIRST_DESC");
	second->setTooltip("STR_SECOND_DESC");
	InputEvent into(nullptr, 1, 1, 0, 0), outOf(nullptr, 1, 1, 0, 0);
	into.setSender(second);
	outOf.setSender(first);

	into.setSender(first);
	options.showTooltip(&into);
	into.setSender(second);
	options.showTooltip(&into);
	// The pointer has already entered the second control when the first reports that it was left.
	// Clearing must check the sender, or this late event would wipe the new tooltip.
	options.clearTooltip(&outOf);
	EXPECT_EQ(options.getTooltipText()->getText(), L"STR_SECOND_DESC");

	// Leaving the control whose tooltip is on show does clear it.
	outOf.setSender(second);
	options.clearTooltip(&outOf);
	EXPECT_EQ(options.getTooltipText()->getText(), L"");
}
