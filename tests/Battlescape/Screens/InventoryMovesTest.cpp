#include <gtest/gtest.h>
#include <memory>
#include <SDL.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattleTestSupport.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/Screens/Inventory.h"
#include "Engine/InputEvent.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{

/// One soldier of the sample rules with the widget in a battle: moves cost time units.
/// Sections: right hand (0, 64), left hand (128, 64), belt (0, 122) of 4 x 1, back pack
/// (192, 40) of 3 x 3, ground (0, 152).
struct InventoryMovesTest : BattleTest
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
		unit->setTU(60);
		widget = std::make_unique<Inventory>(fixture->rules(), nullptr, false);
		widget->setUnit(unit);
		widget->setMovesCostTimeUnits(true);
	}
	void TearDown() override
	{
		SDL_SetModState(KMOD_NONE);
		widget.reset();
		BattleTest::TearDown();
	}
	RuleInventory *section(const std::string &name) { return fixture->rules().getInventory(name); }
	CombatItem *ground(const std::string &type) { return fixture->addGroundItem(type, cell); }
	CombatItem *carried(const std::string &type, const std::string &slot, int x = 0, int y = 0)
	{
		return fixture->addItem(type, unit, slot, x, y);
	}
	/// A click of the button at widget pixel (x, y); with Ctrl held for a quick move.
	void click(int x, int y, Uint8 button = SDL_BUTTON_LEFT, bool ctrl = false)
	{
		SDL_SetModState(ctrl ? KMOD_LCTRL : KMOD_NONE);
		SDL_Event ev{};
		ev.type = SDL_MOUSEBUTTONUP;
		ev.button.button = button;
		InputEvent event(&ev, 1.0, 1.0, 0, 0);
		event.setMouseAction(x, y, 0, 0);
		widget->onMouseClick(&event, nullptr);
	}
	/// The pixel at the centre of a cell of the section.
	std::pair<int, int> at(const std::string &name, int cx, int cy)
	{
		const RuleInventory *s = section(name);
		return {s->getX() + 16 * cx + 8, s->getY() + 16 * cy + 8};
	}
	void clickCell(const std::string &name, int cx, int cy, bool ctrl = false)
	{
		const auto p = at(name, cx, cy);
		click(p.first, p.second, SDL_BUTTON_LEFT, ctrl);
	}
	/// Drops the held item with its top-left cell on the cell: the pointer is on the centre
	/// of the held picture, which is (2 - width) x 8, (3 - height) x 8 from that cell's centre.
	void dropAt(const std::string &name, int cx, int cy)
	{
		const RuleItem *rule = widget->getHeldItem()->getRules();
		const auto p = at(name, cx, cy);
		click(p.first + 8 * (rule->getInventoryWidth() - 1), p.second + 8 * (rule->getInventoryHeight() - 1));
	}
};

}

