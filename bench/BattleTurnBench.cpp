// The turn of every alien and civilian on a generated terror mission, as the battle plays it:
// the player's side ends its first turn at once and the hostile and neutral sides take theirs,
// each mind deciding, walking, looking after every step and shooting, until play is back with
// the player. Each run starts from the same mission, made anew (untimed) from the same seed.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapGen/BattleLaunch.h"
#include "BenchBattleData.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Engine/State.h"
#include "FrontEnd/QuickBattleCampaign.h"
#include "FrontEnd/QuickBattleSetup.h"
#include "Resources/KeruResourcePack.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{

/// The game with the sample data's rules and pack, made once.
Game &sampleGame()
{
	static std::unique_ptr<Game> game = []
	{
		setenv("SDL_VIDEODRIVER", "dummy", 0);
		setenv("SDL_AUDIODRIVER", "dummy", 0);
		static const BenchFolder user([](const std::string &) {});
		Options::declareOptions();
		Options::resetDefault();
		Logger::logFilePath() = "/dev/null";
		Logger::logThreshold = LOG_WARNING;
		Options::configFolder = user.path;
		Options::userFolder = user.path;
		Options::searchFolders.clear();
		Options::dataFolder = sampleBenchFolder();
		Options::audioMuted = true;
		Game::campaignHooks = Game::defaultCampaignHooks();
		auto made = std::make_unique<Game>("bench");
		State::game = made.get();
		made->buildRuleset();
		made->setResourcePack(
			new KeruResourcePack(made->getRuleset()->getExtraSprites(), made->getRuleset()->getExtraSounds()));
		return made;
	}();
	return *game;
}

/// A fresh quick battle of the terror mission, from the seed.
Battlefield *terrorMission(Game &game, uint64_t seed)
{
	RNG::setSeed(seed);
	Craft *craft = nullptr;
	game.setCampaign(
		QuickBattleCampaign::makeFresh(*game.getRuleset(), game.getRuleset()->getCraft("STR_KESTREL"), craft).release());
	QuickBattleSetup setup(*game.getRuleset());
	const std::vector<std::string> &missions = setup.getMissionTypes();
	setup.setMission(int(std::find(missions.begin(), missions.end(), "STR_TERROR_MISSION") - missions.begin()));
	BattleLaunch launch;
	if (!QuickBattleCampaign::prepareLaunch(*game.getRuleset(), *game.getCampaign(), craft, setup, launch))
		return nullptr;
	BattleLaunch::launch(game, launch);
	return game.getCampaign()->getBattle();
}

void OtherSidesTurnTerrorMission(benchmark::State &state)
{
	Game &game = sampleGame();
	long steps = 0, units = 0, moved = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		Battlefield *battle = terrorMission(game, 3);
		if (battle == nullptr)
		{
			state.SkipWithError("the terror mission could not be launched");
			break;
		}
		units = long(battle->getUnits().size());
		std::vector<Position> before;
		for (const CombatUnit *unit : battle->getUnits())
			before.push_back(unit->getPosition());
		QuietBattleScreen screen;
		auto controller = std::make_unique<BattlescapeGame>(battle, &screen);
		screen.game = controller.get();
		const int turn = battle->getTurn();
		state.ResumeTiming();
		controller->requestEndTurn();
		// A turn takes a few thousand steps; the bound stops one that would never end.
		long taken = 0;
		for (; taken < 200000 && battle->getTurn() == turn; ++taken)
		{
			controller->tick();
			if (controller->isBusy())
				controller->stepFrontState();
		}
		state.PauseTiming();
		steps += taken;
		const bool ended = battle->getTurn() != turn;
		moved = 0;
		for (size_t i = 0; i < before.size(); ++i)
			moved += battle->getUnits()[i]->getPosition() != before[i] ? 1 : 0;
		controller.reset();
		game.setCampaign(nullptr);
		state.ResumeTiming();
		if (!ended)
		{
			state.SkipWithError("the other sides' turn did not end");
			break;
		}
	}
	state.counters["steps"] = benchmark::Counter(double(steps), benchmark::Counter::kAvgIterations);
	state.counters["units"] = double(units);
	state.counters["moved"] = double(moved);
}
BENCHMARK(OtherSidesTurnTerrorMission)->Unit(benchmark::kMillisecond);

}
