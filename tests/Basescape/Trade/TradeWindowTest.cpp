#include <gtest/gtest.h>
#include <csignal>
#include <memory>
#include <string>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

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

struct TradeWindowTest : ProgramWindowTest
{
	TradeWindowTest() : ProgramWindowTest("Basescape-screenshots") {}

	SampleBase sampleBase()
	{
		SampleBase out;
		withRules([&](Ruleset &rules) {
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
		});
		return out;
	}
};

TEST_F(TradeWindowTest, PurchasesAndSalesFromTheBaseScreenAreInTheQuickSave)
{
	const SampleBase sample = sampleBase();
	// The lists show twelve rows of ten pixels from y 44.
	ASSERT_GE(sample.magazineRow, 0);
	ASSERT_LT(sample.magazineRow, 12);
	ASSERT_GE(sample.sidearmRow, 0);
	ASSERT_LT(sample.sidearmRow, 12);
	ASSERT_GT(sample.magazines, 0);

	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	// The main menu, the difficulty choice, then the world map.
	ASSERT_NO_FATAL_FAILURE(startCampaign(window, program, "trade-"));
	ASSERT_TRUE(shootUntil(window, program,
		[&](const Picture &p) { std::string why; return showsWorldMap(p, data, why); }, "trade-world-map"));
	const std::vector<YAML::Node> before = freshQuickSave(window);
	ASSERT_EQ(before.size(), 2u) << "no quick save before trading";
	const int fundsBefore = before[1]["funds"][before[1]["funds"].size() - 1].as<int>();

	// Each screen is used once it has come to rest: a click that comes while it opens is lost.
	const auto clickAt = [&](int px, int py, unsigned button = 1) {
		return [this, window, px, py, button] { click(window, px, py, button, 0); };
	};
	ASSERT_TRUE(settleAfter(window, program, [&] { x.pressKey(window, XK_b); }, "trade-base"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(250, 167), "purchase"));
	// The rows' up arrows sit at x 235 of the purchase list, 190 of the sale list.
	click(window, 240, 48);
	click(window, 240, 48);
	ASSERT_TRUE(settleAfter(window, program, clickAt(240, 44 + 10 * sample.magazineRow + 4, 3), "purchase-planned"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(80, 184), "purchase-done"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(250, 180), "sell"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(195, 44 + 10 * sample.sidearmRow + 4, 3), "sell-planned"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(80, 184), "sell-done"));
	press(window, XK_Escape);

	const std::vector<YAML::Node> after = freshQuickSave(window);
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
