/*
 * Checks the campaign's books, ids, clock, lookups and alien strategy through its public calls.
 * The monthly lists hold one entry per month with the open month last, so many checks read back();
 * closing a month appends an entry and keeps the newest twelve. MonthClose adds a paying country
 * and a base with fixed costs to the shared rules, which makes each closing balance predictable.
 * Lookups run in list order, so the order in which the tests push bases and regions decides the
 * expected result.
 */
#include <gtest/gtest.h>
#include <climits>
#include "Campaign/AlienStrategy.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/GameClock.h"
#include "Campaign/Region.h"
#include "Campaign/Soldier.h"
#include "SavedRecord.h"
#include "CampaignRules.h"
#include "Rules/RuleRegion.h"

using namespace Orvane;

TEST(Campaign, StartsOnTheFirstDayOf1999WithEmptyBooks)
{
	Campaign campaign;
	const GameClock &time = *campaign.getTime();
	EXPECT_EQ(time.getSecond(), 0);
	EXPECT_EQ(time.getMinute(), 0);
	EXPECT_EQ(time.getHour(), 12);
	EXPECT_EQ(time.getWeekday(), 6);
	EXPECT_EQ(time.getDay(), 1);
	EXPECT_EQ(time.getMonth(), 1);
	EXPECT_EQ(time.getYear(), 1999);
	EXPECT_EQ(campaign.getMonthsPassed(), -1);
	// The braces make one element of value 0, not an empty list. The open month exists from the
	// start, so back() is valid before anything has been booked.
	const std::vector<int> one{0};
	EXPECT_EQ(campaign.getFundsList(), one);
	EXPECT_EQ(campaign.getMaintenances(), one);
	EXPECT_EQ(campaign.getResearchScores(), one);
	EXPECT_EQ(campaign.getIncomes(), one);
	EXPECT_EQ(campaign.getExpenditures(), one);
	EXPECT_EQ(campaign.getDifficulty(), 0);
	EXPECT_FALSE(campaign.isIronman());
	EXPECT_TRUE(campaign.getName().empty());
	EXPECT_TRUE(campaign.getBases()->empty());
	EXPECT_EQ(campaign.getTotalMaintenance(), 0);
}

TEST(Campaign, FundChangesAreBookedAndStopAtTheIntRange)
{
	Campaign campaign;
	// Setting the balance books nothing: the income further down is 200, not 1200. The balance
	// runs 1000 - 1500 + 200 = -300, with gains and losses booked apart rather than netted.
	campaign.setFunds(1000);
	campaign.changeFunds(-1500);
	campaign.changeFunds(200);
	EXPECT_EQ(campaign.getFunds(), -300);
	EXPECT_EQ(campaign.getExpenditures().back(), 1500);
	EXPECT_EQ(campaign.getIncomes().back(), 200);

	// The balance and the books stop at the ends, and only what moved is booked.
	campaign.changeFunds(int64_t(INT_MAX) * 4);
	// From -300 up to INT_MAX the balance moves by INT_MAX + 300, which on top of the 200 already
	// booked no longer fits an int, so the income entry stops at INT_MAX as well.
	EXPECT_EQ(campaign.getFunds(), INT_MAX);
	EXPECT_EQ(campaign.getIncomes().back(), INT_MAX);
	// The cast comes before the multiplication, so the product is formed in 64 bits; in plain int
	// it would overflow before the call.
	campaign.changeFunds(int64_t(INT_MIN) * 4);
	EXPECT_EQ(campaign.getFunds(), INT_MIN);
	EXPECT_EQ(campaign.getExpenditures().back(), INT_MAX);
}

TEST(Campaign, IdsStartAtOnePerKind)
{
	Campaign campaign;
	EXPECT_EQ(campaign.takeNextId("STR_UFO"), 1);
	EXPECT_EQ(campaign.takeNextId("STR_UFO"), 2);
	EXPECT_EQ(campaign.takeNextId("STR_SOLDIER"), 1);
	// The map stores the next id to hand out, not the last one given: after 1 and 2 it holds 3.
	EXPECT_EQ(campaign.getIds().at("STR_UFO"), 3);
}

