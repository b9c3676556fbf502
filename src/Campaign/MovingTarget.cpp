#include "MovingTarget.h"
#include <algorithm>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__)
#include <immintrin.h>
#define ORVANE_STEP_AVX 1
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
/// How many movers one pass of the step arithmetic takes.
const int StepLanes = 8;

/// Eight movers' values of one quantity, in four registers of two. Each operation is the one the
/// single mover's arithmetic does, in the same order, so every lane rounds as it would; four
/// registers side by side keep the processor busy through the long chain of one step.
struct Lanes
{
	static const int Registers = StepLanes / 2;
	__m128d r[Registers];

	template <typename Op>
	static Lanes each(Op op)
	{
		Lanes out;
		for (int i = 0; i < Registers; ++i)
			out.r[i] = op(i);
		return out;
	}
	static Lanes all(double v)
	{
		return each([v](int) { return _mm_set1_pd(v); });
	}
	/// Lane l takes value(l), put together in the registers: values stored one by one and
	/// loaded side by side would wait for the stores to land.
	template <typename Value>
	static Lanes of(Value value)
	{
		return each([&](int i) { return _mm_set_pd(value(2 * i + 1), value(2 * i)); });
	}
	void store(double *out) const
	{
		for (int i = 0; i < Registers; ++i)
			_mm_storeu_pd(out + 2 * i, r[i]);
	}
	friend Lanes operator+(const Lanes &a, const Lanes &b)
	{
		return each([&](int i) { return _mm_add_pd(a.r[i], b.r[i]); });
	}
	friend Lanes operator-(const Lanes &a, const Lanes &b)
	{
		return each([&](int i) { return _mm_sub_pd(a.r[i], b.r[i]); });
	}
	friend Lanes operator*(const Lanes &a, const Lanes &b)
	{
		return each([&](int i) { return _mm_mul_pd(a.r[i], b.r[i]); });
	}
	friend Lanes operator/(const Lanes &a, const Lanes &b)
	{
		return each([&](int i) { return _mm_div_pd(a.r[i], b.r[i]); });
	}
	friend Lanes operator&(const Lanes &a, const Lanes &b)
	{
		return each([&](int i) { return _mm_and_pd(a.r[i], b.r[i]); });
	}
	friend Lanes sqrt(const Lanes &a)
	{
		return each([&](int i) { return _mm_sqrt_pd(a.r[i]); });
	}
	friend Lanes abs(const Lanes &a)
	{
		const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
		return each([&](int i) { return _mm_and_pd(a.r[i], magnitude); });
	}
	/// All bits set in the lanes where a < b (false for not-a-number), none elsewhere.
	friend Lanes less(const Lanes &a, const Lanes &b)
	{
		return each([&](int i) { return _mm_cmplt_pd(a.r[i], b.r[i]); });
	}
	friend Lanes atMost(const Lanes &a, const Lanes &b)
	{
		return each([&](int i) { return _mm_cmple_pd(a.r[i], b.r[i]); });
	}
	/// a where the mask is set, b elsewhere.
	friend Lanes choose(const Lanes &mask, const Lanes &a, const Lanes &b)
	{
		return each([&](int i) { return _mm_or_pd(_mm_and_pd(mask.r[i], a.r[i]), _mm_andnot_pd(mask.r[i], b.r[i])); });
	}
	/// Bit l set where lane l of the mask is.
	friend int bits(const Lanes &mask)
	{
		int out = 0;
		for (int i = 0; i < Registers; ++i)
			out |= _mm_movemask_pd(mask.r[i]) << (2 * i);
		return out;
	}
};

/// The quantities a pass takes in and gives out, lane by lane.
namespace StepIn
{
enum
{
	Lon,
	Lat,
	HereSinLon,
	HereCosLon,
	HereSinLat,
	HereCosLat,
	ThereLon,
	ThereSinLon,
	ThereCosLon,
	ThereSinLat,
	ThereCosLat,
	SpeedRadian,
	CosStep,
	Count
};
}
namespace StepOut
{
enum
{
	SpeedLon,
	SpeedLat,
	NextSinLat,
	NextCosLat,
	CosDelta,
	SinLon,
	CosLon,
	Count
};
}

