#include <gtest/gtest.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/Screens/Inventory.h"
#include "Battlescape/BattleTestSupport.h"
#include "Rules/RuleInventory.h"
#include "Rules/Ruleset.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

struct InventoryOverlapTest : BattleTest
{
	RuleInventory *section(const std::string &name) { return fixture->rules().getInventory(name); }
};

}

TEST_F(InventoryOverlapTest, TheCellsOfTheSectionsItemsHandsAndTheGround)
{
	fixture->fromAscii({{{"...."}}, {}, {}});
	CombatUnit *unit = fixture->addSoldier(1, Position(1, 0, 0));
	ASSERT_TRUE(battle().tryPlaceUnit(unit, Position(1, 0, 0), false));
	// A sidearm (1 x 2) at belt cell 1 and a frag grenade (1 x 1) in the right hand.
	CombatItem *pistol = fixture->addItem("STR_SIDEARM", unit, "STR_BELT", 1, 0);
	fixture->addItem("STR_FRAG_GRENADE", unit, "STR_RIGHT_HAND");
	CombatItem *placed = fixture->addItem("STR_SIDEARM", nullptr, "");
	CombatItem *onGround = fixture->addGroundItem("STR_CARBINE", Position(1, 0, 0));
	onGround->setSlotX(2);
	onGround->setSlotY(0);
	const struct
	{
		const char *section;
		const CombatItem *item;
		int x, y;
		bool overlaps;
	} cases[] = {
		{"STR_BELT", placed, 1, 0, true}, {"STR_BELT", placed, 0, 0, false}, {"STR_BELT", placed, 2, 0, false},
		{"STR_BELT", placed, 1, -1, true}, {"STR_BELT", placed, 0, -2, false},
		// Whatever lies in a hand fills it, whatever the cell.
		{"STR_RIGHT_HAND", placed, 0, 0, true}, {"STR_RIGHT_HAND", placed, 5, 5, true},
		{"STR_LEFT_HAND", placed, 0, 0, false},
		// The item's own place is no overlap: moved by a cell it meets only the others.
		{"STR_BELT", pistol, 1, 0, false}, {"STR_BELT", pistol, 1, 1, false},
		// The ground is the cell's: a carbine (1 x 3) at (2, 0).
		{"STR_GROUND", placed, 2, 2, true}, {"STR_GROUND", placed, 2, 3, false}, {"STR_GROUND", placed, 1, 0, false},
		{"STR_GROUND", onGround, 2, 0, false}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(::testing::Message() << c.section << " " << c.x << "," << c.y);
		EXPECT_EQ(Inventory::overlapsItem(unit, c.item, section(c.section), c.x, c.y), c.overlaps);
	}

	// A unit that stands on no cell meets nothing on the ground.
	unit->setTile(nullptr);
	EXPECT_FALSE(Inventory::overlapsItem(unit, placed, section("STR_GROUND"), 2, 0));
	EXPECT_TRUE(Inventory::overlapsItem(unit, placed, section("STR_BELT"), 1, 0));
}
