/*
 * Checks the store of item counts by type: adding, removing, saving, loading and the total size.
 * An entry exists only while its count is above zero, and the tests look at both the counts and
 * the contents to confirm it.
 */
#include <gtest/gtest.h>
#include "Campaign/ItemStock.h"
#include "SavedRecord.h"
#include "CampaignRules.h"
#include "Engine/Exception.h"

using namespace Orvane;

TEST(ItemStock, RemovingEverythingDropsTheEntry)
{
	ItemStock stock;
	stock.addItem("X", 5);
	stock.removeItem("X", 2);
	EXPECT_EQ(stock.getItem("X"), 3);
	stock.removeItem("X", 3);
	EXPECT_EQ(stock.getItem("X"), 0);
	// An absent key gives an undefined node, which tests as false.
	EXPECT_FALSE(savedRecord(stock)["X"]);

	stock.addItem("Y", 2);
	// Taking 9 from 2 removes the entry and leaves no negative count.
	stock.removeItem("Y", 9);
	stock.removeItem("ABSENT", 1);
	EXPECT_TRUE(stock.getContents().empty());
}

TEST(ItemStock, EmptyTypeIsIgnored)
{
	ItemStock stock;
	stock.addItem("", 3);
	// Without a count, one item is added.
	stock.addItem("A");
	stock.removeItem("");
	EXPECT_EQ(stock.getItem(""), 0);
	EXPECT_EQ(stock.getTotalQuantity(), 1);
	EXPECT_EQ(stock.getContents().size(), 1u);
}

TEST(ItemStock, LoadReplacesAndSaveIsInNameOrder)
{
	ItemStock stock;
	stock.addItem("OLD", 4);
	stock.load(YAML::Load("{B: 2, A: 1, '': 5, GONE: 0}"));
	EXPECT_EQ(stock.getItem("OLD"), 0);
	// A and B alone make 3; the entries of 5 and 0 are dropped.
	EXPECT_EQ(stock.getTotalQuantity(), 3);
	EXPECT_EQ(YAML::Dump(savedRecord(stock)), "A: 1\nB: 2");

	stock.load(YAML::Load("{}"));
	EXPECT_TRUE(stock.getContents().empty());
	// A record of the wrong shape throws the program's own Exception, a bad count the YAML
	// library's.
	EXPECT_THROW(stock.load(YAML::Load("[A, B]")), Exception);
	EXPECT_THROW(stock.load(YAML::Load("{A: lots}")), YAML::Exception);
}

TEST_F(CampaignRules, ItemStockTotalSizeUsesTheItemRules)
{
	ItemStock stock;
	stock.addItem("SMALL", 10);
	stock.addItem("CRATE", 2);
	EXPECT_DOUBLE_EQ(stock.getTotalSize(rules.get()), 7.0);
}
