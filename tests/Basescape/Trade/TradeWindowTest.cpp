#include <gtest/gtest.h>
#include <chrono>
#include <cmath>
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
#include "Campaign/Soldier.h"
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

/// Where a new campaign's first base puts things on the trade screens, as the program's own
/// rules give it.
struct SampleBase
{
	/// List rows: the carbine magazines on the purchase screen, the sidearms on the sale screen.
	int magazineRow = -1, sidearmRow = -1;
	/// How many magazines the stores take.
	int magazines = 0;
	int sidearmValue = 0;
	int magazinePrice = 0;
};

SampleBase sampleBase(const std::string &data)
{
	Options::declareOptions();
	Options::resetDefault();
	Options::dataFolder = data;
	const std::vector<std::string> oldSearch = Options::searchFolders;
	Options::searchFolders.clear();
	SampleBase out;
	{
		Ruleset rules;
		rules.loadRulesets(Options::rulesets);
		rules.sortLists();
		std::unique_ptr<Campaign> campaign(rules.newSave());
		const Base *base = campaign->getBases()->front();
		int bought = 3, sold = 0;
		for (const Soldier *soldier : *base->getSoldiers())
			sold += soldier->getCraft() == nullptr;
		for (const Craft *craft : *base->getCrafts())
			sold += craft->getStatus() != Craft::OUT;
		sold += (base->getScientists() > 0) + (base->getEngineers() > 0);
		for (const std::string &type : rules.getItemsList())
		{
			const RuleItem *item = rules.getItem(type);
			if (type == "STR_CARBINE_MAG")
			{
				out.magazineRow = bought;
				out.magazinePrice = item->getBuyCost();
				out.magazines = int((base->getAvailableStores() - base->getUsedStores() + 0.05) / item->getSize());
			}
			if (type == "STR_SIDEARM")
			{
				out.sidearmRow = sold;
				out.sidearmValue = item->getSellCost() * base->getItems()->getItem(type);
			}
			bought += item->getBuyCost() != 0;
			sold += base->getItems()->getItem(type) > 0 && !item->isAlien();
		}
	}
	Options::searchFolders = oldSearch;
	Options::resetDefault();
	Options::dataFolder.clear();
	return out;
}

struct TradeWindowTest : ::testing::Test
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
	/// Takes screenshots with F12 until one passes the check or the time is up; the last is
	/// kept in the build folder for a person to look at.
	bool shootUntil(XClient::WindowId window, Program &program, const std::function<bool(const Picture &)> &check,
		const std::string &keepAs)
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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
			if (!waitFor([&] { return taken.load(shot); }, 2000))
				continue;
			const bool passed = check(taken);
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
	bool shoot(XClient::WindowId window, Program &program, const std::string &keepAs)
	{
		return shootUntil(window, program, [](const Picture &) { return true; }, keepAs);
	}
	/// The quick save, written by F5 on the world map, as its two documents.
	std::vector<YAML::Node> quickSave(XClient::WindowId window)
	{
		const std::string save = user + "_quick_.asav";
		std::filesystem::remove(save);
		press(window, XK_F5);
		if (!waitFor([&] { return PlatformFiles::fileExists(save); }, 10000))
			return {};
		std::this_thread::sleep_for(std::chrono::milliseconds(500));
		return YAML::LoadAllFromFile(save);
	}
};

TEST_F(TradeWindowTest, PurchasesAndSalesFromTheBaseScreenAreInTheQuickSave)
{
	const SampleBase sample = sampleBase(data);
	// The lists show twelve rows of ten pixels from y 44.
	ASSERT_GE(sample.magazineRow, 0);
	ASSERT_LT(sample.magazineRow, 12);
	ASSERT_GE(sample.sidearmRow, 0);
	ASSERT_LT(sample.sidearmRow, 12);
	ASSERT_GT(sample.magazines, 0);

	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u) << "no window";
	// The main menu, the difficulty choice, then the world map.
	ASSERT_TRUE(shootUntil(window, program, [](const Picture &p) { return p.black(20, 20) && !p.black(320, 200); },
		"trade-main-menu"));
	click(window, 100, 100);
	ASSERT_TRUE(shootUntil(window, program, [](const Picture &p) { return p.black(40, 40) && !p.black(320, 100); },
		"trade-new-game"));
	click(window, 118, 171);
	{
		std::string site;
		ASSERT_TRUE(placeFirstBase(x, window, data, "Alpha", site)) << site;
	}
	ASSERT_TRUE(shootUntil(window, program,
		[&](const Picture &p) { std::string why; return showsWorldMap(p, data, why); }, "trade-world-map"));
	const std::vector<YAML::Node> before = quickSave(window);
	ASSERT_EQ(before.size(), 2u) << "no quick save before trading";
	const int fundsBefore = before[1]["funds"][before[1]["funds"].size() - 1].as<int>();

	press(window, XK_b);
	ASSERT_TRUE(shoot(window, program, "trade-base"));
	click(window, 250, 167);
	ASSERT_TRUE(shoot(window, program, "purchase"));
	// The rows' up arrows sit at x 235 of the purchase list, 190 of the sale list.
	click(window, 240, 48);
	click(window, 240, 48);
	click(window, 240, 44 + 10 * sample.magazineRow + 4, 3);
	ASSERT_TRUE(shoot(window, program, "purchase-planned"));
	click(window, 80, 184);
	click(window, 250, 180);
	ASSERT_TRUE(shoot(window, program, "sell"));
	click(window, 195, 44 + 10 * sample.sidearmRow + 4, 3);
	ASSERT_TRUE(shoot(window, program, "sell-planned"));
	click(window, 80, 184);
	press(window, XK_Escape);

	const std::vector<YAML::Node> after = quickSave(window);
	ASSERT_EQ(after.size(), 2u) << "no quick save after trading";
	const YAML::Node base = after[1]["bases"][0];
	int soldiers = 0, magazines = -1;
	for (const YAML::Node &transfer : base["transfers"])
	{
		if (transfer["soldier"])
		{
			++soldiers;
			EXPECT_EQ(transfer["hours"].as<int>(), 72);
		}
		else if (transfer["itemId"] && transfer["itemId"].as<std::string>() == "STR_CARBINE_MAG")
			magazines = transfer["itemQty"].as<int>();
	}
	EXPECT_EQ(soldiers, 2);
	EXPECT_EQ(magazines, sample.magazines);
	EXPECT_FALSE(base["items"]["STR_SIDEARM"]);
	const int fundsAfter = after[1]["funds"][after[1]["funds"].size() - 1].as<int>();
	EXPECT_EQ(fundsBefore - fundsAfter, 80000 + sample.magazinePrice * sample.magazines - sample.sidearmValue);
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
