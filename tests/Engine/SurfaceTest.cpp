/*
 * Pins down how Surface stores, draws, copies, resizes and loads its pictures, together with the
 * PixelRange helper that computes clipped areas. Expectations reach down to the SDL_Surface
 * underneath: pitch, alignment, colour key and palette. Colour 0 is the transparent colour: blits
 * skip it, offset and invert leave it as it is, and reads outside the surface return it. Tests
 * therefore mark single pixels with other colours and check where they arrive. Redrawing happens
 * inside blit when a flag is up, which CountingSurface makes visible.
 */
#include <gtest/gtest.h>
#include "Engine/Exception.h"
#include "Engine/PixelRange.h"
#include "Engine/Surface.h"
#include "Support/TempDir.h"
#include <cstdint>
#include <string>

using namespace Orvane;

namespace
{

/// A palette where every entry differs from the others.
void greyRamp(SDL_Color (&colors)[256])
{
	// Green falls while red rises, so swapped channels would show: entry 100 is (100, 155, 50).
	for (int i = 0; i < 256; ++i)
		colors[i] = {static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i / 2), 255};
}

/// Counts draw calls, to see when blit redraws.
class CountingSurface : public Surface
{
public:
	using Surface::Surface;
	int draws = 0;
	void draw() override
	{
		Surface::draw();
		++draws;
		// The mark is set after Surface::draw has cleared the surface. Finding it in a blit's
		// target proves that drawing came before copying.
		setPixel(0, 0, 7);
	}
	// Opens the inherited clear rectangle to the tests, so that it can differ from the surface's
	// own size.
	void setClear(const SDL_Rect &clear) { _clear = clear; }
};

}

TEST(Surface, RowsArePaddedTo16BytesAndAligned)
{
	struct Case
	{
		// The pitch is width times bytes per pixel, rounded up to a multiple of 16. Five pixels of
		// 32 bits take 20 bytes and so 32; a width of 0 gives a pitch of 0.
		int width, bpp, pitch;
	} cases[] = {{10, 8, 16}, {16, 8, 16}, {17, 8, 32}, {5, 32, 32}, {1, 8, 16}, {0, 8, 0}};
	for (const Case &c : cases)
	{
		Surface s(c.width, 3, 0, 0, c.bpp);
		EXPECT_EQ(s.getSurface()->pitch, c.pitch) << c.width << "x" << c.bpp;
		EXPECT_EQ(reinterpret_cast<uintptr_t>(s.getSurface()->pixels) % 16, 0u);
		EXPECT_EQ(s.getSurface()->format->BitsPerPixel, c.bpp);
	}
}

TEST(Surface, StartsTransparentVisibleAndUncropped)
{
	Surface s(20, 10, 3, 4);
	EXPECT_EQ(s.getX(), 3);
	EXPECT_EQ(s.getY(), 4);
	EXPECT_TRUE(s.getVisible());
	EXPECT_FALSE(s.getHidden());
	EXPECT_FALSE(s.getRedraw());
	EXPECT_EQ(s.getCrop()->w, 0);
	EXPECT_EQ(s.getClear().w, 20);
	EXPECT_EQ(s.getClear().h, 10);
	EXPECT_EQ(s.getTooltip(), "");
	EXPECT_TRUE(s.getSurface()->flags & SDL_SRCCOLORKEY);
	EXPECT_EQ(s.getSurface()->format->colorkey, 0u);
	for (int y = 0; y < 10; ++y)
		for (int x = 0; x < 20; ++x)
			ASSERT_EQ(s.getPixel(x, y), 0);
}

TEST(Surface, ImpossibleSizesThrow)
{
	EXPECT_THROW(Surface(-1, 5), Exception);
	try
	{
		// SDL 1.2 keeps the pitch in 16 bits, so a row of 70000 bytes cannot be described.
		Surface(70000, 1);
		FAIL();
	}
	catch (const Exception &e)
	{
		EXPECT_STREQ(e.what(), "Failed to allocate surface");
	}
}

