#include "SaveScreensFixture.h"
#include <functional>
#include <yaml-cpp/yaml.h>
#include "Battlescape/BattleTestSupport.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CombatItem.h"
#include "FrontEnd/BattleStandInState.h"
#include "FrontEnd/ErrorMessageState.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/ListLoadState.h"
#include "FrontEnd/LoadGameState.h"
#include "FrontEnd/PauseState.h"
#include "FrontEnd/SaveGameState.h"
#include "Rules/MapData.h"
#include "Rules/MapDataSet.h"
#include "Widgets/TextList.h"

using namespace Orvane;
using namespace Orvane::Testing;
using Fixtures::BattleFixture;

namespace
{

/// The save and load screens with the battle fixture's rules and terrain, the stand-in as the
/// battle screen.
struct BattleLoadTest : SaveScreensTest
{
	void SetUp() override
	{
		SaveScreensTest::SetUp();
		Options::dataFolder = battleDataFolder();
		game->buildRuleset();
		game->switchLanguage("en-US");
		OptionsBaseState::openers.battlescape = [] { return new BattleStandInState(); };
		Options::baseXBattlescape = 320;
		Options::baseYBattlescape = 200;
		Options::baseXGeoscape = 400;
		Options::baseYGeoscape = 250;
		useVoxelShapes();
	}

