#include <gtest/gtest.h>
#include <memory>
#include <SDL.h>
#include "Battlescape/Screens/Camera.h"
#include "Battlescape/Screens/CameraHost.h"
#include "Engine/InputEvent.h"
#include "Engine/Options.h"
#include "Engine/Timer.h"

using namespace Orvane;

namespace
{

/// The map view as the camera sees it.
struct FakeMap : CameraHost
{
	int width = 320, height = 200;
	int mouseX = 0, mouseY = 0;
	int selectorX = -99, selectorY = -99;
	int cursor = 1;
	int invalidations = 0, draws = 0;
	Uint8 held = 0;

	void invalidate() override { ++invalidations; }
	void draw() override { ++draws; }
	int getViewWidth() const override { return width; }
	int getViewHeight() const override { return height; }
	bool isMouseButtonHeld(Uint8 button) const override { return (held & (1u << (button - 1))) != 0; }
	int getMouseX() const override { return mouseX; }
	int getMouseY() const override { return mouseY; }
	void setSelectorPosition(int x, int y) override
	{
		selectorX = x;
		selectorY = y;
	}
	int getCursorType() const override { return cursor; }
};

/// A mouse or key event at a display point, with the display's scale.
struct Event
{
	SDL_Event details = {};
	InputEvent action;

	Event(Uint8 type, int x, int y, double scale = 1.0) : action(&details, scale, scale, 0, 0)
	{
		details.type = type;
		action.setMouseAction(x, y, 0, 0);
	}
	static Event button(Uint8 type, Uint8 button, int x = 100, int y = 100, double scale = 1.0)
	{
		Event e(type, x, y, scale);
		e.details.button.button = button;
		return e;
	}
	static Event key(Uint8 type, SDLKey key)
	{
		Event e(type, -1, -1);
		e.details.key.keysym.sym = key;
		return e;
	}
};

struct CameraTest : ::testing::Test
{
	FakeMap map;
	Timer mouseTimer{15}, keyTimer{15};
	int oldEdge = 0, oldDrag = 0, oldSpeed = 0;

	void SetUp() override
	{
		oldEdge = Options::battleEdgeScroll;
		oldDrag = Options::battleDragScrollButton;
		oldSpeed = Options::battleScrollSpeed;
		Options::battleEdgeScroll = 2;
		Options::battleDragScrollButton = SDL_BUTTON_MIDDLE;
		Options::battleScrollSpeed = 12;
	}
	void TearDown() override
	{
		Options::battleEdgeScroll = oldEdge;
		Options::battleDragScrollButton = oldDrag;
		Options::battleScrollSpeed = oldSpeed;
	}
	/// A 20 x 30 map of 4 levels under a 320 x 200 view.
	std::unique_ptr<Camera> make()
	{
		auto camera = std::make_unique<Camera>(32, 40, 20, 30, 4, &map, 200 - Camera::PANEL_HEIGHT);
		camera->setScrollTimers(&mouseTimer, &keyTimer);
		return camera;
	}
};

}

TEST_F(CameraTest, StartsAsTheMapViewMadeIt)
{
	auto camera = make();
	EXPECT_EQ(camera->getMapOffset(), Position(-250, 250, 0));
	EXPECT_EQ(camera->getScreenWidth(), 320);
	EXPECT_EQ(camera->getScreenHeight(), 200);
	EXPECT_EQ(camera->getVisibleMapHeight(), 144);
	EXPECT_FALSE(camera->getShowAllLayers());
	EXPECT_TRUE(camera->toggleShowAllLayers());
	EXPECT_TRUE(camera->getShowAllLayers());
	EXPECT_EQ(camera->getMapSizeZ(), 4);
}

