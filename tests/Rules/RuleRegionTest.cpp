/*
 * Checks region rules: costs, areas, mission weights, mission zones and cities, plus random points
 * inside a zone and the search for a city by position. Mission zones stay in degrees, whereas city
 * positions and random points are in radians. Cities depend on the zones, because each distinct
 * city position becomes a point area in the city zone, which therefore has to exist. The last test
 * goes through real rule files and a Ruleset, to search several regions and to see how a failing
 * file is reported.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "Engine/RNG.h"
#include "RulesetFixture.h"
#include "Rules/RuleCity.h"
#include "Rules/RuleRegion.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{

double rad(double degrees)
{
	return degrees * 3.141592653589793 / 180;
}

// Four zones are the fewest that include zone 3, the one for cities. The braces are left out so
// that the tests can join other keys to it.
const char *const FOUR_ZONES = "missionZones: [[[0, 1, 0, 1]], [[1, 2, 1, 2]], [[2, 3, 2, 3]], [[10, 20, 0, 5]]]";

std::vector<MissionArea> cityZone(const RuleRegion &r)
{
	// at() throws when the zone is missing, so a wrong zone count fails the test instead of
	// reading past the end.
	return r.getMissionZones().at(RuleRegion::CITY_ZONE).areas;
}

}

TEST(RuleRegionTest, ReadsKeysAndMergesMissionWeights)
{
	RuleRegion r("R");
	r.load(YAML::Load("{cost: 800000, areas: [[0, 10, 0, 10]], regionWeight: 12, missionRegion: OTHER,"
		" missionWeights: {STR_A: 4, STR_B: 6}}"));
	EXPECT_EQ(r.getCost(), 800000);
	EXPECT_TRUE(r.containsPoint(rad(5), rad(5)));
	EXPECT_EQ(r.getRegionWeight(), 12u);
	EXPECT_EQ(r.getMissionRegion(), "OTHER");
	EXPECT_EQ(r.getMissionWeights().getTotalWeight(), 10u);

	// Weights are merged by name: a weight of 0 removes STR_A, STR_B keeps its 6 and STR_C is
	// added. The new area joins the earlier one.
	r.load(YAML::Load("{missionWeights: {STR_A: 0, STR_C: 1}, areas: [[20, 30, 0, 10]]}"));
	const auto &choices = r.getMissionWeights().getChoices();
	EXPECT_EQ(choices.count("STR_A"), 0u);
	EXPECT_EQ(choices.at("STR_B"), 6u);
	EXPECT_EQ(choices.at("STR_C"), 1u);
	EXPECT_TRUE(r.containsPoint(rad(5), rad(5)));
	EXPECT_TRUE(r.containsPoint(rad(25), rad(5)));

	// Weights are unsigned, so a negative one has to fail rather than wrap round to a huge number.
	EXPECT_THROW(r.load(YAML::Load("{missionWeights: {STR_A: -1}}")), YAML::BadConversion);
}

TEST(RuleRegionTest, MissionZonesReplaceAndMustBeFourNumbers)
{
	RuleRegion r("R");
	r.load(YAML::Load(std::string("{") + FOUR_ZONES + "}"));
	ASSERT_EQ(r.getMissionZones().size(), 4u);
	// Kept in degrees.
	EXPECT_EQ(r.getMissionZones()[3].areas[0].lonMax, 20.0);
	// Unlike areas, which add up, a new list of zones replaces the old one whole: four zones
	// become one.
	r.load(YAML::Load("{missionZones: [[[5, 6, 7, 8], [1, 2, 3, 4]]]}"));
	ASSERT_EQ(r.getMissionZones().size(), 1u);
	EXPECT_EQ(r.getMissionZones()[0].areas.size(), 2u);

	for (const char *bad : {"{missionZones: [[[1, 2, 3]]]}", "{missionZones: [[[1, 2, 3, 4, 5]]]}",
		"{missionZones: [[[1, 2, x, 4]]]}", "{missionZones: [5]}"})
	{
		RuleRegion other("R");
		EXPECT_THROW(other.load(YAML::Load(bad)), YAML::BadConversion) << bad;
	}
}

TEST(RuleRegionTest, CitiesFillTheCityZone)
{
	RuleRegion r("R");
	// Zone 3 starts with a rectangle that no city stands on.
	r.load(YAML::Load(std::string("{") + FOUR_ZONES + ", cities: [{name: A, lon: 10, lat: 0},"
		" {name: B, lon: 10, lat: 0}, {name: C, lon: 15.5, lat: -3}]}"));
	ASSERT_EQ(r.getCities().size(), 3u);
	EXPECT_EQ(r.getCities()[2]->getName(), "C");
	EXPECT_EQ(r.getCities()[2]->getLongitude(), rad(15.5));
	EXPECT_EQ(r.getCities()[2]->getLatitude(), rad(-3));
	// Two cities at one place give one point area; the rectangle is gone.
	const std::vector<MissionArea> expected = {MissionArea(10, 10, 0, 0), MissionArea(15.5, 15.5, -3, -3)};
	EXPECT_EQ(cityZone(r), expected);

	// A later file adds cities, even one listed before.
	r.load(YAML::Load("{cities: [{name: A, lon: 10, lat: 0}, {name: D}]}"));
	EXPECT_EQ(r.getCities().size(), 5u);
	// D has no coordinates and stands at 0,0. That is the third distinct position, while the
	// repeated A adds a city but no new area.
	EXPECT_EQ(r.getCities()[4]->getLongitude(), 0.0);
	EXPECT_EQ(cityZone(r).size(), 3u);

	// New zones drop the city points until cities are given again.
	r.load(YAML::Load(std::string("{") + FOUR_ZONES + ", cities: []}"));
	const std::vector<MissionArea> cleaned = {};
	EXPECT_EQ(cityZone(r), cleaned);
}

TEST(RuleRegionTest, CitiesWithoutACityZoneFailNamingTheRegion)
{
	RuleRegion r("STR_NORTH");
	r.load(YAML::Load("{missionZones: [[[0, 1, 0, 1]]]}"));
	// An empty list fails as well, since the city zone is needed as soon as the key is present.
	for (const char *cities : {"{cities: [{name: A}]}", "{cities: []}"})
	{
		try
		{
			r.load(YAML::Load(cities));
			FAIL() << cities;
		}
		catch (const Exception &e)
		{
			EXPECT_NE(std::string(e.what()).find("STR_NORTH"), std::string::npos) << e.what();
		}
	}
	// The check comes before any city is added, so a failed load leaves none behind.
	EXPECT_TRUE(r.getCities().empty());
}

TEST(RuleRegionTest, RandomPointsInsideTheZone)
{
	RuleRegion r("R");
	r.load(YAML::Load("{missionZones: [[[350, 10, -5, 5]], [[20, 30, 40, 50], [60, 70, 80, 85]], [], [[1, 1, 2, 2]]]}"));
	// A fixed seed makes the 200 draws the same on every run.
	RNG::setSeed(12345);
	for (int i = 0; i < 200; ++i)
	{
		// An area across the zero meridian is read as the band between its longitudes.
		auto p = r.getRandomPoint(0);
		EXPECT_GE(p.first, rad(10));
		EXPECT_LT(p.first, rad(350));
		EXPECT_GE(p.second, rad(-5));
		EXPECT_LT(p.second, rad(5));
		// Zone 1 has two areas, and a point may come from either, but not from the space between
		// them.
		auto q = r.getRandomPoint(1);
		const bool first = q.first >= rad(20) && q.first < rad(30) && q.second >= rad(40) && q.second < rad(50);
		const bool second = q.first >= rad(60) && q.first < rad(70) && q.second >= rad(80) && q.second < rad(85);
		EXPECT_TRUE(first || second) << q.first << ", " << q.second;
	}
	// Minimum and maximum are equal in this area, so the draw can return nothing but that one
	// point.
	EXPECT_EQ(r.getRandomPoint(3), std::make_pair(rad(1), rad(2)));

	// No zone there, or a zone without areas: (0, 0) and no draw.
	const uint64_t seed = RNG::getSeed();
	// Zones 7 and 4 are past the end, -1 is before the start, and 2 exists but is empty.
	for (int zone : {7, 4, -1, 2})
		EXPECT_EQ(r.getRandomPoint(zone), std::make_pair(0.0, 0.0)) << zone;
	// An unchanged seed proves that no random number was used up, so a missing zone does not shift
	// later draws.
	EXPECT_EQ(RNG::getSeed(), seed);
}

TEST_F(RulesetFiles, CityLookupAcrossRegions)
{
	rules("Base.rul", std::string("regions:\n") +
		"  - type: B\n    " + FOUR_ZONES + "\n    cities: [{name: PARIS, lon: 2.35, lat: 48.85}]\n"
		"  - type: A\n    " + FOUR_ZONES + "\n    cities: [{name: ROME, lon: 12.5, lat: 41.9}]\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Base"}).empty());
	ASSERT_NE(r.getCityAt(rad(12.5), rad(41.9)), nullptr);
	EXPECT_EQ(r.getCityAt(rad(12.5), rad(41.9))->getName(), "ROME");
	// The match has no tolerance that would cover even 1e-13 radians, so callers must pass the
	// position exactly as the city gives it.
	EXPECT_EQ(r.getCityAt(rad(2.35) + 1e-13, rad(48.85)), nullptr);
	// A western city found at its position wrapped into [0, 2pi), as craft and UFO positions are.
	rules("West.rul", std::string("regions:\n") +
		"  - type: W\n    " + FOUR_ZONES + "\n    cities: [{name: LIMA, lon: -77.04, lat: -12.05}]\n");
	Ruleset west;
	ASSERT_TRUE(west.loadRulesets({"West"}).empty());
	ASSERT_NE(west.getCityAt(rad(-77.04) + 2 * M_PI, rad(-12.05)), nullptr);
	// The same city is also found at its unwrapped, negative longitude.
	EXPECT_EQ(west.getCityAt(rad(-77.04), rad(-12.05))->getName(), "LIMA");

	rules("Bad.rul", "regions:\n  - type: EMPTY\n    cities: [{name: X}]\n");
	auto failed = r.loadRulesets({"Bad"});
	ASSERT_EQ(failed.size(), 1u);
	EXPECT_NE(failed[0].second.find("Bad.rul"), std::string::npos) << failed[0].second;
	EXPECT_NE(failed[0].second.find("Region EMPTY"), std::string::npos) << failed[0].second;
	// The region was new in the failed file, so it must not remain half-loaded in the rule set.
	EXPECT_EQ(r.getRegion("EMPTY"), nullptr);
}
