/*
 * Checks the mini-map in two layers. The first fixture sends mouse events straight to the view and
 * watches where the camera goes: clicks, drags and the limits at the map's edges. The second opens
 * the whole screen over a battle and checks the drawn cells, the level buttons, the pulse of the
 * cross and the ways to close it. Both hang on a camera that the view steers and draws from, so a
 * test sets the camera's centre before it acts. A cell is 4 x 4 pixels and the map area starts at
 * (48, 16).
 */
#include <gtest/gtest.h>
#include <string>
#include "Battlescape/Screens/BattlescapeState.h"
#include "Battlescape/Screens/Camera.h"
#include "Battlescape/Screens/CameraHost.h"
#include "Battlescape/Screens/Map.h"
#include "Battlescape/Screens/MiniMapState.h"
#include "Battlescape/Screens/MiniMapView.h"
#include "Engine/InputEvent.h"
#include "Engine/SpriteSet.h"
#include "InstrumentTestSupport.h"
#include "Widgets/Text.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The battle map view as the camera sees it: it counts its draws.
struct CountingMap : CameraHost
{
	// Lets the tests see that a level change on the mini-map also redraws the battle map.
	int draws = 0;
	void invalidate() override {}
	void draw() override { ++draws; }
	int getViewWidth() const override { return 320; }
	int getViewHeight() const override { return 200; }
	bool isMouseButtonHeld(Uint8) const override { return false; }
	int getMouseX() const override { return 0; }
	int getMouseY() const override { return 0; }
	void setSelectorPosition(int, int) override {}
	int getCursorType() const override { return 1; }
};

/// The view with the system's mouse under the test's control.
struct TestView : MiniMapView
{
	using MiniMapView::MiniMapView;
	// The one button taken as held; 0 stands for none, since SDL numbers its buttons from 1.
	Uint8 held = 0;
	int warps = 0;
	bool isButtonHeld(Uint8 button) const override { return held == button; }
	// Counts the call and leaves the real pointer alone, so a drag can be tested without a mouse.
	void warpMouse(int, int) override { ++warps; }
};

SDL_Event buttonEvent(Uint8 type, Uint8 button, int x, int y)
{
	// Cleared first, so the fields that are not set below read as zero.
	SDL_Event ev = {};
	ev.type = ev.button.type = type;
	ev.button.button = button;
	ev.button.x = Uint16(x);
	ev.button.y = Uint16(y);
	return ev;
}

SDL_Event motionEvent(int x, int y, int xrel, int yrel)
{
	SDL_Event ev = {};
	ev.type = ev.motion.type = SDL_MOUSEMOTION;
	ev.motion.x = Uint16(x);
	ev.motion.y = Uint16(y);
	// Signed, because drags to the left or upwards have negative steps.
	ev.motion.xrel = Sint16(xrel);
	ev.motion.yrel = Sint16(yrel);
	return ev;
}

/// A 60 x 60 map seen through a camera centred on (30, 30), on a 320 x 200 display.
struct MiniMapViewTest : ::testing::Test
{
	Fixtures::BattleFixture fixture{sampleFolder()};
	// Members are destroyed in reverse order, so the view goes before the cells and the camera it
	// points to, and the camera before its host. Keep this order.
	CountingMap host;
	std::unique_ptr<Camera> camera;
	SpriteSet cells{4, 4};
	std::unique_ptr<TestView> view;

	void SetUp() override
	{
		// The options are global, so they are reset before and after each test to keep one test's
		// settings out of the next.
		Options::resetDefault();
		fixture.newBattle(60, 60, 1);
		camera = std::make_unique<Camera>(32, 40, 60, 60, 1, &host, 144);
		camera->centerOnPosition(Position(30, 30, 0), false);
		view = std::make_unique<TestView>(&cells, camera.get(), &fixture.battle());
	}
	void TearDown() override { Options::resetDefault(); }
	void send(SDL_Event ev)
	{
		// Scale 1 and no offsets: the event's coordinates reach the view as plain display pixels.
		InputEvent action(&ev, 1.0, 1.0, 0, 0);
		view->handle(&action, nullptr);
	}
	Position center() const { return camera->getCenterPosition(); }
};

}