TEST(Campaign, AdvancingPastTheLastSecondOf1999StartsANewMonth)
{
	Campaign campaign;
	// The arguments run second, minute, hour, weekday, day, month, year. One step carries 23:59:55
	// over every field at once, and the result names the largest step reported, the month, though
	// the year changes too.
	campaign.setTime(GameClock(55, 59, 23, 6, 31, 12, 1999));
	EXPECT_EQ(campaign.getTime()->advance(), CLOCK_MONTH);
	const GameClock &time = *campaign.getTime();
	EXPECT_EQ(time.getYear(), 2000);
	EXPECT_EQ(time.getMonth(), 1);
	EXPECT_EQ(time.getDay(), 1);
	EXPECT_EQ(time.getHour(), 0);
	EXPECT_EQ(time.getMinute(), 0);
	EXPECT_EQ(time.getSecond(), 0);
}

namespace
{
/// A campaign with one country paying a fixed sum and one base with known running costs.
struct MonthClose : CampaignRules
{
	static constexpr int funding = 1000000;
	// A finished lift and one soldier; the hangar still being built costs nothing.
	static constexpr int costs = 4000 + 20000;
	Campaign campaign;

	void SetUp() override
	{
		// The rule set has to exist before the base below is built on it.
		CampaignRules::SetUp();
		// The country has no rule; the month's finances need just its funding list.
		Country *country = new Country(nullptr);
		country->getFunding().push_back(funding);
		// Objects made with new are handed over to the campaign's lists, and the tests do not
		// delete them.
		campaign.getCountries()->push_back(country);
		Base *base = new Base(rules.get());
		base->load(YAML::Load("{facilities: [{type: LIFT}, {type: HANGAR, buildTime: 3}], soldiers: [{id: 1, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC}]}"),
			&campaign, false);
		campaign.getBases()->push_back(base);
	}
};
}

TEST_F(MonthClose, FirstCloseBooksFundingAndCosts)
{
	ASSERT_EQ(campaign.getTotalMaintenance(), costs);
	campaign.closeMonthFinances();
	// 1000000 - 24000 = 976000. The closed month keeps that balance and the new month starts with
	// a copy. Maintenance is written into the month being closed, while funding and costs appear
	// as income and expenditure of the new one.
	const int balance = funding - costs;
	EXPECT_EQ(campaign.getFundsList(), (std::vector<int>{balance, balance}));
	EXPECT_EQ(campaign.getMaintenances(), (std::vector<int>{costs, 0}));
	EXPECT_EQ(campaign.getIncomes(), (std::vector<int>{0, funding}));
	EXPECT_EQ(campaign.getExpenditures(), (std::vector<int>{0, costs}));
	EXPECT_EQ(campaign.getResearchScores(), (std::vector<int>{0, 0}));
}

TEST_F(MonthClose, ListsKeepTheNewestTwelveMonths)
{
	// Marks the oldest month. Thirteen closes make 14 entries, two more than are kept, so the 77
	// must have dropped out at the end.
	campaign.getResearchScores().back() = 77;
	for (int month = 1; month <= 13; ++month)
		campaign.closeMonthFinances();
	const int balance = funding - costs;
	for (const std::vector<int> *list : {&campaign.getFundsList(), &campaign.getMaintenances(),
			 &campaign.getIncomes(), &campaign.getExpenditures(), &campaign.getResearchScores()})
		EXPECT_EQ(list->size(), 12u);
	// Balances 1..13 months in, the oldest two dropped; the last is the new month's copy.
	EXPECT_EQ(campaign.getFundsList().front(), 3 * balance);
	// Index 10 is the last closed month and index 11 the open one; both show 13 balances because
	// the open month has had no bookings of its own beyond the close.
	EXPECT_EQ(campaign.getFundsList()[10], 13 * balance);
	EXPECT_EQ(campaign.getFundsList().back(), 13 * balance);
	EXPECT_EQ(campaign.getMaintenances().front(), costs);
	EXPECT_EQ(campaign.getMaintenances().back(), 0);
	// The first month, with no income, is among the two dropped, so the twelve left all show the
	// funding.
	EXPECT_EQ(campaign.getIncomes(), std::vector<int>(12, funding));
	EXPECT_EQ(campaign.getResearchScores(), std::vector<int>(12, 0));
}

