/*
 * Checks the warning strip that fades out with time and the hidden movement message that fits
 * itself to the map's visible height. The timers read a clock owned by the fixture, so a strip
 * moves on only when a test advances that clock and then ticks it. Colours are checked by drawing
 * onto an empty surface and reading single pixels.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include "Battlescape/Screens/BattlescapeMessage.h"
#include "Battlescape/Screens/WarningMessage.h"
#include "Engine/Font.h"
#include "Engine/Language.h"
#include "Engine/Timer.h"
#include "Widgets/Text.h"
#include "Widgets/Window.h"

using namespace Orvane;

namespace
{

/// The game clock in the test's hands.
struct StripTest : ::testing::Test
{
	uint32_t now = 10000;
	void SetUp() override { Timer::setTickSource([this] { return now; }); }
	// The tick source captures the fixture, so it must be taken out before the fixture is
	// destroyed; a later timer would otherwise call into a dead object.
	void TearDown() override { Timer::setTickSource(nullptr); }

	/// Advances the clock in steps of 10 ms, ticking the strip, until the time has passed.
	void run(WarningMessage &strip, int milliseconds)
	{
		for (int t = 0; t < milliseconds; t += 10)
		{
			now += 10;
			strip.tick();
		}
	}
	/// The strip's colour as drawn.
	static int shown(WarningMessage &strip)
	{
		// A new surface for each reading, so the pixel comes from this one drawing and not from an
		// earlier shade.
		Surface target(320, 200);
		strip.blit(&target);
		return target.getPixel(strip.getX() + 3, strip.getY() + 20);
	}
};

}

// A step takes 50 ms. The colour rises by one a step from 32 to 44 at step 12 and then holds,
// while the strip stays visible up to step 23.
TEST_F(StripTest, WarningFadesThroughTwelveShadesAndHidesAfterTwentyFourSteps)
{
	WarningMessage strip(48 + 8, 144 + 32);
	EXPECT_FALSE(strip.getVisible());
	EXPECT_EQ(strip.getWidth(), 224);
	EXPECT_EQ(strip.getHeight(), 24);
	EXPECT_EQ(strip.getX(), 56);
	strip.setColor(32);
	strip.setTextColor(16);
	EXPECT_EQ(strip.getText()->getColor(), 16);

	strip.showMessage(L"NOT ENOUGH TIME UNITS");
	EXPECT_TRUE(strip.getVisible());
	EXPECT_EQ(strip.getText()->getText(), L"NOT ENOUGH TIME UNITS");
	std::vector<int> colours{shown(strip)};
	for (int step = 1; step < 24; ++step)
	{
		run(strip, 50);
		ASSERT_TRUE(strip.getVisible()) << step;
		EXPECT_EQ(strip.getFade(), step);
		colours.push_back(shown(strip));
	}
	const std::vector<int> expected{32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 44, 44, 44, 44, 44, 44, 44,
		44, 44, 44, 44};
	EXPECT_EQ(colours, expected);
	// The 24th step, 1200 ms after the message, hides the strip; the fade count then rests at 24.
	run(strip, 50);
	EXPECT_FALSE(strip.getVisible());
	// Hidden, it stays hidden.
	run(strip, 500);
	EXPECT_FALSE(strip.getVisible());
	EXPECT_EQ(strip.getFade(), 24);
}

// The first warning has used 14 of its 24 steps after 700 ms. The second starts again at 0 and
// lasts the full 1200 ms (1190 + 10); without the restart it would vanish after 500.
TEST_F(StripTest, ASecondWarningKeepsTheStripForItsOwnTime)
{
	WarningMessage strip;
	strip.setColor(32);
	strip.showMessage(L"FIRST");
	run(strip, 700);
	EXPECT_EQ(strip.getFade(), 14);
	strip.showMessage(L"SECOND");
	EXPECT_EQ(strip.getFade(), 0);
	EXPECT_EQ(shown(strip), 32);
	run(strip, 1190);
	EXPECT_TRUE(strip.getVisible());
	run(strip, 10);
	EXPECT_FALSE(strip.getVisible());
	EXPECT_EQ(strip.getText()->getText(), L"SECOND");
}

TEST_F(StripTest, WarningPausesWhileNobodyTicksIt)
{
	WarningMessage strip;
	strip.showMessage(L"WAIT");
	// This is time for 100 steps, far more than the 24 that hide the strip.
	now += 5000;
	EXPECT_TRUE(strip.getVisible());
	strip.tick();
	// A timer fires once per tick for a surface, however long it waited.
	EXPECT_EQ(strip.getFade(), 1);
}

TEST_F(StripTest, HiddenMovementMessageFitsAndCentresInTheVisibleMap)
{
	BattlescapeMessage message(320, 200, 40, 0);
	EXPECT_EQ(message.getWindow()->getColor(), 255);
	EXPECT_TRUE(message.getWindow()->getHighContrast());
	EXPECT_EQ(message.getText()->getColor(), 255);
	EXPECT_EQ(message.getWindow()->getWidth(), 320);

	struct Case
	{
		int visible, height, y;
	};
	// Screens 200, 240, 400 and 600 high, less the 56 pixels of the panel.
	const Case cases[] = {{144, 144, 0}, {184, 184, 0}, {344, 200, 72}, {544, 200, 172}, {200, 200, 0}};
	// The height is the visible height, but at most 200, and the rest is split evenly above and
	// below: for 344 visible lines, (344 - 200) / 2 = 72. The window and the text must follow the
	// message each time.
	for (const Case &c : cases)
	{
		message.fitTo(c.visible);
		EXPECT_EQ(message.getHeight(), c.height) << c.visible;
		EXPECT_EQ(message.getY(), c.y) << c.visible;
		EXPECT_EQ(message.getWindow()->getHeight(), c.height);
		EXPECT_EQ(message.getText()->getHeight(), c.height);
		EXPECT_EQ(message.getWindow()->getY(), c.y);
		EXPECT_EQ(message.getText()->getY(), c.y);
	}
	message.setX(160);
	EXPECT_EQ(message.getWindow()->getX(), 160);
	EXPECT_EQ(message.getText()->getX(), 160);

	Font big, small;
	Language language;
	message.setFonts(&big, &small, &language);
	EXPECT_EQ(message.getText()->getFont(), &big);
}

// The message covers rows 50 to 149. The background's colour 77 is therefore expected at row 100,
// while rows 20 and 170 keep the target's 0.
TEST_F(StripTest, HiddenMovementMessageDrawsItsWindowOverTheBackground)
{
	Surface background(320, 200);
	SDL_FillRect(background.getSurface(), nullptr, 77);
	BattlescapeMessage message(320, 100, 0, 50);
	message.setBackground(&background);
	Surface target(320, 200);
	message.blit(&target);
	// The frame's rings, then the background inside; nothing outside the message.
	EXPECT_NE(target.getPixel(0, 50), 0);
	EXPECT_EQ(target.getPixel(160, 100), 77);
	EXPECT_EQ(target.getPixel(160, 20), 0);
	EXPECT_EQ(target.getPixel(160, 170), 0);
}
