#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/MotionTable.h"
#include "Campaign/MovingTarget.h"
#include "Campaign/Waypoint.h"
#include "SavedRecord.h"
#include "Support/SanitizedBuild.h"

using namespace Orvane;

namespace
{
/// The smallest moving object: nothing but the motion.
struct Mover : MovingTarget
{
	std::wstring getName(const Language *) const override { return L"mover"; }
	void save(YAML::Emitter &out) const
	{
		out << YAML::BeginMap;
		saveKeys(out);
		out << YAML::EndMap;
	}
	/// The step length itself, for lengths no whole number of knots gives: a saved record
	/// may hold any.
	void setStepLength(double radians)
	{
		YAML::Node record = savedRecord(*this);
		record["speedRadian"] = radians;
		load(record);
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

namespace
{

/// The step of one mover alone, with the values it keeps from step to step, written out
/// plainly: the reference that the steps worked out side by side must match to the last bit.
struct ReferenceMover
{
	struct Trig
	{
		double lon, lat, sinLon, cosLon, sinLat, cosLat;
	};
	static constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

	/// The place, wrapped as the game wraps it.
	Waypoint place;
	double speedRadian = 0.0, speedLon = 0.0, speedLat = 0.0;
	const Waypoint *fixedDestination = nullptr;
	const ReferenceMover *moverDestination = nullptr;
	Trig here{Nan, Nan, 0.0, 1.0, 0.0, 1.0}, there = here;
	int carried = 0;
	double cosStepOf = Nan, cosStep = 1.0, nextSinLat = 0.0, nextCosLat = 1.0, cosDelta = 1.0;

	double lon() const { return place.getLongitude(); }
	double lat() const { return place.getLatitude(); }
	bool hasDestination() const { return fixedDestination != nullptr || moverDestination != nullptr; }
	double destLon() const { return fixedDestination ? fixedDestination->getLongitude() : moverDestination->lon(); }
	double destLat() const { return fixedDestination ? fixedDestination->getLatitude() : moverDestination->lat(); }

	static void small(double x, double &s, double &c)
	{
		const double x2 = x * x;
		s = x + x * x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880))));
		c = 1.0 + x2 * (-0.5 + x2 * (1.0 / 24 + x2 * (-1.0 / 720 + x2 * (1.0 / 40320 + x2 * (-1.0 / 3628800)))));
	}
	static void sinCos(double x, double &s, double &c)
	{
		if (std::fabs(x) < 0.002)
		{
			const double x2 = x * x;
			s = x + x * x2 * (-1.0 / 6 + x2 * (1.0 / 120));
			c = 1.0 + x2 * (-0.5 + x2 * (1.0 / 24 + x2 * (-1.0 / 720)));
		}
		else if (std::fabs(x) < 0.05)
			small(x, s, c);
		else
		{
			s = std::sin(x);
			c = std::cos(x);
		}
	}
	void calculateSpeed()
	{
		if (!hasDestination())
		{
			speedLon = speedLat = 0.0;
			return;
		}
		if (here.lon != lon() || here.lat != lat())
		{
			here = {lon(), lat(), std::sin(lon()), std::cos(lon()), std::sin(lat()), std::cos(lat())};
			carried = 0;
		}
		if (there.lon != destLon() || there.lat != destLat())
		{
			if (moverDestination && moverDestination->here.lon == destLon() && moverDestination->here.lat == destLat())
				there = moverDestination->here;
			else
				there = {destLon(), destLat(), std::sin(destLon()), std::cos(destLon()), std::sin(destLat()), std::cos(destLat())};
		}
		const double delta = there.lon - here.lon;
		double sinDelta, cosDelta_;
		if (std::fabs(delta) < 0.05)
			small(delta, sinDelta, cosDelta_);
		else
		{
			sinDelta = there.sinLon * here.cosLon - there.cosLon * here.sinLon;
			cosDelta_ = there.cosLon * here.cosLon + there.sinLon * here.sinLon;
		}
		cosDelta = cosDelta_;
		const double nx = sinDelta * there.cosLat;
		const double ny = here.cosLat * there.sinLat - cosDelta_ * here.sinLat * there.cosLat;
		const double perLength = speedRadian / std::sqrt(ny * ny + nx * nx);
		speedLat = ny * perLength;
		double s, c;
		sinCos(speedLat, s, c);
		nextSinLat = here.sinLat * c + here.cosLat * s;
		nextCosLat = here.cosLat * c - here.sinLat * s;
		speedLon = nx * perLength / nextCosLat;
		if (std::isnan(speedLon) || std::isnan(speedLat))
		{
			speedLon = speedLat = 0.0;
			nextSinLat = here.sinLat;
			nextCosLat = here.cosLat;
		}
	}
	bool farther()
	{
		if (!(speedRadian < 3.141592653589793))
			return false;
		if (speedRadian < 0.0)
			return true;
		if (cosStepOf != speedRadian)
		{
			cosStepOf = speedRadian;
			cosStep = std::cos(speedRadian);
		}
		const double cosine = here.sinLat * there.sinLat + here.cosLat * there.cosLat * cosDelta;
		if (std::fabs(cosine - cosStep) > 1e-14)
			return cosine < cosStep;
		return Target::greatCircleAngle(lon(), lat(), destLon(), destLat()) > speedRadian;
	}
	void moveStep()
	{
		calculateSpeed();
		if (!hasDestination())
			return;
		if (farther())
		{
			const double newLat = lat() + speedLat;
			const double step = speedLon;
			place.setLongitude(lon() + speedLon);
			place.setLatitude(newLat);
			if (lat() == newLat && std::fabs(step) < 0.05 && ++carried < 64)
			{
				double s, c;
				sinCos(step, s, c);
				here = {lon(), lat(), here.sinLon * c + here.cosLon * s, here.cosLon * c - here.sinLon * s, nextSinLat, nextCosLat};
			}
		}
		else
		{
			place.setLongitude(destLon());
			place.setLatitude(destLat());
			if (lon() == there.lon && lat() == there.lat)
				here = there;
		}
	}
	void setSpeed(int knots)
	{
		speedRadian = knots * (1.0 / 60.0) * (3.141592653589793 / 180.0) / 720.0;
		calculateSpeed();
	}
	void setDestination(const Waypoint *fixed, const ReferenceMover *mover)
	{
		fixedDestination = fixed;
		moverDestination = mover;
		calculateSpeed();
	}
	bool isAtDestination() const
	{
		return hasDestination() && std::fabs(destLon() - lon()) <= Target::POSITION_EPSILON &&
			   std::fabs(destLat() - lat()) <= Target::POSITION_EPSILON;
	}
};