TEST(Surface, PixelsOutsideAreDroppedAndReadAsZero)
{
	Surface s(4, 3);
	s.setPixel(3, 2, 9);
	// Row 0 has 16 bytes in memory for its 4 pixels, so a write at column 4 must be refused by the
	// width and not by the pitch.
	s.setPixel(4, 0, 9);
	s.setPixel(-1, 0, 9);
	s.setPixel(0, 3, 9);
	EXPECT_EQ(s.getPixel(3, 2), 9);
	EXPECT_EQ(s.getPixel(4, 0), 0);
	EXPECT_EQ(s.getPixel(0, -1), 0);
	// The padding after column 3 of row 0 was not written by the (4, 0) write.
	EXPECT_EQ(static_cast<Uint8 *>(s.getSurface()->pixels)[4], 0);
}

TEST(Surface, BlitSkipsColourZeroAndHonoursCropAndPosition)
{
	Surface target(10, 10);
	for (int y = 0; y < 10; ++y)
		for (int x = 0; x < 10; ++x)
			target.setPixel(x, y, 1);
	Surface s(3, 3, 2, 5);
	s.setPixel(0, 0, 5);
	s.setPixel(2, 2, 6);
	s.blit(&target);
	EXPECT_EQ(target.getPixel(2, 5), 5);
	EXPECT_EQ(target.getPixel(3, 5), 1); // colour 0 is not copied
	// The surface sits at (2, 5), so its pixel (2, 2) arrives at (4, 7).
	EXPECT_EQ(target.getPixel(4, 7), 6);

	// A crop of width and height 0 is the whole surface; a crop copies only its part.
	Surface cropped(3, 3, 0, 0);
	cropped.setPixel(0, 0, 8);
	cropped.setPixel(2, 2, 9);
	*cropped.getCrop() = {2, 2, 1, 1};
	cropped.blit(&target);
	// The cropped part is placed at the surface's position, not at its offset within the surface:
	// source pixel (2, 2) lands on (0, 0).
	EXPECT_EQ(target.getPixel(0, 0), 9);
	EXPECT_EQ(target.getPixel(2, 2), 1);
}

TEST(Surface, HiddenOrInvisibleSurfacesAreNotDrawn)
{
	Surface target(4, 4);
	Surface s(1, 1, 1, 1);
	s.setPixel(0, 0, 3);
	s.setHidden(true);
	s.blit(&target);
	EXPECT_EQ(target.getPixel(1, 1), 0);
	// Hidden and visible are separate flags, and either one alone keeps the surface from being
	// drawn. They are tested one at a time for that reason.
	s.setHidden(false);
	s.setVisible(false);
	s.blit(&target);
	EXPECT_EQ(target.getPixel(1, 1), 0);
	s.setVisible(true);
	s.blit(&target);
	EXPECT_EQ(target.getPixel(1, 1), 3);
}

TEST(Surface, BlitRedrawsOnlyWhenFlagged)
{
	Surface target(8, 8);
	CountingSurface s(4, 4);
	s.blit(&target);
	EXPECT_EQ(s.draws, 0);
	// A new size raises the redraw flag without drawing; the drawing waits for the next blit.
	s.setWidth(5);
	EXPECT_TRUE(s.getRedraw());
	s.blit(&target);
	EXPECT_EQ(s.draws, 1);
	EXPECT_FALSE(s.getRedraw());
	EXPECT_EQ(target.getPixel(0, 0), 7);
	// The flag went down with the first draw, so this blit copies the picture as it stands.
	s.blit(&target);
	EXPECT_EQ(s.draws, 1);
}

TEST(Surface, DrawClearsOnlyTheClearRectangle)
{
	CountingSurface s(4, 4);
	s.setPixel(1, 1, 1);
	s.setPixel(3, 3, 2);
	// The rectangle reaches far past the 4x4 surface on purpose, so that filling it needs
	// clipping.
	s.setClear({2, 2, 10, 10});
	// The qualified call skips the override, which would count a draw and set a pixel of its own.
	s.Surface::draw();
	EXPECT_EQ(s.getPixel(1, 1), 1);
	EXPECT_EQ(s.getPixel(3, 3), 0);
	EXPECT_EQ(s.getClear().w, 10); // SDL's clipping did not shrink it
}

