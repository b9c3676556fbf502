#include "BattleScreenFixture.h"
#include <functional>
#include <yaml-cpp/yaml.h>
#include "Battlescape/BattleTestSupport.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CombatItem.h"
#include "Engine/Exception.h"
#include "Engine/RNG.h"
#include "Battlescape/Screens/BattlescapeState.h"
#include "Battlescape/Screens/Camera.h"
#include "Battlescape/Screens/Map.h"
#include "Battlescape/Screens/NextTurnState.h"
#include "FrontEnd/ErrorMessageState.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/ListLoadState.h"
#include "FrontEnd/LoadGameState.h"
#include "FrontEnd/PauseState.h"
#include "FrontEnd/SaveGameState.h"
#include "Rules/MapData.h"
#include "Rules/MapDataSet.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

using namespace Orvane;
using namespace Orvane::Testing;
using Fixtures::BattleFixture;

namespace
{

/// The battle screen's fixture with the world map's size, for the loads that lead there.
struct BattleLoadTest : BattleScreenTest
{
	void SetUp() override
	{
		BattleScreenTest::SetUp();
		Options::baseXGeoscape = 400;
		Options::baseYGeoscape = 250;
	}

	/// The save's text with the battle's record changed.
	void changeSave(const std::string &file, const std::function<void(YAML::Node)> &change)
	{
		const std::string text = user.read(file);
		const size_t body = text.find("\n---");
		ASSERT_NE(body, std::string::npos);
		YAML::Node battle = YAML::Load(text.substr(body + 4));
		change(battle["battleGame"]);
		YAML::Emitter out;
		out << battle;
		user.write(file, text.substr(0, body + 4) + "\n" + out.c_str() + "\n");
	}
	void load(const std::string &file, ScreenOrigin origin = ScreenOrigin::MainMenu)
	{
		begin(new LoadGameState(origin, file, top()->getPalette()));
		work();
	}
};

}

TEST_F(BattleLoadTest, ASaveMadeInBattleOpensTheBattleOverTheWorldMap)
{
	writeBattle("Battle.sav");
	const std::string text = user.read("Battle.sav");
	EXPECT_NE(text.find("mission: STR_UFO_CRASH_RECOVERY\nturn: 1\n"), std::string::npos);
	Campaign *running = startCampaign(L"Running");
	show(new ListLoadState(ScreenOrigin::MainMenu));
	load("Battle.sav");
	ASSERT_NE(game->getCampaign(), running);
	ASSERT_NE(battle(), nullptr);
	ASSERT_EQ(game->getStates().size(), 2u);
	EXPECT_NE(dynamic_cast<WorldMapMarker *>(game->getStates()[0]), nullptr);
	auto *screen = topAs<BattlescapeState>();
	ASSERT_NE(screen, nullptr);
	EXPECT_EQ(battle()->getBattleScreen(), screen);
	EXPECT_EQ(Options::baseXResolution, 320);
	EXPECT_EQ(Options::baseYResolution, 200);
	// The terrain is read and linked, the engines made.
	const MapTile *door = battle()->tileAt(Position(6, 7, 0));
	ASSERT_NE(door->partData(MapTile::WEST_WALL), nullptr);
	EXPECT_TRUE(door->partData(MapTile::WEST_WALL)->isUfoDoor());
	EXPECT_NE(battle()->getTileEngine(), nullptr);
	EXPECT_NE(battle()->getPathfinding(), nullptr);

	// The first view, once the screen is on top: the selected soldier in the middle of the
	// map, on its level.
	screen->init();
	const CombatUnit *selected = battle()->getSelectedUnit();
	ASSERT_NE(selected, nullptr);
	EXPECT_EQ(selected->getPosition(), Position(2, 2, 0));
	EXPECT_FALSE(screen->isFirstInit());
	const Camera *camera = screen->getMap()->getCamera();
	EXPECT_EQ(camera->getCenterPosition(), Position(2, 2, 0));
	EXPECT_EQ(camera->getViewLevel(), 0);
	EXPECT_EQ(screen->mapToScreen(Position(2, 2, 0)), camera->convertMapToScreen(Position(2, 2, 0)));
	EXPECT_NE(screen->getCursorType(), 0);
}

