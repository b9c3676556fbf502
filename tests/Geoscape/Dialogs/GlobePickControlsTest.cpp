/*
 * Exercises the rotate and zoom areas and keys of the screen on which a new base's site is picked,
 * and checks that they act on the globe. Each test calls open() before it touches `chooser`,
 * because that starts the campaign, places its base and pushes the screen. Input goes in through
 * the fixture's key, button and click helpers; for rotation, turn() then moves the clock and ticks
 * the screen before the globe's centre is read. Zoom is read directly after the input, with no
 * tick between.
 */
#include "DialogFixture.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Options.h"
#include "Geoscape/Dialogs/BuildNewBaseState.h"
#include "Geoscape/Globe.h"
#include "Widgets/Window.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct GlobePickControlsTest : DialogTest
{
	BuildNewBaseState *chooser = nullptr;

	void open()
	{
		newCampaign();
		placeAtFirstCity(*map, *firstBase());
		chooser = push(new BuildNewBaseState(firstBase(), globe(), true));
	}
	/// One rotation tick of the globe, through the screen on top.
	void turn()
	{
		// The clock moves before the tick, so the tick finds a later time than the one before it.
		now() += 10;
		chooser->tick();
	}
	double lon() const { return globe()->getCenterLongitude(); }
	double lat() const { return globe()->getCenterLatitude(); }
};

TEST_F(GlobePickControlsTest, TheAreasLieOverTheWorldMapsButtonsAtEvenAndOddSizes)
{
	const struct
	{
		// The left area sits 61 pixels in from the right edge and 76 below half the height: 640 -
		// 61 = 579 and 400 / 2 + 76 = 276. At 641 x 401 the halved height drops the odd row, 401 /
		// 2 = 200, so y stays 276 while x moves on to 580.
		int width, height, leftX, leftY;
	} sizes[] = {{320, 200, 259, 176}, {640, 400, 579, 276}, {641, 401, 580, 276}};
	for (const auto &size : sizes)
	{
		SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
		useSize(size.width, size.height);
		open();
		EXPECT_EQ(chooser->getRotateLeft()->getX(), size.leftX);
		EXPECT_EQ(chooser->getRotateLeft()->getY(), size.leftY);
		const std::pair<InteractiveSurface *, InteractiveSurface *> pairs[] = {
			{chooser->getRotateLeft(), map->getRotateLeftButton()},
			{chooser->getZoomIn(), map->getZoomInButton()},
			{chooser->getZoomOut(), map->getZoomOutButton()},
		};
		for (const auto &pair : pairs)
		{
			EXPECT_EQ(pair.first->getX(), pair.second->getX());
			EXPECT_EQ(pair.first->getY(), pair.second->getY());
			EXPECT_EQ(pair.first->getWidth(), pair.second->getWidth());
			EXPECT_EQ(pair.first->getHeight(), pair.second->getHeight());
		}
		// The right and the vertical areas keep their offsets from the left one.
		EXPECT_EQ(chooser->getRotateRight()->getX() - size.leftX, 24);
		EXPECT_EQ(chooser->getRotateUp()->getY() - size.leftY, -14);
		EXPECT_EQ(chooser->getRotateDown()->getY() - size.leftY, 11);
		// They are the screen's first six surfaces.
		EXPECT_EQ(chooser->getSurfaces()[0], chooser->getRotateLeft());
		EXPECT_EQ(chooser->getSurfaces()[5], chooser->getZoomOut());
	}
}

