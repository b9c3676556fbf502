/*
 * Runs BattleMapGenerator directly and checks the terrain, size, shade, units and items that come
 * out against tables of cases. The fixture adds its own rules behind those already loaded. A test
 * calls start() with a mission, then hands the generator it returns whatever else the case needs,
 * such as a UFO, craft, base, texture or shade, and reads the outcome through battle() once
 * generateBattle() has run. Those settings have to come before generateBattle(), which takes the
 * deployment, terrain and light from them. Tests with several cases call start() again for each
 * pass.
 */
#include "GenerationTestSupport.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/Pathfinding.h"
#include "Rules/RuleItem.h"

using namespace Orvane;

namespace
{

/// Terrains chosen by texture and hemisphere after the rule set's own, and deployments
/// that vary what a battle takes from them. None of these terrains has blocks: their maps
/// stay empty but for the UFO's.
const char *const TEST_RULES = R"(
terrains:
  - {name: T_SOUTH, mapDataSets: [BLANKS, URBAN], textures: [90], hemisphere: -1}
  - {name: T_NORTH, mapDataSets: [BLANKS, URBAN], textures: [90], hemisphere: 1}
  - {name: T_BOTH, mapDataSets: [BLANKS, URBAN], textures: [91]}
  - name: T_ITEMS
    mapDataSets: [BLANKS, URBAN]
    textures: [92]
    mapBlocks:
      - {name: URBAN01, width: 10, length: 10, height: 4, type: 0, items: {STR_FIELD_MEDKIT: [[5, 5, 0]]}}
  - name: T_PLAIN
    mapDataSets: [BLANKS, URBAN]
    textures: [93]
    mapBlocks: [{name: URBAN00, width: 10, length: 10, height: 4, type: 0}]
  - {name: T_LAST, mapDataSets: [BLANKS, URBAN]}
alienDeployments:
  - {type: STR_TEST_SITE, width: 20, length: 20, height: 2}
  - {type: STR_TEST_LIT, width: 20, length: 20, height: 2, terrains: [T_BOTH], shade: 3}
  - {type: STR_TEST_BAD_TERRAIN, width: 20, length: 20, height: 2, terrains: [T_NOPE]}
  - {type: STR_TEST_HUGE, width: 500, length: 20, height: 2, terrains: [T_BOTH]}
  - {type: STR_TEST_FLAT, width: 20, length: 20, height: 0, terrains: [T_BOTH]}
)";

struct BattleGenerationTest : GenerationTest
{
	void SetUp() override
	{
		GenerationTest::SetUp();
		// The rules go in after the base set-up, so T_LAST ends the terrain list. Textures 77 and
		// 66, which no terrain above lists, are expected to fall back on it.
		addRules(TEST_RULES);
	}
	// Goes through the battle's item list rather than the tiles and compares rule type names; a
	// type the battle does not hold gives 0.
	int countItems(const std::string &type)
	{
		int count = 0;
		for (const CombatItem *item : battle().getItems())
			count += item->getRules()->getType() == type ? 1 : 0;
		return count;
	}
	// Counts tiles, not machines: a tile adds 1 when the object part standing on it has the power
	// source's special type. A tile without an object has null part data and is passed over.
	int powerSources()
	{
		int count = 0;
		for (int i = 0; i < battle().getTileCount(); ++i)
		{
			const MapData *object = battle().getTile(i)->partData(MapTile::OBJECT);
			count += object != nullptr && object->getSpecialType() == BattleMapGenerator::POWER_SOURCE ? 1 : 0;
		}
		return count;
	}
};

}

// Texture 90 is listed by two terrains, so the sign of the latitude decides: -0.4 gives T_SOUTH
// and 0.4 gives T_NORTH. Latitude 0.0 gives T_NORTH although T_SOUTH stands first in the list, so
// zero belongs to the north. T_BOTH names no hemisphere and fits -1.0 as well as 1.0.
TEST_F(BattleGenerationTest, TheTerrainFollowsTheGlobeTextureAndTheHemisphere)
{
	const struct
	{
		int texture;
		double latitude;
		const char *terrain;
	} cases[] = {{4, 0.3, "FOREST"}, {7, -0.3, "DESERT"}, {90, 0.0, "T_NORTH"}, {90, 0.4, "T_NORTH"},
		{90, -0.4, "T_SOUTH"}, {91, -1.0, "T_BOTH"}, {91, 1.0, "T_BOTH"}, {77, 0.0, "T_LAST"}};
	// One generator serves the whole table, since pickTerrain() gets the texture and latitude as
	// arguments and no map is generated here.
	BattleMapGenerator &g = start("STR_TEST_SITE");
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.texture) + " at " + std::to_string(c.latitude));
		const RuleTerrain *t = g.pickTerrain(c.texture, c.latitude);
		ASSERT_NE(t, nullptr);
		EXPECT_EQ(t->getName(), c.terrain);
	}

	// With no terrain in the rule set there is no last one to fall back on either, so the answer
	// is null instead of a terrain.
	Ruleset none;
	EXPECT_EQ(BattleMapGenerator(none, campaign()).pickTerrain(4, 0.0), nullptr);
}