TEST(Surface, CopyIsDeepWithPaletteFlagsAndNoTooltip)
{
	SDL_Color colors[256];
	greyRamp(colors);
	Surface s(10, 6, 4, 5);
	s.setPalette(colors);
	s.setPixel(9, 5, 200);
	s.setHidden(true);
	*s.getCrop() = {1, 2, 3, 4};
	s.setTooltip("STR_HELP");

	Surface c(s);
	EXPECT_EQ(c.getX(), 4);
	EXPECT_EQ(c.getY(), 5);
	EXPECT_TRUE(c.getHidden());
	EXPECT_EQ(c.getCrop()->w, 3);
	EXPECT_EQ(c.getTooltip(), "");
	EXPECT_EQ(c.getPixel(9, 5), 200);
	EXPECT_NE(c.getSurface()->pixels, s.getSurface()->pixels);
	EXPECT_EQ(reinterpret_cast<uintptr_t>(c.getSurface()->pixels) % 16, 0u);
	const SDL_Color *copied = c.getSurface()->format->palette->colors;
	// The loop stops before entry 255, which is checked separately below.
	for (int i = 0; i < 255; ++i)
		ASSERT_EQ(copied[i].r, colors[i].r) << i;
	EXPECT_EQ(copied[100].g, 155);
	// Entry 255 does not come from the source.
	EXPECT_EQ(copied[255].r, 0);
	EXPECT_TRUE(c.getSurface()->flags & SDL_SRCCOLORKEY);
	// Changing the source after the copy shows that the two share no pixels.
	s.setPixel(9, 5, 1);
	EXPECT_EQ(c.getPixel(9, 5), 200);
}

TEST(Surface, ResizeKeepsThePictureFromTheTopLeft)
{
	SDL_Color colors[256];
	// Duplicate colours: a palette-mapping blit would turn 5 into 0 here.
	for (int i = 0; i < 256; ++i)
		colors[i] = {0, 0, 0, 255};
	Surface s(4, 4);
	s.setPalette(colors);
	s.setPixel(0, 0, 5);
	s.setPixel(3, 3, 6);
	s.setPixel(1, 2, 255);
	// Wider and lower in one call: the new columns must read as 0 while the row below the new
	// height is lost.
	s.resize(20, 3);
	EXPECT_EQ(s.getWidth(), 20);
	EXPECT_EQ(s.getSurface()->pitch, 32);
	EXPECT_EQ(s.getPixel(0, 0), 5);
	EXPECT_EQ(s.getPixel(1, 2), 255);
	EXPECT_EQ(s.getPixel(3, 3), 0); // cut off
	EXPECT_EQ(s.getPixel(10, 1), 0);
	EXPECT_EQ(s.getClear().w, 20);
	EXPECT_EQ(s.getClear().h, 3);
	EXPECT_TRUE(s.getSurface()->flags & SDL_SRCCOLORKEY);

	Surface wide(4, 4, 0, 0, 32);
	// A 32-bit pixel does not fit getPixel's 8 bits, so this one is written and read directly in
	// memory. Index 1 is in row 0, which a height of 1 keeps.
	static_cast<Uint32 *>(wide.getSurface()->pixels)[1] = 0x00123456;
	wide.setHeight(1);
	EXPECT_EQ(wide.getSurface()->format->BitsPerPixel, 32);
	EXPECT_EQ(static_cast<Uint32 *>(wide.getSurface()->pixels)[1], 0x00123456u);
}

TEST(Surface, CopyTakesThePartOfTheOtherSurfaceUnderThisOne)
{
	Surface background(10, 10, 100, 100);
	background.setPixel(3, 4, 9);
	background.setPixel(4, 4, 8);
	Surface s(2, 2, 103, 104);
	s.copy(&background);
	// The difference of the positions picks the part: 103 - 100 = 3 and 104 - 100 = 4, so this
	// pixel comes from the background's (3, 4).
	EXPECT_EQ(s.getPixel(0, 0), 9);
	EXPECT_EQ(s.getPixel(1, 0), 8);
	EXPECT_EQ(s.getPixel(0, 1), 0);
}

