#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "Engine/Options.h"
#include "Engine/Palette.h"
#include "Engine/SpriteSet.h"
#include "Geoscape/LandMap.h"
#include "Rules/RuleCity.h"
#include "Rules/RuleRegion.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

const double DEG = 3.141592653589793 / 180;

/// The sample data folder as the game reads it, written once, with the base rule set.
struct SampleGlobe : ::testing::Test
{
	static std::unique_ptr<TempDir> folder;
	static std::unique_ptr<Ruleset> rules;
	static std::unique_ptr<LandMap> land;

	static void SetUpTestSuite()
	{
		folder = std::make_unique<TempDir>();
		Fixtures::writeSampleData(folder->path());
		land = std::make_unique<LandMap>(LandMap::fromWorldFile(folder->path() + "GEODATA/WORLD.DAT"));
		const std::string oldData = Options::dataFolder;
		const std::vector<std::string> oldSearch = Options::searchFolders;
		Options::dataFolder = folder->path();
		Options::searchFolders.clear();
		rules = std::make_unique<Ruleset>();
		rules->loadRulesets({"Keru1Ruleset"});
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
	}
	static void TearDownTestSuite()
	{
		land.reset();
		rules.reset();
		folder.reset();
	}
};
std::unique_ptr<TempDir> SampleGlobe::folder;
std::unique_ptr<Ruleset> SampleGlobe::rules;
std::unique_ptr<LandMap> SampleGlobe::land;

TEST_F(SampleGlobe, EveryCityLiesOnLand)
{
	int cities = 0;
	for (const std::string &name : rules->getRegionsList())
	{
		for (const RuleCity *city : rules->getRegion(name)->getCities())
		{
			++cities;
			EXPECT_TRUE(land->isPointOverLand(city->getLongitude(), city->getLatitude())) << city->getName();
		}
	}
	EXPECT_GT(cities, 80);
}

TEST_F(SampleGlobe, LandingCityAndBaseZonesAreMostlyLand)
{
	for (const std::string &name : rules->getRegionsList())
	{
		const RuleRegion *region = rules->getRegion(name);
		const std::vector<MissionZone> &zones = region->getMissionZones();
		for (size_t zone : {1u, 2u, 4u})
		{
			if (zone >= zones.size())
				continue;
			for (const MissionArea &a : zones[zone].areas)
			{
				// A grid of points a tenth of the area apart, on both axes.
				int points = 0, onLand = 0;
				for (int i = 0; i < 10; ++i)
				{
					for (int j = 0; j < 10; ++j)
					{
						const double lon = a.lonMin + (a.lonMax - a.lonMin) * (i + 0.5) / 10;
						const double lat = a.latMin + (a.latMax - a.latMin) * (j + 0.5) / 10;
						++points;
						onLand += land->isPointOverLand(lon * DEG, lat * DEG);
					}
				}
				EXPECT_GE(2 * onLand, points) << name << " zone " << zone << " area " << a.lonMin << ", " << a.latMin;
			}
		}
	}
}

TEST_F(SampleGlobe, TexturesAndPaletteFitTheGlobe)
{
	EXPECT_GT(land->size(), 500u);
	std::set<int> textures;
	for (size_t i = 0; i < land->size(); ++i)
		textures.insert(land->getPolygon(i).getTexture());
	EXPECT_GE(textures.size(), 10u);

	SpriteSet set(32, 32);
	set.loadDat(folder->path() + "GEOGRAPH/TEXTURE.DAT");
	EXPECT_EQ(set.getFrames().size(), 39u);

	Palette palette;
	palette.loadDat(folder->path() + "GEODATA/PALETTES.DAT", 256, 0);
	const SDL_Color *c = palette.getColors();
	auto light = [](const SDL_Color &k) { return k.r * 30 + k.g * 59 + k.b * 11; };
	// One ocean ramp: bright blue at 192, darker at every step, nearly black at 223.
	EXPECT_GT(c[192].b, 200);
	EXPECT_GT(c[192].b, c[192].r);
	for (int i = 193; i < 224; ++i)
		EXPECT_LE(light(c[i]), light(c[i - 1])) << i;
	EXPECT_LT(light(c[223]), 2000);
	// Marker pairs: each even entry a lighter shade of the odd one before it.
	for (int i = 1; i < 15; i += 2)
		EXPECT_GT(light(c[i + 1]), light(c[i])) << i;
	// Names and borders are drawn in the colour plus their ink: they stand out on the lit
	// ocean and on the darkest land of the far band alike.
	for (int ink : {134, 135, 139, 140, 162, 240, 241})
	{
		EXPECT_GT(std::abs(light(c[ink]) - light(c[192])), 1200) << ink;
		EXPECT_GT(std::abs(light(c[ink]) - light(c[4 * 16 + 11])), 1200) << ink;
	}
}

}
