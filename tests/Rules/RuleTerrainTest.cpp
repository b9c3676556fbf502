/*
 * Checks terrain rules and the map blocks they own: reading and replacing keys, refusing bad
 * values with a message that names the rule, and drawing random blocks by size, kind and weight.
 * The fixture keeps one Ruleset and the latest terrain. Its load() starts a new terrain, while
 * calling load on the returned terrain adds a second entry on top of the first. Draws of kind 0
 * also count towards a block's maxCount, and that count lasts until it is reset.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "Engine/RNG.h"
#include "RulesetFixture.h"
#include "Rules/MapBlock.h"
#include "Rules/RuleTerrain.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{

using Names = std::vector<std::string>;

// The rule set is declared before the terrain, so it is destroyed after it and outlives the
// terrain that was loaded with it.
struct TerrainRules : RulesetFiles
{
	std::unique_ptr<Ruleset> ruleset;
	std::unique_ptr<RuleTerrain> terrain;

	void SetUp() override
	{
		RulesetFiles::SetUp();
		ruleset = std::make_unique<Ruleset>();
	}
	// The returned reference is valid until the next call, which replaces the terrain it refers
	// to.
	RuleTerrain &load(const std::string &yaml)
	{
		terrain = std::make_unique<RuleTerrain>("T");
		terrain->load(YAML::Load(yaml), ruleset.get());
		return *terrain;
	}
	/// The message of a failed load, empty when it loads.
	std::string error(const std::string &yaml)
	{
		try
		{
			load(yaml);
		}
		catch (const Exception &e)
		{
			// Only the engine's own exception is turned into text. A YAML conversion error passes
			// through, which is why the test for bad values checks one with EXPECT_THROW instead.
			return e.what();
		}
		return "";
	}
};

}

TEST_F(TerrainRules, ReadsKeysBlocksAndDefaults)
{
	RuleTerrain &t = load("{name: FARM, largeBlockLimit: 2, textures: [1, 2], hemisphere: -1, roadTypeOdds: [40, 20],"
		" minDepth: 1, maxDepth: 3, mapBlocks: ["
		"{name: FARM00, width: 10, length: 10, type: 4},"
		"{name: FARM01, width: 20, length: 20, height: 4, type: 4, subType: 2, frequency: 3, maxCount: 2,"
		" items: {STR_CORN: [[1, 2, 0], [3, 4, 1]]}}]}");
	EXPECT_EQ(t.getName(), "FARM");
	EXPECT_EQ(t.getLargeBlockLimit(), 2);
	EXPECT_EQ(t.getTextures(), (std::vector<int>{1, 2}));
	EXPECT_EQ(t.getHemisphere(), -1);
	EXPECT_EQ(t.getRoadTypeOdds(), (std::vector<int>{40, 20}));
	EXPECT_EQ(t.getMinDepth(), 1);
	EXPECT_EQ(t.getMaxDepth(), 3);
	EXPECT_EQ(t.getCivilianTypes(), (Names{"MALE_CIVILIAN", "FEMALE_CIVILIAN"}));
	ASSERT_EQ(t.getMapBlocks().size(), 2u);
	const MapBlock &plain = *t.getMapBlocks()[0];
	// Without a subType key the block takes its type, here 4, as its subtype. A maxCount of -1
	// means that there is no limit.
	EXPECT_EQ(plain.getSubType(), 4);
	EXPECT_EQ(plain.getFrequency(), 1);
	EXPECT_EQ(plain.getMaxCount(), -1);
	const MapBlock &big = *t.getMapBlocks()[1];
	EXPECT_EQ(big.getWidth(), 20);
	EXPECT_EQ(big.getHeight(), 4);
	EXPECT_EQ(big.getSubType(), 2);
	EXPECT_EQ(big.getFrequency(), 3);
	EXPECT_EQ(big.getItems().at("STR_CORN"), (std::vector<Position>{Position(1, 2, 0), Position(3, 4, 1)}));

	// Blocks are replaced whole; civilians given replace the defaults.
	t.load(YAML::Load("{mapBlocks: [{name: FARM02, width: 10, length: 10}], civilianTypes: [FARMER]}"), ruleset.get());
	ASSERT_EQ(t.getMapBlocks().size(), 1u);
	EXPECT_EQ(t.getMapBlocks()[0]->getName(), "FARM02");
	EXPECT_EQ(t.getCivilianTypes(), (Names{"FARMER"}));
	EXPECT_EQ(t.getTextures(), (std::vector<int>{1, 2}));
}

TEST_F(TerrainRules, BadValuesAreRefusedNamingTheRule)
{
	struct Case
	{
		const char *yaml, *names;
	};
	// names is the part of the message that tells which rule is at fault. A block without a name
	// cannot be reported by itself, so the terrain is named instead.
	const Case cases[] = {
		{"{mapBlocks: [{name: B1, width: 10, length: 10, frequency: -1}]}", "Map block B1"},
		{"{mapBlocks: [{name: B2, width: 10, length: 10, maxCount: -2}]}", "Map block B2"},
		{"{mapBlocks: [{name: B3, width: 15, length: 10}]}", "Map block B3"},
		{"{mapBlocks: [{name: B4, length: 10}]}", "Map block B4"},
		{"{mapBlocks: [{width: 10, length: 10}]}", "Terrain T"},
		{"{mapBlocks: [{name: B5, width: 10, length: 10, frequency: 2000000000},"
			" {name: B6, width: 10, length: 10, maxCount: 2000000000}]}", "Terrain T"},
		{"{roadTypeOdds: [50]}", "Terrain T"},
	};
	for (const Case &c : cases)
	{
		const std::string message = error(c.yaml);
		EXPECT_NE(message.find(c.names), std::string::npos) << c.yaml << ": " << message;
	}
	EXPECT_THROW(load("{mapBlocks: [{name: B, width: 10, length: 10, items: {X: [[1, 2]]}}]}"), YAML::BadConversion);
	// Zero is allowed, unlike -1; such a block is simply never drawn.
	EXPECT_EQ(error("{mapBlocks: [{name: B, width: 10, length: 10, frequency: 0}]}"), "");
}

TEST_F(TerrainRules, RandomBlockDrawsByCumulativeWeight)
{
	RuleTerrain &t = load("{mapBlocks: ["
		"{name: A, width: 10, length: 10, type: 1, frequency: 1},"
		"{name: SKIP, width: 10, length: 10, type: 2},"
		"{name: B, width: 10, length: 10, type: 1, frequency: 3},"
		"{name: WIDE, width: 20, length: 20, type: 5, subType: 1, frequency: 2},"
		"{name: NONE, width: 10, length: 10, type: 1, frequency: 0}]}");
	// The same block a list holding each block `frequency` times would give for the draw.
	const Names list = {"A", "B", "B", "B", "WIDE", "WIDE"};
	std::map<std::string, int> counts;
	for (uint64_t seed = 1; seed <= 600; ++seed)
	{
		RNG::setSeed(seed);
		const int draw = RNG::generate(0, int(list.size()) - 1);
		// Setting the seed again makes the terrain use the same random number as the draw above,
		// so the two results can be compared one by one.
		RNG::setSeed(seed);
		MapBlock *block = t.getRandomMapBlock(999, 1, false);
		ASSERT_NE(block, nullptr);
		EXPECT_EQ(block->getName(), list[draw]) << seed;
		++counts[block->getName()];
	}
	EXPECT_EQ(counts.count("NONE"), 0u);
	// B should come up about three times as often as A, near 300 against 100 in 600 draws; asking
	// for twice as often leaves room for chance.
	EXPECT_GT(counts["B"], 2 * counts["A"]);

	// The size is an upper limit when the last argument is false and must match exactly when it is
	// true. WIDE, at 20, is too big for 10, and SKIP, at 10, is not returned for an exact 20.
	EXPECT_EQ(t.getRandomMapBlock(10, 5, false), nullptr);
	EXPECT_EQ(t.getRandomMapBlock(20, 5, true)->getName(), "WIDE");
	EXPECT_EQ(t.getRandomMapBlock(10, 2, true)->getName(), "SKIP");
	EXPECT_EQ(t.getRandomMapBlock(20, 2, true), nullptr);
	EXPECT_EQ(t.getRandomMapBlock(999, 7, false), nullptr);
}

TEST_F(TerrainRules, MaxCountLimitsPicksOfKindZero)
{
	// The block answers to kind 0 through its type and to kind 3 through its subType, so both
	// sorts of pick can be tried on it.
	RuleTerrain &t = load("{mapBlocks: [{name: ONCE, width: 10, length: 10, type: 0, subType: 3, maxCount: 2}]}");
	MapBlock &block = *t.getMapBlocks()[0];
	// Picks for another kind do not count.
	EXPECT_EQ(t.getRandomMapBlock(10, 3, false), &block);
	EXPECT_EQ(block.getTimesUsed(), 0);
	EXPECT_EQ(t.getRandomMapBlock(10, 0, false), &block);
	EXPECT_EQ(t.getRandomMapBlock(10, 0, false), &block);
	EXPECT_EQ(block.getTimesUsed(), 2);
	EXPECT_EQ(t.getRandomMapBlock(10, 0, false), nullptr);
	// Picks of kind 3 do not add to the count, but once the limit is reached they are refused too.
	EXPECT_EQ(t.getRandomMapBlock(10, 3, false), nullptr);
	// At the limit markUsed changes nothing, so the count stays at 2.
	block.markUsed();
	EXPECT_EQ(block.getTimesUsed(), 2);
	block.resetTimesUsed();
	EXPECT_EQ(t.getRandomMapBlock(10, 3, false), &block);
}
