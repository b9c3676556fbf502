#include "ScaleFilter.h"
#include <algorithm>
#include <cstdint>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Scale3x spreads each pixel over three, which needs a byte shuffle: SSSE3, chosen at run
// time since the baseline instruction set lacks it.
#include <tmmintrin.h>
#define ORVANE_SCALE3X_SSSE3 1
#endif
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
// for almost every pixel, and the branch skips the rest of the tests. One call writes the
// pixel's three output pixels in each of its three output rows.
template <typename T>
inline void pixel3x(T *top, T *mid, T *bottom, T a, T b, T c, T d, T e, T f, T g, T h, T i)
{
	if (b == h || d == f)
	{
		top[0] = top[1] = top[2] = mid[0] = mid[1] = mid[2] = bottom[0] = bottom[1] = bottom[2] = e;
		return;
	}
	top[0] = d == b ? d : e;
	top[1] = ((d == b && e != c) || (b == f && e != a)) ? b : e;
	top[2] = b == f ? f : e;
	mid[0] = ((d == b && e != g) || (d == h && e != a)) ? d : e;
	mid[1] = e;
	mid[2] = ((b == f && e != i) || (h == f && e != c)) ? f : e;
	bottom[0] = d == h ? d : e;
	bottom[1] = ((d == h && e != i) || (h == f && e != g)) ? h : e;
	bottom[2] = h == f ? f : e;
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

#if defined(ORVANE_SCALE3X_SSSE3)

/// Byte shuffles that spread three registers x, y, z of pixels of the given size into three
/// registers x0 y0 z0 x1 y1 z1 ...: part[k][s] picks register s's share of output register k
/// (0x80 clears the byte), spread[k] spreads one register alone, each pixel three times.
struct Weave
{
	alignas(16) int8_t part[3][3][16];
	alignas(16) int8_t spread[3][16];
};

constexpr Weave weave(unsigned size)
{
	Weave w{};
	for (unsigned k = 0; k < 3; ++k)
		for (unsigned byte = 0; byte < 16; ++byte)
		{
			const unsigned pixel = (16 * k + byte) / size;
			const int8_t from = int8_t(pixel / 3 * size + byte % size);
			for (unsigned s = 0; s < 3; ++s)
				w.part[k][s][byte] = pixel % 3 == s ? from : int8_t(-128);
			w.spread[k][byte] = from;
		}
	return w;
}

template <size_t Size>
struct Woven
{
	static constexpr Weave masks = weave(Size);
};

__attribute__((target("ssse3"))) inline __m128i mask(const int8_t *bytes)
{
	return _mm_load_si128(reinterpret_cast<const __m128i *>(bytes));
}

template <size_t Size>
__attribute__((target("ssse3"))) inline void store3(void *out, __m128i x, __m128i y, __m128i z)
{
	const Weave &w = Woven<Size>::masks;
	__m128i *o = static_cast<__m128i *>(out);
	for (unsigned k = 0; k < 3; ++k)
		_mm_storeu_si128(o + k, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(x, mask(w.part[k][0])),
			_mm_shuffle_epi8(y, mask(w.part[k][1]))), _mm_shuffle_epi8(z, mask(w.part[k][2]))));
}

/// The Scale3x rule on a whole register of pixels at once, from x up to before end (the pixel
/// right of each must exist), writing all three output rows. Returns where the scalar loop
/// goes on.
template <typename T>
__attribute__((target("ssse3"))) unsigned scale3xMiddle(T *top, T *mid, T *bottom, const T *above, const T *row,
	const T *below, unsigned x, unsigned end)
{
	using L = Lanes<sizeof(T)>;
	constexpr unsigned lanes = 16 / sizeof(T);
	const Weave &w = Woven<sizeof(T)>::masks;
	for (; x + lanes <= end; x += lanes)
	{
		const __m128i b = load(above + x), h = load(below + x), e = load(row + x);
		const __m128i d = load(row + x - 1), f = load(row + x + 1);
		const __m128i off = _mm_or_si128(L::equal(b, h), L::equal(d, f));
		if (_mm_movemask_epi8(off) == 0xFFFF)
		{
			// Flat everywhere: each pixel three times, in all three rows.
			for (unsigned k = 0; k < 3; ++k)
			{
				const __m128i spread = _mm_shuffle_epi8(e, mask(w.spread[k]));
				_mm_storeu_si128(reinterpret_cast<__m128i *>(top + 3 * x) + k, spread);
				_mm_storeu_si128(reinterpret_cast<__m128i *>(mid + 3 * x) + k, spread);
				_mm_storeu_si128(reinterpret_cast<__m128i *>(bottom + 3 * x) + k, spread);
			}
			continue;
		}
		const __m128i a = load(above + x - 1), c = load(above + x + 1);
		const __m128i g = load(below + x - 1), i = load(below + x + 1);
		// Each test already excludes the pixels where the rule is off.
		const __m128i db = _mm_andnot_si128(off, L::equal(d, b)), bf = _mm_andnot_si128(off, L::equal(b, f));
		const __m128i dh = _mm_andnot_si128(off, L::equal(d, h)), hf = _mm_andnot_si128(off, L::equal(h, f));
		const __m128i ea = L::equal(e, a), ec = L::equal(e, c), eg = L::equal(e, g), ei = L::equal(e, i);
		auto either = [](__m128i p, __m128i notP, __m128i q, __m128i notQ) {
			return _mm_or_si128(_mm_andnot_si128(notP, p), _mm_andnot_si128(notQ, q));
		};
		store3<sizeof(T)>(top + 3 * x, select(db, d, e), select(either(db, ec, bf, ea), b, e), select(bf, f, e));
		store3<sizeof(T)>(mid + 3 * x, select(either(db, eg, dh, ea), d, e), e,
			select(either(bf, ei, hf, ec), f, e));
		store3<sizeof(T)>(bottom + 3 * x, select(dh, d, e), select(either(dh, ei, hf, eg), h, e),
			select(hf, f, e));
	}
	return x;
}

bool hasSsse3()
{
	static const bool has = __builtin_cpu_supports("ssse3");
	return has;
}

#endif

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
void ScaleFilter::scale3xRows(T *top, T *mid, T *bottom, const T *above, const T *row, const T *below,
	unsigned count)
{
	const unsigned last = count - 1;
	pixel3x(top, mid, bottom, above[0], above[0], above[1], row[0], row[0], row[1], below[0], below[0], below[1]);
	unsigned x = 1;
#if defined(ORVANE_SCALE3X_SSSE3)
	if (hasSsse3())
		x = scale3xMiddle(top, mid, bottom, above, row, below, x, last);
#endif
	for (; x < last; ++x)
		pixel3x(top + 3 * x, mid + 3 * x, bottom + 3 * x, above[x - 1], above[x], above[x + 1], row[x - 1], row[x],
			row[x + 1], below[x - 1], below[x], below[x + 1]);
	pixel3x(top + 3 * last, mid + 3 * last, bottom + 3 * last, above[last - 1], above[last], above[last],
		row[last - 1], row[last], row[last], below[last - 1], below[last], below[last]);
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
		scale3xRows(as<T>(dst0), as<T>(dst1), as<T>(dst2), as<T>(above), as<T>(row), as<T>(below), count);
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
