/*
 * Checks how an alien mission rule reads its waves and its race weights by month, and how a race
 * is picked from them. Waves are replaced as a whole by a later load, while race weights merge
 * race by race. Picks are random, so they are judged by the set of races seen over many draws.
 */
#include <gtest/gtest.h>
#include <set>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "Engine/RNG.h"
#include "Rules/RuleAlienMission.h"

using namespace Orvane;

namespace
{

/// Every race pickRace gives for the month over many draws.
std::set<std::string> racesOf(const RuleAlienMission &m, uint32_t month)
{
	std::set<std::string> races;
	for (int i = 0; i < 200; ++i)
		races.insert(m.pickRace(month));
	return races;
}

}

TEST(RuleAlienMissionTest, ReadsPointsAndReplacesWaves)
{
	RuleAlienMission m("STR_ALIEN_RESEARCH");
	m.load(YAML::Load("{points: 50, waves: [{ufo: SMALL, count: 2, trajectory: P0, timer: 9000},"
		" {ufo: LARGE, count: 1, trajectory: P1, timer: 7200}]}"));
	EXPECT_EQ(m.getPoints(), 50);
	ASSERT_EQ(m.getWaveCount(), 2u);
	EXPECT_EQ(m.getWave(1).ufo, "LARGE");
	EXPECT_EQ(m.getWave(1).count, 1u);
	EXPECT_EQ(m.getWave(1).trajectory, "P1");
	EXPECT_EQ(m.getWave(1).timer, 7200u);

	m.load(YAML::Load("{waves: [{ufo: MEDIUM, count: 3, trajectory: P2, timer: 60}]}"));
	ASSERT_EQ(m.getWaveCount(), 1u);
	EXPECT_EQ(m.getWave(0).ufo, "MEDIUM");
	EXPECT_EQ(m.getPoints(), 50);
	// One wave is left, so index 1 is past the end and must throw.
	EXPECT_THROW(m.getWave(1), Exception);

	// A wave needs its timer, a count that is not negative, and the shape of a map.
	for (const char *bad : {"{waves: [{ufo: A, count: 1, trajectory: P}]}",
		"{waves: [{ufo: A, count: -1, trajectory: P, timer: 1}]}", "{waves: [3]}"})
	{
		RuleAlienMission other("M");
		EXPECT_THROW(other.load(YAML::Load(bad)), YAML::BadConversion) << bad;
	}
}

TEST(RuleAlienMissionTest, RaceWeightsByMonthMergeAndDropEmptyMonths)
{
	RuleAlienMission m("M");
	m.load(YAML::Load("{raceWeights: {0: {PALID: 10}, 6: {VORRIN: 5, OSSUAN: 5}}}"));
	RNG::setSeed(7);
	// The latest listed month not after the asked one applies: 5 still uses month 0, and 40 uses
	// month 6.
	for (uint32_t month : {0u, 5u})
		EXPECT_EQ(racesOf(m, month), (std::set<std::string>{"PALID"})) << month;
	for (uint32_t month : {6u, 40u})
		EXPECT_EQ(racesOf(m, month), (std::set<std::string>{"VORRIN", "OSSUAN"})) << month;

	// A later file takes one race out of month 6 only.
	m.load(YAML::Load("{raceWeights: {6: {VORRIN: 0}}}"));
	EXPECT_EQ(racesOf(m, 6), (std::set<std::string>{"OSSUAN"}));
	// Month 0 was not named in that load, so its single race is untouched.
	EXPECT_EQ(m.getRaceWeights().at(0).getChoices().size(), 1u);
	// Month 6 left empty is gone, so month 0 applies from then on.
	m.load(YAML::Load("{raceWeights: {6: {OSSUAN: 0}}}"));
	EXPECT_EQ(m.getRaceWeights().size(), 1u);
	EXPECT_EQ(racesOf(m, 9), (std::set<std::string>{"PALID"}));

	// Month keys must be numbers.
	EXPECT_THROW(m.load(YAML::Load("{raceWeights: {soon: {PALID: 1}}}")), YAML::BadConversion);
}

TEST(RuleAlienMissionTest, TopRaceIsTheHeaviestOfTheFirstMonth)
{
	RuleAlienMission m("M");
	// Without weights both calls give an empty name and do not throw.
	EXPECT_EQ(m.getTopRace(), "");
	EXPECT_EQ(m.pickRace(0), "");
	// Equal weights: the name that sorts last wins.
	m.load(YAML::Load("{raceWeights: {3: {BETA: 30, ALPHA: 30, AAA: 10}, 8: {ZULU: 99}}}"));
	// Only month 3 counts, so ZULU with 99 in month 8 is passed over; BETA and ALPHA tie at 30.
	EXPECT_EQ(m.getTopRace(), "BETA");
	// Before the first month, that month's weights are used.
	EXPECT_EQ(racesOf(m, 0), (std::set<std::string>{"AAA", "ALPHA", "BETA"}));
}
