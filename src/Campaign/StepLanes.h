#pragma once
/// The constants of the step arithmetic of the movers on the globe, shared by the movers taken
/// one by one and the clock's table of movers, and the lanes that take the table's movers
/// four side by side.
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
/// How many movers' values one set of lanes holds.
const int StepLanes = 4;

/// Four movers' values of one quantity, in two registers of two. Each operation is the one the
/// single mover's arithmetic does, so every lane rounds as it would.
struct SseLanes
{
	static const int Registers = StepLanes / 2;
	__m128d r[Registers];

	template <typename Op>
	static SseLanes each(Op op)
	{
		SseLanes out;
		for (int i = 0; i < Registers; ++i)
			out.r[i] = op(i);
		return out;
	}
	static SseLanes all(double v)
	{
		return each([v](int) { return _mm_set1_pd(v); });
	}
	static SseLanes load(const double *in)
	{
		return each([in](int i) { return _mm_loadu_pd(in + 2 * i); });
	}
	void store(double *out) const
	{
		for (int i = 0; i < Registers; ++i)
			_mm_storeu_pd(out + 2 * i, r[i]);
	}
	friend SseLanes operator+(const SseLanes &a, const SseLanes &b)
	{
		return each([&](int i) { return _mm_add_pd(a.r[i], b.r[i]); });
	}
	friend SseLanes operator-(const SseLanes &a, const SseLanes &b)
	{
		return each([&](int i) { return _mm_sub_pd(a.r[i], b.r[i]); });
	}
	friend SseLanes operator*(const SseLanes &a, const SseLanes &b)
	{
		return each([&](int i) { return _mm_mul_pd(a.r[i], b.r[i]); });
	}
	friend SseLanes operator/(const SseLanes &a, const SseLanes &b)
	{
		return each([&](int i) { return _mm_div_pd(a.r[i], b.r[i]); });
	}
	friend SseLanes operator&(const SseLanes &a, const SseLanes &b)
	{
		return each([&](int i) { return _mm_and_pd(a.r[i], b.r[i]); });
	}
	friend SseLanes operator|(const SseLanes &a, const SseLanes &b)
	{
		return each([&](int i) { return _mm_or_pd(a.r[i], b.r[i]); });
	}
	friend SseLanes sqrt(const SseLanes &a)
	{
		return each([&](int i) { return _mm_sqrt_pd(a.r[i]); });
	}
	friend SseLanes abs(const SseLanes &a)
	{
		const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
		return each([&](int i) { return _mm_and_pd(a.r[i], magnitude); });
	}
	/// All bits set in the lanes where a < b (false for not-a-number), none elsewhere.
	friend SseLanes less(const SseLanes &a, const SseLanes &b)
	{
		return each([&](int i) { return _mm_cmplt_pd(a.r[i], b.r[i]); });
	}
	friend SseLanes atMost(const SseLanes &a, const SseLanes &b)
	{
		return each([&](int i) { return _mm_cmple_pd(a.r[i], b.r[i]); });
	}
	/// a where the mask is set, b elsewhere.
	friend SseLanes choose(const SseLanes &mask, const SseLanes &a, const SseLanes &b)
	{
		return each([&](int i) { return _mm_or_pd(_mm_and_pd(mask.r[i], a.r[i]), _mm_andnot_pd(mask.r[i], b.r[i])); });
	}
	/// Bit l set where lane l of the mask is.
	friend int bits(const SseLanes &mask)
	{
		int out = 0;
		for (int i = 0; i < Registers; ++i)
			out |= _mm_movemask_pd(mask.r[i]) << (2 * i);
		return out;
	}
};

#if defined(ORVANE_STEP_AVX)
#define ORVANE_AVX __attribute__((target("avx")))
/// The same four lanes in one register, where the processor has it. Without fused
/// multiply-adds every operation rounds as the one above.
struct AvxLanes
{
	__m256d r;

	ORVANE_AVX static AvxLanes all(double v) { return {_mm256_set1_pd(v)}; }
	ORVANE_AVX static AvxLanes load(const double *in) { return {_mm256_loadu_pd(in)}; }
	ORVANE_AVX void store(double *out) const { _mm256_storeu_pd(out, r); }
#define ORVANE_AVX_EACH(name, expression)                                                                              \
	friend ORVANE_AVX AvxLanes name(const AvxLanes &a, const AvxLanes &b) { return {expression}; }
	ORVANE_AVX_EACH(operator+, _mm256_add_pd(a.r, b.r))
	ORVANE_AVX_EACH(operator-, _mm256_sub_pd(a.r, b.r))
	ORVANE_AVX_EACH(operator*, _mm256_mul_pd(a.r, b.r))
	ORVANE_AVX_EACH(operator/, _mm256_div_pd(a.r, b.r))
	ORVANE_AVX_EACH(operator&, _mm256_and_pd(a.r, b.r))
	ORVANE_AVX_EACH(operator|, _mm256_or_pd(a.r, b.r))
	ORVANE_AVX_EACH(less, _mm256_cmp_pd(a.r, b.r, _CMP_LT_OQ))
	ORVANE_AVX_EACH(atMost, _mm256_cmp_pd(a.r, b.r, _CMP_LE_OQ))
#undef ORVANE_AVX_EACH
	friend ORVANE_AVX AvxLanes sqrt(const AvxLanes &a) { return {_mm256_sqrt_pd(a.r)}; }
	friend ORVANE_AVX AvxLanes abs(const AvxLanes &a)
	{
		return {_mm256_and_pd(a.r, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL)))};
	}
	friend ORVANE_AVX AvxLanes choose(const AvxLanes &mask, const AvxLanes &a, const AvxLanes &b)
	{
		return {_mm256_or_pd(_mm256_and_pd(mask.r, a.r), _mm256_andnot_pd(mask.r, b.r))};
	}
	friend ORVANE_AVX int bits(const AvxLanes &mask) { return _mm256_movemask_pd(mask.r); }
};

/// Whether the processor runs the lanes above.
inline bool hasAvx()
{
	static const bool has = __builtin_cpu_supports("avx");
	return has;
}
#endif
#endif

}

}