/// Numbers that repeat from run to run.
struct Draws
{
	uint64_t state = 0x9E3779B97F4A7C15ULL;
	double next()
	{
		state = state * 6364136223846793005ULL + 1442695040888963407ULL;
		return static_cast<double>(state >> 11) / 9007199254740992.0;
	}
};

bool sameBits(double a, double b)
{
	return std::memcmp(&a, &b, sizeof a) == 0;
}

/// The mover is where the reference is, at the same speed vector, to the last bit.
bool sameAsReference(const MovingTarget &m, const ReferenceMover &r)
{
	return sameBits(m.getLongitude(), r.lon()) && sameBits(m.getLatitude(), r.lat()) &&
		   sameBits(m.getSpeedLon(), r.speedLon) && sameBits(m.getSpeedLat(), r.speedLat) &&
		   m.isAtDestination() == r.isAtDestination();
}

/// Movers beside references of their own, sent on the same flights from numbers that repeat.
template <int Count>
struct Fleet
{
	Draws draws;
	Waypoint ends[Count];
	Mover movers[Count];
	ReferenceMover reference[Count];

	/// Mover and reference set down at the same place anywhere short of the poles.
	void placeAnywhere(int m)
	{
		const double lon = draws.next() * 6.283185307179586, lat = (draws.next() - 0.5) * 2.8;
		movers[m].setLongitude(lon);
		movers[m].setLatitude(lat);
		reference[m].place.setLongitude(lon);
		reference[m].place.setLatitude(lat);
	}
	/// Both off at a new speed, after the mover chased when there is one (not negative),
	/// else to a new place anywhere.
	void setOff(int m, int chased)
	{
		const int knots = 100 + static_cast<int>(draws.next() * 4000);
		movers[m].setSpeed(knots);
		reference[m].setSpeed(knots);
		if (chased >= 0)
		{
			movers[m].setDestination(&movers[chased]);
			reference[m].setDestination(nullptr, &reference[chased]);
			return;
		}
		ends[m].setLongitude(draws.next() * 6.283185307179586);
		ends[m].setLatitude((draws.next() - 0.5) * 2.8);
		movers[m].setDestination(&ends[m]);
		reference[m].setDestination(&ends[m], nullptr);
	}
};

}

