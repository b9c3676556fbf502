/*
 * Tests the way of a sound from a CAT archive to the mixer: converting one entry, loading a bank
 * of entries and playing the result. The conversion tests compare the returned WAV bytes and need
 * no audio device. The mixer tests open the device in the format that the conversion writes, so
 * that the length and bytes of a decoded chunk can be compared directly. Resampling from 8000 to
 * 11025 Hz moves through the input by 47554/65536 of a sample per output sample, a factor that
 * recurs in the expected sizes.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <SDL.h>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Resources/Audio/Sound.h"
#include "Resources/Audio/SoundBank.h"
#include "Support/TempDir.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/CatWriter.h"
#include "fixtures/SoundWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{
	std::vector<uint8_t> bytesOf(const std::string &s)
	{
		return std::vector<uint8_t>(s.begin(), s.end());
	}

	// Reads a little-endian value. The top byte is widened first, because shifting an int by 24
	// could reach its sign bit. The caller must make sure that four bytes follow the offset.
	uint32_t get32(const std::vector<uint8_t> &v, size_t at)
	{
		return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (static_cast<uint32_t>(v[at + 3]) << 24);
	}

	// Neighbouring samples differ by 7 modulo 256, so a resampler that is off by one position
	// gives a different byte.
	std::vector<uint8_t> ramp(size_t count)
	{
		std::vector<uint8_t> v(count);
		for (size_t i = 0; i < count; ++i)
			v[i] = static_cast<uint8_t>(i * 7);
		return v;
	}

	/// The mixer opened in the format the bank writes, so decoded chunks hold its bytes as they are.
	class SoundMixerTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
			ASSERT_EQ(Mix_OpenAudio(11025, AUDIO_U8, 1, 1024), 0) << Mix_GetError();
			int rate = 0, channels = 0;
			Uint16 format = 0;
			// The mixer may open with other settings than those asked for, and then it would
			// convert the chunks and the byte comparisons would mean nothing.
			Mix_QuerySpec(&rate, &format, &channels);
			ASSERT_EQ(rate, 11025);
			ASSERT_EQ(format, AUDIO_U8);
			ASSERT_EQ(channels, 1);
		}

		void TearDown() override
		{
			Mix_CloseAudio();
			SDL_Quit();
			Options::audioMuted = false;
		}
	};
}

TEST(SoundBankConvert, WavAt8000IsResampled)
{
	const std::vector<uint8_t> in = ramp(8000);
	const std::vector<uint8_t> out = SoundBank::convertEntry(bytesOf(writeWav(8000, in)), true);
	// 8000 * 65536 / 47554 is a little over 11025 and is rounded up to 11026 samples, after a
	// header of 44 bytes.
	ASSERT_EQ(out.size(), 44u + 11026u);
	EXPECT_EQ(get32(out, 24), 11025u);
	EXPECT_EQ(get32(out, 28), 11025u);
	EXPECT_EQ(get32(out, 40), 11026u);
	// The rest of the header stays: the RIFF length still describes the input.
	EXPECT_EQ(get32(out, 4), 8000u + 36u);
	// Outputs 0, 1, 2 and 3 take inputs 0, 0, 1 and 2. The last one, 11025, takes input 7999,
	// which is the last input sample.
	for (size_t i : {0u, 1u, 2u, 3u, 1000u, 11025u})
		EXPECT_EQ(out[44 + i], in[i * 47554 / 65536]) << i;
}

TEST(SoundBankConvert, OtherWavPassesUnchanged)
{
	const std::vector<uint8_t> wav22050 = bytesOf(writeWav(22050, ramp(300)));
	EXPECT_EQ(SoundBank::convertEntry(wav22050, true), wav22050);
	// A header cut short is never read, even where its rate field would say 8000.
	std::vector<uint8_t> cut = bytesOf(writeWav(8000, {}));
	// Thirty bytes still hold the rate field at offset 24 but not the whole header of 44 bytes.
	cut.resize(30);
	EXPECT_EQ(SoundBank::convertEntry(cut, true), cut);
	EXPECT_TRUE(SoundBank::convertEntry({}, true).empty());
}

TEST(SoundBankConvert, LongWavResamplingEnds)
{
	// Beyond 90318 output samples a 32-bit accumulator of the step would wrap around.
	const size_t count = 200000;
	const std::vector<uint8_t> in = ramp(count);
	const std::vector<uint8_t> out = SoundBank::convertEntry(bytesOf(writeWav(8000, in)), true);
	// Adding 47553 before the division rounds up: 200000 input samples give 275628 output samples.
	// The cast keeps the product in 64 bits.
	const uint64_t expected = (static_cast<uint64_t>(count) * 65536 + 47553) / 47554;
	ASSERT_EQ(out.size(), 44 + expected);
	EXPECT_EQ(get32(out, 40), expected);
	// Output 275627 falls on input 199999, so the resampling ends exactly on the last input
	// sample.
	EXPECT_EQ(out.back(), in[(expected - 1) * 47554 / 65536]);
}

TEST(SoundBankConvert, RawEntry)
{
	std::vector<uint8_t> stored(100);
	for (size_t i = 0; i < stored.size(); ++i)
		stored[i] = static_cast<uint8_t>(i + 10);
	stored[0] = 64;
	stored[1] = 63;
	const std::vector<uint8_t> raw = bytesOf(writeRawSound(stored));
	// The stored form is 6 bytes longer than its 100 samples.
	ASSERT_EQ(raw.size(), 106u);
	const std::vector<uint8_t> out = SoundBank::convertEntry(raw, false);
	// 100 * 65536 / 47554 is about 137.8, rounded up to 138 samples. The RIFF length in the header
	// below is 138 + 36 = 174.
	ASSERT_EQ(out.size(), 44u + 138u);
	const std::vector<uint8_t> header = bytesOf(ByteWriter()
		.bytes("RIFF").u32(174).bytes("WAVE").bytes("fmt ").u32(16).u16(1).u16(1)
		.u32(11025).u32(11025).u16(1).u16(8).bytes("data").u32(138).str());
	EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 44), header);
	EXPECT_EQ(out[44], 0);   // 64 * 4 wraps to 0
	EXPECT_EQ(out[46], 252); // 63 * 4, two steps on
	for (size_t i = 0; i < 138; ++i)
		ASSERT_EQ(out[44 + i], static_cast<uint8_t>(stored[i * 47554 / 65536] * 4)) << i;

	// Up to 6 bytes there is no sample left after the framing, so the result is empty and has no
	// header either.
	for (size_t size : {0u, 1u, 6u})
		EXPECT_TRUE(SoundBank::convertEntry(std::vector<uint8_t>(size, 9), false).empty()) << size;
	// One input sample is held for two output samples.
	EXPECT_EQ(SoundBank::convertEntry(std::vector<uint8_t>(7, 9), false).size(), 46u);
}

TEST_F(SoundMixerTest, BankHoldsOneSoundPerEntry)
{
	TempDir dir;
	const std::vector<uint8_t> samples = ramp(8000);
	// Four entries: one to resample, an empty one, one that is no WAV and one that passes
	// unchanged. A bad entry keeps its number as an empty sound, so the entries after it do not
	// move.
	const std::string wavPath = dir.write("SAMPLE.CAT", writeCat({
		{writeWav(8000, samples), "NAME"},
		{"", ""},
		{"not a wave file at all", ""},
		{writeWav(11025, ramp(50)), ""},
	}));
	SoundBank wav;
	wav.loadCat(wavPath, true);
	ASSERT_NE(wav.getSound(0), nullptr);
	ASSERT_FALSE(wav.getSound(0)->empty());
	EXPECT_EQ(wav.getSound(0)->getChunk()->alen, 11026u);
	EXPECT_EQ(wav.getSound(0)->getChunk()->abuf[11025], samples[11025 * 47554 / 65536]);
	ASSERT_NE(wav.getSound(1), nullptr);
	EXPECT_TRUE(wav.getSound(1)->empty());
	ASSERT_NE(wav.getSound(2), nullptr);
	EXPECT_TRUE(wav.getSound(2)->empty());
	ASSERT_NE(wav.getSound(3), nullptr);
	ASSERT_FALSE(wav.getSound(3)->empty());
	EXPECT_EQ(wav.getSound(3)->getChunk()->alen, 50u);
	// Past the last entry there is no sound at all, which is not the same as an empty one.
	EXPECT_EQ(wav.getSound(4), nullptr);

	const std::string rawPath = dir.write("SOUND1.CAT", writeCat({
		{writeRawSound(std::vector<uint8_t>(100, 10)), ""},
		{"\x01\x02\x03", ""},
		{writeRawSound({1, 2, 3}), ""},
	}));
	SoundBank raw;
	raw.loadCat(rawPath, false);
	ASSERT_FALSE(raw.getSound(0)->empty());
	EXPECT_EQ(raw.getSound(0)->getChunk()->alen, 138u);
	// The stored value 10 comes out as 10 * 4.
	EXPECT_EQ(raw.getSound(0)->getChunk()->abuf[0], 40);
	EXPECT_TRUE(raw.getSound(1)->empty());
	ASSERT_FALSE(raw.getSound(2)->empty());
	EXPECT_EQ(raw.getSound(2)->getChunk()->alen, 5u);

	// A mod's number beyond the archive, and a replaced one.
	Sound *added = raw.addSound(40);
	EXPECT_EQ(raw.getSound(40), added);
	EXPECT_TRUE(added->empty());
	// Adding under a number in use replaces the loaded sound with an empty one.
	raw.addSound(0);
	EXPECT_TRUE(raw.getSound(0)->empty());
}

TEST_F(SoundMixerTest, AMissingBankNamesTheFileAndABadOneLoadsWhatItCan)
{
	TempDir dir;
	SoundBank bank;
	try
	{
		bank.loadCat(dir.path() + "SAMPLE.CAT", true);
		FAIL() << "no Exception";
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(std::string(e.what()), dir.path() + "SAMPLE.CAT not found");
	}

	const std::string oldLog = Logger::logFilePath();
	Logger::logFilePath() = dir.path() + "bank.log";
	// A table longer than the file: no sounds, and no error.
	const std::string bad = dir.write("BAD.CAT", ByteWriter().u32(800).u32(0).str());
	bank.loadCat(bad, false);
	EXPECT_EQ(bank.getSound(0), nullptr);

	// An archive cut short by 10 bytes: its last sound is empty, the others load.
	const std::string whole = writeCat({{writeWav(11025, ramp(50)), ""}, {"", ""}, {writeWav(11025, ramp(60)), ""}});
	// The 10 missing bytes belong to the last entry only, whose 60 samples are no longer complete.
	const std::string cut = dir.write("CUT.CAT", whole.substr(0, whole.size() - 10));
	SoundBank short10;
	short10.loadCat(cut, true);
	ASSERT_NE(short10.getSound(0), nullptr);
	EXPECT_FALSE(short10.getSound(0)->empty());
	ASSERT_NE(short10.getSound(1), nullptr);
	EXPECT_TRUE(short10.getSound(1)->empty());
	ASSERT_NE(short10.getSound(2), nullptr);
	EXPECT_TRUE(short10.getSound(2)->empty());
	// The log is read before the old path returns, and it must name both the empty entry and the
	// damaged one.
	const std::string log = dir.read("bank.log");
	Logger::logFilePath() = oldLog;
	for (const std::string &line : {bad + ": table of 100 entries runs past the end", cut + ": sound 1 is empty",
			 cut + ": sound 2 left empty: " + cut + ": entry 2"})
		EXPECT_NE(log.find("[WARN]\t" + line), std::string::npos) << line << "\n" << log;
}

TEST_F(SoundMixerTest, SoundLoadAndPlay)
{
	TempDir dir;
	Sound sound;
	// A sound with nothing loaded answers 0, so Mix_Playing is what shows below whether something
	// really plays.
	EXPECT_EQ(sound.play(), 0);
	const std::string missing = dir.path() + "missing.wav";
	try
	{
		sound.load(missing);
		FAIL() << "no Exception";
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(std::string(e.what()).find(missing + ":"), 0u);
	}
	// A failed load leaves the sound empty.
	EXPECT_THROW(sound.loadMemory("junk", 4), Exception);
	EXPECT_TRUE(sound.empty());

	// 11025 samples last one second at this rate, long enough to be still playing when the
	// channels are checked.
	sound.load(dir.write("beep.wav", writeWav(11025, ramp(11025))));
	ASSERT_FALSE(sound.empty());
	EXPECT_EQ(sound.play(5), 5);
	EXPECT_EQ(Mix_Playing(5), 1);
	Mix_HaltChannel(-1);

	// Muted: nothing plays and nothing is logged.
	TempDir logDir;
	const std::string oldLog = Logger::logFilePath();
	Logger::logFilePath() = logDir.path() + "orvane.log";
	Options::audioMuted = true;
	EXPECT_EQ(sound.play(5), 0);
	EXPECT_EQ(Mix_Playing(-1), 0);
	Options::audioMuted = false;
	// No free channel: the mixer refuses, which is logged.
	Mix_AllocateChannels(1);
	EXPECT_EQ(sound.play(0), 0); // channel 0 is a valid answer as well
	EXPECT_EQ(Mix_Playing(0), 1);
	// The only channel is busy with the sound started above, so asking for any free one fails.
	EXPECT_EQ(sound.play(-1), 0);
	Logger::logFilePath() = oldLog;
	std::ifstream log(logDir.path() + "orvane.log");
	std::string line;
	ASSERT_TRUE(std::getline(log, line));
	EXPECT_NE(line.find("[WARN]"), std::string::npos);
	// Exactly one line: neither the muted call nor the successful one has logged anything.
	EXPECT_FALSE(std::getline(log, line));
}
