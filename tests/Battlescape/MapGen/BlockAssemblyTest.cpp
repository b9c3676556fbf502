/*
 * Builds battle maps out of tiny purpose-made blocks and checks where the map generator puts each
 * one. The shared fixture writes the block files to the sample folder, and each carries an object
 * that identifies it once the map is assembled. A test makes a terrain, sizes the map with
 * emptyBattle(), asks for a UFO, craft or base facilities if it needs them, and then calls
 * assemble(). After that it reads the outcome from cells(), single tiles, route nodes or the log.
 * Where placement is random, tests loop over fixed seeds, so a failure can be repeated.
 */
#include <map>
#include <set>
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Craft.h"
#include "Campaign/Ufo.h"
#include "Engine/Exception.h"
#include "Engine/PlatformFiles.h"
#include "MapGenTestSupport.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleUfo.h"
#include "fixtures/KBaseTerrain.h"
#include "fixtures/RmpWriter.h"
#include "fixtures/UfoHullTerrain.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

// Runs the call and hands back the message of an engine Exception. When nothing is thrown the
// result is empty, so a later find() of the expected words fails the test. Exceptions of other
// types pass through.
template <typename F>
std::string failure(F call)
{
	try
	{
		call();
	}
	catch (const Exception &e)
	{
		return e.what();
	}
	return "";
}

/// The test blocks: each lays grass, a marker object at (5, 5) that tells it apart, and a
/// route node at (2, 2). The UFO's and the craft's blocks use UFOHULL's console.
struct TestBlock
{
	const char *name;
	// The size is the side of the square in tiles, the type is the number the terrain's mapBlocks
	// entry uses, and the marker is a record number within the URBAN set.
	int size, type, marker;
};
// Markers must differ from one another, since blockAt() returns the first entry whose marker
// matches. T_BIG shares type 0 with T_PLAIN and is told apart by its marker alone.
const TestBlock BLOCKS[] = {{"T_PLAIN", 10, 0, Urban::HEDGE}, {"T_LAND", 10, 1, Urban::CRATE},
	{"T_ROADX", 10, 2, Urban::BARREL}, {"T_ROADY", 10, 3, Urban::BLOCK}, {"T_CROSS", 10, 4, Urban::STAIRS},
	{"T_EMPTY", 10, 5, Urban::RAISED_FLOOR}, {"T_SPECIAL", 10, 6, Urban::REMAINS}, {"T_CENTRE", 20, 7, Urban::OPEN_DOOR},
	{"T_FINAL", 20, 8, Urban::DOOR}, {"T_BIG", 20, 0, Urban::BRICK_WEST}};

// One 10 x 10 block for each type from 0 to 6, so the name found in a cell also tells which type
// the generator chose. The 20 x 20 blocks are left to the tests that list them.
const char *const ALL_BLOCKS = "[{name: T_PLAIN, width: 10, length: 10, type: 0}, {name: T_LAND, width: 10, length: 10, type: 1},"
							   " {name: T_ROADX, width: 10, length: 10, type: 2}, {name: T_ROADY, width: 10, length: 10, type: 3},"
							   " {name: T_CROSS, width: 10, length: 10, type: 4}, {name: T_EMPTY, width: 10, length: 10, type: 5},"
							   " {name: T_SPECIAL, width: 10, length: 10, type: 6}]";

struct AssemblyTest : MapGenTest
{
	// The helpers return plain pointers, so these vectors keep the objects alive until the test
	// ends. Members are destroyed in reverse order: UFOs, craft and the base go before the rules
	// they were built from.
	std::vector<std::unique_ptr<RuleUfo>> ufoRules;
	std::vector<std::unique_ptr<Ufo>> ufos;
	std::vector<std::unique_ptr<RuleCraft>> craftRules;
	std::vector<std::unique_ptr<Craft>> crafts;
	std::vector<std::unique_ptr<RuleBaseFacility>> facilityRules;
	// Null until the first call of facility(), so tests without facilities have no base.
	std::unique_ptr<Base> base;

	void SetUp() override
	{
		MapGenTest::SetUp();
		// The test framework makes a new fixture object for each test, but this flag lasts for the
		// whole process. The files are written by the first test that runs and reused by the rest,
		// while the base SetUp() above still runs each time.
		static bool written = false;
		if (written)
			return;
		written = true;
		for (const TestBlock &t : BLOCKS)
		{
			BlockBuilder b(t.name, t.size, t.size, 2);
			// Block files number records straight through the terrain's sets, so the 2 steps over
			// BLANKS, the first set. The tile then reports the record number within the second
			// set, without the 2. Only the type 1 block gets a ROAD floor, which lets the UFO test
			// recognise landing ground beneath a hull.
			b.fillFloor(0, 0, t.size - 1, t.size - 1, 0, 2 + (t.type == 1 ? Urban::ROAD : Urban::GRASS));
			b.object(5, 5, 0, 2 + t.marker);
			b.node(2, 2, 0, 0, 1);
			b.write(sampleFolder());
		}
		for (int size : {10, 20, 30})
		{
			// These blocks have no floor of their own, so the ground block below stays visible.
			// The marker stands only in the top left cell: a UFO of 30 tiles counts as one "UFO"
			// among the cells, not nine.
			BlockBuilder u("T_UFO" + std::to_string(size), size, size, 2);
			u.object(5, 5, 0, 2 + UfoHull::CONSOLE);
			u.node(3, 3, 0, 4, 5);
			u.write(sampleFolder());
			BlockBuilder c("T_CRAFT" + std::to_string(size), size, size, 2);
			c.object(5, 5, 0, 2 + UfoHull::POWER_SOURCE);
			c.node(3, 3, 0, 0, 0);
			c.write(sampleFolder());
		}
	}

