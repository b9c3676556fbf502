/*
 * Checks how an armour rule takes its values from YAML over one or more loads, and what it derives
 * from them. The later tests cover the parts with rules of their own: corpse names that fill in
 * for each other, damage modifiers by index, a shape list that can be replaced or extended, and
 * the aiming shift that depends on the drawing routine. One test goes through Ruleset to see the
 * error text.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include "RulesetFixture.h"
#include "Rules/RuleArmor.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{
using Names = std::vector<std::string>;
}

TEST(RuleArmor, DefaultsAndKeys)
{
	RuleArmor armor("STR_PERSONAL_ARMOR_UC");
	armor.load(YAML::Load("{type: STR_PERSONAL_ARMOR_UC}"));
	EXPECT_EQ(armor.getSize(), 1);
	EXPECT_EQ(armor.getDeathFrames(), 3);
	EXPECT_TRUE(armor.hasAimingShift());
	// Each damage type starts at a factor of 1, which leaves damage unchanged.
	for (int i = 0; i < RuleArmor::DAMAGE_TYPES; ++i)
		EXPECT_FLOAT_EQ(armor.getDamageModifier(i), 1.0f);

	armor.load(YAML::Load(
		"{spriteSheet: KERU_1.PCK, spriteInv: MAN_1, storeItem: STR_ARMOR, frontArmor: 50, sideArmor: 40,"
		" rearArmor: 30, underArmor: 20, drawingRoutine: 1, movementType: 1, size: 2, weight: 5,"
		" stats: {tu: 4, strength: 6}, deathFrames: 8, constantAnimation: true}"));
	EXPECT_EQ(armor.getSpriteSheet(), "KERU_1.PCK");
	EXPECT_EQ(armor.getSpriteInventory(), "MAN_1");
	EXPECT_EQ(armor.getStoreItem(), "STR_ARMOR");
	EXPECT_EQ(armor.getFrontArmor(), 50);
	EXPECT_EQ(armor.getSideArmor(), 40);
	EXPECT_EQ(armor.getRearArmor(), 30);
	EXPECT_EQ(armor.getUnderArmor(), 20);
	EXPECT_EQ(armor.getMovementType(), 1);
	EXPECT_EQ(armor.getSize(), 2);
	EXPECT_EQ(armor.getWeight(), 5);
	EXPECT_EQ(armor.getDeathFrames(), 8);
	EXPECT_TRUE(armor.getConstantAnimation());
	// A bonus of 0 later does not clear the earlier one.
	armor.load(YAML::Load("{stats: {tu: 0, strength: 7}}"));
	// Bonuses merge one by one: tu stays 4 because the new value is 0, while strength goes from 6
	// to 7.
	EXPECT_EQ(armor.getStats().tu, 4);
	EXPECT_EQ(armor.getStats().strength, 7);
}

TEST(RuleArmor, CorpseItems)
{
	// corpseItem gives a battle list of one and wins over corpseBattle. Without corpseGeo the geo
	// name is the first of the battle list, so [A, B, C, D] gives A. corpseGeo alone leaves the
	// battle list empty.
	const struct
	{
		const char *yaml;
		Names battle;
		const char *geo;
	} cases[] = {
		{"{corpseItem: X, corpseGeo: Y}", {"X"}, "Y"},
		{"{corpseItem: X}", {"X"}, "X"},
		{"{corpseItem: X, corpseBattle: [A, B]}", {"X"}, "X"},
		{"{corpseBattle: [A, B, C, D]}", {"A", "B", "C", "D"}, "A"},
		{"{corpseGeo: G}", {}, "G"},
	};
	for (const auto &c : cases)
	{
		// A fresh rule for each row, because load keeps earlier corpse names and would carry them
		// into the next row.
		RuleArmor armor("A");
		armor.load(YAML::Load(c.yaml));
		EXPECT_EQ(armor.getCorpseBattlescape(), c.battle) << c.yaml;
		EXPECT_EQ(armor.getCorpseGeo(), c.geo) << c.yaml;
	}

	// A later entry that names no corpse keeps the earlier one.
	RuleArmor armor("A");
	armor.load(YAML::Load("{corpseBattle: [A, B]}"));
	armor.load(YAML::Load("{weight: 3}"));
	EXPECT_EQ(armor.getCorpseBattlescape(), (Names{"A", "B"}));
	EXPECT_EQ(armor.getCorpseGeo(), "A");
}

TEST_F(RulesetFiles, EmptyCorpseListFailsItsFileNamingTheArmour)
{
	// An empty list has no first entry to take the geo name from; the load must fail with both the
	// file and the armour in the message.
	rules("Bad.rul", "armors: [{type: STR_ROVER_ARMOR, corpseBattle: []}]\n");
	Ruleset r;
	auto failed = r.loadRulesets({"Bad"});
	ASSERT_EQ(failed.size(), 1u);
	EXPECT_NE(failed[0].second.find("Bad.rul"), std::string::npos) << failed[0].second;
	EXPECT_NE(failed[0].second.find("STR_ROVER_ARMOR"), std::string::npos) << failed[0].second;
}

TEST(RuleArmor, DamageModifiersOverwriteOnlyTheGivenEntries)
{
	RuleArmor armor("A");
	armor.load(YAML::Load("{damageModifier: [0.5, 0.6, 0.7]}"));
	EXPECT_FLOAT_EQ(armor.getDamageModifier(0), 0.5f);
	EXPECT_FLOAT_EQ(armor.getDamageModifier(2), 0.7f);
	// The list held three entries, so index 3 keeps its default.
	EXPECT_FLOAT_EQ(armor.getDamageModifier(3), 1.0f);
	armor.load(YAML::Load("{damageModifier: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]}"));
	for (int i = 0; i < RuleArmor::DAMAGE_TYPES; ++i)
		EXPECT_FLOAT_EQ(armor.getDamageModifier(i), static_cast<float>(i));
	// Entry 10 of the list was 10, yet it reads 1.0: surplus entries are dropped, and an index
	// outside the damage types, negative ones too, gives the neutral factor.
	EXPECT_FLOAT_EQ(armor.getDamageModifier(10), 1.0f);
	EXPECT_FLOAT_EQ(armor.getDamageModifier(-1), 1.0f);
	EXPECT_THROW(armor.load(YAML::Load("{damageModifier: [strong]}")), YAML::BadConversion);
}

TEST(RuleArmor, LoftempsSetAndAppendedShape)
{
	RuleArmor armor("A");
	armor.load(YAML::Load("{loftempsSet: [1, 2], loftemps: 5}"));
	// Within one load the set is put in place first and the single value is added after it.
	EXPECT_EQ(armor.getLoftempsSet(), (std::vector<int>{1, 2, 5}));
	armor.load(YAML::Load("{loftemps: 5}"));
	// Adding does not look for duplicates, so loading 5 again makes the list longer.
	EXPECT_EQ(armor.getLoftempsSet(), (std::vector<int>{1, 2, 5, 5}));
	armor.load(YAML::Load("{loftempsSet: [7]}"));
	EXPECT_EQ(armor.getLoftempsSet(), (std::vector<int>{7}));
	EXPECT_THROW(armor.load(YAML::Load("{loftemps: big}")), YAML::BadConversion);
	EXPECT_THROW(armor.load(YAML::Load("{loftempsSet: [1, x]}")), YAML::BadConversion);
}

TEST(RuleArmor, AimingShiftFollowsTheDrawingRoutine)
{
	// The range runs past the listed routines on both sides, so unknown numbers are shown to give
	// no shift.
	for (int routine = -1; routine <= 20; ++routine)
	{
		const bool shifted = routine == 0 || routine == 1 || routine == 4 || routine == 6 || routine == 10
			|| routine == 13 || routine == 14 || routine == 16 || routine == 17;
		RuleArmor armor("A");
		YAML::Node entry;
		entry["drawingRoutine"] = routine;
		armor.load(entry);
		EXPECT_EQ(armor.hasAimingShift(), shifted) << routine;
	}
	RuleArmor armor("A");
	armor.load(YAML::Load("{drawingRoutine: 16}"));
	EXPECT_TRUE(armor.hasAimingShift());
	armor.load(YAML::Load("{drawingRoutine: 2}"));
	EXPECT_FALSE(armor.hasAimingShift());
	armor.load(YAML::Load("{weight: 1}"));
	// An entry without drawingRoutine must not bring back the default of true.
	EXPECT_FALSE(armor.hasAimingShift());
}
