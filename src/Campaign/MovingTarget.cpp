#include "MovingTarget.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "MotionTable.h"
#include "StepLanes.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

namespace
{

using namespace StepMath;
const double NotANumber = std::numeric_limits<double>::quiet_NaN();

/// Sine and cosine of an angle below SmallAngle: the series to the tenth power, as exact as
/// the library's functions there.
inline void sinCosSmall(double x, double &s, double &c)
{
	const double x2 = x * x;
	s = x + x * x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880))));
	c = 1.0 + x2 * (-0.5 + x2 * (1.0 / 24 + x2 * (-1.0 / 720 + x2 * (1.0 / 40320 + x2 * (-1.0 / 3628800)))));
}

/// A step's worth, below TinyAngle: the terms past the sixth power are below the rounding.
inline void sinCosTiny(double x, double &s, double &c)
{
	const double x2 = x * x;
	s = x + x * x2 * (-1.0 / 6 + x2 * (1.0 / 120));
	c = 1.0 + x2 * (-0.5 + x2 * (1.0 / 24 + x2 * (-1.0 / 720)));
}

inline void sinCos(double x, double &s, double &c)
{
	if (std::fabs(x) < TinyAngle)
	{
		sinCosTiny(x, s, c);
	}
	else if (std::fabs(x) < SmallAngle)
	{
		sinCosSmall(x, s, c);
	}
	else
	{
		s = std::sin(x);
		c = std::cos(x);
	}
}


}

MovingTarget::MovingTarget()
	: _destination(nullptr), _speedRadian(0.0), _speedLon(0.0), _speedLat(0.0),
	  _here{NotANumber, NotANumber, 0.0, 1.0, 0.0, 1.0}, _speed(0), _there(_here), _cosStepOf(NotANumber), _cosStep(1.0)
{
}

MovingTarget::~MovingTarget()
{
	leaveTable();
	if (_destination)
	{
		std::vector<Target *> &followers = *_destination->getFollowers();
		auto self = std::find(followers.begin(), followers.end(), this);
		if (self != followers.end())
			followers.erase(self);
		_destination = nullptr;
	}
}

void MovingTarget::load(const SaveNode &node)
{
	// Out of the table first, so that the values it gives back give way to those loaded.
	leaveTable();
	Target::load(node);
	readFiniteKey(node, "speedLon", _speedLon);
	readFiniteKey(node, "speedLat", _speedLat);
	readFiniteKey(node, "speedRadian", _speedRadian);
	readKeyNotNegative(node, "speed", _speed);
}

void MovingTarget::saveKeys(YAML::Emitter &out) const
{
	Target::saveKeys(out);
	if (_destination)
	{
		beginKey(out, "dest");
		_destination->saveId(out);
	}
	writeKey(out, "speedLon", getSpeedLon());
	writeKey(out, "speedLat", getSpeedLat());
	writeKey(out, "speedRadian", _speedRadian);
	writeKey(out, "speed", _speed);
}

void MovingTarget::setSpeed(int speed)
{
	_speed = speed;
	// A knot is a sixtieth of a degree per hour, and an hour has 720 steps.
	_speedRadian = speed * (1.0 / 60.0) * (3.141592653589793 / 180.0) / 720.0;
	calculateSpeed();
}

void MovingTarget::leaveTableNow()
{
	MotionTable::release(*this);
	_mirrorBlock = nullptr;
}

void MovingTarget::takeHere()
{
	_here = trigOf(_lon, _lat);
	_carried = 0;
}

MovingTarget::Trig MovingTarget::trigOf(double lon, double lat)
{
	return {lon, lat, std::sin(lon), std::cos(lon), std::sin(lat), std::cos(lat)};
}

void MovingTarget::takeThere()
{
	_there = thereNow();
}


double MovingTarget::speedInRow(bool lon) const
{
	return MotionTable::keptSpeed(*this, lon ? MotionTable::SpeedLon : MotionTable::SpeedLat);
}

void MovingTarget::calculateSpeed()
{
	if (!renewSpeed())
		return;
	updateHere();
	updateThere();
	speedTowardDestination();
}

