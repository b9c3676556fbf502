/*
 * Tests a globe through its public calls and through simulated input: zoom, rotation, picking,
 * dragging, keys, resizing and the land test. The plain tests build a local globe on the fixture's
 * game, while the input tests put one on a screen whose handlers count what reaches them. Centre
 * and zoom are mirrored in the campaign, so many checks look at both. Time and the held mouse
 * button are set by hand before the event or tick that depends on them, and options are set before
 * the call that reads them.
 */
#include <cmath>
#include <memory>
#include "Campaign/AlienBase.h"
#include "Campaign/Base.h"
#include "Campaign/Craft.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Geoscape/LandMap.h"
#include "GlobeFixture.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleUfo.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

const double PI = 3.141592653589793;

TEST_F(GlobeTest, RadiiAndZoomStepFollowTheHeight)
{
	Globe globe(game.get(), 200, 200, 400, 400);
	// The radii are the height times 0.45, 0.6, 0.9, 1.4, 2.25 and 3.6; the fourth, for example,
	// is 1.4 x 400 = 560.
	const double expected[6] = {180, 240, 360, 560, 900, 1440};
	for (int i = 0; i < 6; ++i)
		EXPECT_DOUBLE_EQ(globe.getRadii()[i], expected[i]);
	// The animated zoom goes from level 0 to level 3 in ten steps: (560 - 180) / 10 = 38.
	EXPECT_DOUBLE_EQ(globe.getZoomStep(), 38.0);
	EXPECT_DOUBLE_EQ(globe.getRadius(), 180.0);
}

TEST_F(GlobeTest, ZoomLevelsClampAndLiveInTheCampaign)
{
	Globe globe(game.get(), 128, 100, 256, 200);
	struct Case
	{
		int asked;
		unsigned got;
	};
	// A level of -1 ends at the top, not at 0, as a negative number made unsigned would. This last
	// case also leaves the zoom at 5, which the second globe below relies on.
	for (const Case &c : {Case{2, 2}, Case{7, 5}, Case{0, 0}, Case{-1, 5}})
	{
		globe.setZoomLevel(c.asked);
		EXPECT_EQ(globe.getZoom(), c.got) << c.asked;
		EXPECT_EQ(campaign->getGlobeZoom(), static_cast<int>(c.got));
		EXPECT_DOUBLE_EQ(globe.getRadius(), globe.getRadii()[c.got]);
	}
	globe.centerOn(1.5, -0.25);
	EXPECT_EQ(campaign->getGlobeLongitude(), 1.5);
	EXPECT_EQ(campaign->getGlobeLatitude(), -0.25);

	// A new globe opens where the campaign's view was left.
	Globe again(game.get(), 128, 100, 256, 200);
	EXPECT_EQ(again.getZoom(), 5u);
	EXPECT_EQ(again.getCenterLongitude(), 1.5);
	EXPECT_EQ(again.getCenterLatitude(), -0.25);
}

TEST_F(GlobeTest, AnimatedZoomToTheInterceptionLevelAndBack)
{
	Globe globe(game.get(), 200, 200, 400, 400);
	// The level saved here, 0, is where stepZoomBack returns to, so it has to be saved before the
	// first step.
	globe.saveInterceptionZoom();
	const double radii[10] = {218, 256, 294, 332, 370, 408, 446, 484, 522, 560};
	// The level during the animation is the highest whose radius has been reached: 218 is still
	// level 0, 256 is past 240 and so level 1, and 370 is past 360 and so level 2.
	const unsigned zooms[10] = {0, 1, 1, 1, 2, 2, 2, 2, 2, 3};
	for (int i = 0; i < 10; ++i)
	{
		EXPECT_FALSE(globe.stepZoomToInterception()) << i;
		EXPECT_DOUBLE_EQ(globe.getRadius(), radii[i]) << i;
		EXPECT_EQ(globe.getZoom(), zooms[i]) << i;
	}
	// The tenth step reaches 560 but still answers false; only the next call, with nothing left to
	// do, answers true.
	EXPECT_TRUE(globe.stepZoomToInterception());
	EXPECT_EQ(campaign->getGlobeZoom(), 3);

	int steps = 0;
	// Only calls that answer false are counted, so the way back also takes ten steps. The limit of
	// 100 keeps a zoom that never arrives from hanging the test.
	while (!globe.stepZoomBack() && steps < 100)
		++steps;
	EXPECT_EQ(steps, 10);
	EXPECT_EQ(globe.getZoom(), 0u);
	EXPECT_DOUBLE_EQ(globe.getRadius(), 180.0);
}