TEST(MovingTarget, AYearOfFlightsMatchesTheSingleMoverStepToTheLastBit)
{
	// Two flyers from leg to leg, one moved with steps worked out ahead and one alone, and a
	// craft that chases the first and starts afresh somewhere else whenever it catches it.
	// The first legs go due north along a meridian, over the pole, east and then west across
	// the zero meridian, along the equator, onto the mover's own place, shorter than a step,
	// and fast enough that a step is no longer tiny; then legs anywhere at any speed.
	const double legs[][3] = {{0.5, 1.3, 1500}, {0.5 + 3.141592653589793, 1.3, 2000}, {6.2, -0.1, 900}, {0.3, -0.1, 700},
		{6.0, 0.0, 800}, {2.0, 0.0, 800}, {2.0, 0.0, 800}, {2.00001, 0.0, 3000}, {5.0, 1.45, 5000}};
	const int legCount = sizeof legs / sizeof legs[0];
	Draws draws;
	Waypoint ends[2];
	Mover flyers[2];
	ReferenceMover reference[2];
	int leg[2] = {0, 0}, legSteps[2] = {0, 0};
	auto setOff = [&](int f) {
		double lon, lat, knots;
		if (leg[f] < legCount)
		{
			lon = legs[leg[f]][0] + f * 0.2;
			lat = legs[leg[f]][1];
			knots = legs[leg[f]][2];
		}
		else
		{
			lon = draws.next() * 6.283185307179586;
			lat = (draws.next() - 0.5) * 3.0;
			knots = 100 + std::floor(draws.next() * 5000);
		}
		++leg[f];
		legSteps[f] = 0;
		ends[f].setLongitude(lon);
		ends[f].setLatitude(lat);
		flyers[f].setSpeed(static_cast<int>(knots));
		flyers[f].setDestination(&ends[f]);
		reference[f].setSpeed(static_cast<int>(knots));
		reference[f].setDestination(&ends[f], nullptr);
	};
	for (int f = 0; f < 2; ++f)
	{
		flyers[f].setLongitude(0.5 + f * 0.2);
		flyers[f].setLatitude(-0.3);
		reference[f].place.setLongitude(0.5 + f * 0.2);
		reference[f].place.setLatitude(-0.3);
		setOff(f);
	}
	Mover chaser;
	ReferenceMover chaserReference;
	auto startChase = [&] {
		const double lon = draws.next() * 6.283185307179586, lat = (draws.next() - 0.5) * 2.0;
		chaser.setLongitude(lon);
		chaser.setLatitude(lat);
		chaserReference.place.setLongitude(lon);
		chaserReference.place.setLatitude(lat);
		chaser.calculateSpeed();
		chaserReference.calculateSpeed();
	};
	chaser.setSpeed(4000);
	chaser.setDestination(&flyers[0]);
	chaserReference.setSpeed(4000);
	chaserReference.setDestination(nullptr, &reference[0]);
	startChase();

	// Under the sanitizers, which run it some hundred times slower, two weeks of it.
	const int days = SLOW_SANITIZED_BUILD ? 14 : 365;
	const int yearOfSteps = days * 24 * 720;
	// The first flyer and the chaser through tables of their own, the other flyer alone.
	MotionTable flyerSteps, chaserSteps;
	int prepared = 0, arrivals = 0, catches = 0;
	for (int step = 0; step < yearOfSteps; ++step)
	{
		flyerSteps.workOut();
		prepared += flyerSteps.hasStepFor(flyers[0]);
		for (int f = 0; f < 2; ++f)
		{
			if (f == 0)
				flyerSteps.moveStep(flyers[f]);
			else
				flyers[f].moveStep();
			reference[f].moveStep();
			ASSERT_TRUE(sameAsReference(flyers[f], reference[f])) << "flyer " << f << ", step " << step << ", leg " << leg[f];
			// A leg that cannot end (its speed rounds to no progress) gives way to the next.
			if (flyers[f].isAtDestination() || ++legSteps[f] > 200000)
			{
				arrivals += flyers[f].isAtDestination();
				setOff(f);
			}
		}
		chaserSteps.workOut();
		prepared += chaserSteps.hasStepFor(chaser);
		chaserSteps.moveStep(chaser);
		chaserReference.moveStep();
		ASSERT_TRUE(sameAsReference(chaser, chaserReference)) << "chaser, step " << step;
		if (chaser.isAtDestination())
		{
			++catches;
			startChase();
		}
	}
	// Most steps were worked out ahead; the year held many legs and many catches.
	EXPECT_GT(prepared, yearOfSteps);
	EXPECT_GT(arrivals, 100 * days / 365);
	EXPECT_GT(catches, 100 * days / 365);
}

