/*
 * Checks what dropToFloor does with whatever is in a cell that may have nothing beneath it. It
 * looks down the column for the first supported cell and returns it, but living units, bodies and
 * items get there differently. A living unit only starts a step down and joins the battle's
 * falling list, while dead or unconscious units and items are moved at once. Most tests share the
 * map built by shaft(), then add units or items and call the engine on their cell.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "BattleTestSupport.h"
#include "Battlescape/TileEngine.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

struct TileEngineGravityTest : BattleTest
{
	TileEngine &engine() { return *battle().getTileEngine(); }
	// Membership is by pointer, so it has to be the same unit object that the battle holds.
	bool falling(const CombatUnit *unit)
	{
		const auto &list = battle().getFallingUnits();
		return std::find(list.begin(), list.end(), unit) != list.end();
	}
	/// Three levels over grass: (1, 1) open down to the grass, (2, 1) open above a block that
	/// fills its ground cell, (3, 1) floored on every level, and a hole in the roof at (1, 2).
	void shaft()
	{
		// A space is a cell without a floor. The upper levels have two of them side by side, so
		// the columns at x = 1 and x = 2 differ only in what stands on the ground.
		fixture->fromAscii({{{"....", ".cT.", "...."}, {"....", ".  .", "...."}, {"....", ".  .", "...."}}, {}, {}});
		// Takes away the object that the letter c brought, leaving that ground cell free to land
		// in.
		tile(1, 1, 0)->setPart(nullptr, -1, -1, MapTile::OBJECT);
		// This cell does have a floor part, but one that holds nothing up, unlike the spaces,
		// which have none.
		fixture->setPart({1, 2, 1}, BattleFixture::SET_URBAN, Fixtures::Urban::NO_FLOOR);
	}
};

}

TEST_F(TileEngineGravityTest, ALivingUnitOverAHoleStartsAStepDownAndJoinsTheFallingList)
{
	shaft();
	CombatUnit *soldier = fixture->addSoldier(1, {1, 2, 1});
	battle().placeUnitsOnTiles();
	// The result is already the cell where the fall will end, although the unit itself is still
	// one level higher.
	EXPECT_EQ(engine().dropToFloor(tile(1, 2, 1)), tile(1, 2, 0));
	EXPECT_TRUE(falling(soldier));
	EXPECT_EQ(soldier->getStatus(), CombatUnit::STATUS_FLYING);
	EXPECT_EQ(soldier->getVerticalDirection(), 9);
	EXPECT_EQ(soldier->getDestination(), Position(1, 2, 0));
	// It falls a level a step, through the fall state: it has not moved yet.
	EXPECT_EQ(soldier->getPosition(), Position(1, 2, 1));
	EXPECT_EQ(tile(1, 2, 1)->getUnit(), soldier);
}

TEST_F(TileEngineGravityTest, AFlyerHoversAndAUnitOnAFloorOrOnTheGroundStays)
{
	shaft();
	// Soldier 2 wears a flying suit.
	CombatUnit *flyer = fixture->addSoldier(2, {1, 1, 2});
	CombatUnit *floored = fixture->addSoldier(1, {3, 1, 2});
	CombatUnit *onBlock = fixture->addSoldier(3, {2, 1, 1});
	battle().placeUnitsOnTiles();
	// Makes sure the suit really gives flight; otherwise the checks below would be testing an
	// ordinary soldier.
	ASSERT_EQ(flyer->getMovementType(), 1);
	engine().dropToFloor(tile(1, 1, 2));
	EXPECT_EQ(flyer->getStatus(), CombatUnit::STATUS_STANDING);
	EXPECT_EQ(flyer->getDestination(), Position(1, 1, 2));
	EXPECT_FALSE(falling(flyer));
	engine().dropToFloor(tile(3, 1, 2));
	// The cell at (2, 1, 1) has no floor of its own: the block filling the cell below carries the
	// soldier.
	engine().dropToFloor(tile(2, 1, 1));
	EXPECT_TRUE(battle().getFallingUnits().empty());
	EXPECT_EQ(floored->getStatus(), CombatUnit::STATUS_STANDING);
	EXPECT_EQ(onBlock->getStatus(), CombatUnit::STATUS_STANDING);

	// The ground level holds even without a floor: nothing falls off the map.
	fixture->fromAscii({{{"....", ".  .", "...."}}, {}, {}});
	CombatUnit *ground = fixture->addSoldier(1, {1, 1, 0});
	CombatItem *item = fixture->addGroundItem("STR_BEAM_RIFLE", {2, 1, 0});
	battle().placeUnitsOnTiles();
	// Level 0 has nowhere lower to go, so the starting cell comes back for the unit and, next, for
	// the item.
	EXPECT_EQ(engine().dropToFloor(tile(1, 1, 0)), tile(1, 1, 0));
	EXPECT_EQ(engine().dropToFloor(tile(2, 1, 0)), tile(2, 1, 0));
	EXPECT_FALSE(falling(ground));
	EXPECT_EQ(ground->getPosition(), Position(1, 1, 0));
	EXPECT_EQ(item->getTile(), tile(2, 1, 0));
}

TEST_F(TileEngineGravityTest, ADeadUnitDropsAtOnceToTheFirstSupportedLevel)
{
	shaft();
	CombatUnit *dead = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, {1, 1, 2});
	dead->setHealth(0);
	dead->setStatus(CombatUnit::STATUS_DEAD);
	// Cell and unit are tied together by hand here, without placeUnitsOnTiles, so that the body is
	// found in the cell being dropped.
	tile(1, 1, 2)->setUnit(dead);
	dead->setTile(tile(1, 1, 2));
	engine().dropToFloor(tile(1, 1, 2));
	EXPECT_EQ(dead->getPosition(), Position(1, 1, 0));
	// Two levels are crossed in a single move: the last position is the start at level 2, not
	// level 1 in between.
	EXPECT_EQ(dead->getLastPosition(), Position(1, 1, 2));
	EXPECT_EQ(tile(1, 1, 2)->getUnit(), nullptr);
	EXPECT_TRUE(battle().getFallingUnits().empty());

	// A knocked-out unit too, stopped by the block below at level 1.
	CombatUnit *out = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, {2, 1, 2});
	out->setStunlevel(out->getHealth());
	out->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
	tile(2, 1, 2)->setUnit(out);
	engine().dropToFloor(tile(2, 1, 2));
	// Same column height as before, but the block on the ground supports level 1, so the fall is
	// one level.
	EXPECT_EQ(out->getPosition(), Position(2, 1, 1));
}

TEST_F(TileEngineGravityTest, ItemsLandOnTheFirstSupportedCellTakingAnUnconsciousBodysOwnerAlong)
{
	shaft();
	CombatUnit *stunned = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, {1, 1, 2});
	stunned->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
	CombatItem *body = fixture->addGroundItem("STR_PALID_CORPSE", {1, 1, 2});
	// This link from the item to its unit is what lets the fall of the body carry the stunned unit
	// with it.
	body->setUnit(stunned);
	CombatItem *rifle = fixture->addGroundItem("STR_BEAM_RIFLE", {1, 1, 2});
	MapTile *landed = engine().dropToFloor(tile(1, 1, 2));
	ASSERT_EQ(landed, tile(1, 1, 0));
	EXPECT_TRUE(tile(1, 1, 2)->getItems().empty());
	ASSERT_EQ(landed->getItems().size(), 2u);
	// The items keep their order in the new cell, the body first as it was added.
	EXPECT_EQ(landed->getItems()[0], body);
	EXPECT_EQ(landed->getItems()[1], rifle);
	EXPECT_EQ(rifle->getTile(), landed);
	EXPECT_EQ(rifle->getSlot(), fixture->ground());
	// The owner's position follows its body, and the last position keeps the level it fell from.
	EXPECT_EQ(stunned->getPosition(), Position(1, 1, 0));
	EXPECT_EQ(stunned->getLastPosition(), Position(1, 1, 2));

	// Over the block the items rest at level 1; on a floor they stay where they are.
	CombatItem *onBlock = fixture->addGroundItem("STR_BEAM_RIFLE", {2, 1, 2});
	EXPECT_EQ(engine().dropToFloor(tile(2, 1, 2)), tile(2, 1, 1));
	EXPECT_EQ(onBlock->getTile(), tile(2, 1, 1));
	CombatItem *floored = fixture->addGroundItem("STR_BEAM_RIFLE", {3, 1, 2});
	EXPECT_EQ(engine().dropToFloor(tile(3, 1, 2)), tile(3, 1, 2));
	EXPECT_EQ(floored->getTile(), tile(3, 1, 2));
	// No cell gives no cell back, and an empty cell with a floor is returned as it is.
	EXPECT_EQ(engine().dropToFloor(nullptr), nullptr);
	EXPECT_EQ(engine().dropToFloor(tile(0, 0, 2)), tile(0, 0, 2));
}
