/*
 * Tests the pause menu and the questions it leads to: abandoning a campaign and deleting a save.
 * Buttons and keys are sent to a screen, and the outcome is read from the top of the game's state
 * stack, the campaign pointer and the files on disk. The stack depth matters throughout, because
 * leaving a campaign must clear every screen beneath the question.
 */
#include "SaveScreensFixture.h"
#include "FrontEnd/AbandonGameState.h"
#include "FrontEnd/DeleteGameState.h"
#include "FrontEnd/ListLoadState.h"
#include "FrontEnd/ListSaveState.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/OptionsBattlescapeState.h"
#include "FrontEnd/OptionsGeoscapeState.h"
#include "FrontEnd/OptionsVideoState.h"
#include "FrontEnd/PauseState.h"
#include "FrontEnd/SaveGameState.h"
#include "Widgets/Window.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

using PauseStateTest = SaveScreensTest;

TEST_F(PauseStateTest, TheMenuStandsWhereItsOriginWantsAndItsButtonsOpenTheirScreens)
{
	startCampaign(L"Mine");
	struct Case
	{
		ScreenOrigin origin;
		int x;
	};
	// The window's left edge depends on the origin, and the button is placed 18 pixels in from it,
	// so 20 gives 38 and 52 gives 70.
	for (const Case c : {Case{ScreenOrigin::WorldMap, 20}, Case{ScreenOrigin::Battle, 52}})
	{
		auto *menu = show(new PauseState(c.origin));
		EXPECT_EQ(menu->getWindow()->getX(), c.x);
		EXPECT_EQ(menu->getLoadButton()->getX(), c.x + 18);
		press(*menu, menu->getLoadButton());
		EXPECT_NE(topAs<ListLoadState>(), nullptr);
		// Takes the opened screen off so that the menu is on top again for the next button.
		game->popState();
		press(*menu, menu->getSaveButton());
		EXPECT_NE(topAs<ListSaveState>(), nullptr);
		game->popState();
		press(*menu, menu->getAbandonButton());
		EXPECT_NE(topAs<AbandonGameState>(), nullptr);
		game->popState();
		// The second pop removes the menu itself before the next origin gets its turn.
		game->popState();
	}
}

TEST_F(PauseStateTest, OptionsOpenTheTabOfTheOriginOnACopyOfTheDisplay)
{
	startCampaign(L"Mine");
	// Set before the options button is pressed, as that press copies the live display values into
	// the pending ones. Without the copy, OK would see a display change nobody made.
	Options::displayWidth = 1024;
	auto *fromMap = show(new PauseState(ScreenOrigin::WorldMap));
	press(*fromMap, fromMap->getOptionsButton());
	EXPECT_NE(topAs<OptionsGeoscapeState>(), nullptr);
	EXPECT_EQ(Options::pendingDisplayWidth, 1024);
	// Drops the open screens, so the battle case starts from a bare world map.
	game->setState(worldMap = new WorldMapMarker());

	auto *fromBattle = show(new PauseState(ScreenOrigin::Battle));
	press(*fromBattle, fromBattle->getOptionsButton());
	EXPECT_NE(topAs<OptionsBattlescapeState>(), nullptr);
}

TEST_F(PauseStateTest, AnIronmanMenuOffersOnlySaveAndAbandonOptionsAndCancel)
{
	// The flag makes this an ironman campaign, where saving and loading by hand are not offered.
	startCampaign(L"Iron", true);
	auto *menu = show(new PauseState(ScreenOrigin::WorldMap));
	EXPECT_FALSE(menu->getLoadButton()->getVisible());
	EXPECT_FALSE(menu->getSaveButton()->getVisible());
	EXPECT_EQ(menu->getAbandonButton()->getText(), L"Save and Abandon Game");
	EXPECT_TRUE(menu->getOptionsButton()->getVisible());
	EXPECT_TRUE(menu->getCancelButton()->getVisible());
}

