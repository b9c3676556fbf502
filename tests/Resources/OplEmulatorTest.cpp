#include <gtest/gtest.h>
#include "Resources/Audio/OplEmulator.h"
#include "Engine/Exception.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

using namespace Orvane;

namespace
{

const int RATE = 44100;
// Modulator register offset of each channel; the carrier is three further on.
const int OFFSET[12] = {0, 1, 2, 8, 9, 10, 16, 17, 18, 24, 25, 26};

/// Renders samples from one chip; the values in between must stay untouched.
std::vector<int16_t> render(OplEmulator &chip, int samples, float volume = 1.0f)
{
	std::vector<int16_t> buffer(2 * samples, 0x5A5A);
	chip.update(buffer.data(), 2 * samples, volume);
	std::vector<int16_t> out;
	for (int i = 0; i < samples; ++i)
	{
		EXPECT_EQ(buffer[2 * i + 1], 0x5A5A);
		out.push_back(buffer[2 * i]);
	}
	return out;
}

/// A channel whose carrier alone sounds at full level from the first sample on: instant
/// attack, no decay, sustained; the modulator has no attack and the maximum attenuation.
void pureTone(OplEmulator &chip, int channel, int block, int number, int multiple, bool ksr = false)
{
	const int m = OFFSET[channel];
	chip.write(0x20 + m, 0x20);
	chip.write(0x23 + m, 0x20 | (ksr ? 0x10 : 0) | multiple);
	chip.write(0x40 + m, 0x3F);
	chip.write(0x43 + m, 0x00);
	chip.write(0x60 + m, 0x00);
	chip.write(0x63 + m, 0xF0);
	chip.write(0x80 + m, 0x00);
	chip.write(0x83 + m, 0x00);
	chip.write(0xC0 + channel, 0x01);
	chip.write(0xA0 + channel, number & 0xFF);
	chip.write(0xB0 + channel, 0x20 | (block << 2) | (number >> 8));
}

uint64_t checksum(const std::vector<int16_t> &samples)
{
	uint64_t h = 14695981039346656037ull;
	for (int16_t s : samples)
	{
		for (int b = 0; b < 2; ++b)
		{
			h ^= (static_cast<uint16_t>(s) >> (8 * b)) & 0xFF;
			h *= 1099511628211ull;
		}
	}
	return h;
}

}

TEST(OplEmulator, RegisterSequenceRendersToPinnedSamples)
{
	auto chip = OplEmulator::create(RATE);
	chip->write(0x01, 0x20);
	chip->write(0xBD, 0xC0); // deep tremolo and vibrato
	// Channel 0: FM pair with feedback, tremolo and vibrato on the carrier, half-sine carrier.
	const std::vector<std::pair<int, int>> writes = {
		{0x20, 0x21}, {0x23, 0xE1}, {0x40, 0x1A}, {0x43, 0x40}, {0x60, 0xF4}, {0x63, 0xA3},
		{0x80, 0x45}, {0x83, 0x36}, {0xE3, 0x01}, {0xC0, 0x0C}, {0xA0, 0x44}, {0xB0, 0x31},
		// Channel 4: additive pair, percussive carrier, key scaling and KSR, square-ish wave.
		{0x29, 0x14}, {0x2C, 0x02}, {0x49, 0x88}, {0x4C, 0xC4}, {0x69, 0x8F}, {0x6C, 0x7A},
		{0x89, 0x21}, {0x8C, 0x54}, {0xE9, 0x03}, {0xEC, 0x02}, {0xC4, 0x07}, {0xA4, 0x81}, {0xB4, 0x3A},
		// Channel 11: one of the extra channels, slow attack.
		{0x3A, 0x01}, {0x3D, 0x01}, {0x5A, 0x30}, {0x5D, 0x00}, {0x7A, 0x66}, {0x7D, 0x52},
		{0x9A, 0x11}, {0x9D, 0x13}, {0xCB, 0x02}, {0xAB, 0x57}, {0xBB, 0x26}};
	for (const auto &w : writes)
		chip->write(w.first, w.second);
	std::vector<int16_t> all = render(*chip, 3000);
	chip->write(0xB0, 0x11); // key off: release
	chip->write(0xA4, 0x20); // retune while sounding
	std::vector<int16_t> more = render(*chip, 3000);
	all.insert(all.end(), more.begin(), more.end());
	int peak = 0;
	for (int16_t s : all)
		peak = std::max(peak, std::abs(static_cast<int>(s)));
	EXPECT_GT(peak, 1000);
	EXPECT_EQ(checksum(all), 12277835073021353842ull);
}

