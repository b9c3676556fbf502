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

namespace
{

/// One step as the rules write it out, with no value kept from step to step.
struct PlainStep
{
	double lon, lat;

	bool step(double destLon, double destLat, double speedRadian)
	{
		const double delta = destLon - lon;
		const double nx = std::sin(delta) * std::cos(destLat);
		const double ny = std::cos(lat) * std::sin(destLat) - std::cos(delta) * std::sin(lat) * std::cos(destLat);
		const double len = std::sqrt(ny * ny + nx * nx);
		double speedLat = ny / len * speedRadian;
		double speedLon = (nx / len * speedRadian) / std::cos(lat + speedLat);
		if (std::isnan(speedLon) || std::isnan(speedLat))
			speedLon = speedLat = 0.0;
		const double d = std::acos(std::sin(lat) * std::sin(destLat) + std::cos(lat) * std::cos(destLat) * std::cos(destLon - lon));
		Waypoint place;
		if (d > speedRadian)
		{
			place.setLongitude(lon + speedLon);
			place.setLatitude(lat + speedLat);
		}
		else
		{
			place.setLongitude(destLon);
			place.setLatitude(destLat);
		}
		lon = place.getLongitude();
		lat = place.getLatitude();
		return d <= speedRadian;
	}
};

/// The angle between two points, through their unit vectors: exact for small angles.
double apart(double lon1, double lat1, double lon2, double lat2)
{
	const double dx = std::cos(lat1) * std::cos(lon1) - std::cos(lat2) * std::cos(lon2);
	const double dy = std::cos(lat1) * std::sin(lon1) - std::cos(lat2) * std::sin(lon2);
	const double dz = std::sin(lat1) - std::sin(lat2);
	return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}

TEST(MovingTarget, WholeFlightsKeepWithinANanoradianOfThePlainStep)
{
	struct Flight
	{
		double lon, lat, destLon, destLat;
		int knots;
	};
	// Across the date line and the meridian of 0, near a pole, short hops, fast and slow.
	const Flight flights[] = {{0.1, 0.5, 2.0, -0.3, 1000}, {6.2, 0.2, 0.3, 0.25, 2100}, {3.0, -1.45, 0.2, -1.2, 760},
		{1.0, 0.2, 1.0001, 0.2, 5000}, {4.0, 0.9, 1.5, -0.9, 100}, {0.0, 0.0, 3.1, 0.0, 4000}, {5.5, 1.2, 5.6, 1.3, 300}};
	for (const Flight &f : flights)
	{
		Waypoint there;
		there.setLongitude(f.destLon);
		there.setLatitude(f.destLat);
		Mover mover;
		mover.setLongitude(f.lon);
		mover.setLatitude(f.lat);
		mover.setSpeed(f.knots);
		mover.setDestination(&there);
		PlainStep plain{mover.getLongitude(), mover.getLatitude()};
		double worst = 0.0;
		int steps = 0;
		bool arrived = false;
		while (!arrived && steps < 200000)
		{
			arrived = plain.step(there.getLongitude(), there.getLatitude(), mover.getSpeedRadian());
			mover.moveStep();
			++steps;
			worst = std::max(worst, apart(plain.lon, plain.lat, mover.getLongitude(), mover.getLatitude()));
			ASSERT_EQ(mover.isAtDestination(), arrived) << f.lon << " after " << steps;
		}
		EXPECT_TRUE(arrived);
		EXPECT_LT(worst, 1e-9) << f.lon << "," << f.lat << " in " << steps << " steps";
	}
}

TEST(MovingTarget, AChaseKeepsWithinANanoradianOfThePlainStep)
{
	// The destination moves every step, as a UFO a craft follows does.
	Waypoint end;
	end.setLongitude(2.5);
	end.setLatitude(-0.4);
	Mover ufo, craft;
	ufo.setLongitude(1.0);
	ufo.setLatitude(0.3);
	ufo.setSpeed(900);
	ufo.setDestination(&end);
	craft.setLongitude(0.2);
	craft.setLatitude(0.6);
	craft.setSpeed(2100);
	craft.setDestination(&ufo);
	PlainStep plainUfo{ufo.getLongitude(), ufo.getLatitude()}, plainCraft{craft.getLongitude(), craft.getLatitude()};
	double worst = 0.0;
	bool caught = false;
	for (int step = 0; step < 100000 && !caught; ++step)
	{
		plainUfo.step(end.getLongitude(), end.getLatitude(), ufo.getSpeedRadian());
		ufo.moveStep();
		caught = plainCraft.step(plainUfo.lon, plainUfo.lat, craft.getSpeedRadian());
		craft.moveStep();
		worst = std::max(worst, apart(plainCraft.lon, plainCraft.lat, craft.getLongitude(), craft.getLatitude()));
		ASSERT_EQ(craft.isAtDestination(), caught);
	}
	EXPECT_TRUE(caught);
	EXPECT_LT(worst, 1e-9);
}
