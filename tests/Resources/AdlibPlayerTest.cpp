#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include "Engine/Exception.h"
#include "Resources/Audio/AdlibPlayer.h"
#include "Resources/Audio/OplEmulator.h"
#include "fixtures/AdlibSongWriter.h"
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

const int MODULATOR[12] = {0, 1, 2, 8, 9, 10, 16, 17, 18, 24, 25, 26};
const uint8_t FAST = 175; // tempo byte for one step every tick

/// A song of one track on slot 0, with the plain instrument as instrument 0. The events
/// start after the track's first delay (0): program 0 and volume 127 come first.
std::string song(const std::vector<uint8_t> &events, uint8_t tempo = FAST)
{
	AdlibSongWriter w(tempo);
	w.instrument(AdlibSongWriter::piano());
	w.track(joinEvents({{0x00, 0xC0, 0, 0x00, 0xB0, 7, 127}, events}));
	return w.str();
}

class AdlibPlayerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		AdlibPlayer::acquireChips(22050);
		AdlibPlayer::setMusicVolume(128);
		AdlibPlayer::setAlwaysLoop(false);
	}

	void TearDown() override
	{
		AdlibPlayer::clearSong();
		AdlibPlayer::releaseChips();
	}

	void play(const std::string &block, int volume = 127)
	{
		_song = block;
		AdlibPlayer::playSong(reinterpret_cast<const uint8_t *>(_song.data()), _song.size());
		AdlibPlayer::setVolume(volume);
	}

	static int left(int reg) { return AdlibPlayer::leftChip()->getRegister(reg); }
	static int right(int reg) { return AdlibPlayer::rightChip()->getRegister(reg); }
	/// The frequency number and block that voice v plays on the left chip.
	static std::pair<int, int> frequency(int v)
	{
		return {((left(0xB0 + v) & 3) << 8) | left(0xA0 + v), (left(0xB0 + v) >> 2) & 7};
	}
	static bool keyed(int v) { return (left(0xB0 + v) & 0x20) != 0; }

	/// Runs the hook over count bytes; returns the stream.
	static std::vector<int16_t> hook(int bytes)
	{
		std::vector<int16_t> stream(bytes / 2, 0);
		AdlibPlayer::mixerHook(nullptr, reinterpret_cast<Uint8 *>(stream.data()), bytes);
		return stream;
	}

	std::string _song;
};

}

TEST_F(AdlibPlayerTest, DelayTableAndOtherRates)
{
	const std::vector<std::pair<int, int>> cases = {{8000, 456}, {11025, 628}, {16000, 912}, {22050, 1256},
		{32000, 1824}, {44100, 2516}, {48000, 2740}, {96000, 5484}, {12345, 704}, {50, 4}, {0, 4}};
	for (const auto &c : cases)
		EXPECT_EQ(AdlibPlayer::bytesPerTick(c.first), c.second) << c.first;
}

TEST_F(AdlibPlayerTest, NotesAndBendsGiveTheirFrequencies)
{
	struct Case
	{
		int note, bend; // bend byte, or -1 for none
		int number, block;
	};
	const Case cases[] = {
		{25, -1, 363, 1}, {1, -1, 181, 0}, {25, 20, 375, 1}, {25, 12, 343, 1}, {13, -1, 363, 0}, {12, -1, 343, 0}, {108, -1, 686, 7}, {1, 0, 101, 0}};
	for (const Case &c : cases)
	{
		std::vector<uint8_t> e;
		if (c.bend >= 0)
			e = {0x00, 0xE0, static_cast<uint8_t>(c.bend)};
		play(song(joinEvents({e, {0x00, 0x90, static_cast<uint8_t>(c.note), 100, 0x10, 0xFF}})));
		AdlibPlayer::tick();
		EXPECT_EQ(frequency(0), std::make_pair(c.number, c.block)) << "note " << c.note << " bend " << c.bend;
		EXPECT_TRUE(keyed(0));
	}
}

