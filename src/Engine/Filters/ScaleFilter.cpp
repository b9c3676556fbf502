#include "ScaleFilter.h"
#include <algorithm>
#include <cstdint>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Orvane
{

std::vector<unsigned char> ScaleFilter::_ring;

namespace
{

// The neighbourhood of one source pixel E:
//   A B C
//   D E F
//   G H I
// The rules only act when B differs from H and D from F; otherwise every output pixel is E.
// Scale2x's edge pixels use the same rule without branches as its vector loop.

template <typename T>
inline void pixel2x(T *out, T b, T d, T e, T f, T h)
{
	const bool on = (b != h) & (d != f);
	out[0] = (on & (d == b)) ? d : e;
	out[1] = (on & (b == f)) ? f : e;
}

// Scale3x is left to the branch predictor: in pictures of large flat areas the rule is off
// for almost every pixel, and the branch skips the rest of the tests.
template <typename T>
inline void pixel3xBorder(T *out, T a, T b, T c, T d, T e, T f, T h)
{
	if (b == h || d == f)
	{
		out[0] = out[1] = out[2] = e;
		return;
	}
	out[0] = d == b ? d : e;
	out[1] = ((d == b && e != c) || (b == f && e != a)) ? b : e;
	out[2] = b == f ? f : e;
}

template <typename T>
inline void pixel3xCenter(T *out, T a, T b, T c, T d, T e, T f, T g, T h, T i)
{
	if (b == h || d == f)
	{
		out[0] = out[1] = out[2] = e;
		return;
	}
	out[0] = ((d == b && e != g) || (d == h && e != a)) ? d : e;
	out[1] = e;
	out[2] = ((b == f && e != i) || (h == f && e != c)) ? f : e;
}

#if defined(__SSE2__)

// The compare and interleave instructions for each width of pixel.
template <size_t Size>
struct Lanes;

template <>
struct Lanes<1>
{
	static __m128i equal(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
	static __m128i low(__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); }
	static __m128i high(__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); }
};

template <>
struct Lanes<2>
{
	static __m128i equal(__m128i a, __m128i b) { return _mm_cmpeq_epi16(a, b); }
	static __m128i low(__m128i a, __m128i b) { return _mm_unpacklo_epi16(a, b); }
	static __m128i high(__m128i a, __m128i b) { return _mm_unpackhi_epi16(a, b); }
};

template <>
struct Lanes<4>
{
	static __m128i equal(__m128i a, __m128i b) { return _mm_cmpeq_epi32(a, b); }
	static __m128i low(__m128i a, __m128i b) { return _mm_unpacklo_epi32(a, b); }
	static __m128i high(__m128i a, __m128i b) { return _mm_unpackhi_epi32(a, b); }
};

inline __m128i load(const void *p)
{
	return _mm_loadu_si128(static_cast<const __m128i *>(p));
}

inline __m128i select(__m128i mask, __m128i ifSet, __m128i otherwise)
{
	return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
}

/// The Scale2x rule on a whole register of pixels at once, from x up to before end (the
/// pixel right of each must exist). Returns where the scalar loop goes on.
template <typename T>
unsigned scale2xMiddle(T *dst, const T *above, const T *row, const T *below, unsigned x, unsigned end)
{
	using L = Lanes<sizeof(T)>;
	constexpr unsigned lanes = 16 / sizeof(T);
	for (; x + lanes <= end; x += lanes)
	{
		const __m128i b = load(above + x), h = load(below + x), e = load(row + x);
		const __m128i d = load(row + x - 1), f = load(row + x + 1);
		const __m128i off = _mm_or_si128(L::equal(b, h), L::equal(d, f));
		const __m128i left = select(_mm_andnot_si128(off, L::equal(d, b)), d, e);
		const __m128i right = select(_mm_andnot_si128(off, L::equal(b, f)), f, e);
		_mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 2 * x), L::low(left, right));
		_mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 2 * x + lanes), L::high(left, right));
	}
	return x;
}

#endif

}

template <typename T>
void ScaleFilter::scale2xRow(T *dst, const T *above, const T *row, const T *below, unsigned count)
{
	// Outside the image the nearest pixel stands in: the centre itself left and right.
	const unsigned last = count - 1;
	pixel2x(dst, above[0], row[0], row[0], row[1], below[0]);
	unsigned x = 1;
#if defined(__SSE2__)
	x = scale2xMiddle(dst, above, row, below, x, last);
#endif
	for (; x < last; ++x)
		pixel2x(dst + 2 * x, above[x], row[x - 1], row[x], row[x + 1], below[x]);
	pixel2x(dst + 2 * last, above[last], row[last - 1], row[last], row[last], below[last]);
}

template <typename T>
void ScaleFilter::scale3xBorderRow(T *dst, const T *above, const T *row, const T *below, unsigned count)
{
	const unsigned last = count - 1;
	pixel3xBorder(dst, above[0], above[0], above[1], row[0], row[0], row[1], below[0]);
	for (unsigned x = 1; x < last; ++x)
		pixel3xBorder(dst + 3 * x, above[x - 1], above[x], above[x + 1], row[x - 1], row[x], row[x + 1], below[x]);
	pixel3xBorder(dst + 3 * last, above[last - 1], above[last], above[last], row[last - 1], row[last], row[last],
		below[last]);
}

template <typename T>
void ScaleFilter::scale3xCenterRow(T *dst, const T *above, const T *row, const T *below, unsigned count)
{
	const unsigned last = count - 1;
	pixel3xCenter(dst, above[0], above[0], above[1], row[0], row[0], row[1], below[0], below[0], below[1]);
	for (unsigned x = 1; x < last; ++x)
		pixel3xCenter(dst + 3 * x, above[x - 1], above[x], above[x + 1], row[x - 1], row[x], row[x + 1],
			below[x - 1], below[x], below[x + 1]);
	pixel3xCenter(dst + 3 * last, above[last - 1], above[last], above[last], row[last - 1], row[last], row[last],
		below[last - 1], below[last], below[last]);
}

