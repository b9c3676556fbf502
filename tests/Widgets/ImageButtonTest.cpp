/*
 * Checks when an image button inverts its picture: as the selection of a group, or while held if
 * it stands alone and has a handler. Buttons in a group share one pointer to the selected button,
 * which a left press changes. Presses go through a recording screen, and the pixels tell which
 * state each button shows.
 */
#include <gtest/gtest.h>
#include "Engine/SyntheticEvents.h"
#include "Widgets/ImageButton.h"
#include "WidgetTestSupport.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// A 6 x 4 button painted in 20 with a transparent corner; colour 16 inverts it around 19.
ImageButton *paintedButton(RecordingScreen &screen, int x)
{
	ImageButton *button = new ImageButton(6, 4, x, 0);
	screen.add(button);
	for (int py = 0; py < 4; ++py)
		for (int px = 0; px < 6; ++px)
			button->setPixel(px, py, 20);
	button->setPixel(0, 0, 0);
	button->setColor(16);
	return button;
}

// Mirrored around 19, a painted 20 becomes 2 * 19 - 20 = 18. The corner must be 0 in both states,
// because transparent pixels are not inverted.
bool shows(const ImageButton &button, int pixel)
{
	return button.getPixel(0, 0) == 0 && button.getPixel(3, 2) == pixel && button.getPixel(5, 3) == pixel;
}

}

TEST(ImageButtonGroup, SelectionShowsInvertedAndMovesWithTheLeftButton)
{
	RecordingScreen screen;
	ImageButton *a = paintedButton(screen, 0);
	ImageButton *b = paintedButton(screen, 10);
	// The pointer already names the first button, so joining the group inverts that button at
	// once, before any press.
	ImageButton *group = a;
	a->setGroup(&group);
	b->setGroup(&group);
	EXPECT_TRUE(shows(*a, 18));
	EXPECT_TRUE(shows(*b, 20));

	screen.send(buttonDown(1, 12, 1));
	screen.send(buttonUp(1, 12, 1));
	EXPECT_EQ(group, b);
	EXPECT_TRUE(shows(*a, 20));
	EXPECT_TRUE(shows(*b, 18));

	// Pressing the selection again leaves it selected.
	screen.send(buttonDown(1, 12, 1));
	screen.send(buttonUp(1, 12, 1));
	EXPECT_EQ(group, b);
	EXPECT_TRUE(shows(*b, 18));

	// The right button does not move the selection, even over an unselected member.
	screen.send(buttonDown(3, 2, 1));
	EXPECT_EQ(group, b);
	EXPECT_TRUE(shows(*a, 20));
}

TEST(ImageButtonPress, WithoutGroupInvertsWhileHeldWhenItHasAHandler)
{
	RecordingScreen screen;
	ImageButton *plain = paintedButton(screen, 0);
	ImageButton *handled = paintedButton(screen, 10);
	handled->setClickHandler(&RecordingScreen::click, 1);

	screen.send(buttonDown(1, 2, 1));
	EXPECT_TRUE(shows(*plain, 20));
	screen.send(buttonUp(1, 2, 1));

	screen.send(buttonDown(1, 12, 1));
	EXPECT_TRUE(shows(*handled, 18));
	// A second button held at once does not invert it back.
	screen.send(buttonDown(3, 12, 1));
	EXPECT_TRUE(shows(*handled, 18));
	screen.send(buttonUp(1, 12, 1));
	// The left release restores the picture although the right button is still down.
	EXPECT_TRUE(shows(*handled, 20));
	EXPECT_EQ(screen.log, (Log{"click - 1"}));
}
