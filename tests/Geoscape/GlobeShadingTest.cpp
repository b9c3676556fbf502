#include <gtest/gtest.h>
#include <cmath>
#include "Campaign/GameClock.h"
#include "Geoscape/GlobeShading.h"
#include "Geoscape/LandMap.h"
#include "GlobeFixture.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

const double PI = 3.141592653589793;

TEST(GlobeShading, TheShadeTableRunsFromDayToNight)
{
	struct Case
	{
		int index, shade;
	};
	const Case cases[] = {{-120, 0}, {-67, 0}, {-66, 1}, {-49, 1}, {-48, 2}, {-34, 2}, {-33, 3}, {-23, 3}, {-22, 4},
						  {-16, 4},	 {-15, 5}, {-12, 5}, {-11, 6}, {-10, 6}, {-9, 7},	 {0, 16},	{8, 24},  {9, 25},
						  {10, 25},	 {11, 26}, {13, 26}, {14, 27}, {18, 27}, {19, 28}, {26, 28}, {27, 29}, {38, 29},
						  {39, 30},	 {54, 30}, {55, 31}, {74, 31}, {75, 32}, {86, 32}, {87, 33}, {98, 33}, {99, 34}, {120, 34}};
	for (const Case &c : cases)
		EXPECT_EQ(globeShade(c.index), c.shade) << c.index;
}

TEST(GlobeShading, AtNoonOnNewYearsDayTheSunStandsOverLongitudeZero)
{
	const GameClock noon(0, 0, 12, 5, 1, 1, 1999);
	SunDirection sun = computeSunDirection(noon, 0.0, 0.0, false);
	EXPECT_NEAR(sun.x, 0.0, 1e-15);
	EXPECT_NEAR(sun.y, 0.0, 1e-15);
	EXPECT_NEAR(sun.z, 1.0, 1e-15);
	// Six hours later it stands over 90 degrees west: on the left of a view centred on
	// longitude 0, behind one turned a quarter east, overhead of one turned a quarter west.
	sun = computeSunDirection(GameClock(0, 0, 18, 5, 1, 1, 1999), 0.0, 0.0, false);
	EXPECT_NEAR(sun.x, -1.0, 1e-15);
	sun = computeSunDirection(GameClock(0, 0, 18, 5, 1, 1, 1999), PI / 2, 0.0, false);
	EXPECT_NEAR(sun.z, -1.0, 1e-15);
	sun = computeSunDirection(GameClock(0, 0, 18, 5, 1, 1, 1999), -PI / 2, 0.0, false);
	EXPECT_NEAR(sun.z, 1.0, 1e-15);
}

TEST(GlobeShading, SeasonsMoveTheSunNorthInTheMiddleOfTheYear)
{
	EXPECT_NEAR(seasonFactor(0.219), 0.0, 1e-15);
	EXPECT_NEAR(seasonFactor(0.719), 0.0, 1e-15);
	EXPECT_NEAR(seasonFactor(0.469), -0.261, 1e-15);
	EXPECT_NEAR(seasonFactor(0.969), 0.261, 1e-15);
	// Late June: with seasons on, the noon sun tilts towards the north pole (up).
	const GameClock june(0, 0, 12, 1, 21, 6, 1999);
	const SunDirection summer = computeSunDirection(june, 0.0, 0.0, true);
	EXPECT_LT(summer.y, -0.2);
	EXPECT_NEAR(summer.x * summer.x + summer.y * summer.y + summer.z * summer.z, 1.0, 1e-12);
	EXPECT_EQ(computeSunDirection(june, 0.0, 0.0, false).y, 0.0);
	// A leap year counts its days by its own calendar.
	const SunDirection leap = computeSunDirection(GameClock(0, 0, 12, 1, 1, 3, 2000), 0.0, 0.0, true);
	const SunDirection common = computeSunDirection(GameClock(0, 0, 12, 1, 1, 3, 1999), 0.0, 0.0, true);
	EXPECT_NE(leap.y, common.y);
}

TEST(GlobeShading, PixelShades)
{
	const SunDirection overhead = {0, 0, 1};
	// A normal at 88.4 degrees from the sun: index -7, shade 9.
	const double b = 0.0282, a = std::sqrt(1 - b * b);
	struct Case
	{
		Uint8 color;
		double nx, nz;
		int noise;
		Uint8 result;
	};
	const Case cases[] = {
		{37, a, b, 0, 40},		// land darkens by a third of the shade
		{45, 0, -1, 0, 47},		// ... but never past the end of its group
		{45, 0, 1, 3, 45},		// lit land keeps its colour
		{210, 0, 1, 0, 192},	// lit ocean is the brightest blue
		{200, a, b, 0, 201},	// dark ocean takes the shade along the ramp
		{200, 0, -1, 0, 223},	// ... down to its darkest
		{0, a, b, 0, 9},		// colour 0 becomes the shade
		{37, a, b, 3, 39},		// the noise lightens
		{37, 0, std::nan(""), 0, 37}, // a normal of no number counts as lit
	};
	for (const Case &c : cases)
		EXPECT_EQ(shadeGlobePixel(overhead, c.color, c.nx, 0.0, c.nz, c.noise), c.result) << int(c.color) << " " << c.nz;
}

TEST(GlobeShading, LightLevelsFollowTheSun)
{
	EXPECT_EQ(globeLightLevel(GameClock(0, 0, 12, 5, 1, 1, 1999), 0.0, 0.0, false), 0);
	EXPECT_EQ(globeLightLevel(GameClock(0, 0, 0, 5, 1, 1, 1999), 0.0, 0.0, false), 15);
	// Towards dusk the level climbs through the middle of its range.
	int last = 0;
	for (int minute = 0; minute < 120; minute += 10)
	{
		const int level = globeLightLevel(GameClock(0, minute % 60, 17 + minute / 60, 5, 1, 1, 1999), 0.0, 0.0, false);
		EXPECT_GE(level, last);
		last = level;
	}
	EXPECT_GT(last, 5);
}

TEST_F(GlobeTest, TextureAndShadeAtAPoint)
{
	const LandMap land = LandMap::fromWorldFile(worldFile);
	const double d = PI / 180;
	const GameClock noon(0, 0, 12, 5, 1, 1, 1999);
	TextureAndShade at = getTextureAndShadeAt(land, noon, 5 * d, 5 * d, false);
	EXPECT_EQ(at.texture, 1);
	EXPECT_EQ(at.shade, 0);
	at = getTextureAndShadeAt(land, GameClock(0, 0, 0, 5, 1, 1, 1999), 25 * d, -5 * d, false);
	EXPECT_EQ(at.texture, 2);
	EXPECT_EQ(at.shade, 15);
	at = getTextureAndShadeAt(land, noon, 90 * d, 0.0, false);
	EXPECT_EQ(at.texture, -1);

	// The globe answers the same at the campaign's time, whatever its view.
	Globe globe(game.get(), 128, 100, 256, 200);
	globe.centerOn(3.0, 1.0);
	at = globe.getTextureAndShadeAt(25 * d, -5 * d);
	EXPECT_EQ(at.texture, 2);
	EXPECT_EQ(at.shade, 0);
	EXPECT_EQ(globe.getCenterLongitude(), 3.0);
}

}