	/// The name of the block read into a cell, by its marker; "" for none.
	std::string blockAt(int c, int r)
	{
		// The marker sits at (5, 5) of its block, so cell (2, 1) is looked up at tile (25, 15, 0).
		// A large block therefore shows its name in its top left cell only; its other cells have
		// no marker and give an empty name.
		const MapTile *t = tile(c * 10 + 5, r * 10 + 5, 0);
		if (t == nullptr || t->partData(MapTile::OBJECT) == nullptr)
			return "";
		// The set has to be checked first, because record numbers start again in each set. Outside
		// UFOHULL only the number is compared, so the same blocks are recognised on a terrain
		// whose second set is ABASE.
		const std::string set = battle().getMapDataSets()[size_t(t->getDataSetIndex(MapTile::OBJECT))]->getName();
		const int id = t->getDataId(MapTile::OBJECT);
		if (set == "UFOHULL")
			return id == UfoHull::CONSOLE ? "UFO" : "CRAFT";
		for (const TestBlock &b : BLOCKS)
		{
			if (b.marker == id)
				return b.name;
		}
		// An object is there but it is no marker, which keeps the cell distinct from an empty one.
		return "?";
	}
	/// Every cell's block name, row by row.
	std::vector<std::string> cells()
	{
		// The divisions drop a partial cell: a map 45 tiles wide gives 4 columns. Cell (c, r) is
		// found at index r * columns + c.
		std::vector<std::string> names;
		for (int r = 0; r < battle().getLength() / 10; ++r)
		{
			for (int c = 0; c < battle().getWidth() / 10; ++c)
				names.push_back(blockAt(c, r));
		}
		return names;
	}
	// Makes a UFO whose rule has a terrain of one block, T_UFO followed by the size, so size must
	// be 10, 20 or 30 to match a file written in SetUp(). Each call adds a new rule and UFO, and
	// pointers from earlier calls stay valid because the vectors hold the objects by pointer.
	Ufo *ufo(int size)
	{
		ufoRules.push_back(std::make_unique<RuleUfo>("STR_TEST_UFO"));
		ufoRules.back()->load(YAML::Load("{battlescapeTerrainData: {name: TUFO, mapDataSets: [BLANKS, UFOHULL], mapBlocks: "
										 "[{name: T_UFO" + std::to_string(size) + ", width: " + std::to_string(size) + ", length: "
			+ std::to_string(size) + "}]}}"),
			&rules());
		ufos.push_back(std::make_unique<Ufo>(ufoRules.back().get()));
		return ufos.back().get();
	}
	// The counterpart of ufo() for T_CRAFT blocks, with the same three sizes and the same
	// lifetime.
	Craft *craft(int size)
	{
		craftRules.push_back(std::make_unique<RuleCraft>("STR_TEST_CRAFT"));
		craftRules.back()->load(YAML::Load("{battlescapeTerrainData: {name: TCRAFT, mapDataSets: [BLANKS, UFOHULL], mapBlocks: "
										   "[{name: T_CRAFT" + std::to_string(size) + ", width: " + std::to_string(size)
			+ ", length: " + std::to_string(size) + "}]}}"),
			&rules(), 0, 0);
		crafts.push_back(std::make_unique<Craft>(craftRules.back().get(), nullptr, 1));
		return crafts.back().get();
	}
	/// Assembles the battle on the terrain with what is given.
	BattleMapGenerator &assemble(RuleTerrain *t, Ufo *u = nullptr, Craft *c = nullptr, Base *b = nullptr)
	{
		// Each call replaces the generator, so a reference returned by an earlier call must not be
		// used afterwards. The battle has to be sized with emptyBattle() first, and the setters
		// must run before assembleBlocks(), which reads what they set.
		generator = std::make_unique<BattleMapGenerator>(rules(), campaign());
		generator->setTerrain(t);
		generator->setUfo(u);
		generator->setCraft(c);
		generator->setTargetBase(b);
		generator->assembleBlocks();
		return *generator;
	}
	// Kept after assembly so that tests can ask for the craft's position or the equipment tile.
	// Being declared after the UFOs, craft and base, it is destroyed before them.
	std::unique_ptr<BattleMapGenerator> generator;

	/// A finished (or not) facility of a rule of its own in the test's base.
	void facility(const std::string &yaml, int x, int y, int buildTime = 0)
	{
		if (!base)
			base = std::make_unique<Base>(&rules());
		// Rules are numbered by how many exist already, from STR_TEST_0. The fourth facility of a
		// test is thus STR_TEST_3, a name that one of the expected error messages contains.
		facilityRules.push_back(std::make_unique<RuleBaseFacility>("STR_TEST_" + std::to_string(facilityRules.size())));
		facilityRules.back()->load(YAML::Load(yaml), 0, 0);
		auto *f = new BaseFacility(facilityRules.back().get(), base.get());
		// The position is in base squares, which match map cells one to one: a facility at (2, 3)
		// begins at tile (20, 30).
		f->setX(x);
		f->setY(y);
		f->setBuildTime(buildTime);
		base->getFacilities()->push_back(f);
	}
};

}

