/*
 * Sends made-up SDL events to a screen and checks which handlers of its widget run, in what order
 * and for which button or key. The handlers of RecordingScreen append lines such as "press w 1"
 * (what, sender, number) to a log that the tests compare. The widget carries hover, held buttons
 * and focus from one event to the next, so the order of the events sent matters. The last tests
 * use other screen classes to cover how a handler is bound and called.
 */
#include <gtest/gtest.h>
#include "Engine/Exception.h"
#include "SyntheticEvents.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// One widget at (10, 20), 30 x 10, on a recording screen.
class WidgetTest : public ::testing::Test
{
protected:
	RecordingScreen screen;
	InteractiveSurface *widget = screen.addWidget("w", 30, 10, 10, 20);
	// The widget covers x 10 to 39 and y 20 to 29, so (15, 25) is on it and (100, 100) is not.
	const int inX = 15, inY = 25, outX = 100, outY = 100;
};

}

TEST_F(WidgetTest, ReleaseOutsideReleasesWithoutClick)
{
	widget->setPressHandler(&RecordingScreen::press, 1);
	widget->setReleaseHandler(&RecordingScreen::release, 1);
	widget->setClickHandler(&RecordingScreen::click, 1);
	screen.send(motion(inX, inY));
	screen.send(buttonDown(1, inX, inY));
	EXPECT_TRUE(widget->isButtonDown(1));
	// Moving off with the button down releases nothing yet; the release comes when the button goes
	// up, and outside the widget that makes no click.
	screen.send(motion(outX, outY));
	screen.send(buttonUp(1, outX, outY));
	EXPECT_FALSE(widget->isButtonDown(0));
	EXPECT_EQ(screen.log, (Log{"press w 1", "release w 1"}));

	// A press and a release on the widget is a click.
	screen.log.clear();
	screen.send(motion(inX, inY));
	screen.send(buttonDown(1, inX, inY));
	screen.send(buttonUp(1, inX, inY));
	EXPECT_EQ(screen.log, (Log{"press w 1", "release w 1", "click w 1"}));
}

TEST_F(WidgetTest, ButtonsAreTrackedOneByOne)
{
	// A handler set for 0 is called for each button, and isButtonDown(0) likewise asks whether any
	// button is held.
	widget->setReleaseHandler(&RecordingScreen::release, 0);
	widget->setClickHandler(&RecordingScreen::click, 0);
	screen.send(motion(inX, inY));
	screen.send(buttonDown(1, inX, inY));
	screen.send(buttonDown(3, inX, inY));
	screen.send(buttonUp(3, inX, inY));
	EXPECT_TRUE(widget->isButtonDown(1));
	EXPECT_FALSE(widget->isButtonDown(3));
	screen.send(buttonUp(1, inX, inY));
	EXPECT_FALSE(widget->isButtonDown(0));
	EXPECT_EQ(screen.log, (Log{"release w 3", "click w 3", "release w 1", "click w 1"}));

	// A release of a button never pressed here, and a press from outside, do nothing.
	screen.log.clear();
	screen.send(buttonUp(2, inX, inY));
	screen.send(motion(outX, outY));
	screen.send(buttonDown(1, outX, outY));
	screen.send(motion(inX, inY));
	screen.send(buttonUp(1, inX, inY));
	EXPECT_TRUE(screen.log.empty());
}