TEST_F(AdlibPlayerTest, VelocityAndVolumeSetTheCarrierLevel)
{
	struct Case
	{
		int slotVolume, velocity, master, level;
	};
	// 127 × 100 / 128 = 99, and 99 × 127 >> 8 = 49. A loud master volume clips at full level.
	const Case cases[] = {{127, 100, 127, 63 - 49}, {64, 100, 127, 63 - 24}, {127, 127, 151, 0}, {127, 127, 0, 63}};
	for (const Case &c : cases)
	{
		AdlibSongWriter w(FAST);
		w.instrument(AdlibSongWriter::piano());
		w.track({0x00, 0xC0, 0, 0x00, 0xB0, 7, static_cast<uint8_t>(c.slotVolume), 0x00, 0x90, 40,
			static_cast<uint8_t>(c.velocity), 0x10, 0xFF});
		play(w.str(), c.master);
		AdlibPlayer::tick();
		EXPECT_EQ(left(0x43), c.level) << c.slotVolume << " " << c.velocity << " " << c.master;
	}
	// A velocity that scales to 0 releases instead of starting the note.
	play(song({0x00, 0x90, 40, 1, 0x10, 0xFF}));
	AdlibPlayer::tick();
	EXPECT_FALSE(keyed(0));
}

TEST_F(AdlibPlayerTest, TempoDecidesWhenStepsRun)
{
	// 39 steps of delay after the first: the song ends on step 40, which at 40 steps a second
	// (tempo byte 100, or controller 0 with value 50) comes on tick 70.
	const std::vector<std::string> songs = {
		song(joinEvents({{0x00, 0x90, 40, 100}, AdlibSongWriter::delay(39), {0xFF}}), 100),
		song(joinEvents({{0x00, 0xB0, 0, 50, 0x00, 0x90, 40, 100}, AdlibSongWriter::delay(39), {0xFF}}), FAST)};
	for (const std::string &s : songs)
	{
		play(s);
		for (int t = 1; t < 70; ++t)
		{
			AdlibPlayer::tick();
			ASSERT_TRUE(AdlibPlayer::isPlaying()) << "tick " << t;
		}
		AdlibPlayer::tick();
		EXPECT_FALSE(AdlibPlayer::isPlaying());
	}
}

TEST_F(AdlibPlayerTest, TwelveSoundingVoicesGiveUpTheOldest)
{
	std::vector<uint8_t> e;
	for (int k = 0; k < 12; ++k)
		e = joinEvents({e, {0x00, 0x90, static_cast<uint8_t>(37 + k), 100}});
	e = joinEvents({e, {0x01, 0x90, 60, 100, 0x01, 0x90, 61, 100, 0x10, 0xFF}});
	play(song(e));
	AdlibPlayer::tick();
	for (int v = 0; v < 12; ++v)
		ASSERT_TRUE(keyed(v)) << v;
	AdlibPlayer::tick();
	EXPECT_EQ(frequency(0), std::make_pair(686, 3)); // note 60: n = 59
	EXPECT_EQ(frequency(1).first, 385);               // still note 38
	AdlibPlayer::tick();
	EXPECT_EQ(frequency(1), std::make_pair(363, 4)); // note 61 takes the next oldest
}

TEST_F(AdlibPlayerTest, LinkedSlotDoublesNotesAndBends)
{
	// Controller 126 with value 4 links slot 3: it plays each note too, one bend step lower.
	play(song({0x00, 0xB0, 126, 4, 0x00, 0x90, 25, 100, 0x01, 0xE0, 20, 0x01, 0x80, 25, 0, 0x10, 0xFF}));
	AdlibPlayer::tick();
	EXPECT_EQ(frequency(0), std::make_pair(363 - 5, 1)); // slot 3, bend -1
	EXPECT_EQ(frequency(1), std::make_pair(363, 1));     // slot 0
	AdlibPlayer::tick();
	EXPECT_EQ(frequency(0).first, 363 + 3 * 3); // bend byte 20 - 17
	EXPECT_EQ(frequency(1).first, 363 + 4 * 3); // bend byte 20 - 16
	AdlibPlayer::tick();
	EXPECT_FALSE(keyed(0));
	EXPECT_FALSE(keyed(1));
}