TEST_F(BattleLoadTest, TheBattleScreenAnswersTheGameMenuAndTheQuickKeys)
{
	writeBattle("Battle.sav");
	startCampaign(L"Running");
	load("Battle.sav");
	auto *screen = topAs<BattlescapeState>();
	ASSERT_NE(screen, nullptr);
	key(*screen, Options::keyBattleOptions);
	EXPECT_NE(topAs<PauseState>(), nullptr);
	game->popState();

	key(*screen, Options::keyQuickSave);
	ASSERT_NE(topAs<SaveGameState>(), nullptr);
	work();
	const YAML::Node body = YAML::LoadAll(user.read(Campaign::QUICKSAVE))[1];
	EXPECT_TRUE(body["battleGame"].IsMap());
	EXPECT_EQ(YAML::LoadAll(user.read(Campaign::QUICKSAVE))[0]["turn"].as<int>(), 1);

	// The quick load brings the battle back on a new battle screen.
	Campaign *before = game->getCampaign();
	screen = topAs<BattlescapeState>();
	ASSERT_NE(screen, nullptr);
	key(*screen, Options::keyQuickLoad);
	ASSERT_NE(topAs<LoadGameState>(), nullptr);
	work();
	EXPECT_NE(game->getCampaign(), before);
	ASSERT_NE(topAs<BattlescapeState>(), nullptr);
	EXPECT_EQ(battle()->getBattleScreen(), topAs<BattlescapeState>());

	// An ironman battle has no quick saves.
	game->getCampaign()->setIronman(true);
	const size_t screens = game->getStates().size();
	key(*topAs<BattlescapeState>(), Options::keyQuickSave);
	key(*topAs<BattlescapeState>(), Options::keyQuickLoad);
	EXPECT_EQ(game->getStates().size(), screens);
}

TEST_F(BattleLoadTest, TheTerrainOfTheBattleInPlayStaysLoadedThroughALoad)
{
	writeBattle("Battle.sav");
	startCampaign(L"Running");
	load("Battle.sav");
	Battlefield *first = battle();
	ASSERT_NE(first, nullptr);
	MapDataSet *urban = first->getMapDataSets()[BattleFixture::SET_URBAN];

	// A save whose terrain fails leaves the battle in play with its sets.
	writeBattle("Broken.sav");
	changeSave("Broken.sav", [](YAML::Node battle) {
		std::vector<unsigned char> bytes = YAML::DecodeBase64(battle["binTiles"].as<std::string>());
		// The first cell's floor: a record beyond the set.
		bytes[4] = 200;
		battle["binTiles"] = YAML::EncodeBase64(bytes.data(), bytes.size());
	});
	load("Broken.sav", ScreenOrigin::Battle);
	EXPECT_EQ(battle(), first);
	EXPECT_NE(topAs<ErrorMessageState>(), nullptr);
	EXPECT_TRUE(urban->isLoaded());
	game->popState();

	// Loading again, the new battle's sets are loaded after the old one went.
	load("Battle.sav", ScreenOrigin::Battle);
	ASSERT_NE(battle(), first);
	ASSERT_NE(battle(), nullptr);
	EXPECT_TRUE(urban->isLoaded());
	EXPECT_EQ(battle()->tileAt(Position(0, 0, 0))->partData(MapTile::FLOOR), urban->getRecord(1));
}

