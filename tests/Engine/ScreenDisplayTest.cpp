/*
 * Drives a real Screen and reads back what lands on the display surface, covering mode choice,
 * palette pushes, scaling, screenshots, keys and resets. Tests set the global Options first and
 * then call open, because the Screen takes its sizes from them. Drawing goes to the surface from
 * getSurface and reaches the display at flip. Asking for that surface also counts as drawing: a
 * flip pushes waiting palette changes to an 8-bit display only after it, which is what settle
 * relies on.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <lodepng.h>
#include "Engine/InputEvent.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/Screen.h"
#include "Engine/Surface.h"
#include "Engine/Timer.h"
#include "Support/TempDir.h"

using namespace Orvane;

namespace
{

/// The display under SDL's dummy video driver, whose pixels can be read back.
class ScreenDisplayTest : public ::testing::Test
{
protected:
	// The options are globals, so they return to defaults before each test; userFolder then points
	// at the temporary folder, where the screenshot key looks for a free name.
	void SetUp() override
	{
		Options::declareOptions();
		Options::resetDefault();
		Options::userFolder = dir.path();
		ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
	}
	void TearDown() override
	{
		// The screen is destroyed before SDL_Quit, so its destructor does not run after SDL has
		// shut down.
		screen.reset();
		SDL_Quit();
		Options::resetDefault();
		Options::userFolder.clear();
		Timer::slowDownFactor = 1;
	}

	// Options such as useHQXFilter or keepAspectRatio must be set before this call to take part in
	// the mode choice. The reference lasts until the fixture drops the screen or open is called
	// again.
	Screen &open(int width, int height, int baseWidth = 320, int baseHeight = 200)
	{
		Options::displayWidth = width;
		Options::displayHeight = height;
		Options::baseXResolution = baseWidth;
		Options::baseYResolution = baseHeight;
		screen = std::make_unique<Screen>();
		return *screen;
	}

	static Uint8 displayPixel(const Screen &s, int x, int y)
	{
		const SDL_Surface *display = s.getDisplay();
		// Meant for an 8-bit display: each pixel is one byte holding a palette index, and rows are
		// pitch bytes apart.
		return static_cast<const Uint8 *>(display->pixels)[y * display->pitch + x];
	}

	/// Flips with a pending palette push, so the pending range is empty afterwards.
	static void settle(Screen &s)
	{
		// The returned surface is unused, but the call marks the picture as drawn; without it the
		// flip would leave the palette range pending.
		s.getSurface();
		s.flip();
	}

	TempDir dir;
	std::unique_ptr<Screen> screen;
};

SDL_Event keyDown(SDLKey key, int mod = 0)
{
	SDL_Event event = {};
	event.type = SDL_KEYDOWN;
	event.key.keysym.sym = key;
	event.key.keysym.mod = static_cast<SDLMod>(mod);
	return event;
}

TEST_F(ScreenDisplayTest, OpensTheModeOfTheOptionsAndWritesBackItsSize)
{
	Screen &s = open(800, 500);
	EXPECT_EQ(800, s.getDisplay()->w);
	EXPECT_EQ(500, s.getDisplay()->h);
	EXPECT_EQ(8, s.getDisplay()->format->BitsPerPixel);
	EXPECT_EQ(320, s.getWidth());
	EXPECT_EQ(200, s.getHeight());
	EXPECT_DOUBLE_EQ(2.5, s.getXScale());
	EXPECT_EQ(8, s.getSurface()->getSurface()->format->BitsPerPixel);
	// The render surface shows colour 0 as black, not as transparent.
	EXPECT_EQ(0u, s.getSurface()->getSurface()->flags & SDL_SRCCOLORKEY);
}

TEST_F(ScreenDisplayTest, HqFilterConditionMakesEverythingThirtyTwoBit)
{
	Options::useHQXFilter = true;
	Screen &s = open(640, 400);
	EXPECT_EQ(32, s.getDisplay()->format->BitsPerPixel);
	EXPECT_EQ(32, s.getSurface()->getSurface()->format->BitsPerPixel);
}

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature. The test is nested because a preprocessor without that
// macro could not parse the call in the same condition.
#define ORVANE_ASAN 1
#endif
#endif

TEST_F(ScreenDisplayTest, ModeThatCannotBeSetFallsBackTo640x400)
{
#ifdef ORVANE_ASAN
	GTEST_SKIP() << "the dummy driver's failing allocation is reported by the sanitizer";
#else
	// The dummy driver cannot allocate a frame this large.
	Screen &s = open(50000, 50000);
	EXPECT_EQ(640, s.getDisplay()->w);
	EXPECT_EQ(400, s.getDisplay()->h);
	EXPECT_EQ(640, Options::displayWidth);
	EXPECT_EQ(400, Options::displayHeight);
#endif
}

TEST_F(ScreenDisplayTest, PendingPaletteRange)
{
	Screen &s = open(320, 200);
	SDL_Color colors[256] = {};
	struct Case
	{
		int first1, count1, first2, count2, expectedFirst, expectedCount;
	};
	// Two identical ranges stay as they are, while two different ones widen to the whole palette:
	// 224 to 239 followed by 240 to 255 gives 0 with 256, not 224 with 32.
	const Case cases[] = {
		{0, 256, 224, 16, 0, 256},
		{224, 16, 240, 16, 0, 256},
		{224, 16, 224, 16, 224, 16},
	};
	for (const Case &c : cases)
	{
		settle(s);
		ASSERT_EQ(0, s.getPendingCount());
		s.setPalette(colors, c.first1, c.count1);
		s.setPalette(colors, c.first2, c.count2);
		EXPECT_EQ(c.expectedFirst, s.getPendingFirst());
		EXPECT_EQ(c.expectedCount, s.getPendingCount());
	}
}

TEST_F(ScreenDisplayTest, PaletteReachesTheDisplayOnlyAtAFlipAfterDrawing)
{
	Screen &s = open(320, 200);
	settle(s);
	SDL_Color red = {200, 10, 10, 255};
	s.setPalette(&red, 5, 1);
	EXPECT_EQ(200, s.getPalette()[5].r);
	s.flip();
	// Nobody drew since: the range waits.
	EXPECT_EQ(1, s.getPendingCount());
	EXPECT_NE(200, s.getDisplay()->format->palette->colors[5].r);
	settle(s);
	EXPECT_EQ(0, s.getPendingCount());
	EXPECT_EQ(200, s.getDisplay()->format->palette->colors[5].r);
	// The render surface took the colour at once.
	EXPECT_EQ(200, s.getSurface()->getSurface()->format->palette->colors[5].r);
}

TEST_F(ScreenDisplayTest, ThirtyTwoBitDisplayKeepsThePendingRange)
{
	Options::useHQXFilter = true;
	Screen &s = open(640, 400);
	SDL_Color colors[16] = {};
	s.setPalette(colors, 224, 16);
	settle(s);
	// A 32-bit display has no palette to push to, so even a flip after drawing leaves the range
	// pending.
	EXPECT_GT(s.getPendingCount(), 0);
}

TEST_F(ScreenDisplayTest, FlipScalesByWholeFactor)
{
	Screen &s = open(640, 400);
	s.getSurface()->setPixel(10, 5, 7);
	s.getSurface()->setPixel(319, 199, 9);
	s.flip();
	for (int dy = 0; dy < 2; ++dy)
	{
		for (int dx = 0; dx < 2; ++dx)
		{
			EXPECT_EQ(7, displayPixel(s, 20 + dx, 10 + dy));
			EXPECT_EQ(9, displayPixel(s, 638 + dx, 398 + dy));
		}
	}
	EXPECT_EQ(0, displayPixel(s, 22, 10));
	EXPECT_EQ(0, displayPixel(s, 20, 12));
}

TEST_F(ScreenDisplayTest, FlipAtAFractionalScalePicksTheNearestSourcePixel)
{
	Screen &s = open(480, 300);
	// Values run from 1 to 250, so they fit a byte, differ between neighbours and are never the
	// background 0.
	for (int x = 0; x < 320; ++x)
		s.getSurface()->setPixel(x, 0, static_cast<Uint8>(x % 250 + 1));
	for (int y = 0; y < 200; ++y)
		s.getSurface()->setPixel(0, y, static_cast<Uint8>(y + 1));
	s.flip();
	// At a scale of 1.5, columns 0 and 1 show source column 0, and column 2 shows 640 / 480 = 1,
	// rounded down.
	for (int c = 0; c < 480; ++c)
		ASSERT_EQ((c * 320 / 480) % 250 + 1, displayPixel(s, c, 0)) << "column " << c;
	for (int r = 0; r < 300; ++r)
		ASSERT_EQ(r * 200 / 300 + 1, displayPixel(s, 0, r)) << "row " << r;
}

TEST_F(ScreenDisplayTest, FlipLeavesBlackBandsBesideThePicture)
{
	Options::keepAspectRatio = true;
	Screen &s = open(720, 400);
	// The height allows a scale of 2, which makes the picture 640 wide; the 80 columns left over
	// split into 40 on each side, so the picture covers 40 to 679.
	EXPECT_EQ(40, s.getGeometry().leftBlackBand);
	// The picture goes through a surface of its own colours, so they must tell apart.
	SDL_Color colors[256];
	for (int i = 0; i < 256; ++i)
		colors[i] = {static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i / 2), 255};
	s.setPalette(colors, 0, 256, true);
	s.getSurface()->setPixel(0, 0, 7);
	s.getSurface()->setPixel(319, 0, 8);
	s.flip();
	EXPECT_EQ(0, displayPixel(s, 39, 0));
	EXPECT_EQ(7, displayPixel(s, 40, 0));
	EXPECT_EQ(7, displayPixel(s, 41, 1));
	EXPECT_EQ(8, displayPixel(s, 679, 0));
	EXPECT_EQ(0, displayPixel(s, 680, 0));
}

TEST_F(ScreenDisplayTest, ScreenshotWidthIsAMultipleOfFourInTheDisplayColours)
{
	Screen &s = open(1366, 200, 1366, 200);
	SDL_Color colors[2] = {{0, 0, 0, 255}, {250, 128, 3, 255}};
	s.setPalette(colors, 0, 2, true);
	s.getSurface()->setPixel(5, 7, 1);
	s.flip();
	const std::string path = dir.path() + "shot.png";
	s.screenshot(path);
	std::vector<unsigned char> pixels;
	unsigned width = 0, height = 0;
	ASSERT_EQ(0u, lodepng::decode(pixels, width, height, path, LCT_RGB, 8));
	// 1366 is cut down to 341 * 4 = 1364, and pixel offsets must use this width, not the screen's.
	EXPECT_EQ(1364u, width);
	EXPECT_EQ(200u, height);
	const unsigned char *p = &pixels[(7 * width + 5) * 3];
	EXPECT_EQ(250, p[0]);
	EXPECT_EQ(128, p[1]);
	EXPECT_EQ(3, p[2]);
	EXPECT_EQ(0, pixels[0]);
}

TEST_F(ScreenDisplayTest, ScreenshotKeyWritesTheNextFreeName)
{
	Screen &s = open(320, 200);
	dir.write("screen000.png", "taken");
	SDL_Event event = keyDown(Options::keyScreenshot);
	InputEvent action(&event, 1.0, 1.0, 0, 0);
	s.handle(&action);
	EXPECT_TRUE(PlatformFiles::fileExists(dir.path() + "screen001.png"));
	EXPECT_EQ("taken", dir.read("screen000.png"));
}

TEST_F(ScreenDisplayTest, AltReturnTogglesFullScreen)
{
	Screen &s = open(320, 200);
	struct Case
	{
		int mod;
		bool toggles;
	};
	const Case cases[] = {
		{KMOD_LALT, true}, {KMOD_RALT, true}, {KMOD_LALT | KMOD_LSHIFT, true}, {KMOD_RALT | KMOD_RCTRL, true},
		{KMOD_NONE, false}, {KMOD_LCTRL, false},
	};
	for (const Case &c : cases)
	{
		// A toggle carries over to the next case, so each press is judged against the state just
		// before it.
		const bool before = Options::fullscreen;
		SDL_Event event = keyDown(SDLK_RETURN, c.mod);
		InputEvent action(&event, 1.0, 1.0, 0, 0);
		s.handle(&action);
		EXPECT_EQ(c.toggles, Options::fullscreen != before) << c.mod;
		EXPECT_EQ(Options::fullscreen, (s.getDisplay()->flags & SDL_FULLSCREEN) != 0);
	}
}

TEST_F(ScreenDisplayTest, SlowDownKeyCyclesOnlyUnderDebug)
{
	Screen &s = open(320, 200);
	SDL_Event event = keyDown(SDLK_F8);
	InputEvent action(&event, 1.0, 1.0, 0, 0);
	s.handle(&action);
	EXPECT_EQ(1, Timer::slowDownFactor);
	Options::debug = true;
	const int expected[] = {5, 15, 1, 5};
	for (int factor : expected)
	{
		s.handle(&action);
		EXPECT_EQ(factor, Timer::slowDownFactor);
	}
}

TEST_F(ScreenDisplayTest, ResetKeepsAFittingRenderSurface)
{
	Screen &s = open(640, 400);
	Surface *before = s.getSurface();
	before->setPixel(3, 3, 4);
	Options::displayWidth = 960;
	Options::displayHeight = 600;
	s.resetDisplay(true);
	EXPECT_EQ(before, s.getSurface());
	EXPECT_EQ(960, s.getDisplay()->w);
	EXPECT_DOUBLE_EQ(3.0, s.getXScale());
	Options::baseXResolution = 480;
	Options::baseYResolution = 300;
	// The new base size no longer fits the old render surface, so the pointer in before should not
	// be used from here on.
	s.resetDisplay(false);
	EXPECT_EQ(480, s.getSurface()->getWidth());
	EXPECT_EQ(480, s.getWidth());
	EXPECT_DOUBLE_EQ(2.0, s.getXScale());
}

}
