#include <gtest/gtest.h>
#include <string>
#include "Battlescape/UnitAction.h"
#include "Battlescape/Screens/ScannerState.h"
#include "Battlescape/Screens/ScannerView.h"
#include "Engine/SpriteSet.h"
#include "InstrumentTestSupport.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// Frame i fills its 16 x 16 cell with colour 100 + i, so a probe names the frame drawn.
struct ScannerViewTest : ::testing::Test
{
	Fixtures::BattleFixture fixture{sampleFolder()};
	SpriteSet frames{16, 16};
	CombatUnit *user = nullptr, *mover = nullptr;

	void SetUp() override
	{
		for (int i = 0; i < 15; ++i)
		{
			Surface *frame = frames.addFrame(i);
			SDL_FillRect(frame->getSurface(), nullptr, Uint32(100 + i));
		}
		fixture.newBattle(24, 24, 2);
		user = fixture.addSoldier(1, Position(10, 10, 0), 2);
		mover = fixture.addUnit("MALE_CIVILIAN", CombatUnit::FACTION_NEUTRAL, Position(12, 10, 0));
		fixture.battle().placeUnitsOnTiles();
	}
	void place(CombatUnit *unit, const Position &to)
	{
		Battlefield &battle = fixture.battle();
		battle.tileAt(unit->getPosition())->setUnit(nullptr);
		unit->setPosition(to);
		battle.tileAt(to)->setUnit(unit);
	}
	/// The view's pixel at the middle of the cell dx, dy from the user.
	static int at(const ScannerView &view, int dx, int dy) { return view.getPixel(8 * dx + 76, 8 * dy + 76); }
};

}

TEST_F(ScannerViewTest, ABlobGrowsWithTheMotionAndPulses)
{
	const struct
	{
		int motion, first;
	} cases[] = {{0, -1}, {1, 0}, {4, 0}, {5, 1}, {24, 4}, {25, 5}, {90, 5}};
	ScannerView view(&frames, &fixture.battle(), user);
	for (const auto &c : cases)
	{
		InstrumentTest::setRecord(mover, "motionPoints: " + std::to_string(c.motion));
		view.draw();
		EXPECT_EQ(at(view, 2, 0), c.first < 0 ? 0 : 100 + c.first) << c.motion;
		view.animate();
		EXPECT_EQ(at(view, 2, 0), c.first < 0 ? 0 : 101 + c.first) << c.motion;
		view.animate();
		EXPECT_EQ(view.getFrame(), 0);
	}
	// The user's facing is drawn last, over its own blob.
	InstrumentTest::setRecord(user, "motionPoints: 3");
	view.draw();
	EXPECT_EQ(at(view, 0, 0), 100 + 7 + 2);
}

TEST_F(ScannerViewTest, UnitsShowOnEveryLevelUpToNineCellsAwayAndNotOffTheMap)
{
	InstrumentTest::setRecord(mover, "motionPoints: 3");
	ScannerView view(&frames, &fixture.battle(), user);
	// Nine cells away in both directions the blob is cut at the view's corner.
	place(mover, Position(19, 19, 1));
	view.draw();
	EXPECT_EQ(view.getPixel(151, 151), 100);
	EXPECT_EQ(view.getPixel(139, 139), 0);
	// Ten away it is not drawn.
	place(mover, Position(20, 10, 0));
	view.draw();
	EXPECT_EQ(view.getPixel(151, 76), 0);
	// By the map's corner the cells beyond the edge are skipped.
	place(user, Position(0, 0, 0));
	place(mover, Position(1, 1, 0));
	view.draw();
	EXPECT_EQ(at(view, 1, 1), 100);
	EXPECT_EQ(view.getPixel(61, 61), 0);
}

namespace
{

struct ScannerStateTest : InstrumentTest
{
	UnitAction action;

	ScannerState *openScanner()
	{
		action.actor = kitted;
		auto *state = new ScannerState(&action);
		game->pushState(state);
		state->init();
		return state;
	}
};

}

TEST_F(ScannerStateTest, ALeftClickInTheFrameOrARightPressAnywhereCloses)
{
	Options::baseXResolution = 480;
	Options::baseYResolution = 400;
	const struct
	{
		int x, y;
		Uint8 button;
		bool closes;
	} cases[] = {
		{80 + 132, 100 + 100, SDL_BUTTON_LEFT, true}, // the radar picture, under the frame
		{80 + 10, 100 + 10, SDL_BUTTON_LEFT, true}, // the frame
		{20, 20, SDL_BUTTON_LEFT, false}, // outside the centred 320 x 200
		{20, 20, SDL_BUTTON_RIGHT, true},
	};
	for (const auto &c : cases)
	{
		ScannerState *state = openScanner();
		EXPECT_FALSE(state->isFullScreen()) << "the battle shows around it";
		EXPECT_EQ(state->getView()->getX(), 80 + 56);
		click(*state, c.x, c.y, c.button);
		EXPECT_EQ(!onTop<ScannerState>(*game), c.closes) << c.x << "," << c.y;
		if (!c.closes)
			game->popState();
	}
	ScannerState *state = openScanner();
	key(*state, Options::keyCancel);
	EXPECT_FALSE(onTop<ScannerState>(*game));
}

TEST_F(ScannerStateTest, ThePictureChangesEveryEighthOfASecond)
{
	for (CombatUnit *unit : battle->getUnits())
		setRecord(unit, "motionPoints: 0");
	setRecord(wounded, "motionPoints: 6");
	ScannerState *state = openScanner();
	const Position from = kitted->getPosition(), to = wounded->getPosition();
	const ScannerView *view = state->getView();
	// The blob's 16 x 16 cell: the pulse's next frame is a larger blob.
	const int x = view->getX() + 8 * (to.x - from.x) + 68, y = view->getY() + 8 * (to.y - from.y) + 68;
	const auto blob = [x, y](const Surface &shot)
	{
		int lit = 0;
		for (int dy = 0; dy < 16; ++dy)
			for (int dx = 0; dx < 16; ++dx)
				lit += (shot.getPixel(x + dx, y + dy) & 0xF0) == 9 * 16; // the sample blobs' green
		return lit;
	};
	const int before = blob(draw("scanner"));
	EXPECT_GT(before, 0);
	for (int ms = 0; ms <= 125; ms += 25)
	{
		state->tick();
		now() += 25;
	}
	EXPECT_EQ(view->getFrame(), 1);
	EXPECT_GT(blob(draw("scanner-pulse")), before);
}
