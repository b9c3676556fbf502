#include <gtest/gtest.h>
#include "BattleTestSupport.h"
#include "Rules/MapData.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "fixtures/UfoHullTerrain.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;
using Fixtures::McdRecord;
namespace Urban = Fixtures::Urban;
namespace UfoHull = Fixtures::UfoHull;

namespace
{

McdRecord object(int flammability, int fuel)
{
	McdRecord r;
	r.objectType = 3;
	r.flammability = static_cast<uint8_t>(flammability);
	r.fuel = static_cast<uint8_t>(fuel);
	return r;
}

}

TEST_F(BattleTest, CatchingFire)
{
	MapDataSet *set = testSet("TESTFIRE", {McdRecord(), object(150, 2), object(255, 2), object(5, 4), object(200, 1),
		object(30, 0)});
	Battlefield &b = fixture->newBattle(6, 1, 1);
	const auto cell = [&b, set](int record)
	{
		MapTile *t = b.tileAt(Position(record, 0, 0));
		t->setPart(set->getRecord(size_t(record)), record, 0, MapTile::OBJECT);
		return t;
	};

	// Power 0 against flammability 150: a chance of 0.
	MapTile *damp = cell(1);
	for (int i = 0; i < 50; ++i)
		damp->catchFire(0);
	EXPECT_EQ(damp->getFire(), 0);
	// What does not burn draws nothing at all.
	MapTile *stone = cell(2);
	const uint64_t seed = RNG::getSeed();
	stone->catchFire(100);
	EXPECT_EQ(RNG::getSeed(), seed);
	EXPECT_EQ(stone->getFire(), 0);

	MapTile *dry = cell(3);
	dry->catchFire(100);
	EXPECT_EQ(dry->getSmoke(), 14);
	EXPECT_EQ(dry->getFire(), 5);
	EXPECT_EQ(dry->getOverlaps(), 1);
	EXPECT_LE(dry->getAnimationOffset(), 3);
	// Already burning: the roll is drawn, nothing changes.
	dry->setSmoke(9);
	const uint64_t before = RNG::getSeed();
	dry->catchFire(100);
	EXPECT_NE(RNG::getSeed(), before);
	EXPECT_EQ(dry->getSmoke(), 9);
	EXPECT_EQ(dry->getFire(), 5);

	MapTile *tough = cell(4);
	tough->catchFire(100);
	EXPECT_EQ(tough->getSmoke(), 3);
	EXPECT_EQ(tough->getFire(), 2);
	// Without fuel there is no fire.
	MapTile *empty = cell(5);
	empty->catchFire(100);
	EXPECT_EQ(empty->getFire(), 0);
	// Nothing to burn.
	MapTile *bare = b.tileAt(Position(0, 0, 0));
	bare->catchFire(100);
	EXPECT_EQ(bare->getFire(), 0);
}

TEST_F(BattleTest, CrateFireOnTheFixture)
{
	fixture->standard();
	MapTile *crate = tile(1, 6, 0);
	ASSERT_EQ(crate->getDataId(MapTile::OBJECT), Urban::CRATE);
	crate->catchFire(100);
	// Flammability 40 and fuel 3.
	EXPECT_EQ(crate->getSmoke(), 11);
	EXPECT_EQ(crate->getFire(), 4);
	// The barrel beside it does not burn; destroyed, it leaves remains and its explosive.
	MapTile *barrel = tile(2, 6, 0);
	barrel->catchFire(100);
	EXPECT_EQ(barrel->getFire(), 0);
	EXPECT_FALSE(barrel->destroyPart(MapTile::OBJECT, battle()));
	EXPECT_EQ(barrel->getExplosive(), 60);
	EXPECT_EQ(barrel->getDataId(MapTile::OBJECT), Urban::REMAINS);
	EXPECT_EQ(barrel->getDataSetIndex(MapTile::OBJECT), BattleFixture::SET_URBAN);
}

TEST_F(BattleTest, SmokeThinsAtANewTurn)
{
	Battlefield &b = fixture->newBattle(1, 1, 1);
	MapTile *t = b.tileAt(Position(0, 0, 0));
	struct Case
	{
		int smoke, overlaps, fire, expected;
	};
	const Case cases[] = {{10, 3, 0, 2}, {1, 1, 0, 0}, {10, 3, 2, 10}, {7, 0, 0, 7}, {15, 1, 0, 14}};
	for (const Case &c : cases)
	{
		t->setSmoke(c.smoke);
		for (int i = 0; i < c.overlaps; ++i)
			t->addOverlap();
		t->setFire(c.fire);
		t->setDanger(true);
		t->applyNewTurnEffects();
		EXPECT_EQ(t->getSmoke(), c.expected) << c.smoke << "/" << c.overlaps;
		EXPECT_EQ(t->getOverlaps(), 0);
		EXPECT_FALSE(t->getDanger());
	}
}