TEST(Surface, OffsetAndInvert)
{
	struct Case
	{
		// A result below min is raised to it: 20 - 16 = 4 becomes 16. With min -1 there is no such
		// floor and the value wraps within 8 bits: 1 + 300 = 301 gives 45, and 10 - 16 = -6 gives
		// 250. Colour 0 is never shifted.
		int off, min, in, out;
	} offsets[] = {{-16, 16, 40, 24}, {-16, 16, 20, 16}, {-16, 16, 0, 0}, {300, -1, 1, 45}, {-16, -1, 10, 250}};
	for (const Case &c : offsets)
	{
		Surface s(3, 2);
		s.setPixel(2, 1, static_cast<Uint8>(c.in));
		s.offset(c.off, c.min);
		EXPECT_EQ(s.getPixel(2, 1), c.out) << c.off << " " << c.min << " " << c.in;
	}

	Surface s(3, 1);
	s.setPixel(0, 0, 100);
	s.setPixel(1, 0, 200);
	// Colours are mirrored around the given middle: 2 * 128 - 100 = 156 and 256 - 200 = 56.
	s.invert(128);
	EXPECT_EQ(s.getPixel(0, 0), 156);
	EXPECT_EQ(s.getPixel(1, 0), 56);
	EXPECT_EQ(s.getPixel(2, 0), 0);
}

TEST(PixelRange, IntersectGivesTheOverlapOrAnEmptyRangeAtBsBegin)
{
	// Ends are exclusive: columns 0 to 9 and 5 to 19 share 5 to 9, so the result runs from 5 to
	// 10.
	PixelRange a = {0, 10, 0, 10}, b = {5, 20, -5, 3};
	PixelRange r = PixelRange::intersect(a, b);
	EXPECT_EQ(r.xBegin, 5);
	EXPECT_EQ(r.xEnd, 10);
	EXPECT_EQ(r.yBegin, 0);
	EXPECT_EQ(r.yEnd, 3);
	EXPECT_FALSE(r.empty());

	// The ranges only touch at column 10. Their rows do overlap, yet one empty axis is enough to
	// make the whole range empty.
	PixelRange apart = PixelRange::intersect(a, {10, 12, 2, 4});
	EXPECT_EQ(apart.xBegin, 10);
	EXPECT_EQ(apart.xEnd, 10);
	EXPECT_EQ(apart.yBegin, 2);
	EXPECT_EQ(apart.yEnd, 4);
	EXPECT_TRUE(apart.empty());
}

TEST(Surface, ShadedBlitAddsTheShadeAndCapsAtIndex15)
{
	struct Case
	{
		// The high four bits are the colour group, the low four the shade within it. 0x25 plus 3
		// is 0x28, while 0x2E plus 3 would pass shade 15 and becomes plain colour 15, outside the
		// group. A newColor of 4 replaces the group by 3, giving 0x38, and 0 keeps it. A negative
		// shade stops at 0 within the group: 0x23 with -5 gives 0x20.
		Uint8 in;
		int shade, newColor;
		Uint8 out;
	} cases[] = {{0x25, 3, 0, 0x28}, {0x2E, 3, 0, 15}, {0x25, 3, 4, 0x38}, {0x2F, 0, 0, 0x2F}, {0x23, -5, 0, 0x20}};
	for (const Case &c : cases)
	{
		Surface sprite(2, 1);
		sprite.setPixel(0, 0, c.in);
		Surface dest(4, 4);
		dest.setPixel(3, 2, 99);
		dest.setPixel(2, 2, 98);
		sprite.blitShaded(&dest, 2, 2, c.shade, false, c.newColor);
		EXPECT_EQ(dest.getPixel(2, 2), c.out) << int(c.in) << " " << c.shade << " " << c.newColor;
		EXPECT_EQ(dest.getPixel(3, 2), 99); // colour 0 leaves the destination alone
	}
}

