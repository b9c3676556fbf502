/*
 * Checks how an arrow button draws itself, pixel by pixel, and what it does to a list when
 * pressed. The scrolling tests share one screen, one fake list and a clock set by hand: mouse
 * events go in through the screen, and a held button scrolls when the clock is moved on and the
 * screen ticked. The last test leaves the list out and expects plain image button behaviour.
 */
#include <gtest/gtest.h>
#include "Engine/SyntheticEvents.h"
#include "Widgets/ArrowButton.h"
#include "WidgetTestSupport.h"

using namespace Orvane;
using namespace Orvane::Testing;

TEST(ArrowButtonDraw, BevelAndArrowShapes)
{
	// Colour 10: bevel 11 top-left corner, 12 light edge, 15 dark edge, 14 inside and the
	// two far corners; arrows in 11 with an outline in 13.
	struct Probe
	{
		int x, y, pixel;
	};
	struct Case
	{
		ArrowShape shape;
		int width, height;
		std::vector<Probe> probes;
	};
	// These coordinates fit the 13 x 14 size only: x 12 and y 13 are its last column and row.
	const std::vector<Probe> bevel = {{0, 0, 11}, {1, 0, 12}, {0, 1, 12}, {12, 0, 14}, {0, 13, 14}, {12, 13, 15}, {12, 5, 15}, {5, 13, 15}, {1, 1, 14}};
	const Case cases[] = {
		{ARROW_LARGE_UP, 13, 14, {{6, 3, 11}, {6, 2, 14}, {5, 4, 11}, {4, 4, 14}, {2, 7, 11}, {10, 7, 11}, {1, 7, 14}, {11, 7, 14}, {5, 10, 11}, {7, 10, 11}, {4, 10, 14}, {6, 11, 14}}},
		{ARROW_LARGE_DOWN, 13, 14, {{6, 10, 11}, {6, 11, 14}, {2, 6, 11}, {10, 6, 11}, {1, 6, 14}, {5, 3, 11}, {7, 5, 11}, {6, 2, 14}, {4, 3, 14}}},
		{ARROW_SMALL_UP, 11, 8, {{5, 1, 13}, {5, 2, 11}, {4, 2, 13}, {1, 5, 13}, {2, 5, 11}, {8, 5, 11}, {9, 5, 13}, {5, 6, 14}, {5, 0, 12}}},
		{ARROW_SMALL_DOWN, 11, 8, {{5, 6, 13}, {5, 5, 11}, {4, 5, 13}, {1, 2, 13}, {2, 2, 11}, {9, 2, 13}, {5, 1, 14}}},
		{ARROW_SMALL_LEFT, 11, 8, {{2, 4, 13}, {3, 4, 11}, {4, 3, 13}, {5, 3, 11}, {6, 2, 13}, {6, 3, 11}, {7, 2, 11}, {7, 6, 11}, {2, 3, 14}, {8, 4, 14}}},
		{ARROW_SMALL_RIGHT, 11, 8, {{8, 4, 13}, {7, 4, 11}, {6, 3, 13}, {4, 2, 13}, {4, 3, 11}, {3, 2, 11}, {3, 6, 11}, {9, 4, 14}, {2, 4, 14}}},
		{ARROW_NONE, 13, 14, {{6, 3, 14}, {6, 7, 14}}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.shape);
		ArrowButton arrow(c.shape, c.width, c.height);
		arrow.setColor(10);
		EXPECT_TRUE(arrow.getRedraw());
		arrow.draw();
		for (Probe p : c.probes)
			EXPECT_EQ(arrow.getPixel(p.x, p.y), p.pixel) << p.x << "," << p.y;
		// The small 11 x 8 arrows have no pixel at x 12 or y 13, so the shared bevel probes are
		// left out for them.
		if (c.width == 13)
		{
			for (Probe p : bevel)
				EXPECT_EQ(arrow.getPixel(p.x, p.y), p.pixel) << "bevel " << p.x << "," << p.y;
		}
	}
}

