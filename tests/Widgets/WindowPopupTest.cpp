/*
 * Draws windows on bare surfaces and on a recording screen with a hand-moved clock, then compares
 * pixels, visibility flags and sound channels with values worked out beforehand. The drawing tests
 * pass a null screen and read the picture back. The pop-up tests go through PopupScreen, which
 * moves the clock and then ticks the screen once per call, so a test decides when a growth step
 * can happen. A finished plain window is the reference that a fully grown pop-up must equal.
 */
#include <memory>
#include <gtest/gtest.h>
#include "Engine/SyntheticEvents.h"
#include "Widgets/Window.h"
#include "WidgetTestSupport.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// A screen opened with a pop-up window of colour 10 (rings 13, 12, 11, 12, 13) and one more
/// widget, on a clock that the test moves.
struct PopupScreen
{
	ManualClock clock;
	RecordingScreen screen;
	Window *window;
	Surface *other = new Surface(5, 5);

	explicit PopupScreen(WindowPopup kind, bool fullScreen = true)
	{
		// The flag is set before the window is made: a window with a pop-up leaves the screen not
		// full-screen while it grows and gives back the earlier value at the end.
		screen.setFullScreen(fullScreen);
		window = new Window(&screen, 20, 14, 0, 0, kind);
		window->setColor(10);
		screen.add(window);
		screen.add(other);
	}
	void after(uint32_t ms)
	{
		clock.now += ms;
		screen.tick();
	}
	/// Runs the pop-up through its 20 growth steps and the closing call.
	void open()
	{
		for (int i = 0; i < 21; ++i)
			after(10);
	}
};

std::vector<Pixels> finished(bool contrast = false)
{
	Window window(nullptr, 20, 14);
	window.setColor(10);
	window.setHighContrast(contrast);
	window.draw();
	return picture(window);
}

}

TEST(WindowDraw, RingsStepDownAndUpAgainFromTheEdge)
{
	// Column 10 read from top to bottom. The rings stand 3, 2, 1, 2 and 3 above colour 10 and the
	// filling 3 above it. High contrast doubles the distance, so 13, 12, 11 become 16, 14, 12.
	const Pixels normal = {13, 12, 11, 12, 13, 13, 13, 13, 13, 13, 12, 11, 12, 13};
	const Pixels contrast = {16, 14, 12, 14, 16, 16, 16, 16, 16, 16, 14, 12, 14, 16};
	std::vector<Pixels> rows = finished(false);
	for (int y = 0; y < 14; ++y)
		EXPECT_EQ(rows[y][10], normal[y]) << y;
	EXPECT_EQ(rows[7], (Pixels{13, 12, 11, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 12, 11, 12, 13}));
	rows = finished(true);
	for (int y = 0; y < 14; ++y)
		EXPECT_EQ(rows[y][10], contrast[y]) << y;
}

TEST(WindowDraw, ThinBorderIsTheButtonBevel)
{
	Window window(nullptr, 10, 8);
	window.setColor(10);
	window.setThinBorder();
	window.draw();
	EXPECT_EQ(rowOf(window, 0), (Pixels{11, 11, 11, 11, 11, 11, 11, 11, 11, 15}));
	EXPECT_EQ(rowOf(window, 1), (Pixels{11, 12, 12, 12, 12, 12, 12, 12, 14, 15}));
	EXPECT_EQ(rowOf(window, 3), (Pixels{11, 12, 13, 13, 13, 13, 13, 13, 14, 15}));
	EXPECT_EQ(rowOf(window, 7), (Pixels{11, 15, 15, 15, 15, 15, 15, 15, 15, 15}));
}

TEST(WindowDraw, BackgroundShowsThePartUnderWhereTheWindowWasMade)
{
	Surface background(100, 60);
	// The values run from 1 to 250, so no background pixel is 0, the value of an undrawn one. For
	// (35, 25) the result is 1 + 570 % 250 = 71.
	auto shade = [](int x, int y) { return 1 + (x * 7 + y * 13) % 250; };
	for (int y = 0; y < 60; ++y)
		for (int x = 0; x < 100; ++x)
			background.setPixel(x, y, static_cast<Uint8>(shade(x, y)));

	Window window(nullptr, 20, 14, 30, 20);
	window.setColor(10);
	window.setBackground(&background);
	// The second pass draws after the move to (0, 3) and expects the same pixels, because the part
	// shown is fixed by the position given at construction.
	for (int move = 0; move < 2; ++move)
	{
		SCOPED_TRACE(move);
		window.draw();
		// Inside the five rings, from (5, 5) to (14, 8).
		EXPECT_EQ(window.getPixel(4, 4), 13);
		EXPECT_EQ(window.getPixel(5, 5), shade(35, 25));
		EXPECT_EQ(window.getPixel(14, 8), shade(44, 28));
		EXPECT_EQ(window.getPixel(15, 9), 13);
		window.setX(0);
		window.setY(3);
	}
	window.setThinBorder();
	window.draw();
	EXPECT_EQ(window.getPixel(3, 3), shade(33, 23));
}

TEST(WindowDraw, TinyWindowsKeepDrawingOnePixelSquares)
{
	Window window(nullptr, 3, 3);
	window.setColor(10);
	window.draw();
	EXPECT_EQ(rowOf(window, 0), (Pixels{13, 13, 13}));
	EXPECT_EQ(window.getPixel(1, 1), 12);
	// Each ring starts one pixel further in, and one without room is still drawn as a single
	// pixel, here the third.
	EXPECT_EQ(window.getPixel(2, 2), 11);
	Window dot(nullptr, 1, 1);
	dot.setColor(10);
	dot.draw();
	EXPECT_EQ(dot.getPixel(0, 0), 13);
}