// The camera's centre is drawn in column 27, row 18 of the view, so a click on column c, row r
// gives (30 - 27 + c, 30 - 18 + r). Pixel (158, 90) is 110 / 4 = 27 and 74 / 4 = 18, the centre
// itself; (171, 96) is column 30, row 20 and gives (33, 32).
TEST_F(MiniMapViewTest, ALeftClickCentresTheCameraOnTheCell)
{
	const struct
	{
		int x, y;
		Position expected;
	} cases[] = {{48 + 1, 16 + 1, {30 - 27, 30 - 18, 0}}, {48 + 110, 16 + 74, {30, 30, 0}},
		{48 + 4 * 30 + 3, 16 + 4 * 20, {30 - 27 + 30, 30 - 18 + 20, 0}}};
	for (const auto &c : cases)
	{
		// The click before has moved the camera, and the expected cells are all counted from (30,
		// 30).
		camera->centerOnPosition(Position(30, 30, 0), false);
		send(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.x, c.y));
		send(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.x, c.y));
		EXPECT_EQ(center(), c.expected) << c.x << "," << c.y;
	}
}

TEST_F(MiniMapViewTest, AShortStillMiddleClickLeavesTheCameraAndADragDoesNotCentreOnRelease)
{
	send(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 100, 80));
	send(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 100, 80));
	EXPECT_EQ(center(), Position(30, 30, 0));
	EXPECT_FALSE(view->isDragging());

	// Twenty pixels left: the picture follows the hand, so the centre moves five cells right.
	view->held = SDL_BUTTON_MIDDLE;
	send(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 100, 80));
	// The pointer's position stays the same and only the relative movement counts: 20 pixels at 4
	// a cell make five cells.
	send(motionEvent(100, 80, -20, 0));
	EXPECT_EQ(center(), Position(35, 30, 0));
	EXPECT_GT(view->warps, 0) << "the system pointer stays put";
	view->held = 0;
	// Were this release taken for a click, pixel (100, 80), column 13 and row 16, would move the
	// centre to (21, 28). It must stay at (35, 30).
	send(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 100, 80));
	EXPECT_EQ(center(), Position(35, 30, 0));
	EXPECT_FALSE(view->isDragging());
}

// Cells run from 0 to 59, and the centre may go one further, to -1 or 60. Each step of 4 pixels is
// one cell, so 30 or 31 of the 100 steps reach the limit and the rest must be dropped.
TEST_F(MiniMapViewTest, DraggingStopsOneColumnBeyondEachEdge)
{
	const struct
	{
		int xrel, yrel;
		Position limit, back;
	} cases[] = {{-4, 0, {60, 30, 0}, {59, 30, 0}}, {4, 0, {-1, 30, 0}, {0, 30, 0}}, {0, -4, {30, 60, 0}, {30, 59, 0}},
		{0, 4, {30, -1, 0}, {30, 0, 0}}};
	for (const auto &c : cases)
	{
		camera->centerOnPosition(Position(30, 30, 0), false);
		view->held = SDL_BUTTON_MIDDLE;
		send(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 100, 80));
		for (int step = 0; step < 100; ++step)
			send(motionEvent(100, 80, c.xrel, c.yrel));
		// Had the surplus steps been added up, the single step back below would not show at all.
		EXPECT_EQ(center(), c.limit);
		// The steps beyond the edge were not kept: one step back leaves it at once.
		send(motionEvent(100, 80, -c.xrel, -c.yrel));
		EXPECT_EQ(center(), c.back);
		view->held = 0;
		send(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 100, 80));
	}
}

namespace
{

/// The mini-map over the standard battle (10 x 10 x 3), the camera centred on (5, 5, 0).
struct MiniMapStateTest : InstrumentTest
{
	CountingMap host;
	std::unique_ptr<Camera> camera;

