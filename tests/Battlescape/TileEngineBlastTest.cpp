#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "BattleTestSupport.h"
#include "Battlescape/TileEngine.h"
#include "Engine/Options.h"
#include "Rules/MapData.h"
#include "Rules/RuleItem.h"
#include "fixtures/UrbanTerrain.h"
#include "fixtures/VoxelShapes.h"

using namespace Orvane;
using Fixtures::BattleFixture;
using Fixtures::McdRecord;
namespace Urban = Fixtures::Urban;
namespace Shape = Fixtures::Shape;

namespace
{

const int AP = 1, INCENDIARY = 2, HE = 3, STUN = 6, SMOKE = 9;

Position cellVoxel(const Position &cell, int z = 0)
{
	return Position(cell.x * 16 + 8, cell.y * 16 + 8, cell.z * 24 + z);
}

McdRecord objectRecord(int armor, int deathTile = 0, int explosive = 0)
{
	McdRecord r;
	r.objectType = 3;
	r.armor = uint8_t(armor);
	r.deathTile = uint8_t(deathTile);
	r.explosive = uint8_t(explosive);
	r.flammability = 255;
	r.tuWalk = r.tuSlide = r.tuFly = 255;
	for (int i = 0; i < 6; ++i)
		r.loftIndices[size_t(i)] = Shape::BOX;
	return r;
}

struct BlastTest : BattleTest
{
	TileEngine &engine() { return *battle().getTileEngine(); }
	/// Floors on level 0 (and on the levels given as floored), air above.
	Battlefield &open(int width, int length, int height, const std::vector<std::string> &ground = {})
	{
		BattleFixture::AsciiMap map;
		map.levels.resize(size_t(height));
		map.levels[0] = ground.empty() ? std::vector<std::string>(size_t(length), std::string(size_t(width), '.')) : ground;
		for (int z = 1; z < height; ++z)
			map.levels[size_t(z)].assign(size_t(length), "");
		return fixture->fromAscii(map);
	}
	/// Puts the records' set on the map and a record of it into a cell.
	MapDataSet *withSet(const std::string &name, const std::vector<McdRecord> &records)
	{
		return testSet(name, records);
	}
	void place(MapDataSet *set, int record, const Position &cell)
	{
		MapData *data = set->getRecord(size_t(record));
		tile(cell.x, cell.y, cell.z)->setPart(data, record, battle().dataSetIndex(set), data->getObjectType());
	}
	/// Explodes every cell left with explosive in turn, as the explosion state chains them;
	/// returns the cells in the order they went off.
	std::vector<Position> drain(int limit = 1000)
	{
		std::vector<Position> order;
		while (MapTile *pending = engine().findPendingDetonation())
		{
			const Position at = pending->getPosition();
			order.push_back(at);
			if (int(order.size()) > limit)
				break;
			const int power = pending->getExplosive();
			engine().castExplosion(Position(16 * at.x + 8, 16 * at.y + 8, 24 * at.z), power, HE, power / 10, nullptr);
		}
		return order;
	}
	CombatUnit *soldierAt(int id, const Position &cell)
	{
		CombatUnit *unit = fixture->addSoldier(id, cell);
		battle().placeUnitsOnTiles();
		for (int side = 0; side < CombatUnit::SIDES; ++side)
			unit->setArmor(side, 0);
		return unit;
	}
};

}

TEST_F(BlastTest, ABulletBreaksAPartOnlyWhenItsRollReachesTheArmour)
{
	open(5, 5, 1);
	MapDataSet *set = withSet("TESTHIT", {McdRecord(), objectRecord(30), objectRecord(31)});
	for (const int record : {1, 2})
	{
		int broken = 0, whole = 0;
		for (uint64_t seed = 1; seed < 400; ++seed)
		{
			place(set, record, Position(2, 2, 0));
			RNG::setSeed(seed);
			const int roll = RNG::generate(10, 30);
			RNG::setSeed(seed);
			engine().applyHit(cellVoxel(Position(2, 2, 0), 4), 40, AP, nullptr);
			const bool gone = tile(2, 2, 0)->partData(MapTile::OBJECT) == nullptr;
			EXPECT_EQ(gone, roll >= 30 + (record - 1)) << "seed " << seed << " record " << record;
			(gone ? broken : whole) += 1;
		}
		EXPECT_GT(whole, 0);
		EXPECT_EQ(broken > 0, record == 1);
	}
}

