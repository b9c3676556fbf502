/*
 * Checks QuickBattleSetup on the small rule set that the shared fixture loads for each test. The
 * tests pick rows through the setters, call onMissionChange() or onTerrainChange() as a screen
 * would, and read the result back through the getters. The order of those calls matters: the
 * handlers refresh the depth range and put the depth back to its minimum, so a test that wants
 * another depth sets it afterwards. Further tests send the choices through a file, damaged YAML,
 * the random generator, an unwritable folder and an empty rule set.
 */
#include "FrontEnd/QuickBattleRules.h"
#include <filesystem>
#include <sstream>
#include <tuple>
#include "Engine/RNG.h"
#include "FrontEnd/QuickBattleSetup.h"

using namespace Orvane;

namespace
{

using Names = std::vector<std::string>;
using QuickBattleSetupTest = QuickBattleRulesTest;

}

// The rows are positions in the filtered lists, not in the rules. UNDERWATER has no texture and
// drops out, so row 1 is CULTA and row 2 is MARS, and STR_SHUTTLE moves up to craft row 1.
TEST_F(QuickBattleSetupTest, ListsFollowTheRulesInRuleOrder)
{
	QuickBattleSetup setup(*rules);
	EXPECT_EQ(setup.getMissionTypes(), (Names{"STR_SKIFF", "STR_TERROR_MISSION", "STR_MARS_CYDONIA_LANDING"}));
	// Only crafts with a crew, only terrains with a globe texture.
	EXPECT_EQ(setup.getCraftTypes(), (Names{"STR_KESTREL", "STR_SHUTTLE"}));
	EXPECT_EQ(setup.getTerrainTypes(), (Names{"FOREST", "CULTA", "MARS"}));
	// One texture stands for each terrain, the first of its list: FOREST has [3, 4] and gives 3.
	EXPECT_EQ(setup.getTerrainTextures(), (std::vector<int>{3, -1, 7}));
	EXPECT_EQ(setup.getAlienRaces(), (Names{"STR_PALID", "STR_VORRIN"}));
	// The highest tech level is the last index of the item levels: three entries give 0 to 2.
	EXPECT_EQ(setup.getMaxAlienTech(), 2);
	// A negative texture reaches the generator as 0.
	setup.setTerrain(1);
	EXPECT_EQ(setup.getTerrainTexture(), 0);
	setup.setTerrain(2);
	EXPECT_EQ(setup.getTerrainTexture(), 7);
}

TEST_F(QuickBattleSetupTest, MissionAndTerrainDecideTheControls)
{
	struct Case
	{
		int mission, terrain;
		bool darkness, terrainShown, depthShown;
		int minDepth, maxDepth;
	};
	const Case cases[] = {
		{0, 0, true, true, false, 0, 0},  // FOREST: no depth range
		{0, 1, true, true, true, 1, 3},   // CULTA
		{0, 2, true, true, false, 2, 2},  // MARS: a single depth
		{1, 1, false, true, true, 1, 3},  // the terror mission fixes its shade
		{2, 1, true, false, false, 2, 2}, // Cydonia brings its own terrain
	};
	for (const Case &c : cases)
	{
		QuickBattleSetup setup(*rules);
		setup.setMission(c.mission);
		setup.setTerrain(c.terrain);
		// The depth expected below is the minimum in each case, so what is set here must not
		// outlive onMissionChange().
		setup.setDepth(3);
		setup.onMissionChange();
		EXPECT_EQ(setup.isDarknessShown(), c.darkness) << c.mission << "/" << c.terrain;
		EXPECT_EQ(setup.isTerrainShown(), c.terrainShown) << c.mission << "/" << c.terrain;
		EXPECT_EQ(setup.isDepthShown(), c.depthShown) << c.mission << "/" << c.terrain;
		EXPECT_EQ(setup.getMinDepth(), c.minDepth) << c.mission << "/" << c.terrain;
		EXPECT_EQ(setup.getMaxDepth(), c.maxDepth) << c.mission << "/" << c.terrain;
		EXPECT_EQ(setup.getDepth(), c.minDepth) << c.mission << "/" << c.terrain;
	}
}