	void SetUp() override
	{
		InstrumentTest::SetUp();
		camera = std::make_unique<Camera>(32, 40, battle->getWidth(), battle->getLength(), battle->getHeight(), &host, 144);
		camera->centerOnPosition(Position(5, 5, 0), false);
		// Starts with all terrain hidden, so a test reveals just the tiles it wants to see.
		for (int i = 0; i < battle->getTileCount(); ++i)
			battle->getTile(i)->setDiscovered(2, false);
	}
	MiniMapState *openMap()
	{
		auto *state = new MiniMapState(camera.get(), battle);
		game->pushState(state);
		state->init();
		return state;
	}
	/// The display pixel at the cell's top-left corner, the camera centred on (5, 5).
	Uint8 cell(Surface &shot, const Position &p) { return shot.getPixel(48 + 4 * (p.x + 22), 16 + 4 * (p.y + 13)); }
	// A colour group has 16 shades, so the division drops the shade and keeps the group.
	static int group(Uint8 pixel) { return pixel / 16; }
};

}

TEST_F(MiniMapStateTest, UnitsShowBySideTerrainOnlyWhereDiscoveredAndItemsOnTop)
{
	// The sample's marks: the player's yellow (group 1), hostile red (2), items orange (5).
	CombatUnit *alien = nullptr;
	// Looks for an alien that fills a single cell, is still in play and stands on level 0, the
	// level the camera shows; otherwise its mark could not be read at its own cell.
	for (CombatUnit *u : battle->getUnits())
		if (u->getFaction() == CombatUnit::FACTION_HOSTILE && u->getSize() == 1 && !u->isOutOfPlay() && u->getPosition().z == 0)
			alien = u;
	ASSERT_NE(alien, nullptr);
	alien->setVisible(false);
	battle->tileAt(alien->getPosition())->setDiscovered(2, true);
	MiniMapState *state = openMap();
	Surface &hidden = draw("minimap-hidden");
	// The soldier on an undiscovered cell, no terrain around him; the unseen alien not at all.
	EXPECT_EQ(group(cell(hidden, wounded->getPosition())), 1);
	EXPECT_EQ(cell(hidden, wounded->getPosition() + Position(1, 0, 0)), 0);
	// The unseen alien's cell is discovered: its terrain shows, not the alien.
	EXPECT_NE(cell(hidden, alien->getPosition()), 0);
	EXPECT_NE(group(cell(hidden, alien->getPosition())), 2);

	alien->setVisible(true);
	battle->tileAt(wounded->getPosition())->setDiscovered(2, true);
	battle->tileAt(wounded->getPosition() + Position(1, 0, 0))->setDiscovered(2, true);
	wounded->getTile()->addItem(newItem("STR_FLARE"), nullptr);
	// The battle was changed while the screen was open, so the view is drawn again before the next
	// picture is taken.
	state->getView()->draw();
	Surface &shown = draw("minimap-shown");
	EXPECT_EQ(group(cell(shown, alien->getPosition())), 2);
	EXPECT_EQ(group(cell(shown, wounded->getPosition())), 5) << "the item over the soldier";
	EXPECT_NE(cell(shown, wounded->getPosition() + Position(1, 0, 0)), 0) << "discovered ground";
	// Outside the map nothing is drawn.
	EXPECT_EQ(cell(shown, Position(-1, -1, 0)), 0);
}

