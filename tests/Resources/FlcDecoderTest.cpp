/*
 * Builds videos in memory with FlcWriter and checks the pixels, palette, log lines and exceptions
 * that FlcDecoder produces from them. Frames are read in order onto one picture that persists, so
 * a delta frame is judged against what the frames before it left behind. Some chunks are encoded
 * by hand to pin down the format, others by the writer for a round trip. The remaining tests
 * damage headers, chunks or file lengths and check how each is refused.
 */
#include <gtest/gtest.h>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Resources/Video/FlcDecoder.h"
#include "Support/TempDir.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/FlcWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

typedef std::vector<uint8_t> Picture;

// Builds binary data from numbers, so zero bytes and values up to 255 can be written without
// ending the string early.
std::string bytes(std::initializer_list<int> values)
{
	std::string s;
	for (int v : values)
		s.push_back(static_cast<char>(v));
	return s;
}

/// A log of its own, so that a test can look for the lines it expects.
struct FlcLogTest : ::testing::Test
{
	TempDir dir;
	std::string oldPath;
	int oldThreshold = 0;
	void SetUp() override
	{
		oldPath = Logger::logFilePath();
		oldThreshold = Logger::logThreshold;
		Logger::logFilePath() = dir.path() + "orvane.log";
		// Warnings and information lines must reach the log whatever threshold was set before, as
		// the tests search for them.
		Logger::logThreshold = LOG_INFO;
	}
	void TearDown() override
	{
		// The path and threshold belong to the whole process. TearDown also runs after a failed
		// ASSERT, so later tests get them back.
		Logger::logFilePath() = oldPath;
		Logger::logThreshold = oldThreshold;
	}
	std::string log() const { return dir.read("orvane.log"); }
};

// Names the suite for tests that need the log. GoogleTest does not allow TEST and TEST_F in one
// suite, so the plain tests use FlcDecoder instead.
typedef FlcLogTest FlcDecoderTest;

void expectColour(const SDL_Color &c, int r, int g, int b)
{
	EXPECT_EQ(c.r, r);
	EXPECT_EQ(c.g, g);
	EXPECT_EQ(c.b, b);
}

}