TEST(MovingTarget, ManyMoversWorkedOutTogetherEachMatchTheSingleMoverStep)
{
	// Nineteen movers, each on flights of its own, through one table every step: two full
	// blocks and a part one, so that a lane mixed up with another would part from its
	// reference. Each seventh mover chases the one before it.
	const int count = 19;
	Fleet<count> fleet;
	Mover(&movers)[count] = fleet.movers;
	ReferenceMover(&reference)[count] = fleet.reference;
	auto setOff = [&](int m) { fleet.setOff(m, m % 7 == 6 ? m - 1 : -1); };
	auto placeAnywhere = [&](int m) {
		fleet.placeAnywhere(m);
		movers[m].calculateSpeed();
		reference[m].calculateSpeed();
	};
	for (int m = 0; m < count; ++m)
	{
		placeAnywhere(m);
		setOff(m);
	}
	MotionTable table;
	int prepared = 0, arrivals = 0;
	const int steps = 20000;
	for (int step = 0; step < steps; ++step)
	{
		table.workOut();
		for (int m = 0; m < count; ++m)
		{
			prepared += table.hasStepFor(movers[m]);
			table.moveStep(movers[m]);
			reference[m].moveStep();
			ASSERT_TRUE(sameAsReference(movers[m], reference[m]))
				<< "mover " << m << ", step " << step;
			if (movers[m].isAtDestination())
			{
				++arrivals;
				if (m % 7 == 6)
					placeAnywhere(m);
				else
					setOff(m);
			}
		}
	}
	EXPECT_GT(prepared, steps * count * 9 / 10);
	EXPECT_GT(arrivals, 50);
}

namespace
{

bool sameMotion(const MovingTarget &a, const MovingTarget &b)
{
	return sameBits(a.getLongitude(), b.getLongitude()) && sameBits(a.getLatitude(), b.getLatitude()) &&
		   sameBits(a.getSpeedLon(), b.getSpeedLon()) && sameBits(a.getSpeedLat(), b.getSpeedLat()) &&
		   a.isAtDestination() == b.isAtDestination();
}

}

