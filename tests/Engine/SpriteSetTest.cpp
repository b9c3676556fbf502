/*
 * Checks how SpriteSet turns PCK, TAB and DAT files into numbered frames, and how frames are
 * added, replaced and copied. Most tests write a few bytes to a temporary directory, load them and
 * compare pixels, with pixelsOf flattening a frame row by row. One test sends generated frames
 * through the fixture writers and expects both formats to give them back. Others feed cut-off or
 * oversized data, or name files that do not exist, to pin down what is left in the set afterwards.
 */
#include <gtest/gtest.h>
#include "Engine/Exception.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/DatStripWriter.h"
#include "fixtures/PckWriter.h"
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
	std::vector<uint8_t> v;
	for (int y = 0; y < s.getHeight(); ++y)
		for (int x = 0; x < s.getWidth(); ++x)
			v.push_back(s.getPixel(x, y));
	return v;
}

// The seed fixes the picture, so a failure can be repeated. Seeds 0 to 4 leave 0, 1, 2, 3 and 0
// rows blank at the top. Colours run from 1 to 253, because a PCK uses 254 and 255 as its skip and
// end marks.
std::vector<uint8_t> sampleFrame(int width, int height, unsigned seed)
{
	std::mt19937 rng(seed);
	std::vector<uint8_t> v(static_cast<size_t>(width * height));
	// Transparent top rows, then a mix of colours and gaps.
	for (size_t i = static_cast<size_t>(width) * (seed % 4); i < v.size(); ++i)
		v[i] = (rng() % 3 == 0) ? 0 : static_cast<uint8_t>(1 + rng() % 253);
	return v;
}

}

TEST(SpriteSet, PckFrameSkipsRowsAndPixels)
{
	TempDir dir;
	// Read in order: skip 2 rows, then FE 05 skips 5 pixels, 11 is a pixel and FF ends the frame.
	// The pixel therefore lands at index 2 * 32 + 5 = 69.
	std::string pck = dir.write("A.PCK", std::string("\x02\xFE\x05\x11\xFF", 5));
	SpriteSet set(32, 4);
	set.loadPck(pck, "");
	Surface *frame = set.getFrame(0);
	ASSERT_NE(frame, nullptr);
	EXPECT_EQ(set.getFrame(1), nullptr);
	std::vector<uint8_t> expected(32 * 4, 0);
	expected[2 * 32 + 5] = 0x11;
	EXPECT_EQ(pixelsOf(*frame), expected);
	EXPECT_EQ(frame->getX(), 0);
	EXPECT_EQ(frame->getSurface()->format->BitsPerPixel, 8);
}

TEST(SpriteSet, TabSizeGivesTheFrameCount)
{
	TempDir dir;
	// Three frames in the PCK; the TAB values are not used to seek.
	std::string pck = dir.write("B.PCK", std::string("\x00\x01\xFF\x00\x02\xFF\x01\x03\xFF", 9));
	// A TAB entry takes two bytes, so 6 bytes mean three frames, and the odd seventh byte adds
	// none.
	for (size_t tabSize : {6u, 7u})
	{
		SpriteSet set(2, 2);
		set.loadPck(pck, dir.write("B.TAB", std::string(tabSize, '\x7F')));
		ASSERT_NE(set.getFrame(2), nullptr) << tabSize;
		EXPECT_EQ(set.getFrame(3), nullptr);
		EXPECT_EQ(set.getFrame(0)->getPixel(0, 0), 1);
		EXPECT_EQ(set.getFrame(1)->getPixel(0, 0), 2);
		EXPECT_EQ(set.getFrame(2)->getPixel(0, 1), 3);
	}
}

