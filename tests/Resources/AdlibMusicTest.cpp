/*
 * Tests AdlibMusic from loading a song to hearing it, on top of the static AdlibPlayer that the
 * tracks share. Some tests open no audio device and drive the player by hand through tick() or
 * mixerHook(); the others open the mixer and let Capture listen to the mixed output. Because the
 * player, the mixer hook and the options outlive a single test, each test that installs a hook or
 * opens audio has to undo it before it ends.
 */
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include "Engine/Exception.h"
#include "Engine/Options.h"
#include "Resources/Audio/AdlibMusic.h"
#include "Resources/Audio/AdlibPlayer.h"
#include "Resources/Audio/CatFile.h"
#include "Resources/Audio/OplEmulator.h"
#include "Support/TempDir.h"
#include "fixtures/AdlibSongWriter.h"
#include <algorithm>
#include <memory>
#include <mutex>

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

// A valid song with one long note on slot 2. The end mark comes 300 steps after the note, at one
// step per tick, so the song is still playing while heard() collects its output, which takes about
// 13 ticks.
std::string tune()
{
	AdlibSongWriter w(175);
	w.name("TUNE").instrument(AdlibSongWriter::piano());
	w.track(joinEvents({{0x00, 0xC0, 0, 0x00, 0xB0, 7, 127, 0x00, 0x90, 50, 100}, AdlibSongWriter::delay(300), {0xFF}}), 2);
	return w.str();
}

/// Counts the mixed output and whether any of it is not silent.
struct Capture
{
	std::mutex mutex;
	size_t bytes = 0;
	bool sound = false;

	// Runs on the mixer's audio thread, hence the lock shared with heard(). The length is in
	// bytes, so there are length / 2 samples of 16 bits.
	static void postMix(void *user, Uint8 *stream, int length)
	{
		Capture &c = *static_cast<Capture *>(user);
		std::lock_guard<std::mutex> lock(c.mutex);
		const int16_t *s = reinterpret_cast<const int16_t *>(stream);
		for (int i = 0; i < length / 2; ++i)
			c.sound = c.sound || s[i] != 0;
		c.bytes += static_cast<size_t>(length);
	}

	/// Waits for some output, then tells whether it sounded.
	bool heard()
	{
		{
			// Starting from zero keeps output mixed before this call from counting.
			std::lock_guard<std::mutex> lock(mutex);
			bytes = 0;
			sound = false;
		}
		// Gives up after 300 waits of 10 ms, about 3 seconds, so false means either silence or too
		// little output. The lock is taken after the delay, so the audio thread isn't held up
		// while this one sleeps.
		for (int wait = 0; wait < 300; ++wait)
		{
			SDL_Delay(10);
			std::lock_guard<std::mutex> lock(mutex);
			// At 4 bytes per stereo frame, 16384 bytes are 4096 frames, or four buffers of the
			// 1024 frames asked for in openAudio.
			if (bytes >= 16384)
				return sound;
		}
		return false;
	}
};

class AdlibMusicTest : public ::testing::Test
{
protected:
	// The options are global, so each test sets the ones it depends on. Looping must be off, or a
	// stopped song could start again inside the hook.
	void SetUp() override
	{
		Options::audioSampleRate = 22050;
		Options::musicVolume = 128;
		Options::musicAlwaysLoop = false;
		Options::audioMuted = false;
	}

	void TearDown() override
	{
		// Undoes the mute of MutedAudioPlaysNothing, even when a test stops early.
		Options::audioMuted = false;
	}

	void openAudio()
	{
		ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
		ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
		Mix_SetPostMix(Capture::postMix, &_capture);
	}

	void closeAudio()
	{
		// The callback goes first, as it writes to _capture through a raw pointer.
		Mix_SetPostMix(nullptr, nullptr);
		Mix_CloseAudio();
		SDL_Quit();
	}

	Capture _capture;
};

}

TEST_F(AdlibMusicTest, LoadingRefusesMissingFilesAndBrokenSongs)
{
	TempDir dir;
	AdlibMusic music(1.0f);
	try
	{
		music.loadFile(dir.path() + "SOUND/NONE.ADL");
		FAIL();
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(std::string(e.what()), dir.path() + "SOUND/NONE.ADL not found");
	}
	// Cutting the song after 20 bytes leaves its layout incomplete.
	const std::string broken = tune().substr(0, 20);
	const std::string path = dir.write("SOUND/BROKEN.ADL", broken);
	try
	{
		music.loadFile(path);
		FAIL();
	}
	catch (const Exception &e)
	{
		EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
	}
	// Loading from memory involves no path, so only the exception type is checked.
	EXPECT_THROW(music.loadMemory(broken.data(), broken.size()), Exception);
	// The same object is used again, which shows that failed loads leave it fit for a good one.
	const std::string good = tune();
	EXPECT_NO_THROW(music.loadFile(dir.write("SOUND/TUNE.ADL", good)));
	EXPECT_NO_THROW(music.loadMemory(good.data(), good.size()));
}