TEST_F(GlobeTest, RotationTicksScaleByScrollSpeedAndZoom)
{
	struct Case
	{
		int speed;
		int zoom;
		// The expected movement is the step times (110 - speed) / 100, divided by zoom + 1, with
		// the speed held within 10 to 100. Speed 20 at zoom 5 gives -0.1 x 0.9 / 6 = -0.015; speed
		// -40 counts as 10, so zoom 1 gives -0.1 / 2 = -0.05.
		double moved;
	};
	// Out of its range the speed is taken as its nearest end, never backwards or by zero.
	const Case cases[] = {{20, 0, -0.09}, {20, 5, -0.015}, {100, 0, -0.01}, {0, 0, -0.1}, {500, 0, -0.01}, {-40, 1, -0.05}};
	for (const Case &c : cases)
	{
		Options::geoScrollSpeed = c.speed;
		campaign->setGlobeLongitude(1.0);
		campaign->setGlobeZoom(c.zoom);
		Globe globe(game.get(), 128, 100, 256, 200);
		globe.setLongitudeStep(-0.1);
		now() += 10;
		globe.tick();
		EXPECT_NEAR(globe.getCenterLongitude() - 1.0, c.moved, 1e-12) << c.speed << " at zoom " << c.zoom;
		EXPECT_EQ(campaign->getGlobeLongitude(), globe.getCenterLongitude());
		// No step on either axis stops the timer.
		globe.setLatitudeStep(0.06);
		// The latitude step was set before this one is cleared, so at no moment are both zero and
		// the rotation goes on along the other axis.
		globe.setLongitudeStep(0.0);
		now() += 10;
		globe.tick();
		EXPECT_NEAR(globe.getCenterLongitude() - 1.0, c.moved, 1e-12);
		EXPECT_GT(globe.getCenterLatitude(), 0.0);
		globe.setLatitudeStep(0.0);
		const double lat = globe.getCenterLatitude();
		now() += 10;
		globe.tick();
		// With both steps zero the latitude must stay exactly as it was, even though the clock has
		// moved on.
		EXPECT_EQ(globe.getCenterLatitude(), lat);
	}
}

TEST_F(GlobeTest, PickingFindsMarkersWithinFivePixels)
{
	Globe globe(game.get(), 128, 100, 256, 200);
	// The campaign, which outlives the test's body, deletes the objects that use these.
	static RuleCraft craftRule("STR_TEST_CRAFT");
	static RuleUfo ufoRule("STR_TEST_UFO");
	double lon, lat;
	globe.screenToLonLat(140, 90, lon, lat);
	auto *base = new Base(nullptr);
	base->setLongitude(lon);
	base->setLatitude(lat);
	campaign->getBases()->push_back(base);
	int16_t x, y;
	// Projection to whole pixels rounds down, so the result may be a pixel off 140, 90. The
	// offsets below are counted from the pixel the globe itself gives.
	globe.lonLatToScreen(lon, lat, x, y);

	auto found = globe.getTargetsNearPoint(x + 5, y, false);
	ASSERT_EQ(found.size(), 1u);
	EXPECT_EQ(found[0], base);
	// The distance is measured in a straight line: 5 across is just near enough, while 4 and 4
	// make about 5.7 and miss.
	EXPECT_TRUE(globe.getTargetsNearPoint(x + 4, y + 4, false).empty());
	EXPECT_TRUE(globe.getTargetsNearPoint(x, y, true).empty());

	// A base not yet placed is never picked, but its crafts out in the world are, and so
	// are detected UFOs, waypoints, terror sites and discovered alien bases.
	auto *home = new Base(nullptr);
	campaign->getBases()->push_back(home);
	auto *craft = new Craft(&craftRule, home, 1);
	craft->setLongitude(lon);
	craft->setLatitude(lat);
	home->getCrafts()->push_back(craft);
	auto *ufo = new Ufo(&ufoRule);
	ufo->setLongitude(lon);
	ufo->setLatitude(lat);
	campaign->getUfos()->push_back(ufo);
	auto *waypoint = new Waypoint();
	waypoint->setLongitude(lon);
	waypoint->setLatitude(lat);
	campaign->getWaypoints()->push_back(waypoint);
	auto *alienBase = new AlienBase();
	alienBase->setLongitude(lon);
	alienBase->setLatitude(lat);
	campaign->getAlienBases()->push_back(alienBase);
	// The three are the placed base, the craft and the waypoint; the UFO is not yet detected and
	// the alien base not yet discovered.
	EXPECT_EQ(globe.getTargetsNearPoint(x, y, false).size(), 3u);
	ufo->setDetected(true);
	alienBase->setDiscovered(true);
	found = globe.getTargetsNearPoint(x, y, false);
	ASSERT_EQ(found.size(), 5u);
	// All five lie on the same point, so this order is by kind and not by distance.
	EXPECT_EQ(found[0], base);
	EXPECT_EQ(found[1], craft);
	EXPECT_EQ(found[2], ufo);
	EXPECT_EQ(found[3], waypoint);
	EXPECT_EQ(found[4], alienBase);
	EXPECT_EQ(globe.getTargetsNearPoint(x, y, true).size(), 3u);
	// Behind the globe nothing is picked, whatever its pixel.
	globe.centerOn(lon + PI, -lat);
	EXPECT_TRUE(globe.getTargetsNearPoint(x, y, false).empty());
}