namespace
{

/// Writes a lively patch: envelopes that move through every segment, feedback, LFOs.
void livelyPatch(OplEmulator &chip)
{
	chip.write(0x01, 0x20);
	chip.write(0xBD, 0x80);
	for (int c = 0; c < 12; ++c)
	{
		const int m = OFFSET[c];
		chip.write(0x20 + m, 0x40 | (c & 1 ? 0x20 : 0) | (c % 4));
		chip.write(0x23 + m, 0x80 | (c & 2 ? 0x20 : 0x10) | 1);
		chip.write(0x40 + m, 0x10 + c);
		chip.write(0x43 + m, 0x40 | c);
		chip.write(0x60 + m, 0x90 + c);
		chip.write(0x63 + m, 0xC0 | (15 - c));
		chip.write(0x80 + m, 0x24 + c);
		chip.write(0x83 + m, 0x48);
		chip.write(0xE0 + m, c & 3);
		chip.write(0xC0 + c, (c % 8) << 1 | (c > 8));
		chip.write(0xA0 + c, 0x50 + 9 * c);
		chip.write(0xB0 + c, 0x20 | ((1 + c % 7) << 2) | (c & 1));
	}
}

}

TEST(OplEmulator, ChunkSizeDoesNotChangeTheSamples)
{
	auto whole = OplEmulator::create(RATE);
	livelyPatch(*whole);
	const std::vector<int16_t> expected = render(*whole, 5000);
	for (int chunk : {1, 7, 128, 129, 1000})
	{
		auto chip = OplEmulator::create(RATE);
		livelyPatch(*chip);
		std::vector<int16_t> got;
		while (static_cast<int>(got.size()) < 5000)
		{
			const std::vector<int16_t> part = render(*chip, std::min(chunk, 5000 - static_cast<int>(got.size())));
			got.insert(got.end(), part.begin(), part.end());
		}
		EXPECT_EQ(got, expected) << "chunk " << chunk;
	}
}

TEST(OplEmulator, RhythmSectionRendersToPinnedSamples)
{
	auto chip = OplEmulator::create(RATE);
	livelyPatch(*chip);
	chip->write(0xBD, 0xFF); // rhythm mode with every drum keyed
	std::vector<int16_t> all = render(*chip, 2000);
	chip->write(0xBD, 0xE5); // bass drum, tom and cymbal off
	const std::vector<int16_t> more = render(*chip, 2000);
	all.insert(all.end(), more.begin(), more.end());
	EXPECT_NE(std::count(all.begin(), all.end(), 0), static_cast<long>(all.size()));
	EXPECT_EQ(checksum(all), 10046966473516270027ull);
}

TEST(OplEmulator, InstantAttackGivesFullLevelFromTheFirstSample)
{
	struct Case
	{
		int block, number, multiple;
		bool ksr;
	};
	// Key-scale index 0 (low block, no KSR) and 75 (block 7, number 512 or more, KSR).
	const Case cases[] = {{1, 363, 15, false}, {7, 600, 1, true}};
	for (const Case &c : cases)
	{
		auto chip = OplEmulator::create(RATE);
		pureTone(*chip, 0, c.block, c.number, c.multiple, c.ksr);
		const std::vector<int16_t> out = render(*chip, 200);
		const double factor = c.multiple ? c.multiple : 0.5;
		const double hz = c.number * (OplEmulator::CLOCK / 72.0) / std::pow(2.0, 20 - c.block) * factor;
		for (int k = 0; k < 200; ++k)
		{
			const double expected = 32767.0 * std::sin(2.0 * M_PI * hz * (k + 1) / RATE);
			ASSERT_NEAR(out[k], expected, 250.0) << "block " << c.block << " sample " << k;
		}
	}
}