TEST_F(BattleTest, SmokeAndFireHurtTheUnitInTheCell)
{
	fixture->standard();
	// An alien breathes smoke unharmed; a civilian takes stun of smoke / 4 + 1.
	CombatUnit *alien = unitOfType("STR_PALID_SOLDIER");
	CombatUnit *civilian = unitOfType("MALE_CIVILIAN");
	for (CombatUnit *unit : {alien, civilian})
	{
		unit->getTile()->setSmoke(7);
		unit->getTile()->applyNewTurnEffects();
	}
	EXPECT_EQ(alien->getStunlevel(), 0);
	EXPECT_EQ(civilian->getStunlevel(), 2);
	EXPECT_EQ(civilian->getHealth(), civilian->getStats().health);

	// Fire burns a one-cell unit each turn, whatever its side.
	const int health = alien->getHealth();
	alien->getTile()->setFire(2);
	alien->getTile()->setSmoke(5);
	alien->getTile()->applyNewTurnEffects();
	EXPECT_EQ(alien->getHealth(), health - 5);
	EXPECT_TRUE(alien->getHitByFire());
	alien->getTile()->setSmoke(5);
	alien->getTile()->applyNewTurnEffects();
	EXPECT_EQ(alien->getHealth(), health - 10);

	// A large unit standing in four burning cells is hurt once (its armour halves fire).
	CombatUnit *rover = unitOfType("STR_ROVER_CANNON");
	const int roverHealth = rover->getHealth();
	for (int x = 3; x <= 4; ++x)
	{
		for (int y = 7; y <= 8; ++y)
		{
			tile(x, y, 0)->setFire(1);
			tile(x, y, 0)->setSmoke(8);
			tile(x, y, 0)->applyNewTurnEffects();
		}
	}
	EXPECT_EQ(rover->getHealth(), roverHealth - 4);
	// Out of play, nothing.
	civilian->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
	civilian->getTile()->setSmoke(12);
	civilian->getTile()->applyNewTurnEffects();
	EXPECT_EQ(civilian->getStunlevel(), 2);
}

TEST_F(BattleTest, DoorsOpen)
{
	fixture->standard();
	MapTile *door = tile(1, 2, 0);
	ASSERT_TRUE(door->partData(MapTile::WEST_WALL)->isDoor());
	CombatUnit *soldier = battle().getUnits()[0];
	soldier->setTU(3);
	EXPECT_EQ(door->tryOpenDoor(MapTile::WEST_WALL, soldier, 0), MapTile::DOOR_NO_TU);
	// A snap shot in reserve costs its share too: 4 to pass, 18 % of 60 for the sidearm.
	soldier->setTU(13);
	EXPECT_EQ(door->tryOpenDoor(MapTile::WEST_WALL, soldier, 6), MapTile::DOOR_NO_TU);
	soldier->setTU(14);
	EXPECT_EQ(door->tryOpenDoor(MapTile::WEST_WALL, soldier, 6), MapTile::DOOR_OPENED);
	EXPECT_EQ(soldier->getTU(), 14);
	EXPECT_EQ(door->partData(MapTile::WEST_WALL), nullptr);
	EXPECT_EQ(door->getDataId(MapTile::WEST_WALL), -1);
	EXPECT_EQ(door->getDataId(MapTile::OBJECT), Urban::OPEN_DOOR);
	EXPECT_EQ(door->getDataSetIndex(MapTile::OBJECT), BattleFixture::SET_URBAN);
	EXPECT_EQ(door->tryOpenDoor(MapTile::WEST_WALL, nullptr, 0), MapTile::DOOR_NONE);
	// Walls and objects are no doors.
	EXPECT_EQ(tile(1, 1, 0)->tryOpenDoor(MapTile::WEST_WALL, nullptr, 0), MapTile::DOOR_NONE);
	EXPECT_EQ(door->tryOpenDoor(MapTile::OBJECT, nullptr, 0), MapTile::DOOR_NONE);
}

