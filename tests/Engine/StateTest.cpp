/*
 * Checks what the base State does for a screen: passing events to its widgets, ticking, deleting
 * and moving its surfaces, and keeping a palette for them. The event tests send synthetic input to
 * a RecordingScreen and compare its log, so both the calls and their order count. The others use a
 * plain State and look at the surfaces afterwards. A screen deletes the surfaces added to it, so
 * the tests create them with new and do not free them.
 */
#include <gtest/gtest.h>
#include "Engine/Exception.h"
#include "Engine/Options.h"
#include "Engine/Surface.h"
#include "SyntheticEvents.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// A surface that tells when it is ticked and deleted.
class WatchedSurface : public Surface
{
public:
	// The log is kept by reference and written to even from the destructor, so it must outlive the
	// surface. The tests declare it ahead of the screen for that reason.
	WatchedSurface(std::vector<std::string> &log, std::string name) : Surface(4, 4), _log(log), _name(std::move(name)) {}
	~WatchedSurface() override { _log.push_back("delete " + _name); }
	void tick() override { _log.push_back("tick " + _name); }

private:
	std::vector<std::string> &_log;
	std::string _name;
};

}

TEST(State, OverlappingWidgetsLastAddedFirstAndBothGetTheEvent)
{
	RecordingScreen screen;
	InteractiveSurface *first = screen.addWidget("first", 20, 20, 0, 0);
	InteractiveSurface *second = screen.addWidget("second", 20, 20, 10, 10);
	for (InteractiveSurface *w : {first, second})
	{
		w->setPressHandler(&RecordingScreen::press, 1);
		w->setClickHandler(&RecordingScreen::click, 1);
	}
	// The point 15, 15 lies in both squares, which overlap from 10 to 19; 5, 5 further down lies
	// in the first alone.
	screen.send(buttonDown(1, 15, 15));
	screen.send(buttonUp(1, 15, 15));
	EXPECT_EQ(screen.log, (Log{"press second 1", "press first 1", "click second 1", "click first 1"}));
	screen.log.clear();
	screen.send(buttonDown(1, 5, 5));
	EXPECT_EQ(screen.log, (Log{"press first 1"}));
}

TEST(State, ModalWidgetTakesEveryEvent)
{
	RecordingScreen screen;
	InteractiveSurface *button = screen.addWidget("button", 20, 20, 0, 0);
	InteractiveSurface *edit = screen.addWidget("edit", 20, 20, 50, 0);
	for (InteractiveSurface *w : {button, edit})
	{
		w->setClickHandler(&RecordingScreen::click, 1);
		w->setKeyPressHandler(&RecordingScreen::keyAny, -1);
	}
	screen.setModal(edit);
	EXPECT_EQ(screen.getModal(), edit);
	// The press is over the button but goes to the modal widget, which it misses, so no click is
	// logged. The key needs no position and reaches the edit; the button's identical key handler
	// stays silent.
	screen.send(buttonDown(1, 5, 5));
	screen.send(buttonUp(1, 5, 5));
	screen.send(keyEvent(SDL_KEYDOWN, SDLK_a));
	EXPECT_EQ(screen.log, (Log{"key-any edit 97"}));
	EXPECT_FALSE(button->isHovered());

	screen.log.clear();
	screen.setModal(nullptr);
	screen.send(buttonDown(1, 5, 5));
	screen.send(buttonUp(1, 5, 5));
	EXPECT_EQ(screen.log, (Log{"click button 1"}));
}

TEST(State, OnlyInteractiveSurfacesAreHandled)
{
	std::vector<std::string> log;
	RecordingScreen screen;
	screen.add(new WatchedSurface(log, "plain"));
	InteractiveSurface *widget = screen.addWidget("w", 10, 10, 0, 0);
	// A handler set for button 0 answers to any button, here button 2.
	widget->setPressHandler(&RecordingScreen::press, 0);
	screen.send(buttonDown(2, 1, 1));
	EXPECT_EQ(screen.log, (Log{"press w 2"}));
}