TEST_F(WidgetTest, AnyButtonHandlerRunsBeforeTheButtonsOwn)
{
	// The handlers for button 1 are set first, so the order in the log does not come from the
	// order of setting.
	widget->setPressHandler(&RecordingScreen::press, 1);
	widget->setPressHandler(&RecordingScreen::pressAny, 0);
	widget->setClickHandler(&RecordingScreen::click, 1);
	widget->setClickHandler(&RecordingScreen::clickAny, 0);
	screen.send(motion(inX, inY));
	screen.send(buttonDown(1, inX, inY));
	screen.send(buttonUp(1, inX, inY));
	screen.send(buttonDown(3, inX, inY));
	screen.send(buttonUp(3, inX, inY));
	EXPECT_EQ(screen.log, (Log{"press-any w 1", "press w 1", "click-any w 1", "click w 1", "press-any w 3", "click-any w 3"}));

	// An empty handler removes the entry.
	screen.log.clear();
	widget->setPressHandler(nullptr, 0);
	// An empty InputHandler works like nullptr. Only the named entry goes: press keeps its handler
	// for button 1, click its handler for 0.
	widget->setClickHandler(InputHandler(), 1);
	screen.send(buttonDown(1, inX, inY));
	screen.send(buttonUp(1, inX, inY));
	EXPECT_EQ(screen.log, (Log{"press w 1", "click-any w 1"}));
}

TEST_F(WidgetTest, KeyShortcutsIgnoreModifiedKeysButAnyKeySeesThem)
{
	widget->setKeyPressHandler(&RecordingScreen::key, SDLK_RETURN);
	// Key -1 stands for any key. SDLK_RETURN is 13, the number in the log.
	widget->setKeyPressHandler(&RecordingScreen::keyAny, -1);
	widget->setKeyReleaseHandler(&RecordingScreen::keyUp, SDLK_RETURN);
	screen.send(keyEvent(SDL_KEYDOWN, SDLK_RETURN));
	screen.send(keyEvent(SDL_KEYUP, SDLK_RETURN));
	EXPECT_EQ(screen.log, (Log{"key-any w 13", "key w 13", "key-up w 13"}));

	const int modifiers[] = {KMOD_LSHIFT, KMOD_RSHIFT, KMOD_LCTRL, KMOD_RCTRL, KMOD_LALT, KMOD_RALT};
	for (int mod : modifiers)
	{
		SCOPED_TRACE(mod);
		screen.log.clear();
		screen.send(keyEvent(SDL_KEYDOWN, SDLK_RETURN, mod));
		screen.send(keyEvent(SDL_KEYUP, SDLK_RETURN, mod));
		// With a modifier held neither the press nor the release shortcut runs, which leaves the
		// any-key line alone.
		EXPECT_EQ(screen.log, (Log{"key-any w 13"}));
	}
	// Num Lock and Caps Lock are no shortcut modifiers.
	screen.log.clear();
	screen.send(keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_NUM | KMOD_CAPS));
	EXPECT_EQ(screen.log, (Log{"key-any w 13", "key w 13"}));
}

TEST_F(WidgetTest, UnfocusedWidgetIgnoresKeysButNotTheMouse)
{
	widget->setKeyPressHandler(&RecordingScreen::keyAny, -1);
	widget->setPressHandler(&RecordingScreen::press, 1);
	widget->setFocus(false);
	screen.send(keyEvent(SDL_KEYDOWN, SDLK_a));
	screen.send(motion(inX, inY));
	screen.send(buttonDown(1, inX, inY));
	EXPECT_EQ(screen.log, (Log{"press w 1"}));
}

TEST_F(WidgetTest, EnterOverLeaveFollowTheMouse)
{
	widget->setEnterHandler(&RecordingScreen::enter);
	widget->setOverHandler(&RecordingScreen::over);
	widget->setLeaveHandler(&RecordingScreen::leave);
	// Starting outside logs nothing. The next motion enters and also counts as over, so it gives
	// two lines; a move within the widget gives only over.
	screen.send(motion(outX, outY));
	screen.send(motion(inX, inY));
	screen.send(motion(inX + 1, inY));
	// The right and bottom edges lie outside.
	screen.send(motion(40, inY));
	screen.send(motion(39, 29));
	screen.send(motion(39, 30));
	EXPECT_EQ(screen.log, (Log{"enter w", "over w", "over w", "leave w", "enter w", "over w", "leave w"}));
	// A key has no position and changes no hover state.
	screen.send(motion(inX, inY));
	screen.send(keyEvent(SDL_KEYDOWN, SDLK_a));
	EXPECT_TRUE(widget->isHovered());
}