TEST_F(MonthClose, SoldierLookupSearchesTheBasesInOrder)
{
	Base *second = new Base(rules.get());
	second->load(YAML::Load("{soldiers: [{id: 2, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC}, {id: 1, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC}]}"), &campaign, false);
	campaign.getBases()->push_back(second);
	// Id 1 exists in both bases; the soldier of the first base is returned.
	EXPECT_EQ(campaign.findSoldierById(1), (*(*campaign.getBases())[0]->getSoldiers())[0]);
	EXPECT_EQ(campaign.findSoldierById(2), (*second->getSoldiers())[0]);
	EXPECT_EQ(campaign.findSoldierById(3), nullptr);
	// The second base has no facilities, so it adds two salaries and nothing else.
	EXPECT_EQ(campaign.getTotalMaintenance(), costs + 2 * 20000);
}

TEST(Campaign, EmptyResearchListIsAlwaysDiscovered)
{
	Campaign campaign;
	EXPECT_TRUE(campaign.hasDiscoveredAll({}));
	EXPECT_FALSE(campaign.hasDiscoveredAll({"STR_THEORY"}));
	// Debug mode counts every topic as discovered, even one never researched.
	campaign.setDebugMode(true);
	EXPECT_TRUE(campaign.hasDiscoveredAll({"STR_THEORY"}));
}

TEST(Campaign, RegionLookupTakesTheFirstRegionHoldingThePoint)
{
	RuleRegion wide("WIDE"), narrow("NARROW");
	// Areas are given in degrees, while the lookup takes radians, hence the factor below.
	narrow.load(YAML::Load("{areas: [[0, 10, 0, 10]]}"));
	wide.load(YAML::Load("{areas: [[0, 40, 0, 40]]}"));
	Campaign campaign;
	campaign.getRegions()->push_back(new Region(&narrow));
	campaign.getRegions()->push_back(new Region(&wide));
	const double degree = 3.141592653589793 / 180;
	// The point at 5 degrees lies in both regions and goes to the one pushed first. With the wide
	// region in front, the narrow one would never be found.
	EXPECT_EQ(campaign.findRegionAt(5 * degree, 5 * degree), (*campaign.getRegions())[0]);
	EXPECT_EQ(campaign.findRegionAt(20 * degree, 5 * degree), (*campaign.getRegions())[1]);
	EXPECT_EQ(campaign.findRegionAt(50 * degree, 5 * degree), nullptr);
}

TEST_F(CampaignRules, AlienStrategyStartsFromTheRegionRules)
{
	rules->loadFile(data.write("Ruleset/regions.rul",
		"regions:\n"
		"  - {type: NORTH, regionWeight: 5, missionWeights: {RAID: 2, SCOUT: 1}}\n"
		"  - {type: SOUTH, regionWeight: 0, missionWeights: {SCOUT: 4}}\n"));
	Campaign campaign;
	AlienStrategy &strategy = campaign.getAlienStrategy();
	strategy.init(rules.get());
	// The weights add up to 5 + 0. SOUTH can't be drawn with weight 0, yet it still gets its own
	// mission table.
	EXPECT_EQ(strategy.getRegionChances().getTotalWeight(), 5u);
	ASSERT_EQ(strategy.getRegionMissions().size(), 2u);
	EXPECT_EQ(strategy.getRegionMissions().at("SOUTH")->getTotalWeight(), 4u);

	const YAML::Node saved = savedRecord(strategy);
	AlienStrategy copy;
	copy.load(saved);
	EXPECT_EQ(YAML::Dump(savedRecord(copy)), YAML::Dump(saved));
	// Loading replaces the old state: a record without mission tables clears those held, and an
	// empty set is then left out when saving.
	copy.load(YAML::Load("{regions: {NORTH: 1}}"));
	EXPECT_TRUE(copy.getRegionMissions().empty());
	EXPECT_FALSE(savedRecord(copy)["possibleMissions"]);
}
