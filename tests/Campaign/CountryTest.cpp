/*
 * Checks how a country closes a month: funding moves by a random share, a pact ends it, and the
 * lists keep twelve months. The random cases run the expected draws first, set the seed back and
 * then call newMonth, so both see the same numbers; this works as long as the draws keep their
 * order, the size of the change before the contest. Satisfaction reads 1 after a cut, 2 when
 * nothing moved and 3 after a raise. The remaining tests cover empty lists and the saved form.
 */
#include <gtest/gtest.h>
#include "Campaign/Country.h"
#include "SavedRecord.h"
#include "Engine/RNG.h"
#include "LoadedRules.h"
#include "Rules/RuleCountry.h"

using namespace Orvane;

namespace
{
// The cap is in thousands, while the funding lists hold full amounts: 800 here means 800000.
const char *const countryRules = "countries: [{type: LAND, fundingBase: 300, fundingCap: 800}]";

/// A country in its first month with that funding and activity.
std::unique_ptr<Country> makeCountry(const LoadedRules &rules, int funding, int keru, int alien)
{
	auto country = std::make_unique<Country>(rules.get()->getCountry("LAND"));
	country->getFunding().push_back(funding);
	country->getActivityKeru().push_back(keru);
	country->getActivityAlien().push_back(alien);
	return country;
}

/// The change the month end draws first: 5 % to 20 % of the funding in whole thousands.
int drawnChange(int funding)
{
	// Dividing by 1000 first drops the remainder. For 600000 the result runs from 600 * 5 / 100 =
	// 30 to 600 * 20 / 100 = 120 thousand; for 999 it is 0 whatever is drawn.
	return ((funding / 1000) * RNG::generate(5, 20) / 100) * 1000;
}
}

TEST(Country, AliensAheadCutTheFundingWhenTheirDrawWins)
{
	LoadedRules rules(countryRules);
	bool cut = false, kept = false;
	for (uint64_t seed = 1; seed <= 40; ++seed)
	{
		// P = 10, A = 50.
		auto country = makeCountry(rules, 600000, 10, 50);
		RNG::setSeed(seed);
		const int change = drawnChange(600000);
		const int r = RNG::generate(0, 50);
		const uint64_t afterDraws = RNG::getSeed();
		// Back to the same seed, so that newMonth repeats the two draws made above.
		RNG::setSeed(seed);
		country->newMonth(0, 0);
		ASSERT_GE(change, 30000);
		ASSERT_LE(change, 120000);
		// The draw runs from 0 to A = 50, and the cut needs a value above P = 10, so 11 to 50 cut
		// and 0 to 10 leave the funding alone.
		if (r > 10)
		{
			cut = true;
			EXPECT_EQ(country->getFunding().back(), 600000 - change);
			EXPECT_EQ(country->getSatisfaction(), 1);
		}
		else
		{
			kept = true;
			EXPECT_EQ(country->getFunding().back(), 600000);
			EXPECT_EQ(country->getSatisfaction(), 2);
		}
		// An equal generator state shows that newMonth drew exactly these two numbers; an extra
		// draw would shift all later random results.
		EXPECT_EQ(RNG::getSeed(), afterDraws);
	}
	// Guards the loop itself: without both outcomes among the 40 seeds, one branch would have gone
	// unchecked.
	EXPECT_TRUE(cut);
	EXPECT_TRUE(kept);
}

TEST(Country, WorldTotalsWeighInAndARaiseStopsAtTheCap)
{
	LoadedRules rules(countryRules);
	for (uint64_t seed = 1; seed <= 10; ++seed)
	{
		// The world's player activity of 10000 counts a tenth: P = 1000 against A = 0.
		auto below = makeCountry(rules, 500000, 0, 0);
		RNG::setSeed(seed);
		const int change = drawnChange(500000);
		// With A = 0, a draw of 0 alone prevents the raise.
		const bool raised = RNG::generate(0, 1000) > 0;
		RNG::setSeed(seed);
		below->newMonth(10000, 0);
		// The largest raise gives 500000 + 100000 = 600000, which stays below the cap.
		EXPECT_EQ(below->getFunding().back(), raised ? 500000 + change : 500000);

		// Already above the cap of 800 thousand: the raise brings it down to the cap.
		auto above = makeCountry(rules, 900000, 1000, 0);
		// P is 1000 again, this time from the country's own activity, so the same seed gives the
		// same outcome as for the first country.
		RNG::setSeed(seed);
		above->newMonth(0, 0);
		if (raised)
		{
			EXPECT_EQ(above->getFunding().back(), 800000);
			EXPECT_EQ(above->getSatisfaction(), 3);
		}
	}
}