TEST_F(CameraTest, ConvertsCellsToTheScreenAndBack)
{
	auto camera = make();
	const Position offsets[] = {{0, 0, 0}, {-250, 250, 0}, {37, -11, 0}};
	const Position cells[] = {{0, 0, 0}, {3, 7, 0}, {19, 0, 1}, {0, 29, 2}, {12, 5, 3}, {19, 29, 3}};
	for (const Position &offset : offsets)
	{
		for (const Position &cell : cells)
		{
			camera->setMapOffset(Position(offset.x, offset.y, cell.z));
			const Position corner = camera->convertMapToScreen(cell);
			EXPECT_EQ(corner.x, offset.x + (cell.x - cell.y) * 16);
			EXPECT_EQ(corner.y, offset.y + (cell.x + cell.y) * 8 - 24 * cell.z);
			// Every point of the floor's diamond belongs to the cell.
			for (const Position &inside : {Position(16, 32, 0), Position(8, 32, 0), Position(23, 32, 0),
					 Position(16, 26, 0), Position(16, 38, 0)})
			{
				EXPECT_EQ(camera->convertScreenToMap(corner.x + inside.x, corner.y + inside.y), cell)
					<< cell << " at " << inside << " with offset " << offset;
			}
		}
	}
	// A voxel in the middle of a cell's floor lies in the middle of its diamond.
	camera->setMapOffset(Position(10, 20, 0));
	const Position floor = camera->convertMapToScreen(Position(3, 2, 1));
	EXPECT_EQ(camera->convertVoxelToScreen(Position(3 * 16 + 8, 2 * 16 + 8, 24)), Position(floor.x + 16, floor.y + 28, 0));
	// Heights inside a level are truncated, not rounded.
	EXPECT_EQ(camera->convertVoxelToScreen(Position(1, 0, 0)), Position(10 + 1 + 16, 20 + 20, 0));
	EXPECT_EQ(camera->convertVoxelToScreen(Position(0, 0, 23)), Position(10 + 16, 20 + 20 - 23, 0));
}

TEST_F(CameraTest, PointsOffTheMapGiveMinusOneOrTheMapSize)
{
	auto camera = make();
	camera->setMapOffset(Position(0, 0, 0));
	EXPECT_EQ(camera->convertScreenToMap(-2000, -2000), Position(-1, -1, 0));
	EXPECT_EQ(camera->convertScreenToMap(3000, 3000), Position(20, 30, 0));
	const Position farRight = camera->convertScreenToMap(5000, 0);
	EXPECT_EQ(farRight.y, -1);
	const Position farDown = camera->convertScreenToMap(-5000, 3000);
	EXPECT_EQ(farDown.y, 30);
}

TEST_F(CameraTest, ALevelIsTwentyFourPixels)
{
	auto camera = make();
	camera->centerOnPosition(Position(5, 5, 1));
	const int offsetY = camera->getMapOffset().y;
	const Position before = camera->convertMapToScreen(Position(5, 5, 1));
	EXPECT_EQ(camera->convertMapToScreen(Position(5, 5, 2)).y, before.y - 24);
	const int draws = map.draws;
	camera->up();
	EXPECT_EQ(camera->getViewLevel(), 2);
	// The level now viewed lies where the one viewed before did.
	EXPECT_EQ(camera->convertMapToScreen(Position(5, 5, 2)), before);
	EXPECT_EQ(map.draws, draws + 1);
	camera->up();
	camera->up();
	EXPECT_EQ(camera->getViewLevel(), 3);
	camera->down();
	camera->down();
	camera->down();
	camera->down();
	EXPECT_EQ(camera->getViewLevel(), 0);
	EXPECT_EQ(camera->getMapOffset().y, offsetY - 24);
	camera->setViewLevel(2);
	EXPECT_EQ(camera->getViewLevel(), 2);
}

