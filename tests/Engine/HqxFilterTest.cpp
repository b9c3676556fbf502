#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <vector>
#include "Engine/Filters/HqxFilter.h"

using namespace Orvane;

namespace
{

const uint32_t Unwritten = 0xDEADBEEF;

/// A 32-bit picture whose rows may be padded; pitch in pixels.
struct Picture
{
	int width, height, pitch;
	std::vector<uint32_t> pixels;

	Picture(int w, int h, int padding = 0)
		: width(w), height(h), pitch(w + padding), pixels(size_t(pitch) * (h > 0 ? h : 1), Unwritten)
	{
	}
	uint32_t &at(int x, int y) { return pixels[size_t(y) * pitch + x]; }
	uint32_t at(int x, int y) const { return pixels[size_t(y) * pitch + x]; }
};

using Filter = void (*)(const uint32_t *, int, uint32_t *, int, int, int);

struct Hq
{
	Filter filter;
	int factor;
};

const Hq filters[] = {{HqxFilter::hq2x, 2}, {HqxFilter::hq3x, 3}, {HqxFilter::hq4x, 4}};

Picture run(const Hq &hq, const Picture &src, int padding = 0)
{
	Picture dst(src.width * hq.factor, src.height * hq.factor, padding);
	hq.filter(src.pixels.data(), src.pitch * 4, dst.pixels.data(), dst.pitch * 4, src.width, src.height);
	return dst;
}

uint32_t entry(uint32_t colour)
{
	return HqxFilter::rgbToYuv[colour & 0xFFFFFF];
}

class HqxFilterTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { HqxFilter::initYuvTable(); }
};

}

TEST_F(HqxFilterTest, TableEntries)
{
	// Y in bits 16-23, U + 128 in 8-15, V + 128 in 0-7, each truncated toward zero.
	EXPECT_EQ(entry(0x000000), 0x008080u);
	EXPECT_EQ(entry(0x0000FF), 0x1DFF6Cu);
	EXPECT_EQ(entry(0xFF0000), 0x4C55FFu);
	EXPECT_EQ(entry(0x00FF00), 0x952C16u);
	EXPECT_EQ(entry(0xFF123456), entry(0x00123456));
}

TEST_F(HqxFilterTest, DifferenceThresholds)
{
	const uint32_t base = 0x608080;
	const struct
	{
		uint32_t other;
		bool differs;
	} cases[] = {
		{base + (48 << 16), false}, {base + (49 << 16), true}, {base - (48 << 16), false}, {base - (49 << 16), true},
		{base + (7 << 8), false}, {base + (8 << 8), true}, {base - (7 << 8), false}, {base - (8 << 8), true},
		{base + 6, false}, {base + 7, true}, {base - 6, false}, {base - 7, true},
		{base + (48 << 16) + (7 << 8) + 6, false},
	};
	for (const auto &c : cases)
	{
		EXPECT_EQ(HqxFilter::yuvDiff(base, c.other), c.differs) << std::hex << c.other;
		EXPECT_EQ(HqxFilter::yuvDiff(c.other, base), c.differs) << std::hex << c.other;
	}
}

TEST_F(HqxFilterTest, Blends)
{
	// Every weight set of the filters returns an equal colour exactly, top byte included.
	const uint32_t colours[] = {0x00000000, 0xFFFFFFFF, 0x80FF017F, 0x00123456};
	const unsigned pairs[][3] = {{3, 1, 2}, {7, 1, 3}, {1, 1, 1}, {5, 3, 3}};
	const unsigned triples[][4] = {{2, 1, 1, 2}, {2, 7, 7, 4}, {5, 2, 1, 3}, {6, 1, 1, 3}, {2, 3, 3, 3}, {14, 1, 1, 4}};
	for (uint32_t c : colours)
	{
		for (const auto &w : pairs)
			EXPECT_EQ(HqxFilter::mix2(c, w[0], c, w[1], w[2]), c) << std::hex << c;
		for (const auto &w : triples)
			EXPECT_EQ(HqxFilter::mix3(c, w[0], c, w[1], c, w[2], w[3]), c) << std::hex << c;
	}
	// Channels stay apart and round down.
	EXPECT_EQ(HqxFilter::mix3(0x00FF0000, 2, 0x000000FF, 1, 0x0000FF00, 1, 2), 0x007F3F3Fu);
	EXPECT_EQ(HqxFilter::mix2(0xFF000000, 1, 0x00000000, 1, 1), 0x7F000000u);
	EXPECT_EQ(HqxFilter::mix2(0x00FFFFFF, 3, 0x00000000, 1, 2), 0x00BFBFBFu);
	EXPECT_EQ(HqxFilter::mix3(0xFF0000FF, 14, 0x00FF0000, 1, 0x0000FF00, 1, 4), 0xDF0F0FDFu);
}