/// One step of every lane, as stepAlone works it out; bit l of the result is set where
/// lane l's step is a plain one.
template <typename L, typename Input>
__attribute__((always_inline)) inline int stepLanes(const Input &input, double (*out)[StepLanes])
{
	const L lon = L::of([&](int l) { return input(StepIn::Lon, l); }), lat = L::of([&](int l) { return input(StepIn::Lat, l); });
	const L hereSinLon = L::of([&](int l) { return input(StepIn::HereSinLon, l); }), hereCosLon = L::of([&](int l) { return input(StepIn::HereCosLon, l); });
	const L hereSinLat = L::of([&](int l) { return input(StepIn::HereSinLat, l); }), hereCosLat = L::of([&](int l) { return input(StepIn::HereCosLat, l); });
	const L thereLon = L::of([&](int l) { return input(StepIn::ThereLon, l); });
	const L thereSinLon = L::of([&](int l) { return input(StepIn::ThereSinLon, l); }), thereCosLon = L::of([&](int l) { return input(StepIn::ThereCosLon, l); });
	const L thereSinLat = L::of([&](int l) { return input(StepIn::ThereSinLat, l); }), thereCosLat = L::of([&](int l) { return input(StepIn::ThereCosLat, l); });
	const L speedRadian = L::of([&](int l) { return input(StepIn::SpeedRadian, l); }), cosStep = L::of([&](int l) { return input(StepIn::CosStep, l); });
	
	// speedTowardDestination, lane by lane.
	const L delta = thereLon - lon;
	const L small = less(abs(delta), L::all(SmallAngle));
	L sinDelta = thereSinLon * hereCosLon - thereCosLon * hereSinLon;
	L cosDelta = thereCosLon * hereCosLon + thereSinLon * hereSinLon;
	if (bits(small) != 0)
	{
		const L x2 = delta * delta;
		const L s =
			delta + delta * x2 * (L::all(-1.0 / 6) + x2 * (L::all(1.0 / 120) + x2 * (L::all(-1.0 / 5040) + x2 * L::all(1.0 / 362880))));
		const L c = L::all(1.0) + x2 * (L::all(-0.5) + x2 * (L::all(1.0 / 24) + x2 * (L::all(-1.0 / 720) + x2 * (L::all(1.0 / 40320) +
																							x2 * L::all(-1.0 / 3628800)))));
		sinDelta = choose(small, s, sinDelta);
		cosDelta = choose(small, c, cosDelta);
	}
	const L nx = sinDelta * thereCosLat;
	const L ny = hereCosLat * thereSinLat - cosDelta * hereSinLat * thereCosLat;
	const L perLength = speedRadian / sqrt(ny * ny + nx * nx);
	const L speedLat = ny * perLength;
	const L y2 = speedLat * speedLat;
	const L sinStep = speedLat + speedLat * y2 * (L::all(-1.0 / 6) + y2 * L::all(1.0 / 120));
	const L cosStepLat = L::all(1.0) + y2 * (L::all(-0.5) + y2 * (L::all(1.0 / 24) + y2 * L::all(-1.0 / 720)));
	const L nextSinLat = hereSinLat * cosStepLat + hereCosLat * sinStep;
	const L nextCosLat = hereCosLat * cosStepLat - hereSinLat * sinStep;
	const L speedLon = nx * perLength / nextCosLat;
	// fartherThanOneStep, and the place reached.
	const L cosine = hereSinLat * thereSinLat + hereCosLat * thereCosLat * cosDelta;
	const L newLon = lon + speedLon, newLat = lat + speedLat;
	// The sines and cosines carried forward.
	const L z2 = speedLon * speedLon;
	const L sinLonStep = speedLon + speedLon * z2 * (L::all(-1.0 / 6) + z2 * L::all(1.0 / 120));
	const L cosLonStep = L::all(1.0) + z2 * (L::all(-0.5) + z2 * (L::all(1.0 / 24) + z2 * L::all(-1.0 / 720)));
	const L sinLon = hereSinLon * cosLonStep + hereCosLon * sinLonStep;
	const L cosLon = hereCosLon * cosLonStep - hereSinLon * sinLonStep;

	// A plain step: both parts of the speed vector tiny (so neither is not-a-number), clearly
	// farther than a step of a length in [0, pi), no wrap of the longitude, no pole.
	L plain = less(abs(speedLat), L::all(TinyAngle)) & less(abs(speedLon), L::all(TinyAngle));
	plain = plain & less(L::all(CosineMargin), abs(cosine - cosStep)) & less(cosine, cosStep);
	plain = plain & atMost(L::all(0.0), speedRadian) & less(speedRadian, L::all(Pi));
	plain = plain & atMost(L::all(0.0), newLon) & less(newLon, L::all(TwoPi));
	plain = plain & atMost(L::all(-Pi / 2), newLat) & atMost(newLat, L::all(Pi / 2));
	speedLon.store(out[StepOut::SpeedLon]);
	speedLat.store(out[StepOut::SpeedLat]);
	nextSinLat.store(out[StepOut::NextSinLat]);
	nextCosLat.store(out[StepOut::NextCosLat]);
	cosDelta.store(out[StepOut::CosDelta]);
	sinLon.store(out[StepOut::SinLon]);
	cosLon.store(out[StepOut::CosLon]);
	return bits(plain);
}

template <typename Input>
int stepLanesSse2(const Input &input, double (*out)[StepLanes])
{
	return stepLanes<Lanes>(input, out);
}

