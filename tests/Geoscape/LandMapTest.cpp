#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <thread>
#include <vector>
#include "Engine/Exception.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Geoscape/GlobeView.h"
#include "Geoscape/LandMap.h"
#include "Rules/RuleRegion.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include "fixtures/SampleGlobe.h"
#include "fixtures/WorldDatWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

const double PI = 3.141592653589793;

/// The land test as the globe states it: the view moved onto the point, every polygon
/// tried in order.
int directFind(const LandMap &land, const GlobeView &globe, double lon, double lat)
{
	const GlobeView view = globe.centeredOn(lon, lat);
	for (size_t i = 0; i < land.size(); ++i)
		if (view.isPointInPolygon(land.getPolygon(i), lon, lat))
			return static_cast<int>(i);
	return -1;
}

/// The sample world, read back from its file.
const LandMap &sampleLand()
{
	static const LandMap land = [] {
		TempDir dir;
		const std::string path = dir.path() + "WORLD.DAT";
		writeWorldDat(path, sampleWorld());
		return LandMap::fromWorldFile(path);
	}();
	return land;
}

TEST(LandMap, AgreesWithTheDirectTestOnRandomPointsOfTheSampleWorld)
{
	const LandMap &land = sampleLand();
	ASSERT_GT(land.size(), 500u);
	// As the globe of the world map at 320 x 200 asks: its radius and centre pixel.
	const GlobeView globe(0.0, 0.0, 128, 100, 90.0);
	// Projecting every polygon for every point is slow: four threads share the points, and
	// an unoptimised build checks a tenth of them.
#ifdef NDEBUG
	const int Threads = 4, PerThread = 25000;
#else
	const int Threads = 4, PerThread = 2500;
#endif
	std::vector<int> mismatches(Threads, 0), onLand(Threads, 0);
	std::vector<std::pair<double, double>> example(Threads);
	std::vector<std::thread> threads;
	for (int t = 0; t < Threads; ++t)
	{
		threads.emplace_back([&, t] {
			std::mt19937_64 random(20240601 + t);
			std::uniform_real_distribution<double> lon(-0.5, 2 * PI + 0.5), z(-1.0, 1.0);
			for (int i = 0; i < PerThread; ++i)
			{
				const double lo = lon(random), la = std::asin(z(random));
				const int expected = directFind(land, globe, lo, la);
				if (land.findPolygon(lo, la) != expected && mismatches[t]++ == 0)
					example[t] = {lo, la};
				onLand[t] += expected != -1;
			}
		});
	}
	for (std::thread &thread : threads)
		thread.join();
	for (int t = 0; t < Threads; ++t)
		EXPECT_EQ(mismatches[t], 0) << "first at " << example[t].first << ", " << example[t].second;
	// Roughly the share of the globe the continents cover.
	const int total = std::accumulate(onLand.begin(), onLand.end(), 0);
	EXPECT_GT(total, Threads * PerThread * 15 / 100);
	EXPECT_LT(total, Threads * PerThread * 45 / 100);
}

TEST(LandMap, HostilePolygonsGetTheSameAnswersAsTheDirectTest)
{
	// Huge, folded, degenerate and polar polygons, which no cap may skip wrongly.
	std::vector<WorldRecord> records;
	const int16_t shapes[][8] = {{0, -720, 1440, -720, 1440, 720, 0, 720},	   {0, 0, 2879, 0, 1440, 700, -1, 0},
								 {100, 100, 100, 100, 100, 100, 100, 100}, {0, 700, 960, 700, 1920, 700, 2880, 720},
								 {-2000, 0, 2000, 0, 2000, 0, -2000, 30},  {0, -720, 1440, 720, 2879, -720, 1000, 0}};
	for (const auto &s : shapes)
	{
		WorldRecord r;
		for (int i = 0; i < 4; ++i)
		{
			r.lon[i] = s[2 * i];
			r.lat[i] = s[2 * i + 1];
		}
		r.triangle = s[6] == -1;
		records.push_back(r);
	}
	TempDir dir;
	const std::string path = dir.path() + "WORLD.DAT";
	writeWorldDat(path, records);
	const LandMap land = LandMap::fromWorldFile(path);
	// Near the poles and along folded edges the answer may hang on rounding: the test
	// looks from a unit globe, as the land map does.
	const GlobeView globe;
	std::mt19937_64 random(7);
	std::uniform_real_distribution<double> lon(0.0, 2 * PI), lat(-PI / 2, PI / 2);
	for (int i = 0; i < 20000; ++i)
	{
		const double lo = lon(random), la = lat(random);
		ASSERT_EQ(land.findPolygon(lo, la), directFind(land, globe, lo, la)) << lo << ", " << la;
	}
	EXPECT_EQ(land.findPolygon(std::nan(""), 0.0), -1);
	EXPECT_EQ(land.findPolygon(0.0, INFINITY), -1);
}