TEST_F(BattleTest, ADoorHeldByALargeUnitStaysShut)
{
	Battlefield &b = fixture->newBattle(4, 4, 1);
	fixture->setPart(Position(2, 2, 0), BattleFixture::SET_URBAN, Urban::DOOR);
	CombatUnit *rover = fixture->addUnit("STR_ROVER_CANNON", CombatUnit::FACTION_PLAYER, Position(1, 1, 0));
	b.placeUnitsOnTiles();
	EXPECT_EQ(b.tileAt(Position(2, 2, 0))->tryOpenDoor(MapTile::WEST_WALL, nullptr, 0), MapTile::DOOR_NONE);
	EXPECT_EQ(b.tileAt(Position(2, 2, 0))->tryOpenDoor(MapTile::WEST_WALL, rover, 0), MapTile::DOOR_OPENED);
}

TEST_F(BattleTest, UfoDoorsAndTheRampAnimate)
{
	fixture->standard();
	MapTile *door = tile(6, 7, 0);
	ASSERT_TRUE(door->partData(MapTile::WEST_WALL)->isUfoDoor());
	EXPECT_FALSE(door->ufoDoorOpen(MapTile::WEST_WALL));
	EXPECT_EQ(door->partTUCost(MapTile::WEST_WALL, 0), 4);
	// Closed doors do not animate.
	door->animate();
	EXPECT_EQ(door->getFrame(MapTile::WEST_WALL), 0);
	EXPECT_EQ(door->tryOpenDoor(MapTile::WEST_WALL, nullptr, 0), MapTile::UFO_DOOR_OPENING);
	EXPECT_TRUE(door->ufoDoorOpen(MapTile::WEST_WALL));
	for (int frame = 2; frame <= 7; ++frame)
	{
		EXPECT_EQ(door->tryOpenDoor(MapTile::WEST_WALL, nullptr, 0), MapTile::UFO_DOOR_STILL_OPENING);
		door->animate();
		EXPECT_EQ(door->getFrame(MapTile::WEST_WALL), frame);
	}
	door->animate();
	EXPECT_EQ(door->getFrame(MapTile::WEST_WALL), 7);
	EXPECT_EQ(door->tryOpenDoor(MapTile::WEST_WALL, nullptr, 0), MapTile::DOOR_NONE);
	EXPECT_EQ(door->partTUCost(MapTile::WEST_WALL, 0), 0);
	EXPECT_NE(door->getSprite(MapTile::WEST_WALL), nullptr);

	MapTile *ramp = tile(7, 6, 0);
	ASSERT_EQ(ramp->getDataId(MapTile::NORTH_WALL), UfoHull::RAMP);
	EXPECT_EQ(ramp->tryOpenDoor(MapTile::NORTH_WALL, nullptr, 0), MapTile::UFO_DOOR_OPENING);
	std::vector<int> frames;
	for (int i = 0; i < 5; ++i)
	{
		ramp->animate();
		frames.push_back(ramp->getFrame(MapTile::NORTH_WALL));
	}
	EXPECT_EQ(frames, (std::vector<int>{2, 3, 7, 7, 7}));

	// Ordinary parts loop through their eight frames; the floor under the door too.
	door->setFrame(MapTile::FLOOR, 7);
	door->animate();
	EXPECT_EQ(door->getFrame(MapTile::FLOOR), 0);
}

TEST_F(BattleTest, DestroyingParts)
{
	fixture->standard();
	Battlefield &b = battle();
	MapTile *crate = tile(1, 6, 0);
	EXPECT_FALSE(crate->destroyPart(MapTile::OBJECT, b));
	EXPECT_EQ(crate->getDataId(MapTile::OBJECT), Urban::REMAINS);
	EXPECT_EQ(crate->getExplosive(), 0);
	// The power source is the objective.
	MapTile *power = tile(9, 9, 0);
	EXPECT_TRUE(power->destroyPart(MapTile::OBJECT, b));
	EXPECT_EQ(power->partData(MapTile::OBJECT), nullptr);
	EXPECT_EQ(power->getExplosive(), 100);
	// A grav lift stands.
	MapTile *lift = tile(8, 8, 0);
	EXPECT_FALSE(lift->destroyPart(MapTile::FLOOR, b));
	EXPECT_EQ(lift->getDataId(MapTile::FLOOR), UfoHull::GRAV_LIFT);

	// A destroyed floor at ground level leaves scorched earth; higher up, nothing.
	MapTile *grass = tile(0, 0, 0);
	EXPECT_FALSE(grass->destroyPart(MapTile::FLOOR, b));
	EXPECT_EQ(grass->partData(MapTile::FLOOR), MapDataSet::destroyedFloorRecord);
	EXPECT_EQ(grass->getDataId(MapTile::FLOOR), 1);
	EXPECT_EQ(grass->getDataSetIndex(MapTile::FLOOR), BattleFixture::SET_BLANKS);
	MapTile *roof = tile(1, 1, 1);
	roof->destroyPart(MapTile::FLOOR, b);
	EXPECT_EQ(roof->partData(MapTile::FLOOR), nullptr);
	// An empty ground-level slot gets scorched earth too.
	MapTile *air = tile(5, 2, 1);
	air->destroyPart(MapTile::FLOOR, b);
	EXPECT_EQ(air->partData(MapTile::FLOOR), nullptr);
	grass->setPart(nullptr, -1, -1, MapTile::FLOOR);
	grass->destroyPart(MapTile::FLOOR, b);
	EXPECT_EQ(grass->getDataId(MapTile::FLOOR), 1);
}

