/*
 * Takes quick battles through the program's own screens, from BattleLaunch::launch() by way of the
 * briefing, inventory and battle to the debriefing, and checks what a failed generation leaves
 * behind. A test first calls startGame(), which makes the game, the campaign and the craft, then
 * prepare() for the launch data, and then launches. Later steps press the buttons of whichever
 * screen is on top of the game's state stack. Results are read from that stack, from the
 * campaign's battle and from the log file in a temporary folder. Putting a StandInBattle on the
 * stack clears a case's screens away.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/RecordingBattleScreen.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/State.h"
#include "Battlescape/MapGen/BriefingState.h"
#include "Battlescape/MapGen/DebriefingState.h"
#include "Battlescape/MapGen/BattleMapGenerator.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/Screens/AbortMissionState.h"
#include "Battlescape/Screens/BattlescapeState.h"
#include "Rules/MapData.h"
#include "Battlescape/Screens/Inventory.h"
#include "Battlescape/Screens/InventoryState.h"
#include "Campaign/ItemStock.h"
#include "FrontEnd/ErrorMessageState.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/OptionsBaseState.h"
#include "FrontEnd/QuickBattleCampaign.h"
#include "FrontEnd/QuickBattleSetup.h"
#include "Resources/KeruResourcePack.h"
#include "Resources/ResourcePackFixture.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"

using namespace Orvane;

namespace
{

/// A key press handed to the screen as the main loop does.
void key(State &state, SDLKey sym)
{
	// Zeroed first, so the modifiers and the other fields not set here read as 0.
	SDL_Event event = {};
	event.type = SDL_KEYDOWN;
	event.key.type = SDL_KEYDOWN;
	event.key.keysym.sym = sym;
	InputEvent action(&event, 1.0, 1.0, 0, 0);
	state.handle(&action);
}

/// A screen that records what a battle asks, to replace the stack between cases.
struct StandInBattle : State, RecordingBattleScreen
{
};

/// The quick battle's launch on the sample data, or on a copy of it with a file missing:
/// the set-up has popped itself and the menu, so the stack is empty when it starts.
struct BattleLaunchTest : ::testing::Test
{
	// The first folder takes the log and the options' files. The second is filled just by the
	// tests that take a map file away, so that the sample data itself stays whole.
	TempDir config, copy;
	std::unique_ptr<Game> game;
	std::string oldLog;
	// Read when the fixture is constructed, before SetUp() changes the threshold.
	int oldThreshold = Logger::logThreshold;
	std::vector<std::string> oldSearch;
	// Null until startGame() has made the campaign, which fills it in; prepare() needs it set.
	Craft *craft = nullptr;

	void SetUp() override
	{
		oldLog = Logger::logFilePath();
		Logger::logFilePath() = config.path() + "orvane.log";
		// Low enough for the launch's report line and its errors, both of which tests look for in
		// the file.
		Logger::logThreshold = LOG_INFO;
		Options::declareOptions();
		Options::resetDefault();
		Options::configFolder = config.path();
		Options::userFolder = config.path();
		oldSearch = Options::searchFolders;
		Options::searchFolders.clear();
		// Set anew, so that a test does not depend on what an earlier one left in the hooks.
		Game::campaignHooks = Game::defaultCampaignHooks();
	}
	void TearDown() override
	{
		// The game goes while the options and the log still point at the temporary folder, so
		// anything written as its screens close stays out of the real log.
		game.reset();
		State::game = nullptr;
		// One test fills this hook; emptied here, it does not reach into the next.
		BattlescapeState::makeDebriefing = nullptr;
		Options::resetDefault();
		Options::searchFolders = oldSearch;
		Logger::logFilePath() = oldLog;
		Logger::logThreshold = oldThreshold;
	}
	/// The game on the folder with a fresh quick-battle campaign.
	void startGame(const std::string &folder)
	{
		// The order counts: the folder is set before the rules are read from it, the resource pack
		// takes its extra sprites and sounds from those rules, and the campaign is built from them
		// last.
		Options::dataFolder = folder;
		game = std::make_unique<Game>("test");
		State::game = game.get();
		game->buildRuleset();
		game->setResourcePack(
			new KeruResourcePack(game->getRuleset()->getExtraSprites(), game->getRuleset()->getExtraSounds()));
		// release() hands the campaign over to the game; the fixture keeps just the craft pointer.
		game->setCampaign(
			QuickBattleCampaign::makeFresh(*game->getRuleset(), game->getRuleset()->getCraft("STR_KESTREL"), craft).release());
	}
	QuickBattleCampaign::Launch prepare(const std::string &mission)
	{
		QuickBattleSetup setup(*game->getRuleset());
		const std::vector<std::string> &missions = setup.getMissionTypes();
		// The set-up takes a mission by its place in the list, so the name is turned into an
		// index. It must be one the list holds: a missing name would give the index one past the
		// end.
		setup.setMission(int(std::find(missions.begin(), missions.end(), mission) - missions.begin()));
		// Fixed, so the battle's global shade can be expected to be 6.
		setup.setDarkness(6);
		QuickBattleCampaign::Launch launch;
		// EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
		// return the launch.
		EXPECT_TRUE(QuickBattleCampaign::prepareLaunch(*game->getRuleset(), *game->getCampaign(), craft, setup, launch));
		return launch;
	}
	// Reads the file afresh on each call. Lines from earlier passes of the same test are still in
	// it.
	std::string log() const { return config.read("orvane.log"); }
	// The bottom screen is at index 0 and the one on top at the back.
	const std::vector<State *> &stack() const { return game->getStates(); }
};

}

TEST_F(BattleLaunchTest, TheBattleIsGeneratedLoggedAndOpensOnItsScreen)
{
	startGame(sampleFolder());
	const struct
	{
		const char *mission, *logged;
	} cases[] = {{"STR_TERROR_MISSION", "Battle generated: STR_TERROR_MISSION 50x50x4, "},
		{"STR_SKIFF", "Battle generated: STR_SKIFF 40x40x4, "}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.mission);
		const QuickBattleCampaign::Launch launch = prepare(c.mission);
		BattleLaunch::launch(*game, launch);
		Battlefield *battle = game->getCampaign()->getBattle();
		ASSERT_NE(battle, nullptr);
		// The battle takes over the launch's own mission type and depth, whatever name the set-up
		// listed the mission under.
		EXPECT_EQ(battle->getMissionType(), launch.missionType);
		EXPECT_EQ(battle->getDepth(), launch.depth);
		EXPECT_EQ(battle->getTurn(), 1);
		EXPECT_EQ(battle->getGlobalShade(), 6);
		EXPECT_NE(log().find(c.logged), std::string::npos) << log();
		// The line counts the sides as the battle holds them: the Kestrel's twelve, the
		// aliens and the civilians.
		int soldiers = 0, vehicles = 0, aliens = 0, civilians = 0;
		for (const CombatUnit *u : battle->getUnits())
		{
			// The conditional yields the counter itself and not a copy, so ++ raises the chosen
			// one. A player unit without a soldier counts as a vehicle, and a unit neither the
			// player's nor hostile as a civilian.
			if (u->getFaction() == CombatUnit::FACTION_PLAYER)
				++(u->getSoldier() != nullptr ? soldiers : vehicles);
			else
				++(u->getFaction() == CombatUnit::FACTION_HOSTILE ? aliens : civilians);
		}
		EXPECT_EQ(soldiers, 12);
		EXPECT_GE(aliens, 2);
		// Built from the units counted above, so the log line has to agree with the battle and not
		// just look right: after the size comes "12 soldiers, " and then the other sides and the
		// items.
		const std::string counts = std::string(c.logged) + std::to_string(soldiers) + " soldiers, "
			+ std::to_string(vehicles) + " vehicles, " + std::to_string(aliens) + " aliens, " + std::to_string(civilians)
			+ " civilians, " + std::to_string(battle->getItems().size()) + " items";
		EXPECT_NE(log().find(counts), std::string::npos) << log();
		// The briefing names the craft; the battle screen waits for its OK.
		ASSERT_FALSE(stack().empty());
		auto *briefing = dynamic_cast<BriefingState *>(stack().back());
		ASSERT_NE(briefing, nullptr);
		EXPECT_EQ(briefing->getCraftOrBase()->getText(), L"STR_CRAFT_");
		EXPECT_EQ(battle->getBattleScreen(), nullptr);
		EXPECT_TRUE(craft->isInBattlescape());
		// The terror mission has no UFO to mark, so this applies to the cases that bring one.
		if (launch.ufo != nullptr)
		{
			EXPECT_TRUE(launch.ufo->isInBattlescape());
		}
		// Replaces the briefing, so the next mission does not start over the screens of this one.
		game->setState(new StandInBattle());
	}
}

TEST_F(BattleLaunchTest, ABaseDefenceCountsEveryFitSoldierOfTheBase)
{
	startGame(sampleFolder());
	const QuickBattleCampaign::Launch launch = prepare("STR_BASE_DEFENSE");
	ASSERT_NE(launch.base, nullptr);
	BattleLaunch::launch(*game, launch);
	Battlefield *battle = game->getCampaign()->getBattle();
	ASSERT_NE(battle, nullptr);
	int soldiers = 0;
	for (const CombatUnit *u : battle->getUnits())
		soldiers += u->getSoldier() != nullptr;
	// The fresh campaign's soldiers are all fit, so the whole roster of the base has to stand on
	// the map, not just a craft's crew.
	EXPECT_EQ(soldiers, int(launch.base->getSoldiers()->size()));
	EXPECT_NE(log().find("Battle generated: STR_BASE_DEFENSE 60x60x2, " + std::to_string(soldiers) + " soldiers, "),
		std::string::npos)
		<< log();
	game->setState(new StandInBattle());
}

TEST_F(BattleLaunchTest, AFailedGenerationShowsItsErrorOverTheMenuAndLeavesNoBattle)
{
	copySample(copy);
	// The craft lands in both missions below, so without its map neither can be generated.
	std::filesystem::remove(copy.path() + "MAPS/KESTREL.MAP");
	startGame(copy.path());
	for (const char *mission : {"STR_SKIFF", "STR_TERROR_MISSION"})
	{
		SCOPED_TRACE(mission);
		// Setting a screen throws out what the last pass left, and popping it leaves the stack
		// empty, as the launch finds it after the set-up has closed.
		game->setState(new StandInBattle());
		game->popState();
		const QuickBattleCampaign::Launch launch = prepare(mission);
		BattleLaunch::launch(*game, launch);
		// A failure has to undo what the launch began: no battle stays in the campaign, and the
		// craft, UFO and terror site are not left marked as fighting.
		EXPECT_EQ(game->getCampaign()->getBattle(), nullptr);
		EXPECT_FALSE(craft->isInBattlescape());
		if (launch.ufo != nullptr)
		{
			EXPECT_FALSE(launch.ufo->isInBattlescape());
		}
		if (launch.terrorSite != nullptr)
		{
			EXPECT_FALSE(launch.terrorSite->isInBattlescape());
		}
		// The stack was empty, so the launch puts the main menu there first; closing the error
		// then leaves a screen to return to.
		ASSERT_EQ(stack().size(), 2u);
		EXPECT_NE(dynamic_cast<MainMenuState *>(stack()[0]), nullptr);
		auto *error = dynamic_cast<ErrorMessageState *>(stack()[1]);
		ASSERT_NE(error, nullptr);
		EXPECT_NE(error->getMessage()->getText().find(L"KESTREL.MAP"), std::wstring::npos);
		EXPECT_NE(log().find("[ERROR]"), std::string::npos);
		EXPECT_NE(log().find("KESTREL.MAP not found"), std::string::npos) << log();
	}
}

TEST_F(BattleLaunchTest, TheBriefingsOkOpensTheBattleAtItsSizeUnderTheInventoryAndTheTurn)
{
	startGame(sampleFolder());
	// Set before the briefing's OK, which makes the battle's size the current resolution.
	Options::baseXBattlescape = 400;
	Options::baseYBattlescape = 250;
	// A terror mission always has aliens; a crashed UFO's may all die in the crash.
	BattleLaunch::launch(*game, prepare("STR_TERROR_MISSION"));
	auto *briefing = dynamic_cast<BriefingState *>(stack().back());
	ASSERT_NE(briefing, nullptr);
	briefing->onOk(nullptr);
	EXPECT_EQ(Options::baseXResolution, 400);
	EXPECT_EQ(Options::baseYResolution, 250);
	// Shown first the inventory with free moves, then the turn, then the battle.
	ASSERT_EQ(stack().size(), 3u);
	auto *screen = dynamic_cast<BattlescapeState *>(stack()[0]);
	ASSERT_NE(screen, nullptr);
	// The battle points back at the screen that runs it; up to the OK it had none.
	EXPECT_EQ(game->getCampaign()->getBattle()->getBattleScreen(), screen);
	EXPECT_NE(dynamic_cast<InventoryState *>(stack()[2]), nullptr);
	game->setState(new StandInBattle());
}

TEST_F(BattleLaunchTest, AQuickLandingLeftFromItsEndPointGoesOnToTheStrongholdWithWhoeverStoodThere)
{
	startGame(sampleFolder());
	BattleLaunch::launch(*game, prepare("STR_MARS_CYDONIA_LANDING"));
	Battlefield *battle = game->getCampaign()->getBattle();
	ASSERT_NE(battle, nullptr);
	// The cast to a reference throws when another screen is on top, so a wrong stack ends the test
	// here and not in a later call.
	dynamic_cast<BriefingState &>(*stack().back()).onOk(nullptr);
	ASSERT_EQ(stack().size(), 3u);
	auto *screen = dynamic_cast<BattlescapeState *>(stack()[0]);
	ASSERT_NE(screen, nullptr);
	// The inventory's OK stands the squad on its own cells.
	dynamic_cast<InventoryState &>(*stack().back()).onOk(nullptr);

	// One soldier on a free end point; the others stay where they landed.
	CombatUnit *leaving = nullptr;
	for (CombatUnit *unit : battle->getUnits())
		if (unit->getOriginalFaction() == CombatUnit::FACTION_PLAYER && unit->getSoldier() != nullptr)
		{
			leaving = unit;
			break;
		}
	ASSERT_NE(leaving, nullptr);
	bool placed = false;
	for (int i = 0; i < battle->getTileCount() && !placed; ++i)
	{
		MapTile *tile = battle->getTile(i);
		const MapData *floor = tile->partData(MapTile::FLOOR);
		// An end point already taken is passed over, as the soldier needs a cell of his own.
		if (floor == nullptr || floor->getSpecialType() != BattleMapGenerator::END_POINT || tile->getUnit() != nullptr)
			continue;
		// His old cell is cleared first, or it would go on naming him after the move.
		leaving->getTile()->setUnit(nullptr);
		placed = battle->tryPlaceUnit(leaving, tile->getPosition(), false);
	}
	ASSERT_TRUE(placed) << "the landing has no free end point";

	// The abort key opens the dialog over the pop-up still open; its OK ends the stage.
	key(*screen, Options::keyBattleAbort);
	auto *dialog = dynamic_cast<AbortMissionState *>(stack().back());
	ASSERT_NE(dialog, nullptr);
	// Just the soldier moved above stands on an end point; the others are still at the landing.
	EXPECT_EQ(dialog->getExitCount(), 1);
	dialog->onOk(nullptr);
	// The first stage's screens are gone, the battle screen among them, and the second stage's
	// briefing stands alone.
	ASSERT_EQ(stack().size(), 1u);
	auto *briefing = dynamic_cast<BriefingState *>(stack().back());
	ASSERT_NE(briefing, nullptr);
	EXPECT_EQ(battle->getMissionType(), "STR_MARS_THE_FINAL_ASSAULT");
	EXPECT_EQ(briefing->getTitle()->getText(), L"STR_MARS_THE_FINAL_ASSAULT");
	// The second stage is generated into the same Battlefield object, so the battle and soldier
	// pointers taken above stay good.
	EXPECT_EQ(game->getCampaign()->getBattle(), battle);

	briefing->onOk(nullptr);
	ASSERT_FALSE(stack().empty());
	auto *next = dynamic_cast<BattlescapeState *>(stack()[0]);
	ASSERT_NE(next, nullptr);
	EXPECT_EQ(battle->getBattleScreen(), next);
	// The new size, 50 x 50 x 2, shows that the stronghold's map has replaced the landing's.
	EXPECT_EQ(battle->getWidth(), 50);
	EXPECT_EQ(battle->getLength(), 50);
	EXPECT_EQ(battle->getHeight(), 2);
	int squad = 0;
	for (const CombatUnit *unit : battle->getUnits())
		squad += unit->getOriginalFaction() == CombatUnit::FACTION_PLAYER && !unit->isOutOfPlay();
	// Those who were not on an end point are no longer in play, which leaves the one who was.
	EXPECT_EQ(squad, 1);
	EXPECT_FALSE(leaving->isOutOfPlay());
	EXPECT_NE(leaving->getTile(), nullptr);
	// His position and his tile have to agree on the new map; a tile pointer left from the old one
	// would fail here.
	EXPECT_EQ(battle->tileAt(leaving->getPosition()), leaving->getTile());
	game->setState(new StandInBattle());
}

TEST_F(BattleLaunchTest, AFailedLandingSendsTheCraftHomeWithTheErrorOverTheWorldMap)
{
	copySample(copy);
	std::filesystem::remove(copy.path() + "MAPS/KESTREL.MAP");
	startGame(copy.path());
	// The world map stays below the landing.
	auto *map = new StandInBattle();
	// The game owns the screen from here on; the pointer is kept to check that the same one is
	// still at the bottom afterwards.
	game->setState(map);
	QuickBattleCampaign::Launch launch = prepare("STR_SKIFF");
	// This makes the launch treat the failure as a landing's: the stack below stays and the craft
	// turns back, where a quick battle goes to the main menu.
	launch.fromWorldMap = true;
	// Aimed at the UFO beforehand, so that the base found as its destination later must come from
	// the failed launch.
	craft->setDestination(launch.ufo);
	BattleLaunch::launch(*game, launch);
	EXPECT_EQ(game->getCampaign()->getBattle(), nullptr);
	EXPECT_FALSE(craft->isInBattlescape());
	EXPECT_FALSE(launch.ufo->isInBattlescape());
	EXPECT_EQ(craft->getDestination(), craft->getBase());
	ASSERT_EQ(stack().size(), 2u);
	EXPECT_EQ(stack()[0], map);
	auto *error = dynamic_cast<ErrorMessageState *>(stack()[1]);
	ASSERT_NE(error, nullptr);
	EXPECT_NE(error->getMessage()->getText().find(L"KESTREL.MAP"), std::wstring::npos);
}

TEST_F(BattleLaunchTest, AClipUnloadedBeforeTheFirstTurnIsCarriedAndComesHome)
{
	startGame(sampleFolder());
	// finishBattle() gets its debriefing screen from this hook, which TearDown() empties again.
	BattlescapeState::makeDebriefing = []() -> State * { return new DebriefingState(); };
	BattleLaunch::launch(*game, prepare("STR_TERROR_MISSION"));
	Battlefield *battle = game->getCampaign()->getBattle();
	ASSERT_NE(battle, nullptr);
	dynamic_cast<BriefingState &>(*stack().back()).onOk(nullptr);
	auto *screen = dynamic_cast<BattlescapeState *>(stack()[0]);
	ASSERT_NE(screen, nullptr);
	auto &inventory = dynamic_cast<InventoryState &>(*stack().back());
	Inventory *widget = inventory.getInventory();
	// The first soldier, by the screen's next button, whose weapon takes clips.
	CombatUnit *unit = nullptr;
	CombatItem *weapon = nullptr, *clip = nullptr;
	// At most one try per unit in the battle, so the search ends even if nobody carries a weapon
	// that takes clips.
	for (size_t tries = 0; tries < battle->getUnits().size() && clip == nullptr; ++tries)
	{
		unit = widget->getUnit();
		ASSERT_NE(unit, nullptr);
		weapon = unit->getItem("STR_RIGHT_HAND");
		// A weapon that is its own ammunition has no clip to take out, so it is passed over.
		if (weapon != nullptr && weapon->getAmmoItem() != weapon)
			clip = weapon->getAmmoItem();
		// Moves on just when nothing was found, so that unit and weapon still belong together
		// after the loop.
		if (clip == nullptr)
			inventory.onNextUnit(nullptr);
	}
	ASSERT_NE(clip, nullptr);
	// As the deployment hands it out: loaded, filed under the right hand too, with no owner.
	ASSERT_EQ(clip->getSlot()->getId(), "STR_RIGHT_HAND");
	ASSERT_EQ(clip->getOwner(), nullptr);
	// The unloaded clip goes to the left hand, which has to be free for it.
	ASSERT_EQ(unit->getItem("STR_LEFT_HAND"), nullptr);
	const std::string type = clip->getRules()->getType();
	// A clip may come back to the base's stores or to the craft, so both are added up.
	const auto homeCount = [&] { return craft->getBase()->getItems()->getItem(type) + craft->getItems()->getItem(type); };
	const int before = homeCount();

	// Picked up from the hand and unloaded with the screen's button.
	const RuleInventory *hand = game->getRuleset()->getInventory("STR_RIGHT_HAND");
	SDL_Event up{};
	up.type = up.button.type = SDL_MOUSEBUTTONUP;
	up.button.button = SDL_BUTTON_LEFT;
	InputEvent pick(&up, 1.0, 1.0, 0, 0);
	// Eight pixels into the right hand's slot, counted from the widget's own corner, so the click
	// lands inside it and not on its edge.
	pick.setMouseAction(widget->getX() + hand->getX() + 8, widget->getY() + hand->getY() + 8, 0, 0);
	pick.setSender(widget);
	widget->onMouseClick(&pick, &inventory);
	ASSERT_EQ(widget->getHeldItem(), weapon);
	inventory.onUnload(nullptr);
	EXPECT_EQ(weapon->getAmmoItem(), nullptr);
	EXPECT_EQ(unit->getItem("STR_LEFT_HAND"), clip);
	EXPECT_EQ(clip->getOwner(), unit);
	// The clip was already filed under a hand while loaded, so unloading could list it a second
	// time; the inventory must hold it once.
	EXPECT_EQ(std::count(unit->getInventory().begin(), unit->getInventory().end(), clip), 1);
	inventory.onOk(nullptr);

	// Won where it stands: every clip the squad took is stored again or back aboard.
	int hostile = 0, squad = 0;
	battle->countLiveUnits(hostile, squad);
	// The number of the squad still alive goes to finishBattle() along with false for an abort.
	screen->finishBattle(false, squad);
	ASSERT_NE(dynamic_cast<DebriefingState *>(stack().back()), nullptr);
	EXPECT_EQ(homeCount(), before);
	game->setState(new StandInBattle());
}

TEST_F(BattleLaunchTest, ABaseDefencesUntakenEquipmentIsSpreadOverTheStoresAtTheInventorysOk)
{
	startGame(sampleFolder());
	const QuickBattleCampaign::Launch launch = prepare("STR_BASE_DEFENSE");
	// Flares no soldier takes in a lit base: a pile that stays.
	launch.base->getItems()->addItem("STR_FLARE", 30);
	BattleLaunch::launch(*game, launch);
	Battlefield *battle = game->getCampaign()->getBattle();
	ASSERT_NE(battle, nullptr);
	const std::vector<Position> &stores = battle->getStoragePositions();
	// Without storage cells there would be nowhere to spread the pile, and the check below would
	// have nothing to compare with.
	ASSERT_FALSE(stores.empty());
	dynamic_cast<BriefingState &>(*stack().back()).onOk(nullptr);
	// Until the OK the whole squad stands at the pile of what nobody took.
	MapTile *pile = battle->getSelectedUnit()->getTile();
	ASSERT_NE(pile, nullptr);
	// The items are noted before the OK moves them, so the same ones can be followed to where they
	// end up.
	std::vector<CombatItem *> left;
	for (CombatItem *item : pile->getItems())
		if (item->getSlot()->getId() == "STR_GROUND")
			left.push_back(item);
	// The 30 flares added above are the least that must lie here; other equipment nobody took may
	// come on top.
	ASSERT_GE(left.size(), 30u);

	dynamic_cast<InventoryState &>(*stack().back()).onOk(nullptr);
	std::vector<const MapTile *> tiles;
	size_t elsewhere = 0;
	for (const CombatItem *item : left)
	{
		ASSERT_NE(item->getTile(), nullptr);
		// Adds 1 for an item whose tile is not among the storage positions, so a single stray
		// shows in the sum.
		elsewhere += std::find(stores.begin(), stores.end(), item->getTile()->getPosition()) == stores.end();
		// Collects each tile once: 30 flares on two tiles make two entries, a pile moved as a
		// whole makes one.
		if (std::find(tiles.begin(), tiles.end(), item->getTile()) == tiles.end())
			tiles.push_back(item->getTile());
	}
	EXPECT_EQ(elsewhere, 0u) << "of " << left.size() << " items, off the stores";
	EXPECT_GT(tiles.size(), 1u) << "spread, not moved as one pile";
	// Each soldier stands on his own cell; the pile lay under the last one placed, who is
	// now the one selected.
	for (CombatUnit *unit : battle->getUnits())
		if (unit->getFaction() == CombatUnit::FACTION_PLAYER)
		{
			EXPECT_EQ(unit->getTile(), battle->tileAt(unit->getPosition()));
		}
	ASSERT_NE(pile->getUnit(), nullptr);
	EXPECT_EQ(battle->getSelectedUnit(), pile->getUnit());
	game->setState(new StandInBattle());
}
