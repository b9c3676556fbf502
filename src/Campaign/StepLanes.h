#pragma once
/// The step arithmetic of the movers on the globe, several movers side by side; kept apart
/// so that the movers taken one by one and the clock's table of movers share it.
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__)
#include <immintrin.h>
#define ORVANE_STEP_AVX 1
#endif

namespace Orvane
{

namespace StepMath
{

const double Pi = 3.141592653589793;
/// Below this the series serve for sines and cosines.
const double SmallAngle = 0.05;
/// Below this shorter series serve.
const double TinyAngle = 0.002;
/// Within this of the step's cosine the remaining angle itself decides whether it is longer.
const double CosineMargin = 1e-14;
/// Two positions this close in both angles are the same place (Target::POSITION_EPSILON).
const double PositionEpsilon = 2.220446049250313e-16;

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
	friend Lanes operator|(const Lanes &a, const Lanes &b)
	{
		return each([&](int i) { return _mm_or_pd(a.r[i], b.r[i]); });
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
	ThereLat,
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
	SinLon,
	CosLon,
	NewLon,
	NewLat,
	Count
};
}

/// One step of every lane, as stepAlone works it out; bit l of the result is set where
/// lane l's step is a plain one, which leaves the mover short of its destination.
template <typename L, typename Input>
__attribute__((always_inline)) inline int stepLanes(const Input &input, double *const *out)
{
	const L lon = L::of([&](int l) { return input(StepIn::Lon, l); }), lat = L::of([&](int l) { return input(StepIn::Lat, l); });
	const L hereSinLon = L::of([&](int l) { return input(StepIn::HereSinLon, l); }), hereCosLon = L::of([&](int l) { return input(StepIn::HereCosLon, l); });
	const L hereSinLat = L::of([&](int l) { return input(StepIn::HereSinLat, l); }), hereCosLat = L::of([&](int l) { return input(StepIn::HereCosLat, l); });
	const L thereLon = L::of([&](int l) { return input(StepIn::ThereLon, l); }), thereLat = L::of([&](int l) { return input(StepIn::ThereLat, l); });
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
	// Nor where the mover's own look would find it at its destination, which has the same
	// place as here when the step is taken: a plain step then never arrives.
	const L epsilon = L::all(PositionEpsilon);
	plain = plain & (less(epsilon, abs(thereLon - newLon)) | less(epsilon, abs(thereLat - newLat)));
	speedLon.store(out[StepOut::SpeedLon]);
	speedLat.store(out[StepOut::SpeedLat]);
	nextSinLat.store(out[StepOut::NextSinLat]);
	nextCosLat.store(out[StepOut::NextCosLat]);
	sinLon.store(out[StepOut::SinLon]);
	cosLon.store(out[StepOut::CosLon]);
	newLon.store(out[StepOut::NewLon]);
	newLat.store(out[StepOut::NewLat]);
	return bits(plain);
}

template <typename Input>
int stepLanesSse2(const Input &input, double *const *out)
{
	return stepLanes<Lanes>(input, out);
}

#if defined(ORVANE_STEP_AVX)
#define ORVANE_AVX __attribute__((target("avx")))
/// The same eight lanes in two registers of four, where the processor has them. Without
/// fused multiply-adds every operation rounds as the one above.
template <int RegisterCount>
struct AvxLanes
{
	static const int Registers = RegisterCount;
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
	ORVANE_AVX_EACH(operator|, _mm256_or_pd(a.r[i], b.r[i]))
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
ORVANE_AVX int stepLanesAvx(const Input &input, double *const *out, int wanted)
{
	// Four lanes, then the other four: with one register a quantity the values of a step
	// stay in registers, and the two chains still overlap.
	const int low = stepLanes<AvxLanes<1>>(input, out);
	if ((wanted & 0xf0) == 0)
		return low;
	auto highInput = [&](int quantity, int l) { return input(quantity, l + 4); };
	double *highOut[StepOut::Count];
	for (int q = 0; q < StepOut::Count; ++q)
		highOut[q] = out[q] + 4;
	return low | stepLanes<AvxLanes<1>>(highInput, highOut) << 4;
}
#endif

/// input(quantity, lane) gives a quantity of StepIn; out[quantity] receives the lanes of a
/// quantity of StepOut. Bit l of wanted is set where lane l is wanted; the others may be
/// left as they were.
template <typename Input>
int workOutSteps(const Input &input, double *const *out, int wanted)
{
#if defined(ORVANE_STEP_AVX)
	static const bool hasAvx = __builtin_cpu_supports("avx");
	if (hasAvx)
		return stepLanesAvx(input, out, wanted);
#endif
	return stepLanesSse2(input, out);
}
#endif

}

}