TEST_F(FlcDecoderTest, EachChunkTypeDecodesFrameByFrame)
{
	const int w = 8;
	// Byte run: a repeat, a copy then a repeat, a copy, an untouched row, a repeat.
	ByteWriter brun;
	// Each row starts with its packet count. In a byte run a positive count repeats one byte and a
	// negative one copies: 8 then 5 gives eight 5s, while 0xFD is -3 and copies three bytes.
	brun.u8(1).u8(8).u8(5);
	brun.u8(2).u8(0xFD).bytes(bytes({1, 2, 3})).u8(5).u8(9);
	brun.u8(1).u8(0xF8).bytes(bytes({0, 1, 2, 3, 4, 5, 6, 7}));
	brun.u8(0);
	brun.u8(1).u8(8).u8(2);
	// Word delta: skip two lines, an ignored word, pairs copied and repeated; a line left
	// alone; a line changed after it.
	ByteWriter ss2;
	// 0xFFFE is -2, the lines to skip, so the three counted lines are 2, 3 and 4. Packets here
	// count words: skip 2, copy one pair (7, 8), then 0xFE is -2 and repeats the pair (4, 6)
	// twice. Row 2 goes from 0 1 2 3 4 5 6 7 to 0 1 7 8 4 6 4 6.
	ss2.u16(3).u16(0xFFFE).u16(0x8005).u16(2).u8(2).u8(1).bytes(bytes({7, 8})).u8(0).u8(0xFE).bytes(bytes({4, 6}));
	ss2.u16(0);
	ss2.u16(1).u8(6).u8(1).bytes(bytes({3, 3}));
	// Byte delta from line 1: -3 repeats the byte 7, then a copy after a skip.
	ByteWriter lc;
	// The signs are the reverse of the byte run's: here positive copies and negative repeats. Skip
	// 1, three 7s, skip 2, copy 8 and 9 turns row 1 from 1 2 3 9 9 9 9 9 into 1 7 7 7 9 9 8 9.
	lc.u16(1).u16(2).u8(2).u8(1).u8(0xFD).u8(7).u8(2).u8(2).bytes(bytes({8, 9})).u8(0);
	Picture copy(40);
	for (size_t i = 0; i < copy.size(); ++i)
		copy[i] = static_cast<uint8_t>(3 * i);

	FlcWriter writer(w, 5, 70);
	writer.frame({flcColour256Chunk({{0, {{10, 20, 30}, {40, 50, 60}}}, {10, {{1, 2, 3}}}}), flcChunk(15, brun.str())});
	writer.frame({flcBlackChunk()}, 0, FlcWriter::PrefixType);
	writer.frame({flcChunk(7, ss2.str())});
	writer.frame({flcChunk(12, lc.str())});
	writer.frame({flcColour64Chunk({{2, {{63, 1, 0}}}}), flcStampChunk(), flcChunk(99, "xyz")});
	writer.frame({flcBlackChunk()});
	writer.frame({flcCopyChunk(copy)});
	FlcDecoder d(writer.str(), "each.flc");
	EXPECT_EQ(d.getWidth(), 8);
	EXPECT_EQ(d.getHeight(), 5);
	// The prefix frame is counted too, although it draws nothing.
	EXPECT_EQ(d.getFrames(), 7);
	EXPECT_DOUBLE_EQ(d.getSpeed(), 70);

	Picture p = {5, 5, 5, 5, 5, 5, 5, 5, 1, 2, 3, 9, 9, 9, 9, 9, 0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0,
				 2, 2, 2, 2, 2, 2, 2, 2};
	d.readFrame();
	EXPECT_EQ(d.getPixels(), p);
	// Each packet starts at its own index: the second one writes colour 10, not 12.
	EXPECT_EQ(d.getPaletteFirst(), 0);
	// The range runs from the lowest to the highest colour written, 0 to 10, and includes the
	// untouched ones between.
	EXPECT_EQ(d.getPaletteCount(), 11);
	expectColour(d.getPalette()[0], 10, 20, 30);
	expectColour(d.getPalette()[1], 40, 50, 60);
	expectColour(d.getPalette()[10], 1, 2, 3);
	expectColour(d.getPalette()[12], 0, 0, 0);

	ASSERT_TRUE(d.hasFrame());
	EXPECT_EQ(d.getHeader().type, FlcDecoder::PrefixType);
	d.readFrame();
	EXPECT_EQ(d.getPixels(), p) << "a prefix frame is skipped";

	d.readFrame();
	// The range describes the latest frame only, and this one has no palette chunk. The colours
	// themselves stay, as the check of colour 1 further down shows.
	EXPECT_EQ(d.getPaletteCount(), 0);
	std::copy_n(Picture{0, 1, 7, 8, 4, 6, 4, 6}.begin(), w, p.begin() + 2 * w);
	std::copy_n(Picture{2, 2, 2, 2, 2, 2, 3, 3}.begin(), w, p.begin() + 4 * w);
	EXPECT_EQ(d.getPixels(), p);

	d.readFrame();
	std::copy_n(Picture{1, 7, 7, 7, 9, 9, 8, 9}.begin(), w, p.begin() + w);
	EXPECT_EQ(d.getPixels(), p);

	d.readFrame();
	EXPECT_EQ(d.getPixels(), p);
	EXPECT_EQ(d.getPaletteFirst(), 2);
	EXPECT_EQ(d.getPaletteCount(), 1);
	// This chunk type holds levels from 0 to 63, which are multiplied by 4: 63 becomes 252 and 1
	// becomes 4.
	expectColour(d.getPalette()[2], 252, 4, 0);
	expectColour(d.getPalette()[1], 40, 50, 60);
	EXPECT_NE(log().find("[WARN]\tIeek an non implemented chunk type:99\n"), std::string::npos) << log();

	d.readFrame();
	EXPECT_EQ(d.getPixels(), Picture(40, 0));
	d.readFrame();
	EXPECT_EQ(d.getPixels(), copy);
	EXPECT_FALSE(d.hasFrame());

	d.rewind();
	// Rewinding loads the first frame's header again, so its type can be read without calling
	// hasFrame first.
	EXPECT_EQ(d.getHeader().type, FlcDecoder::FrameType);
}

TEST(FlcDecoder, FliSpeedIsInSeventieths)
{
	FlcWriter writer(2, 2, 5, true);
	FlcDecoder d(writer.str(), "a.fli");
	EXPECT_TRUE(d.isFli());
	// 5 / 70 s = 71.4286 ms; an FLC's speed is already in milliseconds.
	EXPECT_NEAR(d.getSpeed(), 71.4286, 1e-4);
}