void MovingTarget::speedTowardDestination()
{
	const double delta = _there.lon - _here.lon;
	double sinDelta, cosDelta;
	if (std::fabs(delta) < SmallAngle)
	{
		sinCosSmall(delta, sinDelta, cosDelta);
	}
	else
	{
		sinDelta = _there.sinLon * _here.cosLon - _there.cosLon * _here.sinLon;
		cosDelta = _there.cosLon * _here.cosLon + _there.sinLon * _here.sinLon;
	}
	_cosDelta = cosDelta;
	const double nx = sinDelta * _there.cosLat;
	const double ny = _here.cosLat * _there.sinLat - cosDelta * _here.sinLat * _there.cosLat;
	const double perLength = _speedRadian / std::sqrt(ny * ny + nx * nx);
	_speedLat = ny * perLength;
	double sinStep, cosStep;
	sinCos(_speedLat, sinStep, cosStep);
	_nextSinLat = _here.sinLat * cosStep + _here.cosLat * sinStep;
	_nextCosLat = _here.cosLat * cosStep - _here.sinLat * sinStep;
	// Divided by the cosine of the latitude reached, so the distance stays the same off the equator.
	_speedLon = nx * perLength / _nextCosLat;
	if (std::isnan(_speedLon) || std::isnan(_speedLat))
	{
		_speedLon = 0.0;
		_speedLat = 0.0;
		_nextSinLat = _here.sinLat;
		_nextCosLat = _here.cosLat;
	}
}

void MovingTarget::setDestination(Target *destination)
{
	if (_destination)
	{
		std::vector<Target *> &followers = *_destination->getFollowers();
		auto self = std::find(followers.begin(), followers.end(), this);
		if (self != followers.end())
			followers.erase(self);
	}
	_destination = destination;
	_destinationMover = dynamic_cast<MovingTarget *>(destination);
	if (_destination)
		_destination->getFollowers()->push_back(this);
	calculateSpeed();
}

bool MovingTarget::fartherThanOneStep()
{
	if (!(_speedRadian < Pi))
		return false;
	if (_speedRadian < 0.0)
		return true;
	if (_cosStepOf != _speedRadian)
	{
		_cosStepOf = _speedRadian;
		_cosStep = std::cos(_speedRadian);
	}
	// The angle is longer than the step exactly when its cosine is smaller. Within a hair of
	// the step the two cosines may part by their rounding: the angle itself decides there.
	const double cosine = _here.sinLat * _there.sinLat + _here.cosLat * _there.cosLat * _cosDelta;
	if (std::fabs(cosine - _cosStep) > CosineMargin)
		return cosine < _cosStep;
	return getDistance(_destination) > _speedRadian;
}

void MovingTarget::stepAlone()
{
	updateHere();
	updateThere();
	speedTowardDestination();
	if (fartherThanOneStep())
	{
		const double lat = _lat + _speedLat;
		const double speedLon = _speedLon;
		setLongitude(_lon + _speedLon);
		setLatitude(lat);
		// Carried forward, unless the step went over a pole or far round, or the values have
		// been carried long enough.
		if (_lat == lat && std::fabs(speedLon) < SmallAngle && ++_carried < CarryLimit)
		{
			double sinLon, cosLon;
			sinCos(speedLon, sinLon, cosLon);
			_here = {_lon, _lat, _here.sinLon * cosLon + _here.cosLon * sinLon, _here.cosLon * cosLon - _here.sinLon * sinLon,
				_nextSinLat, _nextCosLat};
		}
	}
	else
	{
		setLongitude(_destination->getLongitude());
		setLatitude(_destination->getLatitude());
		if (_lon == _there.lon && _lat == _there.lat)
			_here = _there;
	}
}

void MovingTarget::forgetDestination(const Target *destination)
{
	if (_destination != destination)
		return;
	std::vector<Target *> &followers = *_destination->getFollowers();
	auto self = std::find(followers.begin(), followers.end(), this);
	if (self != followers.end())
		followers.erase(self);
	_destination = nullptr;
	_destinationMover = nullptr;
	calculateSpeed();
}

}
