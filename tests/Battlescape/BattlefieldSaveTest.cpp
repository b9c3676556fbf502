/*
 * Checks that a battle written out as YAML reads back as the same battle, and that records which
 * do not fit together are refused with a message naming the place. A test builds a battle in the
 * fixture, turns it into a YAML tree with record(), often changes that tree, and reads it into a
 * new Battlefield with load(), loadLinked() or refusal(). The packed tile block is taken apart and
 * put back by block(), setBlock() and put(). Battles that were read share their terrain sets with
 * the rules and the fixture's battle, so they have to go before the fixture does.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/RouteNode.h"
#include "BattleTestSupport.h"
#include "RecordingBattleScreen.h"
#include "Campaign/BlockReader.h"
#include "Campaign/Campaign.h"
#include "Campaign/SaveNode.h"
#include "Engine/Exception.h"
#include "Engine/Options.h"
#include "Support/TempDir.h"
#include "Rules/MapData.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "fixtures/UfoHullTerrain.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

std::string saved(const Battlefield &battle)
{
	YAML::Emitter out;
	battle.save(out);
	// EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
	// that returns a string. A broken emitter fails the test here, and the text so far is still
	// returned.
	EXPECT_TRUE(out.good()) << out.GetLastError();
	return std::string(out.c_str(), out.size());
}

// The parsed node still holds the block as base64 text, so it is decoded here into the raw records
// that lie one after the other.
std::vector<unsigned char> block(const YAML::Node &record)
{
	return YAML::DecodeBase64(record["binTiles"].as<std::string>());
}

// The node is taken by value, yet the caller's record changes: copies of a YAML::Node refer to the
// same data. The totalTiles key is left as it was, so a caller that changes the number of records
// has to set it too.
void setBlock(YAML::Node record, const std::vector<unsigned char> &bytes)
{
	record["binTiles"] = YAML::EncodeBase64(bytes.data(), bytes.size());
}

/// Little-endian bytes of a value in a width.
void put(std::vector<unsigned char> &bytes, int value, int width)
{
	// The low byte goes first and the value is shifted as unsigned, so -1 fills its width with
	// 0xff and 0x0104 in four bytes gives 04 01 00 00. The width may be at most 4: a longer shift
	// of a 32-bit value is undefined.
	for (int i = 0; i < width; ++i)
		bytes.push_back(static_cast<unsigned char>(static_cast<unsigned>(value) >> (8 * i)));
}

// The battles are held by pointer, so the references that load() and loadLinked() return stay good
// while later loads make the vector grow. They end with TearDown.
struct BattlefieldSaveTest : BattleTest
{
	/// Battles read in a test, deleted before the fixture: they unload the sets they share.
	std::vector<std::unique_ptr<Battlefield>> copies;

	void TearDown() override
	{
		copies.clear();
		BattleTest::TearDown();
	}

	// Goes through the text and not straight to a tree, so a test sees what a save file would
	// hold. Each call writes the battle anew, and changing the tree does not touch the battle.
	YAML::Node record(const Battlefield &battle) { return YAML::Load(saved(battle)); }
	Battlefield &load(const YAML::Node &node)
	{
		// The battle goes into the list before it is read. If the load throws, the half-read
		// battle is still owned and is deleted in TearDown.
		copies.push_back(std::make_unique<Battlefield>());
		copies.back()->load(node, fixture->rules(), fixture->campaign());
		return *copies.back();
	}
	// After load() alone the tiles know their parts by id and set index. This also links them to
	// the records of the sets, which partData() needs.
	Battlefield &loadLinked(const YAML::Node &node)
	{
		Battlefield &copy = load(node);
		copy.loadMapResources(fixture->rules(), &fixture->pack());
		return copy;
	}
	/// The message of the Exception that loading the record throws; empty when it loads.
	std::string refusal(const YAML::Node &node)
	{
		try
		{
			// A YAML::Exception is not caught here and would end the test as a failure. Tests that
			// expect one call load() inside EXPECT_THROW.
			load(node);
		}
		catch (const Exception &e)
		{
			return e.what();
		}
		return "";
	}
	// The ids are searched because the place of a unit in the list need not match its id. An id
	// that is not there gives nullptr, which tests also use to see that something is missing.
	CombatUnit *unitById(Battlefield &b, int id)
	{
		for (CombatUnit *unit : b.getUnits())
			if (unit->getId() == id)
				return unit;
		return nullptr;
	}
	CombatItem *itemById(Battlefield &b, int id)
	{
		for (CombatItem *item : b.getItems())
			if (item->getId() == id)
				return item;
		return nullptr;
	}
};

}

// The values set first differ from one another where they can (turn 4, shade 9, reserve 2, depth
// 1), so that two fields exchanged by the save or the load would show.
TEST_F(BattlefieldSaveTest, TheFixtureBattleComesBackAsItWasSaved)
{
	Battlefield &b = fixture->standard();
	b.markObjectiveDestroyed(true);
	b.setSelectedUnit(b.getUnits()[1]);
	b.setTurn(4);
	b.setGlobalShade(9);
	b.setTUReserved(2);
	b.setKneelReserved(true);
	b.setDepth(1);
	tile(3, 3, 0)->setSmoke(5);
	tile(3, 3, 0)->setFire(2);
	tile(2, 2, 0)->setDiscovered(2, true);
	tile(1, 2, 0)->setDiscovered(0, true);
	b.getNodes()[2]->setAllocated(true);
	// A battle in play is lit and has looked around; the load does both again and must find
	// what it had.
	b.loadMapResources(fixture->rules(), &fixture->pack());
	const std::string first = saved(b);

	Battlefield &copy = loadLinked(YAML::Load(first));
	// Equal texts cover whatever the save writes, but a field that it leaves out would be absent
	// from both. The getters below compare the two battles directly for that reason.
	EXPECT_EQ(saved(copy), first);

	EXPECT_EQ(copy.getTurn(), 4);
	EXPECT_EQ(copy.getSide(), Battlefield::SIDE_PLAYER);
	EXPECT_EQ(copy.getMissionType(), b.getMissionType());
	EXPECT_EQ(copy.getGlobalShade(), 9);
	EXPECT_EQ(copy.getTUReserved(), 2);
	EXPECT_TRUE(copy.getKneelReserved());
	EXPECT_EQ(copy.getDepth(), 1);
	EXPECT_TRUE(copy.isObjectiveDestroyed());
	ASSERT_NE(copy.getSelectedUnit(), nullptr);
	EXPECT_EQ(copy.getSelectedUnit()->getId(), b.getSelectedUnit()->getId());
	// These are pointers, so equality means that the copy uses the very sets of the fixture's
	// battle and not its own copies. The comparison of the parts below rests on that.
	EXPECT_EQ(copy.getMapDataSets(), b.getMapDataSets());

	for (int i = 0; i < b.getTileCount(); ++i)
	{
		const MapTile *was = b.getTile(i), *is = copy.getTile(i);
		for (int part = 0; part < MapTile::PARTS; ++part)
			ASSERT_EQ(is->partData(part), was->partData(part)) << "part " << part << " at " << was->getPosition();
		EXPECT_EQ(is->getSmoke(), was->getSmoke());
		// A cell with fire and nothing else to keep it is not written, so its fire comes back as
		// 0. The cell at (3, 3, 0) has smoke 5 as well, so its fire of 2 is kept.
		EXPECT_EQ(is->getFire(), was->isSaved() ? was->getFire() : 0);
		for (int d = 0; d < 3; ++d)
			EXPECT_EQ(is->isDiscovered(d), was->isDiscovered(d));
		EXPECT_EQ(is->getItems().size(), was->getItems().size());
	}

	ASSERT_EQ(copy.getUnits().size(), 11u);
	for (size_t i = 0; i < b.getUnits().size(); ++i)
	{
		// Units are compared by their place in the list, so this also checks that the load keeps
		// their order.
		const CombatUnit *was = b.getUnits()[i], *is = copy.getUnits()[i];
		EXPECT_EQ(is->getId(), was->getId());
		EXPECT_EQ(is->getType(), was->getType());
		EXPECT_EQ(is->getSoldier(), was->getSoldier());
		EXPECT_EQ(is->getArmorRule(), was->getArmorRule());
		EXPECT_EQ(is->getPosition(), was->getPosition());
		EXPECT_EQ(is->getStatus(), was->getStatus());
		EXPECT_EQ(is->getStats().firing, was->getStats().firing);
		EXPECT_EQ(is->getFatalWounds(CombatUnit::BODY_RIGHT_LEG), was->getFatalWounds(CombatUnit::BODY_RIGHT_LEG));
		EXPECT_EQ(is->getInventory().size(), was->getInventory().size());
		// ASSERT, because the next step follows both pointers: past this line either both units
		// have a tile or neither has.
		ASSERT_EQ(is->getTile() != nullptr, was->getTile() != nullptr);
		if (was->getTile() != nullptr)
		{
			EXPECT_EQ(is->getTile()->getPosition(), was->getTile()->getPosition());
		}
	}
	ASSERT_EQ(copy.getItems().size(), b.getItems().size());
	for (size_t i = 0; i < b.getItems().size(); ++i)
	{
		const CombatItem *was = b.getItems()[i], *is = copy.getItems()[i];
		EXPECT_EQ(is->getId(), was->getId());
		EXPECT_EQ(is->getRules(), was->getRules());
		EXPECT_EQ(is->getSlot(), was->getSlot());
		EXPECT_EQ(is->getFuseTimer(), was->getFuseTimer());
		// Owners, bodies and clips of the two battles are different objects, so they are matched
		// by id. A null link becomes -1, which differs from the real ids, as these start at 0. The
		// generic parameter lets it take units and items alike.
		const auto idOf = [](const auto *p) { return p != nullptr ? p->getId() : -1; };
		EXPECT_EQ(idOf(is->getOwner()), idOf(was->getOwner())) << "item " << was->getId();
		EXPECT_EQ(idOf(is->getUnit()), idOf(was->getUnit())) << "item " << was->getId();
		EXPECT_EQ(idOf(is->getAmmoItem()), idOf(was->getAmmoItem())) << "item " << was->getId();
		EXPECT_EQ(is->getTile() != nullptr, was->getTile() != nullptr);
	}
	ASSERT_EQ(copy.getNodes().size(), b.getNodes().size());
	for (size_t i = 0; i < b.getNodes().size(); ++i)
	{
		EXPECT_EQ(copy.getNodes()[i]->getPosition(), b.getNodes()[i]->getPosition());
		EXPECT_EQ(copy.getNodes()[i]->getLinks(), b.getNodes()[i]->getLinks());
		EXPECT_EQ(copy.getNodes()[i]->isAllocated(), b.getNodes()[i]->isAllocated());
	}
	// New items follow the loaded ones.
	EXPECT_EQ(*copy.getItemIdCounter(), *b.getItemIdCounter());
}

TEST_F(BattlefieldSaveTest, TheKeysComeInTheirOrderWithTheFixedWidths)
{
	Battlefield &b = fixture->standard();
	const YAML::Node node = record(b);
	std::vector<std::string> keys;
	// The parsed map is walked in the order of the document, so the list shows the order in which
	// the keys were written. The keys moduleMap and objectiveDestroyed are not in it, as this
	// battle is no base defence and its objective stands.
	for (const auto &entry : node)
		keys.push_back(entry.first.as<std::string>());
	EXPECT_EQ(keys, (std::vector<std::string>{"width", "length", "height", "missionType", "globalshade", "turn",
						"selectedUnit", "mapdatasets", "tileIndexSize", "tileTotalBytesPer", "tileFireSize",
						"tileSmokeSize", "tileIDSize", "tileSetIDSize", "tileBoolFieldsSize", "totalTiles", "binTiles",
						"nodes", "units", "items", "tuReserved", "kneelReserved", "depth"}));
	// The widths are characters whose codes are the numbers.
	const std::string text = saved(b);
	// Searched in the text and not in the node, because parsing would undo the escape. The record
	// size is a plain number: 4 bytes of index, four part ids of 2, four set indexes of 2, then
	// one byte each for smoke, fire and flags make 23.
	EXPECT_NE(text.find("tileIndexSize: \"\\x04\""), std::string::npos);
	EXPECT_NE(text.find("tileTotalBytesPer: 23\n"), std::string::npos);
	EXPECT_NE(text.find("tileIDSize: \"\\x02\""), std::string::npos);
	// The place in this list is the set index that the tile records use: BLANKS is 0, URBAN 1 and
	// UFOHULL 2. Changing the order would change what each record means.
	EXPECT_EQ(node["mapdatasets"].as<std::vector<std::string>>(), (std::vector<std::string>{"BLANKS", "URBAN", "UFOHULL"}));
	// No unit is selected in the fixture's battle, which is written as -1.
	EXPECT_EQ(node["selectedUnit"].as<int>(), -1);

	// An empty battle has no lists, and a base defence has its module map.
	Battlefield &empty = fixture->newBattle(10, 10, 1);
	empty.setMissionType("STR_BASE_DEFENSE");
	empty.buildModuleMap();
	const YAML::Node bare = record(empty);
	EXPECT_FALSE(bare["nodes"] || bare["units"] || bare["items"] || bare["objectiveDestroyed"]);
	EXPECT_EQ(bare["totalTiles"].as<unsigned>(), 0u);
	EXPECT_EQ(bare["binTiles"].as<std::string>(), "");
	// With no tile record at all the map still gets its 10 x 10 x 1 cells, since the size comes
	// from width, length and height.
	EXPECT_EQ(load(bare).getTileCount(), 100);
	ASSERT_TRUE(bare["moduleMap"].IsSequence());
	EXPECT_EQ(bare["moduleMap"][0][0].as<std::vector<int>>(), (std::vector<int>{-1, -1}));
}

TEST_F(BattlefieldSaveTest, OnlyCellsThatHoldSomethingAreWritten)
{
	// 50 x 50 x 4 with 3000 cells in use: the ground, and 500 cells above.
	Battlefield &b = fixture->newBattle(50, 50, 4);
	for (int y = 0; y < 50; ++y)
		for (int x = 0; x < 50; ++x)
			fixture->setPart(Position(x, y, 0), BattleFixture::SET_URBAN, Fixtures::Urban::GRASS);
	// Fills ten rows of 50 on the next level, the last cell being (49, 9, 1). With the 2500 of the
	// ground that makes 3000, and (0, 10, 1) is the first cell left empty.
	for (int i = 0; i < 500; ++i)
		fixture->setPart(Position(i % 50, i / 50, 1), BattleFixture::SET_URBAN, Fixtures::Urban::UPPER_FLOOR);
	// Fire alone keeps no cell; smoke alone or an item does.
	tile(0, 0, 3)->setFire(3);
	tile(1, 0, 3)->setSmoke(4);
	fixture->addGroundItem("STR_FLARE", Position(2, 0, 3));
	const YAML::Node node = record(b);
	// The smoking cell and the one with the flare are added to the 3000. The burning one at (0, 0,
	// 3) is not.
	EXPECT_EQ(node["totalTiles"].as<unsigned>(), 3002u);
	EXPECT_EQ(block(node).size(), 3002u * 23u);

	tile(1, 0, 3)->setSmoke(0);
	b.discardItem(b.getItems().back());
	// A discovered flag on the burning cell does not keep it either, so the count falls back to
	// 3000 once the smoke and the flare are gone. At 23 bytes a record that is 69000 bytes.
	tile(0, 0, 3)->setDiscovered(2, true);
	const YAML::Node plain = record(b);
	EXPECT_EQ(plain["totalTiles"].as<unsigned>(), 3000u);
	EXPECT_EQ(block(plain).size(), 69000u);
	Battlefield &copy = load(plain);
	// The cell was not written, so both its fire and its flag are lost and it comes back as an
	// empty cell.
	EXPECT_EQ(copy.tileAt(Position(0, 0, 3))->getFire(), 0);
	EXPECT_FALSE(copy.tileAt(Position(0, 0, 3))->isDiscovered(2));
	EXPECT_EQ(copy.tileAt(Position(49, 49, 0))->getDataId(MapTile::FLOOR), Fixtures::Urban::GRASS);
	EXPECT_EQ(copy.tileAt(Position(49, 49, 0))->getDataSetIndex(MapTile::FLOOR), BattleFixture::SET_URBAN);
	EXPECT_EQ(copy.tileAt(Position(0, 10, 1))->getDataId(MapTile::FLOOR), -1);

	// The first record: index 0, the grass floor in set 1, nothing else.
	const std::vector<unsigned char> bytes = block(plain);
	const std::vector<unsigned char> first(bytes.begin(), bytes.begin() + 23);
	// Byte by byte: four of index, then the ids of floor, west wall, north wall and object in two
	// bytes each, then their set indexes in the same order, then smoke, fire and flags. An empty
	// part is 0xffff in both lists, which reads as -1.
	EXPECT_EQ(first, (std::vector<unsigned char>{0, 0, 0, 0, Fixtures::Urban::GRASS, 0, 0xff, 0xff, 0xff, 0xff, 0xff,
						 0xff, 1, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0, 0, 0}));
}

TEST_F(BattlefieldSaveTest, AnOpeningUfoDoorIsSavedOpen)
{
	fixture->standard();
	MapTile *door = tile(6, 7, 0);
	ASSERT_TRUE(door->partData(MapTile::WEST_WALL)->isUfoDoor());
	// Frame 3 stands for a door on its way. The record has one bit for it, so the frame itself
	// cannot come back, and the load sets UFO_DOOR_OPEN_FRAME instead. The door at the ramp stays
	// at frame 0 to show that a closed one is not opened.
	door->setFrame(MapTile::WEST_WALL, 3);
	MapTile *ramp = tile(7, 6, 0);
	ASSERT_TRUE(ramp->partData(MapTile::NORTH_WALL)->isUfoDoor());
	// An ordinary animated part's frame is not kept.
	tile(9, 9, 0)->setFrame(MapTile::OBJECT, 5);
	const YAML::Node node = record(battle());

	// The record's flags: discovered bits, then bit 3 for the west door.
	const std::vector<unsigned char> bytes = block(node);
	// The records hold just the cells in use, so the place of a record in the block says nothing
	// about its cell. The record has to be found by the index in its first four bytes.
	const int index = battle().tileIndex(Position(6, 7, 0));
	bool found = false;
	for (size_t at = 0; at + 23 <= bytes.size(); at += 23)
	{
		const int named = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
		if (named == index)
		{
			found = true;
			// The value 8 is bit 3 alone, so this also shows that bits 0 to 2 are clear and the
			// cell is undiscovered.
			EXPECT_EQ(bytes[at + 22], 8);
		}
	}
	EXPECT_TRUE(found);

	Battlefield &copy = load(node);
	EXPECT_EQ(copy.tileAt(Position(6, 7, 0))->getFrame(MapTile::WEST_WALL), MapTile::UFO_DOOR_OPEN_FRAME);
	EXPECT_EQ(copy.tileAt(Position(7, 6, 0))->getFrame(MapTile::NORTH_WALL), 0);
	EXPECT_EQ(copy.tileAt(Position(9, 9, 0))->getFrame(MapTile::OBJECT), 0);
	// Saved again before its parts are linked, the door stays open.
	EXPECT_EQ(block(record(copy)), bytes);
}

TEST_F(BattlefieldSaveTest, RecordsOfOtherWidths)
{
	Battlefield &b = fixture->newBattle(4, 4, 2);
	fixture->setPart(Position(1, 2, 1), BattleFixture::SET_URBAN, Fixtures::Urban::BRICK_WEST);
	tile(1, 2, 1)->setDiscovered(1, true);
	YAML::Node node = record(b);
	const int cell = b.tileIndex(Position(1, 2, 1));

	// Without tileBoolFieldsSize a record still has one flags byte.
	node.remove("tileBoolFieldsSize");
	// The part gives the cell a record in the block, and its flag 1 is the value 2 in the last
	// byte. Without the key that byte would be lost if the default width were 0.
	EXPECT_TRUE(load(node).tileAt(Position(1, 2, 1))->isDiscovered(1));

	// One-byte ids: an empty part reads 255; a two-byte index; the flags in four bytes, of
	// which the first counts; a width of 3 reads 0 and is passed over.
	std::vector<unsigned char> bytes;
	// This record takes 2 bytes for the index, 4 x 1 for ids, 4 x 2 for sets, 3 for smoke, 1 for
	// fire and 4 for flags, which is 22. The order has to match the one the load reads in, as
	// nothing in the block marks the fields.
	put(bytes, cell, 2);
	for (int id : {-1, int(Fixtures::Urban::BRICK_WEST), -1, -1})
		put(bytes, id, 1);
	for (int set : {-1, int(BattleFixture::SET_URBAN), -1, -1})
		put(bytes, set, 2);
	put(bytes, 7, 3);
	put(bytes, 2, 1);
	// The first byte is 4, which is bit 2, and the second is 1. Were the second one read, flag 0
	// would be set; the checks on flags 2 and 0 below tell the two apart.
	put(bytes, 0x0104, 4);
	// Cast to char so that the node holds the character with the code 2, as a save does, and not
	// the digit 2.
	node["tileIndexSize"] = char(2);
	node["tileIDSize"] = char(1);
	node["tileSmokeSize"] = char(3);
	node["tileBoolFieldsSize"] = char(4);
	// Two bytes more than the fields need, 24 in all. The two 0xee at the end fill them and belong
	// to no field, and the load has to accept such a record.
	node["tileTotalBytesPer"] = int(bytes.size()) + 2;
	bytes.push_back(0xee);
	bytes.push_back(0xee);
	setBlock(node, bytes);
	node["totalTiles"] = 1;
	const MapTile *read = load(node).tileAt(Position(1, 2, 1));
	// One byte of 0xff is read as 255 and not as -1, so the id no longer tells that the part is
	// empty. The set index, still two bytes wide, does: it comes back as -1.
	EXPECT_EQ(read->getDataId(MapTile::FLOOR), 255);
	EXPECT_EQ(read->getDataId(MapTile::WEST_WALL), Fixtures::Urban::BRICK_WEST);
	EXPECT_EQ(read->getDataSetIndex(MapTile::FLOOR), -1);
	EXPECT_EQ(read->getDataSetIndex(MapTile::WEST_WALL), BattleFixture::SET_URBAN);
	EXPECT_EQ(read->getSmoke(), 0);
	EXPECT_EQ(read->getFire(), 2);
	EXPECT_TRUE(read->isDiscovered(2));
	EXPECT_FALSE(read->isDiscovered(0));

	// One-byte set indexes make an empty part name set 255.
	node["tileSetIDSize"] = char(1);
	bytes.clear();
	put(bytes, cell, 2);
	// The first four turns write the ids and the last four the set indexes, so the west wall gets
	// id 1 and each set index is 0xff. Read from one byte that is 255, beyond the three sets of
	// the battle, so the record is refused.
	for (int i = 0; i < 8; ++i)
		put(bytes, i == 1 ? 1 : -1, 1);
	put(bytes, 0, 3);
	put(bytes, 0, 1);
	put(bytes, 0, 4);
	node["tileTotalBytesPer"] = int(bytes.size());
	setBlock(node, bytes);
	const std::string message = refusal(node);
	EXPECT_NE(message.find("binTiles record 0 at (1,2,1) names terrain set 255 of 3"), std::string::npos) << message;
}

TEST_F(BattlefieldSaveTest, TheOlderListOfCells)
{
	Battlefield &b = fixture->newBattle(5, 5, 2);
	YAML::Node node = record(b);
	// With the block and its record size gone, the cells are taken from the list under tiles.
	node.remove("tileTotalBytesPer");
	node.remove("binTiles");
	// The first entry gives its four parts in full, the second just the floor. One door marker is
	// false and the other null, to show that the key alone counts.
	node["tiles"] = YAML::Load(
		"- {position: [1, 1, 0], mapDataID: [1, 6, -1, -1], mapDataSetID: [1, 1, -1, -1], fire: 2, smoke: 3,"
		"   discovered: [true, false, true], openDoorWest: false}\n"
		"- {position: [4, 4, 1], mapDataID: [14], mapDataSetID: [1], discovered: [false, true, false],"
		"   openDoorNorth: ~}\n");
	Battlefield &copy = loadLinked(node);
	const MapTile *first = copy.tileAt(Position(1, 1, 0));
	EXPECT_EQ(first->partData(MapTile::FLOOR), b.getMapDataSets()[1]->getRecord(Fixtures::Urban::GRASS));
	EXPECT_EQ(first->partData(MapTile::WEST_WALL), b.getMapDataSets()[1]->getRecord(Fixtures::Urban::DOOR));
	EXPECT_EQ(first->getFire(), 2);
	EXPECT_EQ(first->getSmoke(), 3);
	EXPECT_TRUE(first->isDiscovered(0) && !first->isDiscovered(1) && first->isDiscovered(2));
	// A marker opens its wall whatever its value.
	EXPECT_EQ(first->getFrame(MapTile::WEST_WALL), MapTile::UFO_DOOR_OPEN_FRAME);
	const MapTile *second = copy.tileAt(Position(4, 4, 1));
	EXPECT_EQ(second->getDataId(MapTile::FLOOR), Fixtures::Urban::UPPER_FLOOR);
	// A list shorter than the four parts leaves the rest empty, here from the west wall on.
	EXPECT_EQ(second->getDataId(MapTile::WEST_WALL), -1);
	EXPECT_EQ(second->getFrame(MapTile::NORTH_WALL), MapTile::UFO_DOOR_OPEN_FRAME);
	EXPECT_EQ(copy.tileAt(Position(0, 0, 0))->getDataId(MapTile::FLOOR), -1);

	// Each discovered flag is required; a cell off the map is refused.
	node["tiles"][1].remove("discovered");
	EXPECT_THROW(load(node), YAML::Exception);
	// The flags are put back first, so that the position is the one thing wrong in the next load.
	// On a map 5 cells wide x runs from 0 to 4, and 5 is the first value outside.
	node["tiles"][1]["discovered"] = YAML::Load("[true, true, true]");
	node["tiles"][1]["position"] = YAML::Load("[5, 0, 0]");
	EXPECT_NE(refusal(node).find("tiles[1] at (5,0,0) lies outside the map of 5 x 5 x 2"), std::string::npos);
	// So is an entry there that does not convert.
	node["tiles"][1]["position"] = YAML::Load("[4, 4, 1]");
	node["tiles"][1]["mapDataID"] = YAML::Load("[14, x]");
	// The whole message is compared, as it has to name the entry of the list and also the place
	// within mapDataID.
	EXPECT_EQ(refusal(node), "battleGame: tiles[1]: 'mapDataID[1]' x is not a whole number");
}

TEST_F(BattlefieldSaveTest, ABaseDefenceCountsItsModulesWhenTheSaveHasNone)
{
	Fixtures::McdRecord module;
	module.objectType = 3;
	module.baseModule = 1;
	MapDataSet *set = testSet("TESTBASE", {Fixtures::McdRecord(), module});
	Battlefield &b = fixture->newBattle(20, 20, 1);
	// The battle begins with three sets, so this one gets index 3, the number passed to setPart
	// below.
	b.getMapDataSets().push_back(set);
	b.setMissionType("STR_BASE_DEFENSE");
	for (const Position &p : {Position(1, 1, 0), Position(2, 1, 0), Position(3, 4, 0), Position(15, 3, 0)})
		tile(p.x, p.y, p.z)->setPart(set->getRecord(1), 1, 3, MapTile::OBJECT);
	b.buildModuleMap();
	const std::vector<std::vector<std::pair<int, int>>> built = b.getModuleMap();
	// A map of 20 x 20 has two by two squares of 10 cells. The modules at (1, 1), (2, 1) and (3,
	// 4) fall into the first square and give 3, while the one at (15, 3) belongs to another.
	ASSERT_EQ(built[0][0], std::make_pair(3, 3));
	// Now the saved pair differs from what a count of the tiles would give, so (3, 1) after the
	// load shows that a saved map is used as it is. The copy in built keeps the counted values.
	b.getModuleMap()[0][0].second = 1;
	YAML::Node node = record(b);
	EXPECT_EQ(loadLinked(node).getModuleMap()[0][0], std::make_pair(3, 1));

	node.remove("moduleMap");
	EXPECT_EQ(loadLinked(node).getModuleMap(), built);
	// Another shape is counted again, with a warning.
	node["moduleMap"] = YAML::Load("[[[1, 1]]]");
	// A list of one row and one square does not fit the two by two squares of this map, so its
	// pair (1, 1) is not used even for the square it names.
	EXPECT_EQ(loadLinked(node).getModuleMap(), built);
}

TEST_F(BattlefieldSaveTest, ItemsLinkTheirOwnersClipsAndBodies)
{
	Battlefield &b = fixture->standard();
	YAML::Node node = record(b);
	// The ids 5, 9, 7 in that order: the next new item takes 10.
	YAML::Node items = YAML::Load("[]");
	const auto item = [](int id, const char *type, int owner, const char *slot, int ammo)
	{
		// A new node for every call, because nodes are handles: entries pushed from a shared one
		// would all show the last values written.
		YAML::Node entry;
		entry["id"] = id;
		entry["type"] = type;
		entry["owner"] = owner;
		entry["unit"] = -1;
		entry["inventoryslot"] = slot;
		entry["position"] = Position(-1, -1, -1);
		entry["ammoItem"] = ammo;
		return entry;
	};
	// The carbine names clip 7, which comes later in the list. The link can therefore be made only
	// after the items have been read.
	items.push_back(item(5, "STR_CARBINE", 1, "STR_RIGHT_HAND", 7));
	items.push_back(item(9, "STR_NO_SUCH_ITEM", 1, "STR_BELT", 5));
	items.push_back(item(7, "STR_CARBINE_MAG", -1, "NULL", -1));
	// Owner 42, the slot and clip 99 do not exist. The item itself is of a known type, so it is
	// kept with these three links left null.
	items.push_back(item(8, "STR_FLARE", 42, "STR_NO_SUCH_SLOT", 99));
	items[2]["ammoqty"] = 3;
	node["items"] = items;
	Battlefield &copy = load(node);
	ASSERT_EQ(copy.getItems().size(), 3u);
	// Item 9 has an unknown type and is dropped, so the highest id left is 8 and the next is 9.
	// With the type corrected further down, the same id counts and the next is 10.
	EXPECT_EQ(*copy.getItemIdCounter(), 9);
	CombatItem *carbine = itemById(copy, 5), *clip = itemById(copy, 7), *flare = itemById(copy, 8);
	ASSERT_TRUE(carbine && clip && flare);
	EXPECT_EQ(carbine->getOwner(), unitById(copy, 1));
	EXPECT_EQ(carbine->getAmmoItem(), clip);
	EXPECT_EQ(clip->getAmmoQuantity(), 3);
	EXPECT_EQ(flare->getOwner(), nullptr);
	EXPECT_EQ(flare->getSlot(), nullptr);
	EXPECT_EQ(flare->getAmmoItem(), nullptr);

	YAML::Node known = YAML::Load("[]");
	for (int i = 0; i < 3; ++i)
		known.push_back(items[i]);
	// The entries of known are the same nodes as those of items, so this changes the type in both
	// lists.
	known[1]["type"] = "STR_FLARE";
	node["items"] = known;
	EXPECT_EQ(*load(node).getItemIdCounter(), 10);
}

TEST_F(BattlefieldSaveTest, UnitsComeBackFromTheCampaignAndTheRules)
{
	Battlefield &b = fixture->standard();
	CombatUnit *palid = unitOfType("STR_PALID_SOLDIER");
	// Read before the change of side, so it is the value the unit was given as a hostile one.
	const int firing = palid->getStats().firing;
	palid->setFaction(CombatUnit::FACTION_PLAYER);
	CombatUnit *civilian = unitOfType("MALE_CIVILIAN");
	// A dead unit stays in the list but is not put back on the map, which is why its tile is null
	// in the copy.
	civilian->setStatus(CombatUnit::STATUS_DEAD);
	YAML::Node node = record(b);
	node["selectedUnit"] = palid->getId();
	Battlefield &copy = load(node);
	CombatUnit *controlled = unitById(copy, palid->getId());
	ASSERT_NE(controlled, nullptr);
	EXPECT_EQ(controlled->getFaction(), CombatUnit::FACTION_PLAYER);
	EXPECT_EQ(controlled->getOriginalFaction(), CombatUnit::FACTION_HOSTILE);
	// Made for the player, it is made as strong as the aliens again.
	EXPECT_EQ(controlled->getStats().firing, firing);
	EXPECT_EQ(copy.getSelectedUnit(), controlled);
	// The same pointer is expected: the soldier belongs to the campaign, and the unit refers to it
	// and does not own a copy.
	EXPECT_EQ(unitById(copy, 1)->getSoldier(), fixture->campaign().findSoldierById(1));
	EXPECT_EQ(unitById(copy, civilian->getId())->getTile(), nullptr);
	// The first player unit in play is selected when the saved one is not there.
	node["selectedUnit"] = 12345;
	EXPECT_EQ(load(node).getSelectedUnit()->getId(), 1);
}

TEST_F(BattlefieldSaveTest, BadRecordsAreRefusedWithTheirPlace)
{
	Battlefield &b = fixture->standard();
	const YAML::Node good = record(b);
	const unsigned records = good["totalTiles"].as<unsigned>();
	const int unitIndex = 3;
	const int unitId = b.getUnits()[unitIndex]->getId();
	// The start of the message for a unit names both its place in the list and its id, so that the
	// entry can be found in a long save.
	const std::string unitPlace = "units[3] (id " + std::to_string(unitId) + ")";
	struct Case
	{
		const char *what;
		std::function<void(YAML::Node &)> change;
		std::string message;
	};
	// Each case makes one change to a good record. Many of the values lie just past a limit, such
	// as faction 3 for 0 to 2 or direction 8 for 0 to 7; when a limit moves, the case and its
	// message have to move with it. The item id 2147483647 is refused because the next id would
	// not fit into an int. The text with \xa9 is written in two pieces, as the escape would
	// otherwise take the letters after it as more hex digits.
	const std::vector<Case> cases = {
		{"no width", [](YAML::Node &n) { n.remove("width"); }, "a map of 0 x 10 x 3 cells is out of range"},
		{"too large", [](YAML::Node &n) { n["width"] = 1000; n["length"] = 1000; n["height"] = 2; },
			"a map of 1000 x 1000 x 2 cells is out of range (1 to 1000000 cells)"},
		{"unknown set", [](YAML::Node &n) { n["mapdatasets"][1] = "../../etc/passwd"; },
			"unknown terrain set ../../etc/passwd"},
		{"short block", [](YAML::Node &n) { n["totalTiles"] = n["totalTiles"].as<unsigned>() + 1; },
			"binTiles holds " + std::to_string(records * 23) + " bytes, fewer than totalTiles x tileTotalBytesPer ("
				+ std::to_string((records + 1) * 23) + ")"},
		{"no block", [](YAML::Node &n) { n.remove("binTiles"); }, "binTiles holds 0 bytes"},
		{"not base64", [](YAML::Node &n) { n["binTiles"] = "%%%"; }, "binTiles is not base64"},
		{"bytes above 127", [](YAML::Node &n) { n["binTiles"] = "AAAA\xc3\xa9" "AA"; }, "binTiles is not base64"},
		{"long fields", [](YAML::Node &n) { n["tileIDSize"] = char(5); },
			"the fields of a binTiles record take 35 bytes, more than its 23"},
		{"negative record size", [](YAML::Node &n) { n["tileTotalBytesPer"] = -23; },
			"tileTotalBytesPer -23 is out of range"},
		{"cell outside",
			[](YAML::Node &n)
			{
				std::vector<unsigned char> bytes = block(n);
				// The low bytes 44 and 1 make 44 + 256 = 300. The map has 10 x 10 x 3 = 300 cells,
				// numbered 0 to 299, so this is the first index outside.
				bytes[23 * 2] = 44;
				bytes[23 * 2 + 1] = 1;
				setBlock(n, bytes);
			},
			"binTiles record 2 names cell 300, outside the map of 10 x 10 x 3"},
		{"set beyond",
			[](YAML::Node &n)
			{
				std::vector<unsigned char> bytes = block(n);
				// Byte 12 follows the index (4 bytes) and the ids (8 bytes), so it is the low byte
				// of the floor's set index. The sets are numbered 0 to 2, and 3 is the first one
				// beyond.
				bytes[12] = 3;
				setBlock(n, bytes);
			},
			"binTiles record 0 at (0,0,0) names terrain set 3 of 3"},
		{"node id", [](YAML::Node &n) { n["nodes"][2]["id"] = 5; }, "nodes[2] has the id 5"},
		{"node link", [](YAML::Node &n) { n["nodes"][1]["links"][0] = 6; }, "nodes[1] links to node 6 of 6"},
		{"node outside", [](YAML::Node &n) { n["nodes"][0]["position"] = Position(0, 10, 0); },
			"nodes[0] at (0,10,0) lies outside the map"},
		{"unknown soldier", [](YAML::Node &n) { n["units"][0]["soldierId"] = 77; },
			"units[0] (id 77): soldier 77 is not in the campaign"},
		{"unknown unit type", [unitIndex](YAML::Node &n) { n["units"][unitIndex]["genUnitType"] = "STR_NOBODY"; },
			unitPlace + ": unknown unit type STR_NOBODY"},
		{"unknown armour", [unitIndex](YAML::Node &n) { n["units"][unitIndex]["genUnitArmor"] = "STR_PAPER"; },
			unitPlace + ": unknown armour STR_PAPER"},
		{"two ids", [unitIndex](YAML::Node &n) { n["units"][unitIndex]["id"] = 5; },
			unitPlace + ": the id 5 is not the soldierId"},
		{"faction", [unitIndex](YAML::Node &n) { n["units"][unitIndex]["faction"] = 3; },
			unitPlace + ": faction 3 is out of range (0 to 2)"},
		{"original faction", [unitIndex](YAML::Node &n) { n["units"][unitIndex]["originalFaction"] = -1; },
			unitPlace + ": originalFaction -1 is out of range (0 to 2)"},
		{"status", [unitIndex](YAML::Node &n) { n["units"][unitIndex]["status"] = 10; },
			unitPlace + ": status 10 is out of range (0 to 9)"},
		{"direction", [unitIndex](YAML::Node &n) { n["units"][unitIndex]["direction"] = 8; },
			unitPlace + ": direction 8 is out of range (0 to 7)"},
		{"turret", [unitIndex](YAML::Node &n) { n["units"][unitIndex]["directionTurret"] = -1; },
			unitPlace + ": directionTurret -1 is out of range (0 to 7)"},
		{"unit outside", [unitIndex](YAML::Node &n) { n["units"][unitIndex]["position"] = Position(-1, 0, 0); },
			unitPlace + " at (-1,0,0) lies outside the map"},
		{"ground item outside", [](YAML::Node &n) { n["items"][0]["position"] = Position(3, 3, 3); },
			"items[0] (id 0) at (3,3,3) lies outside the map of 10 x 10 x 3"},
		{"item id", [](YAML::Node &n) { n["items"][0]["id"] = 2147483647; },
			"items[0]: the id 2147483647 is out of range"},
		// A value of the wrong kind is refused with its key, as is one the battle cannot go on with.
		{"record size zero", [](YAML::Node &n) { n["tileTotalBytesPer"] = 0; },
			"tileTotalBytesPer 0 is out of range (1 or more)"},
		{"record size not a number", [](YAML::Node &n) { n["tileTotalBytesPer"] = "abc"; },
			"battleGame: 'tileTotalBytesPer' abc is not a whole number"},
		{"turn not a number", [](YAML::Node &n) { n["turn"] = "abc"; }, "battleGame: 'turn' abc is not a whole number"},
		{"last turn", [](YAML::Node &n) { n["turn"] = 2147483647; },
			"battleGame: turn 2147483647 is out of range (1 to 1000000)"},
		{"deep", [](YAML::Node &n) { n["depth"] = 1000; }, "battleGame: depth 1000 is out of range (0 to 3)"},
		{"above ground", [](YAML::Node &n) { n["depth"] = -1; }, "battleGame: depth -1 is out of range (0 to 3)"},
		{"unit position", [unitIndex](YAML::Node &n) { n["units"][unitIndex]["position"] = "abc"; },
			unitPlace + ": 'position' abc is not a cell of three whole numbers"},
		{"soldier's time units", [](YAML::Node &n) { n["units"][0]["tu"] = "abc"; },
			"units[0] (id 1): 'tu' abc is not a whole number"},
		{"fuse", [](YAML::Node &n) { n["items"][1]["fuseTimer"] = "abc"; },
			"items[1] (id 1): 'fuseTimer' abc is not a whole number"},
		{"node position", [](YAML::Node &n) { n["nodes"][0]["position"] = "abc"; },
			"nodes[0]: 'position' abc is not a cell of three whole numbers"},
		{"two on a cell", [](YAML::Node &n) { n["units"][1]["position"] = n["units"][0]["position"]; },
			"units[1] (id 2) at (2,2,0) stands on (2,2,0) with units[0] (id 1)"},
		{"mind's mode", [unitIndex](YAML::Node &n) { n["units"][unitIndex]["AI"] = YAML::Load("{AIMode: 7}"); },
			unitPlace + ": AI: 'AIMode' 7 is not a mode of the unit's mind"},
		{"mind's node", [unitIndex](YAML::Node &n) { n["units"][unitIndex]["AI"] = YAML::Load("{toNode: 6}"); },
			unitPlace + ": AI: 'toNode' 6 is not a route node of the 6"},
	};
	for (const Case &c : cases)
	{
		// A plain copy would share its data with the good record, and the changes of earlier cases
		// would pile up in it. Clone makes a tree of its own.
		YAML::Node node = YAML::Clone(good);
		c.change(node);
		const std::string message = refusal(node);
		// Searching backwards from position 0 can match at the very start alone, so this tests
		// that the message begins with the name of the section.
		EXPECT_EQ(message.rfind("battleGame: ", 0), 0u) << c.what << ": " << message;
		EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
	}
	// A rover stands on 2 x 2 cells: at the map's last column it is off the map.
	YAML::Node node = YAML::Clone(good);
	const int rover = 2;
	ASSERT_EQ(node["units"][rover]["genUnitType"].as<std::string>(), "STR_ROVER_CANNON");
	// The rover's own cell (9, 0, 0) is on the map of 10 columns, but its second column would be
	// 10.
	node["units"][rover]["position"] = Position(9, 0, 0);
	EXPECT_NE(refusal(node).find("lies outside the map"), std::string::npos);
	// Required keys: the YAML library's error.
	for (const char *required : {"selectedUnit", "totalTiles"})
	{
		YAML::Node cut = YAML::Clone(good);
		cut.remove(required);
		// A missing required key is reported by the YAML library and not by an Exception with a
		// place, so refusal() would let it through.
		EXPECT_THROW(load(cut), YAML::Exception) << required;
	}
	// Loaded last, this shows that the record itself is good and that none of the cases above has
	// changed it.
	EXPECT_TRUE(refusal(good).empty());
}

TEST_F(BattlefieldSaveTest, NoMoreUnitsThanCellsAndNoMoreItemsThanTheBattleHolds)
{
	// Two cells, one alien, one magazine on the ground.
	Battlefield &b = fixture->newBattle(2, 1, 1);
	fixture->setPart(Position(0, 0, 0), BattleFixture::SET_URBAN, Fixtures::Urban::GRASS);
	fixture->setPart(Position(1, 0, 0), BattleFixture::SET_URBAN, Fixtures::Urban::GRASS);
	fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(0, 0, 0));
	fixture->addGroundItem("STR_CARBINE_MAG", Position(1, 0, 0));
	const YAML::Node good = record(b);
	EXPECT_TRUE(refusal(good).empty());

	// The alien three times over.
	YAML::Node crowded = YAML::Clone(good);
	// The copies share their id and their cell too, yet the message is about the number. The count
	// is therefore checked before the units are compared with one another.
	for (int i = 1; i < 3; ++i)
		crowded["units"].push_back(YAML::Clone(good["units"][0]));
	EXPECT_EQ(refusal(crowded), "battleGame: units: 3 units, more than the 2 cells of the map of 2 x 1 x 1");
	// The magazine a thousand times.
	YAML::Node heap = YAML::Clone(good);
	// One magazine and 999 copies make 1000. The limit in the message is left out of the
	// comparison, so just its start is tested.
	for (int i = 1; i < 1000; ++i)
		heap["items"].push_back(YAML::Clone(good["items"][0]));
	EXPECT_EQ(refusal(heap).rfind("battleGame: items: 1000 items, more than the ", 0), 0u) << refusal(heap);

	// The large town, as full as a battle gets, loads.
	EXPECT_TRUE(refusal(record(fixture->large())).empty());
}

TEST_F(BattlefieldSaveTest, AUnitSavedInTheMiddleOfAnActionEndsItWhereItStands)
{
	// The fixture's drone hovers in the flying state, as a flyer does between the halves of a
	// step, and where the step led is not saved; an aim has no shot saved behind it.
	Battlefield &b = fixture->standard();
	ASSERT_EQ(unitOfType("STR_SENTRY_DRONE")->getStatus(), CombatUnit::STATUS_FLYING);
	const int alien = 3;
	ASSERT_EQ(b.getUnits()[alien]->getFaction(), CombatUnit::FACTION_HOSTILE);
	// The value -1 leaves the record as saved, with the drone in flight. In the second round the
	// alien at index 3 is also set to aiming.
	for (const int aiming : {-1, alien})
	{
		SCOPED_TRACE(aiming);
		YAML::Node node = record(b);
		if (aiming != -1)
			node["units"][aiming]["status"] = int(CombatUnit::STATUS_AIMING);
		Battlefield &copy = loadLinked(node);
		// The other sides play their turn as on the battle screen, its map animated beside them.
		RecordingBattleScreen screen;
		BattlescapeGame controller(&copy, &screen);
		// The screen and the controller refer to each other. The screen exists first, so it gets
		// its pointer here, before the first tick.
		screen.game = &controller;
		controller.setRules(&fixture->rules(), 0);
		controller.requestEndTurn();
		// The limit turns a unit that never ends its action into a failed check of the turn
		// instead of an endless loop. The battle starts in turn 1, so the loop ends when all sides
		// have played.
		for (int step = 0; step < 20000 && copy.getTurn() == 1; ++step)
		{
			controller.tick();
			if (controller.isBusy())
				controller.stepFrontState();
			for (int i = 0; i < copy.getTileCount(); ++i)
				copy.getTile(i)->animate();
			// States are deleted at the end of the step, after the front one has run, so none is
			// removed while it is still at work.
			controller.deleteFinishedStates();
		}
		EXPECT_EQ(copy.getTurn(), 2);
		for (const CombatUnit *unit : copy.getUnits())
		{
			if (unit->isOutOfPlay())
				continue;
			const MapTile *cell = copy.tileAt(unit->getPosition());
			ASSERT_NE(cell, nullptr) << unit->getType();
			// Checked from both ends: a unit left between two cells could still name a tile that
			// does not name it, or stand on a cell given to nobody.
			EXPECT_EQ(cell->getUnit(), unit) << unit->getType() << " at " << unit->getPosition();
			EXPECT_EQ(unit->getTile(), cell) << unit->getType() << " at " << unit->getPosition();
		}
	}
}

TEST_F(BattlefieldSaveTest, SmokeAndFireComeBackWithinWhatTheNewTurnWorksWith)
{
	Battlefield &b = fixture->standard();
	YAML::Node node = record(b);
	std::vector<unsigned char> bytes = block(node);
	for (size_t start = 0; start + 23 <= bytes.size(); start += 23)
		bytes[start + 20] = bytes[start + 21] = 255;
	setBlock(node, bytes);
	Battlefield &copy = loadLinked(node);
	for (int i = 0; i < copy.getTileCount(); ++i)
	{
		const MapTile *cell = copy.getTile(i);
		// Smoke has to be brought down from 255 to 15 or less by the load, whereas fire may keep
		// the full byte.
		ASSERT_LE(cell->getSmoke(), 15) << cell->getPosition();
		ASSERT_LE(cell->getFire(), 255) << cell->getPosition();
	}
	// A new turn spreads both on from the loaded values, and the smoke has to stay within the same
	// limit after it.
	copy.spreadFireAndSmoke();
	for (int i = 0; i < copy.getTileCount(); ++i)
		ASSERT_LE(copy.getTile(i)->getSmoke(), 15) << copy.getTile(i)->getPosition();
}

TEST_F(BattlefieldSaveTest, ACampaignSavedInBattleComesBackWholeAndACutOneIsRefused)
{
	Battlefield &b = fixture->standard();
	b.setSelectedUnit(b.getUnits()[0]);
	TempDir user;
	fixture->writeSave(user.path(), "battle.sav");
	const std::string text = user.read("battle.sav");
	EXPECT_NE(text.find("\nmission: STR_UFO_CRASH_RECOVERY\nturn: 1\n"), std::string::npos);

	// Puts the option back when the test ends, also when an ASSERT leaves it early, so that later
	// tests do not work in a deleted folder.
	struct UserFolder
	{
		std::string old = Options::userFolder;
		~UserFolder() { Options::userFolder = old; }
	} restore;
	// Set before the first load, because Campaign is given bare file names and looks for them in
	// this folder.
	Options::userFolder = user.path();
	// Read and written again, twice.
	for (const auto &files : {std::make_pair("battle.sav", "again.sav"), std::make_pair("again.sav", "third.sav")})
	{
		Campaign loaded;
		loaded.load(files.first, &fixture->rules());
		ASSERT_NE(loaded.getBattle(), nullptr);
		EXPECT_EQ(loaded.getBattle()->getUnits().size(), 11u);
		// The soldier has to come from the campaign just loaded and not from the fixture's, which
		// has one with the same id.
		EXPECT_EQ(loaded.getBattle()->getUnits()[1]->getSoldier(), loaded.findSoldierById(2));
		loaded.save(files.second);
		// The loaded battle is deleted at the end of this round and would unload the sets it
		// shares with b. Released first, they stay loaded for b, which the next round still needs.
		loaded.getBattle()->releaseSharedDataSets(b);
	}
	EXPECT_EQ(user.read("again.sav"), text);
	EXPECT_EQ(user.read("third.sav"), user.read("again.sav"));

	// Cut after any line, the save is refused rather than read as part of a battle.
	std::vector<size_t> loadedCuts;
	// At the last line break end + 1 equals the size and the loop stops, so the whole text is not
	// tried as a cut. This needs a text that ends with a line break: otherwise find() would return
	// npos, and npos + 1 is 0.
	for (size_t end = text.find('\n'); end + 1 < text.size(); end = text.find('\n', end + 1))
	{
		user.write("cut.sav", text.substr(0, end + 1));
		Campaign cut;
		try
		{
			cut.load("cut.sav", &fixture->rules());
			// Reached only when the load did not throw. The places are collected and not reported
			// at once, so that one message gives the number of cuts and the first of them.
			loadedCuts.push_back(end);
		}
		catch (const Exception &)
		{
		}
		// A load that was refused may have made its battle already, and that one shares the sets
		// of b as well.
		if (cut.getBattle() != nullptr)
			cut.getBattle()->releaseSharedDataSets(b);
	}
	EXPECT_TRUE(loadedCuts.empty()) << loadedCuts.size() << " cuts loaded, the first after: "
									<< (loadedCuts.empty() ? "" : text.substr(0, loadedCuts[0]).substr(
																		  text.substr(0, loadedCuts[0]).rfind('\n') + 1));
}

TEST_F(BattlefieldSaveTest, TheFastReaderTakesBattleSavesAndReadsThemAsTheLibraryDoes)
{
	// The campaign saved in the fixture battle, a base defence with its module map, and the
	// large town's record alone, each ending its last line as a save file does.
	fixture->standard();
	TempDir user;
	fixture->writeSave(user.path(), "battle.sav");
	Battlefield &base = fixture->newBattle(20, 20, 1);
	base.setMissionType("STR_BASE_DEFENSE");
	base.buildModuleMap();
	const std::string defence = saved(base);
	// Makes sure that the text has lists within a list on one line, so that the reader really
	// meets this form. A 20 x 20 map without modules gives two pairs of -1 in a row.
	ASSERT_NE(defence.find("\n  - [[-1, -1], [-1, -1]]\n"), std::string::npos);
	// The number is the count of YAML documents in the text: a campaign save has two, its heading
	// and its body, and a battle record alone is one.
	const std::pair<std::string, size_t> texts[] = {
		{user.read("battle.sav"), 2}, {defence + "\n", 1}, {saved(fixture->large()) + "\n", 1}};
	for (const auto &[text, documents] : texts)
	{
		std::vector<SaveNode> fast;
		// A false result means that the reader did not take the text. That has to fail here, as
		// there would be no tree to compare with the library's.
		ASSERT_TRUE(BlockReader::read(text, documents, fast)) << text.substr(0, 200);
		EXPECT_TRUE(fast == parseDocumentsWithLibrary(text, "battle.sav", documents, documents == 1 ? 1 : SIZE_MAX));
	}
}

TEST_F(BattlefieldSaveTest, TheTileBlockGoesOutAsTheEmittersBinaryWritesIt)
{
	// The fixture battle, and an empty one whose block is empty.
	for (const bool empty : {false, true})
	{
		const std::string text = saved(empty ? fixture->newBattle(10, 10, 1) : fixture->standard());
		const YAML::Node node = YAML::Load(text);
		// The tag marks the value as binary, so a YAML reader can tell the base64 text from an
		// ordinary string.
		EXPECT_EQ(node["binTiles"].Tag(), "tag:yaml.org,2002:binary");
		const std::vector<unsigned char> bytes = block(node);
		YAML::Emitter out;
		// The second key is there to end the line of the first with a line break. Its value does
		// not matter, as it is cut off below.
		out << YAML::BeginMap << YAML::Key << "binTiles" << YAML::Value << YAML::Binary(bytes.data(), bytes.size())
			<< YAML::Key << "totalTiles" << YAML::Value << 0 << YAML::EndMap;
		const std::string expected = std::string(out.c_str(), out.size());
		// The first line is searched with a line break on both sides, so the save has to hold it
		// as a whole line and not as part of a longer one.
		EXPECT_NE(text.find("\n" + expected.substr(0, expected.find('\n') + 1)), std::string::npos);
	}
}