TEST(OplEmulator, RegistersWithoutEffectChangeNothing)
{
	auto reference = OplEmulator::create(RATE);
	pureTone(*reference, 3, 4, 500, 1);
	const std::vector<int16_t> expected = render(*reference, 500);
	const std::vector<std::pair<int, int>> writes = {
		{0x08, 0xFF}, {0x05, 0x7F}, {0xAC, 0xFF}, {0xAF, 0x12}, {0xBC, 0x3F}, {0xBF, 0x3F},
		{0xCC, 0x0F}, {0xDF, 0x0F}, {0x26, 0xFF}, {0x5E, 0xFF}, {0xFE, 0x03}, {0x02, 0x10}, {0x04, 0x03}};
	for (const auto &w : writes)
	{
		auto chip = OplEmulator::create(RATE);
		chip->write(w.first, w.second);
		pureTone(*chip, 3, 4, 500, 1);
		EXPECT_EQ(render(*chip, 500), expected) << "register " << std::hex << w.first;
		EXPECT_EQ(chip->getRegister(w.first), w.second);
	}
}

TEST(OplEmulator, ExtraChannelElevenIsHeard)
{
	auto chip = OplEmulator::create(RATE);
	pureTone(*chip, 11, 4, 500, 1);
	const std::vector<int16_t> first = render(*chip, 300);
	int peak = 0;
	for (int16_t s : first)
		peak = std::max(peak, std::abs(static_cast<int>(s)));
	EXPECT_GT(peak, 30000);
	auto unchanged = OplEmulator::create(RATE);
	pureTone(*unchanged, 11, 4, 500, 1);
	render(*unchanged, 300);
	chip->write(0xAB, 0x20); // a new frequency number reaches channel 11
	EXPECT_NE(render(*chip, 300), render(*unchanged, 300));
}

TEST(OplEmulator, WaveSelectOffForcesSine)
{
	auto sine = OplEmulator::create(RATE);
	pureTone(*sine, 0, 4, 400, 1);
	const std::vector<int16_t> expected = render(*sine, 400);

	// Enabled: the half sine differs. Then 0x01 := 0 returns every operator to the sine.
	auto chip = OplEmulator::create(RATE);
	chip->write(0x01, 0x20);
	chip->write(0xE3, 0x01);
	pureTone(*chip, 0, 4, 400, 1);
	EXPECT_NE(render(*chip, 400), expected);
	auto back = OplEmulator::create(RATE);
	back->write(0x01, 0x20);
	back->write(0xE3, 0x01);
	back->write(0x01, 0x00);
	pureTone(*back, 0, 4, 400, 1);
	EXPECT_EQ(render(*back, 400), expected);

	// Disabled: a waveform write is ignored.
	auto ignored = OplEmulator::create(RATE);
	ignored->write(0xE3, 0x02);
	pureTone(*ignored, 0, 4, 400, 1);
	EXPECT_EQ(render(*ignored, 400), expected);
}

TEST(OplEmulator, FullScaleSumsClipWithoutWrapping)
{
	auto single = OplEmulator::create(RATE);
	pureTone(*single, 0, 4, 400, 1);
	const std::vector<int16_t> one = render(*single, 600);

	// Twelve channels, both operators at full level in phase: 24 times full scale.
	auto chip = OplEmulator::create(RATE);
	for (int c = 0; c < 12; ++c)
	{
		pureTone(*chip, c, 4, 400, 1);
		const int m = OFFSET[c];
		chip->write(0x20 + m, 0x21);
		chip->write(0x40 + m, 0x00);
		chip->write(0x60 + m, 0xF0);
		chip->write(0xB0 + c, 0x00);
		chip->write(0xB0 + c, 0x20 | (4 << 2) | (400 >> 8));
	}
	const std::vector<int16_t> loud = render(*chip, 600);
	EXPECT_EQ(*std::max_element(loud.begin(), loud.end()), 32767);
	EXPECT_EQ(*std::min_element(loud.begin(), loud.end()), -32768);
	for (size_t i = 0; i < one.size(); ++i)
	{
		if (std::abs(one[i]) < 100)
			continue;
		ASSERT_EQ(loud[i] > 0, one[i] > 0) << i;
		ASSERT_GE(std::abs(static_cast<int>(loud[i])), std::min(32767, 20 * std::abs(static_cast<int>(one[i])))) << i;
	}

	// Volume scales before the clip; a large volume still clips cleanly.
	auto quiet = OplEmulator::create(RATE);
	pureTone(*quiet, 0, 4, 400, 1);
	const std::vector<int16_t> half = render(*quiet, 600, 0.5f);
	for (size_t i = 0; i < one.size(); ++i)
		ASSERT_NEAR(half[i], one[i] / 2.0, 1.0) << i;
	auto huge = OplEmulator::create(RATE);
	pureTone(*huge, 0, 4, 400, 1);
	const std::vector<int16_t> big = render(*huge, 600, 1000.0f);
	for (size_t i = 0; i < one.size(); ++i)
	{
		if (std::abs(one[i]) > 10)
		{
			ASSERT_EQ(big[i], one[i] > 0 ? 32767 : -32768) << i;
		}
	}
}