TEST_F(InventoryMovesTest, DroppingPlacesStacksAndLoads)
{
	const struct
	{
		const char *what;
		int tu;
		int tuAfter;
		bool placed;
		const char *warning;
	} cases[] = {
		// Back onto its own cells: no overlap with itself, and free inside the section.
		{"own cells", 60, 60, true, ""},
		{"belt to back pack", 60, 46, true, ""},
		{"belt to back pack unpaid", 13, 13, false, "STR_NOT_ENOUGH_TIME_UNITS"},
		{"clip on a grenade", 60, 60, false, ""},
		{"grenade on a carbine", 60, 60, false, "STR_WRONG_AMMUNITION_FOR_THIS_WEAPON"},
		{"clip on a loaded carbine", 60, 60, false, "STR_WEAPON_IS_ALREADY_LOADED"},
		{"clip into a carbine", 60, 45, true, ""},
		{"clip into a carbine unpaid", 14, 14, false, "STR_NOT_ENOUGH_TIME_UNITS"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		TearDown();
		SetUp();
		unit->setTU(c.tu);
		const std::string what = c.what;
		CombatItem *clip = carried("STR_CARBINE_MAG", "STR_BELT", 1, 0);
		CombatItem *grenade = carried("STR_FRAG_GRENADE", "STR_BELT", 2, 0);
		CombatItem *rifle = carried("STR_CARBINE", "STR_RIGHT_HAND");
		if (what == "clip on a loaded carbine")
			fixture->loadItem(rifle, "STR_CARBINE_MAG");
		CombatItem *held = what == "grenade on a carbine" ? grenade : clip;
		const auto from = at("STR_BELT", held->getSlotX(), 0);
		click(from.first, from.second);
		ASSERT_EQ(widget->getHeldItem(), held);
		if (what == "own cells")
			dropAt("STR_BELT", 1, 0);
		else if (what.find("back pack") != std::string::npos)
			dropAt("STR_BACK_PACK", 2, 2);
		else if (what == "clip on a grenade")
			dropAt("STR_BELT", 2, 0);
		else
			dropAt("STR_RIGHT_HAND", 0, 1);
		EXPECT_EQ(widget->getHeldItem(), c.placed ? nullptr : held);
		EXPECT_EQ(widget->getLastWarning(), c.warning);
		EXPECT_EQ(unit->getTU(), c.tuAfter);
		if (what == "clip into a carbine")
		{
			EXPECT_EQ(rifle->getAmmoItem(), clip);
			EXPECT_EQ(clip->getOwner(), nullptr);
			EXPECT_EQ(clip->getSlot(), nullptr);
			EXPECT_EQ(unit->getInventory().size(), 2u);
		}
		else if (c.placed)
		{
			EXPECT_EQ(clip->getSlot(), section(what == "own cells" ? "STR_BELT" : "STR_BACK_PACK"));
		}
	}
}

TEST_F(InventoryMovesTest, GroundStacksAndLoadingARifleOnTheGround)
{
	widget->setMovesCostTimeUnits(false);
	CombatItem *rifle = ground("STR_CARBINE");
	CombatItem *first = ground("STR_CARBINE_MAG"), *second = ground("STR_CARBINE_MAG");
	widget->setGroundScrollColumn(0);
	widget->layOutGround(false);
	// The carbine at column 0, the two clips stacked at column 1.
	ASSERT_EQ(rifle->getSlotX(), 0);
	ASSERT_EQ(widget->getStackCount(1, 0), 2);

	// Picked off the stack and back onto it: the count goes down and up again.
	clickCell("STR_GROUND", 1, 0);
	EXPECT_EQ(widget->getStackCount(1, 0), 1);
	dropAt("STR_GROUND", 1, 0);
	EXPECT_EQ(widget->getHeldItem(), nullptr);
	EXPECT_EQ(widget->getStackCount(1, 0), 2);

	// A clip dropped on the carbine loads it; the ground is laid out again and recounted.
	clickCell("STR_GROUND", 1, 0);
	CombatItem *clip = widget->getHeldItem();
	ASSERT_TRUE(clip == first || clip == second);
	dropAt("STR_GROUND", 0, 0);
	EXPECT_EQ(rifle->getAmmoItem(), clip);
	EXPECT_EQ(unit->getTile()->getItems().size(), 2u);
	EXPECT_EQ(widget->getStackCount(1, 0), 1);
	EXPECT_EQ(widget->getStackCount(0, 0), 1);

	// The right button puts a held ground item back on its stack.
	clickCell("STR_GROUND", 1, 0);
	EXPECT_EQ(widget->getStackCount(1, 0), 0);
	click(200, 20, SDL_BUTTON_RIGHT);
	EXPECT_EQ(widget->getHeldItem(), nullptr);
	EXPECT_EQ(widget->getStackCount(1, 0), 1);
}

TEST_F(InventoryMovesTest, QuickMovesWithCtrl)
{
	const struct
	{
		const char *what;
		const char *fill;
		int tu, tuAfter;
		const char *to;
		const char *warning;
	} cases[] = {
		{"rifle to a free right hand", "", 60, 52, "STR_RIGHT_HAND", ""},
		// Both hands taken, and a rifle fits no belt: the first section by id with room is
		// the back pack.
		{"rifle past full hands", "hands", 60, 44, "STR_BACK_PACK", ""},
		{"rifle with no room", "hands back pack", 60, 60, "STR_GROUND", "STR_NOT_ENOUGH_SPACE"},
		{"rifle unpaid", "", 7, 7, "STR_GROUND", "STR_NOT_ENOUGH_TIME_UNITS"},
		// The belt's own free slots, though the belt lies at the screen's left edge.
		{"clip past a taken belt slot", "belt slot", 60, 52, "STR_BELT", ""},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		TearDown();
		SetUp();
		unit->setTU(c.tu);
		const std::string fill = c.fill, what = c.what;
		if (fill.find("hands") != std::string::npos)
		{
			carried("STR_SIDEARM", "STR_RIGHT_HAND");
			carried("STR_SIDEARM", "STR_LEFT_HAND");
		}
		if (fill.find("back pack") != std::string::npos)
		{
			carried("STR_ROCKET_TUBE", "STR_BACK_PACK", 0, 0);
			carried("STR_CARBINE", "STR_BACK_PACK", 2, 0);
		}
		if (fill == "belt slot")
			carried("STR_FRAG_GRENADE", "STR_BELT", 0, 0);
		CombatItem *item = ground(what.find("clip") != std::string::npos ? "STR_CARBINE_MAG" : "STR_CARBINE");
		ground("STR_CARBINE");
		widget->setGroundScrollColumn(0);
		widget->layOutGround(false);
		ASSERT_EQ(item->getSlotX(), 0);
		const int stacked = widget->getStackCount(0, 0);
		clickCell("STR_GROUND", 0, 0, true);
		EXPECT_EQ(widget->getHeldItem(), nullptr);
		EXPECT_EQ(item->getSlot(), section(c.to));
		EXPECT_EQ(widget->getLastWarning(), c.warning);
		if (fill == "belt slot")
		{
			EXPECT_EQ(item->getSlotX(), 1);
		}
		if (std::string(c.to) == "STR_GROUND")
		{
			EXPECT_EQ(widget->getStackCount(0, 0), stacked);
		}
		EXPECT_EQ(unit->getTU(), c.tuAfter);
	}
}

TEST_F(InventoryMovesTest, ACtrlClickOnACarriedItemDropsItToTheFirstFreeGroundCell)
{
	ground("STR_CARBINE");
	CombatItem *pistol = carried("STR_SIDEARM", "STR_BELT", 2, 0);
	widget->setGroundScrollColumn(0);
	widget->layOutGround(false);
	clickCell("STR_BELT", 2, 0, true);
	EXPECT_EQ(pistol->getSlot(), section("STR_GROUND"));
	EXPECT_EQ(pistol->getOwner(), nullptr);
	// Below the carbine's three rows there is none: the next column.
	EXPECT_EQ(pistol->getSlotX(), 1);
	EXPECT_EQ(pistol->getSlotY(), 0);
	EXPECT_EQ(unit->getTU(), 58);

	// A weapon that is part of its unit is never picked up, not even by a quick move.
	CombatItem *fixed = carried("GNASHER_WEAPON", "STR_LEFT_HAND");
	clickCell("STR_LEFT_HAND", 0, 0, true);
	clickCell("STR_LEFT_HAND", 0, 0);
	EXPECT_EQ(fixed->getSlot(), section("STR_LEFT_HAND"));
	EXPECT_EQ(widget->getHeldItem(), nullptr);
}

TEST_F(InventoryMovesTest, UnloadingTheHeldWeapon)
{
	const struct
	{
		const char *what;
		int tu;
		bool unloaded;
		const char *warning;
	} cases[] = {
		{"unloaded", 8, true, ""},
		{"unpaid", 7, false, "STR_NOT_ENOUGH_TIME_UNITS"},
		{"other hand full", 60, false, "STR_BOTH_HANDS_MUST_BE_EMPTY"},
		{"empty", 60, false, "STR_NO_AMMUNITION_LOADED"},
		{"self-powered", 60, false, ""},
		{"nothing held", 60, false, ""},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		TearDown();
		SetUp();
		unit->setTU(c.tu);
		const std::string what = c.what;
		CombatItem *weapon = carried(what == "self-powered" ? "STR_BEAM_RIFLE" : "STR_CARBINE", "STR_BACK_PACK");
		CombatItem *clip = nullptr;
		if (what != "empty" && what != "self-powered")
		{
			// As the squad deployment loads it: filed under the right hand, owned by no one.
			clip = fixture->loadItem(weapon, "STR_CARBINE_MAG");
			clip->setSlot(section("STR_RIGHT_HAND"));
		}
		if (what == "other hand full")
			carried("STR_FRAG_GRENADE", "STR_LEFT_HAND");
		if (what != "nothing held")
			widget->setHeldItem(weapon);
		EXPECT_EQ(widget->unloadHeldWeapon(), c.unloaded);
		EXPECT_EQ(widget->getLastWarning(), c.warning);
		if (c.unloaded)
		{
			EXPECT_EQ(unit->getTU(), 0);
			EXPECT_EQ(widget->getHeldItem(), nullptr);
			EXPECT_EQ(weapon->getAmmoItem(), nullptr);
			EXPECT_EQ(weapon->getSlot(), section("STR_RIGHT_HAND"));
			EXPECT_EQ(clip->getSlot(), section("STR_LEFT_HAND"));
			EXPECT_EQ(clip->getOwner(), unit);
			EXPECT_EQ(unit->getItem("STR_LEFT_HAND"), clip);
		}
		else
		{
			EXPECT_EQ(unit->getTU(), c.tu);
			if (clip != nullptr)
			{
				EXPECT_EQ(weapon->getAmmoItem(), clip);
			}
		}
	}
}