namespace
{

template <typename T>
inline T *as(void *p)
{
	return static_cast<T *>(p);
}

template <typename T>
inline const T *as(const void *p)
{
	return static_cast<const T *>(p);
}

/// Calls the rows with a pixel of the type of that size.
template <typename Rows>
inline void byPixelSize(unsigned bytesPerPixel, Rows rows)
{
	switch (bytesPerPixel)
	{
	case 1:
		rows(uint8_t());
		break;
	case 2:
		rows(uint16_t());
		break;
	case 4:
		rows(uint32_t());
		break;
	}
}

/// Each source row with its neighbours; the rows above the first and below the last are the
/// edge rows themselves.
template <typename Stage>
inline void eachRow(const void *src, unsigned srcPitch, unsigned height, Stage stage)
{
	const unsigned char *in = static_cast<const unsigned char *>(src);
	for (unsigned y = 0; y < height; ++y)
		stage(y, in + (y > 0 ? y - 1 : 0) * size_t(srcPitch), in + y * size_t(srcPitch),
			in + std::min(y + 1, height - 1) * size_t(srcPitch));
}

}

void ScaleFilter::stage2x(void *dst0, void *dst1, const void *above, const void *row, const void *below,
	unsigned bytesPerPixel, unsigned count)
{
	byPixelSize(bytesPerPixel, [=](auto pixel) {
		using T = decltype(pixel);
		scale2xRow(as<T>(dst0), as<T>(above), as<T>(row), as<T>(below), count);
		scale2xRow(as<T>(dst1), as<T>(below), as<T>(row), as<T>(above), count);
	});
}

void ScaleFilter::stage3x(void *dst0, void *dst1, void *dst2, const void *above, const void *row, const void *below,
	unsigned bytesPerPixel, unsigned count)
{
	byPixelSize(bytesPerPixel, [=](auto pixel) {
		using T = decltype(pixel);
		scale3xBorderRow(as<T>(dst0), as<T>(above), as<T>(row), as<T>(below), count);
		scale3xCenterRow(as<T>(dst1), as<T>(above), as<T>(row), as<T>(below), count);
		scale3xBorderRow(as<T>(dst2), as<T>(below), as<T>(row), as<T>(above), count);
	});
}

void ScaleFilter::scale2x(void *dst, unsigned dstPitch, const void *src, unsigned srcPitch, unsigned bytesPerPixel,
	unsigned width, unsigned height)
{
	eachRow(src, srcPitch, height, [&](unsigned y, const unsigned char *above, const unsigned char *row,
		const unsigned char *below) {
		unsigned char *o = static_cast<unsigned char *>(dst) + 2 * y * size_t(dstPitch);
		stage2x(o, o + dstPitch, above, row, below, bytesPerPixel, width);
	});
}

void ScaleFilter::scale3x(void *dst, unsigned dstPitch, const void *src, unsigned srcPitch, unsigned bytesPerPixel,
	unsigned width, unsigned height)
{
	eachRow(src, srcPitch, height, [&](unsigned y, const unsigned char *above, const unsigned char *row,
		const unsigned char *below) {
		unsigned char *o = static_cast<unsigned char *>(dst) + 3 * y * size_t(dstPitch);
		stage3x(o, o + dstPitch, o + 2 * size_t(dstPitch), above, row, below, bytesPerPixel, width);
	});
}

void ScaleFilter::scale4x(void *dst, unsigned dstPitch, const void *src, unsigned srcPitch, unsigned bytesPerPixel,
	unsigned width, unsigned height)
{
	const size_t slot = (size_t(2) * bytesPerPixel * width + 7) / 8 * 8;
	if (_ring.size() < 6 * slot)
	{
		try
		{
			_ring.resize(6 * slot);
		}
		catch (const std::bad_alloc &)
		{
			return;
		}
	}
	scale4xRing(_ring.data(), slot, dst, dstPitch, src, srcPitch, bytesPerPixel, width, height);
}

void ScaleFilter::scale4xRing(unsigned char *ring, size_t slot, void *dst, unsigned dstPitch, const void *src,
	unsigned srcPitch, unsigned bytesPerPixel, unsigned width, unsigned height)
{
	unsigned char *out = static_cast<unsigned char *>(dst);
	const unsigned tall = 2 * height;
	// Intermediate row j lives in slot j mod 6; a slot is reused once no pending output row needs it.
	auto middle = [&](unsigned j) { return ring + (j % 6) * slot; };
	// The second pass replicates the intermediate image's own edges, as Scale2x twice would.
	auto secondPass = [&](unsigned j) {
		unsigned char *o = out + 2 * j * size_t(dstPitch);
		stage2x(o, o + dstPitch, middle(j > 0 ? j - 1 : 0), middle(j), middle(std::min(j + 1, tall - 1)),
			bytesPerPixel, 2 * width);
	};
	eachRow(src, srcPitch, height, [&](unsigned y, const unsigned char *above, const unsigned char *row,
		const unsigned char *below) {
		stage2x(middle(2 * y), middle(2 * y + 1), above, row, below, bytesPerPixel, width);
		// Intermediate rows up to 2y + 1 exist now: every row before the newest has its lower neighbour.
		if (y > 0)
			secondPass(2 * y - 1);
		secondPass(2 * y);
	});
	secondPass(tall - 1);
}

}
