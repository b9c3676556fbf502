// A hand-built campaign run the way the world map runs it: one 5-second step at a time,
// with the 10- and 30-minute work when the clock crosses those marks.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include "Campaign/AlienMission.h"
#include "Campaign/Craft.h"
#include "Campaign/GameClock.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "GlobeRules.h"

using namespace Orvane;

namespace
{
struct GlobeFlight : GlobeRules
{
	/// One 5-second step of the globe: crafts, then UFOs and their missions.
	ClockPeriod step()
	{
		const ClockPeriod period = campaign->getTime()->advance();
		if (period >= CLOCK_30_MINUTES)
			for (AlienMission *mission : campaign->getAlienMissions())
				mission->think(*campaign, *rules, globe);
		for (Base *base : *campaign->getBases())
		{
			for (Craft *craft : *base->getCrafts())
			{
				if (period >= CLOCK_10_MINUTES && craft->getStatus() == Craft::OUT)
					craft->setFuel(craft->getFuel() - craft->getFuelConsumption());
				craft->think();
			}
		}
		for (Ufo *ufo : *campaign->getUfos())
		{
			const int before = ufo->getStatus();
			ufo->advanceFiveSeconds();
			if (before == Ufo::FLYING && ufo->isAtDestination())
				ufo->getMission()->ufoReachedWaypoint(*ufo, *campaign, *rules);
			else if (before == Ufo::LANDED && ufo->getSecondsRemaining() == 0)
				ufo->getMission()->ufoLifting(*ufo, *campaign);
		}
		auto &ufos = *campaign->getUfos();
		for (auto i = ufos.begin(); i != ufos.end();)
		{
			if ((*i)->getStatus() == Ufo::DESTROYED)
			{
				delete *i;
				i = ufos.erase(i);
			}
			else
			{
				++i;
			}
		}
		return period;
	}
};
}

TEST_F(GlobeFlight, ACraftFliesToAWaypointAndBack)
{
	Base *home = addBase("{lon: 0.5, lat: 0.1, crafts: [{type: INTERCEPTOR, id: 1, fuel: 1000}]}");
	Craft *craft = home->getCrafts()->at(0);
	auto *waypoint = new Waypoint();
	waypoint->setId(campaign->takeNextId("STR_WAYPOINT"));
	waypoint->setLongitude(0.6);
	waypoint->setLatitude(0.05);
	campaign->getWaypoints()->push_back(waypoint);

	craft->setDestination(waypoint);
	craft->setStatus(Craft::OUT);
	const double distance = craft->getDistance(waypoint);
	int steps = 0;
	while (!craft->isAtDestination() && steps < 10000)
	{
		step();
		++steps;
	}
	ASSERT_TRUE(craft->isAtDestination());
	EXPECT_EQ(craft->getLongitude(), 0.6);
	EXPECT_EQ(craft->getLatitude(), 0.05);
	// Take-off, then the great circle at full speed (a step or two of rounding either way).
	const int flight = int(std::ceil(distance / craft->getSpeedRadian()));
	EXPECT_GE(steps, 60 + flight - 1);
	EXPECT_LE(steps, 60 + flight + 1);
	EXPECT_LT(craft->getFuel(), 1000);
	EXPECT_EQ(*waypoint->getFollowers(), (std::vector<Target *>{craft}));

	craft->setDestination(home);
	EXPECT_EQ(craft->getTakeoff(), 0);
	steps = 0;
	while (craft->getDestination() && steps < 10000)
	{
		step();
		++steps;
	}
	EXPECT_EQ(craft->getDestination(), nullptr);
	EXPECT_EQ(craft->getStatus(), Craft::REFUELLING);
	EXPECT_EQ(craft->getLongitude(), home->getLongitude());
	EXPECT_EQ(craft->getLatitude(), home->getLatitude());
	EXPECT_EQ(craft->getSpeed(), 0);
	EXPECT_TRUE(waypoint->getFollowers()->empty());
}

TEST_F(GlobeFlight, AUfoFollowsItsTrajectoryLandsAndLeaves)
{
	auto *mission = new AlienMission(rules->getAlienMission("STR_ALIEN_RESEARCH"));
	mission->setRegion(rules.get(), "NORTH");
	mission->setRace("STR_PALID");
	mission->setId(campaign->takeNextId("ALIEN_MISSIONS"));
	campaign->getAlienMissions().push_back(mission);

	int steps = 0;
	while (campaign->getUfos()->empty() && steps < 1000)
	{
		step();
		++steps;
	}
	ASSERT_EQ(campaign->getUfos()->size(), 1u);
	// The first 30-minute mark of the day after 12:00:00.
	EXPECT_EQ(steps, 360);
	Ufo *ufo = campaign->getUfos()->at(0);
	const Target *firstLeg = ufo->getDestination();
	const double legLon = firstLeg->getLongitude(), legLat = firstLeg->getLatitude();
	EXPECT_EQ(ufo->getSpeed(), 1000);

	std::vector<uint32_t> points{ufo->getTrajectoryPoint()};
	steps = 0;
	while (ufo->getStatus() == Ufo::FLYING && steps < 100000)
	{
		step();
		++steps;
	}
	ASSERT_EQ(ufo->getStatus(), Ufo::LANDED);
	// It landed on its first waypoint, in zone 1, for the trajectory's ground time.
	EXPECT_EQ(ufo->getLongitude(), legLon);
	EXPECT_EQ(ufo->getLatitude(), legLat);
	EXPECT_EQ(ufo->getTrajectoryPoint(), 1u);
	EXPECT_EQ(ufo->getAltitude(), "STR_GROUND");
	EXPECT_EQ(ufo->getSecondsRemaining(), 1002u);

	steps = 0;
	while (ufo->getStatus() == Ufo::LANDED && steps < 1000)
	{
		step();
		++steps;
	}
	// 1002 seconds is 200 steps and a bit: the lift-off comes at the 201st.
	EXPECT_EQ(steps, 201);
	EXPECT_EQ(ufo->getStatus(), Ufo::FLYING);
	EXPECT_EQ(ufo->getSpeed(), 500);
	EXPECT_EQ(regionActivity("NORTH"), 10);

	steps = 0;
	while (!campaign->getUfos()->empty() && campaign->getUfos()->at(0) == ufo && steps < 100000)
	{
		if (ufo->getTrajectoryPoint() != points.back())
			points.push_back(ufo->getTrajectoryPoint());
		step();
		++steps;
	}
	// Through points 1 and 2, then away, and the world took it off the globe.
	EXPECT_EQ(points, (std::vector<uint32_t>{0, 1, 2}));
	EXPECT_TRUE(campaign->getUfos()->empty());
	EXPECT_EQ(mission->getLiveUfos(), 0u);
	EXPECT_FALSE(mission->isOver());

	// The second UFO of the wave comes after 4500 to 13500 minutes; then the mission ends.
	steps = 0;
	while (!mission->isOver() && steps < 400000)
	{
		step();
		++steps;
	}
	EXPECT_TRUE(mission->isOver());
}
