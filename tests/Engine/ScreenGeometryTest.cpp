/*
 * Checks how a display size and a base picture size turn into scale factors, black bands and mouse
 * offsets, how a scale mode becomes a base resolution, when the hq filter applies and how a
 * screenshot is numbered. The Options globals are the shared input: a test sets what it needs,
 * calls a static Screen function and compares the result with hand-worked numbers. The fixture
 * resets those globals before and after its tests, while the screenshot test works on a temporary
 * directory and needs no fixture.
 */
#include <gtest/gtest.h>
#include <string>
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "Support/TempDir.h"

using namespace Orvane;

namespace
{

class ScreenGeometryTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Options::declareOptions();
		Options::resetDefault();
		Options::keepAspectRatio = true;
		Options::cursorInBlackBandsInWindow = false;
	}
	void TearDown() override
	{
		Options::resetDefault();
	}
};

TEST_F(ScreenGeometryTest, ExactMultipleHasNoBands)
{
	Screen::Geometry g = Screen::computeGeometry(1280, 800, 320, 200);
	EXPECT_DOUBLE_EQ(4.0, g.scaleX);
	EXPECT_DOUBLE_EQ(4.0, g.scaleY);
	EXPECT_EQ(0, g.topBlackBand + g.bottomBlackBand + g.leftBlackBand + g.rightBlackBand);
	EXPECT_EQ(0, g.cursorTopBlackBand + g.cursorLeftBlackBand);
}

TEST_F(ScreenGeometryTest, WiderDisplayGetsSideBands)
{
	// The height allows a factor of 4, so the picture is 1280 wide and the 160 spare columns split
	// into 80 and 80. The mouse scale is 1440 / 320 = 4.5 until the cursor option below ties it to
	// the picture, giving 1280 / 320 = 4.
	Screen::Geometry g = Screen::computeGeometry(1440, 800, 320, 200);
	EXPECT_DOUBLE_EQ(4.5, g.scaleX);
	EXPECT_DOUBLE_EQ(4.0, g.scaleY);
	EXPECT_EQ(80, g.leftBlackBand);
	EXPECT_EQ(80, g.rightBlackBand);
	EXPECT_EQ(0, g.topBlackBand);
	EXPECT_EQ(0, g.bottomBlackBand);
	// The mouse is read over the whole window.
	EXPECT_EQ(0, g.cursorLeftBlackBand);

	Options::cursorInBlackBandsInWindow = true;
	g = Screen::computeGeometry(1440, 800, 320, 200);
	EXPECT_DOUBLE_EQ(4.0, g.scaleX);
	EXPECT_EQ(80, g.cursorLeftBlackBand);
	EXPECT_EQ(0, g.cursorTopBlackBand);
}

TEST_F(ScreenGeometryTest, OddBandWidthGoesToTheRight)
{
	// Of the 161 spare columns, 161 / 2 truncates to 80 on the left and the right takes the other
	// 81, so picture and bands still add up to 1441.
	Screen::Geometry g = Screen::computeGeometry(1441, 800, 320, 200);
	EXPECT_EQ(80, g.leftBlackBand);
	EXPECT_EQ(81, g.rightBlackBand);
}

TEST_F(ScreenGeometryTest, TallerDisplayWithNonSquarePixels)
{
	Options::nonSquarePixelRatio = true;
	Screen::Geometry g = Screen::computeGeometry(1280, 1000, 320, 200);
	EXPECT_DOUBLE_EQ(4.0, g.scaleX);
	EXPECT_DOUBLE_EQ(5.0, g.scaleY);
	// Picture height floor(200 * 4 * 1.2) = 960.
	EXPECT_EQ(20, g.topBlackBand);
	EXPECT_EQ(20, g.bottomBlackBand);
	EXPECT_EQ(0, g.leftBlackBand + g.rightBlackBand);

	// A resizable window keeps square pixels: picture 800 high.
	Options::allowResize = true;
	g = Screen::computeGeometry(1280, 1000, 320, 200);
	EXPECT_EQ(100, g.topBlackBand);
	EXPECT_EQ(100, g.bottomBlackBand);
}

TEST_F(ScreenGeometryTest, CursorInBandsFollowsThePictureRows)
{
	Options::nonSquarePixelRatio = true;
	Options::cursorInBlackBandsInWindow = true;
	Screen::Geometry g = Screen::computeGeometry(1280, 1000, 320, 200);
	EXPECT_EQ(20, g.cursorTopBlackBand);
	// The bottom row of the 960-row picture must map to the last base row.
	EXPECT_DOUBLE_EQ(4.8, g.scaleY);
	// Window row 979 is the picture's last one: 979 - 20 = 959, and 959 / 4.8 is about 199.8, cut
	// to 199. With the offset left in, 979 / 4.8 would give row 203, outside the 200 base rows.
	EXPECT_EQ(199, static_cast<int>((20 + 959 - g.cursorTopBlackBand) / g.scaleY));
}

TEST_F(ScreenGeometryTest, CursorInBandsOptionFollowsTheWindowKind)
{
	struct Case
	{
		bool fullscreen, borderless, inFullscreen, inWindow, inBorderless;
		int expectedLeft;
	};
	// A row turns on either just the option for its own window kind, expecting 80, or just the two
	// others, expecting 0. The second row sets both window flags and still gives 0, so fullscreen
	// decides ahead of borderless.
	const Case cases[] = {
		{true, false, true, false, false, 80},
		{true, true, false, true, true, 0},
		{false, true, false, false, true, 80},
		{false, true, true, true, false, 0},
		{false, false, false, true, false, 80},
		{false, false, true, false, true, 0},
	};
	for (const Case &c : cases)
	{
		Options::fullscreen = c.fullscreen;
		Options::borderless = c.borderless;
		Options::cursorInBlackBandsInFullscreen = c.inFullscreen;
		Options::cursorInBlackBandsInWindow = c.inWindow;
		Options::cursorInBlackBandsInBorderlessWindow = c.inBorderless;
		EXPECT_EQ(c.expectedLeft, Screen::computeGeometry(1440, 800, 320, 200).cursorLeftBlackBand)
			<< c.fullscreen << c.borderless;
	}
}