TEST_F(MiniMapStateTest, TheLevelsStopAtTheEndsAndRedrawBothMaps)
{
	MiniMapState *state = openMap();
	const struct
	{
		// The battle has three levels, 0 to 2. The first step down and the third step up run
		// against an end and must leave the level alone.
		bool up;
		int level;
	} steps[] = {{false, 0}, {true, 1}, {true, 2}, {true, 2}, {false, 1}};
	for (const auto &s : steps)
	{
		// Read anew before each click, so that only the draws caused by this click are counted.
		const int before = host.draws;
		click(*state, (s.up ? state->getLevelUpButton() : state->getLevelDownButton())->getX() + 4,
			(s.up ? state->getLevelUpButton() : state->getLevelDownButton())->getY() + 4);
		EXPECT_EQ(camera->getViewLevel(), s.level);
		// Holds at the ends as well: a click that cannot change the level still redraws the battle
		// map once.
		EXPECT_EQ(host.draws, before + 1);
		EXPECT_EQ(state->getLevelText()->getText(), std::to_wstring(s.level));
	}
	// The wheel turns the levels too.
	send(*state, buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN, 5, 5));
	EXPECT_EQ(camera->getViewLevel(), 0);
}

TEST_F(MiniMapStateTest, FromTheBattleScreenTheLevelsChangeOnlyTheLevelItsViewShows)
{
	auto *screen = new BattlescapeState();
	game->pushState(screen);
	screen->init();
	key(*screen, Options::keyBattleMap);
	ASSERT_TRUE(onTop<MiniMapState>(*game));
	// The battle screen made this state itself in answer to the key, so the test fetches it from
	// the top of the stack.
	auto *state = static_cast<MiniMapState *>(game->getStates().back());
	// The camera under test here is that of the battle screen's own map, not the fixture's.
	Camera *view = screen->getMap()->getCamera();
	ASSERT_EQ(view->getViewLevel(), 0);
	const Position offset = view->getMapOffset();
	for (const auto &s : {std::pair<bool, int>{true, 1}, {true, 2}, {true, 2}, {false, 1}, {false, 0}})
	{
		InteractiveSurface *button = s.first ? state->getLevelUpButton() : state->getLevelDownButton();
		click(*state, button->getX() + 4, button->getY() + 4);
		EXPECT_EQ(view->getViewLevel(), s.second);
		// Only z follows the level. A change of x or y would mean that the battle view had been
		// moved along with it.
		EXPECT_EQ(view->getMapOffset(), Position(offset.x, offset.y, s.second)) << "the picture stays put";
	}
}

TEST_F(MiniMapStateTest, TheCrossPulsesAndTheOkAreaItsKeysAndARightClickClose)
{
	MiniMapState *state = openMap();
	EXPECT_EQ(state->getView()->getFrame(), 0);
	// The clock moves after each tick, so the sixth tick comes 125 ms after the first, and the
	// cross has advanced by exactly one frame.
	for (int i = 0; i <= 5; ++i)
	{
		state->tick();
		now() += 25;
	}
	EXPECT_EQ(state->getView()->getFrame(), 1);

	const int ways = 4;
	for (int way = 0; way < ways; ++way)
	{
		// The first way closes the screen opened above; each later one needs a new screen, since
		// the way before has closed the last.
		if (way > 0)
			state = openMap();
		if (way == 0)
			click(*state, 275 + 10, 145 + 10);
		else if (way == 1)
			key(*state, Options::keyCancel);
		else if (way == 2)
			key(*state, Options::keyBattleMap);
		else
			click(*state, 48 + 50, 16 + 50, SDL_BUTTON_RIGHT);
		EXPECT_FALSE(onTop<MiniMapState>(*game)) << way;
	}
	// The right click landed at (98, 66), inside the map area, and still left the camera where it
	// was.
	EXPECT_EQ(camera->getCenterPosition(), Position(5, 5, 0)) << "the right click does not centre";
}

TEST_F(MiniMapStateTest, OnATallDisplayTheBattleStaysVisibleAroundIt)
{
	Options::baseXResolution = 320;
	Options::baseYResolution = 320;
	MiniMapState *state = openMap();
	EXPECT_FALSE(state->isFullScreen());
	// The 200 lines of the screen are centred in 320, which moves everything down by (320 - 200) /
	// 2 = 60.
	EXPECT_EQ(state->getView()->getY(), 16 + 60);
	// The frame's opening is dark, so the battle does not show through the map.
	EXPECT_EQ(state->getBackground()->getPixel(50, 20), 255);
}
