#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include "Support/FirstBaseSite.h"
#include "Support/WindowProbe.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";
/// The equipment list's place on the 320 x 200 layout, the height of a row in the sample
/// font, the rows that fit and the x of the rows' right arrows.
const int LIST_Y = 40, ROW_HEIGHT = 10, VISIBLE_ROWS = 12, RIGHT_ARROW_X = 228;

/// The program on the sample data, driven to the equipment of the first craft from a
/// campaign's base and from the quick battle's set-up.
struct CraftEquipmentWindowTest : ::testing::Test
{
	TempDir dir;
	std::string data, user, config;
	XClient x;
	int shots = 0;

	void SetUp() override
	{
		data = dir.path() + "data/";
		user = dir.path() + "user/";
		config = dir.path() + "config/";
		for (const std::string &folder : {data, user, config})
			ASSERT_TRUE(PlatformFiles::createFolder(folder));
		ASSERT_TRUE(x.ready()) << "no X display";
		ASSERT_TRUE(PlatformFiles::fileExists(programPath()));
		Fixtures::writeSampleData(data);
	}

	/// A click on a point of the 320 x 200 layout, which the 640 x 400 window shows twice as large.
	void click(XClient::WindowId window, int px, int py, unsigned button = 1)
	{
		x.click(window, px * 2 + 1, py * 2 + 1, button);
		std::this_thread::sleep_for(std::chrono::milliseconds(600));
	}
	void press(XClient::WindowId window, XClient::Key key)
	{
		x.pressKey(window, key);
		std::this_thread::sleep_for(std::chrono::milliseconds(400));
	}

	/// Takes screenshots with F12 until one passes the check or the time is up; the last one
	/// checked is kept in the build folder for a person to look at.
	bool shootUntil(XClient::WindowId window, Program &program,
		const std::function<bool(const Picture &, std::string &)> &check, const std::string &keepAs, std::string &why)
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		why = "no screenshot";
		while (std::chrono::steady_clock::now() < end && !program.exited())
		{
			char name[32];
			std::snprintf(name, sizeof(name), "screen%03d.png", shots);
			const std::string shot = user + name;
			x.pressKey(window, XK_F12);
			if (!waitFor([&] { return PlatformFiles::fileExists(shot); }, 5000))
				continue;
			++shots;
			Picture taken;
			if (!waitFor([&] { return (taken = Picture()).load(shot); }, 2000))
				continue;
			const bool passed = check(taken, why);
			std::error_code error;
			std::filesystem::create_directories("Basescape-screenshots", error);
			std::filesystem::copy_file(shot, "Basescape-screenshots/" + keepAs + ".png",
				std::filesystem::copy_options::overwrite_existing, error);
			if (passed)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}
	bool settle(XClient::WindowId window, Program &program, const std::string &keepAs, std::string &why)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(500));
		auto keep = [](const Picture &, std::string &) { return true; };
		return shootUntil(window, program, keep, keepAs, why);
	}

	/// Of a new campaign: the first craft's count of the item aboard, the first base's stock
	/// and the item's row on the equipment screen: the kinds fit for battle that the stores or
	/// the craft hold, in the rules' order.
	void firstCraft(const std::string &item, int &aboard, int &stock, int &row)
	{
		Options::declareOptions();
		Options::resetDefault();
		Options::dataFolder = data;
		const std::vector<std::string> oldSearch = Options::searchFolders;
		Options::searchFolders.clear();
		{
			Ruleset rules;
			rules.loadRulesets(Options::rulesets);
			rules.sortLists();
			std::unique_ptr<Campaign> campaign(rules.newSave());
			const Base *base = campaign->getBases()->front();
			const Craft *craft = base->getCrafts()->front();
			aboard = craft->getItems()->getItem(item);
			stock = base->getItems()->getItem(item);
			row = 0;
			for (const std::string &type : rules.getItemsList())
			{
				if (type == item)
					break;
				const RuleItem *rule = rules.getItem(type);
				const int held = rule->isFixed() ? craft->getVehicleCount(type) : craft->getItems()->getItem(type);
				if (rule->getBigSprite() >= 0 && rule->getBattleType() != 0 && rule->getBattleType() != 11 &&
					campaign->hasDiscoveredAll(rule->getRequirements()) && (held > 0 || base->getItems()->getItem(type) > 0))
					++row;
			}
		}
		Options::searchFolders = oldSearch;
		Options::resetDefault();
		Options::dataFolder.clear();
	}

	XClient::WindowId start(Program &program)
	{
		XClient::WindowId window = 0;
		waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
		return window;
	}
	bool mainMenu(XClient::WindowId window, Program &program, std::string &why)
	{
		auto isMainMenu = [](const Picture &p, std::string &reason) {
			reason = "not the main menu";
			return p.black(20, 20) && !p.black(320, 200);
		};
		return shootUntil(window, program, isMainMenu, "equipment-main-menu", why);
	}
};

