#pragma once
#include <cstdint>

// The blends and the difference test are the inner loop of every rule: they must be inlined
// into each rule's function even where the compiler's size heuristics would refuse.
#if defined(__GNUC__)
#define ORVANE_HQX_INLINE inline __attribute__((always_inline))
#else
#define ORVANE_HQX_INLINE inline
#endif

namespace Orvane
{

/// The hq2x, hq3x and hq4x pixel-art filters on 32-bit pixels 0xAARRGGBB. Each source pixel
/// becomes a block chosen or blended from it and its eight neighbours, by which neighbours
/// differ visibly from it. initYuvTable must have run before the first filter call; the
/// caller guarantees 32-bit pixels and a destination of exactly the factor's size.
class HqxFilter
{
public:
	/// Y in bits 16-23, U in 8-15, V in 0-7, indexed by a pixel's low 24 bits.
	/// All zero until initYuvTable runs; 64 MiB, kept for the rest of the run.
	static uint32_t rgbToYuv[1 << 24];

	/// Fills rgbToYuv; later calls return at once.
	static void initYuvTable();

	/// Pitches in bytes; a width or height below 1 writes nothing.
	static void hq2x(const uint32_t *src, int srcPitch, uint32_t *dst, int dstPitch, int width, int height);
	static void hq3x(const uint32_t *src, int srcPitch, uint32_t *dst, int dstPitch, int width, int height);
	static void hq4x(const uint32_t *src, int srcPitch, uint32_t *dst, int dstPitch, int width, int height);

	/// True when two table entries differ by more than 48 in Y, 7 in U or 6 in V.
	static ORVANE_HQX_INLINE bool yuvDiff(uint32_t a, uint32_t b)
	{
		const int32_t dy = int32_t(a & 0xFF0000) - int32_t(b & 0xFF0000);
		const int32_t du = int32_t(a & 0xFF00) - int32_t(b & 0xFF00);
		const int32_t dv = int32_t(a & 0xFF) - int32_t(b & 0xFF);
		return (dy > 0x300000 || dy < -0x300000) | (du > 0x700 || du < -0x700) | (dv > 6 || dv < -6);
	}

	/// Weighted blend of the four channels; the weights add up to 1 << shift.
	static ORVANE_HQX_INLINE uint32_t mix2(uint32_t c1, uint32_t w1, uint32_t c2, uint32_t w2, unsigned shift)
	{
		if (c1 == c2)
			return c1;
		return ((((c1 >> 24) * w1 + (c2 >> 24) * w2) << (24 - shift)) & 0xFF000000) +
			((((c1 & 0xFF00) * w1 + (c2 & 0xFF00) * w2) >> shift) & 0xFF00) +
			((((c1 & 0xFF00FF) * w1 + (c2 & 0xFF00FF) * w2) >> shift) & 0xFF00FF);
	}

	static ORVANE_HQX_INLINE uint32_t mix3(uint32_t c1, uint32_t w1, uint32_t c2, uint32_t w2, uint32_t c3, uint32_t w3,
		unsigned shift)
	{
		return ((((c1 >> 24) * w1 + (c2 >> 24) * w2 + (c3 >> 24) * w3) << (24 - shift)) & 0xFF000000) +
			((((c1 & 0xFF00) * w1 + (c2 & 0xFF00) * w2 + (c3 & 0xFF00) * w3) >> shift) & 0xFF00) +
			((((c1 & 0xFF00FF) * w1 + (c2 & 0xFF00FF) * w2 + (c3 & 0xFF00FF) * w3) >> shift) & 0xFF00FF);
	}

private:
	static bool _yuvReady;
};

}
