/*
 * Opens real SDL windows in two display modes, draws a known 320 x 200 picture and compares a
 * screenshot with the expected result pixel by pixel. The fixture points the options and the log
 * at a temporary folder, open() builds the screen from the options, and shoot() reads the window
 * back through a PNG. Options that choose the display mode are therefore set before open(). The
 * OpenGL test expects plain doubled pixels, while the other one computes its expectation with the
 * hq2x filter.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <SDL.h>
#include "Engine/Filters/HqxFilter.h"
#include "Engine/Logger.h"
#include "Engine/OpenGL.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "Engine/Surface.h"
#include "Support/TempDir.h"
#include "Support/WindowProbe.h"

using namespace Orvane;

namespace
{

/// The display as the game runs it, in a real X11 window.
class DisplayFilterWindow : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(startVideo()) << SDL_GetError();
	}
	// No SDL_Quit: it unloads the GL library, which the leak checker could then not name.

	void SetUp() override
	{
		Options::declareOptions();
		Options::resetDefault();
		Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
		Options::userFolder = dir.path();
		// Both log settings are global, so the old values are kept for TearDown. The OpenGL test
		// searches the temporary log for warnings.
		oldLogPath = Logger::logFilePath();
		oldThreshold = Logger::logThreshold;
		Logger::logFilePath() = dir.path() + "orvane.log";
		Logger::logThreshold = LOG_INFO;
	}
	void TearDown() override
	{
		// The screen is destroyed while the options it was opened with still stand.
		screen.reset();
		Options::resetDefault();
		Options::dataFolder.clear();
		Options::userFolder.clear();
		Logger::logFilePath() = oldLogPath;
		Logger::logThreshold = oldThreshold;
		// The OpenGL test ends with this global flag on; clearing it keeps later tests from
		// inheriting it.
		OpenGL::checkErrors = false;
	}

	Screen &open(int width, int height)
	{
		Options::displayWidth = width;
		Options::displayHeight = height;
		Options::baseXResolution = 320;
		Options::baseYResolution = 200;
		screen = std::make_unique<Screen>();
		return *screen;
	}

	Picture shoot()
	{
		const std::string path = dir.path() + "shot.png";
		screen->screenshot(path);
		Picture p;
		// ASSERT_TRUE needs a function that returns void, so a failed load is only recorded here.
		// Callers check the size before they read pixels.
		EXPECT_TRUE(p.load(path));
		return p;
	}

	std::string log() const { return dir.read("orvane.log"); }

	TempDir dir;
	std::unique_ptr<Screen> screen;
	std::string oldLogPath;
	int oldThreshold = 0;
};

TEST_F(DisplayFilterWindow, OpenGLDrawsThePictureThroughTheDefaultShader)
{
	Options::useOpenGL = true;
	Options::checkOpenGLErrors = true;
	// 720 x 400 shows the 640 x 400 picture between bands of 40 columns.
	Screen &s = open(720, 400);
	ASSERT_TRUE(s.getDisplay()->flags & SDL_OPENGL);
	ASSERT_NE(nullptr, s.getGlOutput()->surface);
	EXPECT_TRUE(s.getGlOutput()->usesShaders()) << log();
	EXPECT_TRUE(OpenGL::checkErrors);
	EXPECT_EQ(8, s.getSurface()->getSurface()->format->BitsPerPixel);

	SDL_Color colours[256];
	for (int i = 0; i < 256; ++i)
	{
		const Rgb c = paletteColour(i);
		colours[i] = {Uint8(c.r), Uint8(c.g), Uint8(c.b), 0};
	}
	s.setPalette(colours);
	s.clear();
	for (int y = 0; y < 200; ++y)
		for (int x = 0; x < 320; ++x)
			s.getSurface()->setPixel(x, y, Uint8(pictureIndex(x, y)));
	s.flip();

	const Picture shot = shoot();
	ASSERT_EQ(720u, shot.width);
	ASSERT_EQ(400u, shot.height);
	// The picture fills columns 40 to 679, so these points test the first and last column of each
	// band.
	const struct
	{
		int x, y;
	} probes[] = {{0, 0}, {39, 200}, {680, 399}, {719, 0}};
	for (const auto &p : probes)
		EXPECT_EQ((Rgb{0, 0, 0}), shot.at(p.x, p.y)) << "band at " << p.x << "," << p.y;
	int wrong = 0;
	for (int y = 0; y < 400; ++y)
		for (int x = 40; x < 680; ++x)
		{
			// Takes off the band and the doubling: window pixel 679, 399 shows picture pixel 319,
			// 199.
			const Rgb want = paletteColour(pictureIndex((x - 40) / 2, y / 2));
			// Only a mismatch reaches the counter, so all wrong pixels are counted but just the
			// first three are printed.
			if (!(shot.at(x, y) == want) && wrong++ < 3)
				ADD_FAILURE() << "at " << x << "," << y << " " << shot.at(x, y) << " instead of " << want;
		}
	EXPECT_EQ(0, wrong);
	EXPECT_EQ(std::string::npos, log().find("WARN")) << log();
}

TEST_F(DisplayFilterWindow, Hq2xFilterScalesTheThirtyTwoBitPicture)
{
	Options::useHQXFilter = true;
	Screen &s = open(640, 400);
	ASSERT_FALSE(s.getDisplay()->flags & SDL_OPENGL);
	ASSERT_EQ(32, s.getDisplay()->format->BitsPerPixel);
	SDL_Surface *render = s.getSurface()->getSurface();
	ASSERT_EQ(32, render->format->BitsPerPixel);

	// A disc and a diagonal on a flat ground: edges that hq2x smooths.
	const Uint32 ground = SDL_MapRGB(render->format, 20, 40, 90);
	const Uint32 disc = SDL_MapRGB(render->format, 250, 200, 30);
	const Uint32 line = SDL_MapRGB(render->format, 240, 240, 240);
	for (int y = 0; y < 200; ++y)
		for (int x = 0; x < 320; ++x)
		{
			const int dx = x - 100, dy = y - 100;
			// The disc has radius 50 around 100, 100. The line runs from 150, 0 to 319, 169 and
			// stays clear of it.
			Uint32 c = dx * dx + dy * dy < 50 * 50 ? disc : ground;
			if (x - y == 150)
				c = line;
			// Rows lie pitch bytes apart, which may be more than 320 * 4.
			std::memcpy(static_cast<Uint8 *>(render->pixels) + y * render->pitch + x * 4, &c, 4);
		}
	s.flip();

	// Filtering the same pixels directly gives the expected picture, so this tests the way to the
	// window rather than the look of the filter. Both pitches are in bytes.
	HqxFilter::initYuvTable();
	std::vector<uint32_t> want(640 * 400);
	HqxFilter::hq2x(static_cast<const uint32_t *>(render->pixels), render->pitch, want.data(), 640 * 4, 320, 200);
	const Picture shot = shoot();
	ASSERT_EQ(640u, shot.width);
	int wrong = 0;
	std::set<Rgb> colours;
	for (int y = 0; y < 400; ++y)
		for (int x = 0; x < 640; ++x)
		{
			Uint8 r, g, b;
			SDL_GetRGB(want[size_t(y) * 640 + size_t(x)], render->format, &r, &g, &b);
			const Rgb expected = {r, g, b};
			colours.insert(shot.at(x, y));
			if (!(shot.at(x, y) == expected) && wrong++ < 3)
				ADD_FAILURE() << "at " << x << "," << y << " " << shot.at(x, y) << " instead of " << expected;
		}
	EXPECT_EQ(0, wrong);
	// Probes: flat areas keep their colours; the edges hold blends of them.
	EXPECT_EQ((Rgb{250, 200, 30}), shot.at(200, 200));
	// This comes from picture pixel 300, 10, where x - y is 290, far from both the line and the
	// disc.
	EXPECT_EQ((Rgb{20, 40, 90}), shot.at(600, 20));
	EXPECT_GT(colours.size(), 3u) << "hq2x blends at the edges";
}

}
