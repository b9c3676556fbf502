#include <array>
#include <algorithm>
#include "BattleTestSupport.h"
#include "Battlescape/TileEngine.h"
#include "Rules/MapData.h"
#include "Rules/MapDataSet.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;
using Fixtures::McdRecord;
namespace Urban = Fixtures::Urban;

namespace
{

const int WIDTH = 5;
using Row = std::array<int, WIDTH>;

/// Records of a tile set that burns as the tests need: 1 a floor that catches fire from any
/// power above 84, 2 a crate whose armour is 255.
McdRecord burnRecord(int objectType, int flammability, int armor)
{
	McdRecord r;
	r.objectType = static_cast<uint8_t>(objectType);
	r.flammability = static_cast<uint8_t>(flammability);
	r.armor = static_cast<uint8_t>(armor);
	r.fuel = 5;
	r.tuWalk = r.tuSlide = r.tuFly = objectType == 0 ? 4 : 255;
	return r;
}

/// A strip of WIDTH cells on two levels: a road that never burns below, air above.
struct TurnEventsTest : BattleTest
{
	Battlefield *b = nullptr;

	void SetUp() override
	{
		BattleTest::SetUp();
		strip();
	}
	/// A fresh strip in place of the last one.
	void strip()
	{
		b = &fixture->newBattle(WIDTH, 1, 2);
		for (int x = 0; x < WIDTH; ++x)
			fixture->setPart(Position(x, 0, 0), BattleFixture::SET_URBAN, Urban::ROAD);
	}
	Row ground(int (MapTile::*value)() const, int z = 0)
	{
		Row row{};
		for (int x = 0; x < WIDTH; ++x)
			row[size_t(x)] = (tile(x, 0, z)->*value)();
		return row;
	}
	MapDataSet *burnSet()
	{
		return testSet("TESTBURN", {McdRecord(), burnRecord(0, 0, 20), burnRecord(3, 40, 255)});
	}
	void put(MapDataSet *set, int record, const Position &cell)
	{
		MapData *data = set->getRecord(size_t(record));
		tile(cell.x, cell.y, cell.z)->setPart(data, record, b->dataSetIndex(set), data->getObjectType());
	}
};

}