TEST_F(CameraTest, CentresOnACellAndClampsItToTheMapsRim)
{
	auto camera = make();
	map.invalidations = 0;
	camera->centerOnPosition(Position(7, 4, 2), false);
	EXPECT_EQ(camera->getCenterPosition(), Position(7, 4, 2));
	EXPECT_EQ(camera->getViewLevel(), 2);
	EXPECT_EQ(camera->getMapOffset(), Position(160 - 3 * 16, 72 - (11 * 8 - 48), 2));
	EXPECT_EQ(map.draws, 0);
	EXPECT_EQ(map.invalidations, 1);
	camera->centerOnPosition(Position(50, -9, 0), true);
	EXPECT_EQ(camera->getCenterPosition(), Position(20, -1, 0));
	EXPECT_EQ(map.draws, 1);
	// The corner of the centred cell's picture lies in the middle of the visible map.
	camera->centerOnPosition(Position(11, 17, 1));
	EXPECT_EQ(camera->convertMapToScreen(Position(11, 17, 1)), Position(160, 72, 0));
	EXPECT_EQ(camera->convertScreenToMap(160 + 16, 72 + 32), Position(11, 17, 1));
}

TEST_F(CameraTest, ScrollingPastAnEdgeSlidesBackOntoTheMap)
{
	const Position pushes[] = {{4000, 0, 0}, {-4000, 0, 0}, {0, 4000, 0}, {0, -4000, 0}, {3000, 3000, 0},
		{-3000, 3000, 0}, {3000, -3000, 0}, {-3000, -3000, 0}, {7, -5, 0}};
	for (const Position &push : pushes)
	{
		auto camera = make();
		camera->centerOnPosition(Position(10, 15, 0));
		map.mouseX = 100;
		map.mouseY = 50;
		map.invalidations = 0;
		camera->scrollXY(push.x, push.y);
		const Position middle = camera->convertScreenToMap(160, 72);
		EXPECT_GE(middle.x, 0) << push;
		EXPECT_LE(middle.x, 19) << push;
		EXPECT_GE(middle.y, 0) << push;
		EXPECT_LE(middle.y, 29) << push;
		EXPECT_EQ(camera->getCenterPosition().x, middle.x) << push;
		EXPECT_EQ(camera->getCenterPosition().y, middle.y) << push;
		// The slide stopped at the first pixel back: undoing its last step leaves the map.
		if (push.x != 7)
		{
			const Position offset = camera->getMapOffset();
			bool offBefore = false;
			for (const Position &step : {Position(1, 1, 0), Position(-1, -1, 0), Position(-1, 1, 0), Position(1, -1, 0)})
			{
				camera->setMapOffset(offset + step);
				const Position m = camera->convertScreenToMap(160, 72);
				offBefore = offBefore || m.x < 0 || m.x > 19 || m.y < 0 || m.y > 29;
			}
			camera->setMapOffset(offset);
			EXPECT_TRUE(offBefore) << push;
		}
		// The selector follows the picture; the map is drawn again.
		const Position selector = camera->convertScreenToMap(100, 50 + 10);
		EXPECT_EQ(map.selectorX, selector.x) << push;
		EXPECT_EQ(map.selectorY, selector.y) << push;
		EXPECT_EQ(map.invalidations, 1) << push;
	}
	// The smallest maps end the slide too, and a map without cells has nothing to slide to.
	for (int size = 0; size <= 1; ++size)
	{
		Camera tiny(32, 40, size, size, 1, &map, 144);
		tiny.scrollXY(-5000, 3000);
		if (size == 1)
		{
			EXPECT_EQ(tiny.convertScreenToMap(160, 72), Position(0, 0, 0));
		}
	}
	// A scroll inside the map is not undone.
	auto camera = make();
	camera->centerOnPosition(Position(10, 15, 0));
	const Position offset = camera->getMapOffset();
	camera->scrollXY(7, -5);
	EXPECT_EQ(camera->getMapOffset(), Position(offset.x + 7, offset.y - 5, 0));
}