TEST(Surface, ShadedBlitClipsToTheDestinationAndDrawsTheRightHalf)
{
	// Group from the row, shade from the column: every pixel tells where it came from.
	Surface sprite(31, 3);
	// Groups start at 1, so no pixel is colour 0 and gets skipped. Shades end at 7, so adding 1
	// stays below the cap.
	auto pixel = [](int x, int y) { return static_cast<Uint8>(((y + 1) << 4) | (x % 8)); };
	for (int y = 0; y < 3; ++y)
		for (int x = 0; x < 31; ++x)
			sprite.setPixel(x, y, pixel(x, y));

	Surface dest(40, 5, 0, 0);
	// Half of 31 columns is 15 when rounded down: drawing starts at column 15, which keeps its
	// place in the destination instead of moving to the left edge.
	sprite.blitShaded(&dest, 0, 0, 1, true);
	EXPECT_EQ(dest.getPixel(14, 0), 0);
	EXPECT_EQ(dest.getPixel(15, 0), pixel(15, 0) + 1);
	EXPECT_EQ(dest.getPixel(30, 2), pixel(30, 2) + 1);
	EXPECT_EQ(dest.getPixel(31, 2), 0);

	// The destination's own position counts: a destination at (10, 1) takes the sprite drawn
	// at (5, 0) from sprite column 5 and row 1 on, cut off at its edges.
	Surface moved(8, 2, 10, 1);
	sprite.blitShaded(&moved, 5, 0, 0);
	for (int y = 0; y < 2; ++y)
		for (int x = 0; x < 8; ++x)
			ASSERT_EQ(moved.getPixel(x, y), pixel(x + 5, y + 1)) << x << "," << y;

	// Entirely outside: nothing happens (and nothing is touched out of bounds).
	Surface far(4, 4, 100, 100);
	sprite.blitShaded(&far, -50, -50, 0);
	// The destination covers columns 100 to 103, so a sprite at 104 misses it by a single column.
	sprite.blitShaded(&far, 104, 100, 0);
	for (int y = 0; y < 4; ++y)
		for (int x = 0; x < 4; ++x)
			ASSERT_EQ(far.getPixel(x, y), 0);
}

TEST(Surface, LoadImageReplacesThePictureAndKeepsItOnFailure)
{
	TempDir dir;
	SDL_Color colors[256];
	greyRamp(colors);
	Surface picture(5, 3);
	picture.setPalette(colors);
	picture.setPixel(4, 2, 77);
	std::string path = dir.path() + "picture.bmp";
	ASSERT_EQ(SDL_SaveBMP(picture.getSurface(), path.c_str()), 0);

	Surface s(2, 2);
	s.loadImage(path);
	EXPECT_EQ(s.getWidth(), 5);
	EXPECT_EQ(s.getHeight(), 3);
	// Finding the same index shows that the picture stayed 8-bit and its colours were not mapped
	// anew.
	EXPECT_EQ(s.getPixel(4, 2), 77);

	// A picture SDL_image made can still be copied and resized.
	Surface c(s);
	EXPECT_EQ(c.getPixel(4, 2), 77);
	s.resize(6, 3);
	EXPECT_EQ(s.getPixel(4, 2), 77);

	std::string missing = dir.path() + "missing.png";
	try
	{
		s.loadImage(missing);
		FAIL();
	}
	catch (const Exception &e)
	{
		// rfind with position 0 can only match at the start, so this tests for a prefix and leaves
		// the reason after the colon open.
		EXPECT_EQ(std::string(e.what()).rfind(missing + ":", 0), 0u) << e.what();
	}
	EXPECT_EQ(s.getWidth(), 6);
	EXPECT_EQ(s.getPixel(4, 2), 77);

	// The file begins with the BMP signature, so it fails on its content and not for want of a
	// known type.
	std::string broken = dir.write("broken.bmp", "BM not really a picture");
	EXPECT_THROW(s.loadImage(broken), Exception);
	EXPECT_EQ(s.getPixel(4, 2), 77);
}