TEST_F(AdlibMusicTest, PlayStartsTheSongAtTheTracksLoudness)
{
	// No audio device: the hook is installed but run by hand.
	AdlibMusic music(0.5f);
	const std::string song = tune();
	music.loadMemory(song.data(), song.size());
	music.play(-1);
	EXPECT_TRUE(AdlibPlayer::isPlaying());
	// The program, volume and note events all have delay 0, so a single tick runs them.
	AdlibPlayer::tick();
	// Master volume 63: velocity 99 gives 99 × 63 >> 8 = 24, so level 63 - 24.
	EXPECT_EQ(AdlibPlayer::leftChip()->getRegister(0x43), 63 - 24);
	Mix_HookMusic(nullptr, nullptr);
}

TEST_F(AdlibMusicTest, TrackWithoutSongPlaysSilence)
{
	AdlibMusic music(1.0f);
	// No data at all is accepted as a track without a song, unlike the cut song, which throws.
	EXPECT_NO_THROW(music.loadMemory(nullptr, 0));
	music.play(-1);
	EXPECT_FALSE(AdlibPlayer::isPlaying());
	std::vector<int16_t> stream(2048, 0);
	AdlibPlayer::mixerHook(nullptr, reinterpret_cast<Uint8 *>(stream.data()), 4096);
	EXPECT_TRUE(std::all_of(stream.begin(), stream.end(), [](int16_t v) { return v == 0; }));
	Mix_HookMusic(nullptr, nullptr);
}

TEST_F(AdlibMusicTest, MutedAudioPlaysNothing)
{
	AdlibMusic music(1.0f);
	const std::string song = tune();
	music.loadMemory(song.data(), song.size());
	// Set after loading, so the test covers the check made when play() is called.
	Options::audioMuted = true;
	music.play(-1);
	EXPECT_FALSE(AdlibPlayer::isPlaying());
}

TEST_F(AdlibMusicTest, PlaysThroughTheMixerAndStopsWhenDestroyed)
{
	openAudio();
	auto music = std::make_unique<AdlibMusic>(1.0f);
	const std::string song = tune();
	music->loadMemory(song.data(), song.size());
	music->play(-1);
	EXPECT_TRUE(_capture.heard());
	music.reset();
	EXPECT_FALSE(AdlibPlayer::isPlaying());
	// This was the only track, so its destruction also gives up the chips.
	EXPECT_FALSE(AdlibPlayer::hasChips());
	closeAudio();
}

TEST_F(AdlibMusicTest, DestroyingOneTrackLeavesTheChipsToAnother)
{
	openAudio();
	const std::string song = tune();
	auto first = std::make_unique<AdlibMusic>(1.0f);
	AdlibMusic second(1.0f);
	first->loadMemory(song.data(), song.size());
	second.loadMemory(song.data(), song.size());
	first->play(-1);
	first.reset(); // stops all music, but the chips stay for the other track
	EXPECT_TRUE(AdlibPlayer::hasChips());
	second.play(-1);
	// The first track's output can't pass for the second's, because heard() clears the counters.
	EXPECT_TRUE(_capture.heard());
	Music::stopAll();
	closeAudio();
}

TEST_F(AdlibMusicTest, SampleArchivesHoldPlayableSongs)
{
	TempDir dir;
	writeAdlibArchives(dir.path());
	const std::pair<const char *, uint32_t> archives[] = {{"SOUND/ADLIB.CAT", 19}, {"SOUND/AINTRO.CAT", 3}};
	for (const auto &archive : archives)
	{
		CatFile cat(dir.path() + archive.first);
		ASSERT_EQ(cat.getAmount(), archive.second);
		for (uint32_t i = 0; i < cat.getAmount(); ++i)
		{
			// As the music table loads them: with the name, and the table's size.
			auto block = cat.load(i, true);
			ASSERT_TRUE(block.has_value());
			AdlibMusic music(1.0f);
			music.loadMemory(block->data(), cat.getObjectSize(i));
			music.play(-1);
			std::vector<int16_t> stream(4096, 0);
			bool sound = false;
			// Eight passes of 8192 bytes cover about 52 ticks at 1256 bytes each, which gives
			// songs with a late first note time to sound.
			for (int k = 0; k < 8; ++k)
			{
				AdlibPlayer::mixerHook(nullptr, reinterpret_cast<Uint8 *>(stream.data()), 8192);
				sound = sound || std::any_of(stream.begin(), stream.end(), [](int16_t v) { return v != 0; });
			}
			EXPECT_TRUE(sound) << archive.first << " " << i;
			// Removed while the track and its block still exist, since both end with this pass of
			// the loop.
			Mix_HookMusic(nullptr, nullptr);
		}
	}
}
