#include "LoadGameState.h"
#include <memory>
#include <yaml-cpp/yaml.h>
#include "Battlescape/BattleScreen.h"
#include "Battlescape/Battlefield.h"
#include "Campaign/Campaign.h"
#include "Engine/Exception.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Palette.h"
#include "Engine/PlatformFiles.h"
#include "Engine/RNG.h"
#include "Engine/Screen.h"
#include "MainMenuState.h"
#include "OptionsBaseState.h"
#include "OriginStyle.h"
#include "SaveList.h"
#include "Resources/ResourcePack.h"

namespace Orvane
{

LoadGameState::LoadGameState(ScreenOrigin origin, const std::string &fileName, const SDL_Color *palette)
	: State(false), _origin(origin), _fileName(fileName)
{
	_txtStatus = OriginStyle::addStatusText(*this, _origin, palette, "STR_LOADING_GAME");
}

LoadGameState::LoadGameState(ScreenOrigin origin, const SDL_Color *palette)
	: LoadGameState(origin, Campaign::QUICKSAVE, palette)
{
}

LoadGameState::~LoadGameState() = default;

void LoadGameState::init()
{
	State::init();
	if (_fileName == Campaign::QUICKSAVE && !PlatformFiles::fileExists(Options::getUserFolder() + _fileName))
		game->popState();
}

void LoadGameState::tick()
{
	State::tick();
	if (!OriginStyle::workIsDue(_frameCount))
		return;
	game->popState();
	load();
	// Loading may take a while: the player may have turned to another window meanwhile.
	PlatformFiles::flashWindow();
}

void LoadGameState::load()
{
	const std::wstring heading = game->getLanguage()->lookup("STR_LOAD_UNSUCCESSFUL");
	auto campaign = std::make_unique<Campaign>();
	Battlefield *running = game->getCampaign() != nullptr ? game->getCampaign()->getBattle() : nullptr;
	Battlefield *battle = nullptr;
	// The campaign's load takes the saved random state: a load refused later gives it back.
	const uint64_t seed = RNG::getSeed();
	try
	{
		campaign->load(_fileName, game->getRuleset());
		// What the battle screen needs is checked before the campaign changes hands: a
		// battle that cannot be shown leaves the running game as it was.
		battle = campaign->getBattle();
		if (battle != nullptr)
		{
			try
			{
				battle->loadMapResources(*game->getRuleset(), game->getResourcePack());
				const std::string name = battle->paletteName();
				const Palette *palette = game->getResourcePack() != nullptr ? game->getResourcePack()->getPalette(name) : nullptr;
				if (palette == nullptr || palette->getColorCount() < 256)
					throw Exception("battleGame: depth " + std::to_string(battle->getDepth()) + " has no palette " + name);
			}
			catch (const std::exception &e)
			{
				throw Exception(_fileName + ": " + e.what());
			}
		}
	}
	catch (const std::exception &e)
	{
		// A damaged or foreign file: the running campaign and the screens stay as they were,
		// with the terrain sets its battle shares still loaded.
		RNG::setSeed(seed);
		if (battle != nullptr && running != nullptr)
			battle->releaseSharedDataSets(*running);
		Log(LOG_ERROR) << e.what();
		OriginStyle::pushError(_origin, SaveList::failureMessage(heading, e.what()), _palette);
		return;
	}
	// The battle that goes leaves loaded the terrain sets that the new one uses.
	if (running != nullptr && battle != nullptr)
		running->releaseSharedDataSets(*battle);
	campaign->setFileName(_fileName);
	game->setCampaign(campaign.release());
	try
	{
		Options::baseXResolution = Options::baseXGeoscape;
		Options::baseYResolution = Options::baseYGeoscape;
		if (game->getScreen() != nullptr)
			game->getScreen()->resetDisplay(false);
		if (!OptionsBaseState::openers.geoscape)
			throw Exception("No world map to open the campaign on");
		game->setState(OptionsBaseState::openers.geoscape());
		if (battle != nullptr)
		{
			Options::baseXResolution = Options::baseXBattlescape;
			Options::baseYResolution = Options::baseYBattlescape;
			if (game->getScreen() != nullptr)
				game->getScreen()->resetDisplay(false);
			if (!OptionsBaseState::openers.battlescape)
				throw Exception("No battle screen to open the battle on");
			State *screen = OptionsBaseState::openers.battlescape();
			if (screen == nullptr)
				throw Exception("No battle screen to open the battle on");
			game->pushState(screen);
			battle->setBattleScreen(dynamic_cast<BattleScreen *>(screen));
		}
	}
	catch (const std::exception &e)
	{
		// The screens below may rely on a campaign that is no longer there: the main menu
		// needs none.
		Log(LOG_ERROR) << e.what();
		MainMenuState::returnToMenu();
		OriginStyle::pushError(_origin, SaveList::failureMessage(heading, e.what()), _palette);
	}
}

}
