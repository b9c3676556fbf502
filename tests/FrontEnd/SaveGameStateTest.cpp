/*
 * Runs the saving screen against a real user folder and checks three results: the files left
 * behind, the screens left on the stack and the text shown. A test starts a campaign, puts the
 * saving screen on top and then lets it tick, because the write happens in a later tick and not
 * when the screen opens. Failures are provoked through the file system itself, by a file size
 * limit or by a folder standing where the save should go.
 */
#include "SaveScreensFixture.h"
#include <csignal>
#include <sys/resource.h>
#include "FrontEnd/ListSaveState.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/PauseState.h"
#include "FrontEnd/SaveGameState.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct SaveGameStateTest : SaveScreensTest
{
	/// Saves with the kind from the world map and lets the saving screen do its work.
	void saveNow(SaveKind kind, ScreenOrigin origin = ScreenOrigin::WorldMap)
	{
		begin(new SaveGameState(origin, kind, worldMap->getPalette()));
		work();
	}
	/// The saving screen of a name chosen in the save list, opened from the game menu.
	void beginNamed(const std::string &file)
	{
		// The stack becomes world map, pause menu, list, saving screen. The work is left to the
		// caller, so that a failure can be arranged around it.
		show(new PauseState(ScreenOrigin::WorldMap));
		show(new ListSaveState(ScreenOrigin::WorldMap));
		begin(new SaveGameState(ScreenOrigin::WorldMap, file, worldMap->getPalette()));
	}
};

/// Files may grow only to a few bytes while the guard lives, as on a full disk.
struct DiskFull
{
	rlimit old;
	DiskFull()
	{
		// Growing a file past the limit raises SIGXFSZ, which ends the process by default. Once it
		// is ignored, the write fails with "File too large" instead, and the saving code can
		// report that.
		std::signal(SIGXFSZ, SIG_IGN);
		getrlimit(RLIMIT_FSIZE, &old);
		rlimit tiny = old;
		// Lowering just the soft limit lets the destructor raise it again without privileges.
		tiny.rlim_cur = 16;
		setrlimit(RLIMIT_FSIZE, &tiny);
	}
	~DiskFull() { setrlimit(RLIMIT_FSIZE, &old); }
};

TEST_F(SaveGameStateTest, AQuickSaveReplacesTheOldOneAndLeavesNoBackup)
{
	Campaign *campaign = startCampaign(L"Mine");
	// Round 0 creates the file and round 1 has to replace it; the exact file list would expose a
	// leftover backup in either.
	for (int round = 0; round < 2; ++round)
	{
		saveNow(SaveKind::Quick);
		EXPECT_EQ(files(), (std::vector<std::string>{Campaign::QUICKSAVE})) << round;
		EXPECT_EQ(campaign->getName(), L"_quick_.asav");
		EXPECT_EQ(game->getStates(), (std::vector<State *>{worldMap}));
	}
	// Reading into a fresh campaign shows that the new name reached the disk and not just the
	// object in memory.
	Campaign reread;
	reread.load(Campaign::QUICKSAVE, game->getRuleset());
	EXPECT_EQ(reread.getName(), L"_quick_.asav");
}

TEST_F(SaveGameStateTest, TheTextStaysTenFramesAndTheWorkRunsOnTheEleventh)
{
	startCampaign(L"Mine");
	auto *saving = begin(new SaveGameState(ScreenOrigin::WorldMap, SaveKind::AutoWorldMap, worldMap->getPalette()));
	EXPECT_EQ(saving->getStatusText()->getText(), L"Saving game");
	EXPECT_EQ(saving->getStatusText()->getColor(), 133);
	for (int i = 0; i < 10; ++i)
		saving->tick();
	EXPECT_TRUE(game->isTopState(saving));
	EXPECT_FALSE(exists(Campaign::AUTOSAVE_GEOSCAPE));
	saving->tick();
	EXPECT_FALSE(game->isTopState(saving));
	EXPECT_TRUE(exists(Campaign::AUTOSAVE_GEOSCAPE));
}

TEST_F(SaveGameStateTest, ANamedSaveClosesTheListAndThePauseMenuButAnIronmanOnlyTheList)
{
	for (bool ironman : {false, true})
	{
		game->setState(worldMap = new WorldMapMarker());
		Campaign *campaign = startCampaign(L"", ironman);
		// An ironman list lies directly on the world map, so closing two screens there would take
		// the map away too.
		if (!ironman)
			show(new PauseState(ScreenOrigin::WorldMap));
		auto *list = show(new ListSaveState(ScreenOrigin::WorldMap));
		begin(new SaveGameState(ScreenOrigin::WorldMap, "Named.sav", list->getPalette()));
		work();
		EXPECT_EQ(game->getStates(), (std::vector<State *>{worldMap})) << ironman;
		EXPECT_EQ(campaign->getFileName(), "Named.sav");
	}
}

