/*
 * Sets up one game over scratch folders and drives its screens by hand, calling init, tick, handle
 * and blit itself instead of running a main loop. The usual path is reset(), then a method that
 * prepares a campaign or shows a screen, then draw() and palette(). The rules and resources
 * survive a reset unless a screen replaced the rules. Much of the state is static (the options,
 * State::game, the campaign hooks, the timers' tick source), so two stages must not live at once,
 * and the destructor puts these back.
 */
#include "ScreenStage.h"
#include <filesystem>
#include <vector>
#include "Almanor/Almanor.h"
#include "Almanor/ArticleState.h"
#include "Basescape/BasescapeState.h"
#include "Basescape/CraftEquipmentState.h"
#include "Basescape/SoldiersState.h"
#include "Basescape/Trade/ManageAlienContainmentState.h"
#include "Basescape/Trade/ManufactureState.h"
#include "Basescape/Trade/ResearchState.h"
#include "Battlescape/Battlefield.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/DeathRecord.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Production.h"
#include "Campaign/ResearchJob.h"
#include "Campaign/Soldier.h"
#include "Engine/Exception.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "Engine/State.h"
#include "Engine/Surface.h"
#include "Engine/Timer.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/OptionsBaseState.h"
#include "FrontEnd/StartState.h"
#include "Geoscape/Dialogs/WorldMapScreens.h"
#include "Geoscape/GeoscapeState.h"
#include "Resources/KeruResourcePack.h"
#include "Rules/MapDataSet.h"
#include "Rules/Ruleset.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/SampleData.h"

