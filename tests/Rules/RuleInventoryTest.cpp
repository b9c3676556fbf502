/*
 * Checks inventory sections, which come in three kinds chosen by type: 0 is a set of listed slots,
 * 1 a hand and 2 the ground. For each kind the tests map screen pixels to cells with
 * slotAtPosition and ask itemFits whether an item may lie at a cell. The section() and item()
 * helpers build rules from a few values, and expectCells runs a table of pixels against one
 * section. Loading, list order, refused grounds and move costs are covered as well.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include "RulesetFixture.h"
#include "Engine/Exception.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{

RuleInventory section(const std::string &yaml)
{
	RuleInventory inv("S");
	inv.load(YAML::Load(yaml), 10);
	return inv;
}

// Fills the node in code so that the tables can pass any width and height, including zero and
// negative ones.
RuleItem item(int width, int height)
{
	RuleItem rule("I");
	YAML::Node entry;
	entry["invWidth"] = width;
	entry["invHeight"] = height;
	rule.load(entry, 0, 100);
	return rule;
}

// A pixel and the cell expected for it. When inside is false, column and row are not looked at.
struct Point
{
	int px, py;
	bool inside;
	int column, row;
};

void expectCells(const RuleInventory &inv, std::initializer_list<Point> points)
{
	for (const Point &p : points)
	{
		// slotAtPosition reads the pixel from these variables and writes the cell back into them,
		// so it gets copies. On a miss it must leave both untouched, which the two checks below
		// compare with the original pixel.
		int x = p.px, y = p.py;
		EXPECT_EQ(inv.slotAtPosition(&x, &y), p.inside) << p.px << "," << p.py;
		EXPECT_EQ(x, p.inside ? p.column : p.px) << p.px << "," << p.py;
		EXPECT_EQ(y, p.inside ? p.row : p.py) << p.px << "," << p.py;
	}
}

}

TEST(RuleInventory, KeysAndListOrder)
{
	RuleInventory inv("STR_BELT");
	inv.load(YAML::Load("{x: 5, y: 6, type: 0, slots: [[0, 0], [1, 0]], costs: {STR_GROUND: 2, STR_HAND: 4}}"), 10);
	EXPECT_EQ(inv.getId(), "STR_BELT");
	EXPECT_EQ(inv.getX(), 5);
	EXPECT_EQ(inv.getY(), 6);
	ASSERT_EQ(inv.getSlots().size(), 2u);
	EXPECT_EQ(inv.getSlots()[1].x, 1);
	EXPECT_EQ(inv.getCosts().size(), 2u);
	EXPECT_EQ(inv.getListOrder(), 10);
	inv.load(YAML::Load("{listOrder: 3}"), 20);
	EXPECT_EQ(inv.getListOrder(), 3);
	// An entry without listOrder always takes the counter, even over its own earlier value.
	inv.load(YAML::Load("{x: 7}"), 30);
	EXPECT_EQ(inv.getListOrder(), 30);
	EXPECT_EQ(inv.getSlots().size(), 2u);
	// A slot must be exactly two numbers.
	EXPECT_THROW(inv.load(YAML::Load("{slots: [[0, 0, 0]]}"), 40), YAML::BadConversion);
	EXPECT_THROW(inv.load(YAML::Load("{slots: [[0, a]]}"), 40), YAML::BadConversion);
}

TEST(RuleInventory, HandIsOneCellOf32By48)
{
	RuleInventory hand = section("{type: 1, x: 0, y: 64}");
	// The box covers x 0 to 31 and y 64 to 111, and the whole of it is cell 0,0. Each miss lies
	// one pixel outside an edge.
	expectCells(hand, {{0, 64, true, 0, 0}, {31, 111, true, 0, 0}, {32, 64, false, 0, 0}, {0, 112, false, 0, 0},
		{0, 63, false, 0, 0}, {-1, 70, false, 0, 0}});
	RuleItem small = item(1, 1), big = item(9, 9);
	EXPECT_TRUE(hand.itemFits(&small, 5, 5));
	// A hand takes an item of any size, so even 9 by 9 cells fit.
	EXPECT_TRUE(hand.itemFits(&big, 0, 0));
}

TEST(RuleInventory, GroundPagesAndRows)
{
	RuleInventory ground = section("{type: 2, x: 0, y: 150}");
	EXPECT_EQ(ground.getGroundColumns(), 20);
	EXPECT_EQ(ground.getGroundRows(), 3);
	// Cells are 16 pixels wide and high. From y 150 to 199 there are three full rows and two
	// pixels of a fourth, so the pixel 319,199 maps to column 19, row 3, although itemFits accepts
	// nothing in that row.
	expectCells(ground, {{319, 199, true, 19, 3}, {0, 150, true, 0, 0}, {320, 160, false, 0, 0},
		{10, 149, false, 0, 0}, {10, 200, false, 0, 0}});

	// Columns run on across pages of 20, and an item may not straddle two pages: width 2 at column
	// 19 would cover 19 and 20, while at 38 it covers 38 and 39. An item without a positive width
	// covers no cell, so nothing refuses it, even far outside the grid.
	const struct
	{
		int width, height, column, row;
		bool fits;
	} cases[] = {
		{1, 1, 19, 3, false}, // row 3 is beyond the 3 rows
		{1, 1, 19, 2, true},
		{2, 1, 19, 0, false}, // would cross into the next page
		{2, 1, 20, 0, true},  // page 20 to 39
		{2, 1, 38, 0, true},
		{1, 3, 0, 0, true},
		{1, 3, 0, 1, false},
		{1, 1, -1, 0, false},
		{1, 1, 0, -1, false},
		{0, 1, 19, 3, true},
		{-1, 5, -4, 9, true},
	};
	for (const auto &c : cases)
	{
		RuleItem rule = item(c.width, c.height);
		EXPECT_EQ(ground.itemFits(&rule, c.column, c.row), c.fits)
			<< c.width << "x" << c.height << " at " << c.column << "," << c.row;
	}

	// The width of a page follows x.
	EXPECT_EQ(section("{type: 2, x: 16, y: 0}").getGroundColumns(), 19);
	// The screen is 320 pixels wide, so x 304 leaves 16 pixels, exactly one column. At 305 only 15
	// are left, and the next test expects that to be refused.
	EXPECT_EQ(section("{type: 2, x: 304, y: 0}").getGroundColumns(), 1);
}

TEST(RuleInventory, GroundWithoutAColumnIsRefused)
{
	for (const char *yaml : {"{type: 2, x: 305}", "{type: 2, x: 320}", "{type: 2, x: 400}", "{type: 2, x: 2147483647}"})
	{
		RuleInventory ground("STR_GROUND");
		try
		{
			ground.load(YAML::Load(yaml), 10);
			// Unlike FAIL, this does not leave the test, so the remaining values are still tried.
			ADD_FAILURE() << yaml;
		}
		catch (const Exception &e)
		{
			EXPECT_NE(std::string(e.what()).find("STR_GROUND"), std::string::npos) << e.what();
		}
	}
	// Any x serves a section that is not a ground.
	EXPECT_NO_THROW(section("{type: 0, x: 400}"));
}

TEST_F(RulesetFiles, GroundWithoutAColumnFailsItsFile)
{
	rules("Base.rul", "invs: [{id: STR_GROUND, type: 2, x: 0, y: 150}]\n");
	// Changes x alone and relies on the type from Base, so the check has to look at the merged
	// rule: 320 - 310 leaves 10 pixels, less than a column.
	rules("Mod.rul", "invs: [{id: STR_GROUND, x: 310}]\n");
	Ruleset r;
	auto failed = r.loadRulesets({"Base", "Mod"});
	ASSERT_EQ(failed.size(), 1u);
	EXPECT_EQ(failed[0].first, "Mod");
	EXPECT_NE(failed[0].second.find("Mod.rul"), std::string::npos) << failed[0].second;
	EXPECT_NE(failed[0].second.find("STR_GROUND"), std::string::npos) << failed[0].second;
	// The refused x must not stick: the section from Base is still there with its 20 columns.
	EXPECT_EQ(r.getInventory("STR_GROUND")->getGroundColumns(), 20);
}

TEST(RuleInventory, OrdinarySectionIsItsSlots)
{
	// Three slots in an L shape. Pixel 116,36 falls on column 1, row 1, which is inside the
	// bounding square but is not a slot, so it is a miss.
	RuleInventory belt = section("{type: 0, x: 100, y: 20, slots: [[0, 0], [1, 0], [0, 1]]}");
	expectCells(belt, {{100, 20, true, 0, 0}, {131, 35, true, 1, 0}, {115, 51, true, 0, 1},
		{116, 36, false, 0, 0}, {132, 20, false, 0, 0}, {99, 20, false, 0, 0}});

	// An item fits when all the cells it covers are slots. Size 2 by 2 at 0,0 fails on the missing
	// cell 1,1.
	const struct
	{
		int width, height, column, row;
		bool fits;
	} cases[] = {
		{2, 2, 0, 0, false},
		{1, 2, 0, 0, true},
		{2, 1, 0, 0, true},
		{1, 1, 1, 1, false},
		{2, 1, 0, 1, false},
		{1, 1, -1, 0, false},
	};
	for (const auto &c : cases)
	{
		RuleItem rule = item(c.width, c.height);
		EXPECT_EQ(belt.itemFits(&rule, c.column, c.row), c.fits)
			<< c.width << "x" << c.height << " at " << c.column << "," << c.row;
	}
}

TEST(RuleInventory, MoveCosts)
{
	RuleInventory belt("STR_BELT"), ground("STR_GROUND"), backpack("STR_BACK_PACK");
	belt.load(YAML::Load("{costs: {STR_BELT: 9, STR_GROUND: 2}}"), 10);
	// Moving within the same section is free, even though the rules list a cost of 9 for it.
	EXPECT_EQ(belt.getMoveCost(&belt), 0);
	EXPECT_EQ(belt.getMoveCost(&ground), 2);
	// The rules give no cost for this move.
	EXPECT_EQ(belt.getMoveCost(&backpack), 0);
}