#if defined(ORVANE_STEP_AVX)
#define ORVANE_AVX __attribute__((target("avx")))
/// The same eight lanes in two registers of four, where the processor has them. Without
/// fused multiply-adds every operation rounds as the one above.
struct AvxLanes
{
	static const int Registers = StepLanes / 4;
	__m256d r[Registers];

	ORVANE_AVX static AvxLanes all(double v)
	{
		AvxLanes out;
		for (int i = 0; i < Registers; ++i)
			out.r[i] = _mm256_set1_pd(v);
		return out;
	}
	template <typename Value>
	ORVANE_AVX static AvxLanes of(Value value)
	{
		AvxLanes out;
		for (int i = 0; i < Registers; ++i)
			out.r[i] = _mm256_set_pd(value(4 * i + 3), value(4 * i + 2), value(4 * i + 1), value(4 * i));
		return out;
	}
	ORVANE_AVX void store(double *out) const
	{
		for (int i = 0; i < Registers; ++i)
			_mm256_storeu_pd(out + 4 * i, r[i]);
	}
#define ORVANE_AVX_EACH(name, expression)                                                                              \
	friend ORVANE_AVX AvxLanes name(const AvxLanes &a, const AvxLanes &b)                                              \
	{                                                                                                                  \
		AvxLanes out;                                                                                                  \
		for (int i = 0; i < Registers; ++i)                                                                            \
			out.r[i] = expression;                                                                                     \
		return out;                                                                                                    \
	}
	ORVANE_AVX_EACH(operator+, _mm256_add_pd(a.r[i], b.r[i]))
	ORVANE_AVX_EACH(operator-, _mm256_sub_pd(a.r[i], b.r[i]))
	ORVANE_AVX_EACH(operator*, _mm256_mul_pd(a.r[i], b.r[i]))
	ORVANE_AVX_EACH(operator/, _mm256_div_pd(a.r[i], b.r[i]))
	ORVANE_AVX_EACH(operator&, _mm256_and_pd(a.r[i], b.r[i]))
	ORVANE_AVX_EACH(less, _mm256_cmp_pd(a.r[i], b.r[i], _CMP_LT_OQ))
	ORVANE_AVX_EACH(atMost, _mm256_cmp_pd(a.r[i], b.r[i], _CMP_LE_OQ))
#undef ORVANE_AVX_EACH
	friend ORVANE_AVX AvxLanes sqrt(const AvxLanes &a)
	{
		AvxLanes out;
		for (int i = 0; i < Registers; ++i)
			out.r[i] = _mm256_sqrt_pd(a.r[i]);
		return out;
	}
	friend ORVANE_AVX AvxLanes abs(const AvxLanes &a)
	{
		const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
		AvxLanes out;
		for (int i = 0; i < Registers; ++i)
			out.r[i] = _mm256_and_pd(a.r[i], magnitude);
		return out;
	}
	friend ORVANE_AVX AvxLanes choose(const AvxLanes &mask, const AvxLanes &a, const AvxLanes &b)
	{
		AvxLanes out;
		for (int i = 0; i < Registers; ++i)
			out.r[i] = _mm256_blendv_pd(b.r[i], a.r[i], mask.r[i]);
		return out;
	}
	friend ORVANE_AVX int bits(const AvxLanes &mask)
	{
		int out = 0;
		for (int i = 0; i < Registers; ++i)
			out |= _mm256_movemask_pd(mask.r[i]) << (4 * i);
		return out;
	}
};

template <typename Input>
ORVANE_AVX int stepLanesAvx(const Input &input, double (*out)[StepLanes])
{
	return stepLanes<AvxLanes>(input, out);
}
#endif

/// input(quantity, lane) gives a quantity of StepIn.
template <typename Input>
int workOutSteps(const Input &input, double (*out)[StepLanes])
{
#if defined(ORVANE_STEP_AVX)
	static const bool hasAvx = __builtin_cpu_supports("avx");
	if (hasAvx)
		return stepLanesAvx(input, out);
#endif
	return stepLanesSse2(input, out);
}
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
	alignas(32) double out[StepOut::Count][W];
	const int keep = workOutSteps(input, out);
	if (keep == 0)
		return;
	for (int l = 0; l < count; ++l)
	{
		if ((keep & (1 << l)) == 0)
			continue;
		Prepared &p = lane[l]->_prepared;
		p.ready = true;
		p.speedLon = out[StepOut::SpeedLon][l];
		p.speedLat = out[StepOut::SpeedLat][l];
		p.nextSinLat = out[StepOut::NextSinLat][l];
		p.nextCosLat = out[StepOut::NextCosLat][l];
		p.cosDelta = out[StepOut::CosDelta][l];
		p.sinLon = out[StepOut::SinLon][l];
		p.cosLon = out[StepOut::CosLon][l];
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
