/*
 * Checks that a button stays pressed or raised as clicks toggle it, comparing its pixels with a
 * mirrored copy of the raised picture. Each test takes the raised picture first, then changes the
 * state and compares. A click shows in the pixels without a draw() from the test, while
 * setPressed() is followed by one.
 */
#include <gtest/gtest.h>
#include "Engine/SyntheticEvents.h"
#include "Widgets/ToggleTextButton.h"
#include "WidgetTestSupport.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct ToggleScreen
{
	RecordingScreen screen;
	ToggleTextButton *button = new ToggleTextButton(10, 8);

	ToggleScreen()
	{
		button->setColor(10);
		// Registered under 0, the handler logs buttons 1, 2 and 3 alike.
		button->setPressHandler(&RecordingScreen::press, 0);
		screen.add(button);
		button->draw();
	}
	void click(Uint8 b)
	{
		screen.send(buttonDown(b, 4, 4));
		screen.send(buttonUp(b, 4, 4));
	}
};

}

TEST(ToggleTextButton, LeftAndRightClicksToggleTheMiddleDoesNot)
{
	ToggleScreen t;
	const std::vector<Pixels> up = picture(*t.button);
	// The mirror colour is the button colour 10 plus 3, so a pixel of 11 becomes 15.
	const std::vector<Pixels> down = inverted(up, 13);

	t.click(1);
	EXPECT_TRUE(t.button->getPressed());
	EXPECT_EQ(picture(*t.button), down);
	t.click(3);
	EXPECT_FALSE(t.button->getPressed());
	EXPECT_EQ(picture(*t.button), up);
	t.click(3);
	EXPECT_TRUE(t.button->getPressed());
	t.click(2);
	EXPECT_TRUE(t.button->getPressed());
	// Drawing again must not invert a second time.
	t.button->draw();
	EXPECT_EQ(picture(*t.button), down);
	// The screen's press handler ran for every press.
	EXPECT_EQ(t.screen.log, (Log{"press - 1", "press - 3", "press - 3", "press - 2"}));
}

TEST(ToggleTextButton, InvertColourShowsTheRaisedFaceInvertedAroundIt)
{
	ToggleScreen t;
	const std::vector<Pixels> up = picture(*t.button);
	// Takes the place of 13 as the mirror colour: a pixel of 11 becomes 69.
	t.button->setInvertColor(40);
	t.button->setPressed(true);
	t.button->draw();
	EXPECT_EQ(picture(*t.button), inverted(up, 40));
	t.button->setPressed(false);
	t.button->draw();
	EXPECT_EQ(picture(*t.button), up);

	t.click(1);
	EXPECT_TRUE(t.button->getPressed());
	EXPECT_EQ(picture(*t.button), inverted(up, 40));
}

TEST(ToggleTextButton, SetPressedShowsThePressedLook)
{
	ToggleScreen t;
	const std::vector<Pixels> up = picture(*t.button);
	t.button->setPressed(true);
	EXPECT_TRUE(t.button->getRedraw());
	t.button->draw();
	EXPECT_EQ(picture(*t.button), inverted(up, 13));
}