TEST_F(AssemblyTest, OnlyWholeCellsOfTheMapGetBlocks)
{
	// 45 tiles hold four whole columns and 20 tiles hold two rows, so 8 cells are filled and the
	// strip from x = 40 to 44 stays bare.
	emptyBattle(45, 20, 2);
	assemble(terrain(std::string("{mapDataSets: [BLANKS, URBAN], mapBlocks: ") + ALL_BLOCKS + "}"));
	EXPECT_EQ(cells(), std::vector<std::string>(8, "T_PLAIN"));
	// The last tile of the last whole cell, which shows that the blocks reach right up to the
	// strip.
	EXPECT_NE(tile(39, 19, 0)->partData(MapTile::FLOOR), nullptr);
	for (int x = 40; x < 45; ++x)
		EXPECT_EQ(tile(x, 7, 0)->partData(MapTile::FLOOR), nullptr);
	// Each block brings one node. Ids and segments both count up from 0 in the order the blocks
	// are read.
	ASSERT_EQ(battle().getNodes().size(), 8u);
	for (size_t i = 0; i < 8; ++i)
	{
		EXPECT_EQ(battle().getNodes()[i]->getId(), int(i));
		EXPECT_EQ(battle().getNodes()[i]->getSegment(), int(i));
	}
	// The terrain's sets come first in the battle's list.
	EXPECT_EQ(battle().getMapDataSets().size(), 2u);
}

TEST_F(AssemblyTest, TheUfoLandsWithinTheMapOnLandingGround)
{
	RuleTerrain *t = terrain(std::string("{mapDataSets: [BLANKS, URBAN], mapBlocks: ") + ALL_BLOCKS + "}");
	// Collects the columns in which the UFO's left edge lands. It is 3 cells wide on a map of 5,
	// so only columns 0, 1 and 2 are possible, and the 30 seeds together must reach all three.
	std::set<int> columns;
	for (int seed = 1; seed <= 30; ++seed)
	{
		RNG::setSeed(uint64_t(seed));
		emptyBattle(50, 50, 2);
		assemble(t, ufo(30));
		const std::vector<std::string> names = cells();
		int found = 0;
		for (int r = 0; r < 5; ++r)
		{
			for (int c = 0; c < 5; ++c)
			{
				if (names[size_t(r * 5 + c)] != "UFO")
					continue;
				++found;
				columns.insert(c);
				// The landing ground under the whole UFO, whose routes are not read; the
				// UFO's own node is.
				for (int i = c; i < c + 3; ++i)
				{
					for (int j = r; j < r + 3; ++j)
						EXPECT_EQ(tile(i * 10 + 1, j * 10 + 1, 0)->getDataId(MapTile::FLOOR), Urban::ROAD);
				}
				// The UFO's routes are read after those of the ground, so its node is the last in
				// the list.
				EXPECT_EQ(battle().getNodes().back()->getSegment(), RouteNode::SEGMENT_UFO);
				EXPECT_EQ(battle().getNodes().back()->getPosition(), Position(c * 10 + 3, r * 10 + 3, 0));
				// 25 cells give one node each, less the 9 under the UFO, plus the UFO's own: 17.
				EXPECT_EQ(battle().getNodes().size(), 25u - 9u + 1u);
			}
		}
		EXPECT_EQ(found, 1) << seed;
	}
	EXPECT_EQ(columns, (std::set<int>{0, 1, 2}));
	// The UFO sets follow the terrain's.
	ASSERT_EQ(battle().getMapDataSets().size(), 4u);
	EXPECT_EQ(battle().getMapDataSets()[3]->getName(), "UFOHULL");

	emptyBattle(20, 20, 2);
	const std::string error = failure([&] { assemble(t, ufo(30)); });
	EXPECT_NE(error.find("UFO block T_UFO30 of 30 x 30 tiles does not fit the map of 20 x 20 tiles"), std::string::npos)
		<< error;
}

