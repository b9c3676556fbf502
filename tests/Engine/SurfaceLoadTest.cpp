/*
 * Feeds small files in the SCR, SPK and BDY picture formats to Surface's loaders and compares the
 * resulting pixels. Most surfaces start filled with 9, so a 9 left afterwards marks a pixel the
 * loader did not touch, while a 0 marks one written as transparent. Short, cut and over-long
 * inputs are spelled out as bytes; larger pictures come from a seeded generator, are encoded by
 * the fixture writers and must read back unchanged. The files of a test live in its own TempDir.
 */
#include <gtest/gtest.h>
#include "Engine/Exception.h"
#include "Engine/Surface.h"
#include "fixtures/BdyWriter.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/ScrWriter.h"
#include "fixtures/SpkWriter.h"
#include "Support/TempDir.h"
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

std::vector<uint8_t> pixelsOf(const Surface &s)
{
	// Pixel (x, y) ends up at index y * width + x, the order in which the sample pictures are laid
	// out. Going through getPixel keeps the padding at the row ends out of the result.
	std::vector<uint8_t> v;
	for (int y = 0; y < s.getHeight(); ++y)
		for (int x = 0; x < s.getWidth(); ++x)
			v.push_back(s.getPixel(x, y));
	return v;
}

/// A surface with every pixel set to fill, so that untouched pixels show.
Surface filled(int width, int height, Uint8 fill)
{
	Surface s(width, height);
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
			s.setPixel(x, y, fill);
	return s;
}

/// A picture with runs, single pixels and transparent stretches.
std::vector<uint8_t> samplePicture(int width, int height, unsigned seed)
{
	// std::mt19937 yields the same sequence for a seed on every standard library, and its raw
	// values are used without a distribution, so a failing picture can be reproduced anywhere.
	std::mt19937 rng(seed);
	std::vector<uint8_t> v(static_cast<size_t>(width * height));
	for (size_t i = 0; i < v.size();)
	{
		// Stretches of 1 to 200 pixels can exceed the longest single BDY code and run across row
		// ends, so the writers have to split them.
		size_t run = 1 + rng() % 200;
		uint8_t value = (rng() % 3 == 0) ? 0 : static_cast<uint8_t>(rng());
		bool noisy = rng() % 2 == 0;
		// A noisy stretch ignores value and draws a fresh byte for each pixel, which gives the
		// encoders hardly anything to repeat.
		for (size_t j = 0; j < run && i < v.size(); ++j, ++i)
			v[i] = noisy ? static_cast<uint8_t>(rng()) : value;
	}
	return v;
}

}

TEST(SurfaceLoad, ScrFillsRowByRowAndToleratesAnyLength)
{
	TempDir dir;
	Surface s = filled(4, 3, 9);
	// Six bytes fill row 0 and half of row 1; the remaining six pixels keep their 9.
	s.loadScr(dir.write("short.scr", std::string("\x01\x02\x03\x04\x05\x06", 6)));
	EXPECT_EQ(pixelsOf(s), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 9, 9, 9, 9, 9, 9}));

	std::vector<uint8_t> picture = samplePicture(4, 3, 1);
	std::vector<uint8_t> longer = picture;
	// Only 12 of the 100 bytes fit a 4x3 surface; the 88 trailing 42s must be ignored.
	longer.resize(100, 42);
	s.loadScr(dir.write("long.scr", encodeScr(longer)));
	EXPECT_EQ(pixelsOf(s), picture);

	Surface wide(320, 200);
	std::vector<uint8_t> screen = samplePicture(320, 200, 2);
	writeScr(dir.path() + "screen.scr", screen);
	wide.loadScr(dir.path() + "screen.scr");
	EXPECT_EQ(pixelsOf(wide), screen);
}