TEST_F(BattleGenerationTest, AUfoNamesTheDeploymentAndItsLatitudeTheHemisphere)
{
	const struct
	{
		const char *mission;
		Ufo *ufo;
		int texture;
		const char *terrain;
		int width;
	} cases[] = {
		// The UFO's own deployment, whatever the mission: not the town of a terror mission.
		{"STR_TERROR_MISSION", ufo("STR_SKIFF", -0.4), 90, "T_SOUTH", 40},
		{"STR_UFO_GROUND_ASSAULT", ufo("STR_SKIFF", 0.4), 90, "T_NORTH", 40},
		// A site without a UFO lies on the equator, which counts as the north.
		{"STR_TEST_SITE", nullptr, 90, "T_NORTH", 20},
		{"STR_TEST_SITE", nullptr, 66, "T_LAST", 20},
		// Terrains listed by the deployment go before the globe.
		{"STR_TEST_LIT", nullptr, 90, "T_BOTH", 20},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::string(c.mission) + " " + c.terrain);
		BattleMapGenerator &g = start(c.mission);
		g.setUfo(c.ufo);
		g.setGlobeTexture(c.texture);
		ASSERT_NO_THROW(g.generateBattle());
		ASSERT_NE(g.getTerrain(), nullptr);
		EXPECT_EQ(g.getTerrain()->getName(), c.terrain);
		EXPECT_EQ(battle().getWidth(), c.width);
		// The UFO deployments have four levels and the test sites two, on square maps: 40 x 40 x 4
		// makes 6400 tiles, 20 x 20 x 2 makes 800.
		EXPECT_EQ(battle().getTileCount(), c.width * c.width * (c.ufo != nullptr ? 4 : 2));
		// Generated units are numbered from the first rule unit id.
		for (const CombatUnit *u : battle().getUnits())
			EXPECT_GE(u->getId(), CombatUnit::FIRST_RULE_UNIT_ID);
		// This still checks the numbering where the loop above has no units to look at, as can
		// happen on a test site whose deployment lists no aliens.
		EXPECT_GE(g.getUnitIdCounter(), CombatUnit::FIRST_RULE_UNIT_ID);
		// The engines are made for this map.
		ASSERT_NE(battle().getPathfinding(), nullptr);
		// The pathfinder holds one node per tile, so a 40 x 40 x 4 map needs 6400. One kept from a
		// map of another size would fail here.
		EXPECT_EQ(battle().getPathfinding()->getNodeCount(), size_t(battle().getTileCount()));
		ASSERT_NE(battle().getTileEngine(), nullptr);
	}
}

// STR_TEST_SITE gives no shade, so the globe's 11 or 0 passes through, while STR_TEST_LIT's 3
// replaces both. The zeros show that a globe shade of 0 is a real value and not taken as unset.
TEST_F(BattleGenerationTest, TheDeploymentsShadeReplacesTheGlobesUnlessItIsMinusOne)
{
	const struct
	{
		const char *mission;
		int globe, shade;
	} cases[] = {{"STR_TEST_SITE", 11, 11}, {"STR_TEST_SITE", 0, 0}, {"STR_TEST_LIT", 11, 3}, {"STR_TEST_LIT", 0, 3}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::string(c.mission) + " " + std::to_string(c.globe));
		BattleMapGenerator &g = start(c.mission);
		// STR_TEST_SITE lists no terrains, so it needs a texture that leads to one.
		g.setGlobeTexture(90);
		g.setGlobeShade(c.globe);
		g.generateBattle();
		EXPECT_EQ(battle().getGlobalShade(), c.shade);
	}
}