TEST_F(GlobePickControlsTest, LeftAndUpTurnDiagonallyAndReleasingOneKeepsTheOther)
{
	open();
	// A turn left running on the world map stops when the chooser opens.
	globe()->setLongitudeStep(0.1);
	chooser->init();
	double lo = lon(), la = lat();
	turn();
	EXPECT_EQ(lon(), lo);

	key(*chooser, Options::keyGeoLeft);
	key(*chooser, Options::keyGeoUp);
	turn();
	EXPECT_LT(lon(), lo);
	EXPECT_LT(lat(), la);
	release(*chooser, Options::keyGeoUp);
	// Both start values are taken again after the release, so the next tick is judged alone:
	// longitude still falls, latitude must stand exactly still.
	lo = lon();
	la = lat();
	turn();
	EXPECT_LT(lon(), lo);
	EXPECT_EQ(lat(), la);
	release(*chooser, Options::keyGeoLeft);
	lo = lon();
	turn();
	EXPECT_EQ(lon(), lo);

	// With the mouse: held on the down area, then right, and let go of.
	InteractiveSurface *down = chooser->getRotateDown(), *right = chooser->getRotateRight();
	button(*chooser, down->getX() + 2, down->getY() + 2, true);
	la = lat();
	turn();
	EXPECT_GT(lat(), la);
	button(*chooser, down->getX() + 2, down->getY() + 2, false);
	// Read after the down area is let go, so the latitude check after the next turn also proves
	// that the release ended the vertical movement.
	la = lat();
	button(*chooser, right->getX() + 2, right->getY() + 2, true);
	lo = lon();
	turn();
	EXPECT_GT(lon(), lo);
	EXPECT_EQ(lat(), la);
	button(*chooser, right->getX() + 2, right->getY() + 2, false);
	lo = lon();
	turn();
	EXPECT_EQ(lon(), lo);
}

TEST_F(GlobePickControlsTest, TheZoomAreasStopAtBothEnds)
{
	open();
	InteractiveSurface *in = chooser->getZoomIn(), *out = chooser->getZoomOut();
	const int inX = in->getX() + 10, inY = in->getY() + 10, outX = out->getX() + 5, outY = out->getY() + 5;
	const unsigned last = Globe::ZOOM_LEVELS - 1;
	// The steps run in order on one globe and each expected level builds on the one before, so a
	// row cannot be moved or removed alone. A left click or a key moves one level, a right click
	// goes straight to the end.
	const struct
	{
		const char *what;
		int x, y;
		Uint8 button;
		SDLKey key;
		unsigned expected;
	} steps[] = {
		{"zoom out at level 0", outX, outY, SDL_BUTTON_LEFT, SDLK_UNKNOWN, 0},
		{"zoom out key at level 0", 0, 0, 0, Options::keyGeoZoomOut, 0},
		{"zoom in", inX, inY, SDL_BUTTON_LEFT, SDLK_UNKNOWN, 1},
		{"zoom in key", 0, 0, 0, Options::keyGeoZoomIn, 2},
		{"right click on zoom in", inX, inY, SDL_BUTTON_RIGHT, SDLK_UNKNOWN, last},
		{"a second right click", inX, inY, SDL_BUTTON_RIGHT, SDLK_UNKNOWN, last},
		{"zoom in at the last level", inX, inY, SDL_BUTTON_LEFT, SDLK_UNKNOWN, last},
		{"zoom out", outX, outY, SDL_BUTTON_LEFT, SDLK_UNKNOWN, last - 1},
		{"right click on zoom out", outX, outY, SDL_BUTTON_RIGHT, SDLK_UNKNOWN, 0},
		{"a second right click on zoom out", outX, outY, SDL_BUTTON_RIGHT, SDLK_UNKNOWN, 0},
	};
	for (const auto &step : steps)
	{
		SCOPED_TRACE(step.what);
		// SDLK_UNKNOWN marks a mouse step; a row with a key leaves its position and button unused.
		if (step.key != SDLK_UNKNOWN)
			key(*chooser, step.key);
		else
			click(*chooser, step.x, step.y, step.button);
		EXPECT_EQ(globe()->getZoom(), step.expected);
		EXPECT_EQ(campaign().getGlobeZoom(), static_cast<int>(step.expected));
	}
}

TEST_F(GlobePickControlsTest, OnAResizeTheAreasFollowThePanel)
{
	useSize(640, 400);
	open();
	int dX = 20, dY = 10;
	chooser->resize(dX, dY);
	// The areas take the full change in width but half the change in height, 20 and 5, while the
	// window moves by half the width, 10, and keeps its row.
	EXPECT_EQ(chooser->getRotateLeft()->getX(), 579 + 20);
	EXPECT_EQ(chooser->getRotateLeft()->getY(), 276 + 5);
	EXPECT_EQ(chooser->getWindow()->getX(), 160 + 10);
	EXPECT_EQ(chooser->getWindow()->getY(), 0);
}

}