TEST(LandMap, TexturesAndTheFirstPolygonWin)
{
	std::vector<WorldRecord> records(2);
	for (int k = 0; k < 2; ++k)
	{
		const int16_t lons[4] = {0, 80, 80, 0}, lats[4] = {0, 0, 80, 80};
		for (int i = 0; i < 4; ++i)
		{
			records[k].lon[i] = static_cast<int16_t>(lons[i] + 40 * k);
			records[k].lat[i] = lats[i];
		}
		records[k].texture = static_cast<int16_t>(3 + k);
	}
	TempDir dir;
	writeWorldDat(dir.path() + "W.DAT", records);
	const LandMap land = LandMap::fromWorldFile(dir.path() + "W.DAT");
	const double d = PI / 180;
	EXPECT_EQ(land.getTextureAt(2 * d, 5 * d), 3);
	EXPECT_EQ(land.getTextureAt(7 * d, 5 * d), 3);
	EXPECT_EQ(land.getTextureAt(13 * d, 5 * d), 4);
	EXPECT_EQ(land.getTextureAt(20 * d, 5 * d), -1);
	EXPECT_TRUE(land.isPointOverLand(13 * d, 5 * d));
	EXPECT_FALSE(land.isPointOverLand(5 * d, -5 * d));
	EXPECT_THROW(LandMap::fromWorldFile(dir.path() + "none.dat"), Exception);
}

/// The base rule set's regions.
struct SampleRegions : ::testing::Test
{
	static std::unique_ptr<Ruleset> rules;
	static void SetUpTestSuite()
	{
		const std::string oldData = Options::dataFolder;
		const std::vector<std::string> oldSearch = Options::searchFolders;
		Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
		Options::searchFolders.clear();
		rules = std::make_unique<Ruleset>();
		rules->loadRulesets({"Keru1Ruleset"});
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
	}
	static void TearDownTestSuite() { rules.reset(); }
};
std::unique_ptr<Ruleset> SampleRegions::rules;

TEST_F(SampleRegions, MissionLandPointsOfTheSampleWorldAreOnLand)
{
	const LandMap &land = sampleLand();
	RNG::setSeed(99);
	int searches = 0;
	for (const std::string &name : rules->getRegionsList())
	{
		const RuleRegion *region = rules->getRegion(name);
		for (int zone : {1, 2, 4})
		{
			if (static_cast<size_t>(zone) >= region->getMissionZones().size() || region->getMissionZones()[zone].areas.empty())
				continue;
			for (int n = 0; n < 50; ++n, ++searches)
			{
				// The missions' search: up to 100 points of the zone until one is over land
				// and inside the region.
				bool found = false;
				for (int tries = 0; tries < 100 && !found; ++tries)
				{
					const auto p = region->getRandomPoint(zone);
					found = land.isPointOverLand(p.first, p.second) && region->containsPoint(p.first, p.second);
				}
				EXPECT_TRUE(found) << name << " zone " << zone;
			}
		}
	}
	EXPECT_GT(searches, 1000);
}

}
