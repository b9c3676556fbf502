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

	Picture(unsigned w, unsigned h, unsigned b, unsigned padding = 0)
		: width(w), height(h), bpp(b), pitch((w + padding) * b), bytes(size_t(pitch) * h, 0xAB)
	{
	}
	uint32_t get(unsigned x, unsigned y) const
	{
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
			uint32_t colour = (state >> 16) % 3;
			p.set(x, y, colour == 0 ? 0 : colour == 1 ? 0x81C3E5F7u : 0x0102A0B1u);
		}
	return p;
}

const unsigned pixelSizes[] = {1, 2, 4};

}

TEST(ScaleFilter, Scale2xDiagonal)
{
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
			for (unsigned y = 0; y < dst.height; ++y)
				for (unsigned i = dst.width * bpp; i < dst.pitch; ++i)
					ASSERT_EQ(dst.bytes[y * dst.pitch + i], 0xAB) << "bpp " << bpp << " factor " << f.factor;
		}
}