TEST(MotionTable, ARowGivesWayToAnyChangeOfItsMoverAndTheStepsStayThoseOfTheMoverAlone)
{
	// Twins with the same history: one moved through a table, one alone. Each sees the same
	// change, either before the steps are worked out or between that and its move; both then
	// go on past the point where the kept values are taken afresh.
	using Change = std::function<void(Mover &, Waypoint &, Waypoint &)>;
	const struct
	{
		const char *change;
		Change apply;
	} cases[] = {
		{"none", [](Mover &, Waypoint &, Waypoint &) {}},
		{"renewed speed vector", [](Mover &m, Waypoint &, Waypoint &) { m.calculateSpeed(); }},
		{"own longitude", [](Mover &m, Waypoint &, Waypoint &) { m.setLongitude(m.getLongitude() + 1e-9); }},
		{"own latitude", [](Mover &m, Waypoint &, Waypoint &) { m.setLatitude(m.getLatitude() - 1e-9); }},
		{"own place set again", [](Mover &m, Waypoint &, Waypoint &) { m.setLongitude(m.getLongitude()); }},
		{"destination moved", [](Mover &, Waypoint &there, Waypoint &) { there.setLatitude(there.getLatitude() + 1e-6); }},
		{"other destination", [](Mover &m, Waypoint &, Waypoint &other) { m.setDestination(&other); }},
		{"no destination", [](Mover &m, Waypoint &, Waypoint &) { m.setDestination(nullptr); }},
		{"speed", [](Mover &m, Waypoint &, Waypoint &) { m.setSpeed(1001); }},
		{"step length", [](Mover &m, Waypoint &, Waypoint &) { m.setStepLength(m.getSpeedRadian() * 1.5); }},
		// Lengths no plain step takes: backwards, and half the globe or more.
		{"step length backwards", [](Mover &m, Waypoint &, Waypoint &) { m.setStepLength(-m.getSpeedRadian()); }},
		{"step length of half the globe", [](Mover &m, Waypoint &, Waypoint &) { m.setStepLength(3.141592653589793); }},
		{"loaded", [](Mover &m, Waypoint &, Waypoint &) { m.load(savedRecord(m)); }},
		{"loaded from another", [](Mover &m, Waypoint &, Waypoint &other) {
			 Mover elsewhere;
			 elsewhere.setLongitude(0.5);
			 elsewhere.setLatitude(-0.1);
			 elsewhere.setSpeed(800);
			 elsewhere.setDestination(&other);
			 m.load(savedRecord(elsewhere));
		 }},
		{"a step of its own", [](Mover &m, Waypoint &, Waypoint &) { m.moveStep(); }},
	};
	// The change comes early, or about the step whose values have been carried as long as
	// they may, so that a mover that leaves just before their renewal is covered too.
	for (const auto &c : cases)
	{
		for (const int changeAt : {10, 62, 63, 64, 65})
		{
			for (const bool beforeWorkingOut : {true, false})
			{
				Waypoint there[2], other[2];
				Mover twins[2];
				for (int t = 0; t < 2; ++t)
				{
					there[t].setLongitude(1.8);
					there[t].setLatitude(0.7);
					other[t].setLongitude(0.2);
					other[t].setLatitude(-0.4);
					twins[t].setLongitude(1.0);
					twins[t].setLatitude(0.2);
					twins[t].setSpeed(1000);
					twins[t].setDestination(&there[t]);
				}
				MotionTable table;
				const std::string name = std::string(c.change) + " at step " + std::to_string(changeAt) +
					(beforeWorkingOut ? ", before" : ", after") + " working out";
				// Into the table's ordinary run first; then the change once; then on past the
				// kept values' renewal.
				int worked = 0;
				for (int step = 0; step < changeAt + 80; ++step)
				{
					if (step == changeAt && beforeWorkingOut)
						for (int t = 0; t < 2; ++t)
							c.apply(twins[t], there[t], other[t]);
					table.workOut();
					worked += step < changeAt && table.hasStepFor(twins[0]);
					if (step == changeAt && !beforeWorkingOut)
					{
						for (int t = 0; t < 2; ++t)
							c.apply(twins[t], there[t], other[t]);
						ASSERT_TRUE(sameMotion(twins[0], twins[1])) << name << ", right after the change";
					}
					table.moveStep(twins[0]);
					twins[1].moveStep();
					ASSERT_TRUE(sameMotion(twins[0], twins[1])) << name << ", step " << step;
				}
				// Every step after the first up to the change came from the table.
				EXPECT_GE(worked, changeAt - 1) << name;
			}
		}
	}
}

