/*
 * Tests the scale2x, scale3x and scale4x filters on small pictures of 1, 2 and 4 bytes per pixel.
 * A Picture holds the pixels with optional row padding, fromRows and patterned build one, and run
 * passes it through a filter into a new picture of the enlarged size. Results are compared with
 * hand-written pixels, with another filter run twice, with a mirrored input, or with a plain
 * version of the Scale3x rules. Fresh pictures are filled with 0xAB, so bytes that a filter leaves
 * alone can be told from those it writes.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <vector>
#include "Engine/Filters/ScaleFilter.h"

using namespace Orvane;

namespace
{

/// A picture of 1, 2 or 4 bytes per pixel whose rows may be padded by whole pixels (as the
/// rows of every surface are, so pixels stay aligned).
struct Picture
{
	unsigned width, height, bpp, pitch;
	std::vector<unsigned char> bytes;

	// Padding is counted in pixels but pitch in bytes: 12 pixels with 7 of padding at 2 bytes each
	// give a pitch of 38.
	Picture(unsigned w, unsigned h, unsigned b, unsigned padding = 0)
		: width(w), height(h), bpp(b), pitch((w + padding) * b), bytes(size_t(pitch) * h, 0xAB)
	{
	}
	uint32_t get(unsigned x, unsigned y) const
	{
		// Starting from zero leaves the upper bytes clear for 1 and 2 byte pixels, so on a
		// little-endian machine get returns the low bytes of what set was given.
		uint32_t v = 0;
		std::memcpy(&v, &bytes[y * pitch + x * bpp], bpp);
		return v;
	}
	void set(unsigned x, unsigned y, uint32_t v)
	{
		std::memcpy(&bytes[y * pitch + x * bpp], &v, bpp);
	}
	std::vector<uint32_t> pixels() const
	{
		std::vector<uint32_t> all;
		for (unsigned y = 0; y < height; ++y)
			for (unsigned x = 0; x < width; ++x)
				all.push_back(get(x, y));
		return all;
	}
};

using Filter = void (*)(void *, unsigned, const void *, unsigned, unsigned, unsigned, unsigned);

Picture run(Filter filter, unsigned factor, const Picture &src, unsigned padding = 0)
{
	// The target must have its full size before the call, as the filter gets bare pointers and
	// pitches; the width and height passed are those of the source.
	Picture dst(src.width * factor, src.height * factor, src.bpp, padding);
	filter(dst.bytes.data(), dst.pitch, src.bytes.data(), src.pitch, src.bpp, src.width, src.height);
	return dst;
}

Picture fromRows(const std::vector<std::vector<uint32_t>> &rows, unsigned bpp, unsigned padding = 0)
{
	Picture p(unsigned(rows[0].size()), unsigned(rows.size()), bpp, padding);
	for (unsigned y = 0; y < p.height; ++y)
		for (unsigned x = 0; x < p.width; ++x)
			p.set(x, y, rows[y][x]);
	return p;
}

/// Few colours, so that the rules fire often; values use every byte of the pixel size.
Picture patterned(unsigned w, unsigned h, unsigned bpp, unsigned seed)
{
	Picture p(w, h, bpp, 3);
	uint32_t state = seed * 2654435761u + 1;
	for (unsigned y = 0; y < h; ++y)
		for (unsigned x = 0; x < w; ++x)
		{
			state = state * 1103515245u + 12345u;
			// The low bits of such a generator repeat in short cycles, so the colour comes from
			// bit 16 upwards. The two non-zero colours end in 0xF7 and 0xB1, so they stay distinct
			// when cut to one byte.
			uint32_t colour = (state >> 16) % 3;
			p.set(x, y, colour == 0 ? 0 : colour == 1 ? 0x81C3E5F7u : 0x0102A0B1u);
		}
	return p;
}

const unsigned pixelSizes[] = {1, 2, 4};

}

TEST(ScaleFilter, Scale2xDiagonal)
{
	// For the top left pixel, the neighbours beyond the edge count as the pixel itself, 1, while
	// right and below are 0. Only the lower right quarter lies between two equal neighbours of
	// another colour, so its block is 1 1 over 1 0. The centre has 0 on all four sides and is
	// copied whole.
	const std::vector<std::vector<uint32_t>> expected = {
		{1, 1, 0, 0, 0, 0},
		{1, 0, 1, 0, 0, 0},
		{0, 1, 1, 1, 0, 0},
		{0, 0, 1, 1, 1, 0},
		{0, 0, 0, 1, 0, 1},
		{0, 0, 0, 0, 1, 1},
	};
	for (unsigned bpp : pixelSizes)
	{
		Picture src = fromRows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, bpp);
		EXPECT_EQ(run(ScaleFilter::scale2x, 2, src).pixels(), fromRows(expected, bpp).pixels()) << bpp;
	}
}

TEST(ScaleFilter, Scale3xDiagonal)
{
	const std::vector<std::vector<uint32_t>> expected = {
		{1, 1, 1, 0, 0, 0, 0, 0, 0},
		{1, 1, 0, 1, 0, 0, 0, 0, 0},
		{1, 0, 0, 1, 0, 0, 0, 0, 0},
		{0, 1, 1, 1, 1, 1, 0, 0, 0},
		{0, 0, 0, 1, 1, 1, 0, 0, 0},
		{0, 0, 0, 1, 1, 1, 1, 1, 0},
		{0, 0, 0, 0, 0, 1, 0, 0, 1},
		{0, 0, 0, 0, 0, 1, 0, 1, 1},
		{0, 0, 0, 0, 0, 0, 1, 1, 1},
	};
	for (unsigned bpp : pixelSizes)
	{
		Picture src = fromRows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, bpp);
		EXPECT_EQ(run(ScaleFilter::scale3x, 3, src).pixels(), fromRows(expected, bpp).pixels()) << bpp;
	}
}

TEST(ScaleFilter, FourColoursBecomeBlocks)
{
	for (unsigned bpp : pixelSizes)
	{
		// Shifting a 32-bit value by 32 is undefined, so 4 bytes get their full mask directly; for
		// 2 bytes the formula gives 65536 - 1 = 0xFFFF.
		const uint32_t mask = bpp == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1;
		const uint32_t a = 0x11223344 & mask, b = 0x55667788 & mask, c = 0x99AABBCC & mask, d = 0xDDEEFF01 & mask;
		Picture src = fromRows({{a, b}, {c, d}}, bpp);
		Picture expected = fromRows({{a, a, b, b}, {a, a, b, b}, {c, c, d, d}, {c, c, d, d}}, bpp);
		EXPECT_EQ(run(ScaleFilter::scale2x, 2, src).pixels(), expected.pixels()) << bpp;
	}
}

TEST(ScaleFilter, OneValueStaysOneValue)
{
	const struct
	{
		Filter filter;
		unsigned factor;
	} filters[] = {{ScaleFilter::scale2x, 2}, {ScaleFilter::scale3x, 3}, {ScaleFilter::scale4x, 4}};
	for (unsigned bpp : pixelSizes)
		for (const auto &f : filters)
		{
			Picture src(5, 4, bpp);
			for (unsigned y = 0; y < 4; ++y)
				for (unsigned x = 0; x < 5; ++x)
					src.set(x, y, 0x5A5A5A5A);
			Picture dst = run(f.filter, f.factor, src);
			for (uint32_t v : dst.pixels())
				ASSERT_EQ(v, src.get(0, 0)) << "bpp " << bpp << " factor " << f.factor;
		}
}

TEST(ScaleFilter, Scale4xIsScale2xTwice)
{
	const unsigned sizes[][2] = {{2, 4}, {3, 5}, {9, 7}, {17, 12}};
	for (unsigned bpp : pixelSizes)
		for (const auto &size : sizes)
			for (unsigned seed = 0; seed < 4; ++seed)
			{
				Picture src = patterned(size[0], size[1], bpp, seed);
				// Rows are padded by 3 pixels in the source, 5 after the first pass and 1 in the
				// scale4x result, so confusing pitch with width would show.
				Picture twice = run(ScaleFilter::scale2x, 2, run(ScaleFilter::scale2x, 2, src, 5));
				EXPECT_EQ(run(ScaleFilter::scale4x, 4, src, 1).pixels(), twice.pixels())
					<< "bpp " << bpp << " size " << size[0] << "x" << size[1] << " seed " << seed;
			}
	// A wider picture after a narrower one grows the kept rows.
	Picture wide = patterned(40, 6, 4, 9);
	EXPECT_EQ(run(ScaleFilter::scale4x, 4, wide).pixels(),
		run(ScaleFilter::scale2x, 2, run(ScaleFilter::scale2x, 2, wide)).pixels());
}

TEST(ScaleFilter, PixelSizesAgree)
{
	// The same small values at every pixel size give the same picture: the dispatch and
	// the three kernels agree.
	const struct
	{
		Filter filter;
		unsigned factor;
	} filters[] = {{ScaleFilter::scale2x, 2}, {ScaleFilter::scale3x, 3}, {ScaleFilter::scale4x, 4}};
	for (const auto &f : filters)
	{
		Picture narrow = patterned(11, 8, 1, 7);
		std::vector<uint32_t> reference = run(f.filter, f.factor, narrow).pixels();
		for (unsigned bpp : {2u, 4u})
		{
			Picture wide(11, 8, bpp, 2);
			for (unsigned y = 0; y < 8; ++y)
				for (unsigned x = 0; x < 11; ++x)
					wide.set(x, y, narrow.get(x, y));
			EXPECT_EQ(run(f.filter, f.factor, wide).pixels(), reference) << "factor " << f.factor << " bpp " << bpp;
		}
	}
}

TEST(ScaleFilter, MirroredPictureGivesMirroredResult)
{
	// The rules are the same seen from either side, so any asymmetry is an edge fault.
	const struct
	{
		Filter filter;
		unsigned factor;
	} filters[] = {{ScaleFilter::scale2x, 2}, {ScaleFilter::scale3x, 3}, {ScaleFilter::scale4x, 4}};
	for (const auto &f : filters)
		for (unsigned seed = 0; seed < 6; ++seed)
		{
			Picture src = patterned(7, 6, 1, seed);
			Picture flipped(7, 6, 1), turned(7, 6, 1);
			for (unsigned y = 0; y < 6; ++y)
				for (unsigned x = 0; x < 7; ++x)
				{
					flipped.set(6 - x, y, src.get(x, y));
					turned.set(x, 5 - y, src.get(x, y));
				}
			Picture out = run(f.filter, f.factor, src);
			Picture outFlipped = run(f.filter, f.factor, flipped);
			Picture outTurned = run(f.filter, f.factor, turned);
			for (unsigned y = 0; y < out.height; ++y)
				for (unsigned x = 0; x < out.width; ++x)
				{
					ASSERT_EQ(out.get(x, y), outFlipped.get(out.width - 1 - x, y))
						<< "factor " << f.factor << " seed " << seed << " at " << x << "," << y;
					ASSERT_EQ(out.get(x, y), outTurned.get(x, out.height - 1 - y))
						<< "factor " << f.factor << " seed " << seed << " at " << x << "," << y;
				}
		}
}

TEST(ScaleFilter, PaddingBeyondRowsIsUntouched)
{
	const struct
	{
		Filter filter;
		unsigned factor;
	} filters[] = {{ScaleFilter::scale2x, 2}, {ScaleFilter::scale3x, 3}, {ScaleFilter::scale4x, 4}};
	for (unsigned bpp : pixelSizes)
		for (const auto &f : filters)
		{
			Picture src = patterned(6, 5, bpp, 3);
			Picture dst = run(f.filter, f.factor, src, 7);
			// At 1 byte per pixel and factor 2, a row holds 12 pixels in a pitch of 19, so bytes
			// 12 to 18 must still be 0xAB.
			for (unsigned y = 0; y < dst.height; ++y)
				for (unsigned i = dst.width * bpp; i < dst.pitch; ++i)
					ASSERT_EQ(dst.bytes[y * dst.pitch + i], 0xAB) << "bpp " << bpp << " factor " << f.factor;
		}
}

namespace
{

// Scale3x written the plain way, one output row at a time with the row above and below
// swapped for the last row of each triple: the oracle for the filter's single pass.
template <typename T>
void plainBorderRow(T *out, const T *above, const T *row, const T *below, unsigned count)
{
	for (unsigned x = 0; x < count; ++x)
	{
		// At either end the neighbour beyond the row is replaced by the pixel itself, so no read
		// leaves the row.
		const unsigned l = x > 0 ? x - 1 : x, r = x + 1 < count ? x + 1 : x;
		const T a = above[l], b = above[x], c = above[r], d = row[l], e = row[x], f = row[r], h = below[x];
		T *o = out + 3 * x;
		// Equal neighbours on opposite sides mean that no single diagonal edge runs through the
		// pixel, so it is copied unchanged.
		if (b == h || d == f)
		{
			o[0] = o[1] = o[2] = e;
			continue;
		}
		o[0] = d == b ? d : e;
		// The middle takes b when an edge cuts one upper corner, unless the colour at the other
		// upper corner matches the pixel itself.
		o[1] = ((d == b && e != c) || (b == f && e != a)) ? b : e;
		o[2] = b == f ? f : e;
	}
}

template <typename T>
void plainCenterRow(T *out, const T *above, const T *row, const T *below, unsigned count)
{
	for (unsigned x = 0; x < count; ++x)
	{
		const unsigned l = x > 0 ? x - 1 : x, r = x + 1 < count ? x + 1 : x;
		const T a = above[l], b = above[x], c = above[r], d = row[l], e = row[x], f = row[r];
		const T g = below[l], h = below[x], i = below[r];
		T *o = out + 3 * x;
		if (b == h || d == f)
		{
			o[0] = o[1] = o[2] = e;
			continue;
		}
		o[0] = ((d == b && e != g) || (d == h && e != a)) ? d : e;
		o[1] = e;
		o[2] = ((b == f && e != i) || (h == f && e != c)) ? f : e;
	}
}

template <typename T>
void plainScale3x(Picture &dst, const Picture &src)
{
	for (unsigned y = 0; y < src.height; ++y)
	{
		auto line = [&](unsigned row) {
			return reinterpret_cast<const T *>(&src.bytes[size_t(row) * src.pitch]);
		};
		const T *above = line(y > 0 ? y - 1 : 0), *row = line(y), *below = line(y + 1 < src.height ? y + 1 : y);
		auto out = [&](unsigned k) { return reinterpret_cast<T *>(&dst.bytes[size_t(3 * y + k) * dst.pitch]); };
		plainBorderRow(out(0), above, row, below, src.width);
		plainCenterRow(out(1), above, row, below, src.width);
		// The bottom row of a triple follows the top rule with above and below exchanged. For the
		// top left pixel of the diagonal picture, b is then 0 and equal to f, so the row becomes 1
		// 0 0.
		plainBorderRow(out(2), below, row, above, src.width);
	}
}

}

TEST(ScaleFilter, Scale3xMatchesThePlainRowByRowRules)
{
	// Widths around the vector block sizes, random pictures of two, three and many
	// colours, padded rows: every path of the single pass against the plain rules.
	const unsigned widths[] = {2, 3, 4, 5, 15, 16, 17, 18, 19, 20, 31, 33, 34, 35, 47, 64, 67, 100, 320};
	// A fixed non-zero start makes failures repeatable; a state of 0 would stay 0 under these
	// shifts.
	uint32_t state = 12345;
	auto next = [&]() {
		state ^= state << 13;
		state ^= state >> 17;
		state ^= state << 5;
		return state;
	};
	for (unsigned bpp : pixelSizes)
		for (unsigned width : widths)
			for (unsigned colours : {2u, 3u, 0u})
			{
				const unsigned height = 2 + next() % 9;
				Picture src(width, height, bpp, next() % 3);
				for (unsigned y = 0; y < height; ++y)
					for (unsigned x = 0; x < width; ++x)
					{
						// With 2 or 3 colours the values come from 0, 0x01010101 and 0x82422202,
						// so equal neighbours are common; 0 colours keeps the raw random value,
						// where they are rare at 4 bytes.
						const uint32_t v = next();
						src.set(x, y, colours ? (v % colours) * 0x01010101u + (v % colours == 2 ? 0x80402000u : 0) : v);
					}
				Picture expected(width * 3, height * 3, bpp, 2);
				if (bpp == 1)
					plainScale3x<uint8_t>(expected, src);
				else if (bpp == 2)
					plainScale3x<uint16_t>(expected, src);
				else
					plainScale3x<uint32_t>(expected, src);
				Picture out = run(ScaleFilter::scale3x, 3, src, 2);
				// Whole byte buffers are compared, and both have 2 pixels of padding, so this also
				// fails if the filter writes beyond its rows.
				ASSERT_EQ(out.bytes, expected.bytes) << "bpp " << bpp << " width " << width << " colours " << colours;
			}
}
