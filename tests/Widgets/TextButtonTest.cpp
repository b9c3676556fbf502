/*
 * Checks a text button's bevel, its inverted look when held or selected, and its press sound.
 * Expected pictures are built from one table of shade steps, scaled and mirrored, and compared
 * with the whole button. Presses go through a recording screen; grouped buttons share a pointer to
 * the selected one. The sound cases need the mixer fixture, and the sound itself is shared by all
 * text buttons.
 */
#include <gtest/gtest.h>
#include "Engine/SyntheticEvents.h"
#include "Widgets/TextButton.h"
#include "WidgetTestSupport.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The raised look of a 10 x 8 button in steps of m above its colour: light edges 1 and 2,
/// face 3, dark edges 4 and 5.
const std::vector<Pixels> raisedSteps = {
	{1, 1, 1, 1, 1, 1, 1, 1, 1, 5},
	{1, 2, 2, 2, 2, 2, 2, 2, 4, 5},
	{1, 2, 3, 3, 3, 3, 3, 3, 4, 5},
	{1, 2, 3, 3, 3, 3, 3, 3, 4, 5},
	{1, 2, 3, 3, 3, 3, 3, 3, 4, 5},
	{1, 2, 3, 3, 3, 3, 3, 3, 4, 5},
	{1, 2, 4, 4, 4, 4, 4, 4, 4, 5},
	{1, 5, 5, 5, 5, 5, 5, 5, 5, 5},
};

// Each step counts m colours: with colour 10 the face, step 3, is 13 for m 1 and 16 for m 2.
std::vector<Pixels> raised(int color, int m)
{
	std::vector<Pixels> rows = raisedSteps;
	for (Pixels &row : rows)
		for (int &p : row)
			p = color + p * m;
	return rows;
}

TextButton *addButton(RecordingScreen &screen, int x = 0, int color = 10)
{
	TextButton *button = new TextButton(10, 8, x, 0);
	button->setColor(static_cast<Uint8>(color));
	screen.add(button);
	// Drawn at once, because the tests compare pictures without the screen drawing the button
	// first.
	button->draw();
	return button;
}

}

TEST(TextButtonDraw, BevelShadesStepByOneOrByTwoInHighContrast)
{
	for (bool contrast : {false, true})
	{
		SCOPED_TRACE(contrast);
		TextButton button(10, 8);
		button.setColor(10);
		button.setHighContrast(contrast);
		button.draw();
		EXPECT_EQ(picture(button), raised(10, contrast ? 2 : 1));
		EXPECT_FALSE(button.getRedraw());
	}
}

TEST(TextButtonPress, HeldButtonShowsInvertedUntilReleasedEvenOutside)
{
	RecordingScreen screen;
	TextButton *button = addButton(screen);
	button->setClickHandler(&RecordingScreen::click, 0);

	screen.send(buttonDown(1, 4, 4));
	// Light and dark edges swap around the face, which keeps its colour.
	EXPECT_EQ(picture(*button), inverted(raised(10, 1), 13));
	EXPECT_EQ(button->getPixel(4, 4), 13);

	screen.send(motion(50, 50));
	// A release outside ends the held look but is not a click, so the log stays empty.
	screen.send(buttonUp(1, 50, 50));
	EXPECT_EQ(picture(*button), raised(10, 1));
	EXPECT_TRUE(screen.log.empty());
}

TEST(TextButtonGroup, RadioSelectionStaysAndMovesOnlyWithTheLeftButton)
{
	RecordingScreen screen;
	// The group starts with nothing selected, so both buttons look raised until the first left
	// press.
	TextButton *group = nullptr;
	TextButton *a = addButton(screen, 0);
	TextButton *b = addButton(screen, 20);
	a->setGroup(&group);
	b->setGroup(&group);
	a->draw();
	b->draw();
	EXPECT_EQ(picture(*a), raised(10, 1));
	EXPECT_EQ(picture(*b), raised(10, 1));

	// Buttons without handlers still change the selection.
	screen.send(buttonDown(1, 2, 2));
	screen.send(buttonUp(1, 2, 2));
	a->draw();
	EXPECT_EQ(group, a);
	EXPECT_EQ(picture(*a), inverted(raised(10, 1), 13));

	screen.send(buttonDown(3, 22, 2));
	screen.send(buttonUp(3, 22, 2));
	EXPECT_EQ(group, a);

	// The press alone moves the selection, before any release, and both pictures are right without
	// another draw call.
	screen.send(buttonDown(1, 22, 2));
	EXPECT_EQ(group, b);
	EXPECT_EQ(picture(*a), raised(10, 1));
	EXPECT_EQ(picture(*b), inverted(raised(10, 1), 13));
}

class TextButtonSound : public MixerTest
{
protected:
	void TearDown() override
	{
		// The sound is set for the whole class and would outlast the test, so it is cleared before
		// the mixer fixture is torn down.
		TextButton::setSoundPress(nullptr);
		MixerTest::TearDown();
	}
};

TEST_F(TextButtonSound, PlaysOnlyForHandledPressesOutsideGroupsAndNotForTheWheel)
{
	struct Case
	{
		const char *name;
		Uint8 button;
		// Each case that stays silent differs from the plain left press in one condition, so a
		// failure points to the rule that broke.
		bool handler, inGroup, muted, soundSet, plays;
	};
	const Case cases[] = {
		{"left press", 1, true, false, false, true, true},
		{"right press", 3, true, false, false, true, true},
		{"wheel up", 4, true, false, false, true, false},
		{"wheel down", 5, true, false, false, true, false},
		{"radio button", 1, true, true, false, true, false},
		{"no handler", 1, false, false, false, true, false},
		{"audio off", 1, true, false, true, true, false},
		{"no sound", 1, true, false, false, false, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		// A sound left over from the case before would otherwise count as one played by this
		// press.
		silence();
		// A global option; the last case leaves it false.
		Options::audioMuted = c.muted;
		TextButton::setSoundPress(c.soundSet ? sound.get() : nullptr);
		RecordingScreen screen;
		TextButton *group = nullptr;
		TextButton *button = addButton(screen);
		if (c.handler)
			button->setPressHandler(&RecordingScreen::press, 0);
		if (c.inGroup)
			button->setGroup(&group);
		// Only a press is sent, so the sound has to start on the press and not on the release.
		screen.send(buttonDown(c.button, 4, 4));
		EXPECT_EQ(playing() > 0, c.plays);
		if (c.plays)
		{
			EXPECT_TRUE(Mix_Playing(1) || Mix_Playing(2)) << "not on a channel of group 0";
		}
		// The handlers run either way, the wheel's too.
		EXPECT_EQ(screen.log.size(), c.handler ? 1u : 0u);
	}
}