/// A 256 x 200 globe on a screen of its own, its handlers counting.
struct GlobeInput : GlobeTest
{
	// The globe is handed to the screen and the screen to the game; the fixture itself deletes
	// neither.
	GlobeScreen *screen = nullptr;
	Globe *globe = nullptr;

	void SetUp() override
	{
		GlobeTest::SetUp();
		Options::geoDragScrollButton = SDL_BUTTON_MIDDLE;
		screen = new GlobeScreen();
		globe = new Globe(game.get(), 128, 100, 256, 200);
		screen->add(globe);
		// One handler set for button 0 hears the middle and right buttons and the wheel alike, as
		// the click counts below show.
		globe->setClickHandler(InputHandler(&GlobeScreen::onClick), 0);
		globe->setPressHandler(InputHandler(&GlobeScreen::onPress), 0);
		globe->setReleaseHandler(InputHandler(&GlobeScreen::onRelease), 0);
		globe->setOverHandler(InputHandler(&GlobeScreen::onOver));
		game->setState(screen);
	}
};

TEST_F(GlobeInput, DraggingMovesTheViewAndSwallowsTheClick)
{
	mouse(*screen, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 128, 100);
	EXPECT_TRUE(globe->isDragging());
	// A motion looks at whether the button is still held, so this has to be set before the mouse
	// moves or the drag would end.
	held = SDL_BUTTON(SDL_BUTTON_MIDDLE);
	motion(*screen, 148, 100, 20, 0);
	motion(*screen, 158, 95, 10, -5);
	// The view moves against the mouse, k = (zoom + 1) x (speed / 10) = 2.
	EXPECT_NEAR(globe->getCenterLongitude(), -30 * 0.1 * 0.5 / 2, 1e-12);
	EXPECT_NEAR(globe->getCenterLatitude(), 5 * 0.06 * 0.5 / 2, 1e-12);
	EXPECT_EQ(campaign->getGlobeLongitude(), globe->getCenterLongitude());
	held = 0;
	// After 1000 ticks and 30 pixels the release is no click, yet the press and release handlers
	// still run once each.
	ticks += 1000;
	mouse(*screen, SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 158, 95);
	EXPECT_FALSE(globe->isDragging());
	EXPECT_NEAR(globe->getCenterLongitude(), -0.75, 1e-12);
	EXPECT_EQ(screen->clicks, 0);
	EXPECT_EQ(screen->presses, 1);
	EXPECT_EQ(screen->releases, 1);
}

TEST_F(GlobeInput, AQuickPressAndReleaseWithinBothTolerancesLeavesTheViewAndClicksThrough)
{
	mouse(*screen, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 128, 100);
	held = SDL_BUTTON(SDL_BUTTON_MIDDLE);
	motion(*screen, 131, 102, 3, 2);
	// The view follows the mouse at once, before it is known whether this is a drag or a click.
	EXPECT_NE(globe->getCenterLongitude(), 0.0);
	held = 0;
	ticks += 100;
	mouse(*screen, SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 131, 102);
	// The centre is compared exactly: a short press puts back the very position it started from.
	EXPECT_EQ(globe->getCenterLongitude(), 0.0);
	EXPECT_EQ(globe->getCenterLatitude(), 0.0);
	EXPECT_EQ(screen->clicks, 1);
	EXPECT_EQ(screen->lastButton, SDL_BUTTON_MIDDLE);

	// Past the pixel tolerance the view stays where the drag took it, however quick.
	mouse(*screen, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 128, 100);
	held = SDL_BUTTON(SDL_BUTTON_MIDDLE);
	motion(*screen, 140, 100, 12, 0);
	held = 0;
	mouse(*screen, SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 140, 100);
	// No time has passed, but 12 pixels are too many for a click, so the view stays at -0.3 and
	// the click count does not rise.
	EXPECT_NEAR(globe->getCenterLongitude(), -12 * 0.1 * 0.5 / 2, 1e-12);
	EXPECT_EQ(screen->clicks, 1);
}

