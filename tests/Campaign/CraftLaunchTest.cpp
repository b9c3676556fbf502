#include <gtest/gtest.h>
#include "Campaign/Craft.h"
#include "Campaign/Waypoint.h"
#include "GlobeRules.h"

using namespace Orvane;

namespace
{

const char *const HOME = "{lon: 0.5, lat: 0.1, crafts: [{type: INTERCEPTOR, id: 1}, {type: TRANSPORT, id: 2}]}";
const char *const AWAY = "{lon: 1.5, lat: 0.2, crafts: [{type: INTERCEPTOR, id: 3}]}";

}

TEST_F(GlobeRules, ALaunchNumbersANewWaypointAndTakesTheNextInterceptionOrder)
{
	Base *home = addBase(HOME);
	Base *away = addBase(AWAY);
	Craft *craft = home->getCrafts()->at(0);
	craft->setStatus(Craft::READY);
	away->getCrafts()->at(0)->setInterceptionOrder(4);
	campaign->takeNextId("STR_WAYPOINT");

	auto *point = new Waypoint();
	point->setLongitude(1.0);
	craft->launch(point, *campaign);
	ASSERT_EQ(campaign->getWaypoints()->size(), 1u);
	EXPECT_EQ(campaign->getWaypoints()->front(), point);
	EXPECT_EQ(point->getId(), 2);
	EXPECT_EQ(craft->getDestination(), point);
	EXPECT_EQ(craft->getStatus(), Craft::OUT);
	// From home the take-off starts, since the status was not yet out.
	EXPECT_EQ(craft->getTakeoff(), Craft::TAKEOFF_STEPS);
	EXPECT_EQ(craft->getInterceptionOrder(), 5);

	// Out already: it turns at once, keeps its order and the waypoint is not added twice.
	craft->setTakeoff(0);
	Waypoint *again = point;
	craft->launch(again, *campaign);
	EXPECT_EQ(craft->getTakeoff(), 0);
	EXPECT_EQ(craft->getInterceptionOrder(), 5);
	EXPECT_EQ(campaign->getWaypoints()->size(), 1u);
	EXPECT_EQ(point->getId(), 2);

	// Another target than a waypoint joins nothing.
	Craft *other = home->getCrafts()->at(1);
	other->launch(away, *campaign);
	EXPECT_EQ(other->getDestination(), away);
	EXPECT_EQ(other->getInterceptionOrder(), 6);
	EXPECT_EQ(campaign->getWaypoints()->size(), 1u);
}
