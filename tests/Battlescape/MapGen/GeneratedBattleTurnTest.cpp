/*
 * Launches a quick battle terror mission for each of three seeds and drives the controller until
 * the other sides have finished turn 1. Each round builds its own game, rule set, resource pack
 * and campaign, and takes them down again before the next. Logger and Options are global, so the
 * test points them at a temporary folder and the sample data first and puts the log settings and
 * search folders back at the end.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/MapGen/BattleLaunch.h"
#include "Battlescape/RecordingBattleScreen.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Engine/State.h"
#include "FrontEnd/QuickBattleCampaign.h"
#include "FrontEnd/QuickBattleSetup.h"
#include "Resources/KeruResourcePack.h"
#include "Resources/ResourcePackFixture.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"

using namespace Orvane;

// The other sides' first turn of generated terror missions comes to its end: no unit's walk
// goes on for ever (one ended in a fall onto what held it up, taken again every tick).
TEST(GeneratedBattleTurn, TheOtherSidesOfATerrorMissionFinishTheirTurn)
{
	TempDir config;
	const std::string oldLog = Logger::logFilePath();
	const int oldThreshold = Logger::logThreshold;
	const std::vector<std::string> oldSearch = Options::searchFolders;
	Logger::logFilePath() = config.path() + "orvane.log";
	Logger::logThreshold = LOG_WARNING;
	Options::declareOptions();
	Options::resetDefault();
	Options::configFolder = config.path();
	Options::userFolder = config.path();
	Options::searchFolders.clear();
	Options::dataFolder = sampleFolder();
	Game::campaignHooks = Game::defaultCampaignHooks();
	for (uint64_t seed : {1, 2, 3})
	{
		SCOPED_TRACE(seed);
		// The seed is set before anything is built, so that each round's draws start from a known
		// point.
		RNG::setSeed(seed);
		auto game = std::make_unique<Game>("test");
		State::game = game.get();
		game->buildRuleset();
		game->setResourcePack(
			new KeruResourcePack(game->getRuleset()->getExtraSprites(), game->getRuleset()->getExtraSounds()));
		Craft *craft = nullptr;
		// release hands the new campaign over to the game, while craft comes back as an out
		// parameter for prepareLaunch.
		game->setCampaign(
			QuickBattleCampaign::makeFresh(*game->getRuleset(), game->getRuleset()->getCraft("STR_KESTREL"), craft).release());
		QuickBattleSetup setup(*game->getRuleset());
		const std::vector<std::string> &missions = setup.getMissionTypes();
		// The setup takes a mission by its index, so the name is looked up and turned into its
		// distance from the start of the list.
		setup.setMission(int(std::find(missions.begin(), missions.end(), "STR_TERROR_MISSION") - missions.begin()));
		BattleLaunch launch;
		ASSERT_TRUE(QuickBattleCampaign::prepareLaunch(*game->getRuleset(), *game->getCampaign(), craft, setup, launch));
		BattleLaunch::launch(*game, launch);
		Battlefield *battle = game->getCampaign()->getBattle();
		ASSERT_NE(battle, nullptr);
		RecordingBattleScreen screen;
		{
			// The block ends the controller while the battle it works on still exists; the game is
			// reset only after that.
			BattlescapeGame controller(battle, &screen);
			screen.game = &controller;
			controller.requestEndTurn();
			// A few hundred steps end the turn; the cap stops a walk that never does.
			for (long step = 0; step < 100000 && battle->getTurn() == 1; ++step)
			{
				controller.tick();
				if (controller.isBusy())
					controller.stepFrontState();
			}
			EXPECT_EQ(battle->getTurn(), 2);
		}
		game.reset();
		State::game = nullptr;
	}
	Options::searchFolders = oldSearch;
	Options::resetDefault();
	Logger::logFilePath() = oldLog;
	Logger::logThreshold = oldThreshold;
}