TEST_F(HqxFilterTest, OneColourStaysOneColour)
{
	for (const Hq &hq : filters)
	{
		Picture src(5, 3);
		for (uint32_t &p : src.pixels)
			p = 0x00A1B2C3;
		Picture dst = run(hq, src);
		for (uint32_t p : dst.pixels)
			ASSERT_EQ(p, 0x00A1B2C3u) << "factor " << hq.factor;
	}
}

TEST_F(HqxFilterTest, SmallYDifferenceBlendsLargerIsAnEdge)
{
	// Two greys of equal U and V whose Y differs by 48, then by 49.
	uint32_t dark = 0x404040, soft = 0, sharp = 0;
	for (uint32_t g = 0x41; g < 0xFF && !sharp; ++g)
	{
		const uint32_t grey = g * 0x010101;
		if ((entry(grey) & 0xFFFF) != (entry(dark) & 0xFFFF))
			continue;
		const uint32_t dy = (entry(grey) >> 16) - (entry(dark) >> 16);
		if (dy == 48)
			soft = grey;
		if (dy == 49)
			sharp = grey;
	}
	ASSERT_NE(soft, 0u);
	ASSERT_NE(sharp, 0u);
	for (uint32_t light : {soft, sharp})
	{
		// Left half dark, right half light: the block of the last dark pixel on a row.
		Picture src(4, 2);
		for (int y = 0; y < 2; ++y)
			for (int x = 0; x < 4; ++x)
				src.at(x, y) = x < 2 ? dark : light;
		Picture dst = run(filters[0], src);
		const uint32_t topRight = dst.at(3, 0);
		if (light == soft)
			EXPECT_EQ(topRight, HqxFilter::mix3(dark, 2, dark, 1, light, 1, 2));
		else
			EXPECT_EQ(topRight, dark);
	}
}

TEST_F(HqxFilterTest, TopByteAloneNeverMakesAnEdge)
{
	// A checkerboard differing only in the top byte blends like a flat picture.
	Picture src(6, 6);
	for (int y = 0; y < 6; ++y)
		for (int x = 0; x < 6; ++x)
			src.at(x, y) = (x + y) % 2 ? 0xFF336699 : 0x00336699;
	for (const Hq &hq : filters)
	{
		Picture dst = run(hq, src);
		// An interior pixel with top byte 0 and both upper and left neighbours 0xFF.
		EXPECT_EQ(dst.at(2 * hq.factor, 2 * hq.factor), 0x7F336699u) << "factor " << hq.factor;
		for (uint32_t p : dst.pixels)
			ASSERT_EQ(p & 0xFFFFFF, 0x336699u) << "factor " << hq.factor;
	}
}

TEST_F(HqxFilterTest, OnePixelGivesABlock)
{
	for (const Hq &hq : filters)
	{
		Picture src(1, 1, 2);
		src.at(0, 0) = 0x00C0FFEE;
		Picture dst = run(hq, src, 3);
		for (int y = 0; y < hq.factor; ++y)
			for (int x = 0; x < dst.pitch; ++x)
				EXPECT_EQ(dst.at(x, y), x < hq.factor ? 0x00C0FFEEu : Unwritten) << "factor " << hq.factor;
	}
}

TEST_F(HqxFilterTest, EmptyPicturesWriteNothing)
{
	const int sizes[][2] = {{0, 3}, {3, 0}, {-1, 3}, {3, -2}};
	for (const Hq &hq : filters)
		for (const auto &size : sizes)
		{
			Picture src(3, 3), dst(12, 12);
			hq.filter(src.pixels.data(), 12, dst.pixels.data(), 48, size[0], size[1]);
			for (uint32_t p : dst.pixels)
				ASSERT_EQ(p, Unwritten);
		}
}