TEST_F(TurnEventsTest, SmokeThinsDriftsRisesAndIsAveragedByItsContributions)
{
	struct Case
	{
		const char *what;
		Row fire, smoke, ground, above;
		bool wall = false;
	};
	const Case cases[] = {
		{"a fire of smoke 7 gives 3 around and above", {0, 0, 3, 0, 0}, {0, 0, 7, 0, 0}, {0, 2, 7, 2, 0}, {0, 0, 2, 0, 0}},
		{"6 and 6 make 12, then 5", {0, 3, 0, 3, 0}, {0, 12, 0, 12, 0}, {5, 12, 5, 12, 5}, {0, 5, 0, 5, 0}},
		// The 0 from smoke 1 still counts: the middle averages (1 + 6) over two.
		{"a fire of smoke 1 gives 0", {0, 3, 0, 3, 0}, {0, 1, 0, 12, 0}, {0, 1, 2, 12, 5}, {0, 0, 0, 5, 0}},
		{"smouldering smoke 1 goes out", {}, {0, 0, 1, 0, 0}, {}, {}},
		{"smouldering smoke feeds only smokeless neighbours", {}, {0, 5, 2, 0, 0}, {3, 4, 1, 0, 0}, {}},
		{"a fire feeds a smoking neighbour", {0, 3, 0, 0, 0}, {0, 12, 2, 0, 0}, {5, 12, 6, 6, 0}, {0, 5, 0, 0, 0}},
		{"a wall holds the smoke", {0, 3, 0, 0, 0}, {0, 12, 0, 0, 0}, {5, 12, 0, 0, 0}, {0, 5, 0, 0, 0}, true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		strip();
		if (c.wall)
			fixture->setPart(Position(2, 0, 0), BattleFixture::SET_URBAN, Urban::BRICK_WEST);
		for (int x = 0; x < WIDTH; ++x)
		{
			tile(x, 0, 0)->setFire(c.fire[size_t(x)]);
			tile(x, 0, 0)->setSmoke(c.smoke[size_t(x)]);
		}
		b->spreadFireAndSmoke();
		EXPECT_EQ(ground(&MapTile::getSmoke), c.ground);
		EXPECT_EQ(ground(&MapTile::getSmoke, 1), c.above);
		// Every fire that was not new burns one turn down; the counters are cleared.
		Row fire = c.fire;
		for (int &f : fire)
			f = std::max(0, f - 1);
		EXPECT_EQ(ground(&MapTile::getFire), fire);
		EXPECT_EQ(ground(&MapTile::getOverlaps), Row{});
	}
}

TEST_F(TurnEventsTest, AFireLitThisTurnSmokesAndHurtsButDoesNotShrinkYet)
{
	CombatUnit *soldier = fixture->addSoldier(1, Position(2, 0, 0));
	b->placeUnitsOnTiles();
	MapTile *burning = tile(2, 0, 0);
	burning->setFire(3);
	burning->setSmoke(7);
	burning->addOverlap();
	const int health = soldier->getHealth();
	b->spreadFireAndSmoke();
	EXPECT_EQ(burning->getFire(), 3);
	EXPECT_EQ(burning->getOverlaps(), 0);
	EXPECT_EQ(ground(&MapTile::getSmoke), (Row{0, 2, 7, 2, 0}));
	EXPECT_LT(soldier->getHealth(), health);
	b->spreadFireAndSmoke();
	EXPECT_EQ(burning->getFire(), 2);
}

TEST_F(TurnEventsTest, FireSpreadsThroughOpenSidesOnly)
{
	MapDataSet *set = burnSet();
	for (int x = 0; x < WIDTH; ++x)
		put(set, 1, Position(x, 0, 0));
	fixture->setPart(Position(3, 0, 0), BattleFixture::SET_URBAN, Urban::BRICK_WEST);
	// A power of 85 against flammability 0 always lights.
	tile(2, 0, 0)->setFire(3);
	tile(2, 0, 0)->setSmoke(85);
	b->spreadFireAndSmoke();
	EXPECT_EQ(ground(&MapTile::getFire), (Row{0, 6, 2, 0, 0}));
}

TEST_F(TurnEventsTest, AFireGoingOutDestroysWhatBurnedAndTheUnitAboveFalls)
{
	MapDataSet *set = burnSet();
	const MapData *crate = fixture->rules().getMapDataSet("URBAN")->getRecord(Urban::CRATE);
	const MapData *remains = fixture->rules().getMapDataSet("URBAN")->getRecord(Urban::REMAINS);
	const MapData *road = tile(0, 0, 0)->partData(MapTile::FLOOR);
	// 0: a crate on grass; 1: an armoured crate on tinder; 2: a bare road; 3: tinder upstairs
	// with a soldier on it.
	fixture->setPart(Position(0, 0, 0), BattleFixture::SET_URBAN, Urban::GRASS);
	fixture->setPart(Position(0, 0, 0), BattleFixture::SET_URBAN, Urban::CRATE);
	put(set, 1, Position(1, 0, 0));
	put(set, 2, Position(1, 0, 0));
	put(set, 1, Position(3, 0, 1));
	CombatUnit *soldier = fixture->addSoldier(1, Position(3, 0, 1));
	b->placeUnitsOnTiles();
	for (const Position &p : {Position(0, 0, 0), Position(1, 0, 0), Position(2, 0, 0), Position(3, 0, 1)})
	{
		tile(p.x, p.y, p.z)->setFire(1);
		tile(p.x, p.y, p.z)->setSmoke(5);
	}
	ASSERT_EQ(tile(0, 0, 0)->partData(MapTile::OBJECT), crate);
	b->spreadFireAndSmoke();

	EXPECT_EQ(ground(&MapTile::getFire), Row{});
	EXPECT_EQ(tile(0, 0, 0)->partData(MapTile::OBJECT), remains);
	EXPECT_EQ(tile(0, 0, 0)->partData(MapTile::FLOOR), MapDataSet::destroyedFloorRecord);
	EXPECT_EQ(tile(1, 0, 0)->partData(MapTile::OBJECT), set->getRecord(2));
	EXPECT_EQ(tile(1, 0, 0)->partData(MapTile::FLOOR), set->getRecord(1));
	EXPECT_EQ(tile(2, 0, 0)->partData(MapTile::FLOOR), road);
	EXPECT_EQ(tile(3, 0, 1)->partData(MapTile::FLOOR), nullptr);
	EXPECT_EQ(tile(0, 0, 0)->getSmoke(), 0);
	EXPECT_EQ(b->getFallingUnits(), std::vector<CombatUnit *>{soldier});
}

TEST_F(TurnEventsTest, TheTerrainIsRelitOnlyWhenSomethingBurnsOrSmokes)
{
	for (bool smoke : {false, true})
	{
		SCOPED_TRACE(smoke);
		strip();
		tile(4, 0, 0)->setSmoke(smoke ? 3 : 0);
		tile(0, 0, 0)->setLight(MapTile::LIGHT_TERRAIN, 9);
		b->spreadFireAndSmoke();
		EXPECT_EQ(tile(0, 0, 0)->getLight(MapTile::LIGHT_TERRAIN), smoke ? 0 : 9);
	}
}

TEST_F(TurnEventsTest, OneUnconsciousUnitWakesBesideItsBodyOrItsCarrier)
{
	CombatUnit *carrier = fixture->addSoldier(1, Position(2, 0, 0));
	CombatUnit *carried = fixture->addSoldier(2, Position(-1, -1, -1));
	CombatUnit *lying = fixture->addSoldier(3, Position(-1, -1, -1));
	b->placeUnitsOnTiles();
	CombatItem *carriedBody = fixture->addItem("STR_KERU_CORPSE", carrier, "STR_BACK_PACK");
	carriedBody->setUnit(carried);
	CombatItem *lyingBody = fixture->addGroundItem("STR_KERU_CORPSE", Position(4, 0, 0));
	lyingBody->setUnit(lying);
	lying->setPosition(Position(4, 0, 0));
	for (CombatUnit *down : {carried, lying})
	{
		down->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
		down->setStunlevel(down->getHealth() - 1);
		down->setKneeled(true);
	}

	// Only the first that can wake does, beside its carrier: the carrier's own cell is taken,
	// so the first free neighbour clockwise from the north, east.
	b->spreadFireAndSmoke();
	EXPECT_EQ(carried->getStatus(), CombatUnit::STATUS_STANDING);
	EXPECT_EQ(carried->getPosition(), Position(3, 0, 0));
	EXPECT_EQ(tile(3, 0, 0)->getUnit(), carried);
	EXPECT_FALSE(carried->isKneeled());
	EXPECT_TRUE(carried->isCacheInvalid());
	EXPECT_EQ(carrier->getInventory(), std::vector<CombatItem *>{});
	EXPECT_EQ(std::count(b->getItems().begin(), b->getItems().end(), carriedBody), 0);
	EXPECT_EQ(lying->getStatus(), CombatUnit::STATUS_UNCONSCIOUS);

	// The next turn the other one stands where its body lay, which is gone.
	b->spreadFireAndSmoke();
	EXPECT_EQ(lying->getStatus(), CombatUnit::STATUS_STANDING);
	EXPECT_EQ(lying->getPosition(), Position(4, 0, 0));
	EXPECT_TRUE(tile(4, 0, 0)->getItems().empty());

	// Still stunned, or with no room anywhere near, nobody wakes.
	carried->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
	carried->setStunlevel(carried->getHealth());
	b->spreadFireAndSmoke();
	EXPECT_EQ(carried->getStatus(), CombatUnit::STATUS_UNCONSCIOUS);
}