TEST_F(AdlibPlayerTest, HookTicksEveryDelayTableCount)
{
	// The song ends on the step of tick 31, which the hook runs once it has written
	// 30 ticks of output and needs more. A rate outside the table ticks by its own count.
	for (int rate : {22050, 96000})
	{
		AdlibPlayer::acquireChips(rate);
		play(song(joinEvents({{0x00, 0x90, 50, 100}, AdlibSongWriter::delay(30), {0xFF}})));
		const int end = 30 * AdlibPlayer::bytesPerTick(rate);
		int done = 0;
		bool sound = false;
		while (done < end)
		{
			const int n = std::min(4096, end - done);
			for (int16_t s : hook(n))
				sound = sound || s != 0;
			done += n;
			ASSERT_TRUE(AdlibPlayer::isPlaying()) << rate << " at " << done;
		}
		hook(4);
		EXPECT_FALSE(AdlibPlayer::isPlaying()) << rate;
		EXPECT_TRUE(sound) << rate;
		AdlibPlayer::releaseChips();
	}
}

TEST_F(AdlibPlayerTest, SilentMusicVolumeLeavesStreamAndSong)
{
	play(song(joinEvents({{0x00, 0x90, 50, 100}, AdlibSongWriter::delay(2), {0xFF}})));
	AdlibPlayer::setMusicVolume(0);
	std::vector<int16_t> stream(8192, 0x1234);
	AdlibPlayer::mixerHook(nullptr, reinterpret_cast<Uint8 *>(stream.data()), 16384);
	EXPECT_TRUE(std::all_of(stream.begin(), stream.end(), [](int16_t s) { return s == 0x1234; }));
	EXPECT_TRUE(AdlibPlayer::isPlaying());
	AdlibPlayer::setMusicVolume(128);
	hook(16384);
	EXPECT_FALSE(AdlibPlayer::isPlaying());
}

TEST_F(AdlibPlayerTest, AlwaysLoopRestartsTheSongInsideTheHook)
{
	play(song({0x00, 0x90, 50, 100, 0x01, 0xFF}));
	hook(8192);
	ASSERT_FALSE(AdlibPlayer::isPlaying());
	AdlibPlayer::setAlwaysLoop(true);
	hook(4096);
	EXPECT_TRUE(AdlibPlayer::isPlaying());
	const std::vector<int16_t> again = hook(4096);
	EXPECT_TRUE(std::any_of(again.begin(), again.end(), [](int16_t s) { return s != 0; }));
	// Without a song there is nothing to restart.
	AdlibPlayer::clearSong();
	hook(4096);
	EXPECT_FALSE(AdlibPlayer::isPlaying());
}

TEST_F(AdlibPlayerTest, RightChipIsDetunedAndPlainer)
{
	struct Case
	{
		int number, block, rightNumber, rightBlock;
	};
	const Case cases[] = {
		{363, 1, 365, 1},   // × 129/128
		{1000, 3, 503, 4},  // too high: one block up
		{1000, 7, 1000, 7}, // no block above 7: unchanged
		{20, 2, 40, 1},     // too low: one block down
		{20, 0, 20, 0},     // no block below 0: unchanged
	};
	for (const Case &c : cases)
	{
		AdlibPlayer::writeRegister(0xA4, c.number & 0xFF);
		AdlibPlayer::writeRegister(0xB4, 0x20 | (c.block << 2) | (c.number >> 8));
		EXPECT_EQ(((right(0xB4) & 3) << 8) | right(0xA4), c.rightNumber) << c.number << " " << c.block;
		EXPECT_EQ((right(0xB4) >> 2) & 7, c.rightBlock);
		EXPECT_EQ(right(0xB4) & 0x20, 0x20);
	}
	// A new low byte while keyed retunes the right chip's block register too: 1000 at
	// block 3 plays one block up there, 875 (low byte 0x6B) no longer needs to.
	AdlibPlayer::writeRegister(0xA4, 0xE8);
	AdlibPlayer::writeRegister(0xB4, 0x20 | (3 << 2) | 3);
	ASSERT_EQ(right(0xB4), 0x20 | (4 << 2) | 1);
	AdlibPlayer::writeRegister(0xA4, 0x6B);
	EXPECT_EQ(right(0xA4), (875 * 129 / 128) & 0xFF);
	EXPECT_EQ(right(0xB4), 0x20 | (3 << 2) | 3);

	AdlibPlayer::writeRegister(0x23, 0xE1);
	EXPECT_EQ(left(0x23), 0xE1);
	EXPECT_EQ(right(0x23), 0x21);
	AdlibPlayer::writeRegister(0xE3, 3); // a carrier: waveforms 0 and 2 only
	EXPECT_EQ(right(0xE3), 2);
	AdlibPlayer::writeRegister(0xE0, 3); // a modulator keeps its waveform
	EXPECT_EQ(right(0xE0), 3);
}

