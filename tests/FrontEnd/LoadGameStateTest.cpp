/*
 * Checks what a load does to the screen stack and the current campaign, on success and at
 * different points of failure. A LoadGameState is put up with begin(), and work() then does the
 * reading. Success leaves the world map alone on the stack. A file that can't be read leaves the
 * old campaign and screens in place under an error, while a failure after the campaign was swapped
 * falls back to the main menu.
 */
#include "SaveScreensFixture.h"
#include "FrontEnd/ConfirmLoadState.h"
#include "FrontEnd/ListLoadState.h"
#include "FrontEnd/LoadGameState.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/SaveGameState.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct LoadGameStateTest : SaveScreensTest
{
	void SetUp() override
	{
		SaveScreensTest::SetUp();
		// An unusual size, so that finding 400 x 250 as the base resolution after a load shows it
		// came from the world map settings.
		Options::baseXGeoscape = 400;
		Options::baseYGeoscape = 250;
	}
};

TEST_F(LoadGameStateTest, AQuickLoadWithoutAQuickSaveClosesAtOnce)
{
	Campaign *campaign = startCampaign(L"Running");
	auto *load = begin(new LoadGameState(ScreenOrigin::WorldMap, worldMap->getPalette()));
	EXPECT_EQ(load->getFileName(), Campaign::QUICKSAVE);
	// Checked without work(): with no quick save on disk the screen has to be gone before any
	// loading starts.
	EXPECT_EQ(game->getStates(), (std::vector<State *>{worldMap}));
	EXPECT_EQ(game->getCampaign(), campaign);
}

TEST_F(LoadGameStateTest, ALoadedSaveReplacesTheCampaignAndOpensTheWorldMapAlone)
{
	writeSave("Alpha.sav", L"Alpha");
	startCampaign(L"Running");
	// Puts one more screen under the load, so the single state expected later proves that the
	// whole stack was cleared.
	show(new ListLoadState(ScreenOrigin::MainMenu));
	auto *load = begin(new LoadGameState(ScreenOrigin::MainMenu, "Alpha.sav", worldMap->getPalette()));
	EXPECT_EQ(load->getStatusText()->getText(), L"Loading game");
	work();
	ASSERT_NE(game->getCampaign(), nullptr);
	EXPECT_EQ(game->getCampaign()->getName(), L"Alpha");
	EXPECT_EQ(game->getCampaign()->getFileName(), "Alpha.sav");
	ASSERT_EQ(game->getStates().size(), 1u);
	EXPECT_NE(topAs<WorldMapMarker>(), nullptr);
	EXPECT_EQ(Options::baseXResolution, 400);
	EXPECT_EQ(Options::baseYResolution, 250);
}

TEST_F(LoadGameStateTest, AQuickLoadBringsBackTheQuickSave)
{
	Campaign *saved = startCampaign(L"Mine");
	saved->setDifficulty(3);
	begin(new SaveGameState(ScreenOrigin::WorldMap, SaveKind::Quick, worldMap->getPalette()));
	work();
	// Changed after the save, so reading 3 later can only come from the file and not from the
	// campaign in memory.
	saved->setDifficulty(1);
	begin(new LoadGameState(ScreenOrigin::WorldMap, worldMap->getPalette()));
	work();
	Campaign *loaded = game->getCampaign();
	ASSERT_NE(loaded, nullptr);
	EXPECT_NE(loaded, saved);
	EXPECT_EQ(loaded->getDifficulty(), 3);
	EXPECT_EQ(loaded->getName(), L"_quick_.asav");
	ASSERT_EQ(game->getStates().size(), 1u);
	EXPECT_NE(topAs<WorldMapMarker>(), nullptr);
}

TEST_F(LoadGameStateTest, AFileThatIsNoSaveLeavesEverythingAsItWas)
{
	user.write("Broken.sav", "just: one document\n");
	Campaign *campaign = startCampaign(L"Running");
	auto *list = show(new ListLoadState(ScreenOrigin::WorldMap));
	begin(new LoadGameState(ScreenOrigin::WorldMap, "Broken.sav", list->getPalette()));
	work();
	EXPECT_EQ(game->getCampaign(), campaign);
	const std::wstring shown = errorShown();
	// Searching backwards from position 0 makes this a "starts with" test, so whatever follows the
	// file name is left open. The literal is split because the B of Broken is a hex digit and
	// would be read as part of \x02.
	EXPECT_EQ(shown.rfind(L"The game could not be loaded.\x02" L"Broken.sav", 0), 0u) << Language::wideToUtf8(shown);
	// World map, list and error message, from bottom to top.
	ASSERT_EQ(game->getStates().size(), 3u);
	EXPECT_EQ(game->getStates()[1], list);
}

TEST_F(LoadGameStateTest, AFailureAfterTheSwapEndsInTheMainMenuWithoutACampaign)
{
	writeSave("Alpha.sav", L"Alpha");
	startCampaign(L"Running");
	// Without an opener the world map can't be built, which makes the load fail only after the new
	// campaign has replaced the old one.
	OptionsBaseState::openers.geoscape = nullptr;
	begin(new LoadGameState(ScreenOrigin::WorldMap, "Alpha.sav", worldMap->getPalette()));
	work();
	EXPECT_EQ(game->getCampaign(), nullptr);
	// The main menu with the error over it; the old world map must not survive, as its campaign is
	// gone.
	ASSERT_EQ(game->getStates().size(), 2u);
	EXPECT_NE(dynamic_cast<MainMenuState *>(game->getStates()[0]), nullptr);
	EXPECT_NE(topAs<ErrorMessageState>(), nullptr);
}

TEST_F(LoadGameStateTest, TheMissingContentQuestionLoadsOnYesOnly)
{
	writeSave("Modded.sav", L"Modded");
	auto *question = show(new ConfirmLoadState(ScreenOrigin::Battle, "Modded.sav"));
	EXPECT_EQ(question->getQuestion()->getText(),
		L"This save was made with content that is not active now. Load it anyway?");
	// Cancelling removes the question alone and starts no load.
	key(*question, Options::keyCancel);
	EXPECT_EQ(game->getStates(), (std::vector<State *>{worldMap}));

	question = show(new ConfirmLoadState(ScreenOrigin::WorldMap, "Modded.sav"));
	key(*question, Options::keyOk);
	auto *load = topAs<LoadGameState>();
	ASSERT_NE(load, nullptr);
	EXPECT_EQ(load->getFileName(), "Modded.sav");
}

}