TEST_F(BattleGenerationTest, AMissingDeploymentOrTerrainOrAnImpossibleMapIsAnExceptionNamingTheMission)
{
	// This UFO rule is built on the spot and not added to the rule set, so no deployment carries
	// its name. The error then has to name both the mission and the UFO.
	RuleUfo odd("STR_ODD_UFO");
	Ufo oddUfo(&odd);
	const struct
	{
		const char *mission;
		Ufo *ufo;
		std::vector<std::string> named;
	} cases[] = {{"STR_NOWHERE", nullptr, {"STR_NOWHERE"}},
		{"STR_UFO_CRASH_RECOVERY", &oddUfo, {"STR_UFO_CRASH_RECOVERY", "STR_ODD_UFO"}},
		{"STR_TEST_BAD_TERRAIN", nullptr, {"STR_TEST_BAD_TERRAIN", "T_NOPE"}},
		{"STR_TEST_HUGE", nullptr, {"STR_TEST_HUGE", "500 x 20 tiles and 2 levels"}},
		{"STR_TEST_FLAT", nullptr, {"STR_TEST_FLAT", "20 x 20 tiles and 0 levels"}}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.mission);
		BattleMapGenerator &g = start(c.mission);
		g.setUfo(c.ufo);
		// The exception's text is kept for the checks below; an empty string means the generation
		// went through.
		const std::string message = failure([&] { g.generateBattle(); });
		ASSERT_FALSE(message.empty());
		for (const std::string &name : c.named)
			EXPECT_NE(message.find(name), std::string::npos) << message;
		// A refused generation leaves the battle without tiles, also where the deployment was
		// found and its size was the trouble.
		EXPECT_EQ(battle().getTileCount(), 0);
	}
	// Drops the last unfinished battle while the local UFO and its rule still exist.
	campaign().setBattle(nullptr);
}

TEST_F(BattleGenerationTest, OneSeedGivesOneBattle)
{
	std::string first;
	// The first pass stores its snapshot, the second repeats seed 7 and must match it, and the
	// third uses 8 and must differ. Without the third, a snapshot blind to the random draws would
	// pass.
	for (uint64_t seed : {7u, 7u, 8u})
	{
		// Seeded before start(), so that whatever is drawn from there on repeats too.
		RNG::setSeed(seed);
		BattleMapGenerator &g = start("STR_TERROR_MISSION");
		g.setCraft(craft());
		g.setGlobeShade(5);
		g.generateBattle();
		EXPECT_EQ(battle().getWidth(), 50);
		EXPECT_EQ(battle().getGlobalShade(), 5);
		const std::string now = snapshot();
		if (first.empty())
			first = now;
		else if (seed == 7)
			EXPECT_EQ(now, first);
		else
			EXPECT_NE(now, first);
	}
}

TEST_F(BattleGenerationTest, ABaseDefenceShowsTheWholeBaseAndCountsItsModules)
{
	BattleMapGenerator &g = start("STR_BASE_DEFENSE");
	Base *b = base();
	g.setTargetBase(b);
	g.setGlobeShade(12);
	g.generateBattle();
	EXPECT_TRUE(b->isInBattlescape());
	// The globe's 12 is ignored: a base is lit at shade 0 whatever the hour outside.
	EXPECT_EQ(battle().getGlobalShade(), 0);
	for (int i = 0; i < battle().getTileCount(); ++i)
	{
		for (int flag = 0; flag < 3; ++flag)
			ASSERT_TRUE(battle().getTile(i)->isDiscovered(flag)) << battle().getTile(i)->getPosition();
	}
	// The base is 60 tiles wide and a module takes 10, which makes six columns.
	ASSERT_EQ(battle().getModuleMap().size(), 6u);
	int modules = 0;
	for (const auto &column : battle().getModuleMap())
	{
		for (const auto &cell : column)
			modules += cell.first > 0 ? 1 : 0;
	}
	EXPECT_GT(modules, 0);
}

TEST_F(BattleGenerationTest, AnAlienBaseShowsItsStartAreaAndTheLiftsOfTheGroundLevel)
{
	for (const char *mission : {"STR_ALIEN_BASE_ASSAULT", "STR_MARS_THE_FINAL_ASSAULT"})
	{
		SCOPED_TRACE(mission);
		BattleMapGenerator &g = start(mission);
		g.setCraft(craft());
		g.generateBattle();
		// From here to the end of the pass this count hides the fixture's start(), which has
		// already been called above.
		int start = 0, lifts = 0;
		for (int i = 0; i < battle().getTileCount(); ++i)
		{
			const MapTile *t = battle().getTile(i);
			const MapData *floor = t->partData(MapTile::FLOOR);
			const bool isStart = floor != nullptr && floor->getSpecialType() == BattleMapGenerator::START_AREA;
			// A lift counts when its floor lies on level 1, the ground level here, and an object
			// stands on it.
			const bool isLift = floor != nullptr && t->getPosition().z == 1 && floor->isLift()
				&& t->partData(MapTile::OBJECT) != nullptr;
			start += isStart ? 1 : 0;
			lifts += isLift ? 1 : 0;
			// The equality works both ways: a start or lift tile left dark fails, and so does
			// another tile that is shown.
			ASSERT_EQ(t->isDiscovered(2), isStart || isLift) << t->getPosition();
		}
		EXPECT_GT(start, 0);
		EXPECT_GT(start + lifts, 0);
	}
}