TEST_F(AdlibPlayerTest, StopAllSilencesEveryChannelOfBothChips)
{
	std::vector<uint8_t> e;
	for (int k = 0; k < 12; ++k)
		e = joinEvents({e, {0x00, 0x90, static_cast<uint8_t>(40 + k), 100}});
	play(song(joinEvents({e, {0x10, 0xFF}})));
	AdlibPlayer::tick();
	AdlibPlayer::stopAll();
	for (int v = 0; v < 12; ++v)
	{
		EXPECT_EQ(left(0xB0 + v), 0) << v;
		EXPECT_EQ(right(0xB0 + v), 0) << v;
		EXPECT_EQ(left(0x43 + MODULATOR[v]), 63) << v;
		EXPECT_EQ(right(0x43 + MODULATOR[v]), 63) << v;
	}
}

TEST_F(AdlibPlayerTest, FadeEndsTheSongWhenTheVolumeRunsOut)
{
	const std::string s = song({0x00, 0x90, 50, 100, 0x7F, 0xFF});
	play(s, 5);
	AdlibPlayer::fadeOut();
	for (int t = 0; t < 4; ++t)
	{
		AdlibPlayer::tick();
		ASSERT_TRUE(AdlibPlayer::isPlaying()) << t;
	}
	AdlibPlayer::tick();
	EXPECT_FALSE(AdlibPlayer::isPlaying());
	// At volume 0 the fade stops the song at once.
	play(s, 0);
	AdlibPlayer::fadeOut();
	EXPECT_FALSE(AdlibPlayer::isPlaying());
}

TEST_F(AdlibPlayerTest, ChipsStayWhileAnyUserRemains)
{
	AdlibPlayer::acquireChips(22050);
	OplEmulator *chip = AdlibPlayer::leftChip();
	AdlibPlayer::releaseChips();
	EXPECT_EQ(AdlibPlayer::leftChip(), chip);
	AdlibPlayer::releaseChips();
	EXPECT_FALSE(AdlibPlayer::hasChips());
	AdlibPlayer::stopAll(); // without chips: nothing to write, no crash
	AdlibPlayer::acquireChips(22050);
}

TEST_F(AdlibPlayerTest, BrokenLayoutsAreRefusedNamingTheFile)
{
	AdlibSongWriter named(FAST);
	named.name("TUNE").track({0x00, 0xFF}, 16);
	std::string manyTracks;
	{
		AdlibSongWriter w(FAST);
		for (int k = 0; k < 17; ++k)
			w.track({0x00, 0xFF});
		manyTracks = w.str();
	}
	const std::string good = song({0x00, 0xFF});
	const std::vector<std::pair<std::string, std::string>> cases = {
		{"empty", ""},
		{"instruments cut", good.substr(0, 10)},
		{"sub-pattern too short", std::string("\x80\x00\x01\x02\x00\x00\x00\x00", 8)},
		{"slot beyond 15", named.str()},
		{"17 tracks", manyTracks},
		{"track head cut", good.substr(0, good.size() - 11)},
	};
	EXPECT_NO_THROW(AdlibPlayer::checkSong(reinterpret_cast<const uint8_t *>(good.data()), good.size(), "ADLIB.CAT"));
	for (const auto &c : cases)
	{
		try
		{
			AdlibPlayer::checkSong(reinterpret_cast<const uint8_t *>(c.second.data()), c.second.size(), "SOUND/ADLIB.CAT");
			ADD_FAILURE() << c.first << " accepted";
		}
		catch (const Exception &e)
		{
			EXPECT_NE(std::string(e.what()).find("SOUND/ADLIB.CAT"), std::string::npos) << c.first;
		}
	}
}