class ArrowButtonScroll : public ::testing::Test
{
protected:
	ManualClock clock;
	RecordingScreen screen;
	FakeList list;
	ArrowButton *up = new ArrowButton(ARROW_LARGE_UP, 13, 14, 0, 0);
	// Starts at y 20, so an event at y 25 lands on this arrow and one at y 5 on the up arrow,
	// which ends at y 13.
	ArrowButton *down = new ArrowButton(ARROW_LARGE_DOWN, 13, 14, 0, 20);

	void SetUp() override
	{
		for (ArrowButton *arrow : {up, down})
		{
			arrow->setTextList(&list);
			screen.add(arrow);
		}
	}
	/// Moves the clock on and ticks the screen, as the main loop does.
	void after(uint32_t ms)
	{
		clock.now += ms;
		screen.tick();
	}
};

TEST_F(ArrowButtonScroll, HeldLeftButtonScrollsOneLineEvery50MsUntilTheLastPage)
{
	screen.send(buttonDown(1, 5, 25));
	EXPECT_TRUE(down->isScrolling());
	// One millisecond short of the interval nothing moves; the press itself does not scroll
	// either.
	after(49);
	EXPECT_EQ(list.scroll, 0);
	after(1);
	EXPECT_EQ(list.scroll, 1);
	after(50);
	after(50);
	EXPECT_EQ(list.scroll, 3);
	// From 3, forty more steps would lead to 43, but the list stops at 20 while the button is
	// still held.
	for (int i = 0; i < 40; ++i)
		after(50);
	EXPECT_EQ(list.scroll, 20);

	screen.send(buttonUp(1, 5, 25));
	EXPECT_FALSE(down->isScrolling());
	screen.send(buttonDown(1, 5, 5));
	after(50);
	EXPECT_EQ(list.scroll, 19);
	// Released outside: the timer stops all the same.
	screen.send(buttonUp(1, 200, 200));
	after(500);
	EXPECT_EQ(list.scroll, 19);
}

TEST_F(ArrowButtonScroll, RightClickGoesToTheEndAndTheWheelMovesByItsSpeed)
{
	// Starts between the ends, so that the jump to 20 and the later one to 0 both show as a
	// change.
	list.scroll = 5;
	screen.send(buttonDown(3, 5, 25));
	EXPECT_FALSE(down->isScrolling());
	screen.send(buttonUp(3, 5, 25));
	EXPECT_EQ(list.scroll, 20);
	screen.send(buttonDown(3, 5, 5));
	screen.send(buttonUp(3, 5, 5));
	EXPECT_EQ(list.scroll, 0);

	// The wheel is turned over the opposite arrow on purpose: button 5 over the up arrow still
	// logs "down wheel", so the direction comes from the wheel and not from the arrow.
	screen.send(buttonDown(5, 5, 5));
	screen.send(buttonUp(5, 5, 5));
	screen.send(buttonDown(4, 5, 25));
	screen.send(buttonUp(4, 5, 25));
	EXPECT_EQ(list.log, (Log{"down bottom", "up top", "down wheel", "up wheel"}));
	// The middle button does nothing.
	screen.send(buttonDown(2, 5, 5));
	screen.send(buttonUp(2, 5, 5));
	after(100);
	EXPECT_EQ(list.log.size(), 4u);
}

TEST(ArrowButtonWithoutList, NeverStartsItsTimerAndActsAsAnImageButton)
{
	ManualClock clock;
	RecordingScreen screen;
	ArrowButton *arrow = new ArrowButton(ARROW_LARGE_DOWN, 13, 14);
	arrow->setColor(10);
	arrow->setClickHandler(&RecordingScreen::click, 0);
	screen.add(arrow);
	arrow->draw();
	screen.send(buttonDown(1, 5, 5));
	EXPECT_FALSE(arrow->isScrolling());
	// Held with a handler: inverted around colour + 3 like any image button.
	EXPECT_EQ(arrow->getPixel(6, 10), 15);
	screen.send(buttonUp(1, 5, 5));
	EXPECT_EQ(arrow->getPixel(6, 10), 11);
	screen.send(buttonDown(5, 5, 5));
	screen.send(buttonUp(5, 5, 5));
	// Without a list the wheel counts as an ordinary click and reaches the handler as button 5.
	EXPECT_EQ(screen.log, (Log{"click - 1", "click - 5"}));
}