TEST(SpriteSet, ATabLongerThanThePckCanHoldMakesNoMoreFrames)
{
	TempDir dir;
	// Three frames of 9 bytes: a frame takes at least its row byte and its end mark, but the
	// last may end with the file, so 9 bytes hold at most 5 frames whatever the TAB says.
	std::string pck = dir.write("E.PCK", std::string("\x00\x01\xFF\x00\x02\xFF\x01\x03\xFF", 9));
	SpriteSet set(32, 40);
	// The 4102 bytes stand for 2051 entries, yet the PCK's size caps the count: four frames of 2
	// bytes and a last one of 1 make 9 bytes, hence 5.
	set.loadPck(pck, dir.write("E.TAB", std::string(6, '\x7F') + std::string(4096, '\0')));
	EXPECT_EQ(set.getFrames().size(), 5u);
	EXPECT_EQ(set.getFrame(1)->getPixel(0, 0), 2);
	EXPECT_EQ(set.getFrame(2)->getPixel(0, 1), 3);
	// An empty PCK holds none.
	SpriteSet empty(32, 40);
	empty.loadPck(dir.write("F.PCK", ""), dir.write("F.TAB", std::string(60, '\0')));
	EXPECT_TRUE(empty.getFrames().empty());
}

TEST(SpriteSet, ShortOrHostilePckStaysInBounds)
{
	TempDir dir;
	// The file ends inside frame 1: frame 1 keeps what it got and frame 2 stays transparent.
	// Pixels past the frame's end and a huge row skip are dropped.
	ByteWriter w;
	// Frame 0 gets ten pixels of 4, of which the 3x2 picture holds six, and 255 ends it. Frame 1
	// begins with a skip of 255 rows, so the 6 after its one-pixel skip falls outside. Nothing
	// remains for frame 2.
	w.u8(0).fill(10, 4).u8(255).u8(255).u8(254).u8(1).u8(6);
	std::string pck = dir.write("C.PCK", w.str());
	SpriteSet set(3, 2);
	set.loadPck(pck, dir.write("C.TAB", std::string(6, '\0')));
	EXPECT_EQ(pixelsOf(*set.getFrame(0)), (std::vector<uint8_t>(6, 4)));
	EXPECT_EQ(pixelsOf(*set.getFrame(1)), (std::vector<uint8_t>(6, 0)));
	EXPECT_EQ(pixelsOf(*set.getFrame(2)), (std::vector<uint8_t>(6, 0)));

	SpriteSet skip(3, 2);
	// One row of 3 plus a skip of 2 puts the 8 at index 5, the last pixel. The closing 254 has no
	// count after it because the file ends there.
	skip.loadPck(dir.write("D.PCK", ByteWriter().u8(1).u8(254).u8(2).u8(8).u8(254).str()), "");
	EXPECT_EQ(pixelsOf(*skip.getFrame(0)), (std::vector<uint8_t>{0, 0, 0, 0, 0, 8}));
}

TEST(SpriteSet, WrittenSetsReadBack)
{
	TempDir dir;
	std::vector<std::vector<uint8_t>> frames;
	for (unsigned i = 0; i < 5; ++i)
		frames.push_back(sampleFrame(32, 40, i));
	frames.push_back(std::vector<uint8_t>(32 * 40, 0));
	writePck(dir.path() + "UNIT.PCK", dir.path() + "UNIT.TAB", 32, 40, frames);
	SpriteSet pck(32, 40);
	pck.loadPck(dir.path() + "UNIT.PCK", dir.path() + "UNIT.TAB");

	// The same frames go through the second format, so both loaders are held to one expected
	// result.
	writeDatStrip(dir.path() + "STRIP.DAT", frames);
	SpriteSet dat(32, 40);
	dat.loadDat(dir.path() + "STRIP.DAT");

	for (size_t i = 0; i < frames.size(); ++i)
	{
		ASSERT_NE(pck.getFrame(static_cast<int>(i)), nullptr) << i;
		EXPECT_EQ(pixelsOf(*pck.getFrame(static_cast<int>(i))), frames[i]) << i;
		ASSERT_NE(dat.getFrame(static_cast<int>(i)), nullptr) << i;
		EXPECT_EQ(pixelsOf(*dat.getFrame(static_cast<int>(i))), frames[i]) << i;
	}
	EXPECT_EQ(pck.getFrame(6), nullptr);
	EXPECT_EQ(dat.getFrame(6), nullptr);
}