TEST_F(AdlibPlayerTest, HostileSongsNeitherHangNorReadOutside)
{
	AdlibSongWriter selfCall(FAST);
	selfCall.subPattern({0x00, 0xFE, 0x00}); // calls itself with no delay
	selfCall.track({0x00, 0xFE, 0x00, 0x00, 0xFF});
	const struct
	{
		const char *what;
		std::string song;
		bool playing, keyed;
	} cases[] = {
		// The runaway track is stopped; the song never reaches its end.
		{"self call", selfCall.str(), true, false},
		// The call is skipped: the note plays and the song ends.
		{"no sub-pattern 9", song({0x00, 0xFE, 0x09, 0x00, 0x90, 40, 100, 0x01, 0xFF}), false, true},
		{"restart on every step, no delay", song({0x00, 0xC0, 126}), true, false},
		// The note has no velocity before the end: nothing starts.
		{"events run off the end", song({0x00, 0x90, 40}), true, false},
		// Note 0 sounds on no voice; the return without a call is skipped and the longest
		// delay holds the song.
		{"note 0, bend 0, stray return, long delay",
			song({0x00, 0x90, 0, 100, 0x00, 0xE0, 0, 0x00, 0xFD, 0x81, 0x81, 0x81, 0x81, 0x01, 0xFF}), true, false},
	};
	for (const auto &c : cases)
	{
		EXPECT_NO_THROW(AdlibPlayer::checkSong(reinterpret_cast<const uint8_t *>(c.song.data()), c.song.size(), "hostile"))
			<< c.what;
		play(c.song);
		hook(65536);
		EXPECT_EQ(AdlibPlayer::isPlaying(), c.playing) << c.what;
		EXPECT_EQ(keyed(0), c.keyed) << c.what;
		// The driver is left fit for the next song.
		play(song({0x00, 0x90, 25, 100, 0x10, 0xFF}));
		AdlibPlayer::tick();
		EXPECT_EQ(frequency(0), std::make_pair(363, 1)) << c.what;
		EXPECT_TRUE(keyed(0)) << c.what;
	}
}

TEST_F(AdlibPlayerTest, PlaysThroughTheMixerWithTheDummyDriver)
{
	ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
	ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
	struct Capture
	{
		std::mutex mutex;
		size_t bytes = 0;
		bool sound = false;
	} capture;
	Mix_SetPostMix(
		[](void *user, Uint8 *stream, int length) {
			Capture &c = *static_cast<Capture *>(user);
			std::lock_guard<std::mutex> lock(c.mutex);
			const int16_t *s = reinterpret_cast<const int16_t *>(stream);
			for (int i = 0; i < length / 2; ++i)
				c.sound = c.sound || s[i] != 0;
			c.bytes += static_cast<size_t>(length);
		},
		&capture);
	play(song(joinEvents({{0x00, 0x90, 50, 100}, AdlibSongWriter::delay(200), {0xFF}})));
	Mix_HookMusic(AdlibPlayer::mixerHook, nullptr);
	for (int wait = 0; wait < 300; ++wait)
	{
		{
			std::lock_guard<std::mutex> lock(capture.mutex);
			if (capture.bytes >= 16384)
				break;
		}
		SDL_Delay(10);
	}
	Mix_HookMusic(nullptr, nullptr);
	Mix_SetPostMix(nullptr, nullptr);
	std::lock_guard<std::mutex> lock(capture.mutex);
	EXPECT_GE(capture.bytes, 16384u);
	EXPECT_TRUE(capture.sound);
	Mix_CloseAudio();
	SDL_Quit();
}