// The whole thousands of 999 are 0, so the change is 0 even for a won draw, and satisfaction stays
// at 2 in both directions.
TEST(Country, FundingBelowOneThousandNeverMoves)
{
	LoadedRules rules(countryRules);
	for (uint64_t seed = 1; seed <= 20; ++seed)
	{
		RNG::setSeed(seed);
		auto liked = makeCountry(rules, 999, 1000, 0);
		auto hated = makeCountry(rules, 999, 0, 1000);
		liked->newMonth(0, 0);
		hated->newMonth(0, 0);
		EXPECT_EQ(liked->getFunding(), (std::vector<int>{999, 999}));
		EXPECT_EQ(hated->getFunding(), (std::vector<int>{999, 999}));
		EXPECT_EQ(liked->getSatisfaction(), 2);
		EXPECT_EQ(hated->getSatisfaction(), 2);
	}
}

TEST(Country, NewPactTakesEffectAtTheMonthsEnd)
{
	LoadedRules rules(countryRules);
	auto country = makeCountry(rules, 600000, 0, 7);
	country->setNewPact();
	country->newMonth(0, 0);
	EXPECT_TRUE(country->getPact());
	EXPECT_FALSE(country->getNewPact());
	EXPECT_EQ(country->getFunding().back(), 0);
	// The signing month gets 150 on top of its alien activity, 7 + 150 = 157. The second close
	// adds no such bonus, as the pact is no longer new.
	EXPECT_EQ(country->getActivityAlien(), (std::vector<int>{157, 0}));
	EXPECT_EQ(country->getActivityKeru(), (std::vector<int>{0, 0}));
	country->newMonth(0, 0);
	EXPECT_EQ(country->getFunding().back(), 0);
	EXPECT_EQ(country->getActivityAlien(), (std::vector<int>{157, 0, 0}));
}

TEST(Country, ListsKeepTwelveMonths)
{
	LoadedRules rules(countryRules);
	auto country = makeCountry(rules, 600000, 0, 0);
	// Goes into the first month, which is among the two dropped after 13 closes.
	country->setActivityKeru(5);
	for (int month = 0; month < 13; ++month)
		country->newMonth(0, 0);
	EXPECT_EQ(country->getFunding().size(), 12u);
	EXPECT_EQ(country->getActivityKeru(), std::vector<int>(12, 0));
	EXPECT_EQ(country->getActivityAlien().size(), 12u);
}

TEST(Country, ASavedCountryWithoutMonthsClosesItsMonthAsZeros)
{
	LoadedRules rules(countryRules);
	Country country(rules.get()->getCountry("LAND"));
	country.load(YAML::Load("{funding: [], activityKeru: [], activityAlien: []}"));
	country.newMonth(100, 100);
	// Empty lists count as zeros, and the close leaves one entry, the new month.
	EXPECT_EQ(country.getFunding(), (std::vector<int>{0}));
	EXPECT_EQ(country.getSatisfaction(), 2);
}

TEST(Country, SavedFormWritesPactFlagsOnlyWhenTheyMatter)
{
	LoadedRules rules(countryRules);
	auto country = makeCountry(rules, 600000, 3, 4);
	YAML::Node saved = savedRecord(*country);
	EXPECT_EQ(saved["type"].as<std::string>(), "LAND");
	EXPECT_FALSE(saved["pact"]);
	EXPECT_FALSE(saved["newPact"]);

	country->setNewPact();
	saved = savedRecord(*country);
	EXPECT_TRUE(saved["newPact"].as<bool>());
	country->setPact();
	saved = savedRecord(*country);
	EXPECT_TRUE(saved["pact"].as<bool>());
	// A pact in force replaces the pending flag in the record.
	EXPECT_FALSE(saved["newPact"]);

	Country copy(rules.get()->getCountry("LAND"));
	copy.load(saved);
	EXPECT_EQ(YAML::Dump(savedRecord(copy)), YAML::Dump(saved));
	EXPECT_EQ(copy.getActivityAlien(), (std::vector<int>{4}));
	// Keys absent from a record leave the current values as they are, so the funding survives this
	// partial load.
	copy.load(YAML::Load("{activityKeru: [1, 2]}"));
	EXPECT_EQ(copy.getFunding(), (std::vector<int>{600000}));
	EXPECT_EQ(copy.getActivityKeru(), (std::vector<int>{1, 2}));
	EXPECT_THROW(copy.load(YAML::Load("{funding: lots}")), YAML::Exception);
}
