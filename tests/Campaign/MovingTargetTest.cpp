#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/MovingTarget.h"
#include "Campaign/Waypoint.h"
#include "SavedRecord.h"

using namespace Orvane;

namespace
{
/// The smallest moving object: nothing but the motion.
struct Mover : MovingTarget
{
	std::wstring getName(const Language *) const override { return L"mover"; }
	/// The step length itself, for lengths no whole number of knots gives.
	void setStepLength(double radians) { _speedRadian = radians; }
	void save(YAML::Emitter &out) const
	{
		out << YAML::BeginMap;
		saveKeys(out);
		out << YAML::EndMap;
	}
};
}

TEST(MovingTarget, SpeedInKnotsBecomesRadiansPerStep)
{
	for (int knots : {0, 1, 760, 1001, 2100})
	{
		Mover ufo;
		ufo.setSpeed(knots);
		EXPECT_EQ(ufo.getSpeed(), knots);
		EXPECT_EQ(ufo.getSpeedRadian(), knots * (1.0 / 60.0) * (3.141592653589793 / 180.0) / 720.0) << knots;
	}
}

TEST(MovingTarget, DestinationsKeepTheirFollowersInOrder)
{
	Waypoint a, b;
	Mover first, second;
	first.setDestination(&a);
	second.setDestination(&a);
	EXPECT_EQ(*a.getFollowers(), (std::vector<Target *>{&first, &second}));
	first.setDestination(&b);
	EXPECT_EQ(*a.getFollowers(), (std::vector<Target *>{&second}));
	EXPECT_EQ(*b.getFollowers(), (std::vector<Target *>{&first}));
	{
		Mover third;
		third.setDestination(&b);
		EXPECT_EQ(b.getFollowers()->size(), 2u);
	}
	// Leaving on destruction.
	EXPECT_EQ(*b.getFollowers(), (std::vector<Target *>{&first}));
}

TEST(MovingTarget, StandingOnItsDestinationItHasArrivedAndDoesNotMove)
{
	Waypoint here;
	here.setLongitude(1.0);
	here.setLatitude(0.5);
	Mover ufo;
	ufo.setLongitude(1.0);
	ufo.setLatitude(0.5);
	ufo.setSpeed(1000);
	ufo.setDestination(&here);
	EXPECT_EQ(ufo.getSpeedLon(), 0.0);
	EXPECT_EQ(ufo.getSpeedLat(), 0.0);
	EXPECT_TRUE(ufo.isAtDestination());
	ufo.moveStep();
	EXPECT_TRUE(ufo.isAtDestination());
}

TEST(MovingTarget, StepsAlongTheGreatCircleAndSnapsOntoTheDestination)
{
	Waypoint there;
	there.setLongitude(0.01);
	Mover ufo;
	ufo.setSpeed(1000);
	ufo.setDestination(&there);
	// Due east along the equator: all of the step goes into longitude.
	EXPECT_NEAR(ufo.getSpeedLon(), ufo.getSpeedRadian(), 1e-15);
	EXPECT_NEAR(ufo.getSpeedLat(), 0.0, 1e-15);
	ufo.moveStep();
	EXPECT_NEAR(ufo.getLongitude(), ufo.getSpeedRadian(), 1e-15);
	EXPECT_FALSE(ufo.isAtDestination());
	int steps = 1;
	while (!ufo.isAtDestination() && steps < 1000)
	{
		ufo.moveStep();
		++steps;
	}
	EXPECT_TRUE(ufo.isAtDestination());
	EXPECT_EQ(steps, int(std::ceil(0.01 / ufo.getSpeedRadian())));
}

TEST(MovingTarget, ARemainingAngleOfExactlyOneStepSnaps)
{
	Waypoint there;
	there.setLongitude(0.001);
	there.setLatitude(0.3);
	Mover ufo;
	ufo.setLatitude(0.3);
	ufo.setStepLength(ufo.getDistance(&there));
	ufo.setDestination(&there);
	ufo.moveStep();
	EXPECT_TRUE(ufo.isAtDestination());
	EXPECT_EQ(ufo.getLongitude(), there.getLongitude());

	// A hair longer than the step: a plain step, short of it.
	Mover short_;
	short_.setLatitude(0.3);
	short_.setStepLength(short_.getDistance(&there) * 0.999);
	short_.setDestination(&there);
	short_.moveStep();
	EXPECT_FALSE(short_.isAtDestination());
}

TEST(MovingTarget, SavesTheDestinationAsAReference)
{
	Waypoint there;
	there.setId(9);
	there.setLongitude(0.5);
	Mover ufo;
	ufo.setSpeed(100);
	ufo.setDestination(&there);
	const YAML::Node node = savedRecord(ufo);
	std::vector<std::string> keys;
	for (YAML::const_iterator i = node.begin(); i != node.end(); ++i)
		keys.push_back(i->first.as<std::string>());
	EXPECT_EQ(keys, (std::vector<std::string>{"lon", "lat", "dest", "speedLon", "speedLat", "speedRadian", "speed"}));
	EXPECT_EQ(node["dest"]["type"].as<std::string>(), "STR_WAYPOINT");
	EXPECT_EQ(node["dest"]["id"].as<int>(), 9);

	Mover copy;
	copy.load(node);
	EXPECT_EQ(copy.getSpeed(), 100);
	EXPECT_EQ(copy.getSpeedRadian(), ufo.getSpeedRadian());
	EXPECT_EQ(copy.getSpeedLon(), ufo.getSpeedLon());
	EXPECT_EQ(copy.getDestination(), nullptr);
}
