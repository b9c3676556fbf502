/*
 * Checks how BattleMapGenerator turns map and route files into the tiles, items and nodes of a
 * battle. A test describes a block in memory, writes it as a file into the data folder that the
 * tests share, has a generator read it, and then looks at the battle, the generator or the log.
 * Reading a block's map also gives the block its height, and readRouteBlock needs that height to
 * place nodes, so the tests that read routes alone set it by hand. Files stay in the folder from
 * test to test, so the names meant to be absent, NOSUCHBLOCK and NOSUCHROUTES, must not be written
 * anywhere.
 */
#include "Battlescape/CombatItem.h"
#include "Engine/Exception.h"
#include "MapGenTestSupport.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "fixtures/MapWriter.h"
#include "fixtures/RmpWriter.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

/// URBAN's records as a block of [BLANKS, URBAN] counts them.
uint8_t urban(int record)
{
	// BLANKS takes the values 0 and 1, so URBAN's record 0 is written as 2 and its record 5 as 7.
	// This holds only while BLANKS comes first in the list of sets and has two records.
	return uint8_t(2 + record);
}

/// The text of the Exception the call throws; empty when it throws none.
template <typename F>
std::string failure(F call)
{
	// Just Exception is caught, so another type escapes and fails the test. A call that throws
	// nothing gives an empty text, in which the searches for a message then fail, so a missing
	// refusal is noticed too.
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

struct ReaderTest : MapGenTest
{
	// The sets handed to readMapBlock, in the order in which tile values count through them.
	// urban() relies on the order made in SetUp; a test that swaps the list has to write its
	// values by its own count.
	std::vector<MapDataSet *> town;

	void SetUp() override
	{
		// The base class makes the fixture, which newBattle and rules() below need.
		MapGenTest::SetUp();
		// The four levels are a limit the tests lean on: a block of 4 fits, one of 5 does not, and
		// the top level is 3.
		fixture->newBattle(10, 10, 4);
		town = {rules().getMapDataSet("BLANKS"), rules().getMapDataSet("URBAN")};
	}
	/// A block of grass on level 0 of that many levels, written as name.
	MapFile grass(int levels)
	{
		// Just part 0, the floor, of level 0 is set. The levels above stay as MapFile makes them,
		// which the tests take as empty.
		MapFile map(10, 10, levels);
		for (int y = 0; y < 10; ++y)
		{
			for (int x = 0; x < 10; ++x)
				map.at(x, y, 0)[0] = urban(Urban::GRASS);
		}
		return map;
	}
	// Writes the map under the block's name, reads it back through a generator and returns what
	// readMapBlock returns, the number of levels. Without a generator of the caller's, a local one
	// does the work and its state is gone afterwards, so a test that asks for the craft's position
	// or the fuel flag has to pass its own.
	int read(MapBlock &block, const MapFile &map, int x = 0, int y = 0, bool discovered = false, bool craft = false,
		BattleMapGenerator *generator = nullptr, int *bottom = nullptr)
	{
		writeData("MAPS/" + block.getName() + ".MAP", writeMap(map));
		BattleMapGenerator own(rules(), campaign());
		// The 0 is the place of town's first set among the battle's sets, so a URBAN part gets set
		// index 0 + 1 = 1.
		return (generator != nullptr ? *generator : own).readMapBlock(&block, x, y, town, 0, discovered, craft, bottom);
	}
};

}

TEST_F(ReaderTest, BlocksAsHighAsTheBattleAreReadAndHigherOnesRefused)
{
	MapBlock four("FOURLEVELS", 10, 10, 0);
	EXPECT_EQ(read(four, grass(4)), 4);
	EXPECT_EQ(four.getHeight(), 4);
	// The value in the file is 2 + GRASS; taking off the two records of BLANKS leaves record GRASS
	// of the second set.
	EXPECT_EQ(tile(3, 3, 0)->partData(MapTile::FLOOR), town[1]->getRecord(Urban::GRASS));
	EXPECT_EQ(tile(3, 3, 0)->getDataId(MapTile::FLOOR), Urban::GRASS);
	EXPECT_EQ(tile(3, 3, 0)->getDataSetIndex(MapTile::FLOOR), 1);

	MapBlock five("FIVELEVELS", 10, 10, 0);
	// One level more than the battle has. The message must give both the reason and the file, so
	// that a bad block can be found.
	const std::string error = failure([&] { read(five, grass(5)); });
	EXPECT_NE(error.find("Height of map too big for this mission"), std::string::npos) << error;
	EXPECT_NE(error.find("FIVELEVELS.MAP"), std::string::npos) << error;
}

