#include "MovingTarget.h"
#include <algorithm>
#include <cmath>
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

MovingTarget::MovingTarget() : _destination(nullptr), _speedLon(0.0), _speedLat(0.0), _speedRadian(0.0), _speed(0)
{
}

MovingTarget::~MovingTarget()
{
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
	writeKey(out, "speedLon", _speedLon);
	writeKey(out, "speedLat", _speedLat);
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

void MovingTarget::calculateSpeed()
{
	if (!_destination)
	{
		_speedLon = 0.0;
		_speedLat = 0.0;
		return;
	}
	const double dLon = _destination->getLongitude() - _lon;
	const double destLat = _destination->getLatitude();
	const double nx = std::sin(dLon) * std::cos(destLat);
	const double ny = std::cos(_lat) * std::sin(destLat) - std::cos(dLon) * std::sin(_lat) * std::cos(destLat);
	const double len = std::sqrt(ny * ny + nx * nx);
	_speedLat = ny / len * _speedRadian;
	// Divided by the cosine of the latitude reached, so the distance stays the same off the equator.
	_speedLon = (nx / len * _speedRadian) / std::cos(_lat + _speedLat);
	if (std::isnan(_speedLon) || std::isnan(_speedLat))
	{
		_speedLon = 0.0;
		_speedLat = 0.0;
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
	if (_destination)
		_destination->getFollowers()->push_back(this);
	calculateSpeed();
}

bool MovingTarget::isAtDestination() const
{
	return _destination && std::fabs(_destination->getLongitude() - _lon) <= POSITION_EPSILON
		&& std::fabs(_destination->getLatitude() - _lat) <= POSITION_EPSILON;
}

void MovingTarget::moveStep()
{
	calculateSpeed();
	if (!_destination)
		return;
	const double remaining = getDistance(_destination);
	if (remaining > _speedRadian)
	{
		setLongitude(_lon + _speedLon);
		setLatitude(_lat + _speedLat);
	}
	else
	{
		setLongitude(_destination->getLongitude());
		setLatitude(_destination->getLatitude());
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
	calculateSpeed();
}

}
