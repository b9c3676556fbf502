/*
 * Starts the program: reads the options, fills in the hooks through which screens and battle code
 * reach each other, then makes the game and runs it from the start screen. The hooks look up
 * State::game when they are called, so they can be set before the game exists. A normal end saves
 * the options and deletes the game, while an exception shows its message and ends the process at
 * once.
 */
#include "Basescape/CraftEquipmentState.h"
#include "Basescape/CraftInfoState.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/ProjectileFlyBState.h"
#include "Battlescape/MapGen/DebriefingState.h"
#include "Battlescape/Screens/BattlescapeState.h"
#include "Battlescape/Screens/InventoryState.h"
#include "Battlescape/TileEngine.h"
#include "Battlescape/UnitAction.h"
#include "Campaign/Campaign.h"
#include "Engine/Exception.h"
#include "Engine/Game.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/State.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/NewBattleState.h"
#include "FrontEnd/OptionsBaseState.h"
#include "FrontEnd/QuickBattleCampaign.h"
#include "FrontEnd/StartState.h"
#include "FrontEnd/TestState.h"
#include "Resources/Audio/Sound.h"
#include "Resources/ResourcePack.h"
#include "Geoscape/Dialogs/SelectDestinationState.h"
#include "Geoscape/Dialogs/WorldMapScreens.h"
#include "Geoscape/GeoscapeState.h"
#include "Geoscape/GeoscapeUpdates.h"
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char *argv[])
{
	using namespace Orvane;
	Logger::logThreshold = LOG_INFO;
	// Declared outside the try block so that the normal end can still delete it.
	Game *game = nullptr;
	try
	{
		// When init returns false the program ends successfully, with no game made and no options
		// saved.
		if (!Options::init(argc, argv))
			return EXIT_SUCCESS;
		const std::string title = std::string("Orvane ") + "1.0" + " Lumenfold 1.1";
		Game::makeTestState = []() -> State * { return new TestState(); };
		OptionsBaseState::openers.mainMenu = []() -> State * { return new MainMenuState(); };
		OptionsBaseState::openers.startUp = []() -> State * { return new StartState(); };
		OptionsBaseState::openers.geoscape = []() -> State * { return new GeoscapeState(); };
		OptionsBaseState::openers.battlescape = []() -> State * { return BattlescapeState::open(); };
		NewBattleState::makeCraftScreen = [](Base *base, size_t craft) -> State * { return new CraftInfoState(base, craft); };
		setWorldMapScreens();
		// BattleLaunch::start is assigned only further down; that works because this body reads it
		// when a base defence begins, not here.
		GeoscapeUpdates::startBaseDefence = [](const std::string &missionType, Base &base, const std::string &race) {
			BattleLaunch launch;
			launch.missionType = missionType;
			launch.base = &base;
			launch.alienRace = race;
			launch.fromWorldMap = true;
			BattleLaunch::start(*State::game, launch);
		};
		BattleLaunch::start = &BattleLaunch::launch;
		BattlescapeState::makeDebriefing = []() -> State * { return new DebriefingState(); };
		CraftEquipmentState::openers.inventory = []() -> State * { return new InventoryState(false, nullptr); };
		BattlescapeGame::links.closeOpenUfoDoors = [](TileEngine *engine) { return engine->closeOpenUfoDoors(); };
		BattlescapeGame::links.resolvePsiAction = [](TileEngine *engine, UnitAction &action)
		{ return engine->resolvePsiAction(action); };
		// Without a game or a campaign every requirement counts as met; otherwise the whole list
		// must have been discovered.
		BattlescapeGame::links.researched = [](const std::vector<std::string> &research)
		{
			const Campaign *campaign = State::game != nullptr ? State::game->getCampaign() : nullptr;
			return campaign == nullptr || campaign->hasDiscoveredAll(research);
		};
		ProjectileFlyBState::resources = []() -> const ResourcePack *
		{ return State::game != nullptr ? State::game->getResourcePack() : nullptr; };
		// A missing game, resource pack or sound makes this a silent no-op.
		BattlescapeGame::links.playSound = [](int index)
		{
			Sound *sound = State::game != nullptr && State::game->getResourcePack() != nullptr
				? State::game->getResourcePack()->getSound("BATTLE.CAT", index)
				: nullptr;
			if (sound != nullptr)
				sound->play();
		};
		Options::baseXResolution = Options::displayWidth;
		Options::baseYResolution = Options::displayHeight;
		game = new Game(title);
		// Set before the first screen is constructed, so that the screen and the hooks find the
		// game.
		State::game = game;
		game->setState(new StartState());
		game->run();
	}
	catch (const std::exception &e)
	{
		// No option save and no clean-up: the state that failed is not to be trusted.
		PlatformFiles::showError(e.what());
		// Ends without running static destructors or atexit handlers, and leaves the game
		// undeleted.
		std::_Exit(EXIT_FAILURE);
	}
	Options::save("options");
	delete game;
	return EXIT_SUCCESS;
}
