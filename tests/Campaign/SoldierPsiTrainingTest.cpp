/*
 * Checks how soldiers gain psi skill and strength from monthly and daily training. Each test sets
 * rule limits, builds a soldier in training with chosen values, seeds the global generator and
 * compares the stats and recorded gains afterwards. Ranges are found by running many seeds, while
 * exact daily steps are predicted by replaying the same seed. Limits must be set before the
 * training call, because the soldier works from the fixture's rule.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <yaml-cpp/yaml.h>
#include "Campaign/Soldier.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Rules/RuleSoldier.h"
#include "Support/OptionGuard.h"

using namespace Orvane;

namespace
{

// Puts the global generator back after each test, since nearly all of them reseed it.
struct SeedGuard
{
	uint64_t saved = RNG::getSeed();
	~SeedGuard() { RNG::setSeed(saved); }
};

// Starts with strength training switched off; tests that need it set the option themselves. The
// rule is a member because soldiers are given its address.
struct PsiTraining : ::testing::Test
{
	SeedGuard guard;
	OptionGuard<bool> strength{Options::allowPsiStrengthImprovement, false};
	RuleSoldier rule{"KERU"};

	/// Rule bounds for psi skill, caps for skill and strength.
	void bounds(int min, int max, int skillCap, int strengthCap = 100)
	{
		// Begins from a fresh rule so that no value of an earlier call lingers. Assigning in place
		// keeps the address the same.
		rule = RuleSoldier("KERU");
		rule.load(YAML::Load("{minStats: {psiSkill: " + std::to_string(min) + "}, maxStats: {psiSkill: "
			+ std::to_string(max) + "}, statCaps: {psiSkill: " + std::to_string(skillCap) + ", psiStrength: "
			+ std::to_string(strengthCap) + "}}"));
	}
	std::unique_ptr<Soldier> trainee(int skill, int strength = 40)
	{
		// The trainee has no gains recorded yet, and a strength of 40 unless the test picks
		// another.
		auto made = std::make_unique<Soldier>(&rule, nullptr, nullptr, 1);
		UnitStats stats;
		stats.psiSkill = skill;
		stats.psiStrength = strength;
		made->setCurrentStats(stats);
		made->setPsiTraining(true);
		return made;
	}
};

}

TEST_F(PsiTraining, MonthlyGainDependsOnWhereTheSkillStands)
{
	struct Case
	{
		int min, max, skill;
		int lowest, highest;
		// The skill to which the gain is added, here equal to the starting skill.
		int skillAfterBase;
	};
	// Caps 100 throughout; the skill after is skill + gain, cut to 100.
	const Case cases[] = {
		{0, 16, 14, 16, 24, 14},
		{0, 16, 40, 5, 12, 40},
		{0, 16, 50, 5, 12, 50},
		{0, 16, 51, 1, 3, 51},
		{0, 16, 80, 1, 3, 80},
		{0, 16, 99, 1, 3, 99},
		{0, 16, 100, 0, 0, 100},
		{20, 30, 10, 30, 45, 10},
	};
	for (const Case &c : cases)
	{
		bounds(c.min, c.max, 100);
		// Both starting values lie outside any expected gain, so the first result replaces them.
		int lowest = 1000, highest = -1;
		// The lowest and highest gains must match exactly, so the seeds have to reach both ends of
		// the range. 200 is ample for the widest one, 30 to 45.
		for (uint64_t seed = 1; seed <= 200; ++seed)
		{
			RNG::setSeed(seed);
			auto soldier = trainee(c.skill);
			// A stale gain, to show that monthly training replaces it instead of adding to it.
			soldier->setImprovement(77);
			soldier->monthlyPsiTraining();
			const int gain = soldier->getImprovement();
			lowest = std::min(lowest, gain);
			highest = std::max(highest, gain);
			// The recorded gain is not cut with the skill: from 99 a gain of 3 is stored as 3
			// while the skill stops at 100.
			EXPECT_EQ(soldier->getCurrentStats().psiSkill, std::min(100, c.skillAfterBase + gain));
			EXPECT_EQ(soldier->getPsiStrImprovement(), 0);
			EXPECT_EQ(soldier->getCurrentStats().psiStrength, 40);
		}
		EXPECT_EQ(lowest, c.lowest) << "skill " << c.skill;
		EXPECT_EQ(highest, c.highest) << "skill " << c.skill;
	}
	// Far below the rule's minimum the skill is set to it, with no gain recorded.
	bounds(20, 30, 100);
	// One below the last table row: under the same limits skill 10 trains and gains 30 to 45, but
	// 9 is merely raised to 20.
	auto low = trainee(9);
	low->monthlyPsiTraining();
	EXPECT_EQ(low->getCurrentStats().psiSkill, 20);
	EXPECT_EQ(low->getImprovement(), 0);
}

TEST_F(PsiTraining, MonthlyStrengthGainNeedsTheOptionAndASkillPastTheRule)
{
	Options::allowPsiStrengthImprovement = true;
	bounds(0, 16, 100, 100);
	struct Case
	{
		int skill, strength, lowest, highest;
	};
	// Strength follows the skill's bands: 5 to 12 up to 50, 1 to 3 above it, nothing at the cap.
	// The last row gains none because skill 14 is not past the rule's maximum of 16.
	const Case cases[] = {
		{80, 40, 5, 12},
		{80, 50, 5, 12},
		{80, 60, 1, 3},
		{80, 100, 0, 0},
		{14, 40, 0, 0},
	};
	for (const Case &c : cases)
	{
		int lowest = 1000, highest = -1;
		for (uint64_t seed = 1; seed <= 200; ++seed)
		{
			RNG::setSeed(seed);
			auto soldier = trainee(c.skill, c.strength);
			soldier->monthlyPsiTraining();
			const int gain = soldier->getPsiStrImprovement();
			lowest = std::min(lowest, gain);
			highest = std::max(highest, gain);
			EXPECT_EQ(soldier->getCurrentStats().psiStrength, std::min(100, c.strength + gain));
		}
		EXPECT_EQ(lowest, c.lowest) << c.skill << "/" << c.strength;
		EXPECT_EQ(highest, c.highest) << c.skill << "/" << c.strength;
	}
}

TEST_F(PsiTraining, DailyWithoutTrainingOnlyClearsTheGain)
{
	bounds(0, 16, 100);
	auto soldier = trainee(30);
	soldier->setPsiTraining(false);
	soldier->setImprovement(4);
	RNG::setSeed(9);
	soldier->dailyPsiTraining();
	EXPECT_EQ(soldier->getImprovement(), 0);
	EXPECT_EQ(soldier->getCurrentStats().psiSkill, 30);
	// An unchanged seed proves that no roll was made.
	EXPECT_EQ(RNG::getSeed(), 9u);
}

TEST_F(PsiTraining, DailyCountdownThenTheTalentShows)
{
	// The cap equals the rule's maximum, so the day of the jump adds nothing more.
	bounds(0, 40, 40);
	for (uint64_t seed = 1; seed <= 20; ++seed)
	{
		RNG::setSeed(seed);
		auto soldier = trainee(0);
		// The first day turns skill 0 into a negative countdown of 30 to 60 days.
		soldier->dailyPsiTraining();
		const int start = soldier->getCurrentStats().psiSkill;
		ASSERT_GE(start, -60);
		ASSERT_LE(start, -30);
		// Covers the days that end below zero. From -30 that is 29 calls, up to -1; the call after
		// the loop reaches zero and reveals the skill on the same day.
		for (int day = start + 1; day < 0; ++day)
		{
			const uint64_t before = RNG::getSeed();
			soldier->dailyPsiTraining();
			ASSERT_EQ(soldier->getCurrentStats().psiSkill, day);
			ASSERT_EQ(RNG::getSeed(), before) << "counting draws nothing";
		}
		soldier->dailyPsiTraining();
		const int skill = soldier->getCurrentStats().psiSkill;
		// The talent lies between the rule's maximum and one and a half times it, 40 to 60, and is
		// not cut to the cap of 40.
		EXPECT_GE(skill, 40);
		EXPECT_LE(skill, 60);
		EXPECT_EQ(soldier->getImprovement(), skill);
	}
}

TEST_F(PsiTraining, DailyStepClimbsWhileSkillTimesRollStaysWithin800)
{
	bounds(0, 16, 1000);
	bool sawGain = false, sawNone = false;
	for (uint64_t seed = 1; seed <= 300; ++seed)
	{
		RNG::setSeed(seed);
		// Draws the roll that training will make, then the seed is reset so that it gets the same
		// one. At skill 400 only rolls of 1 and 2 pass, as 400 x 2 is 800.
		const bool expected = 400 * RNG::generate(1, 100) <= 800;
		RNG::setSeed(seed);
		auto soldier = trainee(400);
		soldier->setImprovement(5);
		soldier->dailyPsiTraining();
		EXPECT_EQ(soldier->getCurrentStats().psiSkill, expected ? 401 : 400) << seed;
		EXPECT_EQ(soldier->getImprovement(), expected ? 6 : 5) << "the gain adds up";
		(expected ? sawGain : sawNone) = true;
	}
	// Makes sure that the seeds produced both outcomes.
	EXPECT_TRUE(sawGain && sawNone);

	for (uint64_t seed = 1; seed <= 50; ++seed)
	{
		RNG::setSeed(seed);
		auto sure = trainee(8);
		sure->dailyPsiTraining();
		EXPECT_EQ(sure->getCurrentStats().psiSkill, 9) << "8 x 100 is still within 800";
		// Even the lowest roll, 1, gives 801 and fails.
		auto never = trainee(801);
		never->dailyPsiTraining();
		EXPECT_EQ(never->getCurrentStats().psiSkill, 801);
	}
	// A skill of 8 passes with each possible roll, so the cap alone holds it back here.
	bounds(0, 16, 8);
	auto capped = trainee(8);
	capped->dailyPsiTraining();
	EXPECT_EQ(capped->getCurrentStats().psiSkill, 8);
}

TEST_F(PsiTraining, DailyStrengthClimbsOnlyWithTheOption)
{
	bounds(0, 16, 1000, 100);
	for (bool allowed : {false, true})
	{
		Options::allowPsiStrengthImprovement = allowed;
		RNG::setSeed(4);
		// Skill 900 cannot climb and strength 8 cannot fail, so the result does not hang on the
		// seed.
		auto soldier = trainee(900, 8);
		soldier->dailyPsiTraining();
		const uint64_t after = RNG::getSeed();
		EXPECT_EQ(soldier->getCurrentStats().psiSkill, 900);
		EXPECT_EQ(soldier->getCurrentStats().psiStrength, allowed ? 9 : 8);
		EXPECT_EQ(soldier->getPsiStrImprovement(), allowed ? 1 : 0);
		// Replays the draws by hand: one for the skill, and a second for strength if allowed.
		RNG::setSeed(4);
		RNG::next();
		if (allowed)
			RNG::next();
		EXPECT_EQ(after, RNG::getSeed()) << "the strength roll is made only with the option";
	}
	auto full = trainee(900, 100);
	Options::allowPsiStrengthImprovement = true;
	full->dailyPsiTraining();
	EXPECT_EQ(full->getCurrentStats().psiStrength, 100);
}
