/*
 * Follows a craft's order from the click on the globe, through the confirmation, to the campaign.
 * The chooser turns a pixel into a target and opens the confirmation. Cancelling there leads back
 * to the chooser with the campaign unchanged, while OK sets the craft's destination, stores a new
 * waypoint and closes the screens down to the map. Other tests cover the button for the final
 * mission and which waypoints are deleted along with a screen that was not confirmed.
 */
#include <cmath>
#include "Campaign/Campaign.h"
#include "Campaign/Soldier.h"
#include "Campaign/Ufo.h"
#include "CraftOrdersFixture.h"
#include "Engine/Options.h"
#include "Geoscape/Dialogs/ConfirmDestinationState.h"
#include "Geoscape/Dialogs/MultipleTargetsState.h"
#include "Geoscape/Dialogs/SelectDestinationState.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// Stands for a screen that another opens: the final mission's, or a notice.
struct FinalMissionStandIn : State
{
	FinalMissionStandIn() : State(false) {}
};

struct DestinationTest : CraftOrdersTest
{
	void TearDown() override
	{
		// The hook is static and outlives the test, while the function put there captures the
		// test's locals by reference; left set, it would reach into a dead stack frame.
		SelectDestinationState::openFinalMission = nullptr;
		CraftOrdersTest::TearDown();
	}
	SelectDestinationState *choose(Craft *craft)
	{
		return push(new SelectDestinationState(craft, globe()));
	}
	/// The confirmation a click on the chooser leads to, or none.
	ConfirmDestinationState *clickOn(SelectDestinationState &chooser, int x, int y)
	{
		click(chooser, x, y);
		// The chooser still on top means that the click picked nothing. Otherwise the new screen
		// gets its init here, since the click pushed it without the fixture's help.
		if (top() == &chooser)
			return nullptr;
		settle();
		return topAs<ConfirmDestinationState>();
	}
};

TEST_F(DestinationTest, AnOceanWaypointJoinsTheCampaignOnlyOnOk)
{
	SelectDestinationState *chooser = choose(talon());
	int x, y;
	seaPixel(x, y);
	ConfirmDestinationState *confirm = clickOn(*chooser, x, y);
	ASSERT_NE(confirm, nullptr);
	EXPECT_TRUE(confirm->isNewWaypoint());
	// The new waypoint exists at this point, but it belongs to the confirmation and not yet to the
	// campaign.
	EXPECT_TRUE(campaign().getWaypoints()->empty());
	key(*confirm, Options::keyCancel);
	EXPECT_EQ(top(), chooser);
	EXPECT_TRUE(campaign().getWaypoints()->empty());
	EXPECT_EQ(campaign().getIds().count("STR_WAYPOINT"), 0u);

	// The same pixel again: the chooser must still work after a cancelled confirmation.
	confirm = clickOn(*chooser, x, y);
	ASSERT_NE(confirm, nullptr);
	press(*confirm, confirm->getOkButton());
	ASSERT_EQ(campaign().getWaypoints()->size(), 1u);
	const Waypoint *point = campaign().getWaypoints()->front();
	// The cancelled attempt used up no number, so the first confirmed waypoint is number 1.
	EXPECT_EQ(point->getId(), 1);
	double lon, lat;
	globe()->screenToLonLat(x, y, lon, lat);
	// Compared exactly, as the waypoint has to hold the very result of converting this pixel.
	EXPECT_EQ(point->getLongitude(), lon);
	EXPECT_EQ(point->getLatitude(), lat);
	EXPECT_EQ(top(), map);
	// From home it takes off first, then is out.
	EXPECT_EQ(talon()->getTakeoff(), Craft::TAKEOFF_STEPS);
	EXPECT_EQ(talon()->getStatus(), Craft::OUT);
}

TEST_F(DestinationTest, ABaseIsNoTargetAndOffTheDiscOrOnTheBarNothingHappens)
{
	SelectDestinationState *chooser = choose(talon());
	int16_t bx, by;
	globe()->lonLatToScreen(firstBase()->getLongitude(), firstBase()->getLatitude(), bx, by);
	ConfirmDestinationState *confirm = clickOn(*chooser, bx, by);
	ASSERT_NE(confirm, nullptr);
	ASSERT_TRUE(confirm->isNewWaypoint());
	double lon, lat;
	// The pixel is converted back instead of using the base's own position: rounding to whole
	// pixels shifts it, and the target has to be the point clicked, not the base.
	globe()->screenToLonLat(bx, by, lon, lat);
	EXPECT_EQ(confirm->getTarget()->getLongitude(), lon);
	EXPECT_EQ(confirm->getTarget()->getLatitude(), lat);
	key(*confirm, Options::keyCancel);
	ASSERT_EQ(top(), chooser);

	// The bar's rows never pick, though the disc lies under them; zoomed out, a corner of
	// the globe lies off the disc.
	const int middle = globe()->getWidth() / 2;
	globe()->screenToLonLat(middle, 25, lon, lat);
	// A finite longitude proves that the globe does lie under this pixel, so the missing
	// confirmation is due to the bar.
	ASSERT_TRUE(std::isfinite(lon));
	EXPECT_EQ(clickOn(*chooser, middle, 25), nullptr);
	globe()->setZoomLevel(0);
	globe()->screenToLonLat(2, 190, lon, lat);
	// Here it is the other way round: the row is well below the bar, and the pixel has no position
	// on the globe.
	ASSERT_FALSE(std::isfinite(lon));
	EXPECT_EQ(clickOn(*chooser, 2, 190), nullptr);
	EXPECT_EQ(top(), chooser);
	EXPECT_TRUE(campaign().getWaypoints()->empty());
}

