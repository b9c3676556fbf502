/*
 * Checks which zoom filter is picked for a pair of surfaces and that zooming really runs it. The
 * choice is tested as a table over the two filter options, the pixel sizes and the dimensions. The
 * zoom test then paints a small source, calls the expected filter directly to get a reference
 * picture, and compares that with what zoomSurface produced. A last zoom with both options off
 * proves that the filtered picture is not a plain enlargement.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include <SDL.h>
#include "Engine/Filters/HqxFilter.h"
#include "Engine/Filters/ScaleFilter.h"
#include "Engine/Options.h"
#include "Engine/ScreenZoom.h"

using namespace Orvane;

namespace
{

using Filter = ScreenZoom::Filter;

class ScreenZoomTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Options::declareOptions();
		Options::resetDefault();
	}
	void TearDown() override { Options::resetDefault(); }
};

TEST_F(ScreenZoomTest, FilterChoice)
{
	struct Case
	{
		bool hq, scale;
		int sourceBytes, destinationBytes, sourceWidth, sourceHeight, destinationWidth, destinationHeight;
		Filter expected;
	};
	// With both options on, hq wins where it can run, as in the 1280x800 row. The 5x3 source shows
	// that the height limit belongs to the factor: it is refused for 20x12 (factor 4) but accepted
	// for 15x9 (factor 3).
	const Case cases[] = {
		{true, false, 4, 4, 320, 200, 640, 400, Filter::Hq2x},
		{true, false, 4, 4, 320, 200, 960, 600, Filter::Hq3x},
		{true, true, 4, 4, 320, 200, 1280, 800, Filter::Hq4x},
		{true, false, 4, 4, 1, 1, 2, 2, Filter::Hq2x},
		// The hq filters need 32-bit pixels on both sides; Scale then takes over when it is on.
		{true, false, 1, 1, 320, 200, 640, 400, Filter::NearestNeighbour},
		{true, true, 1, 1, 320, 200, 640, 400, Filter::Scale2x},
		{true, false, 4, 1, 320, 200, 640, 400, Filter::NearestNeighbour},
		// Exact factors only, the same on both axes.
		{true, true, 4, 4, 320, 200, 640, 600, Filter::NearestNeighbour},
		{true, true, 4, 4, 320, 200, 1600, 1000, Filter::NearestNeighbour},
		{true, true, 4, 4, 320, 200, 641, 400, Filter::NearestNeighbour},
		{true, true, 4, 4, 320, 200, 320, 200, Filter::NearestNeighbour},
		{false, true, 4, 4, 320, 200, 960, 600, Filter::Scale3x},
		{false, true, 2, 2, 320, 200, 1280, 800, Filter::Scale4x},
		{false, true, 1, 1, 2, 2, 4, 4, Filter::Scale2x},
		// Scale copies pixels of the source's size: other sizes, or a mismatch, are not for it.
		{false, true, 3, 3, 320, 200, 640, 400, Filter::NearestNeighbour},
		{false, true, 1, 4, 320, 200, 640, 400, Filter::NearestNeighbour},
		// Its smallest sources: 2 x 2, and 4 high for the factor 4.
		{false, true, 1, 1, 1, 5, 2, 10, Filter::NearestNeighbour},
		{false, true, 1, 1, 5, 1, 10, 2, Filter::NearestNeighbour},
		{false, true, 1, 1, 5, 3, 20, 12, Filter::NearestNeighbour},
		{false, true, 1, 1, 5, 4, 20, 16, Filter::Scale4x},
		{false, true, 1, 1, 5, 3, 15, 9, Filter::Scale3x},
		{false, false, 4, 4, 320, 200, 640, 400, Filter::NearestNeighbour},
	};
	for (const Case &c : cases)
	{
		Options::useHQXFilter = c.hq;
		Options::useScaleFilter = c.scale;
		EXPECT_EQ(c.expected, ScreenZoom::chooseFilter(c.sourceBytes, c.destinationBytes, c.sourceWidth,
								  c.sourceHeight, c.destinationWidth, c.destinationHeight))
			<< "hq " << c.hq << " scale " << c.scale << ", " << c.sourceBytes << " to " << c.destinationBytes
			<< " bytes, " << c.sourceWidth << "x" << c.sourceHeight << " to " << c.destinationWidth << "x"
			<< c.destinationHeight;
	}
}

// Passing zero for the masks lets SDL pick its defaults for the depth. The caller owns the surface
// and must free it; the result is null if creation fails.
SDL_Surface *makeSurface(int width, int height, int bpp)
{
	return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bpp, 0, 0, 0, 0);
}

/// A picture with edges in every direction, so that the filters differ from plain copies.
void paint(SDL_Surface *s)
{
	// The two comparisons split the picture along both diagonals. In a 9-wide surface, x = 8, y =
	// 2 gives 1 + 2 = 3, the last colour. In 8-bit surfaces only the low two bits are kept, which
	// leaves 3 for that last colour and 0 for the others.
	const Uint32 colours[] = {0x000000, 0xE0C020, 0x2040F0, 0xFFFFFF};
	for (int y = 0; y < s->h; ++y)
		for (int x = 0; x < s->w; ++x)
		{
			const Uint32 c = colours[((x > y) + 2 * (x + y > s->w)) & 3];
			Uint8 *p = static_cast<Uint8 *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
			if (s->format->BytesPerPixel == 4)
				std::memcpy(p, &c, 4);
			else
				*p = static_cast<Uint8>(c & 3);
		}
}

// Compares row by row because the pitch may include padding bytes, whose contents mean nothing.
// Both surfaces must have the same size and format, as only the first one's are used.
bool sameRows(const SDL_Surface *a, const SDL_Surface *b)
{
	for (int y = 0; y < a->h; ++y)
		if (std::memcmp(static_cast<const Uint8 *>(a->pixels) + y * a->pitch,
				static_cast<const Uint8 *>(b->pixels) + y * b->pitch, size_t(a->w) * a->format->BytesPerPixel) != 0)
			return false;
	return true;
}

TEST_F(ScreenZoomTest, ZoomRunsTheChosenFilter)
{
	HqxFilter::initYuvTable();
	struct Case
	{
		const char *what;
		bool hq, scale;
		int bpp, factor;
	};
	const Case cases[] = {
		{"hq2x", true, false, 32, 2},
		{"hq3x", true, false, 32, 3},
		{"hq4x", true, false, 32, 4},
		{"Scale2x 8-bit", false, true, 8, 2},
		{"Scale3x 32-bit", false, true, 32, 3},
		{"Scale4x 8-bit", false, true, 8, 4},
	};
	// Odd sides, but large enough for the factor 4, which needs a source at least 4 high.
	const int width = 9, height = 7;
	for (const Case &c : cases)
	{
		Options::useHQXFilter = c.hq;
		Options::useScaleFilter = c.scale;
		SDL_Surface *src = makeSurface(width, height, c.bpp);
		SDL_Surface *got = makeSurface(width * c.factor, height * c.factor, c.bpp);
		SDL_Surface *want = makeSurface(width * c.factor, height * c.factor, c.bpp);
		// A fatal check, so that a failed allocation ends the test before paint and the filters
		// use the pointers.
		ASSERT_TRUE(src && got && want);
		paint(src);
		const int bytes = c.bpp / 8;
		if (c.hq)
		{
			auto hq = c.factor == 2 ? HqxFilter::hq2x : c.factor == 3 ? HqxFilter::hq3x : HqxFilter::hq4x;
			hq(static_cast<const uint32_t *>(src->pixels), src->pitch, static_cast<uint32_t *>(want->pixels),
				want->pitch, width, height);
		}
		else
		{
			auto scale = c.factor == 2 ? ScaleFilter::scale2x : c.factor == 3 ? ScaleFilter::scale3x : ScaleFilter::scale4x;
			scale(want->pixels, want->pitch, src->pixels, src->pitch, bytes, width, height);
		}
		EXPECT_EQ(0, ScreenZoom::zoomSurface(src, got)) << c.what;
		EXPECT_TRUE(sameRows(want, got)) << c.what;

		// Nearest neighbour would only repeat pixels: the filter must have changed some.
		Options::useHQXFilter = Options::useScaleFilter = false;
		// Made from the same source as the filtered picture, so a difference can come only from
		// the filter. If the two matched, the equality check above could pass without any
		// smoothing having taken place.
		SDL_Surface *nearest = makeSurface(width * c.factor, height * c.factor, c.bpp);
		EXPECT_EQ(0, ScreenZoom::zoomSurface(src, nearest));
		EXPECT_FALSE(sameRows(nearest, got)) << c.what;
		for (SDL_Surface *s : {src, got, want, nearest})
			SDL_FreeSurface(s);
	}
}

}