TEST(SurfaceLoad, SpkRunsOfPairs)
{
	TempDir dir;
	Surface s = filled(4, 3, 9);
	// Six transparent pixels, then two literal pixels, a skipped word and one more literal pair.
	ByteWriter w;
	// Counts are in pairs of pixels: 0xFFFF with 3 writes six zeros over the 9s, and 0xFFFE with 1
	// copies two bytes. 0xFFFD takes no count here and writes nothing, so 0x13 and 0x14 follow
	// directly at indexes 8 and 9, and the last two pixels stay 9.
	w.u16(0xFFFF).u16(3).u16(0xFFFE).u16(1).u8(0x11).u8(0x12).u16(0xFFFD).u16(0xFFFE).u16(1).u8(0x13).u8(0x14);
	s.loadSpk(dir.write("a.spk", w.str()));
	EXPECT_EQ(pixelsOf(s), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0x11, 0x12, 0x13, 0x14, 9, 9}));

	// Counts of 0 write nothing; a run past the last row and an odd trailing byte are dropped.
	Surface t = filled(2, 2, 9);
	ByteWriter z;
	// Three pairs are six bytes for a surface of four pixels: 1 to 4 land, 5 and 6 fall past the
	// end, and 7 is only half a word.
	z.u16(0xFFFE).u16(0).u16(0xFFFF).u16(0).u16(0xFFFE).u16(3).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u8(7);
	t.loadSpk(dir.write("b.spk", z.str()));
	EXPECT_EQ(pixelsOf(t), (std::vector<uint8_t>{1, 2, 3, 4}));

	// A literal run cut short by the end of the file keeps what it has.
	Surface u = filled(2, 2, 9);
	u.loadSpk(dir.write("c.spk", ByteWriter().u16(0xFFFE).u16(2).u8(5).str()));
	EXPECT_EQ(pixelsOf(u), (std::vector<uint8_t>{5, 9, 9, 9}));

	// A hostile run length far beyond the surface ends quickly and stays in bounds.
	Surface v = filled(2, 2, 9);
	ByteWriter big;
	// Each run asks for 65535 pairs, or 131070 pixels, and there are a thousand of them for a
	// surface of four.
	for (int i = 0; i < 1000; ++i)
		big.u16(0xFFFF).u16(0xFFFF);
	v.loadSpk(dir.write("d.spk", big.str()));
	EXPECT_EQ(pixelsOf(v), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(SurfaceLoad, BdyRunsStopAtTheRowEnd)
{
	// A code up to 128 is followed by that many plus one literal bytes. A higher code repeats the
	// next byte 257 - code times: 129 gives 128 copies, 249 gives 8 and 255 gives 2.
	TempDir dir;
	struct Case
	{
		std::string name;
		std::vector<uint8_t> file;
		std::function<void(const Surface &)> check;
	} cases[] = {
		{"literal of one", {0, 7}, [](const Surface &s) { EXPECT_EQ(s.getPixel(0, 0), 7); EXPECT_EQ(s.getPixel(1, 0), 9); }},
		{"repeat 128 times", {129, 4}, [](const Surface &s) {
			 // 128 copies on a 10-wide row: only the row's 10 land, the next row is untouched.
			 for (int x = 0; x < 10; ++x)
				 EXPECT_EQ(s.getPixel(x, 0), 4);
			 EXPECT_EQ(s.getPixel(0, 1), 9);
		 }},
		{"repeat twice", {255, 3, 0, 8}, [](const Surface &s) {
			 EXPECT_EQ(s.getPixel(0, 0), 3);
			 EXPECT_EQ(s.getPixel(1, 0), 3);
			 EXPECT_EQ(s.getPixel(2, 0), 8);
		 }},
		{"repeat of 8 from column 5", {4, 1, 1, 1, 1, 1, 249, 6, 0, 2}, [](const Surface &s) {
			 // Five literals fill columns 0 to 4, so only five of the eight copies fit the row.
			 // The other three are dropped, and the next code starts at column 0 of row 1.
			 for (int x = 5; x < 10; ++x)
				 EXPECT_EQ(s.getPixel(x, 0), 6) << x;
			 EXPECT_EQ(s.getPixel(0, 1), 2);
			 EXPECT_EQ(s.getPixel(1, 1), 9);
		 }},
		{"literal cut by the file end", {5, 1, 2}, [](const Surface &s) {
			 // Code 5 announces six bytes, but two are there; those two are kept.
			 EXPECT_EQ(s.getPixel(1, 0), 2);
			 EXPECT_EQ(s.getPixel(2, 0), 9);
		 }},
		{"code without its byte", {200}, [](const Surface &s) { EXPECT_EQ(s.getPixel(0, 0), 9); }},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		Surface s = filled(10, 3, 9);
		s.loadBdy(dir.write("x.bdy", std::string(c.file.begin(), c.file.end())));
		c.check(s);
	}

	// A literal of 129 bytes (code 128) on a 200-wide row.
	Surface s = filled(200, 1, 9);
	ByteWriter w;
	w.u8(128).fill(129, 5);
	s.loadBdy(dir.write("y.bdy", w.str()));
	// The 129 bytes cover columns 0 to 128, which makes column 129 the first untouched one.
	EXPECT_EQ(s.getPixel(128, 0), 5);
	EXPECT_EQ(s.getPixel(129, 0), 9);
}

TEST(SurfaceLoad, WrittenPicturesReadBack)
{
	TempDir dir;
	// Widths 1 and 7 give 13 and 91 pixels, odd counts that SPK's pairs cannot match exactly. A
	// row of 320 is longer than any single BDY code can cover.
	const int widths[] = {1, 7, 320};
	for (int width : widths)
	{
		SCOPED_TRACE(width);
		std::vector<uint8_t> picture = samplePicture(width, 13, static_cast<unsigned>(width));
		Surface bdy = filled(width, 13, 9);
		writeBdy(dir.path() + "p.bdy", width, picture);
		bdy.loadBdy(dir.path() + "p.bdy");
		EXPECT_EQ(pixelsOf(bdy), picture);

		Surface spk = filled(width, 13, 9);
		writeSpk(dir.path() + "p.spk", picture);
		spk.loadSpk(dir.path() + "p.spk");
		EXPECT_EQ(pixelsOf(spk), picture);
	}
}

TEST(SurfaceLoad, MissingFilesThrowAndKeepThePicture)
{
	TempDir dir;
	const std::string path = dir.path() + "NOPE.SCR";
	using Loader = void (Surface::*)(const std::string &);
	// One loop serves all three loaders through a member pointer, since they share the signature,
	// the message and the guarantee.
	for (Loader load : {&Surface::loadScr, &Surface::loadSpk, &Surface::loadBdy})
	{
		Surface s = filled(2, 2, 9);
		try
		{
			(s.*load)(path);
			FAIL();
		}
		catch (const Exception &e)
		{
			EXPECT_EQ(std::string(e.what()), path + " not found");
		}
		// The old pixel must survive the throw, so a loader may not clear the surface before it
		// has found the file.
		EXPECT_EQ(s.getPixel(1, 1), 9);
	}
}
