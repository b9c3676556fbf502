/*
 * Plays, stops and loads Music on a real SDL_mixer device that is opened anew for each test. A
 * counting function is installed as the driver stop, so driverStops tells how often Music stopped
 * the driver, and Mix_PlayingMusic tells whether anything sounds afterwards.
 */
#include <gtest/gtest.h>
#include <SDL.h>
#include "Engine/Exception.h"
#include "Engine/Options.h"
#include "Resources/Audio/GMCatFile.h"
#include "Resources/Audio/Music.h"
#include "Support/TempDir.h"
#include "fixtures/CatWriter.h"
#include "fixtures/GmWriter.h"
#include "fixtures/SoundWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{
	int driverStops = 0;

	void countDriverStop()
	{
		++driverStops;
	}

	class MusicTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
			ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
			driverStops = 0;
			Music::setDriverStop(countDriverStop);
		}

		void TearDown() override
		{
			// The callback is taken out before the audio closes, so that later Music objects no
			// longer call into this counter.
			Music::setDriverStop(nullptr);
			Options::audioMuted = false;
			Mix_CloseAudio();
			SDL_Quit();
		}
	};

	// A square wave around the 8-bit midpoint 128: 20 samples at 96, then 20 at 160, and so on.
	std::vector<uint8_t> tone(size_t count)
	{
		std::vector<uint8_t> v(count);
		for (size_t i = 0; i < count; ++i)
			v[i] = static_cast<uint8_t>((i / 20) % 2 ? 160 : 96);
		return v;
	}
}

TEST_F(MusicTest, PlayStopsOtherMusicFirst)
{
	TempDir dir;
	Music track;
	// At one byte a sample, 44100 samples at 11025 Hz last four seconds, long enough to be still
	// playing when checked.
	track.loadFile(dir.write("track.wav", writeWav(11025, tone(44100))));
	track.play(-1);
	// The stop is called even though nothing was playing yet.
	EXPECT_EQ(driverStops, 1);
	EXPECT_EQ(Mix_PlayingMusic(), 1);

	// A silent track stops the other one and plays nothing.
	Music silent;
	silent.play(0);
	EXPECT_EQ(driverStops, 2);
	EXPECT_EQ(Mix_PlayingMusic(), 0);

	track.play(0);
	EXPECT_EQ(Mix_PlayingMusic(), 1);
	{
		Music other;
	}
	// The third stop came from playing the track again, the fourth from destroying a Music that
	// had not been played, which silences the track as well.
	EXPECT_EQ(driverStops, 4);
	EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(MusicTest, MutedDoesNothing)
{
	TempDir dir;
	Music track;
	track.loadFile(dir.write("track.wav", writeWav(11025, tone(44100))));
	Options::audioMuted = true;
	track.play(-1);
	EXPECT_EQ(Mix_PlayingMusic(), 0);
	{
		Music other;
	}
	// While muted, neither play nor the destructor reaches the driver.
	EXPECT_EQ(driverStops, 0);
}

TEST_F(MusicTest, LoadErrors)
{
	TempDir dir;
	Music track;
	const std::string missing = dir.path() + "absent.ogg";
	try
	{
		track.loadFile(missing);
		FAIL() << "no Exception";
	}
	catch (const Exception &e)
	{
		// Position 0 means that the message starts with the path and a colon.
		EXPECT_EQ(std::string(e.what()).find(missing + ":"), 0u);
	}
	EXPECT_THROW(track.loadMemory("not music", 9), Exception);
	// After two failed loads the track is merely silent and can still be played.
	track.play(0);
	EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(MusicTest, ConvertedMidiPlays)
{
	TempDir dir;
	writeGmArchive(dir.path());
	GMCatFile cat(dir.path() + "SOUND/GM.CAT");
	ASSERT_EQ(cat.getAmount(), 1u);
	std::unique_ptr<Music> music = cat.loadMIDI(0);
	music->play(0);
	EXPECT_EQ(Mix_PlayingMusic(), 1);
	// Gives the mixer a moment to play the converted song before TearDown closes the device.
	SDL_Delay(50);
}