TEST_F(QuickBattleSetupTest, RowsAndValuesStayInTheirRanges)
{
	QuickBattleSetup setup(*rules);
	setup.setMission(99);
	EXPECT_EQ(setup.getMission(), 2u);
	// A negative row ends at the last row, here 1 of two crafts, and not at the first. The
	// darkness below behaves differently: -1 becomes 0.
	setup.setCraft(-1);
	EXPECT_EQ(setup.getCraft(), 1u);
	setup.setDifficulty(5);
	EXPECT_EQ(setup.getDifficulty(), 4u);
	setup.setDarkness(16);
	EXPECT_EQ(setup.getDarkness(), 15);
	setup.setDarkness(-1);
	EXPECT_EQ(setup.getDarkness(), 0);
	setup.setAlienTech(3);
	EXPECT_EQ(setup.getAlienTech(), 2);
	setup.setMission(0);
	setup.setTerrain(1);
	// Brings in CULTA's range of 1 to 3, against which the 7 below is cut to 3.
	setup.onTerrainChange();
	setup.setDepth(7);
	EXPECT_EQ(setup.getDepth(), 3);
}

TEST_F(QuickBattleSetupTest, FileRoundTripsInKeyOrder)
{
	QuickBattleSetup setup(*rules);
	setup.setMission(1);
	setup.setCraft(1);
	setup.setDarkness(9);
	setup.setTerrain(1);
	setup.setAlienRace(1);
	setup.setDifficulty(3);
	setup.setAlienTech(2);
	// Has to come before setDepth(), because it resets the depth to the minimum. The 3 differs
	// from CULTA's minimum of 1, so the reloaded depth shows that nothing was stored.
	setup.onMissionChange();
	setup.setDepth(3);
	YAML::Node base;
	base["name"] = "Quick";
	ASSERT_TRUE(setup.save("battle", base));

	const std::string text = config.read("battle.cfg");
	Names keys;
	std::istringstream lines(text);
	// Only the top-level keys are wanted. Lines that begin with a space belong to a nested node,
	// such as the name under base.
	for (std::string line; std::getline(lines, line);)
		if (!line.empty() && line[0] != ' ')
			keys.push_back(line.substr(0, line.find(':')));
	EXPECT_EQ(keys, (Names{"mission", "craft", "darkness", "terrain", "alienRace", "difficulty", "alienTech", "base"})) << text;
	EXPECT_EQ(text.find("depth"), std::string::npos);

	QuickBattleSetup back(*rules);
	const YAML::Node document = YAML::LoadFile(QuickBattleSetup::getPath("battle"));
	back.fromYaml(document);
	EXPECT_EQ(back.getMission(), 1u);
	EXPECT_EQ(back.getCraft(), 1u);
	EXPECT_EQ(back.getDarkness(), 9);
	EXPECT_EQ(back.getTerrain(), 1u);
	EXPECT_EQ(back.getAlienRace(), 1u);
	EXPECT_EQ(back.getDifficulty(), 3u);
	EXPECT_EQ(back.getAlienTech(), 2);
	// The depth is not kept: the terrain gives its minimum.
	EXPECT_EQ(back.getDepth(), 1);
	EXPECT_EQ(document["base"]["name"].as<std::string>(), "Quick");
}

TEST_F(QuickBattleSetupTest, StoredValuesBeyondTheListsOrNotIntegers)
{
	QuickBattleSetup setup(*rules);
	// Each number is outside its list or range and comes back as the last valid value, also the
	// negative craft row.
	setup.fromYaml(YAML::Load("{mission: 7, craft: -2, darkness: 40, terrain: 3, alienRace: 9, difficulty: 12, alienTech: 8}"));
	EXPECT_EQ(setup.getMission(), 2u);
	EXPECT_EQ(setup.getCraft(), 1u);
	EXPECT_EQ(setup.getDarkness(), 15);
	EXPECT_EQ(setup.getTerrain(), 2u);
	EXPECT_EQ(setup.getAlienRace(), 1u);
	EXPECT_EQ(setup.getDifficulty(), 4u);
	EXPECT_EQ(setup.getAlienTech(), 2);

	// The fields hold non-zero values from the load above, so the zeros below show that an
	// unreadable or absent entry resets its field instead of leaving it alone.
	setup.fromYaml(YAML::Load("{mission: many, craft: [1], darkness: 2.5, terrain: {a: 1}}"));
	EXPECT_EQ(setup.getMission(), 0u);
	EXPECT_EQ(setup.getCraft(), 0u);
	EXPECT_EQ(setup.getDarkness(), 0);
	EXPECT_EQ(setup.getTerrain(), 0u);
	EXPECT_EQ(setup.getAlienRace(), 0u);

	// A document that is not a map is refused as a whole, unlike a single bad entry.
	EXPECT_THROW(setup.fromYaml(YAML::Load("[1, 2]")), YAML::Exception);
	EXPECT_THROW(setup.fromYaml(YAML::Load("just words")), YAML::Exception);
}