// The writer's encoders, decoded again: each picture must come back exactly.
TEST(FlcDecoder, WrittenPicturesDecodeToThemselves)
{
	struct Case
	{
		int width;
		bool fli;
	};
	// A width of 600 needs skips and runs longer than a one-byte count can hold. A width of 7
	// leaves an odd pixel that word pairs cannot cover.
	for (const Case &c : {Case{600, false}, Case{600, true}, Case{7, false}, Case{7, true}})
	{
		SCOPED_TRACE(std::to_string(c.width) + (c.fli ? " fli" : " flc"));
		const int h = 6;
		const size_t size = static_cast<size_t>(c.width) * h;
		// The fixed seed makes the noise the same on every run, so a failure can be repeated.
		uint32_t seed = 12345;
		auto noise = [&seed] { return static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 24); };
		std::vector<Picture> pictures;
		Picture p(size);
		for (size_t i = 0; i < size; ++i) // long runs, then noise
			p[i] = i % static_cast<size_t>(c.width) < static_cast<size_t>(c.width) / 2 ? static_cast<uint8_t>(i / 300)
																						: noise();
		pictures.push_back(p);
		pictures.push_back(p); // nothing changed
		p[size - 1] ^= 0xFF;   // only the last pixel: every line before it skipped
		pictures.push_back(p);
		for (size_t i = 0; i < size; i += 2) // every other pixel: more packets than a line holds
			p[i] = noise();
		pictures.push_back(p);
		std::fill(p.begin() + 3, p.end() - 2, 200); // a long repeat
		pictures.push_back(p);

		std::vector<FlcColour> colours(256);
		// The levels stay within 0 to 63 so that an FLI can store them without loss. Colour 5 is
		// (5 / 4, 63 - 1, 5) = (1, 62, 5).
		for (int i = 0; i < 256; ++i)
			colours[i] = {static_cast<uint8_t>(i / 4), static_cast<uint8_t>(63 - i / 4), static_cast<uint8_t>(i % 64)};
		FlcWriter writer(c.width, h, 10, c.fli);
		writer.picture(pictures[0], colours);
		for (size_t i = 1; i < pictures.size(); ++i)
			writer.picture(pictures[i]);
		FlcDecoder d(writer.str(), "round.flc");
		for (size_t i = 0; i < pictures.size(); ++i)
		{
			ASSERT_TRUE(d.hasFrame());
			d.readFrame();
			EXPECT_EQ(d.getPixels(), pictures[i]) << "picture " << i;
		}
		// An FLI's levels come back multiplied by 4, an FLC's unchanged.
		const int scale = c.fli ? 4 : 1;
		expectColour(d.getPalette()[255], 63 * scale, 0, 63 * scale);
		expectColour(d.getPalette()[5], 1 * scale, 62 * scale, 5 * scale);
	}
}

