/*
 * Checks a table of named weights through its public calls: filling it from YAML, storing it and
 * reading it back, and drawing from it. Each test builds its own tables, so the tests share
 * nothing but the random generator, which one of them seeds.
 */
#include <gtest/gtest.h>
#include "Campaign/WeightedChoice.h"
#include "SavedRecord.h"
#include "Engine/Exception.h"
#include "Engine/RNG.h"

using namespace Orvane;

TEST(WeightedChoice, SetAndLoadKeepTheTotal)
{
	WeightedChoice c;
	c.set("none", 0);
	EXPECT_EQ(c.getTotalWeight(), 0u);
	EXPECT_TRUE(c.getChoices().empty());
	c.load(YAML::Load("{b: 3, a: 2}"));
	EXPECT_EQ(c.getTotalWeight(), 5u);
	// b: 0 leaves no entry, a becomes 1 and c brings 4, so the total is 1 + 4 = 5 again.
	c.load(YAML::Load("{b: 0, c: 4, a: 1}"));
	EXPECT_EQ(c.getTotalWeight(), 5u);
	EXPECT_EQ(c.getChoices(), (std::map<std::string, uint32_t>{{"a", 1}, {"c", 4}}));
	EXPECT_THROW(c.load(YAML::Load("{d: -1}")), YAML::BadConversion);
	EXPECT_THROW(c.load(YAML::Load("{d: many}")), YAML::BadConversion);

	// The two failed loads changed nothing, so the copy still gets a and c.
	WeightedChoice copy;
	copy.load(savedRecord(c));
	EXPECT_EQ(copy.getChoices(), c.getChoices());
	EXPECT_EQ(copy.getTotalWeight(), 5u);
}

TEST(WeightedChoice, TotalMustStayDrawable)
{
	WeightedChoice c;
	c.set("a", 2000000000u);
	// The sum, 4000000000, would still fit in 32 unsigned bits, so the limit lies below that.
	EXPECT_THROW(c.set("b", 2000000000u), Exception);
	EXPECT_EQ(c.getTotalWeight(), 2000000000u);
	EXPECT_EQ(c.getChoices().count("b"), 0u);
	// Replacing a weight counts only the new one.
	c.set("a", 2100000000u);
	EXPECT_EQ(c.getTotalWeight(), 2100000000u);
}

TEST(WeightedChoice, PickRandomCoversEveryRoll)
{
	WeightedChoice c;
	EXPECT_EQ(c.pickRandom(), "");
	c.load(YAML::Load("{a: 1, b: 1}"));
	// Rolls 0 and 1 give a, roll 2 gives b: over many draws a wins about twice as often.
	std::map<std::string, int> counts;
	RNG::setSeed(12345);
	for (int i = 0; i < 3000; ++i)
		counts[c.pickRandom()]++;
	EXPECT_EQ(counts.size(), 2u);
	// Two thirds of 3000 draws is 2000; the bounds leave 200 either way.
	EXPECT_GT(counts["a"], 1800);
	EXPECT_LT(counts["a"], 2200);

	WeightedChoice one;
	one.set("only", 1);
	for (int i = 0; i < 20; ++i)
		EXPECT_EQ(one.pickRandom(), "only");
}

TEST(WeightedChoice, PickHeaviestTakesTheLastOfEquals)
{
	WeightedChoice c;
	EXPECT_EQ(c.pickHeaviest(), "");
	c.load(YAML::Load("{a: 5, b: 5, c: 1}"));
	EXPECT_EQ(c.pickHeaviest(), "b");
	c.set("a", 6);
	EXPECT_EQ(c.pickHeaviest(), "a");
}