TEST_F(AssemblyTest, TheCraftNeverStandsOnTheUfosGround)
{
	RuleTerrain *t = terrain(std::string("{mapDataSets: [BLANKS, URBAN], mapBlocks: ") + ALL_BLOCKS + "}");
	for (int seed = 1; seed <= 30; ++seed)
	{
		RNG::setSeed(uint64_t(seed));
		// Four cells in all, so the UFO takes one and the craft must pick from the other three. So
		// small a map makes a clash likely if the UFO's ground were not kept out.
		emptyBattle(20, 20, 2);
		BattleMapGenerator &g = assemble(t, ufo(10), craft(10));
		const std::vector<std::string> names = cells();
		EXPECT_EQ(std::count(names.begin(), names.end(), "UFO"), 1);
		// The craft's position is counted in cells, not tiles, hence the index y * 2 + x here and
		// the factor of 10 below.
		EXPECT_EQ(names[size_t(g.getCraftPosition().y * 2 + g.getCraftPosition().x)], "CRAFT");
		// The craft's cells are shown to the squad.
		EXPECT_TRUE(tile(g.getCraftPosition().x * 10, g.getCraftPosition().y * 10, 1)->isDiscovered(2));
		// The craft's routes are read after the UFO's, so its node comes last even when both are
		// present.
		EXPECT_EQ(battle().getNodes().back()->getSegment(), RouteNode::SEGMENT_CRAFT);
	}
	// A UFO that covers the map leaves no place; a craft wider than the map never fits.
	emptyBattle(20, 20, 2);
	// The UFO fills all four cells. The craft alone would fit the map, so the message speaks of
	// finding no place beside the UFO, unlike the craft of 30 tiles below, which is refused for
	// its size.
	std::string error = failure([&] { assemble(t, ufo(20), craft(10)); });
	EXPECT_NE(error.find("Craft block T_CRAFT10 of 10 x 10 tiles finds no place beside the UFO on the map of 20 x 20 tiles"),
		std::string::npos)
		<< error;
	emptyBattle(20, 20, 2);
	error = failure([&] { assemble(t, nullptr, craft(30)); });
	EXPECT_NE(error.find("Craft block T_CRAFT30 of 30 x 30 tiles does not fit the map of 20 x 20 tiles"), std::string::npos)
		<< error;
}

TEST_F(AssemblyTest, TerrorRoadsKeepOffTheCraftsRowsAndColumns)
{
	RuleTerrain *t = terrain(std::string("{mapDataSets: [BLANKS, URBAN], roadTypeOdds: [30, 30], mapBlocks: ") + ALL_BLOCKS + "}");
	// Gathers the road blocks seen over all seeds; each of the three kinds must turn up at least
	// once.
	std::set<std::string> kinds;
	for (int seed = 1; seed <= 40; ++seed)
	{
		RNG::setSeed(uint64_t(seed));
		emptyBattle(50, 50, 2, "STR_TERROR_MISSION");
		BattleMapGenerator &g = assemble(t, nullptr, craft(10));
		const std::vector<std::string> names = cells();
		const int cc = g.getCraftPosition().x, cr = g.getCraftPosition().y;
		// The row of the west to east road and the column of the north to south road, with -1 for
		// none. A crossing belongs to both roads, so it sets both.
		int rowX = -1, columnY = -1;
		for (int r = 0; r < 5; ++r)
		{
			for (int c = 0; c < 5; ++c)
			{
				const std::string &n = names[size_t(r * 5 + c)];
				if (n == "T_ROADX" || n == "T_CROSS")
					rowX = r;
				if (n == "T_ROADY" || n == "T_CROSS")
					columnY = c;
				if (n == "T_ROADX" || n == "T_ROADY" || n == "T_CROSS")
					kinds.insert(n);
				if (n == "T_ROADX" || n == "T_CROSS")
				{
					// A west to east road may share the craft's column but not its row; for a
					// north to south road it is the other way round. A crossing has to meet both
					// conditions.
					EXPECT_NE(r, cr) << seed;
				}
				if (n == "T_ROADY" || n == "T_CROSS")
				{
					EXPECT_NE(c, cc) << seed;
				}
			}
		}
		// A road runs the whole way across, but for the crossing.
		if (rowX != -1)
		{
			// A single ground block anywhere in the row would mean a broken road. The crossing is
			// accepted because the other road passes through there.
			for (int c = 0; c < 5; ++c)
				EXPECT_TRUE(names[size_t(rowX * 5 + c)] == "T_ROADX" || names[size_t(rowX * 5 + c)] == "T_CROSS") << seed;
		}
		if (columnY != -1)
		{
			for (int r = 0; r < 5; ++r)
				EXPECT_TRUE(names[size_t(r * 5 + columnY)] == "T_ROADY" || names[size_t(r * 5 + columnY)] == "T_CROSS") << seed;
		}
		EXPECT_TRUE(rowX != -1 || columnY != -1) << seed;
	}
	EXPECT_EQ(kinds.size(), 3u);

	// A craft as wide as the map leaves no column for a road.
	MapGenLog log;
	// The craft takes the only column, and although two rows stay free, no road block of either
	// kind is laid. The generator goes on and logs a warning rather than throwing.
	emptyBattle(10, 30, 2, "STR_TERROR_MISSION");
	assemble(t, nullptr, craft(10));
	for (const std::string &n : cells())
		EXPECT_TRUE(n == "T_PLAIN" || n == "CRAFT" || n == "T_LAND") << n;
	EXPECT_NE(log.text().find("No room for a road beside the craft on the map of 10 x 30 tiles"), std::string::npos);
}

