#include <gtest/gtest.h>
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/GameClock.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Campaign/TerrorSite.h"
#include "Engine/PlatformFiles.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

constexpr double DEG = 3.141592653589793 / 180;

/// A campaign on the sample data a minute before one o'clock with its store space enforced:
/// the base holds one kind of item only, more than its stores take; a terror site lies at the
/// centre of the globe, far from the base.
struct HourlySaleWindowTest : ProgramWindowTest
{
	std::string item;
	int count = 0, saleRow = -1, siteId = 0;

	HourlySaleWindowTest() : ProgramWindowTest("Geoscape-screenshots") {}

	void SetUp() override
	{
		ProgramWindowTest::SetUp();
		if (HasFatalFailure())
			return;
		withRules([&](Ruleset &rules) { writeSave(rules); });
		dir.write("config/options.cfg", "options:\n  storageLimitsEnforced: true\n");
	}

	void writeSave(Ruleset &rules)
	{
		std::unique_ptr<Campaign> campaign(rules.newSave());
		campaign->setName(L"Full stores");
		campaign->setMonthsPassed(0);
		*campaign->getTime() = GameClock(0, 59, 12, 3, 5, 1, 1999);
		Base *base = campaign->getBases()->front();
		base->setName(L"Alpha");
		base->setLongitude(250 * DEG);
		base->setLatitude(-40 * DEG);
		ItemStock &stores = *base->getItems();
		for (const auto &[type, quantity] : std::map<std::string, int>(stores.getContents()))
			stores.removeItem(type, quantity);
		// The sale screen's rows: soldiers at home, crafts at home, the staff, then the items.
		saleRow = (base->getScientists() > 0) + (base->getEngineers() > 0);
		for (const Soldier *soldier : *base->getSoldiers())
			saleRow += soldier->getCraft() == nullptr;
		for (const Craft *craft : *base->getCrafts())
			saleRow += craft->getStatus() != Craft::OUT;
		for (const std::string &type : rules.getItemsList())
		{
			const RuleItem *rule = rules.getItem(type);
			if (rule->getSize() >= 1 && rule->getSellCost() > 0 && !rule->isAlien())
			{
				item = type;
				count = static_cast<int>(std::ceil((base->getAvailableStores() + 1) / rule->getSize()));
				stores.addItem(type, count);
				break;
			}
		}
		auto *site = new TerrorSite();
		siteId = campaign->takeNextId("STR_TERROR_SITE");
		site->setId(siteId);
		site->setLongitude(20 * DEG);
		site->setLatitude(-45 * DEG);
		site->setRace("STR_VORRIN");
		site->setSecondsRemaining(48 * 3600);
		campaign->getTerrorSites()->push_back(site);
		campaign->setGlobeLongitude(20 * DEG);
		campaign->setGlobeLatitude(-45 * DEG);
		campaign->save("Full.sav");
	}
};

TEST_F(HourlySaleWindowTest, TheHourOpensTheSaleScreenOfOverfullStoresAndTheTerrorSiteGoesByItsNumber)
{
	ASSERT_FALSE(item.empty()) << "no item to fill the stores with";
	ASSERT_GE(saleRow, 0);
	// The list shows eleven rows of ten pixels from y 55 when store space is enforced.
	ASSERT_LT(saleRow, 11);
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window; status " << program.status();
	std::string why;
	ASSERT_TRUE(openLoadList(window, program, "hourly-sale-"));
	click(window, 40, 45);
	Picture loaded;
	auto worldMap = [&](const Picture &p, std::string &reason) {
		loaded = p;
		return showsWorldMap(p, data, reason);
	};
	ASSERT_TRUE(shootUntil(window, program, worldMap, "hourly-sale-loaded", why)) << why;

	// One o'clock: first the warning over the world map, then the sale screen over it all.
	// The layout points that a window shows where the world map was.
	auto covers = [&](const Picture &p, std::initializer_list<std::pair<int, int>> points) {
		for (const auto &[px, py] : points)
			if (p.at(unsigned(2 * px), unsigned(2 * py)) == loaded.at(unsigned(2 * px), unsigned(2 * py)))
				return false;
		return true;
	};
	auto warning = [&](const Picture &p, std::string &reason) {
		reason = "no warning over the world map";
		return covers(p, {{40, 30}, {128, 170}, {280, 100}});
	};
	ASSERT_TRUE(shootUntil(window, program, warning, "hourly-sale-warning", why)) << why;
	ASSERT_TRUE(settled(window, program, "hourly-sale-warning"));
	press(window, XK_Return);
	auto sale = [&](const Picture &p, std::string &reason) {
		reason = "the sale screen does not cover the panel beside the warning";
		return covers(p, {{292, 15}, {292, 185}, {10, 100}});
	};
	ASSERT_TRUE(shootUntil(window, program, sale, "hourly-sale-screen", why)) << why;

	// Everything of the item sold (the right button on its up arrow), then the one wide OK.
	click(window, 195, 55 + 10 * saleRow + 4, 3);
	ASSERT_TRUE(shoot(window, program, "hourly-sale-planned"));
	click(window, 160, 184);
	auto backOnMap = [&](const Picture &p, std::string &reason) { return showsWorldMap(p, data, reason); };
	ASSERT_TRUE(shootUntil(window, program, backOnMap, "hourly-sale-done", why)) << why;

	// The site at the globe's centre: its information window names it by its number.
	Picture map;
	ASSERT_TRUE(screenshot(window, map));
	click(window, 128, 100);
	auto siteInfo = [&](const Picture &p, std::string &reason) {
		reason = "no window over the globe";
		return !(p.at(2 * 40, 2 * 50) == map.at(2 * 40, 2 * 50)) && !(p.at(2 * 210, 2 * 150) == map.at(2 * 210, 2 * 150));
	};
	ASSERT_TRUE(shootUntil(window, program, siteInfo, "hourly-sale-terror-site", why)) << why;
	ASSERT_TRUE(settled(window, program, "hourly-sale-terror-site"));
	press(window, XK_Escape);
	auto infoGone = [&](const Picture &p, std::string &reason) {
		if (!showsWorldMap(p, data, reason))
			return false;
		reason = "the site's window is still there";
		return p.at(2 * 40, 2 * 50) == map.at(2 * 40, 2 * 50) && p.at(2 * 210, 2 * 150) == map.at(2 * 210, 2 * 150);
	};
	ASSERT_TRUE(shootUntil(window, program, infoGone, "hourly-sale-after", why)) << why;

	const std::vector<YAML::Node> saved = freshQuickSave(window);
	ASSERT_EQ(saved.size(), 2u) << "no quick save";
	const YAML::Node base = saved[1]["bases"][0];
	EXPECT_EQ(base["items"][item].as<int>(0), 0) << item << " still in the stores";
	bool site = false;
	for (const YAML::Node &entry : saved[1]["terrorSites"])
		site = site || entry["id"].as<int>(0) == siteId;
	EXPECT_TRUE(site);

	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
}

}
