#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Engine/PlatformFiles.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

/// The equipment list's place on the 320 x 200 layout, the height of a row in the sample
/// font, the rows that fit and the x of the rows' right arrows.
const int LIST_Y = 40, ROW_HEIGHT = 10, VISIBLE_ROWS = 12, RIGHT_ARROW_X = 228;

/// The program on the sample data, driven to the equipment of the first craft from a
/// campaign's base and from the quick battle's set-up.
struct CraftEquipmentWindowTest : ProgramWindowTest
{
	CraftEquipmentWindowTest() : ProgramWindowTest("Basescape-screenshots") {}

	/// A screenshot kept once the screen has had the time to draw what the last step opened.
	bool settle(XClient::WindowId window, Program &program, const std::string &keepAs, std::string &why)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(500));
		return shootUntil(window, program, [](const Picture &, std::string &) { return true; }, keepAs, why);
	}

	/// Of a new campaign: the first craft's count of the item aboard, the first base's stock
	/// and the item's row on the equipment screen: the kinds fit for battle that the stores or
	/// the craft hold, in the rules' order.
	void firstCraft(const std::string &item, int &aboard, int &stock, int &row)
	{
		withRules([&](Ruleset &rules) {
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
		});
	}
};

TEST_F(CraftEquipmentWindowTest, TheKestrelTakesTheGrenadeStockAndTheSaveHoldsNoBattle)
{
	int aboard = 0, stock = 0, row = 0;
	ASSERT_NO_FATAL_FAILURE(firstCraft("STR_FRAG_GRENADE", aboard, stock, row));
	ASSERT_GT(stock, 0);
	ASSERT_LT(row, VISIBLE_ROWS) << "the grenades' row is scrolled away";
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	ASSERT_NO_FATAL_FAILURE(startCampaign(window, program, "equipment-"));
	std::string why;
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
	// The inventory button, then the OKs of the inventory, the equipment, the craft and the
	// craft list.
	click(window, 80, 184);
	ASSERT_TRUE(settle(window, program, "equipment-inventory", why)) << why;
	click(window, 254, 12);
	ASSERT_TRUE(settle(window, program, "equipment-after-inventory", why)) << why;
	click(window, 240, 184);
	click(window, 160, 180);
	click(window, 160, 184);
	press(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "equipment-world-map-again", why)) << why;

	const std::vector<YAML::Node> documents = freshQuickSave(window);
	ASSERT_FALSE(documents.empty()) << "no quick save";
	ASSERT_EQ(documents.size(), 2u);
	const YAML::Node base = documents[1]["bases"][0];
	const YAML::Node kestrel = base["crafts"][0];
	ASSERT_TRUE(kestrel.IsMap()) << quickSaveFile();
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
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	std::string why;
	ASSERT_TRUE(mainMenu(window, program, "equipment-main-menu", why)) << why;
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