TEST_F(BattleLoadTest, ARefusedBattleSaveLeavesTheRunningBattleAndItsRandomState)
{
	Options::newSeedOnLoad = false;
	writeBattle("Battle.sav");
	startCampaign(L"Running");
	load("Battle.sav");
	Battlefield *running = battle();
	ASSERT_NE(running, nullptr);
	State *screen = top();
	const struct
	{
		const char *file;
		std::function<void(YAML::Node)> change;
		std::wstring shown;
	} cases[] = {
		{"Deep.sav", [](YAML::Node b) { b["depth"] = 1000; }, L"Deep.sav: battleGame: depth 1000 is out of range"},
		// A depth whose palette the game's data lacks.
		{"Dark.sav", [](YAML::Node b) { b["depth"] = 2; }, L"Dark.sav: battleGame: depth 2 has no palette PAL_BATTLESCAPE_2"},
		{"Record.sav",
			[](YAML::Node b)
			{
				std::vector<unsigned char> bytes = YAML::DecodeBase64(b["binTiles"].as<std::string>());
				// The first cell's floor: record 30000 of the set.
				bytes[4] = 30000 & 0xFF;
				bytes[5] = 30000 >> 8;
				b["binTiles"] = YAML::EncodeBase64(bytes.data(), bytes.size());
			},
			L"Record.sav: Map cell (0,0,0) names record 30000 of terrain set"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.file);
		writeBattle(c.file);
		changeSave(c.file, c.change);
		RNG::setSeed(777);
		load(c.file, ScreenOrigin::Battle);
		EXPECT_EQ(RNG::getSeed(), 777u);
		EXPECT_EQ(battle(), running);
		EXPECT_NE(errorShown().find(c.shown), std::wstring::npos) << Language::wideToUtf8(errorShown());
		ASSERT_EQ(game->getStates().size(), 3u);
		EXPECT_EQ(game->getStates()[1], screen);
		game->popState();
	}
}

TEST_F(BattleLoadTest, ABattleScreenThatCannotBeBuiltLeavesNothingBehind)
{
	writeBattle("Battle.sav");
	startCampaign(L"Running");
	load("Battle.sav");
	ASSERT_NE(battle(), nullptr);
	// The palette of its depth is missing: the screen is refused before it takes anything.
	battle()->setDepth(3);
	try
	{
		delete BattlescapeState::open();
		ADD_FAILURE() << "a battle screen without its palette";
	}
	catch (const Exception &e)
	{
		EXPECT_STREQ(e.what(), "Palette PAL_BATTLESCAPE_3 is not loaded");
	}
}

TEST_F(BattleLoadTest, ABattleCutShortIsRefusedAndTheMenuStays)
{
	writeBattle("Cut.sav");
	changeSave("Cut.sav", [](YAML::Node battle) {
		const std::string blocks = battle["binTiles"].as<std::string>();
		battle["binTiles"] = blocks.substr(0, blocks.size() / 8 * 4);
	});
	show(new ListLoadState(ScreenOrigin::MainMenu));
	load("Cut.sav");
	EXPECT_EQ(game->getCampaign(), nullptr);
	const std::wstring shown = errorShown();
	EXPECT_EQ(shown.rfind(L"The game could not be loaded.\x02" L"Cut.sav: battleGame: binTiles holds", 0), 0u)
		<< Language::wideToUtf8(shown);
	EXPECT_EQ(game->getStates().size(), 3u);

	// A save made in battle that lost its battle is refused too.
	writeBattle("Lost.sav");
	const std::string text = user.read("Lost.sav");
	user.write("Lost.sav", text.substr(0, text.find("battleGame:")));
	game->popState();
	load("Lost.sav");
	EXPECT_NE(errorShown().find(L"Lost.sav: the key 'battleGame' is missing"), std::wstring::npos)
		<< Language::wideToUtf8(errorShown());
}

TEST_F(BattleLoadTest, NoBattleScreenOpensOverACampaignWithoutABattle)
{
	startCampaign(L"Running");
	EXPECT_EQ(BattlescapeState::open(), nullptr);
	// The options applied in battle rebuild the screens: the world map alone.
	OptionsBaseState::reopenOrigin(ScreenOrigin::Battle);
	EXPECT_EQ(game->getStates().size(), 1u);
	EXPECT_NE(topAs<WorldMapMarker>(), nullptr);
}