TEST(SpriteSet, DatStripIgnoresThePartFrame)
{
	TempDir dir;
	// A 32x32 frame takes 1024 bytes, so 4100 bytes hold four frames and 4 bytes over. The 9 is
	// the first of those leftovers; frame 3 must still end in a 5.
	std::string strip(4100, '\x05');
	strip[4096] = '\x09';
	SpriteSet set(32, 32);
	set.loadDat(dir.write("S.DAT", strip));
	EXPECT_NE(set.getFrame(3), nullptr);
	EXPECT_EQ(set.getFrame(4), nullptr);
	EXPECT_EQ(set.getFrame(3)->getPixel(31, 31), 5);

	SpriteSet tooShort(32, 32);
	tooShort.loadDat(dir.write("T.DAT", std::string(1000, '\x05')));
	EXPECT_EQ(tooShort.getFrame(0), nullptr);

	// A width of 0 makes the frame size 0 bytes, which cannot be used to divide the file; the set
	// stays empty.
	SpriteSet empty(0, 32);
	empty.loadDat(dir.path() + "S.DAT");
	EXPECT_EQ(empty.getFrame(0), nullptr);
}

TEST(SpriteSet, FramesAreAddedReplacedAndCopied)
{
	SpriteSet set(4, 3);
	EXPECT_EQ(set.getFrame(7), nullptr);
	EXPECT_EQ(set.getFrame(7), nullptr); // looking did not create it
	Surface *first = set.addFrame(7);
	first->setPixel(1, 1, 3);
	// Adding at a used index gives a blank frame: the 3 written through first is gone, and first
	// is not used again.
	Surface *second = set.addFrame(7);
	EXPECT_EQ(set.getFrame(7), second);
	EXPECT_EQ(second->getPixel(1, 1), 0);
	EXPECT_EQ(second->getWidth(), 4);
	EXPECT_EQ(second->getHeight(), 3);

	second->setPixel(2, 2, 6);
	SDL_Color colors[256] = {};
	colors[6] = {10, 20, 30, 255};
	set.setPalette(colors);
	EXPECT_EQ(set.getFrame(7)->getSurface()->format->palette->colors[6].g, 20);

	SpriteSet copy(set);
	ASSERT_NE(copy.getFrame(7), nullptr);
	EXPECT_NE(copy.getFrame(7), set.getFrame(7));
	EXPECT_EQ(copy.getFrame(7)->getPixel(2, 2), 6);
	EXPECT_EQ(copy.getWidth(), 4);
	EXPECT_EQ(copy.getHeight(), 3);
}

TEST(SpriteSet, MissingFilesThrow)
{
	TempDir dir;
	std::string pck = dir.write("E.PCK", std::string("\x00\x01\xFF", 3));
	std::string missing = dir.path() + "MISSING";
	// Returns an empty string when nothing is thrown, so a load that wrongly succeeds fails the
	// comparison.
	auto message = [](const std::function<void()> &f) -> std::string {
		try
		{
			f();
		}
		catch (const Exception &e)
		{
			return e.what();
		}
		return "";
	};
	SpriteSet set(2, 2);
	EXPECT_EQ(message([&] { set.loadPck(pck, missing + ".TAB"); }), missing + ".TAB not found");
	EXPECT_EQ(message([&] { set.loadPck(missing + ".PCK", ""); }), missing + ".PCK not found");
	EXPECT_EQ(message([&] { set.loadDat(missing + ".DAT"); }), missing + ".DAT not found");
	// The PCK in the first call was valid, so this shows that a missing TAB leaves no frame
	// behind.
	EXPECT_EQ(set.getFrame(0), nullptr);
}