TEST_F(GlobeInput, AReleaseThatWentElsewhereEndsTheDragAtTheNextMotion)
{
	mouse(*screen, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 128, 100);
	held = 0;
	// The button is found to be up, so the drag ends without using this motion; 22 pixels would
	// otherwise have turned the view by 0.55.
	motion(*screen, 150, 100, 22, 0);
	EXPECT_FALSE(globe->isDragging());
	EXPECT_EQ(globe->getCenterLongitude(), 0.0);
}

TEST_F(GlobeInput, RightClickCentresOnTheClickedPointAndOffTheDiscNothingHappens)
{
	double lon, lat;
	// The point is read before the click, since the click moves the view and the same pixel then
	// shows another place. It is about 30 pixels from the centre, well inside the radius of 90,
	// while 5, 5 is about 155 away.
	globe->screenToLonLat(150, 80, lon, lat);
	click(*screen, 150, 80, SDL_BUTTON_RIGHT);
	EXPECT_EQ(globe->getCenterLongitude(), lon);
	EXPECT_EQ(globe->getCenterLatitude(), lat);
	EXPECT_EQ(screen->clicks, 1);
	// Off the disc: neither the handlers nor the centring.
	click(*screen, 5, 5, SDL_BUTTON_RIGHT);
	EXPECT_EQ(globe->getCenterLongitude(), lon);
	EXPECT_EQ(screen->clicks, 1);
	EXPECT_EQ(screen->presses, 1);
}

TEST_F(GlobeInput, TheWheelZoomsOneLevelAndStillClicks)
{
	click(*screen, 128, 100, SDL_BUTTON_WHEELUP);
	EXPECT_EQ(globe->getZoom(), 1u);
	EXPECT_EQ(screen->clicks, 1);
	globe->setZoomLevel(5);
	click(*screen, 128, 100, SDL_BUTTON_WHEELUP);
	EXPECT_EQ(globe->getZoom(), 5u);
	click(*screen, 128, 100, SDL_BUTTON_WHEELDOWN);
	EXPECT_EQ(globe->getZoom(), 4u);
	globe->setZoomLevel(0);
	click(*screen, 128, 100, SDL_BUTTON_WHEELDOWN);
	EXPECT_EQ(globe->getZoom(), 0u);
	// All four turns of the wheel count as clicks, also the two at the ends of the range that
	// change no level.
	EXPECT_EQ(screen->clicks, 4);
}

TEST_F(GlobeInput, DetailAndRadarKeysFlipTheirOptions)
{
	// Options are shared by the whole program, so both are set to a known value before being
	// flipped.
	Options::globeDetail = true;
	Options::globeRadarLines = true;
	key(*screen, Options::keyGeoToggleDetail);
	EXPECT_FALSE(Options::globeDetail);
	key(*screen, Options::keyGeoToggleRadar);
	EXPECT_FALSE(Options::globeRadarLines);
	key(*screen, Options::keyGeoToggleDetail);
	EXPECT_TRUE(Options::globeDetail);
}

TEST_F(GlobeTest, ResizeFollowsTheWorldMapSize)
{
	Globe globe(game.get(), 128, 100, 256, 200);
	Options::baseXGeoscape = 400;
	Options::baseYGeoscape = 300;
	globe.resize();
	// The globe takes the full height and the width less 64, here 400 - 64 = 336. Its centre moves
	// to the middle of that, and the radius becomes 0.45 x 300 = 135.
	EXPECT_EQ(globe.getWidth(), 336);
	EXPECT_EQ(globe.getHeight(), 300);
	EXPECT_EQ(globe.getDetailLayer()->getWidth(), 336);
	EXPECT_EQ(globe.getView().getCenterX(), 168);
	EXPECT_EQ(globe.getView().getCenterY(), 150);
	EXPECT_DOUBLE_EQ(globe.getRadius(), 135.0);
	EXPECT_TRUE(globe.getRedraw());
}

TEST_F(GlobeTest, TheLandTestIsTheLandMapsAndLeavesTheView)
{
	Globe globe(game.get(), 128, 100, 256, 200);
	// The view is turned to about 115 degrees east, which puts all four points below behind the
	// globe. The land test must answer for them all the same, and take a negative longitude too.
	globe.centerOn(2.0, 0.5);
	const double d = PI / 180;
	EXPECT_TRUE(globe.isPointOverLand(5 * d, 5 * d));
	EXPECT_FALSE(globe.isPointOverLand(15 * d, 5 * d));
	EXPECT_TRUE(globe.isPointOverLand(25 * d, -5 * d));
	EXPECT_TRUE(globe.isPointOverLand(-12 * d, -20 * d));
	EXPECT_EQ(globe.getLandMap().size(), 3u);
	EXPECT_EQ(globe.getCenterLongitude(), 2.0);
	EXPECT_EQ(globe.getCenterLatitude(), 0.5);
}

}