	/// The shapes every unit's armour names; the fixture that writes a save takes them along.
	void useVoxelShapes()
	{
		game->getResourcePack()->getVoxelData().clear();
		MapDataSet::loadLOFTEMPS(battleDataFolder() + "GEODATA/LOFTEMPS.DAT", game->getResourcePack()->getVoxelData());
	}
	/// The fixture's standard battle, changed first, as a save of the user folder.
	void writeBattle(const std::string &file, const std::function<void(BattleFixture &)> &change = nullptr)
	{
		{
			BattleFixture fixture(battleDataFolder());
			fixture.standard();
			if (change)
				change(fixture);
			fixture.writeSave(user.path(), file);
		}
		useVoxelShapes();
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
	Battlefield *battle() const { return game->getCampaign() != nullptr ? game->getCampaign()->getBattle() : nullptr; }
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
	auto *standIn = topAs<BattleStandInState>();
	ASSERT_NE(standIn, nullptr);
	EXPECT_EQ(battle()->getBattleScreen(), standIn);
	EXPECT_EQ(Options::baseXResolution, 320);
	EXPECT_EQ(Options::baseYResolution, 200);
	// The terrain is read and linked, the engines made.
	const MapTile *door = battle()->tileAt(Position(6, 7, 0));
	ASSERT_NE(door->partData(MapTile::WEST_WALL), nullptr);
	EXPECT_TRUE(door->partData(MapTile::WEST_WALL)->isUfoDoor());
	EXPECT_NE(battle()->getTileEngine(), nullptr);
	EXPECT_NE(battle()->getPathfinding(), nullptr);

	// The read-out: the mission, the turn, the side and the selected unit; a row a unit.
	EXPECT_EQ(standIn->getHeading()->getText(), L"UFO Crash Recovery");
	EXPECT_EQ(standIn->getSummary()->getText(), L"Turn 1    Side: Keru    Selected: Soldier A");
	TextList *rows = standIn->getUnitList();
	ASSERT_EQ(rows->getRows(), 11u);
	EXPECT_EQ(rows->getCell(0, 0)->getText(), L"A");
	EXPECT_EQ(rows->getCell(0, 1)->getText(), L"Soldier A");
	EXPECT_EQ(rows->getCell(0, 2)->getText(), L"(2,2,0)");
	EXPECT_EQ(rows->getCell(0, 5)->getText(), L"Standing");
	EXPECT_EQ(rows->getCell(10, 5)->getText(), L"Stunned");
	const CombatUnit *first = battle()->getUnits()[0];
	EXPECT_EQ(rows->getCell(0, 3)->getText(), std::to_wstring(first->getTU()));
	EXPECT_EQ(rows->getCell(0, 4)->getText(), std::to_wstring(first->getHealth()));
	// The ground level, where the letters of the units on it stand on their cells.
	EXPECT_EQ(standIn->getLevelText()->getText(), L"Level 0");
	const int cell = BattleStandInState::cellSize(10, 10);
	EXPECT_EQ(cell, 9);
	const Text *letterA = standIn->getGridLetters()[0];
	EXPECT_TRUE(letterA->getVisible());
	EXPECT_EQ(letterA->getText(), L"A");
	EXPECT_EQ((letterA->getX() - standIn->getGrid()->getX()) / cell, 2);
	EXPECT_EQ((letterA->getY() - standIn->getGrid()->getY()) / cell, 2);
	// The Ossuan stands on the UFO's deck, the stunned Palid lies as its body.
	EXPECT_FALSE(standIn->getGridLetters()[5]->getVisible());
	EXPECT_FALSE(standIn->getGridLetters()[10]->getVisible());
	EXPECT_EQ(standIn->mapToScreen(Position(2, 2, 0)).x, standIn->getGrid()->getX() + 2 * cell);
}

TEST_F(BattleLoadTest, TheStandInAnswersTheGameMenuAndTheQuickKeys)
{
	writeBattle("Battle.sav");
	startCampaign(L"Running");
	load("Battle.sav");
	auto *standIn = topAs<BattleStandInState>();
	ASSERT_NE(standIn, nullptr);
	key(*standIn, Options::keyBattleOptions);
	EXPECT_NE(topAs<PauseState>(), nullptr);
	game->popState();

	key(*standIn, Options::keyQuickSave);
	ASSERT_NE(topAs<SaveGameState>(), nullptr);
	work();
	const YAML::Node body = YAML::LoadAll(user.read(Campaign::QUICKSAVE))[1];
	EXPECT_TRUE(body["battleGame"].IsMap());
	EXPECT_EQ(YAML::LoadAll(user.read(Campaign::QUICKSAVE))[0]["turn"].as<int>(), 1);

	// The quick load brings the battle back on a new stand-in.
	Campaign *before = game->getCampaign();
	standIn = topAs<BattleStandInState>();
	ASSERT_NE(standIn, nullptr);
	key(*standIn, Options::keyQuickLoad);
	ASSERT_NE(topAs<LoadGameState>(), nullptr);
	work();
	EXPECT_NE(game->getCampaign(), before);
	ASSERT_NE(topAs<BattleStandInState>(), nullptr);
	EXPECT_EQ(battle()->getBattleScreen(), topAs<BattleStandInState>());

	// An ironman battle has no quick saves.
	game->getCampaign()->setIronman(true);
	const size_t screens = game->getStates().size();
	key(*topAs<BattleStandInState>(), Options::keyQuickSave);
	key(*topAs<BattleStandInState>(), Options::keyQuickLoad);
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

TEST_F(BattleLoadTest, AStandInWithoutABattleShowsNothingOfOne)
{
	startCampaign(L"Running");
	auto *standIn = show(new BattleStandInState());
	EXPECT_EQ(standIn->getUnitList()->getRows(), 0u);
	EXPECT_EQ(standIn->getHeading()->getText(), L"");
}

TEST_F(BattleLoadTest, TheStandInPlaysTheTurnsThroughItsPopUps)
{
	writeBattle("Battle.sav");
	startCampaign(L"Running");
	load("Battle.sav");
	auto *standIn = topAs<BattleStandInState>();
	ASSERT_NE(standIn, nullptr);
	ASSERT_NE(standIn->getBattleGame(), nullptr);
	CombatItem *grenade = battle()->getUnits()[1]->getItem("STR_BELT", 0, 0);
	ASSERT_EQ(grenade->getFuseTimer(), 3);

	key(*standIn, Options::keyBattleEndTurn);
	EXPECT_EQ(errorShown(), L"Turn 1\nSide: Aliens");
	key(*standIn, Options::keyBattleEndTurn); // under the pop-up: nothing
	// The game ticks the screen below once before its init.
	game->popState();
	standIn->tick();
	EXPECT_EQ(battle()->getSide(), Battlefield::SIDE_HOSTILE);
	standIn->init();
	// The aliens' and the civilians' turns run on the screen's frames, up to the next pop-up.
	for (int i = 0; i < 2000 && top() == standIn; ++i)
	{
		standIn->tick();
		now() += 20;
	}
	EXPECT_EQ(errorShown(), L"Turn 2\nSide: Keru");
	game->popState();
	standIn->init();
	EXPECT_EQ(battle()->getTurn(), 2);
	EXPECT_EQ(battle()->getSide(), Battlefield::SIDE_PLAYER);
	EXPECT_EQ(grenade->getFuseTimer(), 1);
	// The player's turn after the first starts with the panic pass, which ends on the next frame.
	EXPECT_FALSE(standIn->getBattleGame()->getPlayerPanicDone());
	standIn->tick();
	EXPECT_TRUE(standIn->getBattleGame()->getPlayerPanicDone());

	CombatUnit *first = battle()->getSelectedUnit();
	ASSERT_NE(first, nullptr);
	key(*standIn, Options::keyBattleNextUnit);
	CombatUnit *next = battle()->getSelectedUnit();
	EXPECT_NE(next, first);
	ASSERT_NE(next, nullptr);
	EXPECT_EQ(next->getFaction(), CombatUnit::FACTION_PLAYER);
	key(*standIn, Options::keyBattlePrevUnit);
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
		auto *standIn = topAs<BattleStandInState>();
		ASSERT_NE(standIn, nullptr);
		// The aliens fall first, on the state timer.
		for (int n = 0; n < 20 && standIn->getBattleGame()->isBusy(); ++n)
			standIn->onStateStep();
		key(*standIn, Options::keyBattleEndTurn);
		ASSERT_NE(topAs<ErrorMessageState>(), nullptr);
		game->popState();
		standIn->tick();
		standIn->init();
		standIn->tick();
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