TEST(MotionTable, MoversComeAndGoWhileTheTableAndTheOthersGoOn)
{
	// Movers through a table beside twins moved alone. Some go away while they hold rows,
	// some skip steps, new ones take the free rows; then the table itself goes and the movers
	// go on alone.
	Waypoint there;
	there.setLongitude(2.5);
	there.setLatitude(-0.3);
	const int count = 12;
	std::unique_ptr<Mover> tabled[count], alone[count];
	auto start = [&](int m) {
		for (std::unique_ptr<Mover> *fleet : {tabled, alone})
		{
			fleet[m] = std::make_unique<Mover>();
			fleet[m]->setLongitude(0.3 + 0.05 * m);
			fleet[m]->setLatitude(0.1 * m - 0.5);
			fleet[m]->setSpeed(800 + 50 * m);
			fleet[m]->setDestination(&there);
		}
	};
	for (int m = 0; m < count; ++m)
		start(m);
	auto table = std::make_unique<MotionTable>();
	for (int step = 0; step < 300; ++step)
	{
		// A while without the table, then a new one.
		if (step == 200)
			table.reset();
		if (step == 250)
			table = std::make_unique<MotionTable>();
		if (step % 37 == 36)
		{
			// Gone while holding a row, and a newcomer in its place.
			const int m = step % count;
			tabled[m].reset();
			start(m);
		}
		if (table)
			table->workOut();
		for (int m = 0; m < count; ++m)
		{
			// Each fifth mover now and then misses a step, as a UFO on the ground does.
			if (m % 5 == 0 && step % 11 < 3)
				continue;
			if (table)
				table->moveStep(*tabled[m]);
			else
				tabled[m]->moveStep();
			alone[m]->moveStep();
			ASSERT_TRUE(sameMotion(*tabled[m], *alone[m])) << "mover " << m << ", step " << step;
		}
	}
}

TEST(MotionTable, FlightsAndChasesThroughTwoTablesMatchTheSingleMoverStepToTheLastBit)
{
	// As the clock moves them: flyers through one table, then crafts that chase them through
	// another. Flights end and start anew, chasers catch up and start elsewhere; now and then
	// a mover is set down somewhere else (before its step or after it), re-speeded, or takes a
	// step outside its table.
	// Then once more with both tables worked out before anyone moves, so that each chaser's
	// step was worked out toward where its quarry stood before the quarry's own step.
	for (const bool workedOutFirst : {false, true})
	{
		const int flyerCount = 13, chaserCount = 6, count = flyerCount + chaserCount;
		Fleet<count> fleet;
		Draws &draws = fleet.draws;
		Mover(&movers)[count] = fleet.movers;
		ReferenceMover(&reference)[count] = fleet.reference;
		auto setOff = [&](int m) { fleet.setOff(m, m >= flyerCount ? (m - flyerCount) * 2 : -1); };
		auto placeAnywhere = [&](int m) { fleet.placeAnywhere(m); };
		for (int m = 0; m < count; ++m)
		{
			placeAnywhere(m);
			movers[m].calculateSpeed();
			reference[m].calculateSpeed();
			setOff(m);
		}
		MotionTable flyers, chasers;
		int arrivals = 0;
		const int steps = SLOW_SANITIZED_BUILD ? 5000 : 50000;
		for (int step = 0; step < steps; ++step)
		{
			if (workedOutFirst)
			{
				flyers.workOut();
				chasers.workOut();
			}
			for (int group = 0; group < 2; ++group)
			{
				MotionTable &table = group == 0 ? flyers : chasers;
				if (!workedOutFirst)
					table.workOut();
				for (int m = group == 0 ? 0 : flyerCount; m < (group == 0 ? flyerCount : count); ++m)
				{
					const double roll = draws.next();
					if (roll < 0.001)
						placeAnywhere(m);
					else if (roll < 0.002)
					{
						const int knots = movers[m].getSpeed() + 7;
						movers[m].setSpeed(knots);
						reference[m].setSpeed(knots);
					}
					if (roll > 0.999)
						movers[m].moveStep();
					else
						table.moveStep(movers[m]);
					reference[m].moveStep();
					ASSERT_TRUE(sameAsReference(movers[m], reference[m]))
						<< "mover " << m << ", step " << step << (workedOutFirst ? ", both worked out first" : "");
					if (movers[m].isAtDestination())
					{
						++arrivals;
						if (m >= flyerCount)
							placeAnywhere(m);
						setOff(m);
					}
					else if (roll >= 0.002 && roll < 0.003 && m < flyerCount)
					{
						// Set down after its step, still in its row: its chasers find it away
						// from the place the row keeps.
						placeAnywhere(m);
					}
				}
			}
		}
		EXPECT_GT(arrivals, steps / 1000);
	}
}