TEST_F(AssemblyTest, BaseFacilitiesTakeTheBlocksNumberedFromTheirMapName)
{
	// Names by number: the rule's map name ends in 02; the blocks 02 to 05 are these.
	for (const auto &copy : std::vector<std::pair<std::string, std::string>>{
			 {"T_LAND", "TB02"}, {"T_ROADY", "TB03"}, {"T_CROSS", "TB04"}, {"T_SPECIAL", "TB05"}})
	{
		// Copies known blocks under numbered names. The marker travels with the file, so blockAt()
		// still gives the old name: a cell that reads T_SPECIAL was filled from TB05.
		writeData("MAPS/" + copy.second + ".MAP", PlatformFiles::readFile(sampleFolder() + "MAPS/" + copy.first + ".MAP"));
		writeData("ROUTES/" + copy.second + ".RMP", PlatformFiles::readFile(sampleFolder() + "ROUTES/" + copy.first + ".RMP"));
	}
	RuleTerrain *named = terrain("{mapDataSets: [BLANKS, URBAN], mapBlocks: [{name: TB02, width: 10, length: 10},"
								 " {name: TB03, width: 10, length: 10}, {name: TB04, width: 10, length: 10},"
								 " {name: TB05, width: 10, length: 10}, {name: T_EMPTY, width: 10, length: 10, type: 5}]}");
	// A facility of size 2 covers four cells and takes four numbers in a row, going east and then
	// south: 02 at (2, 3), 03 at (3, 3), 04 at (2, 4) and 05 at (3, 4).
	facility("{size: 2, mapName: TB02}", 2, 3);
	// The build time of 4 marks it as unfinished, so its TB05 must not appear at (0, 0).
	facility("{size: 1, mapName: TB05}", 0, 0, 4);
	facility("{size: 1, mapName: TB07}", 5, 5);
	emptyBattle(60, 60, 2, "STR_BASE_DEFENSE");
	assemble(named, nullptr, nullptr, base.get());
	// Assembly itself marks the base as being in battle.
	EXPECT_TRUE(base->isInBattlescape());
	EXPECT_EQ(blockAt(2, 3), "T_LAND");
	EXPECT_EQ(blockAt(3, 3), "T_ROADY");
	EXPECT_EQ(blockAt(2, 4), "T_CROSS");
	EXPECT_EQ(blockAt(3, 4), "T_SPECIAL");
	// Still being built: base ground. A map name the terrain lacks: nothing read there.
	EXPECT_EQ(blockAt(0, 0), "T_EMPTY");
	EXPECT_EQ(tile(55, 55, 0)->partData(MapTile::FLOOR), nullptr);
	const std::vector<std::string> names = cells();
	// Of 36 cells, 4 belong to the large facility and 1 to the facility whose block is absent from
	// the terrain, which leaves 31. The unfinished facility's cell counts as ground.
	EXPECT_EQ(std::count(names.begin(), names.end(), std::string("T_EMPTY")), 36 - 4 - 1);

	// The base keeps its earlier facilities, so this is the fourth. One digit at the end of the
	// map name is not enough to number blocks from.
	facility("{size: 1, mapName: TB7}", 1, 1);
	emptyBattle(60, 60, 2, "STR_BASE_DEFENSE");
	const std::string error = failure([&] { assemble(named, nullptr, nullptr, base.get()); });
	EXPECT_NE(error.find("Base facility STR_TEST_3: its map name \"TB7\" does not end in two digits"), std::string::npos)
		<< error;
}

TEST_F(AssemblyTest, StorageFacilitiesGiveShelfPositionsAndTheEquipmentTile)
{
	// A store whose upper level is floored but for a wall and a crate.
	BlockBuilder b("TS10", 10, 10, 2);
	b.fillFloor(0, 0, 9, 9, 0, 2 + Urban::GRASS);
	b.fillFloor(0, 0, 9, 9, 1, 2 + Urban::UPPER_FLOOR);
	// The facility stands in column 1, so 10 is added to x on the map and this crate ends up at
	// (12, 2).
	b.object(2, 2, 1, 2 + Urban::CRATE);
	// A west wall on (15, 4) rules out the shelf position to its west, (14, 4). The north wall on
	// the next line stands on (16, 7) and rules out (16, 6). Both walled tiles have an odd sum of
	// coordinates, so neither was a candidate itself.
	b.westWall(5, 4, 1, 2 + Urban::BRICK_WEST);
	b.northWall(6, 7, 1, 2 + Urban::BRICK_NORTH);
	b.write(sampleFolder());
	RuleTerrain *t = terrain("{mapDataSets: [BLANKS, URBAN], mapBlocks: [{name: TS10, width: 10, length: 10},"
							 " {name: T_EMPTY, width: 10, length: 10, type: 5}]}");
	facility("{size: 1, mapName: TS10, storage: 50}", 1, 0);
	emptyBattle(20, 10, 2, "STR_BASE_DEFENSE");
	BattleMapGenerator &g = assemble(t, nullptr, nullptr, base.get());
	const std::vector<Position> &shelves = battle().getStoragePositions();
	std::set<std::pair<int, int>> found;
	for (const Position &p : shelves)
	{
		EXPECT_EQ(p.z, 1);
		// Positions form a chequerboard on the upper level: only tiles whose coordinates add up to
		// an even number are used, 50 of the cell's 100.
		EXPECT_EQ((p.x + p.y) % 2, 0);
		found.insert({p.x, p.y});
	}
	// Fifty cells of the even kind; the crate's, the two walled off, none past the map's
	// edge is lost.
	EXPECT_EQ(shelves.size(), 50u - 3u);
	EXPECT_FALSE(found.count({12, 2}));
	EXPECT_FALSE(found.count({14, 4}));
	EXPECT_FALSE(found.count({16, 6}));
	// The map's corner has no neighbour to the east or south whose wall could rule it out, and it
	// must still count.
	EXPECT_TRUE(found.count({19, 9}));
	EXPECT_EQ(shelves.front(), Position(10, 0, 1));
	// Positions run down each column before moving east: after (10, 0) comes (10, 2), not (12, 0),
	// as (10, 1) has an odd sum.
	EXPECT_EQ(shelves[1], Position(10, 2, 1));
	// The equipment tile is the one at (5, 5) of the storage cell, on the ground level.
	EXPECT_EQ(g.getEquipmentTile(), tile(15, 5, 0));
}

