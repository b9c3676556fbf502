#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>
#include "Battlescape/BattleScreen.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapExplosion.h"
#include "Battlescape/AlienBAIState.h"
#include "Battlescape/CivilianBAIState.h"
#include "Battlescape/MapGen/BattleLaunch.h"
#include "Battlescape/MapGen/BattleMapGenerator.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/TileEngine.h"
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
#include "fixtures/QuietBattleScreen.h"

namespace Orvane
{

/// Battles generated from the sample data as the quick battle makes them, with the program's
/// own action states and the hooks its entry point fills in, run by a controller over a quiet
/// screen. What it changes of the program's options, log and hooks is put back afterwards.
struct GeneratedBattleTest : ::testing::Test
{
	TempDir config;
	std::unique_ptr<Game> game;
	std::unique_ptr<BattlescapeGame> controller;
	QuietBattleScreen screen;
	Battlefield *battle = nullptr;
	BattlescapeGame::Links oldLinks;
	BattleMapGenerator::Explosion oldCrash;
	BattleMapGenerator::MindMaker oldAlienMind, oldCivilianMind;
	std::string oldLog;
	int oldThreshold = 0;
	std::vector<std::string> oldSearch;
	uint64_t oldSeed = 0;
	/// Frames run; the terrain's animation takes a step every few of them.
	long frames = 0;
	static constexpr long ANIMATION_EVERY = 4;

	void SetUp() override
	{
		oldSeed = RNG::getSeed();
		oldLog = Logger::logFilePath();
		oldThreshold = Logger::logThreshold;
		oldSearch = Options::searchFolders;
		oldLinks = BattlescapeGame::links;
		oldCrash = BattleMapGenerator::castExplosion;
		oldAlienMind = BattleMapGenerator::makeAlienMind;
		oldCivilianMind = BattleMapGenerator::makeCivilianMind;
		Logger::logFilePath() = config.path() + "orvane.log";
		Logger::logThreshold = LOG_WARNING;
		Options::declareOptions();
		Options::resetDefault();
		Options::configFolder = config.path();
		Options::userFolder = config.path();
		Options::searchFolders.clear();
		Options::dataFolder = sampleFolder();
		Game::campaignHooks = Game::defaultCampaignHooks();
		// The generator's hooks as the program has them (other tests may have emptied them).
		BattleMapGenerator::castExplosion =
			[](Battlefield &b, const Position &centre, int power, int type, int radius, CombatUnit *unit)
		{ b.getTileEngine()->castExplosion(centre, power, type, radius, unit); };
		BattleMapGenerator::makeAlienMind = [](Battlefield &b, CombatUnit &unit, RouteNode *node) -> BattleAIState *
		{ return new AlienBAIState(&b, &unit, node); };
		BattleMapGenerator::makeCivilianMind = [](Battlefield &b, CombatUnit &unit, RouteNode *node) -> BattleAIState *
		{ return new CivilianBAIState(&b, &unit, node); };
		BattlescapeGame::links.closeOpenUfoDoors = [](TileEngine *engine) { return engine->closeOpenUfoDoors(); };
		BattlescapeGame::links.resolvePsiAction = [](TileEngine *engine, UnitAction &action)
		{ return engine->resolvePsiAction(action); };
		game = std::make_unique<Game>("test");
		State::game = game.get();
		game->buildRuleset();
		game->setResourcePack(
			new KeruResourcePack(game->getRuleset()->getExtraSprites(), game->getRuleset()->getExtraSounds()));
	}
	void TearDown() override
	{
		close();
		game.reset();
		State::game = nullptr;
		BattlescapeGame::links = oldLinks;
		BattleMapGenerator::castExplosion = oldCrash;
		BattleMapGenerator::makeAlienMind = oldAlienMind;
		BattleMapGenerator::makeCivilianMind = oldCivilianMind;
		Options::searchFolders = oldSearch;
		Options::resetDefault();
		Logger::logFilePath() = oldLog;
		Logger::logThreshold = oldThreshold;
		RNG::setSeed(oldSeed);
	}

	const Ruleset &rules() const { return *game->getRuleset(); }

