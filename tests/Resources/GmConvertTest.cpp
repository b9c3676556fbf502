/*
 * Feeds hand-built GM streams to the converter and compares the resulting MIDI bytes or the text
 * of the exception. Small helpers cut the first music track out of the result or turn a refusal
 * into a string, so that most cases are a row of input and expected output. Covered are event
 * translation, sub-pattern calls, malformed input, limits on repetition and on tempo, and loading
 * from a catalogue, where a bad entry gives silent music instead of an exception.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <SDL.h>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Resources/Audio/GMCatFile.h"
#include "Resources/Audio/Music.h"
#include "Support/TempDir.h"
#include "fixtures/CatWriter.h"
#include "fixtures/GmWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{
	typedef std::vector<uint8_t> Bytes;

	Bytes convert(const std::string &stream)
	{
		// The name passed here leads the text of the exceptions, which the malformed cases check.
		return GMCatFile::convertToMidi(reinterpret_cast<const uint8_t *>(stream.data()), stream.size(), "GM.CAT entry 0");
	}

	/// The events of the first music track after its fixed reset events, without the end of track.
	Bytes firstTrackEvents(const std::string &stream)
	{
		const Bytes midi = convert(stream);
		// Header 14, tempo track 19, "MTrk" and length 8, reset events 10.
		const size_t start = 14 + 19 + 8 + 10;
		EXPECT_GE(midi.size(), start + 3);
		EXPECT_EQ(Bytes(midi.end() - 3, midi.end()), (Bytes{0xFF, 0x2F, 0x00}));
		// The delta time before the end of track stays in the result, which is why expected lists
		// close with a lone value such as 0x00 or 0x05.
		return Bytes(midi.begin() + start, midi.end() - 3);
	}

	// Returns the exception's text, or an empty string when the conversion succeeds, so a case
	// that is wrongly accepted fails the search for its message.
	std::string failure(const std::string &stream)
	{
		try
		{
			convert(stream);
		}
		catch (const Exception &e)
		{
			return e.what();
		}
		return "";
	}
}

TEST(GmConvert, WorkedExample)
{
	const std::string stream = GmWriter(120).track(2, {0, 0x92, 60, 100, 24, 0x82, 60, 0, 0, 0xFF}).str();
	// Tempo 120 becomes 60000000 / 120 = 500000 = 0x07A120 microseconds per quarter note. The
	// music track's length of 22 is 10 bytes of reset events, two notes of 4 bytes and the 4-byte
	// end of track. The reset events share one status byte, while the converted events repeat
	// theirs. Note volume 100 comes out as 78 (0x4E), and 0 stays 0.
	const Bytes expected = {
		'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 0x18,
		'M', 'T', 'r', 'k', 0, 0, 0, 0x0B, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00,
		'M', 'T', 'r', 'k', 0, 0, 0, 22,
		0x00, 0xB2, 0x78, 0x00, 0x00, 0x79, 0x00, 0x00, 0x7B, 0x00,
		0x00, 0x92, 0x3C, 0x4E, 0x18, 0x82, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
	EXPECT_EQ(convert(stream), expected);
}

TEST(GmConvert, Events)
{
	struct Case
	{
		const char *what;
		uint8_t channel;
		Bytes events;
		Bytes expected;
	};
	// Dropped events hand their delta time on: with controller 126 the deltas 20 and 30 become 50
	// before the next note, and a dropped controller 0 leaves its 5 to the end of track.
	// Percussion volume 100 becomes 100 * 80 / 128 = 62, rounded down. Input may omit a repeated
	// status, as in the bytes 7, 90 after controller 91, but the output writes it again. The long
	// deltas are 2097152 (four bytes) and 16383 (two bytes).
	const std::vector<Case> cases = {
		{"controller 0 sets twice its value as tempo", 0, {0, 0xB0, 0, 60, 0, 0xFF},
			{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00}},
		{"controller 0 with value 0 is dropped", 0, {5, 0xB0, 0, 0, 0, 0xFF}, {0x05}},
		{"controller 126 adds its delta to the next note", 0, {10, 0x90, 60, 0, 20, 0xB0, 126, 1, 30, 0x80, 60, 0, 0, 0xFF},
			{10, 0x90, 60, 0, 50, 0x80, 60, 0, 0x00}},
		{"controller 91 is written with value 30", 3, {0, 0xB0, 91, 100, 0, 7, 90, 0, 0xFF},
			{0, 0xB3, 91, 30, 0, 0xB3, 7, 90, 0x00}},
		{"program 87 writes 62 and louder notes follow", 1, {0, 0xC0, 87, 0, 0x90, 60, 100, 0, 0xC0, 63, 0, 0xFF},
			{0, 0xC1, 62, 0, 0x91, 60, 89, 0, 0xC1, 62, 0x00}},
		{"percussion uses factor 80", 9, {0, 0x99, 36, 100, 0, 0xFF}, {0, 0x99, 36, 62, 0x00}},
		{"the status channel is replaced by the track's", 4, {0, 0x9F, 60, 64, 1, 61, 64, 0, 0xEA, 0x00, 0x40, 0, 0xFF},
			{0, 0x94, 60, 50, 1, 0x94, 61, 50, 0, 0xE4, 0x00, 0x40, 0x00}},
		{"program 126 ends the track", 0, {0, 0xC0, 126, 0, 0x90, 60, 100}, {0x00}},
		{"0xFD ends the track", 0, {7, 0xFD, 0, 0x90, 60, 100}, {0x07}},
		{"running out between events ends the track", 0, {3, 0x90, 60, 0}, {3, 0x90, 60, 0, 0x00}},
		{"long deltas are written as variable-length numbers", 0, {0x81, 0x80, 0x80, 0x00, 0x90, 60, 0, 0xFF, 0x7F, 0xFF},
			{0x81, 0x80, 0x80, 0x00, 0x90, 60, 0, 0xFF, 0x7F}},
	};
	for (const Case &c : cases)
		EXPECT_EQ(firstTrackEvents(GmWriter(120).track(c.channel, c.events).str()), c.expected) << c.what;
}

TEST(GmConvert, SubPatterns)
{
	// The sub-pattern plays on the caller's channel with the caller's program and pending delta;
	// afterwards the caller needs a new status byte.
	const std::string stream = GmWriter(120)
		.subPattern({4, 0x90, 60, 100, 2, 62, 100, 0, 0xFD})
		.subPattern({1, 0xFE, 0, 0, 0xFF})
		.track(5, {0, 0xC0, 30, 6, 0xFE, 1, 3, 0x80, 60, 0, 0, 0xFF})
		.str();
	// The first note's delta adds up along the calls: 6 in the track, 1 in sub-pattern 1 and 4 in
	// sub-pattern 0 make 11. Volume 100 becomes 85 instead of 78 because the caller's program 30
	// is in force. The end markers 0xFD and 0xFF inside a sub-pattern return to the caller, so the
	// track goes on with its note off at delta 3.
	EXPECT_EQ(firstTrackEvents(stream), (Bytes{0, 0xC5, 30, 11, 0x95, 60, 85, 2, 0x95, 62, 85, 3, 0x85, 60, 0, 0x00}));

	// After the call the track continues with the data byte 61, which would have reused status
	// 0x90 had the call not cleared it.
	const std::string noStatus = GmWriter(120).subPattern({0, 0xFF}).track(0, {0, 0x90, 60, 1, 0, 0xFE, 0, 0, 61, 1}).str();
	EXPECT_NE(failure(noStatus).find("without a status"), std::string::npos);
}

TEST(GmConvert, MalformedStreamsAreRefused)
{
	const Bytes note = {0, 0x90, 60, 100, 0, 0xFF};
	struct Case
	{
		const char *what;
		std::string stream;
		const char *message;
	};
	std::string leftOver = GmWriter(120).track(0, note).str() + "x";
	std::string shortHead = GmWriter(120).str();
	// With no tracks written, the last byte is the track count; it now promises one track.
	shortHead.back() = 1;
	// The explicit length of 4 is needed because the literal holds zero bytes, at which a plain C
	// string would end.
	shortHead += std::string("\x00\x04\x00\x00", 4);
	std::string shortLength = GmWriter(120).track(0, {}).str();
	// An empty track ends with its four length bytes, lowest first. The length counts those four
	// bytes too, so 3 is too small.
	shortLength[shortLength.size() - 4] = 3;
	std::string longLength = GmWriter(120).subPattern(note).str();
	// Byte 0 is the tempo and byte 1 the sub-pattern count, so byte 2 is the low byte of the first
	// sub-pattern's length.
	longLength[2] = 40;
	// Sub-patterns are numbered from 0, so with three of them number 3 is the first beyond the
	// end. In the ring of calls the track enters 1, which calls 2, which calls 0, which calls 1
	// again; the message names the one entered a second time. Running out of data is an error
	// after a delta or inside an event, although it is a normal end between events.
	const std::vector<Case> cases = {
		{"empty", "", "empty"},
		{"call of a sub-pattern beyond the count",
			GmWriter(120).subPattern(note).subPattern(note).subPattern(note).track(0, {0, 0xFE, 3, 0, 0xFF}).str(), "sub-pattern 3 of 3"},
		{"one byte left over", leftOver, "left over"},
		{"track head cut short", shortHead, "cut short"},
		{"length below 4", shortLength, "bad length 3"},
		{"length past the end", longLength, "bad length 40"},
		{"no track count", std::string("\x78\x00", 2), "end of file"},
		{"data byte without a status", GmWriter(120).track(0, {0, 60, 100}).str(), "without a status"},
		{"unknown status", GmWriter(120).track(0, {0, 0xA0, 60, 100}).str(), "unknown status"},
		{"system status", GmWriter(120).track(0, {0, 0xF0, 60, 100}).str(), "unknown status"},
		{"delta of five bytes", GmWriter(120).track(0, {0x81, 0x81, 0x81, 0x81, 0x01, 0xFF}).str(), "delta time"},
		{"cut inside an event", GmWriter(120).track(0, {0, 0x90, 60}).str(), "end of file"},
		{"cut after a delta", GmWriter(120).track(0, {0, 0x90, 60, 0, 5}).str(), "end of file"},
		{"tempo 0", GmWriter(0).track(0, note).str(), "tempo 0"},
		{"sub-pattern calling itself", GmWriter(120).subPattern({0, 0xFE, 0}).track(0, {0, 0xFE, 0}).str(), "sub-pattern 0 calls itself"},
		{"sub-patterns calling each other",
			GmWriter(120).subPattern({0, 0xFE, 1}).subPattern({0, 0xFE, 2}).subPattern({0, 0xFE, 0}).track(0, {0, 0xFE, 1}).str(),
			"sub-pattern 1 calls itself"},
		{"program beyond the table", GmWriter(120).track(0, {0, 0xC0, 200}).str(), "program 200"},
	};
	for (const Case &c : cases)
	{
		const std::string message = failure(c.stream);
		// Position 0 means that the message begins with the entry's name; an empty message, from a
		// stream that was accepted, fails here too.
		EXPECT_EQ(message.find("GM.CAT entry 0"), 0u) << c.what << ": " << message;
		EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
	}
}

TEST(GmConvert, RepeatedCallsAreFineButBoundless)
{
	// Calling one sub-pattern twice is no recursion.
	const std::string twice = GmWriter(120).subPattern({1, 0x90, 60, 0}).track(0, {0, 0xFE, 0, 0, 0xFE, 0, 0, 0xFF}).str();
	EXPECT_EQ(firstTrackEvents(twice), (Bytes{1, 0x90, 60, 0, 1, 0x90, 60, 0, 0x00}));

	// Each sub-pattern calls the next one twice: 2^40 calls must be refused, not run.
	GmWriter doubling(120);
	// Sub-patterns 0 to 39 double the calls at each step, and number 40 ends the chain.
	for (uint8_t i = 0; i < 40; ++i)
		doubling.subPattern({0, 0xFE, static_cast<uint8_t>(i + 1), 0, 0xFE, static_cast<uint8_t>(i + 1)});
	// Controller 126 writes no event, so the output would stay tiny however long this ran; a limit
	// on output size alone would not stop it.
	doubling.subPattern({0, 0xB0, 126, 0});
	doubling.track(0, {0, 0xFE, 0});
	EXPECT_NE(failure(doubling.str()).find("events"), std::string::npos);
}

TEST(GmConvert, SlowTemposAreClamped)
{
	// 60000000 / 1 does not fit the 24 bits of a tempo event: the slowest one is written.
	const Bytes midi = convert(GmWriter(1).track(0, {0, 0xB0, 0, 1, 0, 0xFF}).str());
	// The tempo value follows the 14-byte header, the 8-byte track head and the 4 bytes of delta,
	// 0xFF, 0x51 and length.
	EXPECT_EQ(Bytes(midi.begin() + 14 + 8 + 4, midi.begin() + 14 + 8 + 7), (Bytes{0xFF, 0xFF, 0xFF}));
	// Controller 0 with value 1 means tempo 2, and 60000000 / 2 = 30000000 is still above the
	// largest 24-bit value, 16777215. The music track's own events start at byte 51.
	EXPECT_EQ(Bytes(midi.begin() + 51 + 4, midi.begin() + 51 + 7), (Bytes{0xFF, 0xFF, 0xFF}));
}

TEST(GmConvert, LoadMidiGivesSilentTracksForBadEntries)
{
	TempDir dir;
	// The stream itself is complete, but the bytes after it make the converter refuse the entry.
	const std::string path = dir.write("GM.CAT", writeCat({{GmWriter(120).str() + "junk", ""}}));
	GMCatFile cat(path);
	ASSERT_EQ(cat.getAmount(), 1u);

	TempDir logDir;
	const std::string oldLog = Logger::logFilePath();
	// The path is shared by the whole program, so it is changed just for the two loads and put
	// back before the first assertion that could leave the test.
	Logger::logFilePath() = logDir.path() + "orvane.log";
	std::unique_ptr<Music> beyond = cat.loadMIDI(1);
	std::unique_ptr<Music> bad = cat.loadMIDI(0);
	Logger::logFilePath() = oldLog;
	ASSERT_NE(beyond, nullptr);
	ASSERT_NE(bad, nullptr);
	std::ifstream log(logDir.path() + "orvane.log");
	std::string line;
	ASSERT_TRUE(std::getline(log, line));
	EXPECT_NE(line.find(path + " entry 0"), std::string::npos) << line;
	// One line in total: the refused entry is logged, while asking for an index beyond the end is
	// not.
	EXPECT_FALSE(std::getline(log, line));

	// Both are silent: playing them stops other music and starts none.
	ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0);
	ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0);
	bad->play(-1);
	EXPECT_EQ(Mix_PlayingMusic(), 0);
	// The music objects are released while the mixer is still open, so that what they hold of it
	// goes before Mix_CloseAudio.
	beyond.reset();
	bad.reset();
	Mix_CloseAudio();
	SDL_Quit();
}