TEST_F(AssemblyTest, NeighbouringModulesOpenOnlyWhereTheirEdgesAllow)
{
	// Module cells of KBASE: open edges (a plug at (9, 4), none at (8, 4)), one without a
	// plug, one whose plug stands at (8, 4) as well.
	const auto module = [](const std::string &name, int edge)
	{
		BlockBuilder b(name, 10, 10, 2);
		b.fillFloor(0, 0, 9, 9, 0, 2 + KBase::FLOOR);
		for (int i = 0; i < 10; ++i)
		{
			// Walls stand on tiles 0 and 9 in both directions, so two modules side by side have a
			// double wall between them, on tiles 9 and 10. An opening has to clear both.
			b.westWall(0, i, 0, 2 + KBase::WALL_WEST);
			b.northWall(i, 0, 0, 2 + KBase::WALL_NORTH);
			b.westWall(9, i, 0, 2 + KBase::WALL_WEST);
			b.northWall(i, 9, 0, 2 + KBase::WALL_NORTH);
			if (edge != 1 || (i != 4))
			{
				b.object(9, i, 0, 2 + KBase::PLUG);
				b.object(i, 9, 0, 2 + KBase::PLUG);
			}
		}
		if (edge == 2)
		{
			b.object(8, 4, 0, 2 + KBase::PLUG);
			b.object(4, 8, 0, 2 + KBase::PLUG);
		}
		b.write(sampleFolder());
	};
	module("TM00", 0);
	module("TM01", 1);
	module("TM02", 2);
	module("TM03", 0);
	RuleTerrain *t = terrain("{mapDataSets: [BLANKS, KBASE], mapBlocks: [{name: TM00, width: 10, length: 10},"
							 " {name: TM01, width: 10, length: 10}, {name: TM02, width: 10, length: 10},"
							 " {name: TM03, width: 10, length: 10, type: 5}]}");
	// TM00 opens east into TM00 and south into TM01; TM01 and TM02 stay shut; TM00 at the
	// east edge opens nothing, nor towards the ground (TM03).
	facility("{size: 1, mapName: TM00}", 0, 0);
	facility("{size: 1, mapName: TM00}", 1, 0);
	facility("{size: 1, mapName: TM01}", 0, 1);
	facility("{size: 1, mapName: TM02}", 1, 1);
	// Two rows of modules and a third row without facilities, which is filled with the ground
	// block TM03.
	emptyBattle(20, 30, 2, "STR_BASE_DEFENSE");
	assemble(t, nullptr, nullptr, base.get());
	const MapDataSet *kbase = battle().getMapDataSets()[1];
	// An opening is three tiles wide, positions 3 to 5. The near module loses its wall and its
	// plug, the far one only its wall, as it has no plugs on its west and north sides. The module
	// to the west or north decides: TM00 opens south into TM01, although TM01's own edges stay
	// shut.
	for (int k = 3; k <= 5; ++k)
	{
		EXPECT_EQ(tile(9, k, 0)->partData(MapTile::WEST_WALL), nullptr) << k;
		EXPECT_EQ(tile(9, k, 0)->partData(MapTile::OBJECT), nullptr) << k;
		EXPECT_EQ(tile(10, k, 0)->partData(MapTile::WEST_WALL), nullptr) << k;
		EXPECT_EQ(tile(k, 9, 0)->partData(MapTile::NORTH_WALL), nullptr) << k;
		EXPECT_EQ(tile(k, 9, 0)->partData(MapTile::OBJECT), nullptr) << k;
		EXPECT_EQ(tile(k, 10, 0)->partData(MapTile::NORTH_WALL), nullptr) << k;
		// Shut: TM01 east into TM02, TM02 south into the ground, TM00's east edge.
		EXPECT_NE(tile(9, 10 + k, 0)->partData(MapTile::WEST_WALL), nullptr) << k;
		EXPECT_NE(tile(10 + k, 19, 0)->partData(MapTile::OBJECT), nullptr) << k;
		EXPECT_NE(tile(19, k, 0)->partData(MapTile::OBJECT), nullptr) << k;
	}
	// The opening's sides.
	for (int y : {3, 6})
	{
		// North walls on rows 3 and 6 close the two ends of the gap that spans rows 3 to 5. The
		// record, its number and its set index must all agree; index 1 is KBASE, which follows
		// BLANKS.
		EXPECT_EQ(tile(9, y, 0)->partData(MapTile::NORTH_WALL), kbase->getRecord(KBase::SEAM_NORTH));
		EXPECT_EQ(tile(9, y, 0)->getDataId(MapTile::NORTH_WALL), KBase::SEAM_NORTH);
		EXPECT_EQ(tile(9, y, 0)->getDataSetIndex(MapTile::NORTH_WALL), 1);
	}
	// The same for the southern opening, turned a quarter: west walls on columns 3 and 6 bound the
	// gap from 3 to 5.
	for (int x : {3, 6})
		EXPECT_EQ(tile(x, 9, 0)->partData(MapTile::WEST_WALL), kbase->getRecord(KBase::SEAM_WEST));
	// TM02's south edge into TM01's cell below? None: TM01 has no plug at (4, 9) and TM02
	// holds the same plug at (4, 8) and (4, 9).
	EXPECT_NE(tile(14, 19, 0)->partData(MapTile::OBJECT), nullptr);

	// A seam set that lacks the records is refused, naming it.
	floorSet("FEWSEAMS", 14);
	RuleTerrain *small = terrain("{mapDataSets: [BLANKS, FEWSEAMS], mapBlocks: [{name: TM00, width: 10, length: 10}]}");
	emptyBattle(20, 30, 2, "STR_BASE_DEFENSE");
	std::string error = failure([&] { assemble(small, nullptr, nullptr, base.get()); });
	EXPECT_NE(error.find("Tile set FEWSEAMS of terrain TEST has 14 records, the openings between modules use records 14 and 14"),
		std::string::npos)
		<< error;
	// The message names KBASE, the second set of the terrain, and not AMODULE, which comes after
	// it. An alien base asks for record 63 there, far beyond KBASE's 21 records.
	RuleTerrain *alien = terrain("{mapDataSets: [BLANKS, KBASE, AMODULE], mapBlocks: [{name: T_CENTRE, width: 20, length: 20, "
								 "type: 7}]}");
	emptyBattle(20, 20, 2, "STR_ALIEN_BASE_ASSAULT");
	error = failure([&] { assemble(alien); });
	EXPECT_NE(error.find("Tile set KBASE of terrain TEST has 21 records, the openings between modules use record 63"),
		std::string::npos)
		<< error;
}