namespace Orvane
{

namespace
{

/// A screen that does nothing, to lie below the screen shown.
class BlankState : public State
{
};

}

ScreenStage::ScreenStage(const std::string &dataFolder)
{
	namespace fs = std::filesystem;
	_dataFolder = _scratch.path() + "data/";
	if (dataFolder.empty())
	{
		Fixtures::writeSampleData(_dataFolder);
	}
	else
	{
		// The player's folder stays as it is: the stage's data folder links to its files.
		const fs::path from(dataFolder);
		if (!fs::is_directory(from))
			throw Exception(dataFolder + ": not a folder");
		// Ruleset is made a real folder with links inside, because the two mods below are written
		// into it; a link to the whole folder would put them among the player's files.
		fs::create_directories(_dataFolder + "Ruleset");
		for (const fs::directory_entry &entry : fs::directory_iterator(from))
		{
			const std::string name = entry.path().filename().string();
			// Other entries, folders included, get a single link each. The targets are made
			// absolute because a relative one would be resolved from the link's own folder.
			if (name == "Ruleset" && entry.is_directory())
				for (const fs::directory_entry &rules : fs::directory_iterator(entry.path()))
					fs::create_symlink(fs::absolute(rules.path()), _dataFolder + "Ruleset/" + rules.path().filename().string());
			else
				fs::create_symlink(fs::absolute(entry.path()), _dataFolder + name);
		}
	}
	// Two mods beside the base rule set, one of them broken, for the mods screen and the
	// start-up's report of a mod that failed.
	_scratch.write("data/Ruleset/Night_Raids.rul", "items: []\n");
	// The bracket stays open, so this file does not parse.
	_scratch.write("data/Ruleset/Broken_Raids.rul", "items: [\n");
	Logger::logFilePath() = _user.path() + "orvane.log";
	Options::declareOptions();
	setOptions();
	// The screens the world map opens, as the program gives them at start-up.
	setWorldMapScreens();
	_game = std::make_unique<Game>("Orvane screens");
	State::game = _game.get();
	loadRules();
}

ScreenStage::~ScreenStage()
{
	// The game goes first, while the options and the tick source are still in place. Members such
	// as _kept are destroyed only after this body, so kept objects outlast the game.
	_game.reset();
	State::game = nullptr;
	Game::campaignHooks = Game::defaultCampaignHooks();
	Game::failedRulesets.clear();
	Timer::setTickSource(nullptr);
	Options::resetDefault();
	Options::searchFolders.clear();
	Options::dataFolder.clear();
	Options::configFolder.clear();
	Options::userFolder.clear();
}

// Starts at 1000 and is never wound back by reset(). Within the stage only open() moves it, so no
// time passes for the timers between a click and the next open().
uint32_t &ScreenStage::now()
{
	static uint32_t ticks = 1000;
	return ticks;
}

void ScreenStage::setOptions()
{
	// Must come first: the values below override the defaults and would be lost if it ran after
	// them.
	Options::resetDefault();
	Options::configFolder = _user.path();
	Options::userFolder = _user.path();
	Options::dataFolder = _dataFolder;
	Options::searchFolders.clear();
	Options::FPS = 0;
	Options::displayWidth = 640;
	Options::displayHeight = 400;
	Options::baseXResolution = 320;
	Options::baseYResolution = 200;
	Options::baseXGeoscape = 320;
	Options::baseYGeoscape = 200;
	Options::baseXBattlescape = 320;
	Options::baseYBattlescape = 200;
	Options::audioMuted = true;
	Options::language = "en-US";
	Game::campaignHooks = Game::defaultCampaignHooks();
	Game::failedRulesets.clear();
	Timer::setTickSource([] { return now(); });
	loadingPhase = LoadingPhase::Loading;
}

// The rule set comes first because the resource pack is built from its extra sprites and sounds.
// The address is kept in _rules so that reset() can tell whether the game still uses this rule
// set.
void ScreenStage::loadRules()
{
	_game->buildRuleset();
	Ruleset *rules = _game->getRuleset();
	_game->setResourcePack(new KeruResourcePack(rules->getExtraSprites(), rules->getExtraSounds()));
	_game->switchLanguage("en-US");
	_rules = rules;
}

void ScreenStage::reset()
{
	// The old screens leave the stack before the campaign is dropped, since they may hold its
	// bases, as ResearchState does.
	_game->setState(new BlankState());
	_game->setCampaign(nullptr);
	setOptions();
	OptionsBaseState::openers = OptionsBaseState::Openers();
	// Leaving an options screen for the main menu or the world map opens a blank screen here, so
	// neither real one is built.
	OptionsBaseState::openers.mainMenu = [] { return new BlankState(); };
	OptionsBaseState::openers.geoscape = [] { return new BlankState(); };
	SoldiersState::openers = SoldiersState::Openers();
	// The game starts the display at the size of its scale option, and the battle screen
	// switches it: every screen is laid out and drawn at 320 x 200.
	Surface *display = _game->getScreen()->getSurface();
	if (display->getWidth() != 320 || display->getHeight() != 200)
		_game->getScreen()->resetDisplay(false);
	// A screen that rebuilt the rules (the start-up's loading) left them with its mods.
	if (_game->getRuleset() != _rules)
		loadRules();
}

// Needs a stack that is not empty; after reset() the blank screen is there.
State *ScreenStage::top() const
{
	return _game->getStates().back();
}

// With settle false the screen stays as init left it: no ticks, no clock movement and no check
// that it is still on top.
void ScreenStage::push(State *state, bool settle)
{
	_game->pushState(state);
	state->init();
	if (!settle)
		return;
	open(*state);
	if (top() != state)
		throw Exception("the screen closed itself, or opened another, as it opened");
}

void ScreenStage::open(State &state)
{
	// 40 ticks, 20 ms apart, move the clock by 800 ms. The first tick sees the current time and
	// the last sees 780 ms later.
	for (int i = 0; i < 40; ++i)
	{
		state.tick();
		now() += 20;
	}
}

// Sends a press and then a release at the same point straight to the given screen, which need not
// be the top one. The factors of 1 and zero offsets leave x and y in layout pixels.
void ScreenStage::click(State &state, int x, int y, Uint8 button)
{
	for (Uint8 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
	{
		SDL_Event event = {};
		event.type = type;
		event.button.type = type;
		event.button.button = button;
		event.button.x = static_cast<Uint16>(x);
		event.button.y = static_cast<Uint16>(y);
		InputEvent action(&event, 1.0, 1.0, 0, 0);
		state.handle(&action);
	}
}

// Sends only the press, with no release after it. The character field of the event stays zero, so
// a screen sees the key symbol but no typed text.
void ScreenStage::key(State &state, SDLKey sym)
{
	SDL_Event event = {};
	event.type = SDL_KEYDOWN;
	event.key.type = SDL_KEYDOWN;
	event.key.keysym.sym = sym;
	InputEvent action(&event, 1.0, 1.0, 0, 0);
	state.handle(&action);
}

GeoscapeState *ScreenStage::onWorldMap(bool ironman)
{
	Campaign *campaign = _game->getRuleset()->newSave();
	campaign->setName(L"Northern Watch");
	campaign->setIronman(ironman);
	// The player names the first base when placing it: here it has its name from the start.
	if (!campaign->getBases()->empty())
		campaign->getBases()->front()->setName(L"Northern Watch");
	_game->setCampaign(campaign);
	return show(new GeoscapeState());
}

// Searches from the bottom of the stack and gives the first match; it throws rather than give
// null, so callers need no test.
GeoscapeState *ScreenStage::worldMap() const
{
	for (State *state : _game->getStates())
		if (auto *map = dynamic_cast<GeoscapeState *>(state))
			return map;
	throw Exception("no world map under the screen");
}

// Needs a campaign with at least one base, such as the one onWorldMap() sets up.
Base *ScreenStage::firstBase() const
{
	return _game->getCampaign()->getBases()->front();
}

void ScreenStage::writeSaves() const
{
	// make_pair turns the literals into pointers, which gives the three entries the one type the
	// list needs. Each save comes from a short-lived campaign holding little but a name; the
	// game's own campaign is not touched.
	for (const auto &save : {std::make_pair("_quick_.asav", L"Quick save"), std::make_pair("Northern_Watch.sav", L"Northern Watch"),
			 std::make_pair("Second_try.sav", L"Second try, harder")})
	{
		Campaign campaign;
		campaign.setName(save.second);
		campaign.save(save.first);
	}
}

void ScreenStage::onMainMenu()
{
	show(new MainMenuState());
}

void ScreenStage::onBattle()
{
	{
		// The fixture lives only inside this block, and the battle passes on through the save file
		// alone. Its end must come before the voxel shapes are loaded again below.
		Fixtures::BattleFixture fixture(_dataFolder);
		fixture.writeSave(_user.path(), "Battle.sav");
	}
	// The fixture took the voxel shapes along.
	std::vector<uint16_t> &shapes = _game->getResourcePack()->getVoxelData();
	shapes.clear();
	MapDataSet::loadLOFTEMPS(_dataFolder + "GEODATA/LOFTEMPS.DAT", shapes);
	auto *campaign = new Campaign();
	_game->setCampaign(campaign);
	campaign->load("Battle.sav", _game->getRuleset());
	// Loading the save is followed by this separate step for the map's resources. No screen is
	// shown here; that is left to the caller.
	campaign->getBattle()->loadMapResources(*_game->getRuleset(), _game->getResourcePack());
}

Base *ScreenStage::onResearch()
{
	onWorldMap();
	Base *base = firstBase();
	auto *project = new ResearchJob(_game->getRuleset()->getResearch("STR_ALIEN_ALLOYS"));
	project->setAssigned(4);
	// The four scientists on the project leave the base's count, so none is counted twice: 10
	// would become 6 with 4 assigned.
	base->setScientists(base->getScientists() - 4);
	base->addResearch(project);
	show(new ResearchState(base));
	return base;
}

Base *ScreenStage::withTwoBases()
{
	onWorldMap();
	Base *first = firstBase();
	auto *second = new Base(_game->getRuleset());
	second->setName(L"Southern Reach");
	second->setLongitude(first->getLongitude() + 2.0);
	// Mirrored across the equator; the shift in longitude keeps the two apart even when the first
	// lies at latitude 0. The caller gets the first base, and the second is the last in the
	// campaign's list.
	second->setLatitude(-first->getLatitude());
	_game->getCampaign()->getBases()->push_back(second);
	first->getItems()->addItem("STR_PALID_SOLDIER", 3);
	first->getItems()->addItem("STR_PALID_NAVIGATOR", 1);
	return first;
}

void ScreenStage::storageExceeded(int origin)
{
	// Set before the OK click below, as the message depends on the limits being enforced; the 1000
	// corpses take the stores over them.
	Options::storageLimitsEnforced = true;
	Base *base = withTwoBases();
	base->getItems()->addItem("STR_PALID_CORPSE", 1000);
	show(new ManageAlienContainmentState(base, origin))->onOkClick(nullptr);
	// The click put this screen on the stack without show(), so its init and its opening ticks are
	// run here by hand.
	top()->init();
	open(*top());
}

Base *ScreenStage::onSoldiers()
{
	onWorldMap();
	Base *base = firstBase();
	for (Soldier *soldier : *base->getSoldiers())
		soldier->setName(L"Christopher Montgomery");
	Soldier *first = base->getSoldiers()->front();
	first->setStatString(L"bftq");
	first->setWoundRecovery(12);
	first->setPsiTraining(true);
	first->setMissions(14);
	first->setKills(27);
	first->setRank(4);
	// The statistics are changed in a copy and handed back, which leaves the other values as they
	// were.
	UnitStats stats = first->getCurrentStats();
	stats.psiSkill = 40;
	first->setCurrentStats(stats);
	// Takes soldiers from the back, so the base needs at least four for the first one to stay
	// alive. The passes give ranks 5, 4 and 3 with months 9, 8 and 7, so the list runs from the
	// newest death to the oldest. Each soldier moves from one list to the other and is never in
	// both.
	for (int i = 0; i < 3; ++i)
	{
		Soldier *dead = base->getSoldiers()->back();
		base->getSoldiers()->pop_back();
		dead->setRank(5 - i);
		dead->markDead(new DeathRecord(GameClock(0, 0, 9, 4, 20 + i, 9 - i, 2031)));
		_game->getCampaign()->getDeadSoldiers()->push_back(dead);
	}
	return base;
}

Base *ScreenStage::onManufacture()
{
	onWorldMap();
	Ruleset *rules = _game->getRuleset();
	// Needs the campaign that onWorldMap() has just set.
	discoverEverything();
	Base *base = firstBase();
	base->getItems()->addItem("STR_ALIEN_ALLOYS", 12);
	base->getItems()->addItem("STR_AETHERIUM", 3);
	auto *smoke = new Production(rules->getManufacture("STR_SMOKE_CANISTER_PACK"), 3);
	smoke->setAssignedEngineers(4);
	smoke->setTimeSpent(50);
	auto *torpedo = new Production(rules->getManufacture("STR_FUSION_TORPEDO_LAUNCHER"), 1);
	torpedo->setInfiniteAmount(true);
	torpedo->setSellItems(true);
	torpedo->setAssignedEngineers(2);
	// 4 engineers on the first production and 2 on the second make the 6 taken from the base;
	// change these numbers together.
	base->setEngineers(base->getEngineers() - 6);
	base->addProduction(smoke);
	base->addProduction(torpedo);
	show(new ManufactureState(base));
	return base;
}

// Appends without looking for topics already in the list, so call it once for each campaign.
void ScreenStage::discoverEverything()
{
	Campaign *campaign = _game->getCampaign();
	for (const std::string &name : _game->getRuleset()->getResearchList())
		campaign->getDiscoveredResearch().push_back(_game->getRuleset()->getResearch(name));
}

void ScreenStage::showArticle(const std::string &id)
{
	onWorldMap();
	discoverEverything();
	ArticleState *article = Almanor::createArticleState(_game->getRuleset()->getArticle(id));
	if (article == nullptr)
		throw Exception("no article " + id);
	show(article);
}

Surface &ScreenStage::draw()
{
	_game->getScreen()->setPalette(top()->getPalette());
	Surface *display = _game->getScreen()->getSurface();
	SDL_FillRect(display->getSurface(), nullptr, 0);
	const std::vector<State *> &states = _game->getStates();
	// Walks down to the nearest full-screen screen, or to the bottom if there is none. With a
	// full-screen map under two pop-ups it goes from 2 to 0, and the three are then drawn upwards
	// so that the top one covers the rest.
	size_t first = states.size() - 1;
	while (first > 0 && !states[first]->isFullScreen())
		--first;
	for (size_t i = first; i < states.size(); ++i)
		states[i]->blit();
	// This is the display itself, not a copy, and the next draw paints over it; take a
	// ScreenPicture of it first if it must last.
	return *display;
}

// Asks the top screen, so it matches the last draw only while that screen is still on top.
const SDL_Color *ScreenStage::palette() const
{
	return top()->getPalette();
}

}