TEST_F(BlastTest, HitsOnUnitsSpreadByTheirDamageType)
{
	open(5, 5, 1);
	CombatUnit *target = soldierAt(1, Position(2, 2, 0));
	struct Case
	{
		int type;
		bool veth;
		int low, high;
	};
	for (const Case &c : {Case{AP, false, 0, 80}, Case{HE, false, 20, 60}, Case{AP, true, 20, 60}})
	{
		OptionGuard<bool> veth(Options::VETHDamage, c.veth);
		int seenLow = 1000, seenHigh = -1;
		for (int i = 0; i < 400; ++i)
		{
			target->setHealth(1000);
			for (int side = 0; side < CombatUnit::SIDES; ++side)
				target->setArmor(side, 0);
			EXPECT_EQ(engine().applyHit(cellVoxel(Position(2, 2, 0), 10), 40, c.type, nullptr), target);
			const int done = 1000 - target->getHealth();
			seenLow = std::min(seenLow, done);
			seenHigh = std::max(seenHigh, done);
		}
		EXPECT_GE(seenLow, c.low) << c.type << " " << c.veth;
		EXPECT_LE(seenHigh, c.high) << c.type << " " << c.veth;
		EXPECT_LE(seenLow, c.low + 4) << c.type << " " << c.veth;
		EXPECT_GE(seenHigh, c.high - 4) << c.type << " " << c.veth;
	}
}

TEST_F(BlastTest, MoraleLossOfAPlayerUnitFollowsTheSeniorRank)
{
	open(5, 5, 1);
	// Soldier 5 has bravery 30: factor 8, so a hit for 25 costs 2000 / L.
	CombatUnit *target = soldierAt(5, Position(2, 2, 0));
	ASSERT_EQ(target->getStats().bravery, 30);
	CombatUnit *senior = soldierAt(6, Position(0, 0, 0));
	struct Case
	{
		int seniorRank, loss;
	};
	for (const Case &c : {Case{0, 20}, Case{5, 13}})
	{
		target->setRankInt(0);
		senior->setRankInt(c.seniorRank);
		bool found = false;
		for (uint64_t seed = 1; seed < 5000 && !found; ++seed)
		{
			target->setHealth(100);
			target->setMorale(100);
			target->setStunlevel(0);
			for (int part = 0; part < CombatUnit::BODY_PARTS; ++part)
				target->setFatalWounds(part, 0);
			for (int side = 0; side < CombatUnit::SIDES; ++side)
				target->setArmor(side, 0);
			RNG::setSeed(seed);
			engine().applyHit(cellVoxel(Position(2, 2, 0), 10), 25, AP, nullptr);
			if (100 - target->getHealth() != 25)
				continue;
			found = true;
			// The wounds take their own share of morale.
			EXPECT_EQ(100 - target->getMorale() - target->totalFatalWounds(), c.loss) << "senior rank " << c.seniorRank;
		}
		EXPECT_TRUE(found);
	}
}

