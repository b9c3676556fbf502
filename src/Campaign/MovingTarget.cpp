#include "MovingTarget.h"
#include <algorithm>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

namespace
{

const double Pi = 3.141592653589793;
const double NotANumber = std::numeric_limits<double>::quiet_NaN();
/// Below this the series serve for sines and cosines.
const double SmallAngle = 0.05;
/// Below this shorter series serve.
const double TinyAngle = 0.002;
/// How many steps carried values serve before they are taken afresh.
const int CarryLimit = 64;
/// Within this of the step's cosine the remaining angle itself decides whether it is longer.
const double CosineMargin = 1e-14;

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

#if defined(__SSE2__)
const double TwoPi = 6.283185307179586;

/// Four movers' values of one quantity, in two registers. Each operation is the one the
/// single mover's arithmetic does, in the same order, so every lane rounds as it would.
struct Lanes
{
	__m128d lo, hi;
	static const int Width = 4;

	static Lanes all(double v) { return {_mm_set1_pd(v), _mm_set1_pd(v)}; }
	static Lanes of(double a, double b, double c, double d) { return {_mm_set_pd(b, a), _mm_set_pd(d, c)}; }
	void store(double *out) const
	{
		_mm_storeu_pd(out, lo);
		_mm_storeu_pd(out + 2, hi);
	}
	friend Lanes operator+(Lanes a, Lanes b) { return {_mm_add_pd(a.lo, b.lo), _mm_add_pd(a.hi, b.hi)}; }
	friend Lanes operator-(Lanes a, Lanes b) { return {_mm_sub_pd(a.lo, b.lo), _mm_sub_pd(a.hi, b.hi)}; }
	friend Lanes operator*(Lanes a, Lanes b) { return {_mm_mul_pd(a.lo, b.lo), _mm_mul_pd(a.hi, b.hi)}; }
	friend Lanes operator/(Lanes a, Lanes b) { return {_mm_div_pd(a.lo, b.lo), _mm_div_pd(a.hi, b.hi)}; }
	friend Lanes operator&(Lanes a, Lanes b) { return {_mm_and_pd(a.lo, b.lo), _mm_and_pd(a.hi, b.hi)}; }
	friend Lanes sqrt(Lanes a) { return {_mm_sqrt_pd(a.lo), _mm_sqrt_pd(a.hi)}; }
	friend Lanes abs(Lanes a)
	{
		const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
		return {_mm_and_pd(a.lo, magnitude), _mm_and_pd(a.hi, magnitude)};
	}
	/// All bits set in the lanes where a < b (false for not-a-number), none elsewhere.
	friend Lanes less(Lanes a, Lanes b) { return {_mm_cmplt_pd(a.lo, b.lo), _mm_cmplt_pd(a.hi, b.hi)}; }
	friend Lanes atMost(Lanes a, Lanes b) { return {_mm_cmple_pd(a.lo, b.lo), _mm_cmple_pd(a.hi, b.hi)}; }
	/// a where the mask is set, b elsewhere.
	friend Lanes choose(Lanes mask, Lanes a, Lanes b)
	{
		return {_mm_or_pd(_mm_and_pd(mask.lo, a.lo), _mm_andnot_pd(mask.lo, b.lo)),
				_mm_or_pd(_mm_and_pd(mask.hi, a.hi), _mm_andnot_pd(mask.hi, b.hi))};
	}
	/// Bit i set where lane i of the mask is.
	friend int bits(Lanes mask) { return _mm_movemask_pd(mask.lo) | (_mm_movemask_pd(mask.hi) << 2); }
};
#endif

}

MovingTarget::MovingTarget()
	: _destination(nullptr), _speedLon(0.0), _speedLat(0.0), _speedRadian(0.0), _speed(0),
	  _here{NotANumber, NotANumber, 0.0, 1.0, 0.0, 1.0}, _there(_here), _cosStepOf(NotANumber), _cosStep(1.0)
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
	_prepared.ready = false;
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
	if (_prepared.ready && preparedStillHolds())
		takePreparedStep();
	else
		stepAlone();
	_prepared.ready = false;
}