TEST_F(CameraTest, EdgeBandsAndCornerZones)
{
	struct Case
	{
		int x, y;
		double scale;
		int scrollX, scrollY;
	};
	// Speed 12: full speed along the edge touched, 6 along the other axis in a corner zone.
	const Case cases[] = {
		{2, 100, 1, 12, 0}, {317, 100, 1, -12, 0}, {160, 2, 1, 0, 12}, {160, 197, 1, 0, -12},
		{2, 30, 1, 12, 6}, {2, 170, 1, 12, -6}, {317, 30, 1, -12, 6}, {317, 170, 1, -12, -6},
		{30, 2, 1, 12, 6}, {290, 2, 1, -12, 6}, {30, 197, 1, 12, -6}, {290, 197, 1, -12, -6},
		{2, 2, 1, 12, 6}, {160, 100, 1, 0, 0}, {6, 100, 1, 0, 0},
		// Display pixels at twice the base size.
		{9, 200, 2, 12, 0}, {11, 200, 2, 0, 0}, {631, 200, 2, -12, 0}, {320, 391, 2, 0, -12},
	};
	for (const Case &c : cases)
	{
		auto camera = make();
		Event over(SDL_MOUSEMOTION, c.x, c.y, c.scale);
		camera->mouseOver(&over.action);
		EXPECT_EQ(camera->getScrollMouse().x, c.scrollX) << c.x << "," << c.y;
		EXPECT_EQ(camera->getScrollMouse().y, c.scrollY) << c.x << "," << c.y;
		EXPECT_EQ(mouseTimer.isRunning(), c.scrollX != 0 || c.scrollY != 0) << c.x << "," << c.y;
		mouseTimer.stop();
	}
}

TEST_F(CameraTest, MouseScrollStopsOffTheEdgeAndNeedsACursor)
{
	auto camera = make();
	Event edge(SDL_MOUSEMOTION, 2, 100);
	camera->mouseOver(&edge.action);
	EXPECT_TRUE(mouseTimer.isRunning());
	Event middle(SDL_MOUSEMOTION, 160, 100);
	camera->mouseOver(&middle.action);
	EXPECT_FALSE(mouseTimer.isRunning());
	EXPECT_EQ(camera->getScrollMouse(), Position(0, 0, 0));

	map.cursor = 0;
	camera->mouseOver(&edge.action);
	EXPECT_FALSE(mouseTimer.isRunning());
	// Edge scrolling off: nothing either.
	map.cursor = 1;
	Options::battleEdgeScroll = 0;
	camera->mouseOver(&edge.action);
	EXPECT_FALSE(mouseTimer.isRunning());
	// Holding the drag button keeps the scroll from starting.
	Options::battleEdgeScroll = 2;
	map.held = 1u << (SDL_BUTTON_MIDDLE - 1);
	camera->mouseOver(&edge.action);
	EXPECT_FALSE(mouseTimer.isRunning());
	EXPECT_EQ(camera->getScrollMouse().x, 12);
}

TEST_F(CameraTest, EdgeModeOneScrollsOnlyOnTheTrigger)
{
	Options::battleEdgeScroll = 1;
	auto camera = make();
	Event edge(SDL_MOUSEMOTION, 2, 100);
	camera->mouseOver(&edge.action);
	EXPECT_FALSE(mouseTimer.isRunning());

	// A left press without the drag button held is no trigger.
	Event plain = Event::button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 100);
	camera->mousePress(&plain.action);
	EXPECT_FALSE(camera->isScrollTriggered());

	map.held = (1u << (SDL_BUTTON_MIDDLE - 1)) | (1u << (SDL_BUTTON_LEFT - 1));
	Event press = Event::button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 100);
	camera->mousePress(&press.action);
	EXPECT_TRUE(camera->isScrollTriggered());
	EXPECT_EQ(camera->getScrollMouse().x, 12);
	map.held = 0;
	camera->mouseOver(&edge.action);
	EXPECT_TRUE(mouseTimer.isRunning());

	// The release in the band ends the scroll and is swallowed.
	Event release = Event::button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 100);
	camera->mouseRelease(&release.action);
	EXPECT_FALSE(camera->isScrollTriggered());
	EXPECT_FALSE(mouseTimer.isRunning());
	EXPECT_EQ(camera->getScrollMouse(), Position(0, 0, 0));
	EXPECT_EQ(release.details.button.button, 0);
	// A release away from the edges stays a click.
	Event inside = Event::button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 160, 100);
	camera->mouseRelease(&inside.action);
	EXPECT_EQ(inside.details.button.button, SDL_BUTTON_LEFT);
	// Other modes leave releases alone.
	Options::battleEdgeScroll = 2;
	Event other = Event::button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 100);
	camera->mouseRelease(&other.action);
	EXPECT_EQ(other.details.button.button, SDL_BUTTON_LEFT);
}

