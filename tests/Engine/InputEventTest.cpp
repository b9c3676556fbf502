/*
 * Checks that an InputEvent reads -1 for the mouse until setMouseAction gives it a position.
 */
#include <gtest/gtest.h>
#include "Engine/InputEvent.h"

using namespace Orvane;

TEST(InputEvent, PositionsInBasePixelsAndFromTheWidget)
{
	SDL_Event ev = {};
	ev.type = SDL_MOUSEMOTION;
	InputEvent action(&ev, 2.0, 3.0, 5, 7);
	EXPECT_EQ(action.getDetails(), &ev);
	EXPECT_EQ(action.getTopBlackBand(), 5);
	EXPECT_EQ(action.getLeftBlackBand(), 7);
	EXPECT_EQ(action.getSender(), nullptr);
	// No position yet: every reading says so.
	EXPECT_EQ(action.getAbsoluteMouseX(), -1.0);
	EXPECT_EQ(action.getAbsoluteMouseY(), -1.0);
	EXPECT_EQ(action.getRelativeMouseX(), -1.0);
	EXPECT_EQ(action.getRelativeMouseY(), -1.0);

	// Absolute is in base pixels: 41 / 2 = 20.5 and 30 / 3 = 10. Relative stays in display pixels:
	// 41 - 10 * 2 = 21 and 30 - 4 * 3 = 18.
	action.setMouseAction(41, 30, 10, 4);
	EXPECT_DOUBLE_EQ(action.getAbsoluteMouseX(), 20.5);
	EXPECT_DOUBLE_EQ(action.getAbsoluteMouseY(), 10.0);
	EXPECT_DOUBLE_EQ(action.getRelativeMouseX(), 21.0);
	EXPECT_DOUBLE_EQ(action.getRelativeMouseY(), 18.0);
}