TEST_F(BlastTest, AUnitThatExplodesOnDeathQueuesOneBlastHoweverOftenItIsHit)
{
	open(6, 6, 1);
	CombatUnit *drone = fixture->addUnit("STR_SENTRY_DRONE", CombatUnit::FACTION_HOSTILE, Position(2, 2, 0));
	battle().placeUnitsOnTiles();
	ASSERT_EQ(drone->getSpecab(), 1);
	std::vector<std::pair<Position, CombatUnit *>> queued;
	int actionKind = 0;
	TileEngine::BlastHooks hooks;
	hooks.queueDeathBlast = [&](const Position &voxel, CombatUnit *unit) { queued.emplace_back(voxel, unit); };
	hooks.currentActionKind = [&]() { return actionKind; };
	engine().setBlastHooks(hooks);
	drone->setHealth(0);
	// Stun and high explosive leave the wreck alone; the other types set it off, once.
	engine().applyHit(cellVoxel(Position(2, 2, 0), 10), 30, STUN, nullptr);
	engine().applyHit(cellVoxel(Position(2, 2, 0), 10), 30, HE, nullptr);
	EXPECT_TRUE(queued.empty());
	for (int pellet = 0; pellet < 3; ++pellet)
		engine().applyHit(cellVoxel(Position(2, 2, 0), 10), 30, AP, nullptr);
	ASSERT_EQ(queued.size(), 1u);
	EXPECT_EQ(queued[0].first, Position(32, 32, 0));
	EXPECT_EQ(queued[0].second, drone);

	// A player's shot at a hostile unit trains firing, a melee strike does not.
	CombatUnit *shooter = soldierAt(1, Position(5, 5, 0));
	CombatUnit *alien = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(4, 1, 0));
	battle().placeUnitsOnTiles();
	alien->setHealth(1000);
	engine().applyHit(cellVoxel(Position(4, 1, 0), 10), 20, AP, shooter);
	EXPECT_EQ(shooter->getExpFiring(), 1);
	actionKind = 9;
	engine().applyHit(cellVoxel(Position(4, 1, 0), 10), 20, AP, shooter);
	EXPECT_EQ(shooter->getExpFiring(), 1);
	engine().setBlastHooks({});
}

TEST_F(BlastTest, ExplosionHeightDecidesWhetherABlastClimbsALevel)
{
	struct Case
	{
		int height;
		bool reaches;
	};
	// The upper floor blocks with its armour, 30: 121 - 10 - 5 - 60 is left with 3, and
	// with 0 nothing.
	for (const Case &c : {Case{0, false}, Case{3, true}})
	{
		OptionGuard<int> height(Options::battleExplosionHeight, c.height);
		BattleFixture::AsciiMap map;
		map.levels = {std::vector<std::string>(6, "......"), std::vector<std::string>(6, "......")};
		fixture->fromAscii(map);
		CombatUnit *above = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(2, 2, 1));
		battle().placeUnitsOnTiles();
		for (int side = 0; side < CombatUnit::SIDES; ++side)
			above->setArmor(side, 0);
		for (int i = 0; i < 10; ++i)
			engine().castExplosion(cellVoxel(Position(2, 2, 0), 2), 120, STUN, 3, nullptr);
		EXPECT_EQ(above->getStunlevel() > 0, c.reaches) << "height " << c.height;
	}
}

TEST_F(BlastTest, AnIncendiaryBlastStartsWithHalfItsPowerAndLosesTenACell)
{
	struct Case
	{
		int power, reach;
	};
	for (const Case &c : {Case{60, 3}, Case{58, 2}})
	{
		open(12, 12, 1);
		engine().castExplosion(cellVoxel(Position(5, 5, 0)), c.power, INCENDIARY, 10, nullptr);
		// Straight east: 31, 21, 11, 1 for power 60.
		for (int d = 0; d <= 4; ++d)
			EXPECT_EQ(tile(5 + d, 5, 0)->getFire() > 0, d <= c.reach) << "power " << c.power << " distance " << d;
		// Grass: fuel 1 burns 2 turns, flammability 60 gives smoke 9.
		EXPECT_EQ(tile(5, 5, 0)->getFire(), 2);
		EXPECT_EQ(tile(5, 5, 0)->getSmoke(), 9);
	}
}