TEST_F(ScreenGeometryTest, NoAspectKeepingStretchesThePicture)
{
	Options::keepAspectRatio = false;
	Options::nonSquarePixelRatio = true;
	Options::cursorInBlackBandsInWindow = true;
	Screen::Geometry g = Screen::computeGeometry(1280, 1000, 320, 200);
	EXPECT_DOUBLE_EQ(4.0, g.scaleX);
	EXPECT_DOUBLE_EQ(5.0, g.scaleY);
	EXPECT_EQ(0, g.topBlackBand + g.bottomBlackBand + g.leftBlackBand + g.rightBlackBand);
	EXPECT_EQ(0, g.cursorTopBlackBand + g.cursorLeftBlackBand);
}

TEST_F(ScreenGeometryTest, UpdateScaleModes)
{
	struct Case
	{
		int mode, displayWidth, displayHeight;
		bool nonSquare;
		int width, height;
	};
	// Modes 3 and 4 divide the display by 3 and 2, and non-square pixels divide the height by a
	// further 1.2: 1200 / 3 / 1.2 = 333.3, stored as 333. Sizes do not drop below 320x200, so
	// 500x300, halved to 250x150, is raised. Mode 9 gives 320x200 too, yet is stored unchanged as
	// the scale.
	const Case cases[] = {
		{0, 1280, 960, false, 320, 200},
		{1, 1280, 960, false, 480, 300},
		{2, 1280, 960, false, 640, 400},
		{3, 800, 600, false, 320, 200},
		{3, 1920, 1200, true, 640, 333},
		{4, 1280, 960, true, 640, 400},
		{4, 500, 300, false, 320, 200},
		{5, 640, 400, false, 640, 400},
		{5, 1280, 960, true, 1280, 800},
		{9, 1280, 960, false, 320, 200},
	};
	for (const Case &c : cases)
	{
		Options::displayWidth = c.displayWidth;
		Options::displayHeight = c.displayHeight;
		Options::nonSquarePixelRatio = c.nonSquare;
		int scale = -1, width = 0, height = 0;
		Screen::updateScale(scale, c.mode, width, height, false);
		EXPECT_EQ(c.mode, scale);
		EXPECT_EQ(c.width, width) << "mode " << c.mode;
		EXPECT_EQ(c.height, height) << "mode " << c.mode;
		EXPECT_EQ(320, Options::baseXResolution);
		EXPECT_EQ(200, Options::baseYResolution);
	}
}

TEST_F(ScreenGeometryTest, UpdateScaleWithChangeSetsTheBaseResolution)
{
	Options::displayWidth = 1280;
	Options::displayHeight = 800;
	Screen::updateScale(Options::geoscapeScale, 4, Options::baseXGeoscape, Options::baseYGeoscape, true);
	EXPECT_EQ(4, Options::geoscapeScale);
	EXPECT_EQ(640, Options::baseXGeoscape);
	EXPECT_EQ(400, Options::baseYGeoscape);
	EXPECT_EQ(640, Options::baseXResolution);
	EXPECT_EQ(400, Options::baseYResolution);
}

TEST_F(ScreenGeometryTest, HqFilterNeedsAnExactEqualFactor)
{
	Options::baseXResolution = 320;
	Options::baseYResolution = 200;
	struct Case
	{
		int width, height;
		bool expected;
	};
	// Equal factors of 2, 3 and 4 pass. 1600x1000 is an exact 5, 640x600 is 2 by 3 and 320x200 is
	// 1, so they fail.
	const Case cases[] = {
		{640, 400, true}, {960, 600, true}, {1280, 800, true},
		{320, 200, false}, {1600, 1000, false}, {640, 600, false}, {1280, 400, false},
	};
	Options::useHQXFilter = true;
	for (const Case &c : cases)
	{
		Options::displayWidth = c.width;
		Options::displayHeight = c.height;
		EXPECT_EQ(c.expected, Screen::hqFilterCondition()) << c.width << "x" << c.height;
	}
	Options::useHQXFilter = false;
	Options::displayWidth = 640;
	Options::displayHeight = 400;
	EXPECT_FALSE(Screen::hqFilterCondition());
}

TEST(ScreenshotNameTest, FirstFreeNumberWithAtLeastThreeDigits)
{
	TempDir dir;
	EXPECT_EQ(dir.path() + "screen000.png", Screen::nextScreenshotPath(dir.path()));
	dir.write("screen000.png", "x");
	dir.write("screen001.png", "x");
	EXPECT_EQ(dir.path() + "screen002.png", Screen::nextScreenshotPath(dir.path()));
	// Once 000 to 999 are taken, the next name needs a fourth digit: three is a minimum width, not
	// a limit.
	for (int n = 2; n <= 999; ++n)
	{
		char name[32];
		std::snprintf(name, sizeof(name), "screen%03d.png", n);
		dir.write(name, "x");
	}
	EXPECT_EQ(dir.path() + "screen1000.png", Screen::nextScreenshotPath(dir.path()));
}

}