TEST_F(AssemblyTest, AnAlienBaseHasOneCentreTwoSpecialBlocksAndCrossingsAtRandom)
{
	RuleTerrain *t = terrain(std::string("{mapDataSets: [BLANKS, ABASE, AMODULE], mapBlocks: [{name: T_CENTRE, width: 20, "
										 "length: 20, type: 7}, {name: T_FINAL, width: 20, length: 20, type: 8}, {name: T_BIG, "
										 "width: 20, length: 20, type: 0}, {name: T_PLAIN, width: 10, length: 10}, {name: T_CROSS, "
										 "width: 10, length: 10, type: 4}, {name: T_SPECIAL, width: 10, length: 10, type: 6}, "
										 "{name: T_EMPTY, width: 10, length: 10, type: 5}]}"));
	int crossings = 0, filled = 0;
	for (int seed = 1; seed <= 30; ++seed)
	{
		RNG::setSeed(uint64_t(seed));
		// Even seeds play the alien base, whose centre is the type 7 block, and odd seeds the
		// final assault, whose centre is type 8. Both blocks are in the terrain, so picking the
		// wrong type would show.
		emptyBattle(50, 50, 2, seed % 2 == 0 ? "STR_ALIEN_BASE_ASSAULT" : "STR_MARS_THE_FINAL_ASSAULT");
		// A craft is passed in on purpose, to show that the generator leaves it out on these
		// missions.
		assemble(t, nullptr, craft(10));
		const std::vector<std::string> names = cells();
		const std::string centre = seed % 2 == 0 ? "T_CENTRE" : "T_FINAL";
		EXPECT_EQ(std::count(names.begin(), names.end(), centre), 1) << seed;
		EXPECT_EQ(std::count(names.begin(), names.end(), "T_SPECIAL"), 2) << seed;
		// No craft on an alien base: its crew comes by the entry.
		EXPECT_EQ(std::count(names.begin(), names.end(), "CRAFT"), 0) << seed;
		crossings += int(std::count(names.begin(), names.end(), "T_CROSS"));
		filled += int(std::count(names.begin(), names.end(), "T_CROSS") + std::count(names.begin(), names.end(), "T_PLAIN"));
	}
	// 40 in 101 of the filled cells, within a few standard deviations.
	EXPECT_NEAR(double(crossings) / filled, 40.0 / 101, 0.08);

	emptyBattle(10, 30, 2, "STR_ALIEN_BASE_ASSAULT");
	const std::string error = failure([&] { assemble(t); });
	EXPECT_NE(error.find("The base centre block T_CENTRE of 20 x 20 tiles does not fit the map of 10 x 30 tiles"),
		std::string::npos)
		<< error;
}

TEST_F(AssemblyTest, LargeBlocksUpToTheTerrainsLimitAndOnlyWhereFourCellsFit)
{
	RuleTerrain *t = terrain("{mapDataSets: [BLANKS, URBAN], largeBlockLimit: 2, mapBlocks: [{name: T_BIG, width: 20, "
							 "length: 20}, {name: T_PLAIN, width: 10, length: 10}]}");
	int most = 0;
	for (int seed = 1; seed <= 20; ++seed)
	{
		RNG::setSeed(uint64_t(seed));
		emptyBattle(60, 60, 2);
		assemble(t);
		const std::vector<std::string> names = cells();
		const int large = int(std::count(names.begin(), names.end(), "T_BIG"));
		EXPECT_LE(large, 2);
		most = std::max(most, large);
		// Each large block shows its name in one cell and nothing in its other three. With two of
		// them, 2 cells read T_BIG, 6 are empty and 28 are plain: 28 + 6 = 36 - 2.
		EXPECT_EQ(std::count(names.begin(), names.end(), "T_PLAIN") + std::count(names.begin(), names.end(), ""), 36 - large);
	}
	// The check in the loop would also pass if no large block were ever placed; this one demands
	// that the limit is reached for some seed.
	EXPECT_EQ(most, 2);
	// A map one cell wide has no room for one.
	emptyBattle(10, 60, 2);
	assemble(t);
	EXPECT_EQ(cells(), std::vector<std::string>(6, "T_PLAIN"));
}