TEST_F(BattleGenerationTest, ACrashedUfosPowerSourcesBlowUpALandedOnesStay)
{
	struct Blast
	{
		Position voxel;
		int power, type, radius;
		// Whether an item lay on the tile at the moment of the blast, which shows that the fuel is
		// laid before the explosions are cast.
		bool fuelThere;
	};
	std::vector<Blast> blasts;
	// The recorder takes the place of the real explosion and leaves the map alone, so the power
	// sources and their fuel can still be counted after generateBattle().
	BattleMapGenerator::castExplosion = [&blasts](Battlefield &b, const Position &voxel, int power, int type, int radius,
											CombatUnit *cause) {
		EXPECT_EQ(cause, nullptr);
		// A tile is 16 voxels wide and long and 24 high, so voxel (40, 24, 36) lies in tile (2, 1,
		// 1).
		const MapTile *t = b.tileAt(Position(voxel.x / 16, voxel.y / 16, voxel.z / 24));
		blasts.push_back({voxel, power, type, radius, t != nullptr && !t->getItems().empty()});
	};
	for (const char *mission : {"STR_UFO_GROUND_ASSAULT", "STR_UFO_CRASH_RECOVERY"})
	{
		SCOPED_TRACE(mission);
		blasts.clear();
		BattleMapGenerator &g = start(mission);
		Ufo *battleship = ufo("STR_BATTLESHIP");
		g.setUfo(battleship);
		// Texture 93 leads to T_PLAIN, whose block has no items of its own; a block with items
		// would leave the power sources without fuel.
		g.setGlobeTexture(93);
		g.generateBattle();
		EXPECT_TRUE(battleship->isInBattlescape());
		const int sources = powerSources();
		EXPECT_GE(sources, 4);
		EXPECT_EQ(countItems("STR_AETHERIUM"), sources);
		if (std::string(mission) == "STR_UFO_GROUND_ASSAULT")
		{
			EXPECT_TRUE(blasts.empty());
			continue;
		}
		EXPECT_FALSE(blasts.empty());
		// A crash need not set off every source, but at least one must blow and none twice over
		// the total.
		EXPECT_LE(int(blasts.size()), sources);
		for (const Blast &b : blasts)
		{
			EXPECT_GE(b.power, 180);
			EXPECT_LE(b.power, 250);
			EXPECT_EQ(b.radius, 10);
			EXPECT_EQ(b.type, 3);
			// 12 is half of a level's 24 voxels, so the blast starts at mid height of its tile.
			EXPECT_EQ(b.voxel.z % 24, 12);
			EXPECT_TRUE(b.fuelThere);
		}
	}
}

// Texture 92 leads to T_ITEMS, whose block brings a medkit, and 93 to T_PLAIN, which brings
// nothing. The block's items switch off the fuel for the whole battle, even for sources that stand
// in the UFO and not in that block.
TEST_F(BattleGenerationTest, ABlockWithItemsOfItsOwnLeavesEveryPowerSourceWithoutFuel)
{
	for (int texture : {92, 93})
	{
		SCOPED_TRACE(texture);
		BattleMapGenerator &g = start("STR_UFO_GROUND_ASSAULT");
		g.setUfo(ufo("STR_SKIFF"));
		g.setGlobeTexture(texture);
		g.generateBattle();
		// Without a source on the map both fuel counts would be 0 and the comparison would prove
		// nothing.
		ASSERT_GT(powerSources(), 0);
		if (texture == 92)
		{
			EXPECT_GT(countItems("STR_FIELD_MEDKIT"), 0);
			EXPECT_EQ(countItems("STR_AETHERIUM"), 0);
		}
		else
			EXPECT_EQ(countItems("STR_AETHERIUM"), powerSources());
	}
}