TEST_F(ReaderTest, HeadersOfNoSizeAreRefusedNamingTheFileAndSizes)
{
	// Each byte is signed: 200 is -56.
	const int headers[][3] = {{0, 10, 2}, {10, -1, 2}, {10, 10, 0}, {200, 10, 2}, {10, 10, -3}};
	for (const auto &h : headers)
	{
		// The 400 bytes are 100 records of four, a whole level of the rule's 10 x 10 size, so cell
		// data does follow the bad header.
		writeData("MAPS/BADHEAD.MAP", writeMapHeader(h[0], h[1], h[2]) + std::string(400, '\x03'));
		MapBlock block("BADHEAD", 10, 10, 0);
		BattleMapGenerator generator(rules(), campaign());
		const std::string error = failure([&] { generator.readMapBlock(&block, 0, 0, town, 0, false, false); });
		EXPECT_NE(error.find("BADHEAD.MAP"), std::string::npos) << error;
		EXPECT_NE(error.find("levels"), std::string::npos) << error;
	}
	// Two bytes where the header has three. The explicit length keeps the string at exactly these
	// two.
	writeData("MAPS/SHORTHEAD.MAP", std::string("\x0a\x0a", 2));
	MapBlock shortHead("SHORTHEAD", 10, 10, 0);
	BattleMapGenerator generator(rules(), campaign());
	const std::string error = failure([&] { generator.readMapBlock(&shortHead, 0, 0, town, 0, false, false); });
	EXPECT_NE(error.find("SHORTHEAD.MAP"), std::string::npos) << error;
	MapBlock missing("NOSUCHBLOCK", 10, 10, 0);
	EXPECT_NE(failure([&] { generator.readMapBlock(&missing, 0, 0, town, 0, false, false); })
				  .find("MAPS/NOSUCHBLOCK.MAP not found"),
		std::string::npos);
}

TEST_F(ReaderTest, TheRuleSizeWalksTheCellsAndAnOtherHeaderSizeIsOnlyReported)
{
	// The header says 5 wide; record 12 lies at (2, 1) of the rule's 10 wide block, and a
	// last half record is left out.
	std::string file = writeMapHeader(10, 5, 1);
	// By the header's width of 5, record 12 would lie at (2, 2), so finding the road at (2, 1)
	// shows that the rule's width was used. Likewise (5, 1) would be outside a block 5 wide.
	for (int n = 0; n < 100; ++n)
		file += std::string(1, char(n == 12 ? urban(Urban::ROAD) : urban(Urban::GRASS))) + std::string(3, '\0');
	file += std::string(2, char(urban(Urban::ROAD)));
	writeData("MAPS/NARROW.MAP", file);
	MapBlock block("NARROW", 10, 10, 0);
	// Must exist before the read: it sends the log to a file of its own and lets warnings through
	// until it is destroyed.
	MapGenLog log;
	BattleMapGenerator generator(rules(), campaign());
	EXPECT_EQ(generator.readMapBlock(&block, 0, 0, town, 0, false, false), 1);
	EXPECT_EQ(tile(2, 1, 0)->getDataId(MapTile::FLOOR), Urban::ROAD);
	EXPECT_EQ(tile(5, 1, 0)->getDataId(MapTile::FLOOR), Urban::GRASS);
	EXPECT_NE(log.text().find("NARROW.MAP: the block is 5 x 10 tiles, its rule says 10 x 10"), std::string::npos)
		<< log.text();
}

