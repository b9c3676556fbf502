/*
 * Checks the inventory widget's own computations without opening the screen: which items overlap,
 * which section and cell lie under a pixel, how items change hands, and how the ground is stacked
 * and split into pages. The tests put items on a unit or its tile, call layOutGround to give the
 * ground items their cells, then read slots, stack counts and drawn pixels. Items added or changed
 * after a layout need another one before their cells and counts can be trusted. The widget is
 * built without pictures, so pixels on its contents layer come from the stack numbers.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/Screens/Inventory.h"
#include "Battlescape/BattleTestSupport.h"
#include "Engine/InputEvent.h"
#include "Engine/Surface.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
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
	// The unit must stand on a tile, since the ground's items are found through it.
	ASSERT_TRUE(battle().tryPlaceUnit(unit, Position(1, 0, 0), false));
	// A sidearm (1 x 2) at belt cell 1 and a frag grenade (1 x 1) in the right hand.
	CombatItem *pistol = fixture->addItem("STR_SIDEARM", unit, "STR_BELT", 1, 0);
	fixture->addItem("STR_FRAG_GRENADE", unit, "STR_RIGHT_HAND");
	CombatItem *placed = fixture->addItem("STR_SIDEARM", nullptr, "");
	CombatItem *onGround = fixture->addGroundItem("STR_CARBINE", Position(1, 0, 0));
	// Set by hand because no layout pass runs in this test to give the item its cell.
	onGround->setSlotX(2);
	onGround->setSlotY(0);
	// The belt's sidearm covers rows 0 and 1 of column 1. Tried at (1, -1), the other one covers
	// rows -1 and 0 and meets it; at (0, -2) it ends at row -1 in another column. The carbine
	// covers rows 0 to 2 of column 2, so a start at row 2 meets it and one at row 3 does not.
	// Cells outside a section do not count as an overlap.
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

namespace
{

/// One soldier of the sample rules over a tile of twelve items: the widget with no pictures,
/// so that only what it computes and the stack numbers show.
struct InventoryWidgetTest : BattleTest
{
	CombatUnit *unit = nullptr;
	std::unique_ptr<Inventory> widget;
	const Position cell{1, 0, 0};

	void SetUp() override
	{
		BattleTest::SetUp();
		fixture->fromAscii({{{"...."}}, {}, {}});
		unit = fixture->addSoldier(1, cell);
		ASSERT_TRUE(battle().tryPlaceUnit(unit, cell, false));
		widget = std::make_unique<Inventory>(fixture->rules(), nullptr, false);
		widget->setUnit(unit);
	}
	void TearDown() override
	{
		// The widget goes first, while the rules and the unit it was given still exist.
		widget.reset();
		BattleTest::TearDown();
	}
	RuleInventory *section(const std::string &name) { return fixture->rules().getInventory(name); }
	CombatItem *ground(const std::string &type) { return fixture->addGroundItem(type, cell); }
	/// An item that stacks with nothing: every primed item stands alone.
	CombatItem *single(const std::string &type)
	{
		CombatItem *item = ground(type);
		// A timer of 0 already counts as primed.
		item->setFuseTimer(0);
		return item;
	}
	/// A ground of that many columns a page.
	void groundColumns(int columns)
	{
		// Cells are 16 pixels wide and the ground ends at 320, so 7 columns start at 208. The
		// widget already exists when a test calls this, so the layout has to read the rule anew.
		section("STR_GROUND")->load(YAML::Load("x: " + std::to_string(320 - 16 * columns)), 0);
	}
	// The cast lets a test change a size in the shared rule, which affects the items of that type
	// at the next layout.
	RuleItem *rule(const std::string &type) { return const_cast<RuleItem *>(fixture->rules().getItem(type)); }
	/// The leftmost and topmost drawn pixel of the contents layer, (-1, -1) when nothing is.
	std::pair<int, int> firstDrawn() const
	{
		Surface *layer = widget->getContentsLayer();
		int left = -1, top = -1;
		for (int y = 0; y < layer->getHeight(); ++y)
			for (int x = 0; x < layer->getWidth(); ++x)
				if (layer->getPixel(x, y) != 0)
				{
					left = left < 0 ? x : std::min(left, x);
					// Rows are scanned downwards, so the first hit gives the top, while left needs
					// the minimum over all rows. The two may come from different pixels.
					top = top < 0 ? y : top;
				}
		return {left, top};
	}
};

}

TEST_F(InventoryWidgetTest, SectionsUnderPixelsAndTheirCells)
{
	// A cell is the distance from the section's corner divided by 16: the belt starts at (0, 122),
	// so (63, 137) gives 63 / 16 = 3 and 15 / 16 = 0. A hand is a single cell, hence (0, 0) even
	// at its far corner (31, 111), and x 32 is already outside it.
	const struct
	{
		int x, y;
		const char *section;
		int cx, cy;
	} cases[] = {{0, 64, "STR_RIGHT_HAND", 0, 0}, {31, 111, "STR_RIGHT_HAND", 0, 0}, {140, 100, "STR_LEFT_HAND", 0, 0},
		{20, 124, "STR_BELT", 1, 0}, {63, 137, "STR_BELT", 3, 0}, {230, 75, "STR_BACK_PACK", 2, 2},
		{0, 152, "STR_GROUND", 0, 0}, {319, 199, "STR_GROUND", 19, 2}, {100, 10, nullptr, 100, 10},
		{32, 64, nullptr, 32, 64}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
		// Copies, because sectionAt overwrites the pixel with the cell, and leaves it as it was
		// when no section is found.
		int x = c.x, y = c.y;
		RuleInventory *found = widget->sectionAt(x, y);
		EXPECT_EQ(found != nullptr ? found->getId() : std::string(), c.section != nullptr ? c.section : "");
		EXPECT_EQ(x, c.cx);
		EXPECT_EQ(y, c.cy);
	}
	// Visited in the order of the ids, whatever order the rules gave.
	const std::vector<RuleInventory *> &sections = widget->getSections();
	EXPECT_TRUE(std::is_sorted(sections.begin(), sections.end(),
		[](const RuleInventory *a, const RuleInventory *b) { return a->getId() < b->getId(); }));
}

TEST_F(InventoryWidgetTest, PlacingMovesItemsBetweenTheUnitAndItsTile)
{
	CombatItem *clip = ground("STR_CARBINE_MAG");
	clip->setDroppedOnAlienTurn(true);
	// Taking an item from the ground moves it from the tile's list to the unit's and clears the
	// mark of a drop on the alien turn.
	widget->placeItem(clip, section("STR_BELT"), 2, 0);
	EXPECT_EQ(clip->getOwner(), unit);
	EXPECT_TRUE(unit->getTile()->getItems().empty());
	EXPECT_FALSE(clip->isDroppedOnAlienTurn());
	EXPECT_EQ(clip->getSlot(), section("STR_BELT"));
	EXPECT_EQ(clip->getSlotX(), 2);

	// Between two sections of the unit nothing changes hands.
	widget->placeItem(clip, section("STR_BACK_PACK"), 1, 1);
	EXPECT_EQ(clip->getOwner(), unit);
	EXPECT_EQ(unit->getInventory().size(), 1u);

	widget->placeItem(clip, section("STR_GROUND"), 0, 0);
	EXPECT_EQ(clip->getOwner(), nullptr);
	EXPECT_TRUE(unit->getInventory().empty());
	ASSERT_EQ(unit->getTile()->getItems().size(), 1u);

	// Out of the inventory altogether, as a clip that is loaded.
	widget->placeItem(clip, nullptr, 0, 0);
	EXPECT_TRUE(unit->getTile()->getItems().empty());
	EXPECT_EQ(clip->getSlot(), nullptr);

	// The body of an unconscious unit goes where its carrier stands, and off the map when taken.
	CombatUnit *friendUnit = fixture->addSoldier(2, Position(3, 0, 0));
	friendUnit->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
	CombatItem *body = fixture->addItem("STR_CARBINE_MAG", unit, "STR_RIGHT_HAND");
	body->setUnit(friendUnit);
	widget->placeItem(body, section("STR_GROUND"), 0, 0);
	EXPECT_EQ(friendUnit->getPosition(), cell);
	// Putting the body down gives its unit the carrier's cell and keeps the old one as the last
	// position; taking it up again leaves the unit at (-1, -1, -1).
	EXPECT_EQ(friendUnit->getLastPosition(), Position(3, 0, 0));
	widget->placeItem(body, section("STR_LEFT_HAND"), 0, 0);
	EXPECT_EQ(friendUnit->getPosition(), Position(-1, -1, -1));
}

TEST_F(InventoryWidgetTest, WhatSharesAGroundStack)
{
	CombatItem *clip = ground("STR_CARBINE_MAG"), *twin = ground("STR_CARBINE_MAG");
	CombatItem *spent = ground("STR_CARBINE_MAG");
	spent->setAmmoQuantity(3);
	CombatItem *grenade = ground("STR_FRAG_GRENADE"), *grenadeTwin = ground("STR_FRAG_GRENADE");
	CombatItem *primed = ground("STR_FRAG_GRENADE"), *primedTwin = ground("STR_FRAG_GRENADE");
	// Equal timers on purpose: primed items stand apart even from their twins.
	primed->setFuseTimer(2);
	primedTwin->setFuseTimer(2);
	CombatItem *carbine = ground("STR_CARBINE"), *loaded = ground("STR_CARBINE"), *loadedTwin = ground("STR_CARBINE");
	fixture->loadItem(loaded, "STR_CARBINE_MAG");
	fixture->loadItem(loadedTwin, "STR_CARBINE_MAG");
	CombatItem *spentLoaded = ground("STR_CARBINE");
	fixture->loadItem(spentLoaded, "STR_CARBINE_MAG")->setAmmoQuantity(1);
	CombatItem *kit = ground("STR_FIELD_MEDKIT"), *usedKit = ground("STR_FIELD_MEDKIT");
	usedKit->setHealQuantity(kit->getHealQuantity() - 1);
	CombatItem *body = ground("STR_CARBINE_MAG");
	body->setUnit(unit);
	// Each pair asks whether item may join the stack that existing belongs to. Without an existing
	// item there is no stack to join, and a body stays apart from a plain clip in either order.
	const struct
	{
		const CombatItem *existing, *item;
		bool stacks;
	} cases[] = {{clip, twin, true},
		// A clip's own rounds do not part a stack; a loaded clip's rounds do.
		{clip, spent, true}, {nullptr, clip, false}, {clip, grenade, false},
		{grenade, grenadeTwin, true}, {primed, primedTwin, false}, {grenade, primed, false}, {primed, grenade, false},
		{loaded, loadedTwin, true}, {carbine, loaded, false}, {loaded, spentLoaded, false}, {kit, usedKit, false}, {clip, body, false},
		{body, clip, false}};
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(Inventory::stacksWith(cases[i].existing, cases[i].item), cases[i].stacks);
	}
}

TEST_F(InventoryWidgetTest, TwelveItemsOnTheTileAndTheirStackNumbers)
{
	EXPECT_EQ(fixture->rules().getInventory("STR_GROUND")->getY(), 152);
	std::vector<CombatItem *> clips;
	for (int i = 0; i < 2; ++i)
		clips.push_back(ground("STR_CARBINE_MAG"));
	CombatItem *primed = ground("STR_FRAG_GRENADE");
	primed->setFuseTimer(1);
	ground("STR_FRAG_GRENADE");
	ground("STR_FRAG_GRENADE");
	for (const char *type : {"STR_CARBINE", "STR_SIDEARM", "STR_ROCKET_TUBE", "STR_SIDEARM_MAG", "STR_FIELD_MEDKIT",
			 "STR_MOTION_TRACKER", "STR_SMOKE_CANISTER"})
		ground(type);
	ASSERT_EQ(unit->getTile()->getItems().size(), 12u);
	// Far beyond the last column, so advancing has to return to the first page.
	widget->setGroundScrollColumn(999);
	widget->layOutGround(true);
	EXPECT_EQ(widget->getGroundScrollColumn(), 0);
	// The twins share a cell; the primed grenade stands alone, its unprimed twins together.
	EXPECT_EQ(clips[0]->getSlotX(), clips[1]->getSlotX());
	EXPECT_EQ(clips[0]->getSlotY(), clips[1]->getSlotY());
	EXPECT_EQ(widget->getStackCount(clips[0]->getSlotX(), clips[0]->getSlotY()), 2);
	EXPECT_EQ(widget->getStackCount(primed->getSlotX(), primed->getSlotY()), 1);
	// The tile keeps the order of adding: two clips, the primed grenade, then the first unprimed
	// one at index 3.
	const CombatItem *grenade = unit->getTile()->getItems()[3];
	EXPECT_EQ(widget->getStackCount(grenade->getSlotX(), grenade->getSlotY()), 2);
	EXPECT_NE(std::make_pair(grenade->getSlotX(), grenade->getSlotY()), std::make_pair(primed->getSlotX(), primed->getSlotY()));
	EXPECT_EQ(widget->getPrimedMarkers().size(), 1u);
	EXPECT_EQ(widget->getPrimedMarkers()[0],
		std::make_pair(16 * primed->getSlotX(), 152 + 16 * primed->getSlotY()));
}

TEST_F(InventoryWidgetTest, StackNumbersSitAtTheCellsBottomRight)
{
	// Only the clips, so that only their number is drawn (no pictures without a pack).
	const struct
	{
		int clips, left;
	} cases[] = {{1, -1}, {2, 16 - 4}, {3, 16 - 4}, {9, 16 - 4}, {10, 16 - 8}, {12, 16 - 8}};
	int base = -1;
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.clips);
		// Walks a copy, since removeItem changes the tile's own list.
		for (CombatItem *item : std::vector<CombatItem *>(unit->getTile()->getItems()))
			unit->getTile()->removeItem(item);
		for (int i = 0; i < c.clips; ++i)
			ground("STR_CARBINE_MAG");
		widget->layOutGround(false);
		EXPECT_EQ(widget->getStackCount(0, 0), c.clips);
		const std::pair<int, int> drawn = firstDrawn();
		if (c.left < 0)
		{
			EXPECT_EQ(drawn.first, -1);
			continue;
		}
		// The number's box starts at the offset; its first lit pixel lies a fixed step inside.
		if (base < 0)
			base = drawn.first - c.left;
		// Two clips set the base, so this holds for them by construction; from three on it proves
		// that the inset stays the same.
		EXPECT_EQ(drawn.first - base, c.left);
		EXPECT_GE(drawn.second, 152 + 16 - 6);
		EXPECT_LT(drawn.second, 152 + 16 - 6 + 15);
	}
	EXPECT_GE(base, 0);
}

TEST_F(InventoryWidgetTest, ATwoColumnItemNeverStraddlesAPage)
{
	groundColumns(7);
	// Each carbine fills the ground's three rows, so the tube, two columns wide, first finds room
	// in the column equal to their number. After five it takes columns 5 and 6, the last of the
	// page; after six it would cover 6 and 7 across the page's edge, so it moves on to 7.
	const struct
	{
		int before, column;
	} cases[] = {{5, 5}, {6, 7}, {4, 4}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.before);
		for (CombatItem *item : std::vector<CombatItem *>(unit->getTile()->getItems()))
			unit->getTile()->removeItem(item);
		for (int i = 0; i < c.before; ++i)
			single("STR_CARBINE");
		CombatItem *tube = single("STR_ROCKET_TUBE");
		widget->layOutGround(false);
		EXPECT_EQ(tube->getSlotX(), c.column);
		EXPECT_EQ(tube->getSlotY(), 0);
	}
}

TEST_F(InventoryWidgetTest, AdvancingTurnsThePagesAndComesBack)
{
	groundColumns(7);
	single("STR_CARBINE");
	widget->setGroundScrollColumn(999);
	widget->layOutGround(true);
	EXPECT_EQ(widget->getGroundScrollColumn(), 0);
	widget->layOutGround(true);
	EXPECT_EQ(widget->getGroundScrollColumn(), 0);
	for (int i = 0; i < 12; ++i)
		single("STR_CARBINE");
	widget->layOutGround(false);
	EXPECT_EQ(unit->getTile()->getItems().back()->getSlotX(), 12);
	// An advance moves six columns, one less than the page, so neighbouring pages share a column.
	// With the last carbine in column 12 the starts are 6 and 12; the next would be 18, past that
	// column, so it returns to 0.
	for (int start : {6, 12, 0, 6})
	{
		widget->layOutGround(true);
		EXPECT_EQ(widget->getGroundScrollColumn(), start);
	}
}

TEST_F(InventoryWidgetTest, AWidthlessItemSitsUnseenAndUncounted)
{
	// Added before the clip, the flare gets cell (0, 0) without occupying it: the clip takes the
	// same cell and the count there is 1, which also means that no number is drawn.
	rule("STR_FLARE")->load(YAML::Load("invWidth: 0"), 0, 0);
	CombatItem *flare = ground("STR_FLARE"), *clip = ground("STR_CARBINE_MAG");
	widget->layOutGround(false);
	EXPECT_EQ(flare->getSlotX(), 0);
	EXPECT_EQ(flare->getSlotY(), 0);
	EXPECT_EQ(widget->getStackCount(0, 0), 1);
	EXPECT_EQ(clip->getSlotX(), 0);
	EXPECT_EQ(firstDrawn().first, -1);
}

TEST_F(InventoryWidgetTest, AnItemLargerThanAPageGoesAloneAfterTheOthers)
{
	groundColumns(7);
	rule("STR_MOTION_TRACKER")->load(YAML::Load("invWidth: 8"), 0, 0);
	rule("STR_CARBINE")->load(YAML::Load("invHeight: 4"), 0, 0);
	single("STR_FRAG_GRENADE");
	CombatItem *wide = single("STR_MOTION_TRACKER"), *tall = single("STR_CARBINE");
	CombatItem *after = single("STR_FRAG_GRENADE");
	widget->layOutGround(false);
	// Eight columns exceed the page's seven and four rows the ground's three, so neither item can
	// fit a page. The wide one goes to column 1, just after the grenade, and the tall one to 1 + 8
	// = 9. The search for ordinary items is not pushed behind them: the last grenade still lands
	// below the first.
	EXPECT_EQ(wide->getSlotX(), 1);
	EXPECT_EQ(tall->getSlotX(), 9);
	EXPECT_EQ(after->getSlotY(), 1);
	EXPECT_EQ(after->getSlotX(), 0);
	widget->layOutGround(true);
	EXPECT_EQ(widget->getGroundScrollColumn(), 6);
}

TEST_F(InventoryWidgetTest, WithoutATileTheGroundIsEmpty)
{
	ground("STR_CARBINE_MAG");
	ground("STR_CARBINE_MAG");
	// The items stay in the tile's list, but the widget reaches them only through the unit, so the
	// layout finds nothing and the page returns to 0.
	unit->setTile(nullptr);
	widget->setGroundScrollColumn(999);
	widget->layOutGround(true);
	EXPECT_EQ(widget->getStackCount(0, 0), 0);
	EXPECT_EQ(widget->getGroundScrollColumn(), 0);
	EXPECT_EQ(firstDrawn().first, -1);
}

TEST_F(InventoryWidgetTest, TheHoverItemIsNeverAFixedWeapon)
{
	fixture->addItem("GNASHER_WEAPON", unit, "STR_RIGHT_HAND");
	CombatItem *knife = fixture->addItem("STR_COMBAT_KNIFE", unit, "STR_LEFT_HAND");
	CombatItem *clip = ground("STR_CARBINE_MAG");
	widget->layOutGround(false);
	SDL_Event motion{};
	motion.type = SDL_MOUSEMOTION;
	InputEvent event(&motion, 1.0, 1.0, 0, 0);
	// In turn: the fixed weapon, the knife, the clip at the ground's first cell, a point outside
	// the sections, and an empty ground cell, as (40, 170) gives column 2 and row 1.
	const struct
	{
		int x, y;
		const CombatItem *hover;
	} cases[] = {{10, 70, nullptr}, {140, 70, knife}, {5, 155, clip}, {100, 10, nullptr}, {40, 170, nullptr}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
		event.setMouseAction(c.x, c.y, 0, 0);
		widget->onMouseOver(&event, nullptr);
		EXPECT_EQ(widget->getHoverItem(), c.hover);
		// The picture follows the pointer even with nothing held. The offsets are half of a hand's
		// 32 x 48 box, which centres it.
		EXPECT_EQ(widget->getHeldPicture()->getX(), c.x - 16);
		EXPECT_EQ(widget->getHeldPicture()->getY(), c.y - 24);
	}
	// Nor can it be picked up; a ground item picked up leaves its stack.
	widget->setHeldItem(unit->getInventory()[0]);
	EXPECT_EQ(widget->getHeldItem(), nullptr);
	ground("STR_CARBINE_MAG");
	widget->layOutGround(false);
	EXPECT_EQ(widget->getStackCount(0, 0), 2);
	widget->setHeldItem(clip);
	EXPECT_EQ(widget->getHeldItem(), clip);
	EXPECT_EQ(widget->getStackCount(0, 0), 1);
}

TEST_F(InventoryWidgetTest, ThePrimedMarkersPulseThroughTheirShades)
{
	// The step runs from 1 to 8 and then back to 1, never through 0 again. It advances although
	// this test has no primed item, so the rhythm does not depend on the markers.
	widget->pulsePrimedMarkers();
	EXPECT_EQ(widget->getPulseStep(), 1);
	for (int i = 1; i < 8; ++i)
		widget->pulsePrimedMarkers();
	EXPECT_EQ(widget->getPulseStep(), 8);
	widget->pulsePrimedMarkers();
	EXPECT_EQ(widget->getPulseStep(), 1);
}