TEST_F(WidgetTest, ScaledDisplayWithBlackBands)
{
	widget->setPressHandler(&RecordingScreen::press, 1);
	// Two display pixels per base pixel, an 8-pixel band on the left, 4 on top.
	screen.send(buttonDown(1, 8 + 2 * 39, 4 + 2 * 29), 2.0, 4, 8);
	screen.send(buttonUp(1, 8 + 2 * 39, 4 + 2 * 29), 2.0, 4, 8);
	// x = 8 + 2 * 40 = 88 maps back to (88 - 8) / 2 = 40, one past the widget, so this press is
	// not logged. The first, at 86, mapped to 39, the last column.
	screen.send(buttonDown(1, 8 + 2 * 40, 4 + 2 * 29), 2.0, 4, 8);
	EXPECT_EQ(screen.log, (Log{"press w 1"}));
}

TEST_F(WidgetTest, HiddenOrInvisibleWidgetGetsNothingAndKeepsItsHover)
{
	widget->setEnterHandler(&RecordingScreen::enter);
	widget->setLeaveHandler(&RecordingScreen::leave);
	widget->setPressHandler(&RecordingScreen::press, 0);
	widget->setKeyPressHandler(&RecordingScreen::keyAny, -1);
	screen.send(motion(inX, inY));
	screen.log.clear();
	for (int hideBy = 0; hideBy < 2; ++hideBy)
	{
		if (hideBy == 0)
			widget->setHidden(true);
		else
			widget->setVisible(false);
		// A hidden widget does not notice the mouse going out, so no leave is logged and
		// isHovered() keeps its old answer.
		screen.send(motion(outX, outY));
		screen.send(motion(inX, inY));
		screen.send(buttonDown(1, inX, inY));
		screen.send(keyEvent(SDL_KEYDOWN, SDLK_a));
		EXPECT_TRUE(screen.log.empty());
		EXPECT_TRUE(widget->isHovered());
		EXPECT_FALSE(widget->isButtonDown(0));
		widget->setHidden(false);
		widget->setVisible(true);
	}
}

TEST_F(WidgetTest, HidingAHeldWidgetLetsGoWithoutCallingTheScreen)
{
	widget->setPressHandler(&RecordingScreen::press, 1);
	widget->setReleaseHandler(&RecordingScreen::release, 0);
	widget->setClickHandler(&RecordingScreen::click, 0);
	screen.send(motion(inX, inY));
	screen.send(buttonDown(1, inX, inY));
	// Hiding forgets the held button at once and logs no release; showing the widget again does
	// not bring it back, so the later button-up finds nothing to release.
	widget->setVisible(false);
	EXPECT_FALSE(widget->isButtonDown(1));
	widget->setVisible(true);
	EXPECT_FALSE(widget->isButtonDown(1));
	screen.send(buttonUp(1, inX, inY));
	EXPECT_EQ(screen.log, (Log{"press w 1"}));
}

TEST_F(WidgetTest, ReleaseAfterAScreenChangeIsALeftReleaseWithoutClick)
{
	widget->setReleaseHandler(&RecordingScreen::release, 0);
	widget->setClickHandler(&RecordingScreen::click, 0);
	screen.send(motion(inX, inY));
	screen.send(buttonDown(3, inX, inY));
	// Button 3 is held, yet the handler is told of button 1. The second call finds nothing held
	// and adds no line, and the real button-up later is ignored too.
	screen.releaseAllButtons();
	screen.releaseAllButtons();
	EXPECT_FALSE(widget->isButtonDown(0));
	// The made-up event has no sender.
	EXPECT_EQ(screen.log, (Log{"release - 1"}));
	screen.log.clear();
	screen.send(buttonUp(3, inX, inY));
	EXPECT_TRUE(screen.log.empty());
}

