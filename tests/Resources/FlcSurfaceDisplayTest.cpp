/*
 * Draws a small picture of eight bytes through an SDL surface display and checks which pixels of
 * the target change. An 8-bit target is drawn on directly, while another depth gets a separate
 * 8-bit surface whose palette supplies the colours. The last test runs the player, the event queue
 * and the screen together, with a simulated clock.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Resources/Video/FlcPlayer.h"
#include "Resources/Video/FlcSurfaceDisplay.h"
#include "Support/TempDir.h"
#include "fixtures/FlcWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

uint8_t at(SDL_Surface *s, int x, int y)
{
	// Rows are pitch bytes apart, which may exceed the width; one byte per pixel holds only on
	// 8-bit surfaces.
	return static_cast<uint8_t *>(s->pixels)[y * s->pitch + x];
}

const uint8_t picture[] = {1, 2, 3, 4, 5, 6, 7, 8};
const SDL_Color red[] = {{255, 0, 0, 255}};

}

TEST(FlcSurfaceDisplay, EightBitTargetTakesThePictureClipped)
{
	SDL_Surface *target = SDL_CreateRGBSurface(SDL_SWSURFACE, 6, 3, 8, 0, 0, 0, 0);
	ASSERT_NE(target, nullptr);
	SDL_FillRect(target, nullptr, 9);
	{
		FlcSurfaceDisplay display(target);
		display.open(4, 2);
		EXPECT_EQ(display.getSeparate(), nullptr);
		display.setPalette(red, 7, 1);
		EXPECT_EQ(target->format->palette->colors[7].r, 255);
		// Drawn at (1, 0), the 4x2 picture covers x 1 to 4 and y 0 to 1, so its last byte, 8,
		// lands at (4, 1).
		display.drawFrame(picture, 4, 2, 1, 0);
		EXPECT_EQ(at(target, 0, 0), 9);
		EXPECT_EQ(at(target, 1, 0), 1);
		EXPECT_EQ(at(target, 4, 1), 8);
		EXPECT_EQ(at(target, 1, 2), 9);
		// Partly or wholly outside: only the part inside is drawn.
		display.drawFrame(picture, 4, 2, 4, 2);
		EXPECT_EQ(at(target, 4, 2), 1);
		EXPECT_EQ(at(target, 5, 2), 2);
		// At (-3, -1) just the picture's last column and last row remain on the target, so byte 1
		// * 4 + 3, value 8, lands at (0, 0).
		display.drawFrame(picture, 4, 2, -3, -1);
		EXPECT_EQ(at(target, 0, 0), 8);
		display.drawFrame(picture, 4, 2, 100, -100);
	}
	SDL_FreeSurface(target);
}

TEST(FlcSurfaceDisplay, OtherDepthsGoThroughAnEightBitSurface)
{
	SDL_Surface *target = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0);
	ASSERT_NE(target, nullptr);
	FlcSurfaceDisplay display(target);
	display.open(4, 2);
	ASSERT_NE(display.getSeparate(), nullptr);
	EXPECT_EQ(display.getSeparate()->w, 4);
	display.setPalette(red, 7, 1);
	display.drawFrame(picture, 4, 2, 2, 1);
	const uint32_t *pixels = static_cast<const uint32_t *>(target->pixels);
	// Index 7 sits at (2, 1) in the picture, and the offset (2, 1) moves it to (4, 2).
	EXPECT_EQ(pixels[2 * 8 + 4] & 0xFFFFFF, 0xFF0000u) << "index 7 at (4, 2) is red";
	EXPECT_EQ(pixels[0], 0u);
	display.close();
	EXPECT_EQ(display.getSeparate(), nullptr);
	SDL_FreeSurface(target);
}

// The whole road on the dummy video driver: the file, the player, SDL's events, the screen.
// Only the clock is not SDL's: the player's frame clock runs on from the videos that other
// tests played on theirs.
TEST(FlcSurfaceDisplay, PlaysOnTheVideoSurfaceUntilAKey)
{
	struct Display : FlcSurfaceDisplay
	{
		uint32_t now = 0;
		using FlcSurfaceDisplay::FlcSurfaceDisplay;
		uint32_t getTicks() override { return now; }
		// Waiting moves the clock on by the requested time, so playback takes no real time.
		void delay(uint32_t ms) override { now += ms; }
	};
	ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
	SDL_Surface *screen = SDL_SetVideoMode(32, 20, 8, SDL_SWSURFACE);
	ASSERT_NE(screen, nullptr) << SDL_GetError();
	TempDir dir;
	FlcWriter writer(4, 2, 1);
	writer.picture(std::vector<uint8_t>(picture, picture + 8), {{0, 0, 0}, {10, 20, 30}});
	writer.picture(std::vector<uint8_t>(8, 1));
	Display display(screen);
	ASSERT_EQ(FlcPlayer::init(dir.write("v.flc", writer.str()), display), 0);
	FlcPlayer::setOffset(3, 2);
	SDL_Event key;
	std::memset(&key, 0, sizeof(key));
	// The key is queued before playback starts, so the player finds it while playing.
	key.type = SDL_KEYDOWN;
	SDL_PushEvent(&key);
	FlcPlayer::play();
	FlcPlayer::deInit();
	EXPECT_EQ(at(screen, 3, 2), 1);
	// The second picture is all 1, so an 8 here shows that the first one is still on the screen.
	EXPECT_EQ(at(screen, 6, 3), 8);
	EXPECT_EQ(screen->format->palette->colors[1].g, 20);
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
