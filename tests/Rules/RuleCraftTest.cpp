/*
 * Checks the rules for craft, craft weapons and UFOs: their defaults, the keys they read, the
 * offset a mod adds to its sprite and sound numbers, and the values they refuse. Most tests load
 * YAML strings straight into a rule object, and a second load on that object stands for a later
 * rule file. The last test writes real rule files through the RulesetFiles fixture and loads them
 * with a Ruleset, because terrains carried by craft and UFOs need the map data sets that the rule
 * set holds.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "RulesetFixture.h"
#include "Rules/MapBlock.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleTerrain.h"
#include "Rules/RuleUfo.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

TEST(RuleCraftTest, DefaultsAndKeys)
{
	RuleCraft c("C");
	EXPECT_EQ(c.getSprite(), -1);
	EXPECT_EQ(c.getRadarRange(), 600);
	EXPECT_EQ(c.getRepairRate(), 1);
	EXPECT_EQ(c.getRefuelRate(), 1);
	EXPECT_EQ(c.getBattlescapeTerrainData(), nullptr);
	// The arguments after the node are the rule set, the mod offset and the list order to fall
	// back on. A null rule set is enough here because the entry has no battlescapeTerrainData.
	c.load(YAML::Load("{requires: [R1, R2], fuelMax: 1500, damageMax: 150, speedMax: 760, accel: 3, weapons: 2,"
		" soldiers: 14, vehicles: 3, costBuy: 500000, costRent: 20000, costSell: 400000, refuelItem: FUEL,"
		" repairRate: 5, refuelRate: 50, radarRange: 400, transferTime: 72, score: 200, spacecraft: true,"
		" maxItems: 80}"), nullptr, 0, 100);
	EXPECT_EQ(c.getRequirements(), (std::vector<std::string>{"R1", "R2"}));
	EXPECT_EQ(c.getFuelMax(), 1500);
	EXPECT_EQ(c.getDamageMax(), 150);
	EXPECT_EQ(c.getSpeedMax(), 760);
	EXPECT_EQ(c.getAccel(), 3);
	EXPECT_EQ(c.getWeapons(), 2);
	EXPECT_EQ(c.getSoldiers(), 14);
	EXPECT_EQ(c.getVehicles(), 3);
	EXPECT_EQ(c.getCostBuy(), 500000);
	EXPECT_EQ(c.getCostRent(), 20000);
	EXPECT_EQ(c.getCostSell(), 400000);
	EXPECT_EQ(c.getRefuelItem(), "FUEL");
	EXPECT_EQ(c.getRepairRate(), 5);
	EXPECT_EQ(c.getRefuelRate(), 50);
	EXPECT_EQ(c.getRadarRange(), 400);
	EXPECT_EQ(c.getTransferTime(), 72);
	EXPECT_EQ(c.getScore(), 200);
	EXPECT_TRUE(c.isSpacecraft());
	EXPECT_EQ(c.getMaxItems(), 80);
	EXPECT_EQ(c.getListOrder(), 100);

	// An explicit list order stays; 0 takes the rule set's value.
	RuleCraft ordered("O");
	ordered.load(YAML::Load("{listOrder: 7}"), nullptr, 0, 300);
	EXPECT_EQ(ordered.getListOrder(), 7);
	// Zero counts as not given, so a craft cannot be put at list order 0: the 7 loaded before is
	// replaced by the 400 passed in.
	ordered.load(YAML::Load("{listOrder: 0}"), nullptr, 0, 400);
	EXPECT_EQ(ordered.getListOrder(), 400);
}

TEST(RuleCraftTest, ModOffsetOnlyAboveTheBuiltInNumbers)
{
	struct Case
	{
		const char *key;
		int given, expected;
	};
	// With an offset of 1000, sprite 4 is still a built-in number and stays 4, while 5 is the
	// first one belonging to the mod and becomes 1005.
	const Case craft[] = {{"sprite", 4, 4}, {"sprite", 5, 1005}};
	for (const Case &c : craft)
	{
		RuleCraft rule("C");
		rule.load(YAML::Load(std::string("{") + c.key + ": " + std::to_string(c.given) + "}"), nullptr, 1000, 100);
		EXPECT_EQ(rule.getSprite(), c.expected) << c.given;
		// A later entry without the key, or with one that does not convert, adds nothing.
		rule.load(YAML::Load("{costBuy: 5}"), nullptr, 2000, 200);
		// The offset must be added when the key is read, not at the end of each load. Otherwise
		// the stored 1005 would grow to 3005 with the first of these loads and to 6005 with the
		// second.
		rule.load(YAML::Load("{sprite: big}"), nullptr, 3000, 300);
		EXPECT_EQ(rule.getSprite(), c.expected) << c.given;
	}
	// The limits differ by key: weapon sprites are offset from 6 on and sounds from 14 on, so both
	// sides of each limit are tried.
	const Case weapon[] = {{"sprite", 5, 5}, {"sprite", 6, 1006}, {"sound", 13, 13}, {"sound", 14, 1014}};
	for (const Case &c : weapon)
	{
		RuleCraftWeapon rule("W");
		rule.load(YAML::Load(std::string("{") + c.key + ": " + std::to_string(c.given) + "}"), 1000);
		rule.load(YAML::Load("{damage: 5}"), 2000);
		EXPECT_EQ(std::string(c.key) == "sprite" ? rule.getSprite() : rule.getSound(), c.expected)
			<< c.key << " " << c.given;
	}
	RuleUfo ufo("U");
	// A UFO load takes no mod offset, so the sprite number is stored as given.
	ufo.load(YAML::Load("{sprite: 20}"), nullptr);
	EXPECT_EQ(ufo.getSprite(), 20);
}

TEST(RuleCraftTest, WeaponKeysAndDefaults)
{
	RuleCraftWeapon w("W");
	EXPECT_EQ(w.getSound(), -1);
	EXPECT_EQ(w.getRearmRate(), 1);
	EXPECT_EQ(w.getProjectileType(), 2);
	w.load(YAML::Load("{damage: 70, range: 30, accuracy: 60, reloadCautious: 32, reloadStandard: 24,"
		" reloadAggressive: 16, ammoMax: 6, rearmRate: 2, projectileType: 1, projectileSpeed: 8,"
		" launcher: STR_LAUNCHER, clip: STR_MISSILE}"), 0);
	EXPECT_EQ(w.getDamage(), 70);
	EXPECT_EQ(w.getRange(), 30);
	EXPECT_EQ(w.getAccuracy(), 60);
	EXPECT_EQ(w.getReloadCautious(), 32);
	EXPECT_EQ(w.getReloadStandard(), 24);
	EXPECT_EQ(w.getReloadAggressive(), 16);
	EXPECT_EQ(w.getAmmoMax(), 6);
	EXPECT_EQ(w.getRearmRate(), 2);
	EXPECT_EQ(w.getProjectileType(), 1);
	EXPECT_EQ(w.getProjectileSpeed(), 8);
	EXPECT_EQ(w.getLauncherItem(), "STR_LAUNCHER");
	EXPECT_EQ(w.getClipItem(), "STR_MISSILE");
}

TEST(RuleCraftTest, UfoKeysAndRadius)
{
	RuleUfo u("U");
	EXPECT_EQ(u.getSize(), "STR_VERY_SMALL");
	EXPECT_EQ(u.getRadius(), 2);
	u.load(YAML::Load("{size: STR_MEDIUM_UC, damageMax: 250, speedMax: 2400, accel: 6, power: 20, range: 15,"
		" score: 150, reload: 40, breakOffTime: 300, modSprite: MYUFO}"), nullptr);
	EXPECT_EQ(u.getRadius(), 4);
	EXPECT_EQ(u.getDamageMax(), 250);
	EXPECT_EQ(u.getSpeedMax(), 2400);
	EXPECT_EQ(u.getAccel(), 6);
	EXPECT_EQ(u.getPower(), 20);
	EXPECT_EQ(u.getRange(), 15);
	EXPECT_EQ(u.getScore(), 150);
	EXPECT_EQ(u.getReload(), 40);
	EXPECT_EQ(u.getBreakOffTime(), 300);
	EXPECT_EQ(u.getModSprite(), "MYUFO");
	// The radius is looked up from the size string, from 2 for STR_VERY_SMALL to 6 for
	// STR_VERY_LARGE. The match is case-sensitive, and an unknown size gives 0 instead of failing.
	const std::pair<const char *, int> sizes[] = {{"STR_SMALL", 3}, {"STR_LARGE", 5}, {"STR_VERY_LARGE", 6},
		{"STR_HUGE", 0}, {"str_small", 0}};
	for (const auto &s : sizes)
	{
		u.load(YAML::Load(std::string("{size: ") + s.first + "}"), nullptr);
		EXPECT_EQ(u.getRadius(), s.second) << s.first;
	}
}

TEST(RuleCraftTest, ValuesLaterCodeDividesByOrIndexesWithAreRefused)
{
	// Zero is already too small for a rate, whereas the counts of weapons, soldiers and vehicles
	// are tried with negative numbers. The exception has to name the craft, so that a modder can
	// find the entry.
	const char *const crafts[] = {"{repairRate: 0}", "{refuelRate: -1}", "{weapons: -1}", "{soldiers: -2}",
		"{vehicles: -1}"};
	for (const char *yaml : crafts)
	{
		RuleCraft c("STR_CRAFT");
		try
		{
			c.load(YAML::Load(yaml), nullptr, 0, 100);
			FAIL() << yaml;
		}
		catch (const Exception &e)
		{
			EXPECT_NE(std::string(e.what()).find("Craft STR_CRAFT"), std::string::npos) << e.what();
		}
	}
	RuleCraftWeapon w("STR_GUN");
	try
	{
		w.load(YAML::Load("{rearmRate: 0}"), 0);
		FAIL();
	}
	catch (const Exception &e)
	{
		EXPECT_NE(std::string(e.what()).find("Craft weapon STR_GUN"), std::string::npos) << e.what();
	}
}
TEST_F(RulesetFiles, CraftAndUfoTerrainsComeFromTheirRules)
{
	rules("Base.rul",
		"crafts:\n  - type: C\n    battlescapeTerrainData:\n      name: KESTREL\n      mapDataSets: [BLANKS, PLANE]\n"
		"      mapBlocks: [{name: PLANE, width: 10, length: 20}]\n    deployment: [[1, 2, 0, 2], [3, 4, 0, 7]]\n"
		"ufos:\n  - type: U\n    battlescapeTerrainData: {name: UFO1, mapDataSets: [BLANKS, U_BITS]}\n");
	// Gives a deployment without a terrain. If it were read on its own, it would replace the two
	// places from Base with this single one.
	rules("Mod.rul", "crafts: [{type: C, deployment: [[0, 0, 0, 0]]}]\n");
	// A terrain without a name is refused, and the message has to name the UFO that carries it,
	// since the terrain has no name to report.
	rules("Bad.rul", "ufos: [{type: U2, battlescapeTerrainData: {mapDataSets: [X]}}]\n");
	// A deployment place needs four numbers; this one has three.
	rules("BadPlace.rul", "crafts:\n  - type: C2\n    battlescapeTerrainData: {name: P}\n    deployment: [[1, 2, 0]]\n");
	Ruleset r;
	// Failures come back as pairs of file name and message, in load order. A file that fails does
	// not stop the ones after it, and the rules from Base and Mod stay usable below.
	auto failed = r.loadRulesets({"Base", "Mod", "Bad", "BadPlace"});
	ASSERT_EQ(failed.size(), 2u);
	EXPECT_NE(failed[0].second.find("UFO U2"), std::string::npos) << failed[0].second;
	EXPECT_NE(failed[1].second.find("Craft C2"), std::string::npos) << failed[1].second;

	const RuleTerrain *plane = r.getCraft("C")->getBattlescapeTerrainData();
	ASSERT_NE(plane, nullptr);
	EXPECT_EQ(plane->getName(), "KESTREL");
	EXPECT_EQ(plane->getMapBlocks()[0]->getLength(), 20);
	// Read only together with a terrain.
	EXPECT_EQ(r.getCraft("C")->getDeployment(), (std::vector<std::vector<int>>{{1, 2, 0, 2}, {3, 4, 0, 7}}));
	const RuleTerrain *ufo = r.getUfo("U")->getBattlescapeTerrainData();
	ASSERT_NE(ufo, nullptr);
	// Both terrains list BLANKS first, so their first entries have to be equal.
	EXPECT_EQ(ufo->getMapDataSets()[0], plane->getMapDataSets()[0]);
	// The terrain belongs to its craft and is not entered among the rule set's own terrains, so a
	// lookup by its name finds nothing.
	EXPECT_EQ(r.getTerrain("KESTREL"), nullptr);
}
