/*
 * Checks how a base finds targets with its radars and how likely aliens are to find the base.
 * Bases are built from YAML with facilities in chosen states of construction, and targets are
 * placed due north so that the distance follows from the latitude alone. A result of 2 stands for
 * a hyper-wave contact, 1 for plain radar and 0 for nothing. Tests that involve chance set the
 * shared generator's seed, predict the draw and set the same seed again before detect(), so the
 * order of these calls matters.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Campaign/Base.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Engine/RNG.h"
#include "LoadedRules.h"

using namespace Orvane;

namespace
{
const char *const radarRules = R"(
facilities:
  - {type: SMALL_RADAR, size: 1, radarRange: 1500, radarChance: 10}
  - {type: LARGE_RADAR, size: 1, radarRange: 2250, radarChance: 20}
  - {type: HYPER, size: 1, radarRange: 2400, radarChance: 90, hyper: true}
  - {type: NEAR, size: 1, radarRange: 0, radarChance: 50}
  - {type: FIFTEEN, size: 1, radarRange: 1500, radarChance: 15}
  - {type: SHIELD, size: 1, mind: true}
  - {type: ROOM, size: 1}
ufos: [{type: SCOUT, size: STR_VERY_SMALL}]
)";

struct RadarTest : ::testing::Test
{
	LoadedRules rules{radarRules};

	/// A base at (0.7, 0.3) with the facilities, each given as its type and remaining build time.
	std::unique_ptr<Base> makeBase(const std::vector<std::pair<const char *, int>> &facilities)
	{
		// The base is filled through its own loading code, so the build times take the same path
		// as in a saved game. A build time of 0 means finished.
		YAML::Node node;
		node["lon"] = 0.7;
		node["lat"] = 0.3;
		for (const auto &f : facilities)
		{
			YAML::Node entry;
			entry["type"] = f.first;
			entry["buildTime"] = f.second;
			node["facilities"].push_back(entry);
		}
		auto base = std::make_unique<Base>(rules.get());
		base->load(node, nullptr, false);
		return base;
	}
	/// A point the given number of degrees of arc north of the base.
	static std::unique_ptr<Waypoint> northOf(const Base &base, double degrees)
	{
		auto target = std::make_unique<Waypoint>();
		target->setLongitude(base.getLongitude());
		// Latitude is in radians. One degree of arc is 60 nautical miles, so 10 degrees are 600
		// miles and 30 degrees are 1800.
		target->setLatitude(base.getLatitude() + degrees * M_PI / 180.0);
		return target;
	}
};
}

TEST_F(RadarTest, AlienDetectionChance)
{
	const std::vector<std::pair<const char *, int>> nine(9, {"ROOM", 0});
	auto plain = makeBase(nine);
	// Nine rooms add 9 / 6 = 1 to the base value of 15. The arguments used in this test fit a
	// factor of n / 2 + 1 in whole numbers: 1 for 0 and 1, 2 for 3, and 3 for 4, hence 48.
	EXPECT_EQ(plain->getDetectionChance(0), 16);
	EXPECT_EQ(plain->getDetectionChance(1), 16);
	EXPECT_EQ(plain->getDetectionChance(4), 48);

	auto shielded = makeBase(nine);
	// A second load adds to the nine rooms instead of replacing them: the shield alone would give
	// 15 / 2 = 7, not 8.
	shielded->load(YAML::Load("{facilities: [{type: SHIELD}]}"), nullptr, false);
	EXPECT_EQ(shielded->getDetectionChance(0), (1 + 15) / 2);

	// Only finished facilities count, a shield under construction hides nothing.
	auto building = makeBase({{"ROOM", 0}, {"ROOM", 5}, {"SHIELD", 5}, {"ROOM", 0}, {"ROOM", 0}, {"ROOM", 0},
		{"ROOM", 0}, {"ROOM", 0}});
	// Six rooms are finished, which is just enough for the extra point, 6 / 6 + 15 = 16.
	EXPECT_EQ(building->getDetectionChance(0), 16);
	auto empty = makeBase({});
	EXPECT_EQ(empty->getDetectionChance(3), 2 * 15);
}

TEST_F(RadarTest, HyperWaveDecoderSeesAtOnce)
{
	auto base = makeBase({{"SMALL_RADAR", 0}, {"HYPER", 0}});
	auto target = northOf(*base, 10.0);
	const uint64_t seed = RNG::getSeed();
	EXPECT_EQ(base->detect(target.get()), 2);
	EXPECT_EQ(base->insideRadarRange(target.get()), 2);
	// An unchanged seed proves that no random number was drawn: a hyper-wave contact is certain.
	EXPECT_EQ(RNG::getSeed(), seed);

	auto unfinished = makeBase({{"SMALL_RADAR", 0}, {"HYPER", 3}});
	EXPECT_EQ(unfinished->insideRadarRange(target.get()), 1);
	// Beyond the small radar's 1500 miles only the unfinished decoder would reach.
	auto far = northOf(*base, 30.0);
	EXPECT_EQ(unfinished->insideRadarRange(far.get()), 0);
	EXPECT_EQ(base->insideRadarRange(far.get()), 2);
}

TEST_F(RadarTest, RadarsAddTheirChancesForOneRoll)
{
	// Both finished radars reach 1200 miles, so one roll is made against 10 + 20 = 30. The third
	// radar is still being built; counting it would raise the limit to 40.
	auto base = makeBase({{"SMALL_RADAR", 0}, {"LARGE_RADAR", 0}, {"SMALL_RADAR", 2}});
	auto target = northOf(*base, 20.0);
	int seen = 0;
	for (uint64_t seed = 1; seed <= 50; ++seed)
	{
		RNG::setSeed(seed);
		const bool expected = RNG::generate(0, 99) < 30;
		// Setting the seed again makes detect() draw the same number as the prediction above.
		RNG::setSeed(seed);
		const int result = base->detect(target.get());
		EXPECT_EQ(result, expected ? 1 : 0) << seed;
		seen += result;
	}
	// Both outcomes have to turn up within the 50 seeds, otherwise a constant answer could pass.
	EXPECT_GT(seen, 0);
	EXPECT_LT(seen, 50);

	// At 30 degrees (1800 miles) only the large radar covers: 20 %.
	auto farther = northOf(*base, 30.0);
	RNG::setSeed(7);
	const bool expected = RNG::generate(0, 99) < 20;
	RNG::setSeed(7);
	EXPECT_EQ(base->detect(farther.get()), expected ? 1 : 0);
}

TEST_F(RadarTest, UfoVisibilityScalesTheChanceWithTruncation)
{
	auto base = makeBase({{"FIFTEEN", 0}});
	// A very small UFO flying very low: visibility -50, so 15 % becomes 7 %.
	Ufo ufo(rules.get()->getUfo("SCOUT"));
	ufo.setAltitude("STR_VERY_LOW");
	ASSERT_EQ(ufo.getVisibility(), -50);
	// The offset of 0.05 radians is about 172 miles, well inside the range of 1500, so only the
	// chance decides.
	ufo.setLongitude(base->getLongitude());
	ufo.setLatitude(base->getLatitude() + 0.05);
	bool boundaryDrawn = false;
	for (uint64_t seed = 1; seed <= 400; ++seed)
	{
		RNG::setSeed(seed);
		const int r = RNG::generate(0, 99);
		// A draw of 7 is the one that separates a limit of 7 from 8, since 7.5 could also be
		// rounded up. Without such a draw the loop would prove nothing about truncation.
		boundaryDrawn = boundaryDrawn || r == 7;
		RNG::setSeed(seed);
		EXPECT_EQ(base->detect(&ufo), r < 7 ? 1 : 0) << seed;
	}
	EXPECT_TRUE(boundaryDrawn);
}

TEST_F(RadarTest, NoRollWithoutCoverage)
{
	// The target is 1800 miles away: too far for the small radar, while the large one would reach
	// it but is unfinished.
	auto base = makeBase({{"SMALL_RADAR", 0}, {"LARGE_RADAR", 4}});
	auto target = northOf(*base, 30.0);
	const uint64_t seed = RNG::getSeed();
	EXPECT_EQ(base->detect(target.get()), 0);
	EXPECT_EQ(base->insideRadarRange(target.get()), 0);
	EXPECT_EQ(RNG::getSeed(), seed);
}

TEST_F(RadarTest, RangeEqualToTheDistanceCovers)
{
	// A target right over the base is at distance 0, which a range of 0 still covers.
	auto base = makeBase({{"NEAR", 0}});
	auto over = northOf(*base, 0.0);
	EXPECT_EQ(base->insideRadarRange(over.get()), 1);
	// A hundredth of a degree is 0.6 miles, already more than a range of 0.
	auto beside = northOf(*base, 0.01);
	EXPECT_EQ(base->insideRadarRange(beside.get()), 0);
}
