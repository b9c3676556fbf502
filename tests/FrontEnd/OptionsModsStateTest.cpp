/*
 * Checks how rule set files become rows of the mods list and how toggling a row edits
 * Options::rulesets. A mod's position in that list is kept as the order in which it was switched
 * on, and each toggle asks for a reload, which OK from the main menu then carries out.
 */
#include <gtest/gtest.h>
#include "Engine/InputEvent.h"
#include "FrontEnd/OptionsModsState.h"
#include "OptionsFixture.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"

using namespace Orvane;
using OptionsTest::OptionsScreens;

TEST_F(OptionsScreens, ModsListsTheRuleSetsBesideTheBaseOne)
{
	// The base rule set and the text file must both be left out of the list.
	dir.write("Ruleset/Keru1Ruleset.rul", "");
	dir.write("Ruleset/Big_Guns.rul", "");
	dir.write("Ruleset/Other.rul", "");
	dir.write("Ruleset/notes.txt", "");
	OptionsModsState mods(ScreenOrigin::MainMenu);
	EXPECT_EQ(mods.getMods(), (std::vector<std::string>{"Big_Guns", "Other"}));
	// The row shows a space for the underscore, while getMods keeps the file's name without its
	// extension.
	EXPECT_EQ(mods.getList()->getCellText(0), L"Big Guns");
	EXPECT_EQ(mods.getActiveTab(), mods.getTabButton(OptionsBaseState::TAB_MODS));
}

TEST_F(OptionsScreens, ToggledModsAreAppendedOrRemovedAndAlwaysAskForAReload)
{
	dir.write("Ruleset/Big_Guns.rul", "");
	dir.write("Ruleset/Other.rul", "");
	Options::rulesets = {"Keru1Ruleset", "Other"};
	OptionsModsState mods(ScreenOrigin::MainMenu);
	// Row 0 is Big_Guns. It goes to the end of the list, behind the mods already active.
	mods.toggleMod(0);
	EXPECT_EQ(Options::rulesets, (std::vector<std::string>{"Keru1Ruleset", "Other", "Big_Guns"}));
	EXPECT_TRUE(Options::reloadRequested);

	// Off and on again moves Other from the middle to the end.
	mods.toggleMod(1);
	mods.toggleMod(1);
	EXPECT_EQ(Options::rulesets, (std::vector<std::string>{"Keru1Ruleset", "Big_Guns", "Other"}));
	// There are two rows, so 7 is out of range and must leave the three active entries alone.
	mods.toggleMod(7);
	EXPECT_EQ(Options::rulesets.size(), 3u);

	// Each toggle sets the request itself; switching a mod off and on does not cancel it.
	Options::reloadRequested = false;
	mods.toggleMod(0);
	mods.toggleMod(0);
	EXPECT_TRUE(Options::reloadRequested);
}

TEST_F(OptionsScreens, AToggledModReloadsTheDataOnOkFromTheMenu)
{
	dir.write("Ruleset/Big_Guns.rul", "");
	OptionsModsState *mods = open(new OptionsModsState(ScreenOrigin::MainMenu));
	mods->toggleMod(0);
	mods->onOk(nullptr);
	EXPECT_EQ(opened, std::vector<std::string>{"start"});
	EXPECT_NE(savedOptions().find("Big_Guns"), std::string::npos);
}

TEST_F(OptionsScreens, WithoutARulesetFolderTheModsListIsEmpty)
{
	OptionsModsState mods(ScreenOrigin::MainMenu);
	EXPECT_TRUE(mods.getMods().empty());
	EXPECT_EQ(mods.getList()->getRows(), 0u);
}

TEST_F(OptionsScreens, TheModsTabButtonOpensTheModsTab)
{
	OptionsBaseState *options = open(new OptionsBaseState(ScreenOrigin::MainMenu));
	InputEvent press(nullptr, 1, 1, 0, 0);
	// The handler tells the tabs apart by the event's sender, so it has to be set first.
	press.setSender(options->getTabButton(OptionsBaseState::TAB_MODS));
	options->onTabPress(&press);
	EXPECT_FALSE(game->isTopState(options));
}