TEST_F(WidgetTest, ListButtonLeavingReleasesEveryButton)
{
	widget->setListButton(true);
	widget->setPressHandler(&RecordingScreen::press, 0);
	widget->setReleaseHandler(&RecordingScreen::release, 0);
	// No button is held on the real mouse, so moving in presses nothing.
	screen.send(motion(inX, inY));
	EXPECT_TRUE(screen.log.empty());
	screen.send(buttonDown(1, inX, inY));
	// Leaving goes through the button numbers 1 to 7, held or not, so one press ends in seven
	// releases.
	screen.send(motion(outX, outY));
	EXPECT_FALSE(widget->isButtonDown(0));
	EXPECT_EQ(screen.log, (Log{"press w 1", "release w 1", "release w 2", "release w 3", "release w 4", "release w 5", "release w 6", "release w 7"}));
}

TEST_F(WidgetTest, HasHandlerFor)
{
	EXPECT_FALSE(widget->hasHandlerFor(0));
	EXPECT_FALSE(widget->hasHandlerFor(1));
	// A handler for button 3 does not count for 0 or 1; a handler set for 0, as below, counts for
	// 1 as well.
	widget->setReleaseHandler(&RecordingScreen::release, 3);
	EXPECT_FALSE(widget->hasHandlerFor(0));
	EXPECT_FALSE(widget->hasHandlerFor(1));
	EXPECT_TRUE(widget->hasHandlerFor(3));
	widget->setClickHandler(&RecordingScreen::click, 0);
	EXPECT_TRUE(widget->hasHandlerFor(0));
	EXPECT_TRUE(widget->hasHandlerFor(1));
	// Key handlers are not mouse handlers.
	InteractiveSurface *other = screen.addWidget("o", 1, 1, 0, 0);
	other->setKeyPressHandler(&RecordingScreen::keyAny, -1);
	EXPECT_FALSE(other->hasHandlerFor(0));
}

namespace
{
class ScreenThatChangesItsHandlers : public State
{
public:
	InteractiveSurface *widget = nullptr;
	int clicks = 0;
	// Removes the entry it was called from as well as the other one, so later clicks find no
	// handler.
	void clickOnce(InputEvent *)
	{
		++clicks;
		widget->setClickHandler(nullptr, 1);
		widget->setClickHandler(nullptr, 0);
	}
};

class OtherScreen : public State
{
public:
	void handler(InputEvent *) {}
};
}

TEST(InteractiveSurface, HandlerMayRemoveItselfWhileItRuns)
{
	ScreenThatChangesItsHandlers screen;
	screen.widget = new InteractiveSurface(10, 10);
	screen.add(screen.widget);
	screen.widget->setClickHandler(&ScreenThatChangesItsHandlers::clickOnce, 0);
	screen.widget->setClickHandler(&ScreenThatChangesItsHandlers::clickOnce, 1);
	// The first click calls clickOnce twice, for 0 and then for 1; the second click comes after
	// both entries are gone and calls nothing, which gives 2 in total.
	SDL_Event events[] = {motion(1, 1), buttonDown(1, 1, 1), buttonUp(1, 1, 1), buttonDown(1, 1, 1), buttonUp(1, 1, 1)};
	for (SDL_Event &ev : events)
	{
		InputEvent action(&ev, 1.0, 1.0, 0, 0);
		screen.handle(&action);
	}
	// Both handlers were taken before the first ran.
	EXPECT_EQ(screen.clicks, 2);
}

TEST(InteractiveSurface, HandlerOfAnotherScreenClassIsRefused)
{
	RecordingScreen screen;
	InteractiveSurface *widget = screen.addWidget("w", 10, 10, 0, 0);
	// Setting the handler is accepted; the mismatch shows only when an event is sent to the
	// RecordingScreen, so this line stays outside EXPECT_THROW.
	widget->setPressHandler(&OtherScreen::handler, 1);
	EXPECT_THROW(
		{
			screen.send(motion(1, 1));
			screen.send(buttonDown(1, 1, 1));
		},
		Exception);
}