TEST_F(BattleTest, ScorchedEarthNamesTheBattlesOwnBlanksSet)
{
	// A battle whose first set is not BLANKS: the scorched floor's set is appended.
	Battlefield &b = fixture->newBattle(2, 1, 1);
	std::vector<MapDataSet *> &sets = b.getMapDataSets();
	sets.erase(sets.begin());
	MapTile *t = b.tileAt(Position(0, 0, 0));
	t->setPart(sets[0]->getRecord(Urban::GRASS), Urban::GRASS, 0, MapTile::FLOOR);
	t->destroyPart(MapTile::FLOOR, b);
	ASSERT_EQ(sets.size(), 3u);
	EXPECT_EQ(sets[2]->getName(), "BLANKS");
	EXPECT_EQ(t->getDataSetIndex(MapTile::FLOOR), 2);
	EXPECT_EQ(t->getDataId(MapTile::FLOOR), 1);
	b.tileAt(Position(1, 0, 0))->destroyPart(MapTile::FLOOR, b);
	EXPECT_EQ(sets.size(), 3u);
	EXPECT_EQ(b.tileAt(Position(1, 0, 0))->getDataSetIndex(MapTile::FLOOR), 2);
}

TEST_F(BattleTest, ShadeOfTheLightLayers)
{
	MapTile t(Position(0, 0, 0));
	EXPECT_EQ(t.getShade(), 15);
	t.setLight(MapTile::LIGHT_UNITS, 4);
	EXPECT_EQ(t.getShade(), 11);
	t.setLight(MapTile::LIGHT_SUN, 15);
	EXPECT_EQ(t.getShade(), 0);
	t.setLight(MapTile::LIGHT_SUN, 0);
	t.setLight(MapTile::LIGHT_TERRAIN, 20);
	EXPECT_EQ(t.getShade(), 0);
	t.setLight(MapTile::LIGHT_TERRAIN, -3);
	EXPECT_EQ(t.getShade(), 11);
}

TEST_F(BattleTest, TheHeaviestItemShowsOnTheFloor)
{
	fixture->standard();
	MapTile *pile = tile(5, 5, 0);
	// A magazine and a grenade weigh 3 each: the first one shows.
	EXPECT_EQ(pile->getTopItemSprite(), 1);
	CombatItem *heavy = fixture->addGroundItem("STR_ROCKET_TUBE", Position(5, 5, 0));
	EXPECT_EQ(pile->getTopItemSprite(), heavy->getRules()->getFloorSprite());
	pile->removeItem(heavy);
	EXPECT_EQ(heavy->getTile(), nullptr);
	EXPECT_EQ(pile->getTopItemSprite(), 1);
	EXPECT_EQ(tile(9, 0, 0)->getTopItemSprite(), -1);
	// Removing an item that is not there only clears its cell.
	heavy->setTile(pile);
	tile(0, 0, 0)->removeItem(heavy);
	EXPECT_EQ(heavy->getTile(), nullptr);
	EXPECT_EQ(pile->getItems().size(), 2u);
}