TEST(State, TicksAndDeletesItsSurfacesInOrder)
{
	std::vector<std::string> log;
	{
		State screen;
		screen.add(new WatchedSurface(log, "a"));
		screen.add(new WatchedSurface(log, "b"));
		screen.tick();
	}
	EXPECT_EQ(log, (std::vector<std::string>{"tick a", "tick b", "delete a", "delete b"}));
}

TEST(State, CenteringOnTheBaseResolution)
{
	const int savedX = Options::baseXResolution, savedY = Options::baseYResolution;
	struct Case
	{
		int width, height, dX, dY;
	};
	// The offset is half the excess over 320x200, with fractions dropped: 323 gives 3 / 2 = 1 and
	// 321 gives 0.
	const Case cases[] = {{640, 400, 160, 100}, {321, 201, 0, 0}, {320, 200, 0, 0}, {323, 203, 1, 1}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
		Options::baseXResolution = c.width;
		Options::baseYResolution = c.height;
		State screen;
		Surface *a = new Surface(10, 10, 0, 0);
		Surface *b = new Surface(10, 10, 30, 40);
		screen.add(a);
		screen.add(b);
		screen.centerAllSurfaces();
		EXPECT_EQ(a->getX(), c.dX);
		EXPECT_EQ(a->getY(), c.dY);
		EXPECT_EQ(b->getX(), 30 + c.dX);
		EXPECT_EQ(b->getY(), 40 + c.dY);
	}
	// The expectations above do not end the test when they fail, so the shared resolution is put
	// back either way.
	Options::baseXResolution = savedX;
	Options::baseYResolution = savedY;
}

TEST(State, RecenterMovesByHalfTruncatedTowardsZero)
{
	State screen;
	Surface *s = new Surface(4, 4, 10, 10);
	screen.add(s);
	// -3 / 2 is -1, so 10 becomes 9, where rounding down would give 8. In the resize below, -1 / 2
	// is 0 and the row stays at 12.
	screen.recenter(-3, 5);
	EXPECT_EQ(s->getX(), 9);
	EXPECT_EQ(s->getY(), 12);
	// The base resize leaves the change for the screens above as it is.
	int dX = 4, dY = -1;
	screen.resize(dX, dY);
	EXPECT_EQ(s->getX(), 11);
	EXPECT_EQ(s->getY(), 12);
	EXPECT_EQ(dX, 4);
	EXPECT_EQ(dY, -1);
}

TEST(State, PaletteReachesAddedSurfaces)
{
	State screen;
	EXPECT_EQ(screen.getPalette()[7].g, 0);
	SDL_Color colors[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
	screen.setPaletteColors(colors, 6, 3);
	EXPECT_EQ(screen.getPalette()[7].g, 5);
	Surface *s = new Surface(2, 2);
	screen.add(s);
	SDL_Color c = s->getSurface()->format->palette->colors[8];
	EXPECT_EQ(c.r, 7);
	EXPECT_EQ(c.b, 9);

	// Colours past the last entry are not written.
	screen.setPaletteColors(colors, 254, 3, true);
	EXPECT_EQ(screen.getPalette()[255].b, 6);
	// Entry -1 does not exist, so the first colour is dropped and the second goes to entry 0. The
	// colours keep their places instead of sliding up, which would have put 1 there.
	screen.setPaletteColors(colors, -1, 2);
	EXPECT_EQ(screen.getPalette()[0].r, 4);
	// No colours leaves the palette as it is.
	screen.setPaletteColors(nullptr, 0, 256);
	EXPECT_EQ(screen.getPalette()[0].r, 4);
}

TEST(State, FlagsAndServicesWithoutAGame)
{
	State popup(false);
	EXPECT_FALSE(popup.isFullScreen());
	popup.setFullScreen(true);
	EXPECT_TRUE(popup.isFullScreen());
	// Without a language a key reads as itself.
	EXPECT_EQ(popup.translatePlural("STR_DAYS", 3).text(), L"STR_DAYS");
	// Asking for a palette by name throws without a game, whereas setPaletteColors works from an
	// array alone.
	EXPECT_THROW(popup.setPalette("PAL_GEOSCAPE"), Exception);
	// Without a display there is nothing to draw into, and init has nobody to tell.
	popup.add(new Surface(2, 2));
	// Neither call has an expectation of its own; it is enough that both return without throwing.
	popup.init();
	popup.blit();
}