TEST_F(ReaderTest, ABlockStandsOnTheHighestFloorAtItsCornerAndMustFitBelowTheTop)
{
	MapFile ground = grass(2);
	// One upper floor at the block's corner is enough to raise what is laid there next from level
	// 0 to level 1.
	ground.at(0, 0, 1)[0] = urban(Urban::UPPER_FLOOR);
	MapBlock base("GROUNDBLOCK", 10, 10, 0);
	BattleMapGenerator generator(rules(), campaign());
	// Starts at a value no level can have, so the 0 checked below must have been written by the
	// read.
	int bottom = -1;
	read(base, ground, 0, 0, false, false, &generator, &bottom);
	EXPECT_EQ(bottom, 0);

	// The craft over it stands a level up, and so does its route.
	MapFile craft(10, 10, 2);
	craft.at(4, 4, 0)[0] = urban(Urban::ROAD);
	MapBlock raised("RAISEDCRAFT", 10, 10, 0);
	read(raised, craft, 0, 0, true, true, &generator, &bottom);
	EXPECT_EQ(bottom, 1);
	EXPECT_EQ(generator.getCraftPosition().z, 1);
	EXPECT_EQ(tile(4, 4, 1)->getDataId(MapTile::FLOOR), Urban::ROAD);
	RmpRecord node;
	node.x = 4;
	node.y = 4;
	// Levels in a route file count down from the top of the block: in a block of 2 levels, level 1
	// is the lowest, 2 - 1 - 1 = 0, and with the bottom at 1 the node stands at z 1.
	node.level = 1;
	writeData("ROUTES/RAISEDCRAFT.RMP", writeRmp({node}));
	// Comes after the map was read, since that gave the block its height and filled in bottom.
	generator.readRouteBlock(&raised, 0, 0, RouteNode::SEGMENT_CRAFT, bottom);
	ASSERT_EQ(battle().getNodes().size(), 1u);
	EXPECT_EQ(battle().getNodes()[0]->getPosition(), Position(4, 4, 1));

	MapBlock tall("TALLBLOCK", 10, 10, 0);
	// The craft left the floor at the corner alone, so this block would start at level 1 and need
	// 1 + 4 = 5 levels in a battle of 4.
	const std::string error = failure([&] { read(tall, grass(4), 0, 0, false, false, &generator); });
	EXPECT_NE(error.find("Something is wrong in your map definitions"), std::string::npos) << error;
}

TEST_F(ReaderTest, EmptyFloorsKeepTheGroundWhileEmptyWallsAndObjectsClearIt)
{
	MapFile first = grass(1);
	// The four values of a cell go to floor, west wall, north wall and object, in that order.
	first.at(2, 2, 0) = {urban(Urban::ROAD), urban(Urban::BRICK_WEST), urban(Urban::BRICK_NORTH), urban(Urban::CRATE)};
	MapBlock under("UNDERBLOCK", 10, 10, 0);
	read(under, first);
	MapBlock over("EMPTYBLOCK", 10, 10, 0);
	// A block with nothing set, laid over the same place.
	read(over, MapFile(10, 10, 1));
	const MapTile *t = tile(2, 2, 0);
	EXPECT_EQ(t->getDataId(MapTile::FLOOR), Urban::ROAD);
	// A cleared part loses its record and both indices together; an index left behind would still
	// name a record that is no longer there.
	for (int part : {MapTile::WEST_WALL, MapTile::NORTH_WALL, MapTile::OBJECT})
	{
		EXPECT_EQ(t->partData(part), nullptr);
		EXPECT_EQ(t->getDataId(part), -1);
		EXPECT_EQ(t->getDataSetIndex(part), -1);
	}
}

TEST_F(ReaderTest, ValuesCountThroughTheSetsInOrder)
{
	// Together the sets have 70 records: the values 0 to 29 belong to the first and 30 to 69 to
	// the second.
	MapDataSet *thirty = floorSet("THIRTY", 30), *forty = floorSet("FORTY", 40);
	battle().getMapDataSets().push_back(thirty);
	battle().getMapDataSets().push_back(forty);
	town = {thirty, forty};
	MapFile map(10, 10, 1);
	map.at(0, 0, 0)[0] = 29;
	map.at(1, 0, 0)[0] = 30;
	map.at(2, 0, 0)[3] = 69;
	MapBlock block("COUNTED", 10, 10, 0);
	writeData("MAPS/COUNTED.MAP", writeMap(map));
	BattleMapGenerator generator(rules(), campaign());
	generator.readMapBlock(&block, 0, 0, town, 3, false, false);
	// The record is the value less the sizes of the sets before: 30 - 30 = 0 and 69 - 30 = 39. The
	// set index is the 3 passed to the read plus the set's place in town, so 3 and 4.
	const struct
	{
		int x, part;
		MapData *record;
		int id, set;
	} expected[] = {{0, MapTile::FLOOR, thirty->getRecord(29), 29, 3}, {1, MapTile::FLOOR, forty->getRecord(0), 0, 4},
		{2, MapTile::OBJECT, forty->getRecord(39), 39, 4}};
	for (const auto &e : expected)
	{
		EXPECT_EQ(tile(e.x, 0, 0)->partData(e.part), e.record) << e.x;
		EXPECT_EQ(tile(e.x, 0, 0)->getDataId(e.part), e.id) << e.x;
		EXPECT_EQ(tile(e.x, 0, 0)->getDataSetIndex(e.part), e.set) << e.x;
	}

	// The first value past the last record, put on a wall to show that parts other than the floor
	// are checked as well.
	map.at(5, 5, 0)[1] = 70;
	writeData("MAPS/BEYOND.MAP", writeMap(map));
	MapBlock beyond("BEYOND", 10, 10, 0);
	const std::string error = failure([&] { generator.readMapBlock(&beyond, 0, 0, town, 3, false, false); });
	EXPECT_NE(error.find("BEYOND.MAP"), std::string::npos) << error;
	EXPECT_NE(error.find("tile value 70"), std::string::npos) << error;
	EXPECT_NE(error.find("70 records"), std::string::npos) << error;
	// With no sets every value is beyond them.
	const std::string none = failure([&] { generator.readMapBlock(&beyond, 0, 0, {}, 0, false, false); });
	EXPECT_NE(none.find("0 records"), std::string::npos) << none;
}