TEST_F(DestinationTest, AKnownTargetKeepsTheOrderAndOkClosesTheScreenBelowToo)
{
	auto *ufo = new Ufo(game->getRuleset()->getUfo(game->getRuleset()->getUfosList().front()));
	ufo->setId(3);
	ufo->setLongitude(firstBase()->getLongitude() + 0.2);
	ufo->setLatitude(firstBase()->getLatitude());
	campaign().getUfos()->push_back(ufo);
	sendOut(*talon(), firstBase()->getLongitude(), firstBase()->getLatitude());
	// An arbitrary number that confirming a target must leave alone; it is checked again after OK.
	talon()->setInterceptionOrder(7);

	// As a notice lies under the list it opened: the confirmation closes both.
	auto *below = push(new FinalMissionStandIn());
	auto *confirm = push(new ConfirmDestinationState(talon(), ufo));
	EXPECT_FALSE(confirm->isNewWaypoint());
	EXPECT_EQ(confirm->getMessage()->getText(), L"Target: " + ufo->getName(game->getLanguage()));
	ASSERT_EQ(game->getStates()[1], below);
	press(*confirm, confirm->getOkButton());
	EXPECT_EQ(top(), map);
	EXPECT_EQ(talon()->getDestination(), ufo);
	EXPECT_EQ(talon()->getInterceptionOrder(), 7);
	// Out already: no take-off.
	EXPECT_EQ(talon()->getTakeoff(), 0);
}

// Takes the conditions one by one: the right craft without the topic, the topic with the wrong
// craft, then both. The button shows only in the last case, and even then it opens nothing until a
// soldier is aboard.
TEST_F(DestinationTest, TheFinalMissionButtonIsForASpacecraftOnceItsTopicIsDone)
{
	const Ruleset &rules = *game->getRuleset();
	// The base's list takes the new craft, so the test does not delete it.
	auto *argosy = new Craft(rules.getCraft("STR_ARGOSY"), firstBase(), 1);
	firstBase()->getCrafts()->push_back(argosy);
	EXPECT_FALSE(choose(argosy)->getFinalMissionButton()->getVisible());
	game->popState();
	campaign().getDiscoveredResearch().push_back(rules.getResearch("STR_CYDONIA_OR_BUST"));
	EXPECT_FALSE(choose(talon())->getFinalMissionButton()->getVisible());
	game->popState();

	int opened = 0;
	// The chooser calls this with its craft and shows the screen it returns; the count tells a
	// press that was ignored from one that went through.
	SelectDestinationState::openFinalMission = [&](Craft *craft) -> State * {
		EXPECT_EQ(craft, argosy);
		++opened;
		return new FinalMissionStandIn();
	};
	SelectDestinationState *chooser = choose(argosy);
	ASSERT_TRUE(chooser->getFinalMissionButton()->getVisible());
	draw("select-destination-final");
	// Nobody aboard: nothing happens.
	press(*chooser, chooser->getFinalMissionButton());
	EXPECT_EQ(opened, 0);
	firstBase()->getSoldiers()->front()->setCraft(argosy);
	press(*chooser, chooser->getFinalMissionButton());
	EXPECT_EQ(opened, 1);
	EXPECT_NE(topAs<FinalMissionStandIn>(), nullptr);
	// The chooser stays open beneath the final mission's screen, unlike after a confirmed target,
	// when it closes.
	EXPECT_EQ(game->getStates()[1], chooser);
}

}

namespace
{

TEST_F(DestinationTest, ANewWaypointNotHandedOverGoesWithTheScreenAndASavedOneStays)
{
	int deleted = 0;
	// Made and deleted without being pushed, so the destructor runs at once and the count can be
	// read on the next line.
	delete new ConfirmDestinationState(talon(), new CountedWaypoint(&deleted));
	EXPECT_EQ(deleted, 1);
	// The list of several targets follows the same rule for a waypoint the campaign does not hold;
	// the count goes from 1 to 2.
	delete new MultipleTargetsState(talon(), nullptr, {new CountedWaypoint(&deleted)});
	EXPECT_EQ(deleted, 2);

	// A waypoint of a save numbered 0 is the campaign's, whatever its number says.
	auto *saved = new CountedWaypoint(&deleted);
	campaign().getWaypoints()->push_back(saved);
	auto *confirm = push(new ConfirmDestinationState(talon(), saved));
	EXPECT_FALSE(confirm->isNewWaypoint());
	key(*confirm, Options::keyCancel);
	delete new MultipleTargetsState(talon(), nullptr, {saved});
	EXPECT_EQ(deleted, 2);
	EXPECT_EQ(campaign().getWaypoints()->size(), 1u);
	// The waypoint writes to a counter local to this test, so it has to go before the body ends.
	// It is taken off the campaign's list first, which would otherwise keep a dangling pointer.
	campaign().getWaypoints()->clear();
	delete saved;
}

}
