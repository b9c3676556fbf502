/*
 * Checks a region's monthly activity lists and their saved form. The setters change the newest
 * month's entry, beginMonth() adds a fresh zero to both lists and drops the oldest entries beyond
 * twelve, and load() replaces just the lists its node names.
 */
#include <gtest/gtest.h>
#include "Campaign/Region.h"
#include "SavedRecord.h"
#include "LoadedRules.h"

using namespace Orvane;

TEST(Region, NewMonthsAppendAndTheListsKeepTwelve)
{
	LoadedRules rules("regions: [{type: NORTH}]");
	Region region(rules.get()->getRegion("NORTH"));
	EXPECT_EQ(region.getActivityKeru(), (std::vector<int>{0}));
	region.setActivityKeru(4);
	region.setActivityAlien(9);
	region.beginMonth();
	EXPECT_EQ(region.getActivityKeru(), (std::vector<int>{4, 0}));
	EXPECT_EQ(region.getActivityAlien(), (std::vector<int>{9, 0}));
	for (int month = 0; month < 12; ++month)
		region.beginMonth();
	// Thirteen months were begun on top of the first entry, so 14 entries were made and the oldest
	// two dropped, the 4 among them.
	EXPECT_EQ(region.getActivityKeru(), std::vector<int>(12, 0));
	EXPECT_EQ(region.getActivityAlien().size(), 12u);
}

TEST(Region, SavedFormReadsBackAndAbsentKeysKeepValues)
{
	LoadedRules rules("regions: [{type: NORTH}]");
	Region region(rules.get()->getRegion("NORTH"));
	region.setActivityAlien(12);
	const YAML::Node saved = savedRecord(region);
	EXPECT_EQ(saved["type"].as<std::string>(), "NORTH");

	Region copy(rules.get()->getRegion("NORTH"));
	copy.load(saved);
	EXPECT_EQ(YAML::Dump(savedRecord(copy)), YAML::Dump(saved));
	copy.load(YAML::Load("{activityKeru: [3, 4]}"));
	EXPECT_EQ(copy.getActivityKeru(), (std::vector<int>{3, 4}));
	EXPECT_EQ(copy.getActivityAlien(), (std::vector<int>{12}));
	// A map where a list is expected throws instead of being taken as empty.
	EXPECT_THROW(copy.load(YAML::Load("{activityAlien: {a: 1}}")), YAML::Exception);
}