TEST_F(SaveGameStateTest, AFullDiskLeavesThePreviousSaveAndShowsTheError)
{
	startCampaign(L"Mine");
	beginNamed("Mine.sav");
	work();
	const std::string before = user.read("Mine.sav");
	// A save of 16 bytes or fewer would fit under the limit, and the second save would then
	// succeed and prove nothing.
	ASSERT_GT(before.size(), 16u);

	beginNamed("Mine.sav");
	{
		// The guard covers the work alone, so the limit is lifted before the checks run.
		DiskFull full;
		work();
	}
	EXPECT_EQ(user.read("Mine.sav"), before);
	EXPECT_EQ(files(), (std::vector<std::string>{"Mine.sav"}));
	const std::wstring shown = errorShown();
	// The save's own name and why, not the copy it is written through.
	EXPECT_EQ(shown, L"The game could not be saved.\x02" L"Failed to save Mine.sav: File too large");
	// The pop-up stands over the world map; the list and the menu were closed.
	EXPECT_EQ(game->getStates().size(), 2u);
}

TEST_F(SaveGameStateTest, AFailedReplacementKeepsTheBackupAndSaysWhere)
{
	startCampaign(L"Mine");
	// A folder in the save's place cannot be replaced by a file.
	user.write("Mine.sav/keep", "x");
	beginNamed("Mine.sav");
	work();
	EXPECT_EQ(errorShown(), L"The game could not be saved.\x02Save backed up in Mine.sav.bak");
	EXPECT_TRUE(exists("Mine.sav.bak"));
}

TEST_F(SaveGameStateTest, IronmanSavesGoToTheSafeNameAndKeepToTheirFile)
{
	Campaign *campaign = startCampaign(L"A:B?C", true);
	// The campaign name A:B?C becomes A_B_C, which this other campaign already occupies, so the
	// ironman save has to move on to A_B_C_.sav.
	writeSave("A_B_C.sav", L"another campaign");
	const std::string other = user.read("A_B_C.sav");
	saveNow(SaveKind::Ironman);
	EXPECT_EQ(user.read("A_B_C.sav"), other);
	EXPECT_TRUE(exists("A_B_C_.sav"));
	EXPECT_EQ(campaign->getFileName(), "A_B_C_.sav");
	// Later saves, and the one on quit, go to the same file.
	saveNow(SaveKind::Ironman);
	EXPECT_EQ(files(), (std::vector<std::string>{"A_B_C.sav", "A_B_C_.sav"}));
	EXPECT_EQ(campaign->ironmanFileName(), "A_B_C_.sav");
}

TEST_F(SaveGameStateTest, QuittingSavesAnIronmanCampaignToItsOwnFileInOneStep)
{
	Campaign *campaign = startCampaign(L"Iron", true);
	// The file name differs from the one the campaign name would give, so a quit that derived it
	// afresh would overwrite Iron.sav.
	campaign->setFileName("Iron_.sav");
	writeSave("Iron.sav", L"another campaign");
	const std::string other = user.read("Iron.sav");
	// No ticks follow, so the save must be complete when quit() returns.
	game->quit();
	EXPECT_TRUE(game->isQuitRequested());
	EXPECT_EQ(user.read("Iron.sav"), other);
	EXPECT_EQ(files(), (std::vector<std::string>{"Iron.sav", "Iron_.sav"}));
}

TEST_F(SaveGameStateTest, IronmanToMainMenuSavesThenLeavesOnlyTheMenu)
{
	startCampaign(L"Iron", true);
	saveNow(SaveKind::IronmanToMainMenu);
	EXPECT_TRUE(exists("Iron.sav"));
	ASSERT_EQ(game->getStates().size(), 1u);
	EXPECT_NE(topAs<MainMenuState>(), nullptr);
	EXPECT_EQ(game->getCampaign(), nullptr);
}

TEST_F(SaveGameStateTest, OverABattleTheTextAndTheErrorTakeTheBattleStyle)
{
	startCampaign(L"Mine");
	// The folder blocks the autosave's name, which forces the error pop-up whose button colour is
	// checked below.
	user.write("_autobattle_.asav/keep", "x");
	auto *saving = begin(new SaveGameState(ScreenOrigin::Battle, SaveKind::AutoBattle, worldMap->getPalette()));
	EXPECT_EQ(saving->getStatusText()->getColor(), 15);
	work();
	auto *error = topAs<ErrorMessageState>();
	ASSERT_NE(error, nullptr);
	EXPECT_EQ(error->getOkButton()->getColor(), 0);
}

}
