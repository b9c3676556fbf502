/*
 * Checks how an alien deployment rule is read from YAML and how large a group turns out at each
 * difficulty. Repeated loads on one rule build on each other, so a key left out keeps its earlier
 * value. The quantity test reads single groups and gathers random draws into a set, and the last
 * test sends two files through Ruleset to see the same merging there.
 */
#include <gtest/gtest.h>
#include <set>
#include <yaml-cpp/yaml.h>
#include "RulesetFixture.h"
#include "Engine/RNG.h"
#include "Rules/RuleAlienDeployment.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{
using Names = std::vector<std::string>;

/// Every count a group can come out with at that difficulty.
std::set<int> quantities(const DeploymentData &data, int difficulty)
{
	std::set<int> seen;
	// The count is random, so one call proves little; over 200 draws a spread of two values is
	// very unlikely to show only one.
	for (int i = 0; i < 200; ++i)
		seen.insert(data.getQuantity(difficulty));
	return seen;
}
}

TEST(RuleAlienDeployment, DefaultsAndKeys)
{
	RuleAlienDeployment d("STR_SKIFF");
	d.load(YAML::Load("{type: STR_SKIFF}"));
	EXPECT_EQ(d.getShade(), -1);
	EXPECT_TRUE(d.getDeploymentData().empty());
	EXPECT_TRUE(d.getTerrains().empty());
	EXPECT_EQ(d.getNextStage(), "");

	d.load(YAML::Load(
		"{width: 40, length: 50, height: 4, civilians: 16, terrains: [FARM, FOREST], shade: 0, nextStage: STAGE2,"
		" data: [{alienRank: 3, lowQty: 1, highQty: 2, dQty: 1, percentageOutsideUfo: 20,"
		" itemSets: [[STR_PISTOL, STR_PISTOL_CLIP], [STR_RIFLE]]}, {alienRank: 5, lowQty: 2}]}"));
	EXPECT_EQ(d.getWidth(), 40);
	EXPECT_EQ(d.getLength(), 50);
	EXPECT_EQ(d.getHeight(), 4);
	EXPECT_EQ(d.getCivilians(), 16);
	EXPECT_EQ(d.getTerrains(), (Names{"FARM", "FOREST"}));
	// A given 0 must stay distinct from -1, which is what an unset shade reads as.
	EXPECT_EQ(d.getShade(), 0);
	EXPECT_EQ(d.getNextStage(), "STAGE2");
	ASSERT_EQ(d.getDeploymentData().size(), 2u);
	const DeploymentData &first = d.getDeploymentData()[0];
	EXPECT_EQ(first.alienRank, 3);
	EXPECT_EQ(first.lowQty, 1);
	EXPECT_EQ(first.highQty, 2);
	EXPECT_EQ(first.dQty, 1);
	EXPECT_EQ(first.percentageOutsideUfo, 20);
	ASSERT_EQ(first.itemSets.size(), 2u);
	EXPECT_EQ(first.itemSets[0].items, (Names{"STR_PISTOL", "STR_PISTOL_CLIP"}));
	EXPECT_EQ(first.itemSets[1].items, (Names{"STR_RIFLE"}));
	const DeploymentData &second = d.getDeploymentData()[1];
	// highQty was not given and reads 0; it does not follow lowQty, which is 2 here.
	EXPECT_EQ(second.highQty, 0);
	EXPECT_TRUE(second.itemSets.empty());

	// Only width changes; lists that are no lists are left as they were.
	d.load(YAML::Load("{width: 60, data: 3, terrains: none}"));
	EXPECT_EQ(d.getWidth(), 60);
	EXPECT_EQ(d.getDeploymentData().size(), 2u);
	EXPECT_EQ(d.getTerrains().size(), 2u);
	// A given list replaces the earlier one whole.
	d.load(YAML::Load("{data: [{alienRank: 1}]}"));
	ASSERT_EQ(d.getDeploymentData().size(), 1u);
	EXPECT_EQ(d.getDeploymentData()[0].alienRank, 1);
}

TEST(RuleAlienDeployment, MalformedGroupsAreConversionErrors)
{
	// The wrong shape sits one level deeper each time: a group that is no map, an item set that is
	// no list, an item that is itself a list.
	RuleAlienDeployment d("D");
	EXPECT_THROW(d.load(YAML::Load("{data: [5]}")), YAML::BadConversion);
	EXPECT_THROW(d.load(YAML::Load("{data: [{itemSets: [STR_PISTOL]}]}")), YAML::BadConversion);
	EXPECT_THROW(d.load(YAML::Load("{data: [{itemSets: [[[A]]]}]}")), YAML::BadConversion);
}

TEST(RuleAlienDeployment, QuantityByDifficulty)
{
	RNG::setSeed(12345);
	DeploymentData data = YAML::Load("{lowQty: 2, highQty: 6, dQty: 1}").as<DeploymentData>();
	// Half the span from lowQty to highQty is added from difficulty 2 and all of it at 4, then a
	// random 0 to dQty. Difficulty 2 gives 2 + (6 - 2) / 2 = 4, or 5 with the extra.
	EXPECT_EQ(quantities(data, 0), (std::set<int>{2, 3}));
	EXPECT_EQ(quantities(data, 1), (std::set<int>{2, 3}));
	EXPECT_EQ(quantities(data, 2), (std::set<int>{4, 5}));
	EXPECT_EQ(quantities(data, 3), (std::set<int>{4, 5}));
	EXPECT_EQ(quantities(data, 4), (std::set<int>{6, 7}));

	// Halfway rounds towards zero; no random extra without dQty.
	DeploymentData odd = YAML::Load("{lowQty: 1, highQty: 4}").as<DeploymentData>();
	// Half of 4 - 1 is cut to 1, and 1 + 1 gives 2.
	EXPECT_EQ(quantities(odd, 2), (std::set<int>{2}));
	// Numbers at the ends of the integer range do not overflow.
	DeploymentData wide = YAML::Load("{lowQty: -2147483648, highQty: 2147483647, dQty: 2147483647}").as<DeploymentData>();
	// No result is compared; the calls only have to cope with a span that does not fit an int.
	for (int difficulty = 0; difficulty <= 4; ++difficulty)
		quantities(wide, difficulty);
	EXPECT_EQ(quantities(YAML::Load("{highQty: 2147483647, dQty: 0}").as<DeploymentData>(), 4), (std::set<int>{2147483647}));
}

TEST_F(RulesetFiles, LaterFileChangesOnlyTheDeploymentKeysItGives)
{
	rules("Base.rul", "alienDeployments: [{type: D, width: 10, terrains: [T], data: [{alienRank: 2, lowQty: 1}]}]\n");
	rules("Mod.rul", "alienDeployments: [{type: D, width: 20}]\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Base", "Mod"}).empty());
	const RuleAlienDeployment *d = r.getAlienDeployment("D");
	EXPECT_EQ(d->getWidth(), 20);
	EXPECT_EQ(d->getTerrains(), (Names{"T"}));
	ASSERT_EQ(d->getDeploymentData().size(), 1u);
	EXPECT_EQ(d->getDeploymentData()[0].alienRank, 2);
}