TEST_F(ReaderTest, ReadCellsAreDiscoveredAsAskedAndTheCraftShowsTheSkyAboveIt)
{
	MapBlock hidden("HIDDENBLOCK", 10, 10, 0);
	read(hidden, grass(1));
	EXPECT_FALSE(tile(3, 3, 0)->isDiscovered(2));
	MapFile craft(10, 10, 2);
	craft.at(1, 1, 0)[0] = urban(Urban::ROAD);
	MapBlock shown("SHOWNCRAFT", 10, 10, 0);
	read(shown, craft, 0, 0, true, true);
	// The craft's block fills levels 0 and 1, yet levels 2 and 3 above it must be shown as well.
	for (int z = 0; z < 4; ++z)
	{
		for (int i = 0; i < 3; ++i)
			EXPECT_TRUE(tile(1, 1, z)->isDiscovered(i)) << z << " " << i;
	}
	// Every column of the craft's block is shown up to the top of the map.
	EXPECT_TRUE(tile(5, 5, 3)->isDiscovered(2));
}

TEST_F(ReaderTest, ABlockLaysItsItemsAndTurnsTheFuelOff)
{
	MapBlock block("ITEMBLOCK", 10, 10, 0);
	// Of the four places named, two count: the unknown type is passed over, and x 30 lies outside
	// a map 10 wide. Neither stops the read.
	block.load(YAML::Load("{width: 10, length: 10, items: {STR_FIELD_MEDKIT: [[1, 2, 0], [3, 4, 1]], "
						  "STR_NO_SUCH_THING: [[0, 0, 0]], STR_FLARE: [[30, 0, 0]]}}"));
	const size_t before = battle().getItems().size();
	BattleMapGenerator generator(rules(), campaign());
	EXPECT_TRUE(generator.getGenerateFuel());
	read(block, grass(2), 0, 0, false, false, &generator);
	EXPECT_FALSE(generator.getGenerateFuel());
	ASSERT_EQ(battle().getItems().size(), before + 2);
	// Level 1 of this block has no floor, yet the second medkit stays at the height its rule
	// gives.
	for (const Position &p : {Position(1, 2, 0), Position(3, 4, 1)})
	{
		ASSERT_EQ(tile(p.x, p.y, p.z)->getItems().size(), 1u);
		const CombatItem *item = tile(p.x, p.y, p.z)->getItems()[0];
		EXPECT_EQ(item->getRules()->getType(), "STR_FIELD_MEDKIT");
		EXPECT_EQ(item->getSlot()->getId(), "STR_GROUND");
		EXPECT_EQ(item->getTile(), tile(p.x, p.y, p.z));
	}
	// A block without items leaves the fuel as it was.
	BattleMapGenerator other(rules(), campaign());
	MapBlock plain("PLAINBLOCK", 10, 10, 0);
	read(plain, grass(1), 0, 0, false, false, &other);
	EXPECT_TRUE(other.getGenerateFuel());
}