TEST_F(HqxFilterTest, EdgesAreTheirOwnNeighbours)
{
	// A picture filters the same as the middle of its copy with every edge row and column
	// repeated once more around it; the rows of both are padded.
	uint32_t state = 12345;
	const uint32_t palette[] = {0x000000, 0xFFFFFF, 0x2040A0, 0x2242A2, 0xC01010};
	Picture src(7, 5, 3);
	for (int y = 0; y < 5; ++y)
		for (int x = 0; x < 7; ++x)
		{
			state = state * 1103515245u + 12345u;
			src.at(x, y) = palette[(state >> 16) % 5];
		}
	Picture framed(9, 7, 1);
	for (int y = 0; y < 7; ++y)
		for (int x = 0; x < 9; ++x)
			framed.at(x, y) = src.at(std::min(std::max(x - 1, 0), 6), std::min(std::max(y - 1, 0), 4));
	for (const Hq &hq : filters)
	{
		Picture out = run(hq, src, 5), outFramed = run(hq, framed);
		for (int y = 0; y < out.height; ++y)
			for (int x = 0; x < out.width; ++x)
				ASSERT_EQ(out.at(x, y), outFramed.at(x + hq.factor, y + hq.factor))
					<< "factor " << hq.factor << " at " << x << "," << y;
	}
}

namespace
{

/// Where the pixel (x, y) of a size-by-size square goes under a quarter turn or a mirror.
struct Transform
{
	const char *name;
	void (*map)(int size, int x, int y, int &tx, int &ty);
};

const Transform transforms[] = {
	{"quarter turn", [](int size, int x, int y, int &tx, int &ty) { tx = size - 1 - y, ty = x; }},
	{"mirror", [](int size, int x, int y, int &tx, int &ty) { tx = size - 1 - x, ty = y; }},
};

}

TEST_F(HqxFilterTest, EveryPatternTurnsAndMirrorsWithItsBlock)
{
	// The neighbours marked in a pattern differ from the centre; the others equal it or, in
	// the last kind, are near enough not to count. Differing neighbours share one colour or
	// all differ from each other (and so also test each other as different).
	const uint32_t centre = 0x00406080;
	const uint32_t shared = 0x00F0E0D0;
	// Indexed by neighbour number 1..9; 5 is the centre.
	const uint32_t distinct[10] = {0, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFF00, 0, 0x00FF00FF, 0x0000FFFF,
		0x00FFFFFF, 0x00000000};
	const uint32_t near[10] = {0, 0x00406081, 0x00416080, 0x00406180, 0x00416180, 0, 0x00406082, 0x00426080,
		0x00406280, 0x00426280};
	const int cellX[10] = {0, 0, 1, 2, 0, 1, 2, 0, 1, 2};
	const int cellY[10] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
	const int neighbourOfBit[8] = {1, 2, 3, 4, 6, 7, 8, 9};
	for (int a : neighbourOfBit)
	{
		ASSERT_TRUE(HqxFilter::yuvDiff(entry(centre), entry(distinct[a])));
		ASSERT_FALSE(HqxFilter::yuvDiff(entry(centre), entry(near[a])));
		for (int b : neighbourOfBit)
		{
			if (a < b)
			{
				ASSERT_TRUE(HqxFilter::yuvDiff(entry(distinct[a]), entry(distinct[b]))) << a << " " << b;
			}
		}
	}
	ASSERT_TRUE(HqxFilter::yuvDiff(entry(centre), entry(shared)));

	for (const Hq &hq : filters)
		for (int kind = 0; kind < 3; ++kind)
			for (int pattern = 0; pattern < 256; ++pattern)
			{
				Picture src(3, 3);
				src.at(1, 1) = centre;
				for (int bit = 0; bit < 8; ++bit)
				{
					const int n = neighbourOfBit[bit];
					uint32_t colour = centre;
					if (pattern & (1 << bit))
						colour = kind == 1 ? distinct[n] : shared;
					else if (kind == 2)
						colour = near[n];
					src.at(cellX[n], cellY[n]) = colour;
				}
				Picture out = run(hq, src);
				const int k = hq.factor;
				for (const Transform &t : transforms)
				{
					Picture moved(3, 3);
					for (int y = 0; y < 3; ++y)
						for (int x = 0; x < 3; ++x)
						{
							int tx, ty;
							t.map(3, x, y, tx, ty);
							moved.at(tx, ty) = src.at(x, y);
						}
					Picture movedOut = run(hq, moved);
					for (int y = 0; y < k; ++y)
						for (int x = 0; x < k; ++x)
						{
							int tx, ty;
							t.map(k, x, y, tx, ty);
							ASSERT_EQ(out.at(k + x, k + y), movedOut.at(k + tx, k + ty))
								<< "hq" << k << "x pattern " << pattern << " kind " << kind << " " << t.name
								<< " pixel " << x << "," << y;
						}
				}
			}
}