TEST(OplEmulator, ResetSilencesAndOddCountsRenderTheLastSample)
{
	auto chip = OplEmulator::create(RATE);
	pureTone(*chip, 2, 4, 400, 1);
	chip->reset();
	EXPECT_EQ(chip->getRegister(0xB2), 0);
	for (int16_t s : render(*chip, 100))
		ASSERT_EQ(s, 0);

	pureTone(*chip, 2, 4, 400, 1);
	std::vector<int16_t> buffer(6, 0x5A5A);
	chip->update(buffer.data(), 5, 1.0f);
	EXPECT_NE(buffer[4], 0x5A5A);
	EXPECT_EQ(buffer[5], 0x5A5A);
	EXPECT_THROW(OplEmulator::create(0), Exception);
}

TEST(OplEmulator, TenSecondsOfMusicRenderToPinnedSamples)
{
	// Nine voices of every kind (FM and additive, with and without feedback, each waveform,
	// vibrato, tremolo, percussive and sustained envelopes, key scaling) and the extra
	// channels, with notes, key-offs and rests four times a second, rendered in the
	// driver's ticks: the samples of the sample loop's everyday work, pinned.
	auto chip = OplEmulator::create(RATE);
	chip->write(0x01, 0x20);
	chip->write(0xBD, 0xC0);
	for (int c = 0; c < 12; ++c)
	{
		const int m = OFFSET[c];
		chip->write(0x20 + m, (c % 3 == 0 ? 0x40 : 0) | (c % 4 == 1 ? 0x80 : 0) | (c & 1 ? 0x20 : 0) | (1 + c % 3));
		chip->write(0x23 + m, (c % 2 == 0 ? 0x80 : 0) | (c % 5 == 2 ? 0x40 : 0) | (c % 3 != 2 ? 0x20 : 0) |
			(c % 4 == 3 ? 0x10 : 0) | 1);
		chip->write(0x40 + m, (c % 4) << 6 | (0x10 + 2 * c));
		chip->write(0x43 + m, (c % 3) << 6 | (22 + c % 6));
		chip->write(0x60 + m, (0xF0 - 0x10 * (c % 4)) | (3 + c % 5));
		chip->write(0x63 + m, (0xE0 - 0x10 * (c % 3)) | (2 + c % 6));
		chip->write(0x80 + m, (2 + c % 5) << 4 | (4 + c % 4));
		chip->write(0x83 + m, (1 + c % 6) << 4 | (3 + c % 5));
		chip->write(0xE0 + m, c % 4);
		chip->write(0xE3 + m, (c + 1) % 4);
		chip->write(0xC0 + c, (c % 8) << 1 | (c % 3 == 1));
	}
	const int numbers[12] = {363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647, 686};
	const int tick = 629;
	std::vector<int16_t> all;
	int round = 0;
	for (int next = 0; static_cast<int>(all.size()) < 10 * RATE;)
	{
		if (static_cast<int>(all.size()) >= next)
		{
			for (int c = 0; c < 12; ++c)
			{
				const int number = numbers[(c * 5 + round * 7) % 12];
				const int block = 2 + (c + round) % 5;
				chip->write(0xB0 + c, (block << 2) | (number >> 8));
				chip->write(0xA0 + c, number & 0xFF);
				// Every voice rests one round in four, at its own time.
				if ((c + round) % 4 != 0)
					chip->write(0xB0 + c, 0x20 | (block << 2) | (number >> 8));
			}
			++round;
			next += RATE / 4;
		}
		const std::vector<int16_t> part = render(*chip, std::min(tick, 10 * RATE - static_cast<int>(all.size())));
		all.insert(all.end(), part.begin(), part.end());
	}
	int peak = 0;
	for (int16_t s : all)
		peak = std::max(peak, std::abs(static_cast<int>(s)));
	EXPECT_GT(peak, 4000);
	EXPECT_LT(peak, 32767);
	EXPECT_EQ(checksum(all), 11494188520370553536ull);
}
