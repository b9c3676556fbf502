/*
 * Checks the rules for base facilities, research and manufacture: single rules loaded directly,
 * then whole files through Ruleset. Facility loads take a mod offset and a fallback list order
 * besides the YAML; the other two take only the list order. The offset moves sprite and sound
 * numbers beyond the built-in ones, so that a mod's own resources get their own range. The last
 * two tests show Ruleset handing in these values and reporting a bad file by name.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include "RulesetFixture.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleManufacture.h"
#include "Rules/RuleResearch.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{
using Names = std::vector<std::string>;
using Counts = std::map<std::string, int>;
}

TEST(RuleBaseFacility, DefaultsAndKeys)
{
	RuleBaseFacility f("STR_LAB");
	f.load(YAML::Load("{type: STR_LAB}"), 0, 100);
	EXPECT_EQ(f.getSize(), 1);
	EXPECT_EQ(f.getSpriteShape(), -1);
	EXPECT_EQ(f.getSpriteFacility(), -1);
	EXPECT_FALSE(f.isLift());
	// No listOrder was given, so the number passed to load is used.
	EXPECT_EQ(f.getListOrder(), 100);

	f.load(YAML::Load(
		"{requires: [R1, R2], lift: true, hyper: true, mind: true, grav: true, size: 2, buildCost: 5,"
		" buildTime: 6, monthlyCost: 7, storage: 8, personnel: 9, aliens: 10, crafts: 11, labs: 12,"
		" workshops: 13, psiLabs: 14, radarRange: 15, radarChance: 16, defense: 17, hitRatio: 18,"
		" mapName: XBASE_07, listOrder: 3}"), 0, 200);
	EXPECT_EQ(f.getRequirements(), (Names{"R1", "R2"}));
	EXPECT_TRUE(f.isLift() && f.isHyperwave() && f.isMindShield() && f.isGravShield());
	// The getters must stand in the same order as the expected numbers. Those are all different,
	// so two mixed-up keys would show, and the printed index tells which one failed.
	const int values[] = {f.getSize(), f.getBuildCost(), f.getBuildTime(), f.getMonthlyCost(), f.getStorage(),
		f.getPersonnel(), f.getAliens(), f.getCrafts(), f.getLaboratories(), f.getWorkshops(), f.getPsiLabs(),
		f.getRadarRange(), f.getRadarChance(), f.getDefenseValue(), f.getHitRatio()};
	const int expected[] = {2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
	for (int i = 0; i < 15; ++i)
		EXPECT_EQ(values[i], expected[i]) << i;
	EXPECT_EQ(f.getMapName(), "XBASE_07");
	EXPECT_EQ(f.getListOrder(), 3);
	// Words where numbers belong change nothing.
	f.load(YAML::Load("{size: big, lift: maybe}"), 0, 300);
	EXPECT_EQ(f.getSize(), 2);
	EXPECT_TRUE(f.isLift());
}

TEST(RuleBaseFacility, ModOffsetOnlyBeyondBuiltInsAndOnlyWhenGiven)
{
	RuleBaseFacility f("F");
	f.load(YAML::Load("{spriteShape: 33, spriteFacility: 34, fireSound: 13, hitSound: 14}"), 1000, 100);
	// Built-in numbers stay as they are and higher ones move by the offset: 33 stays 33, but 34
	// becomes 1034. For sounds, 13 stays and 14 becomes 1014.
	EXPECT_EQ(f.getSpriteShape(), 33);
	EXPECT_EQ(f.getSpriteFacility(), 1034);
	EXPECT_EQ(f.getFireSound(), 13);
	EXPECT_EQ(f.getHitSound(), 1014);
	f.load(YAML::Load("{buildCost: 5}"), 2000, 200);
	// The offset is applied only when the key is read. Adding it on each load would shift the
	// stored 1034 again.
	EXPECT_EQ(f.getSpriteFacility(), 1034);
	EXPECT_EQ(f.getHitSound(), 1014);
}

TEST(RuleResearch, KeysAndListOrderGivenAsZero)
{
	RuleResearch r("STR_BEAM_RIFLE");
	r.load(YAML::Load(
		"{lookup: STR_BEAM_WEAPONS, cost: 300, points: 20, dependencies: [A], unlocks: [B, C],"
		" getOneFree: [D], requires: [E], needItem: true, listOrder: 0}"), 700);
	EXPECT_EQ(r.getName(), "STR_BEAM_RIFLE");
	EXPECT_EQ(r.getLookup(), "STR_BEAM_WEAPONS");
	EXPECT_EQ(r.getCost(), 300);
	EXPECT_EQ(r.getPoints(), 20);
	EXPECT_EQ(r.getDependencies(), (Names{"A"}));
	EXPECT_EQ(r.getUnlocked(), (Names{"B", "C"}));
	EXPECT_EQ(r.getGetOneFree(), (Names{"D"}));
	EXPECT_EQ(r.getRequirements(), (Names{"E"}));
	EXPECT_TRUE(r.needItem());
	// A list order of 0 counts as not given, so the passed 700 is taken.
	EXPECT_EQ(r.getListOrder(), 700);
	r.load(YAML::Load("{unlocks: []}"), 800);
	// An empty list that is given clears the old one, while dependencies, not mentioned, stay.
	EXPECT_TRUE(r.getUnlocked().empty());
	EXPECT_EQ(r.getDependencies(), (Names{"A"}));
	// An order already set is not overwritten by the 800 passed with the later load.
	EXPECT_EQ(r.getListOrder(), 700);
}

TEST(RuleManufacture, ProducesItselfUntilToldOtherwise)
{
	RuleManufacture m("STR_RIFLE");
	m.load(YAML::Load("{category: STR_WEAPON, requires: [R], space: 2, time: 3, cost: 4,"
		" requiredItems: {STR_ALLOY: 2}}"), 100);
	// Without producedItems the rule makes one of the item it is named after.
	EXPECT_EQ(m.getProducedItems(), (Counts{{"STR_RIFLE", 1}}));
	EXPECT_EQ(m.getRequiredItems(), (Counts{{"STR_ALLOY", 2}}));
	EXPECT_EQ(m.getCategory(), "STR_WEAPON");
	EXPECT_EQ(m.getRequiredSpace(), 2);
	EXPECT_EQ(m.getManufactureTime(), 3);
	EXPECT_EQ(m.getManufactureCost(), 4);
	EXPECT_EQ(m.getListOrder(), 100);

	// A new name carries the single own product along, with its count.
	RuleManufacture renamed("OLD");
	renamed.load(YAML::Load("{producedItems: {OLD: 3}}"), 100);
	renamed.load(YAML::Load("{name: NEW}"), 200);
	EXPECT_EQ(renamed.getProducedItems(), (Counts{{"NEW", 3}}));

	// A given map is exactly what is made, and a later map replaces an earlier whole.
	m.load(YAML::Load("{producedItems: {A: 1, B: 2}, requiredItems: {STR_AETHERIUM: 1}}"), 300);
	EXPECT_EQ(m.getProducedItems(), (Counts{{"A", 1}, {"B", 2}}));
	EXPECT_EQ(m.getRequiredItems(), (Counts{{"STR_AETHERIUM", 1}}));
	m.load(YAML::Load("{name: OTHER}"), 400);
	// The map no longer holds just the rule's own name, so a new name leaves it alone.
	EXPECT_EQ(m.getProducedItems(), (Counts{{"A", 1}, {"B", 2}}));
}

TEST_F(RulesetFiles, FacilitySpritesTakeTheOffsetOfTheirFile)
{
	rules("Base.rul", "facilities: [{type: F, spriteShape: 40}]\n");
	rules("Mod.rul", "facilities: [{type: F, spriteFacility: 40}]\nresearch: [{name: R, listOrder: 0}]\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Base", "Mod"}).empty());
	EXPECT_EQ(r.getBaseFacility("F")->getSpriteShape(), 40);
	// Mod is the second file, so its offset is 1000 and 40 becomes 1040; the shape from Base had
	// offset 0 and stays 40.
	EXPECT_EQ(r.getBaseFacility("F")->getSpriteFacility(), 1040);
	EXPECT_EQ(r.getResearch("R")->getListOrder(), 100);
}

TEST_F(RulesetFiles, BadListsAndCountsFailTheFileByName)
{
	// In turn: a map where a name belongs, a count that is no number, a list inside a list of
	// names, and a sprite number that no longer fits an int once 1000 is added.
	const char *const cases[] = {
		"facilities: [{type: F, requires: [{a: 1}]}]\n",
		"manufacture: [{name: M, requiredItems: {A: many}}]\n",
		"research: [{name: R, unlocks: [[1]]}]\n",
		"facilities: [{type: F, spriteShape: 2147483647}]\n",
	};
	// Read second, so that the mod offset is 1000.
	rules("Base.rul", "");
	for (const char *yaml : cases)
	{
		rules("Bad.rul", yaml);
		Ruleset r;
		auto failed = r.loadRulesets({"Base", "Bad"});
		// Exactly one failure also shows that the empty Base file loads without error.
		ASSERT_EQ(failed.size(), 1u) << yaml;
		EXPECT_NE(failed[0].second.find("Bad.rul"), std::string::npos) << failed[0].second;
	}
}