TEST_F(BlastTest, SmokeStopsAtEveryWallAndADoorCostsTwiceItsBlock)
{
	// A wall line along x = 4 between the two halves.
	open(8, 3, 1, {"....[...", "....[...", "....[..."});
	engine().castExplosion(cellVoxel(Position(2, 1, 0)), 60, SMOKE, 6, nullptr);
	EXPECT_GT(tile(3, 1, 0)->getSmoke(), 0);
	for (int y = 0; y < 3; ++y)
		EXPECT_EQ(tile(4, y, 0)->getSmoke(), 0) << y;

	// A stun blast passes the door (block 30, so 60) only with the power to spare.
	struct Case
	{
		int power;
		bool through;
	};
	for (const Case &c : {Case{70, false}, Case{80, true}})
	{
		open(8, 1, 1, {"....D..."});
		CombatUnit *behind = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(4, 0, 0));
		battle().placeUnitsOnTiles();
		for (int side = 0; side < CombatUnit::SIDES; ++side)
			behind->setArmor(side, 0);
		// Power + 1 - 20 for two cells - 60 for the door: 70 leaves nothing, 80 leaves 1.
		int total = 0;
		for (int i = 0; i < 30; ++i)
		{
			behind->setStunlevel(0);
			engine().castExplosion(cellVoxel(Position(2, 0, 0)), c.power, STUN, 5, nullptr);
			total += behind->getStunlevel();
		}
		EXPECT_EQ(total > 0, c.through) << c.power;
	}
}

TEST_F(BlastTest, DetonationBreaksAPartAndItsDestroyedFormWhileTheExplosiveLasts)
{
	struct Case
	{
		int formArmour;
		bool formGoes;
	};
	for (const Case &c : {Case{5, true}, Case{6, false}})
	{
		open(5, 5, 1);
		MapDataSet *set = withSet("TESTDETONATE", {McdRecord(), objectRecord(20, 2), objectRecord(c.formArmour)});
		place(set, 1, Position(2, 2, 0));
		MapTile *cell = tile(2, 2, 0);
		cell->setExplosive(50);
		EXPECT_FALSE(engine().detonateTile(cell));
		EXPECT_EQ(cell->getExplosive(), 0);
		EXPECT_EQ(cell->partData(MapTile::OBJECT) == nullptr, c.formGoes) << c.formArmour;
		if (!c.formGoes)
		{
			EXPECT_EQ(cell->getDataId(MapTile::OBJECT), 2);
		}
		// Nothing waiting: nothing happens and nothing is drawn.
		const uint64_t seed = RNG::getSeed();
		EXPECT_FALSE(engine().detonateTile(cell));
		EXPECT_EQ(RNG::getSeed(), seed);
	}
}

TEST_F(BlastTest, ACycleOfDestroyedFormsEndsAndArmsTheCellNoMore)
{
	open(6, 6, 1);
	// 1 -> 2 -> 1, both without armour, 1 explosive; 3 -> 4 -> 3 ends in a cycle too.
	MapDataSet *set = withSet("TESTCYCLE", {McdRecord(), objectRecord(0, 2, 40), objectRecord(0, 1),
		objectRecord(0, 4, 30), objectRecord(0, 3, 30)});
	place(set, 1, Position(2, 2, 0));
	place(set, 3, Position(4, 4, 0));
	tile(2, 2, 0)->setExplosive(50);
	engine().detonateTile(tile(2, 2, 0));
	EXPECT_EQ(tile(2, 2, 0)->getExplosive(), 0);
	engine().castExplosion(cellVoxel(Position(3, 3, 0)), 50, HE, 5, nullptr);
	EXPECT_LE(drain().size(), 10u);
	EXPECT_EQ(engine().findPendingDetonation(), nullptr);
}

