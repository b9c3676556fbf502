#include <gtest/gtest.h>
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/MonthlySettlement.h"
#include "Campaign/Region.h"
#include "Engine/RNG.h"
#include "LoadedRules.h"

using namespace Orvane;

namespace
{

const char *const WORLD = "countries:\n"
						  "  - {type: LAND, fundingCap: 800}\n"
						  "  - {type: ALLY, fundingCap: 800}\n"
						  "regions:\n"
						  "  - {type: NORTH}\n"
						  "  - {type: SOUTH}\n";

struct Settlement : ::testing::Test
{
	LoadedRules rules{WORLD};
	Campaign campaign;
	uint64_t seed = RNG::getSeed();
	Region *north = nullptr, *south = nullptr;
	Country *land = nullptr, *ally = nullptr;

	void SetUp() override
	{
		north = new Region(rules.rules->getRegion("NORTH"));
		south = new Region(rules.rules->getRegion("SOUTH"));
		campaign.getRegions()->assign({north, south});
		land = new Country(rules.rules->getCountry("LAND"));
		ally = new Country(rules.rules->getCountry("ALLY"));
		for (Country *country : {land, ally})
		{
			country->getFunding().assign(1, 100000);
			country->getActivityKeru().assign(1, 0);
			country->getActivityAlien().assign(1, 0);
		}
		campaign.getCountries()->assign({land, ally});
		campaign.setMonthsPassed(1);
		campaign.setDifficulty(0);
	}
	void TearDown() override { RNG::setSeed(seed); }
	/// The month's activity of both sides in the region, current month.
	static void activity(Region *region, int keru, int alien)
	{
		region->getActivityKeru().back() = keru;
		region->getActivityAlien().back() = alien;
	}
	MonthlySettlement closeMonth()
	{
		campaign.closeMonthFinances();
		return MonthlySettlement::settle(campaign);
	}
};

TEST_F(Settlement, TheMonthIsRatedOnTheRegionsAndTheResearchScore)
{
	activity(north, 300, 50);
	activity(south, 20, 100);
	campaign.getResearchScores().back() = 30;
	const MonthlySettlement month = closeMonth();
	EXPECT_EQ(month.rating, 300 + 20 + 30 - 150);
	EXPECT_EQ(month.lastMonthsRating, 0);
	EXPECT_FALSE(month.gameOver);
	// Every region opened a month; the score stays the one earned at the first month end.
	EXPECT_EQ(north->getActivityKeru(), (std::vector<int>{300, 0}));
	EXPECT_EQ(south->getActivityAlien(), (std::vector<int>{100, 0}));
	EXPECT_EQ(campaign.getResearchScores(), (std::vector<int>{30, 0}));

	// From the second month end the score earns the 400 bonus and last month counts.
	campaign.setMonthsPassed(2);
	activity(north, 10, 0);
	const MonthlySettlement next = closeMonth();
	EXPECT_EQ(next.rating, 10 + 400);
	EXPECT_EQ(next.lastMonthsRating, 300 + 20 + 30 - 150);
	EXPECT_EQ(campaign.getResearchScores(), (std::vector<int>{30, 400, 0}));
}

TEST_F(Settlement, ListsShorterThanTheFundsAreReadFromTheirOwnEnd)
{
	// A save whose regions keep fewer months than the money lists.
	for (int i = 0; i < 4; ++i)
		campaign.closeMonthFinances();
	activity(north, 50, 10);
	north->getActivityKeru().insert(north->getActivityKeru().begin(), 70);
	north->getActivityAlien().clear();
	south->getActivityKeru().clear();
	south->getActivityAlien().clear();
	const MonthlySettlement month = closeMonth();
	// North's ended month is its last entry, the one before its first; south has no months.
	EXPECT_EQ(month.rating, 50);
	EXPECT_EQ(month.lastMonthsRating, 70);
	EXPECT_EQ(north->getActivityKeru(), (std::vector<int>{70, 50, 0}));
	EXPECT_EQ(south->getActivityKeru(), (std::vector<int>{0}));
}

TEST_F(Settlement, CountriesDecideTheirFundingAndAPactIsNamedAlone)
{
	// The aliens far ahead: LAND may cut; ALLY signs a pact and pays nothing any more.
	activity(north, 0, 5000);
	land->getActivityAlien().back() = 1000;
	ally->setNewPact();
	const MonthlySettlement month = closeMonth();
	EXPECT_EQ(month.pact, std::vector<std::string>{"ALLY"});
	EXPECT_TRUE(ally->getPact());
	EXPECT_EQ(ally->getFunding().back(), 0);
	const int64_t change = int64_t(land->getFunding().back()) - 100000 - 100000;
	EXPECT_EQ(month.fundingChange, change);
	EXPECT_TRUE(month.happy.empty());
	EXPECT_EQ(month.unhappy, land->getSatisfaction() == 1 ? std::vector<std::string>{"LAND"} : std::vector<std::string>{});
}

TEST_F(Settlement, TwoBadMonthsOrTwoMonthEndsDeepInDebtLoseTheCampaign)
{
	// At difficulty 0 the council is dissatisfied at -900 or below.
	EXPECT_EQ(MonthlySettlement::dissatisfiedAt(0), -900);
	activity(north, 0, 900);
	EXPECT_FALSE(closeMonth().gameOver);
	activity(north, 0, 899);
	EXPECT_FALSE(closeMonth().gameOver);
	activity(north, 0, 900);
	EXPECT_FALSE(closeMonth().gameOver);
	activity(north, 0, 1000);
	const MonthlySettlement lost = closeMonth();
	EXPECT_TRUE(lost.gameOver);
	EXPECT_TRUE(lost.unhappy.empty());

	// -999999 is not debt enough; -1000000 is warned of once, then loses.
	struct Case
	{
		int funds;
		bool warning, gameOver;
	};
	const Case cases[] = {{-999999, false, false}, {-1000000, true, false}, {-999999, false, false},
		{-1000000, true, false}, {-1000000, false, true}};
	campaign.setWarned(false);
	activity(north, 0, 0);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.funds);
		campaign.closeMonthFinances();
		campaign.setFunds(c.funds);
		const MonthlySettlement month = MonthlySettlement::settle(campaign);
		EXPECT_EQ(month.debtWarning, c.warning);
		EXPECT_EQ(month.gameOver, c.gameOver);
		EXPECT_EQ(campaign.getWarned(), c.warning);
	}
}

}
