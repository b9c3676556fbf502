/*
 * Checks how units, soldiers and alien races read their YAML entries, and how a later entry for
 * the same rule builds on an earlier one. UnitStats is tested first because the stat blocks of
 * RuleUnit and RuleSoldier follow its merge rule, in which zero means "not given". Most tests call
 * load directly, passing units a sound offset by hand; one goes through Ruleset to show where that
 * offset comes from.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include "RulesetFixture.h"
#include "Rules/RuleAlienRace.h"
#include "Rules/RuleSoldier.h"
#include "Rules/RuleUnit.h"
#include "Rules/Ruleset.h"
#include "Rules/UnitStats.h"

using namespace Orvane;

TEST(UnitStats, DecodingStartsFromZerosAndKeepsWhatIsNotGiven)
{
	UnitStats read = YAML::Load("{tu: 60, stamina: 70, health: 3, bravery: 4, reactions: 5, firing: 6, throwing: 7,"
		" strength: 8, psiStrength: 9, psiSkill: 10, melee: 11, nightvision: 12}").as<UnitStats>();
	const int all[] = {read.tu, read.stamina, read.health, read.bravery, read.reactions, read.firing,
		read.throwing, read.strength, read.psiStrength, read.psiSkill, read.melee, read.nightvision};
	const int expected[] = {60, 70, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
	for (int i = 0; i < 12; ++i)
		EXPECT_EQ(all[i], expected[i]) << i;

	// A value that is no number is skipped without an exception, so health stays at the 0 it
	// started from.
	UnitStats partial = YAML::Load("{tu: 60, health: many}").as<UnitStats>();
	EXPECT_EQ(partial.tu, 60);
	EXPECT_EQ(partial.health, 0);
	// Decoding into a block keeps its absent values.
	UnitStats current;
	current.health = 30;
	YAML::convert<UnitStats>::decode(YAML::Load("{tu: 1}"), current);
	EXPECT_EQ(current.health, 30);
	EXPECT_THROW(YAML::Load("[1, 2]").as<UnitStats>(), YAML::BadConversion);
}

TEST(UnitStats, MergeTakesOnlyNonZeroValues)
{
	UnitStats stats;
	stats.tu = 50;
	stats.health = 30;
	UnitStats other;
	other.tu = 60;
	other.melee = -5;
	// The test is for non-zero, not for positive: -5 is taken over, while other.health, still 0,
	// leaves the 30 alone. A merge can therefore never set a stat back to 0.
	stats.merge(other);
	EXPECT_EQ(stats.tu, 60);
	EXPECT_EQ(stats.health, 30);
	EXPECT_EQ(stats.melee, -5);
}

TEST(RuleUnit, DefaultsKeysAndMergedStats)
{
	RuleUnit unit("STR_PALID_SOLDIER");
	unit.load(YAML::Load("{stats: {tu: 50, health: 30}}"), 0);
	EXPECT_EQ(unit.getAggroSound(), -1);
	EXPECT_EQ(unit.getMoveSound(), -1);
	EXPECT_EQ(unit.getDeathSound(), 0);
	EXPECT_EQ(unit.getEnergyRecovery(), 30);
	EXPECT_FALSE(unit.isLivingWeapon());

	unit.load(YAML::Load(
		"{race: STR_PALID, rank: STR_LIVE_SOLDIER, stats: {tu: 60}, armor: PALID_ARMOR, standHeight: 16,"
		" kneelHeight: 12, floatHeight: 2, value: 10, intelligence: 3, aggression: 2, energyRecovery: 40,"
		" specab: 1, spawnUnit: STR_HUSK, livingWeapon: true}"), 0);
	EXPECT_EQ(unit.getStats().tu, 60);
	EXPECT_EQ(unit.getStats().health, 30);
	// Stats given by an earlier load are merged, not replaced, so tu: 0 cannot lower the 60.
	unit.load(YAML::Load("{stats: {tu: 0}}"), 0);
	EXPECT_EQ(unit.getStats().tu, 60);
	// A stats value that is not a map is ignored and the earlier block stays.
	unit.load(YAML::Load("{stats: 5}"), 0);
	EXPECT_EQ(unit.getStats().tu, 60);
	EXPECT_EQ(unit.getRace(), "STR_PALID");
	EXPECT_EQ(unit.getRank(), "STR_LIVE_SOLDIER");
	EXPECT_EQ(unit.getArmor(), "PALID_ARMOR");
	EXPECT_EQ(unit.getStandHeight(), 16);
	EXPECT_EQ(unit.getKneelHeight(), 12);
	EXPECT_EQ(unit.getFloatHeight(), 2);
	EXPECT_EQ(unit.getValue(), 10);
	EXPECT_EQ(unit.getIntelligence(), 3);
	EXPECT_EQ(unit.getAggression(), 2);
	EXPECT_EQ(unit.getEnergyRecovery(), 40);
	EXPECT_EQ(unit.getSpecialAbility(), 1);
	EXPECT_EQ(unit.getSpawnUnit(), "STR_HUSK");
	EXPECT_TRUE(unit.isLivingWeapon());
}

TEST(RuleUnit, SoundsBeyondTheBuiltInSetTakeTheOffset)
{
	RuleUnit unit("U");
	// The offset starts at 55: 54 stays 54, while 55 becomes 55 + 3000 = 3055.
	unit.load(YAML::Load("{deathSound: 54, aggroSound: 55, moveSound: 10}"), 3000);
	EXPECT_EQ(unit.getDeathSound(), 54);
	EXPECT_EQ(unit.getAggroSound(), 3055);
	EXPECT_EQ(unit.getMoveSound(), 10);
	// Only a sound named in the entry being loaded is offset. Applying 4000 to the stored value
	// would turn 3055 into 7055.
	unit.load(YAML::Load("{value: 5}"), 4000);
	EXPECT_EQ(unit.getAggroSound(), 3055);
}

TEST(RuleUnit, LivingWeaponDropsTheFirstFourCharactersOfTheRace)
{
	// The cut is by length, not by a match on "STR_": "ABCDBROODER" loses "ABCD". A race of four
	// characters or fewer leaves nothing before "_WEAPON", and the short "AB" must not throw.
	const struct
	{
		const char *race, *weapon;
	} cases[] = {
		{"STR_GNASHER", "GNASHER_WEAPON"},
		{"ABCDBROODER", "BROODER_WEAPON"},
		{"STR_", "_WEAPON"},
		{"AB", "_WEAPON"},
	};
	for (const auto &c : cases)
	{
		RuleUnit unit("U");
		YAML::Node entry;
		entry["race"] = c.race;
		entry["livingWeapon"] = true;
		unit.load(entry, 0);
		EXPECT_EQ(unit.getLivingWeaponItem(), c.weapon) << c.race;
	}
}

TEST_F(RulesetFiles, UnitSoundsTakeTheOffsetOfTheirFile)
{
	// Base.rul is read at offset 0 and Mod.rul at 1000, so the same number 60 ends as 60 in one
	// and 1060 in the other. The unit keeps both because the mod does not name deathSound.
	rules("Base.rul", "units: [{type: U, deathSound: 60}]\n");
	rules("Mod.rul", "units: [{type: U, moveSound: 60}]\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Base", "Mod"}).empty());
	EXPECT_EQ(r.getUnit("U")->getDeathSound(), 60);
	EXPECT_EQ(r.getUnit("U")->getMoveSound(), 1060);
}

TEST(RuleSoldier, StatBlocksMergeAndKeysAreRead)
{
	RuleSoldier soldier("KERU");
	soldier.load(YAML::Load("{minStats: {tu: 50, stamina: 40}, maxStats: {tu: 60}, statCaps: {psiSkill: 100},"
		" armor: STR_NONE_UC, standHeight: 22, kneelHeight: 14, floatHeight: 1}"));
	// Each stat block merges like a unit's: tu: 0 keeps 50, while stamina: 45 replaces 40.
	soldier.load(YAML::Load("{minStats: {tu: 0, stamina: 45}}"));
	EXPECT_EQ(soldier.getMinStats().tu, 50);
	EXPECT_EQ(soldier.getMinStats().stamina, 45);
	EXPECT_EQ(soldier.getMaxStats().tu, 60);
	EXPECT_EQ(soldier.getStatCaps().psiSkill, 100);
	EXPECT_EQ(soldier.getArmor(), "STR_NONE_UC");
	EXPECT_EQ(soldier.getStandHeight(), 22);
	EXPECT_EQ(soldier.getKneelHeight(), 14);
	EXPECT_EQ(soldier.getFloatHeight(), 1);
}

TEST(RuleAlienRace, MembersAndRetaliation)
{
	RuleAlienRace race("STR_PALID");
	race.load(YAML::Load("{members: [COMMANDER, LEADER, ENGINEER]}"));
	EXPECT_TRUE(race.canRetaliate());
	EXPECT_EQ(race.getMember(0), "COMMANDER");
	EXPECT_EQ(race.getMember(2), "ENGINEER");
	// Ranks the race does not list name no unit.
	EXPECT_EQ(race.getMember(3), "");
	EXPECT_EQ(race.getMember(-1), "");
	// A members value that is not a list keeps the old members, but a list holding something other
	// than text throws, as the nested list below shows.
	race.load(YAML::Load("{retaliation: false, members: none}"));
	EXPECT_FALSE(race.canRetaliate());
	EXPECT_EQ(race.getMember(1), "LEADER");
	EXPECT_THROW(race.load(YAML::Load("{members: [[A]]}")), YAML::BadConversion);

	RuleAlienRace empty("STR_NOBODY");
	EXPECT_EQ(empty.getMember(0), "");
}
