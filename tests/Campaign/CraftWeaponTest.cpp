/*
 * Checks how a craft weapon is rearmed, limited, saved and fired, how its shots move, and how a
 * vehicle is saved. A weapon holds its own rounds and rearming flag and takes the limits from a
 * rule, which is built from a line of YAML or taken from the shared globe rules. Firing hands the
 * rule's values on to a projectile, which move() then advances one step at a time.
 */
#include <gtest/gtest.h>
#include <memory>
#include <yaml-cpp/yaml.h>
#include "Campaign/CraftProjectile.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/Vehicle.h"
#include "SavedRecord.h"
#include "GlobeRules.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{
// Weapons are given the address of the returned rule, so each test keeps it in a local that
// outlives them.
RuleCraftWeapon weaponRule(const std::string &yaml)
{
	RuleCraftWeapon rule("GUN");
	rule.load(YAML::Load(yaml), 0);
	return rule;
}
}

TEST(CraftWeapon, RearmingStepsNeedWholeClips)
{
	const struct
	{
		// The fields run from the state before the step (rounds, clips in store, clip size) to the
		// expected clips, rounds and flag after it.
		const char *rule;
		int ammo, available, clipSize;
		int needed, ammoAfter;
		bool rearmingAfter;
	} cases[] = {
		// Two steps fill it, one clip each.
		{"{ammoMax: 50, rearmRate: 25}", 0, 5, 25, 1, 25, true},
		{"{ammoMax: 50, rearmRate: 25}", 25, 4, 25, 1, 50, false},
		// No clip size: no clips, the rate of rounds.
		{"{ammoMax: 50, rearmRate: 25}", 0, 0, 0, 0, 25, true},
		// A rate below the clip size needs no clips and still gains its rounds.
		{"{ammoMax: 50, rearmRate: 10}", 0, 5, 25, 0, 10, true},
		// Ten rounds short: the lower bound of one clip, then full.
		{"{ammoMax: 50, rearmRate: 25}", 40, 5, 25, 1, 50, false},
		// Short of clips: the rounds of those there.
		{"{ammoMax: 100, rearmRate: 50}", 0, 1, 25, 2, 25, true},
	};
	for (const auto &c : cases)
	{
		const RuleCraftWeapon rule = weaponRule(c.rule);
		CraftWeapon weapon(&rule, c.ammo);
		weapon.setRearming(true);
		// The return value is the number of clips the step calls for, not the number in store: the
		// last case answers 2 with 1 available and gains 25 rounds instead of 50.
		EXPECT_EQ(weapon.rearm(c.available, c.clipSize), c.needed) << c.rule << " " << c.ammo;
		EXPECT_EQ(weapon.getAmmo(), c.ammoAfter) << c.rule << " " << c.ammo;
		EXPECT_EQ(weapon.isRearming(), c.rearmingAfter) << c.rule << " " << c.ammo;
	}
}

TEST(CraftWeapon, RoundsStayWithinTheMagazine)
{
	const RuleCraftWeapon rule = weaponRule("{ammoMax: 50}");
	CraftWeapon weapon(&rule, 0);
	weapon.setAmmo(80);
	EXPECT_EQ(weapon.getAmmo(), 50);
	weapon.setAmmo(-3);
	EXPECT_EQ(weapon.getAmmo(), 0);
}

TEST(CraftWeapon, SavesTypeRoundsAndTheFlagOnlyWhenSet)
{
	const RuleCraftWeapon rule = weaponRule("{ammoMax: 50}");
	CraftWeapon weapon(&rule, 20);
	EXPECT_EQ(YAML::Dump(savedRecord(weapon)), "type: GUN\nammo: 20");
	weapon.setRearming(true);
	// The copy starts empty and not rearming, so both values below can have come from the record
	// alone.
	CraftWeapon copy(&rule, 0);
	copy.load(savedRecord(weapon));
	EXPECT_EQ(copy.getAmmo(), 20);
	EXPECT_TRUE(copy.isRearming());
}

TEST_F(GlobeRules, LoadedRoundsCountAsWholeClips)
{
	// Part clips are not counted: 49 rounds in clips of 25 make 1, and the laser's 99 at a rate of
	// 50 also make 1.
	CraftWeapon cannon(rules->getCraftWeapon("CANNON"), 49);
	EXPECT_EQ(cannon.getClipsLoaded(rules.get()), 1);
	// Without a clip item the rate of rearming stands in for the clip.
	CraftWeapon laser(rules->getCraftWeapon("LASER"), 99);
	EXPECT_EQ(laser.getClipsLoaded(rules.get()), 1);
}

TEST(CraftProjectile, ATravellingShotStopsAtItsRangeAndThenMisses)
{
	const RuleCraftWeapon rule = weaponRule("{range: 10, projectileSpeed: 30, projectileType: 3, damage: 9, accuracy: 60}");
	// The weapon is a temporary that is gone after this statement, while the shot lives on in the
	// pointer. Having 0 rounds does not stop fire() from returning a shot.
	std::unique_ptr<CraftProjectile> shot(CraftWeapon(&rule, 0).fire());
	EXPECT_EQ(shot->getGlobalType(), CraftProjectile::TRAVELLING);
	EXPECT_EQ(shot->getState(), 0);
	EXPECT_EQ(shot->getDamage(), 9);
	EXPECT_EQ(shot->getAccuracy(), 60);
	shot->setDirection(CraftProjectile::AWAY);
	// Range 10 ends at a distance of 80, so the third step of 30 is cut short from 90. Reaching
	// the limit is not yet a miss; the next move is.
	const int covered[] = {30, 60, 80};
	for (int distance : covered)
	{
		shot->move();
		EXPECT_EQ(shot->getDistanceCovered(), distance);
		EXPECT_EQ(shot->getPosition(), distance);
		EXPECT_FALSE(shot->getMissed());
	}
	shot->move();
	EXPECT_TRUE(shot->getMissed());

	std::unique_ptr<CraftProjectile> back(CraftWeapon(&rule, 0).fire());
	back->setDirection(CraftProjectile::TOWARD);
	back->setPosition(100);
	back->move();
	EXPECT_EQ(back->getPosition(), 70);
}

TEST(CraftProjectile, ABeamFadesOverThreeSteps)
{
	const RuleCraftWeapon rule = weaponRule("{projectileType: 4}");
	std::unique_ptr<CraftProjectile> beam(CraftWeapon(&rule, 0).fire());
	EXPECT_EQ(beam->getGlobalType(), CraftProjectile::BEAM);
	EXPECT_EQ(beam->getState(), 8);
	beam->move();
	beam->move();
	EXPECT_FALSE(beam->toBeRemoved());
	beam->move();
	EXPECT_TRUE(beam->toBeRemoved());
}

TEST(Vehicle, SavesTypeRoundsAndSize)
{
	RuleItem tank("TANK");
	Vehicle vehicle(&tank, 0, 4);
	// The record has no type, so the saved TANK comes from the rule, while 7 and 6 replace the 0
	// and 4 given above.
	vehicle.load(YAML::Load("{ammo: 7, size: 6}"));
	EXPECT_EQ(YAML::Dump(savedRecord(vehicle)), "type: TANK\nammo: 7\nsize: 6");
}