TEST_F(PauseStateTest, TheOpeningKeyAndCancelCloseTheMenu)
{
	startCampaign(L"Mine");
	// Two different keys, so that the cases can tell which origin's key the menu listens to.
	Options::keyGeoOptions = SDLK_F10;
	Options::keyBattleOptions = SDLK_F11;
	struct Case
	{
		ScreenOrigin origin;
		SDLKey key;
		bool closes;
	};
	// The second row is the counter-case: the battle key must not close a menu opened from the
	// world map. The general cancel key closes it as well.
	const Case cases[] = {
		{ScreenOrigin::WorldMap, SDLK_F10, true},
		{ScreenOrigin::WorldMap, SDLK_F11, false},
		{ScreenOrigin::Battle, SDLK_F11, true},
		{ScreenOrigin::Battle, Options::keyCancel, true},
	};
	for (const Case &c : cases)
	{
		// A new stack for each case, since a menu that stayed open would otherwise lie under the
		// next one.
		game->setState(worldMap = new WorldMapMarker());
		auto *menu = show(new PauseState(c.origin));
		key(*menu, c.key);
		EXPECT_EQ(game->isTopState(menu), !c.closes) << c.key;
	}
}

TEST_F(PauseStateTest, AbandoningANormalCampaignWritesNothingAndLeavesOnlyTheMenu)
{
	writeSave("Mine.sav", L"Mine");
	startCampaign(L"Mine");
	show(new PauseState(ScreenOrigin::WorldMap));
	auto *question = show(new AbandonGameState(ScreenOrigin::WorldMap));
	EXPECT_EQ(question->getWindow()->getX(), 20);
	press(*question, question->getNoButton());
	EXPECT_NE(game->getCampaign(), nullptr);
	// No takes away just the question, leaving the pause menu and the screen below it.
	EXPECT_EQ(game->getStates().size(), 2u);

	question = show(new AbandonGameState(ScreenOrigin::WorldMap));
	press(*question, question->getYesButton());
	// ASSERT rather than EXPECT, because the next check looks at the top state and needs one to be
	// there.
	ASSERT_EQ(game->getStates().size(), 1u);
	EXPECT_NE(topAs<MainMenuState>(), nullptr);
	EXPECT_EQ(game->getCampaign(), nullptr);
	// Only the save written at the start is found; a normal campaign gets no file on the way out.
	EXPECT_EQ(files(), (std::vector<std::string>{"Mine.sav"}));
}

TEST_F(PauseStateTest, AbandoningAnIronmanCampaignSavesItFirst)
{
	startCampaign(L"Iron", true);
	show(new PauseState(ScreenOrigin::Battle));
	auto *question = show(new AbandonGameState(ScreenOrigin::Battle));
	EXPECT_EQ(question->getWindow()->getX(), 52);
	press(*question, question->getYesButton());
	// Yes does not go to the main menu directly here. A saving screen comes up first and takes
	// over the exit.
	auto *saving = topAs<SaveGameState>();
	ASSERT_NE(saving, nullptr);
	EXPECT_EQ(saving->getSaveKind(), SaveKind::IronmanToMainMenu);
	// Until this runs, the save has not been written and the campaign is still loaded.
	work();
	EXPECT_TRUE(exists("Iron.sav"));
	ASSERT_EQ(game->getStates().size(), 1u);
	EXPECT_NE(topAs<MainMenuState>(), nullptr);
	EXPECT_EQ(game->getCampaign(), nullptr);
}

TEST_F(PauseStateTest, DeletingASaveThatCannotBeDeletedIsReported)
{
	writeSave("Alpha.sav", L"Alpha");
	auto *no = show(new DeleteGameState(ScreenOrigin::WorldMap, "Alpha.sav"));
	// Answering No must leave the file in place, which also lets the second question use it.
	press(*no, no->getNoButton());
	EXPECT_TRUE(exists("Alpha.sav"));

	auto *question = show(new DeleteGameState(ScreenOrigin::WorldMap, "Alpha.sav"));
	// The file goes away before the player says yes.
	PlatformFiles::deleteFile(user.path() + "Alpha.sav");
	// The question was opened while the file existed, so the failure can come to light only when
	// the deletion is tried.
	press(*question, question->getYesButton());
	EXPECT_EQ(errorShown(), L"The saved game could not be deleted.");
}

}
