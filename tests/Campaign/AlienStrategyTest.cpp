/*
 * Checks the weighted tables from which the aliens pick a region and then a mission in it. A round
 * draws a region, draws a mission for that region and removes the pair, so both tables shrink
 * until a new draw has to fill them from the rules again. The tests read the tables through
 * missionsOf and getRegionChances, and also compare what is saved with what loads back.
 */
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <yaml-cpp/yaml.h>
#include "Campaign/AlienStrategy.h"
#include "SavedRecord.h"
#include "GlobeRules.h"

using namespace Orvane;

namespace
{
// Returns a copy of a region's weights. A region missing from the table gives an empty map, so
// tests can compare without checking for it first.
std::map<std::string, uint32_t> missionsOf(const AlienStrategy &strategy, const std::string &region)
{
	auto found = strategy.getRegionMissions().find(region);
	return found == strategy.getRegionMissions().end() ? std::map<std::string, uint32_t>() : found->second->getChoices();
}
}

TEST_F(GlobeRules, StrategyStartsFromTheRulesAndKeepsWhatIsLeft)
{
	AlienStrategy strategy;
	strategy.init(rules.get());
	// BARREN and its missions are in the strategy, but its weight of 0 keeps it out of the region
	// choices.
	EXPECT_EQ(strategy.getRegionChances().getChoices(), (std::map<std::string, uint32_t>{{"NORTH", 10}}));
	EXPECT_EQ(missionsOf(strategy, "NORTH"), (std::map<std::string, uint32_t>{{"STR_ALIEN_RESEARCH", 3}, {"STR_ALIEN_TERROR", 1}}));
	EXPECT_EQ(missionsOf(strategy, "BARREN"), (std::map<std::string, uint32_t>{{"STR_ALIEN_TERROR", 2}}));

	EXPECT_FALSE(strategy.removeMission("NORTH", "STR_ALIEN_TERROR"));
	// A second init must not bring back the removed terror mission; it leaves a table that still
	// has entries as it is.
	strategy.init(rules.get());
	EXPECT_EQ(missionsOf(strategy, "NORTH"), (std::map<std::string, uint32_t>{{"STR_ALIEN_RESEARCH", 3}}));
}

TEST_F(GlobeRules, EveryPairIsUsedOnceBeforeTheStrategyIsFilledAgain)
{
	AlienStrategy strategy;
	strategy.init(rules.get());
	std::map<std::string, int> drawn;
	for (int month = 0; month < 2; ++month)
	{
		const std::string region = strategy.chooseRandomRegion(rules.get());
		// A region of weight 0 is never drawn.
		ASSERT_EQ(region, "NORTH");
		const std::string mission = strategy.chooseRandomMission(region);
		++drawn[mission];
		// Removing the drawn pair is what keeps it from coming up again. NORTH has two missions,
		// so two months use each of them once, whatever the weights favour.
		EXPECT_FALSE(strategy.removeMission(region, mission));
	}
	EXPECT_EQ(drawn, (std::map<std::string, int>{{"STR_ALIEN_RESEARCH", 1}, {"STR_ALIEN_TERROR", 1}}));
	EXPECT_EQ(strategy.getRegionChances().getTotalWeight(), 0u);
	EXPECT_EQ(strategy.getRegionMissions().count("NORTH"), 0u);

	// Used up: the next draw fills the strategy again.
	EXPECT_EQ(strategy.chooseRandomRegion(rules.get()), "NORTH");
	EXPECT_EQ(missionsOf(strategy, "NORTH").size(), 2u);
	EXPECT_EQ(strategy.chooseRandomMission("ATLANTIS"), "");
}

TEST_F(GlobeRules, RemovingTheLastMissionOfTheLastRegionEmptiesTheStrategy)
{
	AlienStrategy strategy;
	strategy.init(rules.get());
	// removeMission answers whether the strategy is now empty. It says false three times, as
	// SHADOW still has its entry after the other regions are used up. Removing from an empty
	// strategy answers true as well.
	EXPECT_FALSE(strategy.removeMission("NORTH", "STR_ALIEN_RESEARCH"));
	EXPECT_FALSE(strategy.removeMission("NORTH", "STR_ALIEN_TERROR"));
	EXPECT_FALSE(strategy.removeMission("BARREN", "STR_ALIEN_TERROR"));
	// The region without missions leaves on its first removal.
	EXPECT_TRUE(strategy.removeMission("SHADOW", "STR_ALIEN_TERROR"));
	EXPECT_TRUE(strategy.removeMission("NORTH", "STR_ALIEN_RESEARCH"));
}

TEST_F(GlobeRules, StrategySavesItsTablesAndLoadsThemBack)
{
	AlienStrategy strategy;
	strategy.init(rules.get());
	strategy.removeMission("NORTH", "STR_ALIEN_TERROR");
	const YAML::Node node = savedRecord(strategy);
	EXPECT_EQ(node["regions"]["NORTH"].as<int>(), 10);
	ASSERT_EQ(node["possibleMissions"].size(), 3u);
	// A region of weight 0 keeps its missions in the save.
	EXPECT_EQ(node["possibleMissions"][0]["region"].as<std::string>(), "BARREN");
	EXPECT_EQ(node["possibleMissions"][0]["missions"]["STR_ALIEN_TERROR"].as<int>(), 2);

	AlienStrategy copy;
	// Filled from the rules first, so that load has to replace the tables: if it merged them, the
	// removed terror mission would still be there.
	copy.init(rules.get());
	copy.load(YAML::Load(YAML::Dump(node)));
	EXPECT_EQ(missionsOf(copy, "NORTH"), (std::map<std::string, uint32_t>{{"STR_ALIEN_RESEARCH", 3}}));
	EXPECT_EQ(copy.getRegionChances().getChoices(), strategy.getRegionChances().getChoices());
	EXPECT_EQ(YAML::Dump(savedRecord(copy)), YAML::Dump(node));

	AlienStrategy empty;
	empty.load(YAML::Load("{regions: {}}"));
	EXPECT_FALSE(savedRecord(empty)["possibleMissions"]);
	// A weight that is not a number is refused by the YAML conversion and not read as zero.
	EXPECT_THROW(empty.load(YAML::Load("{regions: {NORTH: heavy}}")), YAML::Exception);
}
