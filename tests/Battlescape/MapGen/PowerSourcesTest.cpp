#include "GenerationTestSupport.h"
#include "Battlescape/CombatItem.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "fixtures/UfoHullTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

/// One call of the explosion stand-in.
struct Blast
{
	Position voxel;
	int power, type, radius;
	CombatUnit *cause;
	bool operator==(const Blast &o) const
	{
		return voxel == o.voxel && power == o.power && type == o.type && radius == o.radius && cause == o.cause;
	}
};

std::ostream &operator<<(std::ostream &out, const Blast &b)
{
	return out << b.voxel << " power " << b.power << " type " << b.type << " radius " << b.radius;
}

/// Four power cells on a map of two levels, the fourth upstairs, in index order.
const Position CELLS[] = {{1, 1, 0}, {4, 1, 0}, {2, 4, 0}, {3, 3, 1}};

struct PowerSourcesTest : GenerationTest
{
	std::vector<Blast> blasts;
	/// What each blast does to the map, after it is recorded.
	std::function<void(Battlefield &, const Blast &)> effect;

	void SetUp() override
	{
		GenerationTest::SetUp();
		BattleMapGenerator::castExplosion = [this](Battlefield &b, const Position &voxel, int power, int type,
												int radius, CombatUnit *cause) {
			blasts.push_back({voxel, power, type, radius, cause});
			if (effect)
				effect(b, blasts.back());
		};
	}
	/// The map, with the power cells or without, and a generator for it.
	BattleMapGenerator &map(bool cells)
	{
		const std::vector<std::string> level(6, "......");
		fixture->fromAscii({{level, level}, {}, {}});
		if (cells)
		{
			for (const Position &p : CELLS)
				fixture->setPart(p, BattleFixture::SET_UFOHULL, Fixtures::UfoHull::POWER_CELL);
		}
		generator = std::make_unique<BattleMapGenerator>(rules(), campaign(), &fixture->pack());
		return *generator;
	}
};

}

TEST_F(PowerSourcesTest, EveryPowerSourceGetsOneUnitOfFuelInIndexOrder)
{
	map(true).stockPowerSources();
	std::vector<Position> laid;
	int lastId = -1;
	for (const CombatItem *item : battle().getItems())
	{
		ASSERT_EQ(item->getRules()->getType(), "STR_AETHERIUM");
		ASSERT_NE(item->getTile(), nullptr);
		EXPECT_EQ(item->getSlot(), rules().getInventory("STR_GROUND"));
		EXPECT_GT(item->getId(), lastId);
		lastId = item->getId();
		laid.push_back(item->getTile()->getPosition());
		EXPECT_EQ(item->getTile()->getItems(), std::vector<CombatItem *>{const_cast<CombatItem *>(item)});
	}
	EXPECT_EQ(laid, std::vector<Position>(std::begin(CELLS), std::end(CELLS)));

	// Rules that name no fuel item lay none.
	addRules("alienFuel: STR_NO_SUCH_FUEL\n");
	map(true).stockPowerSources();
	EXPECT_TRUE(battle().getItems().empty());
}

TEST_F(PowerSourcesTest, ThreeInFourGoOffWithPowerFrom180To250AndReach10)
{
	int exploded = 0, kept = 0;
	for (uint64_t seed = 1; seed <= 12; ++seed)
	{
		SCOPED_TRACE(seed);
		blasts.clear();
		BattleMapGenerator &g = map(true);
		g.stockPowerSources();
		RNG::setSeed(seed);
		g.detonatePowerSources();

		// The draws again: one chance per source in index order, a power only for a blast.
		RNG::setSeed(seed);
		std::vector<Blast> expected;
		for (const Position &p : CELLS)
		{
			if (RNG::generate(0, 99) >= 75)
			{
				++kept;
				continue;
			}
			++exploded;
			expected.push_back({Position(16 * p.x, 16 * p.y, 24 * p.z + 12), 180 + RNG::generate(0, 70), 3, 10, nullptr});
		}
		EXPECT_EQ(blasts, expected);
		for (const Blast &b : blasts)
		{
			EXPECT_GE(b.power, 180);
			EXPECT_LE(b.power, 250);
		}
		// The fuel is there when they go off.
		EXPECT_EQ(battle().getItems().size(), 4u);
	}
	EXPECT_GT(exploded, 0);
	EXPECT_GT(kept, 0);
}

TEST_F(PowerSourcesTest, WhatABlastSetsOffGoesOffInIndexOrderWithReachOfATenthOfItsPower)
{
	const struct
	{
		int value, radius;
	} chained[] = {{35, 3}, {100, 10}, {9, 0}};
	for (const auto &c : chained)
	{
		SCOPED_TRACE(c.value);
		blasts.clear();
		BattleMapGenerator &g = map(false);
		battle().tileAt(Position(4, 4, 0))->setExplosive(c.value);
		battle().tileAt(Position(1, 1, 1))->setExplosive(60);
		// Each blast uses up its cell's value; the first also sets off a cell before it.
		effect = [](Battlefield &b, const Blast &blast) {
			MapTile *at = b.tileAt(Position(blast.voxel.x / 16, blast.voxel.y / 16, blast.voxel.z / 24));
			at->setExplosive(0);
			if (at->getPosition() == Position(4, 4, 0))
				b.tileAt(Position(0, 2, 0))->setExplosive(20);
		};
		g.detonatePowerSources();
		const std::vector<Blast> expected = {{Position(72, 72, 0), c.value, 3, c.radius, nullptr},
			{Position(8, 40, 0), 20, 3, 2, nullptr}, {Position(24, 24, 24), 60, 3, 6, nullptr}};
		EXPECT_EQ(blasts, expected);
	}
}

TEST_F(PowerSourcesTest, AValueThatOutlivesItsOwnBlastIsDroppedWithAWarning)
{
	MapGenLog log;
	BattleMapGenerator &g = map(false);
	battle().tileAt(Position(2, 3, 0))->setExplosive(35);
	g.detonatePowerSources();
	ASSERT_EQ(blasts.size(), 1u);
	EXPECT_EQ(blasts[0], (Blast{Position(40, 56, 0), 35, 3, 3, nullptr}));
	EXPECT_EQ(battle().tileAt(Position(2, 3, 0))->getExplosive(), 0);
	EXPECT_NE(log.text().find("(2,3,0)"), std::string::npos) << log.text();

	// Without the explosion code nothing goes off, and nothing waits for ever.
	BattleMapGenerator::castExplosion = nullptr;
	battle().tileAt(Position(5, 5, 1))->setExplosive(80);
	g.detonatePowerSources();
	EXPECT_EQ(battle().tileAt(Position(5, 5, 1))->getExplosive(), 0);
}