TEST_F(AssemblyTest, ExitsJoinNeighbouringBlocksBothWaysByNodeId)
{
	// Each cell: a node at each side with its exit, and one in the middle.
	const auto crossroads = [](const std::string &name, int size)
	{
		BlockBuilder b(name, size, size, 2);
		b.fillFloor(0, 0, size - 1, size - 1, 0, 2 + Urban::GRASS);
		const int middle = b.node(size / 2, size / 2, 0, 0, 1);
		b.link(middle, b.edgeExits(0, 0, 1));
		b.write(sampleFolder());
	};
	crossroads("TX00", 10);
	crossroads("TX01", 20);
	RuleTerrain *t = terrain("{mapDataSets: [BLANKS, URBAN], largeBlockLimit: 1, mapBlocks: [{name: TX01, width: 20, "
							 "length: 20}, {name: TX00, width: 10, length: 10}]}");
	// The large block fills two of the three columns over the full height, which leaves one column
	// for two small blocks, one above the other.
	emptyBattle(30, 20, 2);
	assemble(t);
	const std::vector<RouteNode *> &nodes = battle().getNodes();
	const auto at = [&nodes](int x, int y) -> const RouteNode *
	{
		for (const RouteNode *n : nodes)
		{
			if (n->getPosition().x == x && n->getPosition().y == y)
				return n;
		}
		return nullptr;
	};
	// Demands exactly one link to the other node, so a doubled link fails just as a missing one
	// does.
	const auto links = [](const RouteNode *n, int other)
	{ return std::count(n->getLinks().begin(), n->getLinks().end(), other) == 1; };
	// The large block sits in columns 0 and 1 or 1 and 2; each of its exits beside the
	// small blocks meets the one of its row, both ways; the map's edges keep their codes.
	ASSERT_TRUE(at(10, 10) != nullptr || at(20, 10) != nullptr);
	int joined = 0;
	for (const RouteNode *n : nodes)
	{
		for (int link : n->getLinks())
		{
			// Negative values are not node ids and must be skipped before the link is used as an
			// index below.
			if (link < 0)
				continue;
			const RouteNode *other = nodes[size_t(link)];
			EXPECT_EQ(other->getId(), link);
			// Each block has a segment of its own, so a link between different segments crosses a
			// border between blocks. It is counted from both ends, so one join adds 2 to the
			// total.
			if (other->getSegment() != n->getSegment())
			{
				EXPECT_TRUE(links(other, n->getId())) << n->getPosition() << " " << other->getPosition();
				++joined;
			}
		}
		const Position &p = n->getPosition();
		for (int link : n->getLinks())
		{
			// Codes of -2 and below are exits that were not turned into node ids. They may remain
			// only on the map's rim, where x is 0 or 29 or y is 0 or 19.
			if (link <= -2)
			{
				EXPECT_TRUE(p.x == 0 || p.y == 0 || p.x == 29 || p.y == 19) << p << " keeps exit " << link;
			}
		}
	}
	// The two small blocks meet the large one and each other: three joins, each both ways.
	EXPECT_EQ(joined, 2 * 3);
}

TEST_F(AssemblyTest, TheLandingsSpecialBlockKeepsOffTheCraft)
{
	RuleTerrain *t = terrain(std::string("{mapDataSets: [BLANKS, URBAN], mapBlocks: ") + ALL_BLOCKS + "}");
	for (int seed = 1; seed <= 20; ++seed)
	{
		RNG::setSeed(uint64_t(seed));
		// Four cells: the craft takes one and the special block must go to one of the other three.
		// If it landed on the craft's cell, one of the two counts would drop to 0.
		emptyBattle(20, 20, 2, "STR_MARS_CYDONIA_LANDING");
		assemble(t, nullptr, craft(10));
		const std::vector<std::string> names = cells();
		EXPECT_EQ(std::count(names.begin(), names.end(), "T_SPECIAL"), 1) << seed;
		EXPECT_EQ(std::count(names.begin(), names.end(), "CRAFT"), 1) << seed;
	}
	// No free cell left: a warning, no special block.
	MapGenLog log;
	// The craft fills the only cell. It keeps its place, and the missing special block is reported
	// in the log without stopping the assembly.
	emptyBattle(10, 10, 2, "STR_MARS_CYDONIA_LANDING");
	assemble(t, nullptr, craft(10));
	EXPECT_EQ(cells(), std::vector<std::string>{"CRAFT"});
	EXPECT_NE(log.text().find("No room for the landing's special block"), std::string::npos) << log.text();
}