TEST_F(BattleLoadTest, TheBattleScreenPlaysTheTurnsThroughItsPopUps)
{
	writeBattle("Battle.sav");
	startCampaign(L"Running");
	load("Battle.sav");
	auto *screen = topAs<BattlescapeState>();
	ASSERT_NE(screen, nullptr);
	ASSERT_NE(screen->getBattleGame(), nullptr);
	CombatItem *grenade = battle()->getUnits()[1]->getItem("STR_BELT", 0, 0);
	ASSERT_EQ(grenade->getFuseTimer(), 3);

	key(*screen, Options::keyBattleEndTurn);
	const auto turnShown = [this] {
		auto *turn = topAs<NextTurnState>();
		return turn != nullptr ? turn->getTurn()->getText() + L" " + turn->getSide()->getText() : std::wstring();
	};
	EXPECT_EQ(turnShown(), L"Turn 1 Side: Aliens");
	// The game ticks the screen below once before its init.
	key(*top(), SDLK_SPACE);
	screen->tick();
	EXPECT_EQ(battle()->getSide(), Battlefield::SIDE_HOSTILE);
	screen->init();
	// The aliens' and the civilians' turns run on the screen's frames, up to the next pop-up.
	for (int i = 0; i < 2000 && top() == screen; ++i)
	{
		screen->tick();
		now() += 20;
	}
	EXPECT_EQ(turnShown(), L"Turn 2 Side: Keru");
	// Closed: back on the selected soldier; turn 2 is no turn for the automatic save.
	key(*top(), SDLK_SPACE);
	EXPECT_EQ(top(), screen);
	screen->init();
	EXPECT_EQ(battle()->getTurn(), 2);
	EXPECT_EQ(battle()->getSide(), Battlefield::SIDE_PLAYER);
	EXPECT_EQ(grenade->getFuseTimer(), 1);
	// The player's turn after the first starts with the panic pass, which ends on the next frame.
	EXPECT_FALSE(screen->getBattleGame()->getPlayerPanicDone());
	screen->tick();
	EXPECT_TRUE(screen->getBattleGame()->getPlayerPanicDone());

	CombatUnit *first = battle()->getSelectedUnit();
	ASSERT_NE(first, nullptr);
	key(*screen, Options::keyBattleNextUnit);
	CombatUnit *next = battle()->getSelectedUnit();
	EXPECT_NE(next, first);
	ASSERT_NE(next, nullptr);
	EXPECT_EQ(next->getFaction(), CombatUnit::FACTION_PLAYER);
	key(*screen, Options::keyBattlePrevUnit);
	EXPECT_EQ(battle()->getSelectedUnit(), first);
}

TEST_F(BattleLoadTest, ABattleWithoutAliensEndsWhenTheTurnScreenCloses)
{
	for (bool quick : {true, false})
	{
		SCOPED_TRACE(quick);
		writeBattle("Won.sav", [quick](BattleFixture &fixture) {
			fixture.campaign().setMonthsPassed(quick ? -1 : 3);
			for (CombatUnit *unit : fixture.battle().getUnits())
			{
				if (unit->getOriginalFaction() == CombatUnit::FACTION_HOSTILE)
					unit->setHealth(0);
			}
		});
		startCampaign(L"Running");
		load("Won.sav");
		auto *screen = topAs<BattlescapeState>();
		ASSERT_NE(screen, nullptr);
		// The aliens fall first, on the state timer.
		for (int n = 0; n < 20 && screen->getBattleGame()->isBusy(); ++n)
			screen->onStateTimer();
		key(*screen, Options::keyBattleEndTurn);
		ASSERT_NE(topAs<NextTurnState>(), nullptr);
		// Its close ends the battle, which goes once the screen below is back.
		key(*top(), SDLK_SPACE);
		screen->init();
		screen->tick();
		if (quick)
		{
			// The throw-away campaign goes with its battle.
			EXPECT_NE(topAs<MainMenuState>(), nullptr);
			EXPECT_EQ(game->getCampaign(), nullptr);
		}
		else
		{
			EXPECT_NE(topAs<WorldMapMarker>(), nullptr);
			ASSERT_NE(game->getCampaign(), nullptr);
			EXPECT_EQ(battle(), nullptr);
		}
		EXPECT_NE(user.read("orvane.log").find("The battle is over: won on turn 1, 3 live soldiers, 0 live aliens"),
			std::string::npos);
		game->setState(worldMap = new WorldMapMarker());
	}
}
