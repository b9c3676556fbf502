#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <random>
#include <vector>
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Geoscape/GlobeView.h"
#include "Geoscape/LandMap.h"
#include "Rules/RuleRegion.h"
#include "Rules/Ruleset.h"
#include "fixtures/SampleGlobe.h"

using namespace Orvane;

namespace
{

const double PI = 3.141592653589793;

const LandMap &sampleLand()
{
	static const LandMap land = [] {
		const std::string path =
			(std::filesystem::temp_directory_path() / ("orvane-bench-world-" + std::to_string(getpid()) + ".dat")).string();
		Fixtures::writeWorldDat(path, Fixtures::sampleWorld());
		LandMap map = LandMap::fromWorldFile(path);
		std::filesystem::remove(path);
		return map;
	}();
	return land;
}

/// 20,000 points spread evenly over the sphere.
const std::vector<std::pair<double, double>> &randomPoints()
{
	static const std::vector<std::pair<double, double>> points = [] {
		std::mt19937_64 random(1);
		std::uniform_real_distribution<double> lon(0.0, 2 * PI), z(-1.0, 1.0);
		std::vector<std::pair<double, double>> out;
		for (int i = 0; i < 20000; ++i)
			out.push_back({lon(random), std::asin(z(random))});
		return out;
	}();
	return points;
}

/// The test as the globe states it: the view moved onto the point, every polygon in turn.
bool directOverLand(const LandMap &land, double lon, double lat)
{
	const GlobeView view(lon, lat);
	for (size_t i = 0; i < land.size(); ++i)
		if (view.isPointInPolygon(land.getPolygon(i), lon, lat))
			return true;
	return false;
}

}

// One land test per iteration, over the sample world, the points taken in turn.
static void BM_LandMapOverLand(benchmark::State &state)
{
	const LandMap &land = sampleLand();
	const auto &points = randomPoints();
	// The answers must be those of the direct test before any time counts.
	for (const auto &p : points)
		if (land.isPointOverLand(p.first, p.second) != directOverLand(land, p.first, p.second))
			std::abort();
	size_t i = 0;
	for (auto _ : state)
	{
		const auto &p = points[i];
		benchmark::DoNotOptimize(land.isPointOverLand(p.first, p.second));
		i = i + 1 == points.size() ? 0 : i + 1;
	}
	state.counters["polygons"] = static_cast<double>(land.size());
}
BENCHMARK(BM_LandMapOverLand);

static void BM_DirectOverLand(benchmark::State &state)
{
	const LandMap &land = sampleLand();
	const auto &points = randomPoints();
	size_t i = 0;
	for (auto _ : state)
	{
		const auto &p = points[i];
		benchmark::DoNotOptimize(directOverLand(land, p.first, p.second));
		i = i + 1 == points.size() ? 0 : i + 1;
	}
}
BENCHMARK(BM_DirectOverLand);

// The alien missions' search for ground: up to 100 points of a zone until one is over land
// and inside the region. A zone of open sea makes every search use all 100 tries.
static void BM_MissionLandPointSearch(benchmark::State &state)
{
	const LandMap &land = sampleLand();
	RuleRegion region("STR_PACIFIC");
	YAML::Node node = YAML::Load("{type: STR_PACIFIC, areas: [[180, 230, -20, 20]], missionZones: [[], [[190, 220, -15, 15]]]}");
	region.load(node);
	RNG::setSeed(5);
	for (auto _ : state)
	{
		std::pair<double, double> p;
		for (int tries = 0; tries < 100; ++tries)
		{
			p = region.getRandomPoint(1);
			if (land.isPointOverLand(p.first, p.second) && region.containsPoint(p.first, p.second))
				break;
		}
		benchmark::DoNotOptimize(p);
	}
}
BENCHMARK(BM_MissionLandPointSearch)->Unit(benchmark::kMicrosecond);