TEST(FlcDecoder, RefusesHeadersThatAreNotVideos)
{
	struct Case
	{
		const char *name;
		std::string data;
		const char *message;
	};
	// With no frames the file is just its 128-byte header, so cutting it to 100 leaves the header
	// incomplete.
	const std::string good = FlcWriter(8, 4, 5).str();
	const Case cases[] = {
		{"short", good.substr(0, 100), "the header needs 128 bytes, the file has 100"},
		{"foreign type", FlcWriter(8, 4, 5).type(0x1234).str(), "not an FLI or FLC file (type 4660)"},
		{"huge", FlcWriter(5000, 4, 5).str(), "picture of 5000x4 is larger than 4096x4096"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		try
		{
			FlcDecoder d(c.data, "bad.flc");
			ADD_FAILURE() << "accepted";
		}
		catch (const Exception &e)
		{
			EXPECT_EQ(std::string(e.what()), std::string("bad.flc: ") + c.message);
		}
	}
}

// Hostile frames of an 8x4 video: each is refused with the file, the frame and what is
// wrong, and nothing is read or written outside the data and the picture.
TEST(FlcDecoder, RefusesChunksThatLeaveTheFrameOrThePicture)
{
	struct Case
	{
		const char *name;
		std::vector<std::string> chunks;
		const char *message;
	};
	const std::string brunRow = bytes({1, 8, 1});
	std::string chunkTooBig = flcChunk(13, "abcd");
	// The size is little-endian and comes first, so this byte alone makes it 100, more than the
	// frame holds. The 3 below is less than the 6 bytes of a chunk header.
	chunkTooBig[0] = 100;
	std::string chunkTooSmall = flcChunk(13, "");
	chunkTooSmall[0] = 3;
	const Case cases[] = {
		{"byte run past the row", {flcChunk(15, bytes({1, 9, 1}))}, "chunk type 15: writes 9 pixels at line 0, column 0"},
		{"byte run copy past the row", {flcChunk(15, bytes({2, 0xFE, 1, 2, 0xF9, 1, 2, 3, 4, 5, 6, 7}))}, "writes 7 pixels at line 0, column 2"},
		{"byte run cut short", {flcChunk(15, brunRow + brunRow)}, "chunk type 15: unexpected end"},
		{"word delta below the picture", {flcChunk(7, bytes({1, 0, 0xFC, 0xFF, 1, 0, 0, 1, 1, 1}))}, "at line 4"},
		{"word delta copy past the row", {flcChunk(7, bytes({1, 0, 1, 0, 6, 2, 1, 1, 1, 1}))}, "writes 4 pixels at line 0, column 6"},
		{"word delta repeat past the row", {flcChunk(7, bytes({1, 0, 1, 0, 0, 0xFB, 1, 1}))}, "writes 10 pixels"},
		{"word delta cut short", {flcChunk(7, bytes({2, 0, 0, 0}))}, "unexpected end"},
		{"byte delta below the picture", {flcChunk(12, bytes({4, 0, 1, 0, 1, 0, 1, 9}))}, "at line 4"},
		{"byte delta repeat past the row", {flcChunk(12, bytes({0, 0, 1, 0, 1, 5, 0xFC, 1}))}, "at line 0, column 5"},
		{"byte delta skip past the row", {flcChunk(12, bytes({0, 0, 1, 0, 1, 200, 1, 1}))}, "column 200"},
		{"palette past colour 255", {flcColour256Chunk({{250, std::vector<FlcColour>(10, {1, 1, 1})}})}, "runs past colour 255"},
		{"palette cut short", {flcChunk(4, bytes({1, 0, 0, 2, 1, 2, 3}))}, "chunk type 4: unexpected end"},
		{"copy cut short", {flcCopyChunk(Picture(31))}, "chunk type 16: unexpected end"},
		{"chunk larger than the frame", {chunkTooBig}, "chunk type 13 has size 100"},
		{"chunk smaller than its header", {chunkTooSmall}, "chunk type 13 has size 3"},
		{"more chunks than the frame holds", {flcBlackChunk(), ""}, "chunk 2 of 2 lies past the end of the frame"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		FlcWriter writer(8, 4, 5);
		writer.frame({flcBlackChunk()}).frame(c.chunks);
		FlcDecoder d(writer.str(), "bad.flc");
		// The good first frame is read outside the try, so the exception accepted below can only
		// come from frame 2.
		d.readFrame();
		try
		{
			d.readFrame();
			ADD_FAILURE() << "accepted";
		}
		catch (const Exception &e)
		{
			const std::string what = e.what();
			EXPECT_EQ(what.rfind("bad.flc: frame 2", 0), 0u) << what;
			EXPECT_NE(what.find(c.message), std::string::npos) << what;
		}
	}
}

TEST_F(FlcDecoderTest, FramesThatCannotBeRead)
{
	FlcWriter writer(8, 4, 5);
	writer.frame({flcBlackChunk()}).frame({flcBlackChunk()});
	std::string data = writer.str();
	std::string tiny = data;
	// The first frame starts right after the 128-byte file header, and the low byte of its size
	// comes first. A frame header takes 16 bytes, so 8 is too small.
	tiny[128] = 8; // a frame smaller than its own header
	FlcDecoder small(tiny, "tiny.flc");
	EXPECT_THROW(small.readFrame(), Exception);
	try
	{
		small.rewind();
		small.readFrame();
	}
	catch (const Exception &e)
	{
		EXPECT_STREQ(e.what(), "tiny.flc: frame 1: size 8 is smaller than its header");
	}

	// A frame that claims more than the file holds: what is there is used, and the
	// missing next header reads as no frame.
	std::string cut = data.substr(0, 128 + 16 + 6 + 16 + 3);
	FlcDecoder d(cut, "cut.flc");
	d.readFrame();
	// The second frame's header is complete, so the frame is announced; the break shows only when
	// its chunk is read.
	ASSERT_TRUE(d.hasFrame());
	EXPECT_THROW(d.readFrame(), Exception);
	EXPECT_FALSE(d.hasFrame());
	// Must be checked before the next decoder is made, because that one writes this very line to
	// the same log.
	EXPECT_EQ(log().find("Can't read flx file :("), std::string::npos);
	// Nothing at all left to read is logged.
	FlcDecoder empty(data.substr(0, 128), "empty.flc");
	EXPECT_FALSE(empty.hasFrame());
	EXPECT_NE(log().find("[ERROR]\tCan't read flx file :(\n"), std::string::npos);
}