TEST_F(BattleTest, EmptyCellsFloorsAndLevels)
{
	fixture->standard();
	MapTile *air = tile(0, 0, 2);
	EXPECT_TRUE(air->isEmpty());
	air->setFire(3);
	EXPECT_TRUE(air->isEmpty());
	air->setSmoke(1);
	EXPECT_FALSE(air->isEmpty());
	EXPECT_FALSE(tile(0, 0, 0)->isEmpty());

	struct Case
	{
		Position cell;
		bool noFloor;
		int level;
	};
	const Case cases[] = {
		{Position(0, 0, 0), false, 0},  // grass
		{Position(0, 0, 1), true, 0},   // air
		{Position(5, 2, 1), false, 0},  // on top of the block
		{Position(3, 3, 1), true, 0},   // the hole in the roof
		{Position(2, 2, 1), false, 0},  // the roof
		{Position(5, 2, 0), false, -24},
		{Position(6, 2, 0), false, -16},
		{Position(7, 2, 0), false, -8},
	};
	for (const Case &c : cases)
	{
		const MapTile *t = tile(c.cell.x, c.cell.y, c.cell.z);
		EXPECT_EQ(t->hasNoFloor(battle().tileAt(c.cell - Position(0, 0, 1))), c.noFloor) << c.cell;
		EXPECT_EQ(t->surfaceLevel(), c.level) << c.cell;
	}
	// Footsteps: the floor's, an object's over it, or the block's below an empty cell.
	EXPECT_EQ(tile(0, 0, 0)->footstepSound(nullptr), 1);
	EXPECT_EQ(tile(0, 5, 0)->footstepSound(nullptr), 2);
	EXPECT_EQ(tile(6, 4, 0)->footstepSound(nullptr), 3);
	EXPECT_EQ(tile(5, 2, 1)->footstepSound(tile(5, 2, 0)), tile(5, 2, 0)->partData(MapTile::OBJECT)->getFootstepSound());
	// A hedge costs its patched 6; a wall along an edge and an empty slot nothing.
	EXPECT_EQ(tile(6, 4, 0)->partTUCost(MapTile::OBJECT, 0), 6);
	EXPECT_EQ(tile(6, 4, 0)->partTUCost(MapTile::NORTH_WALL, 0), 0);
	EXPECT_EQ(tile(6, 4, 0)->partTUCost(MapTile::OBJECT, 5), 0);
	EXPECT_EQ(tile(1, 1, 0)->partTUCost(MapTile::WEST_WALL, 1), 255);
	EXPECT_EQ(tile(0, 0, 0)->partData(-1), nullptr);
	EXPECT_EQ(tile(0, 0, 0)->partData(4), nullptr);
}

TEST_F(BattleTest, TheChangeJournalsTellEachChangedCellInOrderOrThatTheyCannot)
{
	// What the tile engine and the pathfinding follow to drop only what a change touched.
	Battlefield &b = fixture->newBattle(6, 6, 2);
	const auto since = [](MapTile::ChangeKind kind, unsigned revision, std::vector<Position> &cells)
	{
		cells.clear();
		return MapTile::changesSince(kind, revision, [&](const Position &p) { cells.push_back(p); });
	};
	std::vector<Position> cells;
	const unsigned terrain = MapTile::revision(MapTile::TERRAIN), occupancy = MapTile::revision(MapTile::OCCUPANCY),
				   smoke = MapTile::revision(MapTile::SMOKE);
	fixture->setPart(Position(1, 2, 0), BattleFixture::SET_URBAN, Urban::CRATE);
	b.tileAt(Position(3, 4, 1))->setFrame(MapTile::WEST_WALL, 2);
	b.tileAt(Position(5, 0, 0))->setSmoke(4);
	b.tileAt(Position(2, 2, 0))->setFire(1);
	b.tileAt(Position(0, 5, 1))->setUnit(nullptr);
	ASSERT_TRUE(since(MapTile::TERRAIN, terrain, cells));
	EXPECT_EQ(cells, (std::vector<Position>{Position(1, 2, 0), Position(3, 4, 1)}));
	ASSERT_TRUE(since(MapTile::OCCUPANCY, occupancy, cells));
	EXPECT_EQ(cells, (std::vector<Position>{Position(2, 2, 0), Position(0, 5, 1)}));
	ASSERT_TRUE(since(MapTile::SMOKE, smoke, cells));
	EXPECT_EQ(cells, (std::vector<Position>{Position(5, 0, 0)}));
	ASSERT_TRUE(since(MapTile::SMOKE, MapTile::revision(MapTile::SMOKE), cells));
	EXPECT_TRUE(cells.empty());

	// More changes than the journal keeps: the oldest reader must start over, a recent one not.
	const unsigned before = MapTile::revision(MapTile::SMOKE);
	for (int i = 0; i < 5000; ++i)
		b.tileAt(Position(i % 6, 0, 0))->setSmoke(i % 3);
	const unsigned recent = MapTile::revision(MapTile::SMOKE) - 10;
	EXPECT_FALSE(since(MapTile::SMOKE, before, cells));
	EXPECT_TRUE(cells.empty());
	ASSERT_TRUE(since(MapTile::SMOKE, recent, cells));
	EXPECT_EQ(cells.size(), 10u);

	// A new map changes every cell at once.
	const unsigned old = MapTile::revision(MapTile::TERRAIN);
	fixture->newBattle(3, 3, 1);
	EXPECT_FALSE(since(MapTile::TERRAIN, old, cells));
}