	/// The quick battle's set-up drawn at random from the seed, then the mission kind asked
	/// for: a UFO's crash site or landing site ("STR_UFO_CRASH_RECOVERY",
	/// "STR_UFO_GROUND_ASSAULT", with the drawn UFO, or the first one when the draw was no
	/// UFO), or a mission of the set-up's list; then the set-up may be changed further.
	/// Generates the battle and opens its controller; false when the generation failed.
	bool launch(const std::string &kind, uint64_t seed, const std::function<void(QuickBattleSetup &)> &adjust = {})
	{
		close();
		RNG::setSeed(seed);
		Craft *craft = nullptr;
		game->setCampaign(
			QuickBattleCampaign::makeFresh(rules(), rules().getCraft("STR_KESTREL"), craft).release());
		QuickBattleSetup setup(rules());
		setup.randomize();
		const std::vector<std::string> &missions = setup.getMissionTypes();
		const bool ufoSite = kind == "STR_UFO_CRASH_RECOVERY" || kind == "STR_UFO_GROUND_ASSAULT";
		if (ufoSite)
		{
			if (rules().getUfo(setup.getMissionType()) == nullptr)
			{
				const auto ufo = std::find_if(missions.begin(), missions.end(),
					[this](const std::string &m) { return rules().getUfo(m) != nullptr; });
				setup.setMission(int(ufo - missions.begin()));
			}
		}
		else
		{
			const auto found = std::find(missions.begin(), missions.end(), kind);
			if (found == missions.end())
				return false;
			setup.setMission(int(found - missions.begin()));
		}
		if (adjust)
			adjust(setup);
		BattleLaunch launch;
		if (!QuickBattleCampaign::prepareLaunch(rules(), *game->getCampaign(), craft, setup, launch))
			return false;
		if (ufoSite)
			launch.missionType = kind;
		BattleLaunch::launch(*game, launch);
		battle = game->getCampaign()->getBattle();
		if (battle == nullptr)
			return false;
		open();
		return true;
	}
	/// A controller for the battle, as the battle screen makes it, and the units on their
	/// cells as the inventory screen leaves them.
	void open()
	{
		screen.clear();
		battle->setBattleScreen(&screen);
		controller = std::make_unique<BattlescapeGame>(battle, &screen);
		controller->setRules(game->getRuleset(), game->getCampaign()->getDifficulty());
		screen.game = controller.get();
		// What the inventory screen's OK does before the first turn.
		battle->placeUnitsOnTiles();
		CombatUnit *selected = battle->getSelectedUnit();
		if (battle->getTurn() == 1 && selected != nullptr && selected->getTile() != nullptr)
		{
			MapTile *tile = selected->getTile();
			battle->scatterGroundItems(tile);
			if (tile->getUnit() != nullptr)
				battle->setSelectedUnit(tile->getUnit());
		}
	}
	void close()
	{
		controller.reset();
		if (battle != nullptr)
			battle->setBattleScreen(nullptr);
		battle = nullptr;
	}

	/// One frame of the battle screen: the controller's tick, then a step of the front state;
	/// then what the closing of a pop-up does (the turn screen's tally, a new look at panic).
	void frame()
	{
		animate();
		controller->tick();
		if (!screen.finished && controller->isBusy())
			controller->stepFrontState();
		if (screen.popupShown && !screen.finished)
			popupClosed();
	}
	/// The screen's animation timer runs beside its state timer: every few frames it moves the
	/// terrain's frames on, the opening UFO doors among them.
	void animate()
	{
		if (++frames % ANIMATION_EVERY != 0)
			return;
		for (int i = 0; i < battle->getTileCount(); ++i)
			battle->getTile(i)->animate();
	}
	void popupClosed()
	{
		screen.popupShown = false;
		if (screen.nextTurnShown)
		{
			screen.nextTurnShown = false;
			controller->deleteFinishedStates();
			int liveHostile = 0, livePlayer = 0;
			controller->countLiveUnits(liveHostile, livePlayer, false);
			if (liveHostile == 0 || livePlayer == 0)
			{
				screen.finishBattle(false, livePlayer);
				return;
			}
		}
		// The battle screen comes back to the top: a player turn after the first starts with
		// the panic pass.
		if (battle->getSide() == Battlefield::SIDE_PLAYER && battle->getTurn() > 1)
			controller->clearPlayerPanicDone();
	}
	/// Frames until the side in play is another than the one now, or the battle is over; the
	/// frames run, or -1 past the limit.
	long runSide(long limit)
	{
		const int side = battle->getSide(), turn = battle->getTurn();
		for (long n = 0; n < limit; ++n)
		{
			if (screen.finished || battle->getSide() != side || battle->getTurn() != turn)
				return n;
			frame();
		}
		return -1;
	}
	/// Steps the front state until the queue is empty or the battle is over.
	bool runQueue(long limit)
	{
		for (long n = 0; n < limit && controller->isBusy() && !screen.finished; ++n)
		{
			animate();
			controller->stepFrontState();
			if (screen.popupShown && !screen.finished)
				popupClosed();
		}
		return !controller->isBusy() || screen.finished;
	}

	CombatUnit *firstUnit(int faction) const
	{
		for (CombatUnit *unit : battle->getUnits())
		{
			if (unit->getFaction() == faction && !unit->isOutOfPlay())
				return unit;
		}
		return nullptr;
	}
	/// What is wrong with a unit in play that does not stand on its cells; empty when all do.
	std::string unitsOffTheirCells() const
	{
		std::string wrong;
		for (const CombatUnit *unit : battle->getUnits())
		{
			if (unit->isOutOfPlay())
				continue;
			const int size = unit->getSize();
			const MapTile *own = battle->tileAt(unit->getPosition());
			bool linked = own != nullptr && unit->getTile() == own;
			for (int x = 0; x < size && linked; ++x)
			{
				for (int y = 0; y < size && linked; ++y)
				{
					const MapTile *cell = battle->tileAt(unit->getPosition() + Position(x, y, 0));
					linked = cell != nullptr && cell->getUnit() == unit;
				}
			}
			if (!linked)
			{
				std::ostringstream line;
				line << "unit " << unit->getId() << " (" << unit->getType() << ", status " << unit->getStatus()
					 << ", health " << unit->getHealth() << ") at " << unit->getPosition() << " stands on no cell; ";
				wrong += line.str();
			}
		}
		return wrong;
	}
};

}
