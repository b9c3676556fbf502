#include <gtest/gtest.h>
#include <tuple>
#include <vector>
#include "Engine/Surface.h"
#include "Geoscape/DogfightState.h"

// The interception window's layout and drawing rules, on plain surfaces.

using namespace Orvane;

namespace
{

TEST(DogfightWindow, PlacesByNumberAndCount)
{
	// Number, count, screen width and height, then the window's corner.
	const std::vector<std::tuple<int, int, int, int, int, int>> cases = {{1, 1, 320, 200, 80, 52},
		{1, 1, 640, 400, 240, 152}, {1, 2, 320, 200, 80, 0}, {2, 2, 320, 200, 80, 104}, {1, 3, 320, 200, 80, 0},
		{2, 3, 320, 200, 0, 104}, {3, 3, 320, 200, 160, 104}, {4, 4, 320, 200, 160, 104}, {2, 6, 320, 200, 160, 0}};
	for (const auto &[number, count, w, h, x, y] : cases)
	{
		int px = -1, py = -1;
		DogfightState::windowPosition(number, count, w, h, px, py);
		EXPECT_EQ(px, x) << number << " of " << count;
		EXPECT_EQ(py, y) << number << " of " << count;
	}
}

TEST(DogfightWindow, UfoPatternComesIntoViewAsTheCraftClosesIn)
{
	EXPECT_EQ(DogfightState::ufoPatternTop(640), -12);
	EXPECT_EQ(DogfightState::ufoPatternTop(560), -2);
	EXPECT_EQ(DogfightState::ufoPatternTop(64), 60);
	// Patterns grow with the size class and are shades 0 to 5.
	for (const auto &pattern : DogfightState::UFO_PATTERNS)
		for (const char *row : pattern)
			for (int c = 0; c < 13; ++c)
				EXPECT_TRUE(row[c] >= '0' && row[c] <= '5');
}

TEST(DogfightWindow, DamagePaintsItsShareOfTheCraftRows)
{
	// Percent of damage, rows painted from the top.
	for (const auto &[percent, rows] : std::vector<std::pair<int, int>>{{50, 10}, {100, 20}, {0, 0}, {4, 0}, {5, 1}})
	{
		Surface picture(22, 25);
		for (int y = 2; y < 22; ++y)
		{
			picture.setPixel(11, y, 164);
			picture.setPixel(3, y, 7); // not a craft colour
		}
		ASSERT_EQ(DogfightState::craftHeight(picture), 20);
		EXPECT_EQ(DogfightState::paintDamageRows(picture, percent, 20, 13), rows) << percent;
		for (int y = 2; y < 22; ++y)
		{
			EXPECT_EQ(picture.getPixel(11, y), y < 2 + rows ? 13 : 164) << percent << " row " << y;
			EXPECT_EQ(picture.getPixel(3, y), 7);
		}
	}
}

TEST(DogfightWindow, RangeMarksStayInsideTheirSurface)
{
	Surface mark(21, 74);
	DogfightState::drawRangeMark(mark, 45, 1);
	EXPECT_EQ(mark.getPixel(2, 29), 111);
	EXPECT_EQ(mark.getPixel(20, 29), 111);
	EXPECT_EQ(mark.getPixel(2, 57), 111);
	EXPECT_EQ(mark.getPixel(0, 57), 111);
	EXPECT_EQ(mark.getPixel(3, 29), 0);
	Surface right(21, 74);
	DogfightState::drawRangeMark(right, 10, 2);
	EXPECT_EQ(right.getPixel(0, 64), 111);
	EXPECT_EQ(right.getPixel(18, 57), 111);
	EXPECT_EQ(right.getPixel(20, 57), 111);
	// A range past the view's top: only the line below row 0 is drawn.
	Surface far(21, 74);
	DogfightState::drawRangeMark(far, 200, 1);
	EXPECT_EQ(far.getPixel(2, 0), 111);
	EXPECT_EQ(far.getPixel(4, 0), 0);
}

}
