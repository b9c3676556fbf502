/*
 * Checks the item rule: its defaults, the keys it reads, how sprite, sound and animation numbers
 * are shifted for mods, and two results computed from it, the explosion radius and the place of
 * the sprite in the hand box. Most tests fill a YAML node, load it with a mod offset and a list
 * order, and compare the getters with a table. Numbers that would leave the int range must be
 * refused before anything is stored.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Rules/RuleItem.h"

using namespace Orvane;

TEST(RuleItem, NewRuleDefaults)
{
	RuleItem item("STR_PISTOL");
	// Names the type and nothing else, so what the getters return below are defaults, apart from
	// the list order passed in.
	item.load(YAML::Load("{type: STR_PISTOL}"), 0, 100);
	EXPECT_EQ(item.getName(), "STR_PISTOL");
	EXPECT_EQ(item.getWeight(), 999);
	EXPECT_EQ(item.getTransferTime(), 24);
	EXPECT_EQ(item.getHandSprite(), 120);
	EXPECT_EQ(item.getArmor(), 20);
	EXPECT_EQ(item.getAutoShots(), 3);
	EXPECT_EQ(item.getMaxRange(), 200);
	EXPECT_EQ(item.getAimRange(), 200);
	EXPECT_EQ(item.getSnapRange(), 15);
	EXPECT_EQ(item.getAutoRange(), 7);
	EXPECT_EQ(item.getDropoff(), 2);
	EXPECT_EQ(item.getMeleeSound(), 39);
	EXPECT_TRUE(item.isRecoverable());
	EXPECT_TRUE(item.isSkillApplied());
	EXPECT_EQ(item.getFloorSprite(), -1);
	EXPECT_EQ(item.getBulletSprite(), -1);
	EXPECT_EQ(item.getFireSound(), -1);
	EXPECT_EQ(item.getMeleeHitSound(), -1);
	EXPECT_EQ(item.getTurretType(), -1);
	EXPECT_EQ(item.getBlastRadius(), -1);
	EXPECT_EQ(item.getInventoryWidth(), 1);
	EXPECT_EQ(item.getInventoryHeight(), 1);
	EXPECT_EQ(item.getListOrder(), 100);
}

TEST(RuleItem, KeysAreRead)
{
	RuleItem item("A");
	// recover and skillApplied are given as false because they are true by default; a key that was
	// ignored would otherwise go unnoticed.
	item.load(YAML::Load(
		"{name: STR_A, requires: [R], size: 0.5, costBuy: 10, costSell: 8, compatibleAmmo: [CLIP],"
		" damageType: 4, power: 60, accuracyAimed: 110, tuSnap: 25, clipSize: 12, battleType: 1,"
		" twoHanded: true, fixedWeapon: true, invWidth: 2, invHeight: 3, heal: 4, turretType: 2,"
		" recover: false, liveAlien: true, flatRate: true, arcingShot: true, zombieUnit: Z,"
		" strengthApplied: true, skillApplied: false, LOSRequired: true, meleePower: 70,"
		" autoShots: 5, shotgunPellets: 6, listOrder: 9}"), 0, 100);
	EXPECT_EQ(item.getName(), "STR_A");
	EXPECT_EQ(item.getRequirements(), std::vector<std::string>{"R"});
	EXPECT_DOUBLE_EQ(item.getSize(), 0.5);
	EXPECT_EQ(item.getBuyCost(), 10);
	EXPECT_EQ(item.getSellCost(), 8);
	EXPECT_EQ(item.getCompatibleAmmo(), std::vector<std::string>{"CLIP"});
	EXPECT_EQ(item.getDamageType(), 4);
	EXPECT_EQ(item.getPower(), 60);
	EXPECT_EQ(item.getAccuracyAimed(), 110);
	EXPECT_EQ(item.getTUSnap(), 25);
	EXPECT_EQ(item.getClipSize(), 12);
	EXPECT_EQ(item.getBattleType(), 1);
	EXPECT_TRUE(item.isTwoHanded());
	EXPECT_TRUE(item.isFixed());
	EXPECT_EQ(item.getInventoryWidth(), 2);
	EXPECT_EQ(item.getInventoryHeight(), 3);
	EXPECT_EQ(item.getHealQuantity(), 4);
	EXPECT_EQ(item.getTurretType(), 2);
	EXPECT_FALSE(item.isRecoverable());
	EXPECT_TRUE(item.isAlien());
	EXPECT_TRUE(item.getFlatRate());
	EXPECT_TRUE(item.getArcingShot());
	EXPECT_EQ(item.getZombieUnit(), "Z");
	EXPECT_TRUE(item.isStrengthApplied());
	EXPECT_FALSE(item.isSkillApplied());
	EXPECT_TRUE(item.isLOSRequired());
	EXPECT_EQ(item.getMeleePower(), 70);
	EXPECT_EQ(item.getAutoShots(), 5);
	EXPECT_EQ(item.getShotgunPellets(), 6);
	EXPECT_EQ(item.getListOrder(), 9);
}

TEST(RuleItem, ModOffsetOnlyBeyondBuiltInsAndOnlyWhenGiven)
{
	const struct
	{
		const char *key;
		int given, stored;
		// A pointer to the getter that belongs to the key, so one loop can check all the keys.
		int (RuleItem::*get)() const;
	} cases[] = {
		{"bigSprite", 56, 56, &RuleItem::getBigSprite},
		{"bigSprite", 57, 1057, &RuleItem::getBigSprite},
		{"floorSprite", 72, 72, &RuleItem::getFloorSprite},
		{"floorSprite", 73, 1073, &RuleItem::getFloorSprite},
		{"handSprite", 127, 127, &RuleItem::getHandSprite},
		{"handSprite", 128, 1128, &RuleItem::getHandSprite},
		{"bulletSprite", 10, 350, &RuleItem::getBulletSprite},
		{"bulletSprite", 11, 1385, &RuleItem::getBulletSprite},
		{"fireSound", 54, 54, &RuleItem::getFireSound},
		{"hitSound", 55, 1055, &RuleItem::getHitSound},
		{"meleeSound", 55, 1055, &RuleItem::getMeleeSound},
		{"meleeHitSound", 55, 1055, &RuleItem::getMeleeHitSound},
		{"hitAnimation", 55, 55, &RuleItem::getHitAnimation},
		{"hitAnimation", 56, 1056, &RuleItem::getHitAnimation},
		{"meleeAnimation", 3, 3, &RuleItem::getMeleeAnimation},
		{"meleeAnimation", 4, 1004, &RuleItem::getMeleeAnimation},
	};
	for (const auto &c : cases)
	{
		RuleItem item("I");
		YAML::Node entry;
		entry[c.key] = c.given;
		// The last built-in number differs by key, for example 56 for bigSprite and 3 for
		// meleeAnimation. A bulletSprite is first multiplied by 35, and the offset is added to the
		// product: 11 becomes 385 and then 1385.
		item.load(entry, 1000, 100);
		EXPECT_EQ((item.*c.get)(), c.stored) << c.key << " " << c.given;
		// A later file that gives other keys leaves the number alone.
		item.load(YAML::Load("{costBuy: 5}"), 2000, 200);
		EXPECT_EQ((item.*c.get)(), c.stored) << c.key << " " << c.given;
	}
}

TEST(RuleItem, NumbersBeyondTheIntegerRangeAreRefused)
{
	RuleItem item("I");
	// 61356676 x 35 lies just above the largest int.
	EXPECT_THROW(item.load(YAML::Load("{bulletSprite: 61356676}"), 0, 100), Exception);
	// The number itself fits an int, but adding the offset of 1000 gives 2147484000, which is
	// above the maximum of 2147483647.
	EXPECT_THROW(item.load(YAML::Load("{bigSprite: 2147483000}"), 1000, 100), Exception);
	// Both refused loads leave the defaults in place, so the range is checked before the member is
	// written.
	EXPECT_EQ(item.getBulletSprite(), -1);
	EXPECT_EQ(item.getBigSprite(), 0);
	// Words change nothing.
	item.load(YAML::Load("{bigSprite: large, weight: heavy}"), 1000, 100);
	EXPECT_EQ(item.getBigSprite(), 0);
	EXPECT_EQ(item.getWeight(), 999);
}

TEST(RuleItem, ExplosionRadius)
{
	// A blastRadius other than -1 is used as it is. Otherwise the type 3 rows follow power / 20
	// rounded toward zero, so 219 gives 10 and -30 gives -1, but 250 stops at 11 instead of 12.
	// Type 2 still gives 1 at power 0, and type 1 has no radius however high its power.
	const struct
	{
		int blastRadius, damageType, power, radius;
	} cases[] = {
		{15, 3, 0, 15},
		{-1, 3, 250, 11},
		{-1, 3, 239, 11},
		{-1, 3, 219, 10},
		{-1, 2, 90, 4},
		{-1, 2, 0, 1},
		{-1, 6, 19, 0},
		{-1, 9, 40, 2},
		{-1, 1, 500, 0},
		{-1, 3, -30, -1},
	};
	for (const auto &c : cases)
	{
		RuleItem item("I");
		YAML::Node entry;
		entry["blastRadius"] = c.blastRadius;
		entry["damageType"] = c.damageType;
		entry["power"] = c.power;
		item.load(entry, 0, 100);
		EXPECT_EQ(item.getExplosionRadius(), c.radius) << c.blastRadius << " " << c.damageType << " " << c.power;
	}
}

TEST(RuleItem, HandSpriteIsCentredInTheHandBox)
{
	SpriteSet bigObs(32, 48);
	// The single coloured pixel marks the top left corner of the frame, so finding it on the hand
	// surface shows where the frame was drawn.
	bigObs.addFrame(5)->setPixel(0, 0, 7);
	const struct
	{
		// The hand box is 2 by 3 cells of 16 pixels, and half of the unused space goes before the
		// sprite. A 1 by 1 item gets (2 - 1) * 8 = 8 and (3 - 1) * 8 = 16.
		int width, height, x, y;
	} cases[] = {{1, 1, 8, 16}, {2, 3, 0, 0}, {1, 2, 8, 8}, {2, 1, 0, 16}};
	for (const auto &c : cases)
	{
		RuleItem item("I");
		YAML::Node entry;
		entry["bigSprite"] = 5;
		entry["invWidth"] = c.width;
		entry["invHeight"] = c.height;
		item.load(entry, 0, 100);
		Surface hand(32, 48);
		item.drawHandSprite(&bigObs, &hand);
		// The position is set on the frame inside the sprite set, which all these items share, so
		// each draw overwrites the one before.
		EXPECT_EQ(bigObs.getFrame(5)->getX(), c.x) << c.width << "x" << c.height;
		EXPECT_EQ(bigObs.getFrame(5)->getY(), c.y) << c.width << "x" << c.height;
		EXPECT_EQ(hand.getPixel(c.x, c.y), 7) << c.width << "x" << c.height;
	}

	// No frame of that number: nothing is drawn.
	RuleItem missing("M");
	missing.load(YAML::Load("{bigSprite: 6}"), 0, 100);
	Surface hand(32, 48);
	missing.drawHandSprite(&bigObs, &hand);
	// This is where the corner of a 1 by 1 item would have been drawn.
	EXPECT_EQ(hand.getPixel(8, 16), 0);
}