TEST_F(BlastTest, ModuleCountsStayWithinTheMapAndNeverDropBelowZero)
{
	open(15, 12, 1);
	McdRecord module = objectRecord(0);
	module.baseModule = 1;
	MapDataSet *set = withSet("TESTMODULES", {McdRecord(), module});
	battle().setMissionType("STR_BASE_DEFENSE");
	place(set, 1, Position(2, 2, 0));
	place(set, 1, Position(12, 3, 0));
	place(set, 1, Position(3, 11, 0));
	battle().buildModuleMap();
	auto &modules = battle().getModuleMap();
	ASSERT_EQ(modules.size(), 1u);
	ASSERT_EQ(modules[0].size(), 1u);
	modules[0][0].second = 1;
	// Cells past the last whole block, and a block counted down to 0, change nothing.
	for (const Position &cell : {Position(2, 2, 0), Position(12, 3, 0), Position(3, 11, 0)})
	{
		place(set, 1, cell);
		tile(cell.x, cell.y, 0)->setExplosive(30);
		engine().detonateTile(tile(cell.x, cell.y, 0));
	}
	place(set, 1, Position(2, 2, 0));
	engine().applyHit(cellVoxel(Position(2, 2, 0), 4), 40, AP, nullptr);
	EXPECT_EQ(modules[0][0].second, 0);
}

TEST_F(BlastTest, AGrenadeKillsScorchesLeavesRubbleAndSetsOffTheBarrelsInTurn)
{
	BattleFixture::AsciiMap map;
	map.levels = {{
					  ".....[....",
					  ".....[....",
					  ".....[....",
					  ".....[....",
					  ".....[....",
					  ".....[....",
					  "..x..[....",
					  ".....[....",
					  ".....[....",
					  "..x..[....",
				  },
		std::vector<std::string>(10, "")};
	map.units = {{"SOLDIER", Position(8, 8, 0)}, {"SOLDIER", Position(9, 0, 0)},
		{"STR_PALID_SOLDIER", Position(3, 3, 0), CombatUnit::FACTION_HOSTILE},
		{"STR_PALID_SOLDIER", Position(7, 3, 0), CombatUnit::FACTION_HOSTILE}};
	Battlefield &b = fixture->fromAscii(map);
	b.placeUnitsOnTiles();
	CombatUnit *near = b.tileAt(Position(3, 3, 0))->getUnit(), *far = b.tileAt(Position(7, 3, 0))->getUnit();
	CombatUnit *thrower = b.tileAt(Position(8, 8, 0))->getUnit();
	ASSERT_NE(near, nullptr);
	ASSERT_NE(far, nullptr);
	const RuleItem *grenade = fixture->rules().getItem("STR_ION_GRENADE");
	ASSERT_NE(grenade, nullptr);
	ASSERT_EQ(grenade->getDamageType(), HE);

	engine().castExplosion(cellVoxel(Position(2, 3, 0)), grenade->getPower(), HE, 4, thrower);
	EXPECT_EQ(near->getHealth(), 0);
	EXPECT_EQ(far->getHealth(), far->getStats().health);
	EXPECT_GT(thrower->getExpFiring(), 0);
	// The ground under the blast is scorched earth.
	EXPECT_EQ(b.tileAt(Position(2, 3, 0))->partData(MapTile::FLOOR), MapDataSet::destroyedFloorRecord);
	// The wall beside the blast is rubble; farther along it stands.
	EXPECT_EQ(b.tileAt(Position(5, 3, 0))->getDataId(MapTile::WEST_WALL), int(Urban::RUBBLE_WEST));
	EXPECT_EQ(b.tileAt(Position(5, 9, 0))->getDataId(MapTile::WEST_WALL), int(Urban::BRICK_WEST));
	// The near barrel went and waits to go off; the far one is out of reach.
	EXPECT_EQ(b.tileAt(Position(2, 6, 0))->partData(MapTile::OBJECT), nullptr);
	EXPECT_EQ(b.tileAt(Position(2, 9, 0))->getDataId(MapTile::OBJECT), int(Urban::BARREL));
	EXPECT_EQ(engine().findPendingDetonation(), b.tileAt(Position(2, 6, 0)));

	const std::vector<Position> chain = drain();
	ASSERT_EQ(chain.size(), 2u);
	EXPECT_EQ(chain[0], Position(2, 6, 0));
	EXPECT_EQ(chain[1], Position(2, 9, 0));
	EXPECT_NE(b.tileAt(Position(2, 9, 0))->getDataId(MapTile::OBJECT), int(Urban::BARREL));
	EXPECT_EQ(engine().findPendingDetonation(), nullptr);
}
