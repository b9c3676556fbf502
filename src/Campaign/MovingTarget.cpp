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
	: _destination(nullptr), _speedLon(0.0), _speedLat(0.0), _speedRadian(0.0), _speed(0),
	  _here{NotANumber, NotANumber, 0.0, 1.0, 0.0, 1.0}, _there(_here), _cosStepOf(NotANumber), _cosStep(1.0)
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
	Target::load(node);
	readFiniteKey(node, "speedLon", _speedLon);
	readFiniteKey(node, "speedLat", _speedLat);
	readFiniteKey(node, "speedRadian", _speedRadian);
	readKeyNotNegative(node, "speed", _speed);
	_prepared.ready = false;
	leaveTable();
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

void MovingTarget::leaveTableNow()
{
	MotionTable *table = _mirror;
	_mirror = nullptr;
	table->release(_mirrorRow);
}

void MovingTarget::takeHere()
{
	_here = {_lon, _lat, std::sin(_lon), std::cos(_lon), std::sin(_lat), std::cos(_lat)};
	_carried = 0;
}

MovingTarget::Trig MovingTarget::thereNow() const
{
	const double lon = _destination->getLongitude(), lat = _destination->getLatitude();
	if (_destinationMover != nullptr && _destinationMover->_here.lon == lon && _destinationMover->_here.lat == lat)
		return _destinationMover->_here;
	return {lon, lat, std::sin(lon), std::cos(lon), std::sin(lat), std::cos(lat)};
}

void MovingTarget::takeThere()
{
	_there = thereNow();
}

void MovingTarget::calculateSpeed()
{
	_speedWorkedOut = true;
	leaveTable();
	_prepared.ready = false;
	if (!_destination)
	{
		_speedLon = 0.0;
		_speedLat = 0.0;
		return;
	}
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

void MovingTarget::moveStep()
{
	_speedWorkedOut = true;
	leaveTable();
	if (_prepared.ready)
	{
		_prepared.ready = false;
		if (preparedStillHolds())
		{
			takePreparedStep();
			return;
		}
	}
	// A craft in its hangar takes this step too, every five seconds.
	if (!_destination)
	{
		_speedLon = 0.0;
		_speedLat = 0.0;
		return;
	}
	stepAlone();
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

bool MovingTarget::preparedStillHolds() const
{
	// The checks stepAlone makes before it takes values afresh.
	const Trig &there = _prepared.newThere ? _prepared.there : _there;
	return _here.lon == _lon && _here.lat == _lat && there.lon == _destination->getLongitude() &&
		   there.lat == _destination->getLatitude() && _cosStepOf == _speedRadian;
}

void MovingTarget::takePreparedStep()
{
	const Prepared &p = _prepared;
	if (p.newThere)
		_there = p.there;
	_speedLon = p.speedLon;
	_speedLat = p.speedLat;
	_cosDelta = p.cosDelta;
	_nextSinLat = p.nextSinLat;
	_nextCosLat = p.nextCosLat;
	// A plain step: within [0, 2pi) and short of the poles, so the setters would keep it as it is.
	_lon = _lon + _speedLon;
	_lat = _lat + _speedLat;
	if (++_carried < CarryLimit)
		_here = {_lon, _lat, p.sinLon, p.cosLon, _nextSinLat, _nextCosLat};
}

void MovingTarget::prepareSteps(MovingTarget *const *movers, size_t count)
{
	StepBatch batch;
	for (size_t i = 0; i < count; ++i)
		batch.add(*movers[i]);
}

void MovingTarget::StepBatch::add(MovingTarget &mover)
{
	mover._prepared.ready = false;
	// Its step is worked out here now, not in a table.
	mover.leaveTable();
#if defined(__SSE2__)
	static_assert(GroupSize == StepLanes, "a group fills the lanes");
	// Values to take afresh of its own place and of the step length are left to moveStep.
	if (mover._destination == nullptr || mover._here.lon != mover._lon || mover._here.lat != mover._lat ||
		mover._cosStepOf != mover._speedRadian)
		return;
	_group[_filled++] = &mover;
	if (_filled == GroupSize)
	{
		prepareGroup(_group, _filled);
		_filled = 0;
	}
#endif
}

MovingTarget::StepBatch::~StepBatch()
{
	if (_filled > 0)
		prepareGroup(_group, _filled);
}

void MovingTarget::prepareGroup(MovingTarget *const *group, int count)
{
#if defined(__SSE2__)
	const int W = StepLanes;
	// Lanes past the count repeat the last mover and are not kept.
	MovingTarget *lane[W];
	const Trig *there[W];
	Trig fresh[W];
	bool newThere[W];
	for (int l = 0; l < W; ++l)
	{
		MovingTarget &m = *(lane[l] = group[std::min(l, count - 1)]);
		newThere[l] = m._there.lon != m._destination->getLongitude() || m._there.lat != m._destination->getLatitude();
		if (newThere[l])
			fresh[l] = m.thereNow();
		there[l] = newThere[l] ? &fresh[l] : &m._there;
	}
	auto input = [&](int quantity, int l) {
		const MovingTarget &m = *lane[l];
		const Trig &t = *there[l];
		switch (quantity)
		{
		case StepIn::Lon:
			return m._lon;
		case StepIn::Lat:
			return m._lat;
		case StepIn::HereSinLon:
			return m._here.sinLon;
		case StepIn::HereCosLon:
			return m._here.cosLon;
		case StepIn::HereSinLat:
			return m._here.sinLat;
		case StepIn::HereCosLat:
			return m._here.cosLat;
		case StepIn::ThereLon:
			return t.lon;
		case StepIn::ThereSinLon:
			return t.sinLon;
		case StepIn::ThereCosLon:
			return t.cosLon;
		case StepIn::ThereSinLat:
			return t.sinLat;
		case StepIn::ThereCosLat:
			return t.cosLat;
		case StepIn::SpeedRadian:
			return m._speedRadian;
		default:
			return m._cosStep;
		}
	};
	alignas(32) double results[StepOut::Count][W];
	double *out[StepOut::Count];
	for (int q = 0; q < StepOut::Count; ++q)
		out[q] = results[q];
	const int keep = workOutSteps(input, out);
	if (keep == 0)
		return;
	for (int l = 0; l < count; ++l)
	{
		if ((keep & (1 << l)) == 0)
			continue;
		Prepared &p = lane[l]->_prepared;
		p.ready = true;
		p.speedLon = results[StepOut::SpeedLon][l];
		p.speedLat = results[StepOut::SpeedLat][l];
		p.nextSinLat = results[StepOut::NextSinLat][l];
		p.nextCosLat = results[StepOut::NextCosLat][l];
		p.cosDelta = results[StepOut::CosDelta][l];
		p.sinLon = results[StepOut::SinLon][l];
		p.cosLon = results[StepOut::CosLon][l];
		p.newThere = newThere[l];
		if (newThere[l])
			p.there = fresh[l];
	}
#else
	(void)group;
	(void)count;
#endif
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