TEST_F(CameraTest, TheWheelChangesTheLevelUnlessTheDragButtonIsHeld)
{
	auto camera = make();
	Event wheelUp = Event::button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP);
	Event wheelDown = Event::button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN);
	camera->mousePress(&wheelUp.action);
	EXPECT_EQ(camera->getViewLevel(), 1);
	camera->mousePress(&wheelDown.action);
	EXPECT_EQ(camera->getViewLevel(), 0);

	map.held = 1u << (SDL_BUTTON_MIDDLE - 1);
	camera->mousePress(&wheelUp.action);
	EXPECT_EQ(camera->getViewLevel(), 0);
	// The middle button held counts only while it is the drag button.
	Options::battleDragScrollButton = SDL_BUTTON_RIGHT;
	camera->mousePress(&wheelUp.action);
	EXPECT_EQ(camera->getViewLevel(), 1);
}

TEST_F(CameraTest, KeysScrollAndNeverTogetherWithTheMouse)
{
	auto camera = make();
	Event left = Event::key(SDL_KEYDOWN, Options::keyBattleLeft);
	camera->keyboardPress(&left.action);
	EXPECT_EQ(camera->getScrollKey(), Position(12, 0, 0));
	EXPECT_TRUE(keyTimer.isRunning());
	Event down = Event::key(SDL_KEYDOWN, Options::keyBattleDown);
	camera->keyboardPress(&down.action);
	EXPECT_EQ(camera->getScrollKey(), Position(12, -12, 0));

	// While the keys scroll, the edge does not.
	Event edge(SDL_MOUSEMOTION, 2, 100);
	camera->mouseOver(&edge.action);
	EXPECT_FALSE(mouseTimer.isRunning());

	Event upLeft = Event::key(SDL_KEYUP, Options::keyBattleLeft);
	camera->keyboardRelease(&upLeft.action);
	EXPECT_TRUE(keyTimer.isRunning());
	Event upDown = Event::key(SDL_KEYUP, Options::keyBattleDown);
	camera->keyboardRelease(&upDown.action);
	EXPECT_FALSE(keyTimer.isRunning());
	EXPECT_EQ(camera->getScrollKey(), Position(0, 0, 0));

	// And while the edge scrolls, the keys do not.
	camera->mouseOver(&edge.action);
	EXPECT_TRUE(mouseTimer.isRunning());
	Event right = Event::key(SDL_KEYDOWN, Options::keyBattleRight);
	camera->keyboardPress(&right.action);
	EXPECT_EQ(camera->getScrollKey(), Position(-12, 0, 0));
	EXPECT_FALSE(keyTimer.isRunning());

	// Without a cursor the keys do nothing.
	map.cursor = 0;
	Event up = Event::key(SDL_KEYDOWN, Options::keyBattleUp);
	camera->keyboardPress(&up.action);
	EXPECT_EQ(camera->getScrollKey().y, 0);
}

TEST_F(CameraTest, OnScreenTestWidensTheView)
{
	auto camera = make();
	camera->setMapOffset(Position(0, 0, 0));
	struct Case
	{
		int screenX, screenY;
		bool on;
	};
	// Corners of cells at the limits of the widened view of 320 x 200.
	const Case cases[] = {{-48, 0, true}, {-64, 0, false}, {336, 0, true}, {352, 0, false}, {0, -56, true},
		{0, -64, false}, {0, 208, true}, {0, 216, false}, {160, 100, true}};
	for (const Case &c : cases)
	{
		// Cell (x, 0, 0) has its corner at (16 x, 8 x); shift the picture to put it at the point.
		camera->setMapOffset(Position(c.screenX - 16 * 5, c.screenY - 8 * 5, 0));
		EXPECT_EQ(camera->isOnScreen(Position(5, 0, 0)), c.on) << c.screenX << "," << c.screenY;
	}
}