TEST(WindowPopup, GrowsIn20StepsWhileTheRestOfTheScreenWaitsHidden)
{
	PopupScreen p(POPUP_BOTH);
	EXPECT_TRUE(p.window->getHidden());
	EXPECT_FALSE(p.screen.isFullScreen());
	EXPECT_EQ(p.window->getPopupStep(), 0.0);

	p.after(0);
	EXPECT_FALSE(p.window->getHidden());
	EXPECT_TRUE(p.other->getHidden());
	// At step 0 nothing of the border shows.
	p.window->draw();
	EXPECT_EQ(picture(*p.window), std::vector<Pixels>(14, Pixels(20, 0)));

	// Added after the others were hidden, this surface stays visible: the hiding happens once at
	// the start, not at each step.
	Surface *late = new Surface(5, 5);
	p.screen.add(late);
	for (int i = 1; i <= 20; ++i)
	{
		p.after(10);
		// The step is a running sum of 0.05 and carries rounding errors: ten additions stay just
		// below 0.5 and twenty end just above 1.0. The closing call therefore has to set exactly
		// 1.0.
		EXPECT_NEAR(p.window->getPopupStep(), 0.05 * i, 1e-9);
		EXPECT_TRUE(p.window->getRedraw());
	}
	EXPECT_GT(p.window->getPopupStep(), 1.0);
	EXPECT_TRUE(p.other->getHidden());
	EXPECT_FALSE(late->getHidden());
	EXPECT_FALSE(p.screen.isFullScreen());

	p.after(10);
	EXPECT_EQ(p.window->getPopupStep(), 1.0);
	EXPECT_FALSE(p.other->getHidden());
	EXPECT_TRUE(p.screen.isFullScreen());
	p.window->draw();
	EXPECT_EQ(picture(*p.window), finished());

	// The animation is over: nothing hides or shows any more.
	p.other->setHidden(true);
	p.after(100);
	EXPECT_TRUE(p.other->getHidden());
	EXPECT_EQ(p.window->getPopupStep(), 1.0);
}

TEST(WindowPopup, EachKindGrowsItsOwnDirections)
{
	struct Case
	{
		WindowPopup kind;
		int x, y, w, h; // the outer ring halfway, at step 0.49999999999999994
	};
	// With the step a hair below one half, 20 * step cuts down to a width of 9 and 14 * step to a
	// height of 6. A direction that does not grow keeps its full extent.
	const Case cases[] = {
		{POPUP_HORIZONTAL, 5, 0, 9, 14},
		{POPUP_VERTICAL, 0, 3, 20, 6},
		{POPUP_BOTH, 5, 3, 9, 6},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.kind);
		PopupScreen p(c.kind);
		for (int i = 0; i < 11; ++i)
			p.after(i == 0 ? 0 : 10);
		p.window->draw();
		for (int y = 0; y < 14; ++y)
		{
			for (int x = 0; x < 20; ++x)
			{
				const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
				const bool edge = inside && (x == c.x || x == c.x + c.w - 1 || y == c.y || y == c.y + c.h - 1);
				if (!inside)
				{
					EXPECT_EQ(p.window->getPixel(x, y), 0) << x << "," << y;
				}
				else if (edge)
				{
					EXPECT_EQ(p.window->getPixel(x, y), 13) << x << "," << y;
				}
			}
		}
	}
}

TEST(WindowPopup, ScreenThatWasNotFullScreenStaysSo)
{
	PopupScreen p(POPUP_HORIZONTAL, false);
	p.open();
	EXPECT_EQ(p.window->getPopupStep(), 1.0);
	EXPECT_FALSE(p.screen.isFullScreen());
	EXPECT_FALSE(p.other->getHidden());
}

TEST(WindowPopup, WindowWithoutPopupIsCompleteAtOnce)
{
	PopupScreen p(POPUP_NONE);
	EXPECT_FALSE(p.window->getHidden());
	EXPECT_TRUE(p.screen.isFullScreen());
	EXPECT_EQ(p.window->getPopupStep(), 1.0);
	p.after(50);
	EXPECT_FALSE(p.other->getHidden());
}

class WindowSound : public MixerTest
{
protected:
	void TearDown() override
	{
		// The pop-up sounds are static and outlive each window, so they are cleared before the
		// base fixture tears down, while the sound they point to still exists.
		for (int i = 0; i < 3; ++i)
			Window::setSoundPopup(i, nullptr);
		MixerTest::TearDown();
	}
};

TEST_F(WindowSound, PlaysOnceAsTheWindowStartsToOpen)
{
	for (int i = 0; i < 3; ++i)
		Window::setSoundPopup(i, sound.get());
	{
		PopupScreen p(POPUP_BOTH);
		p.after(0);
		EXPECT_EQ(playing(), 0);
		p.after(10);
		EXPECT_EQ(playing(), 1);
		EXPECT_TRUE(Mix_Playing(1) || Mix_Playing(2));
		silence();
		p.open();
		EXPECT_EQ(playing(), 0);
	}
	Options::audioMuted = true;
	{
		PopupScreen p(POPUP_BOTH);
		p.after(0);
		p.after(10);
		EXPECT_EQ(playing(), 0);
	}
	Options::audioMuted = false;
	for (int i = 0; i < 3; ++i)
		Window::setSoundPopup(i, nullptr);
	PopupScreen p(POPUP_BOTH);
	p.open();
	EXPECT_EQ(playing(), 0);
	EXPECT_EQ(p.window->getPopupStep(), 1.0);
}