TEST_F(QuickBattleSetupTest, RandomizeDrawsRowsAndLeavesTheDepthToTheTerrain)
{
	QuickBattleSetup setup(*rules);
	bool sawOtherMission = false;
	for (uint64_t seed = 1; seed <= 40; ++seed)
	{
		RNG::setSeed(seed);
		// Starts each round at CULTA with depth 3, so that the depth has to be brought back to the
		// minimum of whichever terrain is drawn.
		setup.setTerrain(1);
		setup.onTerrainChange();
		setup.setDepth(3);
		setup.randomize();
		EXPECT_LT(setup.getMission(), 3u);
		EXPECT_LT(setup.getCraft(), 2u);
		EXPECT_LT(setup.getTerrain(), 3u);
		EXPECT_LT(setup.getAlienRace(), 2u);
		EXPECT_LE(setup.getDifficulty(), 4u);
		EXPECT_LE(setup.getDarkness(), 15);
		EXPECT_LE(setup.getAlienTech(), 2);
		EXPECT_EQ(setup.getDepth(), setup.getMinDepth());
		// Gathers over the 40 seeds. A randomize() that left the mission at row 0 would pass the
		// range checks above but fail after the loop.
		sawOtherMission |= setup.getMission() != 0;
	}
	EXPECT_TRUE(sawOtherMission);
	// The same seed gives the same set-up.
	RNG::setSeed(77);
	setup.randomize();
	const auto first = std::make_tuple(setup.getMission(), setup.getCraft(), setup.getDarkness(), setup.getTerrain(),
		setup.getAlienRace(), setup.getDifficulty(), setup.getAlienTech());
	RNG::setSeed(77);
	setup.randomize();
	EXPECT_EQ(first, std::make_tuple(setup.getMission(), setup.getCraft(), setup.getDarkness(), setup.getTerrain(),
		setup.getAlienRace(), setup.getDifficulty(), setup.getAlienTech()));
}

TEST_F(QuickBattleSetupTest, UnwritableFileIsAWarning)
{
	// This folder is not created, so the file cannot be opened. The save must return false and log
	// a warning, and must not throw.
	Options::configFolder = config.path() + "missing/";
	QuickBattleSetup setup(*rules);
	EXPECT_FALSE(setup.save("battle", YAML::Node()));
	EXPECT_FALSE(std::filesystem::exists(config.path() + "missing/battle.cfg"));
	EXPECT_NE(log().find("[WARN]\tFailed to save battle.cfg\n"), std::string::npos) << log();
}

TEST_F(QuickBattleSetupTest, RulesWithoutChoicesGiveNone)
{
	// With empty lists there is no last row to fall back on: the row stays 0, the names are empty
	// and the rule pointers are null.
	Ruleset empty;
	QuickBattleSetup setup(empty);
	setup.setMission(3);
	setup.onMissionChange();
	setup.randomize();
	EXPECT_EQ(setup.getMission(), 0u);
	EXPECT_EQ(setup.getMissionType(), "");
	EXPECT_EQ(setup.getDeployment(), nullptr);
	EXPECT_EQ(setup.getCraftRule(), nullptr);
	EXPECT_EQ(setup.getTerrainTexture(), 0);
	EXPECT_EQ(setup.getAlienRaceName(), "");
	EXPECT_FALSE(setup.isDepthShown());
}