TEST_F(CraftEquipmentWindowTest, TheKestrelTakesTheGrenadeStockAndTheSaveHoldsNoBattle)
{
	int aboard = 0, stock = 0, row = 0;
	firstCraft("STR_FRAG_GRENADE", aboard, stock, row);
	ASSERT_GT(stock, 0);
	ASSERT_LT(row, VISIBLE_ROWS) << "the grenades' row is scrolled away";
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = start(program);
	ASSERT_NE(window, 0u) << "no window";
	std::string why;
	ASSERT_TRUE(mainMenu(window, program, why)) << why;
	click(window, 100, 100);
	auto isNewGame = [](const Picture &p, std::string &reason) {
		reason = "not the difficulty choice";
		return p.black(40, 40) && !p.black(320, 100);
	};
	ASSERT_TRUE(shootUntil(window, program, isNewGame, "equipment-new-game", why)) << why;
	click(window, 118, 171);
	{
		std::string site;
		ASSERT_TRUE(placeFirstBase(x, window, data, "Alpha", site)) << site;
	}
	auto isWorldMap = [&](const Picture &p, std::string &reason) { return showsWorldMap(p, data, reason); };
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "equipment-world-map", why)) << why;
	press(window, XK_b);
	ASSERT_TRUE(settle(window, program, "equipment-base", why)) << why;

	// Equip Craft, the Kestrel (the first row), its equipment.
	click(window, 256, 58 + 3 * 13 + 6);
	ASSERT_TRUE(settle(window, program, "equipment-craft-list", why)) << why;
	click(window, 60, 58 + 5);
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	ASSERT_TRUE(settle(window, program, "equipment-kestrel", why)) << why;
	// On the way, the crew and their armour, each left with its OK.
	click(window, 46, 104);
	ASSERT_TRUE(settle(window, program, "equipment-crew", why)) << why;
	click(window, 160, 184);
	click(window, 46, 152);
	ASSERT_TRUE(settle(window, program, "equipment-crew-armour", why)) << why;
	click(window, 160, 184);
	click(window, 46, 128);
	ASSERT_TRUE(settle(window, program, "equipment-list", why)) << why;
	// The whole stock of grenades aboard with a right click on their right arrow.
	click(window, RIGHT_ARROW_X, LIST_Y + ROW_HEIGHT * row + 4, 3);
	ASSERT_TRUE(settle(window, program, "equipment-grenades-aboard", why)) << why;
	// The inventory button, then the OKs of the equipment, the craft and the craft list.
	click(window, 80, 184);
	ASSERT_TRUE(settle(window, program, "equipment-inventory", why)) << why;
	click(window, 240, 184);
	click(window, 160, 180);
	click(window, 160, 184);
	press(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "equipment-world-map-again", why)) << why;
	press(window, XK_F5);

	const std::string save = user + "_quick_.asav";
	ASSERT_TRUE(waitFor([&] { return PlatformFiles::fileExists(save); }, 10000)) << "no quick save";
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	const std::vector<YAML::Node> documents = YAML::LoadAllFromFile(save);
	ASSERT_EQ(documents.size(), 2u);
	const YAML::Node base = documents[1]["bases"][0];
	const YAML::Node kestrel = base["crafts"][0];
	ASSERT_TRUE(kestrel.IsMap()) << save;
	EXPECT_EQ(kestrel["type"].as<std::string>(), "STR_KESTREL");
	EXPECT_EQ(kestrel["items"]["STR_FRAG_GRENADE"].as<int>(0), aboard + stock);
	EXPECT_EQ(base["items"]["STR_FRAG_GRENADE"].as<int>(0), 0);
	EXPECT_FALSE(kestrel["inBattlescape"].as<bool>(false));
	EXPECT_FALSE(documents[1]["battleGame"].IsDefined());
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

TEST_F(CraftEquipmentWindowTest, TheQuickBattlesCraftUnloadedIsSavedEmpty)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = start(program);
	ASSERT_NE(window, 0u) << "no window";
	std::string why;
	ASSERT_TRUE(mainMenu(window, program, why)) << why;
	click(window, 210, 100);
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	ASSERT_TRUE(settle(window, program, "equipment-battle-setup", why)) << why;
	// Equip craft, Equipment, Unload, then the OKs of the equipment and the craft, and Cancel.
	click(window, 259, 54);
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	click(window, 46, 128);
	ASSERT_TRUE(settle(window, program, "equipment-battle-list", why)) << why;
	click(window, 80, 184);
	ASSERT_TRUE(settle(window, program, "equipment-battle-unloaded", why)) << why;
	click(window, 240, 184);
	click(window, 160, 180);
	click(window, 160, 184);
	const std::string cfg = config + "battle.cfg";
	ASSERT_TRUE(waitFor([&] { return PlatformFiles::fileExists(cfg); }, 10000)) << "no battle.cfg";
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	const YAML::Node saved = YAML::LoadFile(cfg);
	const YAML::Node craft = saved["base"]["crafts"][0];
	ASSERT_TRUE(craft.IsMap()) << cfg;
	const YAML::Node items = craft["items"];
	EXPECT_TRUE(!items.IsDefined() || items.size() == 0) << YAML::Dump(items);
	EXPECT_TRUE(!craft["vehicles"].IsDefined() || craft["vehicles"].size() == 0);
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
