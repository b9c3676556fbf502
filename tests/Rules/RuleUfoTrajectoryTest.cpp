/*
 * Checks how waypoint lists in YAML become the zone, altitude and speed of a UFO trajectory, and
 * how bad lists are refused. Two tests load a RuleUfoTrajectory directly and see its exceptions;
 * the last one goes through Ruleset, which turns the same failure into an entry of its list of
 * failed rule sets.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "RulesetFixture.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleUfoTrajectory.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

TEST(RuleUfoTrajectoryTest, ReadsWaypointsAndAltitudeNames)
{
	RuleUfoTrajectory t("P0");
	EXPECT_EQ(t.getGroundTimer(), 5u);
	t.load(YAML::Load("{waypoints: [[0, 4, 100], [3, 0, 20], [1, 2, 50]]}"));
	EXPECT_EQ(t.getGroundTimer(), 5u);
	// A triple is zone, altitude, speed: [3, 0, 20] gives zone 3, altitude 0 (STR_GROUND) and
	// speed 20.
	ASSERT_EQ(t.getWaypointCount(), 3u);
	EXPECT_EQ(t.getZone(1), 3);
	EXPECT_EQ(t.getSpeed(1), 20);
	const char *const names[] = {"STR_VERY_HIGH", "STR_GROUND", "STR_LOW_UC"};
	for (size_t i = 0; i < 3; ++i)
		EXPECT_EQ(t.getAltitude(i), names[i]);
	EXPECT_THROW(t.getAltitude(3), Exception);

	// Loading again replaces the list instead of appending to it, so three waypoints become one.
	t.load(YAML::Load("{groundTimer: 3600, waypoints: [[2, 1, 10]]}"));
	EXPECT_EQ(t.getGroundTimer(), 3600u);
	ASSERT_EQ(t.getWaypointCount(), 1u);
	EXPECT_EQ(t.getAltitude(0), "STR_VERY_LOW");
}

TEST(RuleUfoTrajectoryTest, MalformedWaypointsFail)
{
	// A wrong length or text for a number surfaces as YAML::BadConversion; well-formed values out
	// of range raise Exception with the trajectory's id instead.
	for (const char *bad : {"{waypoints: [[0, 1]]}", "{waypoints: [[0, 1, 2, 3]]}", "{waypoints: [[0, x, 2]]}"})
	{
		RuleUfoTrajectory t("P");
		EXPECT_THROW(t.load(YAML::Load(bad)), YAML::BadConversion) << bad;
	}
	// Values the campaign would index with.
	for (const char *bad : {"{waypoints: [[0, 5, 2]]}", "{waypoints: [[0, -1, 2]]}", "{waypoints: [[-1, 0, 2]]}",
		"{waypoints: []}"})
	{
		RuleUfoTrajectory t("P_BAD");
		try
		{
			t.load(YAML::Load(bad));
			FAIL() << bad;
		}
		catch (const Exception &e)
		{
			EXPECT_NE(std::string(e.what()).find("P_BAD"), std::string::npos) << e.what();
		}
	}
}

TEST_F(RulesetFiles, TrajectoriesAndMissionsLoadFromRuleFiles)
{
	rules("Base.rul",
		"alienMissions: [{type: M, points: 5, raceWeights: {0: {A: 1}}}]\n"
		"ufoTrajectories: [{id: P0, waypoints: [[0, 0, 10]]}]\n");
	rules("Bad.rul", "ufoTrajectories: [{id: P1, waypoints: [[0, 0]]}]\n");
	Ruleset r;
	auto failed = r.loadRulesets({"Base", "Bad"});
	ASSERT_EQ(failed.size(), 1u);
	EXPECT_NE(failed[0].second.find("Bad.rul"), std::string::npos);
	ASSERT_NE(r.getUfoTrajectory("P0"), nullptr);
	EXPECT_EQ(r.getUfoTrajectory("P1"), nullptr);
	EXPECT_EQ(r.getAlienMission("M")->getTopRace(), "A");
}