void MovingTarget::stepAlone()
{
	if (!_destination)
	{
		_speedLon = 0.0;
		_speedLat = 0.0;
		return;
	}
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
#if defined(__SSE2__)
	static_assert(GroupSize == Lanes::Width, "a group fills the lanes");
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
	const int W = Lanes::Width;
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
	auto gather = [&](auto field) {
		return Lanes::of(field(*lane[0], *there[0]), field(*lane[1], *there[1]), field(*lane[2], *there[2]),
			field(*lane[3], *there[3]));
	};
	const Lanes lon = gather([](const MovingTarget &m, const Trig &) { return m._lon; });
	const Lanes lat = gather([](const MovingTarget &m, const Trig &) { return m._lat; });
	const Lanes hereSinLon = gather([](const MovingTarget &m, const Trig &) { return m._here.sinLon; });
	const Lanes hereCosLon = gather([](const MovingTarget &m, const Trig &) { return m._here.cosLon; });
	const Lanes hereSinLat = gather([](const MovingTarget &m, const Trig &) { return m._here.sinLat; });
	const Lanes hereCosLat = gather([](const MovingTarget &m, const Trig &) { return m._here.cosLat; });
	const Lanes thereLon = gather([](const MovingTarget &, const Trig &t) { return t.lon; });
	const Lanes thereSinLon = gather([](const MovingTarget &, const Trig &t) { return t.sinLon; });
	const Lanes thereCosLon = gather([](const MovingTarget &, const Trig &t) { return t.cosLon; });
	const Lanes thereSinLat = gather([](const MovingTarget &, const Trig &t) { return t.sinLat; });
	const Lanes thereCosLat = gather([](const MovingTarget &, const Trig &t) { return t.cosLat; });
	const Lanes speedRadian = gather([](const MovingTarget &m, const Trig &) { return m._speedRadian; });
	const Lanes cosStep = gather([](const MovingTarget &m, const Trig &) { return m._cosStep; });
	auto k = [](double v) { return Lanes::all(v); };

	// speedTowardDestination, lane by lane.
	const Lanes delta = thereLon - lon;
	const Lanes small = less(abs(delta), k(SmallAngle));
	Lanes sinDelta = thereSinLon * hereCosLon - thereCosLon * hereSinLon;
	Lanes cosDelta = thereCosLon * hereCosLon + thereSinLon * hereSinLon;
	if (bits(small) != 0)
	{
		const Lanes x2 = delta * delta;
		const Lanes s =
			delta + delta * x2 * (k(-1.0 / 6) + x2 * (k(1.0 / 120) + x2 * (k(-1.0 / 5040) + x2 * k(1.0 / 362880))));
		const Lanes c = k(1.0) + x2 * (k(-0.5) + x2 * (k(1.0 / 24) + x2 * (k(-1.0 / 720) + x2 * (k(1.0 / 40320) +
																							x2 * k(-1.0 / 3628800)))));
		sinDelta = choose(small, s, sinDelta);
		cosDelta = choose(small, c, cosDelta);
	}
	const Lanes nx = sinDelta * thereCosLat;
	const Lanes ny = hereCosLat * thereSinLat - cosDelta * hereSinLat * thereCosLat;
	const Lanes perLength = speedRadian / sqrt(ny * ny + nx * nx);
	const Lanes speedLat = ny * perLength;
	const Lanes y2 = speedLat * speedLat;
	const Lanes sinStep = speedLat + speedLat * y2 * (k(-1.0 / 6) + y2 * k(1.0 / 120));
	const Lanes cosStepLat = k(1.0) + y2 * (k(-0.5) + y2 * (k(1.0 / 24) + y2 * k(-1.0 / 720)));
	const Lanes nextSinLat = hereSinLat * cosStepLat + hereCosLat * sinStep;
	const Lanes nextCosLat = hereCosLat * cosStepLat - hereSinLat * sinStep;
	const Lanes speedLon = nx * perLength / nextCosLat;
	// fartherThanOneStep, and the place reached.
	const Lanes cosine = hereSinLat * thereSinLat + hereCosLat * thereCosLat * cosDelta;
	const Lanes newLon = lon + speedLon, newLat = lat + speedLat;
	// The sines and cosines carried forward.
	const Lanes z2 = speedLon * speedLon;
	const Lanes sinLonStep = speedLon + speedLon * z2 * (k(-1.0 / 6) + z2 * k(1.0 / 120));
	const Lanes cosLonStep = k(1.0) + z2 * (k(-0.5) + z2 * (k(1.0 / 24) + z2 * k(-1.0 / 720)));
	const Lanes sinLon = hereSinLon * cosLonStep + hereCosLon * sinLonStep;
	const Lanes cosLon = hereCosLon * cosLonStep - hereSinLon * sinLonStep;

	// A plain step: both parts of the speed vector tiny (so neither is not-a-number), clearly
	// farther than a step of a length in [0, pi), no wrap of the longitude, no pole.
	Lanes plain = less(abs(speedLat), k(TinyAngle)) & less(abs(speedLon), k(TinyAngle));
	plain = plain & less(k(CosineMargin), abs(cosine - cosStep)) & less(cosine, cosStep);
	plain = plain & atMost(k(0.0), speedRadian) & less(speedRadian, k(Pi));
	plain = plain & atMost(k(0.0), newLon) & less(newLon, k(TwoPi));
	plain = plain & atMost(k(-Pi / 2), newLat) & atMost(newLat, k(Pi / 2));
	const int keep = bits(plain);
	if (keep == 0)
		return;

	double out[7][W];
	speedLon.store(out[0]);
	speedLat.store(out[1]);
	nextSinLat.store(out[2]);
	nextCosLat.store(out[3]);
	cosDelta.store(out[4]);
	sinLon.store(out[5]);
	cosLon.store(out[6]);
	for (int l = 0; l < count; ++l)
	{
		if ((keep & (1 << l)) == 0)
			continue;
		Prepared &p = lane[l]->_prepared;
		p.ready = true;
		p.speedLon = out[0][l];
		p.speedLat = out[1][l];
		p.nextSinLat = out[2][l];
		p.nextCosLat = out[3][l];
		p.cosDelta = out[4][l];
		p.sinLon = out[5][l];
		p.cosLon = out[6][l];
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