TEST_F(ReaderTest, RouteNodesTakeTheNextPlacesAndTheirLinksAreTranslated)
{
	// A node already in the battle takes id 0, so the nodes read below must get 1 and 2 and links
	// must be shifted to match.
	battle().getNodes().push_back(new RouteNode(0, Position(9, 9, 0), 0, 0, 0, 0, 0, 0));
	std::vector<RmpRecord> records(4);
	records[0].x = 1;
	records[0].y = 2;
	records[0].level = 0;
	records[0].links = {3, 1, -2, -1, 9};
	records[0].unitType = 2;
	records[0].rank = 5;
	records[0].flags = 3;
	records[0].reserved = 4;
	records[0].priority = 6;
	records[1].x = 12; // beyond the block's width
	records[2].x = 0;
	records[2].y = 10; // beyond its length
	records[3].x = 3;
	records[3].y = 3;
	records[3].level = 1;
	records[3].links = {0, 2, -5, -1, -1};
	// The ten bytes at the end are less than a record and must make no node.
	writeData("ROUTES/LINKED.RMP", writeRmp(records) + std::string(10, '\x01'));
	MapBlock block("LINKED", 10, 10, 0);
	// No map is read here, so the height is set by hand; with 2 levels, file level 0 becomes z 1
	// and level 1 becomes z 0.
	block.setHeight(2);
	MapGenLog log;
	BattleMapGenerator generator(rules(), campaign());
	generator.readRouteBlock(&block, 0, 0, 7);
	std::vector<RouteNode *> &nodes = battle().getNodes();
	ASSERT_EQ(nodes.size(), 3u);
	const RouteNode &a = *nodes[1], &b = *nodes[2];
	EXPECT_EQ(a.getId(), 1);
	EXPECT_EQ(b.getId(), 2);
	EXPECT_EQ(a.getPosition(), Position(1, 2, 1));
	EXPECT_EQ(b.getPosition(), Position(3, 3, 0));
	EXPECT_EQ(a.getSegment(), 7);
	EXPECT_EQ((std::vector<int>{a.getType(), a.getRank(), a.getFlags(), a.getReserved(), a.getPriority()}),
		(std::vector<int>{2, 5, 3, 4, 6}));
	// Record 3 is node 2; records 1 (dropped) and 9 (absent) give no link; codes stay.
	EXPECT_EQ(a.getLinks(), (std::vector<int>{2, -1, -2, -1, -1}));
	EXPECT_EQ(b.getLinks(), (std::vector<int>{1, -1, -5, -1, -1}));
	// The three are links 1 and 9 of record 0 and link 2 of record 3. The negative codes are not
	// counted.
	EXPECT_NE(log.text().find("LINKED.RMP: 3 links name records that make no node"), std::string::npos) << log.text();
}

TEST_F(ReaderTest, RouteNodesStandOnTheBlocksBottomLevelWithinTheMap)
{
	std::vector<RmpRecord> records(4);
	records[0].x = records[0].y = 1;
	records[0].level = 0;
	records[1].x = records[1].y = 2;
	records[1].level = 1;
	records[2].x = records[2].y = 3;
	records[2].level = 4; // not below the battle's height
	records[3].x = records[3].y = 4;
	records[3].level = -1;
	writeData("ROUTES/LEVELLED.RMP", writeRmp(records));
	MapBlock block("LEVELLED", 10, 10, 0);
	block.setHeight(2);
	BattleMapGenerator generator(rules(), campaign());
	// With the bottom at 2 and 2 levels, z is 2 + 2 - 1 - level: level 0 gives 3 and level 1 gives
	// 2. Level -1 would give 4, above the top level 3, so that record makes no node.
	generator.readRouteBlock(&block, 0, 0, 0, 2);
	std::vector<RouteNode *> &nodes = battle().getNodes();
	ASSERT_EQ(nodes.size(), 2u);
	EXPECT_EQ(nodes[0]->getPosition(), Position(1, 1, 3));
	EXPECT_EQ(nodes[1]->getPosition(), Position(2, 2, 2));

	// Nothing in the file is no error; a file that is not there is.
	writeData("ROUTES/NOROUTES.RMP", "");
	MapBlock empty("NOROUTES", 10, 10, 0);
	generator.readRouteBlock(&empty, 0, 0, 1);
	EXPECT_EQ(nodes.size(), 2u);
	MapBlock missing("NOSUCHROUTES", 10, 10, 0);
	EXPECT_NE(failure([&] { generator.readRouteBlock(&missing, 0, 0, 1); }).find("ROUTES/NOSUCHROUTES.RMP not found"),
		std::string::npos);
}

TEST_F(ReaderTest, ALinkByteOf255IsNoLink)
{
	std::string record = writeRmpRecord(RmpRecord());
	// Byte 4 is the first link and byte 7 the second. Read as a signed byte, 255 is -1, the code
	// for no link, and must not be looked up as record 255; the 0 is a true link, here from the
	// node to itself.
	record[4] = '\xff';
	record[7] = '\x00';
	writeData("ROUTES/FFLINK.RMP", record);
	MapBlock block("FFLINK", 10, 10, 0);
	block.setHeight(1);
	BattleMapGenerator generator(rules(), campaign());
	generator.readRouteBlock(&block, 0, 0, 0);
	ASSERT_EQ(battle().getNodes().size(), 1u);
	EXPECT_EQ(battle().getNodes()[0]->getLinks(), (std::vector<int>{-1, 0, -1, -1, -1}));
}
