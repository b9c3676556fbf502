#include "OplEmulator.h"
#include "Engine/Exception.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Orvane
{

namespace
{

// Envelope counter segments: attack below DECAY_START, then decay/sustain/release, then off.
const uint32_t DECAY_START = 0x10000000;
const uint32_t ENVELOPE_OFF = 0x20000000;
// An attenuation at or above this (in 0.0234375 dB steps) is silence.
const int SILENT = 4095;
const int NEGATIVE = 0x2000; // the negative half of the level table

enum EnvelopeMode
{
	ATTACK,
	DECAY,
	RELEASE
};

// Frequency multiple, doubled so that the half multiple stays an integer.
const int MULTIPLIER[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};
// Key scale level at block 7 by the top four bits of the frequency number (0.01171875 dB).
const int KEY_SCALE_TOP[16] = {0, 768, 1024, 1184, 1280, 1376, 1440, 1504, 1536, 1600, 1632, 1664, 1696, 1728, 1760, 1792};
// Register offset (low five bits) to operator: 2c is channel c's modulator, 2c + 1 its carrier.
const int OPERATOR_MAP[32] = {0, 2, 4, 1, 3, 5, -1, -1, 6, 8, 10, 7, 9, 11, -1, -1,
	12, 14, 16, 13, 15, 17, -1, -1, 18, 20, 22, 19, 21, 23, -1, -1};

// Samples rendered per pass; the work arrays live on the stack.
const int BLOCK = 128;
const double PI = 3.14159265358979323846;

}

/// The tables shared by every instance: they depend on nothing but the chip's design.
struct OplEmulator::Tables
{
	// Attenuation to output, the positive half then the negative one. Beyond 4094 every
	// entry is 0. A half is long enough for a waveform entry plus an attenuation clamped to
	// SILENT, so the sample loop indexes it without a test; only the loud entries at its
	// start are read often, and they stay in the first-level cache.
	int32_t level[2 * 8192];
	uint16_t wave[4][2048];         // waveform sample to attenuation, NEGATIVE for the lower half
	int32_t curve[8193];            // envelope counter (top 16 bits) to attenuation
	int32_t tremolo[2][512];        // attenuation added by tremolo, two depths
	int32_t vibrato[2][512];        // phase increment factor × 256, two depths
	uint32_t sustain[16];
	int32_t keyScale[128];          // by block × 16 + top four frequency bits

	Tables()
	{
		for (int t = 0; t < 8192; ++t)
		{
			level[t] = t < SILENT ? static_cast<int32_t>(67108863.0 / std::pow(10.0, t * 0.0234375 / 20.0)) : 0;
			level[NEGATIVE + t] = -level[t];
		}
		uint16_t *sine = wave[0];
		sine[0] = sine[1024] = SILENT;
		for (int s = 1; s <= 512; ++s)
		{
			double x = std::sin(2.0 * PI * s / 2048.0);
			int j = static_cast<int>(20.0 * std::log10(1.0 / x) / 0.0234375);
			sine[s] = sine[1024 - s] = static_cast<uint16_t>(j);
			sine[1024 + s] = sine[2048 - s] = static_cast<uint16_t>(NEGATIVE | j);
		}
		for (int s = 0; s < 2048; ++s)
		{
			wave[1][s] = s < 1024 ? sine[s] : SILENT;
			wave[2][s] = sine[s & 1023];
			wave[3][s] = (s & 512) ? SILENT : wave[2][s];
		}
		for (int i = 0; i < 4096; ++i)
		{
			curve[i] = static_cast<int32_t>(std::pow((4095 - i) / 4096.0, 8) * 4096.0);
			curve[4096 + i] = i;
		}
		curve[8192] = SILENT;
		for (int i = 0; i < 512; ++i)
		{
			double s = std::sin(2.0 * PI * i / 512.0);
			tremolo[0][i] = static_cast<int32_t>((1.0 + s) / 2.0 * (128.0 / 3.0));
			tremolo[1][i] = static_cast<int32_t>((1.0 + s) / 2.0 * 204.8);
			vibrato[0][i] = static_cast<int32_t>(256.0 + s * 15.36 * 0.07);
			vibrato[1][i] = static_cast<int32_t>(256.0 + s * 15.36 * 0.14);
		}
		for (int s = 0; s < 15; ++s)
			sustain[s] = DECAY_START + s * 0x800000u;
		sustain[15] = 0x1F800000;
		for (int block = 0; block < 8; ++block)
		{
			for (int top = 0; top < 16; ++top)
				keyScale[block * 16 + top] = std::max(0, KEY_SCALE_TOP[top] - 256 * (7 - block));
		}
	}
};

namespace
{

std::shared_ptr<const OplEmulator::Tables> sharedTables()
{
	// Built for the first chip, freed with the last one.
	static std::mutex mutex;
	static std::weak_ptr<const OplEmulator::Tables> shared;
	std::lock_guard<std::mutex> lock(mutex);
	std::shared_ptr<const OplEmulator::Tables> tables = shared.lock();
	if (!tables)
	{
		tables = std::make_shared<const OplEmulator::Tables>();
		shared = tables;
	}
	return tables;
}

}

std::unique_ptr<OplEmulator> OplEmulator::create(int rate)
{
	return std::unique_ptr<OplEmulator>(new OplEmulator(rate));
}

OplEmulator::OplEmulator(int rate)
{
	if (rate < 1000 || rate > 1000000)
		throw Exception("OPL emulator: unsupported sample rate " + std::to_string(rate));
	_tables = sharedTables();
	_rate = rate;
	_frequencyBase = static_cast<double>(CLOCK) / rate / 72.0;
	const double base = _frequencyBase;
	for (int i = 0; i < 4; ++i)
		_attackTable[i] = _decayTable[i] = 0;
	for (int i = 4; i < 60; ++i)
	{
		double r = base * (1.0 + (i & 3) * 0.25) * std::pow(2.0, (i / 4) - 1) * 268435456.0;
		_attackTable[i] = static_cast<uint32_t>(std::min(r / 141280.0, 268435455.0));
		_decayTable[i] = static_cast<uint32_t>(r / 1956000.0);
	}
	_decayTable[60] = static_cast<uint32_t>(base * 16384.0 * 268435456.0 / 1956000.0);
	for (int i = 60; i < 76; ++i)
	{
		_attackTable[i] = 0x0FFFFFFF;
		_decayTable[i] = _decayTable[60];
	}
	for (int f = 0; f < 1024; ++f)
		_frequencyTable[f] = static_cast<uint32_t>(f * base * 16.0 * 128.0 / 2.0);
	const double perSample = 4294967296.0 / rate;
	_tremoloIncrement = static_cast<uint32_t>(perSample * 3.7 * CLOCK / 3600000.0);
	_vibratoIncrement = static_cast<uint32_t>(perSample * 6.4 * CLOCK / 3600000.0);
	reset();
}

OplEmulator::~OplEmulator()
{
}

void OplEmulator::reset()
{
	std::memset(_channels, 0, sizeof(_channels));
	std::memset(_registers, 0, sizeof(_registers));
	_tremoloCounter = _vibratoCounter = 0;
	_tremoloDepth = _vibratoDepth = 0;
	_waveSelect = false;
	_rhythm = 0;
	_status = _statusMask = _timer1 = _timer2 = _timerStart = 0;
	_latch = 0;
	_noise = 1;
	for (Channel &ch : _channels)
	{
		for (Operator &op : ch.op)
		{
			op.multiplier = MULTIPLIER[0];
			op.ksrShift = 2;
			op.kslShift = 31;
		}
	}
	for (int r = 1; r <= 4; ++r)
		write(r, 0);
	for (int r = 255; r >= 32; --r)
		write(r, 0);
	for (Channel &ch : _channels)
	{
		for (Operator &op : ch.op)
		{
			op.waveform = 0;
			op.mode = RELEASE;
			op.counter = ENVELOPE_OFF;
			op.end = ENVELOPE_OFF + 1;
			op.speed = 0;
		}
	}
}

void OplEmulator::write(int reg, int value)
{
	_latch = reg & 0xFF;
	writeLatched(value & 0xFF);
}

void OplEmulator::refreshRates(Operator &op)
{
	const int k = op.keyScaleIndex;
	op.attackSpeed = op.attackRate ? _attackTable[4 * op.attackRate + k] : 0;
	op.decaySpeed = op.decayRate ? _decayTable[4 * op.decayRate + k] : 0;
	op.releaseSpeed = op.releaseRate ? _decayTable[4 * op.releaseRate + k] : 0;
}

void OplEmulator::refreshOperator(Channel &ch, Operator &op)
{
	op.increment = ch.frequency * op.multiplier;
	int index = ch.keyCode >> op.ksrShift;
	if (index != op.keyScaleIndex)
	{
		op.keyScaleIndex = index;
		refreshRates(op);
	}
}

void OplEmulator::setFrequency(Channel &ch, int blockFrequency)
{
	if (blockFrequency == ch.blockFrequency)
		return;
	ch.blockFrequency = blockFrequency;
	const int block = blockFrequency >> 10;
	ch.keyScaleBase = _tables->keyScale[blockFrequency >> 6];
	ch.frequency = _frequencyTable[blockFrequency & 1023] >> (7 - block);
	ch.keyCode = blockFrequency >> 9;
	for (Operator &op : ch.op)
	{
		refreshOperator(ch, op);
		op.scaledLevel = op.totalLevel + (ch.keyScaleBase >> op.kslShift);
	}
}

void OplEmulator::keyOn(Channel &ch, int slot)
{
	Operator &op = ch.op[slot];
	op.mode = ATTACK;
	op.counter = 0;
	op.end = DECAY_START;
	op.speed = op.attackSpeed;
	op.phase = 0;
	if (slot == 0)
		ch.history[0] = ch.history[1] = 0;
}

void OplEmulator::keyOff(Operator &op)
{
	if (op.mode == RELEASE)
		return;
	op.mode = RELEASE;
	if (op.counter < DECAY_START)
		op.counter = DECAY_START + (static_cast<uint32_t>(_tables->curve[op.counter >> 16]) << 16);
	op.end = ENVELOPE_OFF;
	op.speed = op.releaseSpeed;
}

void OplEmulator::writeLatched(int v)
{
	const int r = _latch;
	_registers[r] = static_cast<uint8_t>(v);
	switch (r & 0xE0)
	{
	case 0x00:
		if (r == 0x01)
		{
			_waveSelect = (v & 0x20) != 0;
			if (!_waveSelect)
			{
				for (Channel &ch : _channels)
					ch.op[0].waveform = ch.op[1].waveform = 0;
			}
		}
		else if (r == 0x02)
			_timer1 = (256 - v) * 4;
		else if (r == 0x03)
			_timer2 = (256 - v) * 16;
		else if (r == 0x04)
		{
			if (v & 0x80)
				_status = 0;
			else
			{
				_timerStart = v & 3;
				_status &= ~(v & 0x78);
				_statusMask = v & 0x78;
			}
		}
		return;
	case 0x20:
	case 0x40:
	case 0x60:
	case 0x80:
	case 0xE0:
	{
		const int index = OPERATOR_MAP[r & 0x1F];
		if (index < 0)
			return;
		Channel &ch = _channels[index >> 1];
		Operator &op = ch.op[index & 1];
		switch (r & 0xE0)
		{
		case 0x20:
			op.multiplier = MULTIPLIER[v & 15];
			op.sustained = (v & 0x20) != 0;
			op.vibrato = (v & 0x40) != 0;
			op.tremoloMask = (v & 0x80) ? -1 : 0;
			op.ksrShift = (v & 0x10) ? 0 : 2;
			refreshOperator(ch, op);
			break;
		case 0x40:
			op.kslShift = (v >> 6) ? 3 - (v >> 6) : 31;
			op.totalLevel = (v & 63) * 32;
			op.scaledLevel = op.totalLevel + (ch.keyScaleBase >> op.kslShift);
			break;
		case 0x60:
			op.attackRate = v >> 4;
			op.decayRate = v & 15;
			refreshRates(op);
			if (op.mode == ATTACK)
				op.speed = op.attackSpeed;
			else if (op.mode == DECAY)
				op.speed = op.decaySpeed;
			break;
		case 0x80:
			op.sustainLevel = _tables->sustain[v >> 4];
			op.releaseRate = v & 15;
			refreshRates(op);
			if (op.mode == DECAY)
				op.end = op.sustainLevel;
			else if (op.mode == RELEASE)
				op.speed = op.releaseSpeed;
			break;
		default:
			if (_waveSelect)
				op.waveform = v & 3;
			break;
		}
		return;
	}
	case 0xA0:
	{
		if (r == 0xBD)
		{
			_tremoloDepth = (v >> 7) & 1;
			_vibratoDepth = (v >> 6) & 1;
			const int old = _rhythm;
			_rhythm = v & 0x3F;
			if (_rhythm & 0x20)
			{
				const int changed = old ^ _rhythm;
				struct Drum
				{
					int bit, channel, slot;
				};
				static const Drum drums[] = {{0x10, 6, 0}, {0x10, 6, 1}, {0x08, 7, 1}, {0x04, 8, 0}, {0x02, 8, 1}, {0x01, 7, 0}};
				for (const Drum &d : drums)
				{
					if (!(changed & d.bit))
						continue;
					Channel &ch = _channels[d.channel];
					if (_rhythm & d.bit)
						keyOn(ch, d.slot);
					else
						keyOff(ch.op[d.slot]);
				}
			}
			return;
		}
		const int c = r & 0x0F;
		if (c >= CHANNELS)
			return;
		Channel &ch = _channels[c];
		if (r < 0xB0)
		{
			setFrequency(ch, (ch.blockFrequency & 0x1F00) | v);
			return;
		}
		setFrequency(ch, ((v & 0x1F) << 8) | (ch.blockFrequency & 0xFF));
		const bool key = (v & 0x20) != 0;
		if (key != ch.keyOn)
		{
			ch.keyOn = key;
			for (int slot = 0; slot < 2; ++slot)
			{
				if (key)
					keyOn(ch, slot);
				else
					keyOff(ch.op[slot]);
			}
		}
		return;
	}
	case 0xC0:
	{
		const int c = r - 0xC0;
		if (c >= CHANNELS)
			return;
		Channel &ch = _channels[c];
		const int feedback = (v >> 1) & 7;
		ch.feedbackShift = feedback ? 9 - feedback : 0;
		ch.additive = (v & 1) != 0;
		return;
	}
	}
}

namespace
{

// The step taken when an envelope counter reaches its segment's end.
template <class Op>
void advanceEnvelope(Op &op)
{
	switch (op.mode)
	{
	case ATTACK:
		op.mode = DECAY;
		op.counter = DECAY_START;
		op.end = op.sustainLevel;
		op.speed = op.decaySpeed;
		break;
	case DECAY:
		if (op.sustained)
		{
			op.counter = op.end;
			op.speed = 0;
		}
		else
		{
			op.mode = RELEASE;
			op.end = ENVELOPE_OFF;
			op.speed = op.releaseSpeed;
		}
		break;
	default:
		op.counter = ENVELOPE_OFF;
		op.end = ENVELOPE_OFF + 1;
		op.speed = 0;
		break;
	}
}

// Steps the envelope once and returns the attenuation without tremolo.
template <class Op>
inline int envelope(Op &op, const int32_t *curve)
{
	op.counter += op.speed;
	if (op.counter >= op.end)
		advanceEnvelope(op);
	return curve[op.counter >> 16] + op.scaledLevel;
}

// True when the envelope will not move: its attenuation stays as it is for the whole block.
template <class Op>
bool still(const Op &op)
{
	return op.speed == 0 && (op.counter < op.end || (op.mode == DECAY && op.sustained && op.counter == op.end));
}

// True when the operator is still and silent whatever the tremolo.
template <class Op>
bool silentAndStill(const Op &op, const int32_t *curve)
{
	return still(op) && curve[op.counter >> 16] + op.scaledLevel >= SILENT;
}

// Steps the envelope over count samples and writes each sample's attenuation, tremolo
// included. Between two segment ends the counter only adds its speed, so those stretches
// run without a test. The arrays hold BLOCK values: whole-block loops vectorise, and the
// values past count are filled (silent) but never heard.
template <class Op>
void envelopePass(Op &op, const int32_t *__restrict curve, const int *__restrict tremolo, int32_t *__restrict att, int count)
{
	const int32_t mask = op.tremoloMask;
	if (still(op))
	{
		const int32_t a = curve[op.counter >> 16] + op.scaledLevel;
		for (int i = 0; i < BLOCK; ++i)
			att[i] = a + (tremolo[i] & mask);
		return;
	}
	const uint32_t speed = op.speed;
	const uint32_t counter = op.counter;
	if (op.mode != ATTACK && counter >= DECAY_START && counter < op.end && speed != 0 &&
		(op.end - counter - 1) / speed >= static_cast<uint32_t>(count))
	{
		// The whole block on the decay-to-release segment, where the curve is linear
		// (entry 4096 + i is i). Values past count are never heard.
		const int32_t base = op.scaledLevel - 4096;
		uint32_t c = counter;
		for (int k = 0; k < BLOCK; ++k)
		{
			c += speed;
			att[k] = static_cast<int32_t>(c >> 16) + base + (tremolo[k] & mask);
		}
		op.counter = counter + static_cast<uint32_t>(count) * speed;
		return;
	}
	int i = 0;
	while (i < count)
	{
		if (still(op))
		{
			const int32_t a = curve[op.counter >> 16] + op.scaledLevel;
			for (; i < count; ++i)
				att[i] = a + (tremolo[i] & mask);
			break;
		}
		const uint32_t free = (op.speed && op.counter < op.end) ? (op.end - op.counter - 1) / op.speed : 0;
		if (free == 0)
		{
			att[i] = envelope(op, curve) + (tremolo[i] & mask);
			++i;
			continue;
		}
		const int run = static_cast<int>(std::min<uint32_t>(free, static_cast<uint32_t>(count - i)));
		uint32_t counter = op.counter;
		const uint32_t speed = op.speed;
		const int32_t level = op.scaledLevel;
		for (int k = i; k < i + run; ++k)
		{
			counter += speed;
			att[k] = curve[counter >> 16] + level + (tremolo[k] & mask);
		}
		op.counter = counter;
		i += run;
	}
	for (; i < BLOCK; ++i)
		att[i] = SILENT;
}

// Each sample's phase increment: 0 while the operator is silent (its phase then stays),
// scaled by the vibrato where the operator has it. The attenuations are clamped to SILENT
// on the way, for the oscillators' untested table reads. Whole blocks, as above.
template <class Op>
void incrementPass(const Op &op, int32_t *__restrict att, const int *__restrict vibrato, uint32_t *__restrict increment)
{
	const uint32_t inc = op.increment;
	if (op.vibrato)
	{
		int i = 0;
#if defined(__SSE2__)
		// Four samples at a time: the 64-bit products of the even and the odd lanes.
		const __m128i step = _mm_set1_epi32(static_cast<int>(inc));
		const __m128i silent = _mm_set1_epi32(SILENT);
		for (; i < BLOCK; i += 4)
		{
			const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(vibrato + i));
			const __m128i even = _mm_srli_epi64(_mm_mul_epu32(step, v), 8);
			const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(step, _mm_srli_epi64(v, 32)), 8);
			const __m128i scaled = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(3, 1, 2, 0)),
				_mm_shuffle_epi32(odd, _MM_SHUFFLE(3, 1, 2, 0)));
			__m128i *a = reinterpret_cast<__m128i *>(att + i);
			const __m128i level = _mm_loadu_si128(a);
			const __m128i live = _mm_cmplt_epi32(level, silent);
			_mm_storeu_si128(reinterpret_cast<__m128i *>(increment + i), _mm_and_si128(live, scaled));
			_mm_storeu_si128(a, _mm_or_si128(_mm_and_si128(live, level), _mm_andnot_si128(live, silent)));
		}
#endif
		for (; i < BLOCK; ++i)
		{
			const uint32_t v = static_cast<uint32_t>((static_cast<uint64_t>(inc) * static_cast<uint32_t>(vibrato[i])) >> 8);
			increment[i] = att[i] < SILENT ? v : 0;
			att[i] = std::min(att[i], SILENT);
		}
	}
	else
	{
		for (int i = 0; i < BLOCK; ++i)
		{
			increment[i] = att[i] < SILENT ? inc : 0;
			att[i] = std::min(att[i], SILENT);
		}
	}
}

template <class Op>
inline uint32_t step(const Op &op, int vibrato)
{
	if (!op.vibrato)
		return op.increment;
	return static_cast<uint32_t>((static_cast<uint64_t>(op.increment) * static_cast<uint32_t>(vibrato)) >> 8);
}

inline uint32_t sineIndex(uint32_t phase)
{
	return (phase >> 13) & 2047;
}

// The output for a waveform entry at an attenuation (0 or more).
inline int32_t output(const int32_t *level, uint32_t wave, int32_t attenuation)
{
	const uint32_t index = std::min<uint32_t>((wave & 0xFFF) + static_cast<uint32_t>(attenuation), 4095);
	return level[index | (wave & NEGATIVE)];
}

// The same for an attenuation already clamped to SILENT: no entry of a level table half
// beyond it is ever reached.
inline int32_t outputClamped(const int32_t *level, uint32_t wave, int32_t attenuation)
{
	return level[wave + static_cast<uint32_t>(attenuation)];
}

// One channel's state while a block renders.
struct Voice
{
	const uint16_t *modWave, *carWave;
	uint32_t modPhase, carPhase;
	int32_t last, before; // the modulator's last two outputs
	int shift;
};

// The operators of K channels of one kind over one block, from the attenuations and
// increments prepared for them (operator j of the group at att + j × BLOCK). Each channel's
// feedback makes every sample wait for the one before; running several channels side by
// side lets those waits overlap. A silent operator's attenuation is SILENT: it reads a 0
// entry of the level table, and its increment is 0.
template <int K, bool ADDITIVE, bool FEEDBACK>
void oscillatorPass(const int32_t *__restrict level, Voice *__restrict voices, const int32_t *__restrict att,
	const uint32_t *__restrict inc, int32_t *__restrict mix, int count)
{
	Voice v[K];
	for (int k = 0; k < K; ++k)
		v[k] = voices[k];
	for (int i = 0; i < count; ++i)
	{
		int32_t sum = 0;
#if defined(__clang__)
#pragma unroll
#elif defined(__GNUC__)
#pragma GCC unroll 4
#endif
		for (int k = 0; k < K; ++k)
		{
			v[k].modPhase += inc[(2 * k) * BLOCK + i];
			uint32_t p = v[k].modPhase;
			if (FEEDBACK)
				p += static_cast<uint32_t>((v[k].last + v[k].before) >> v[k].shift);
			const int32_t out = outputClamped(level, v[k].modWave[sineIndex(p)], att[(2 * k) * BLOCK + i]);
			v[k].before = v[k].last;
			v[k].last = out;
			v[k].carPhase += inc[(2 * k + 1) * BLOCK + i];
			const uint32_t q = v[k].carPhase + (ADDITIVE ? 0u : static_cast<uint32_t>(out));
			sum += outputClamped(level, v[k].carWave[sineIndex(q)], att[(2 * k + 1) * BLOCK + i]) + (ADDITIVE ? out : 0);
		}
		mix[i] += sum;
	}
	for (int k = 0; k < K; ++k)
		voices[k] = v[k];
}

template <bool ADDITIVE, bool FEEDBACK>
void oscillatorGroup(int k, const int32_t *level, Voice *voices, const int32_t *att, const uint32_t *inc, int32_t *mix, int count)
{
	switch (k)
	{
	case 1:
		oscillatorPass<1, ADDITIVE, FEEDBACK>(level, voices, att, inc, mix, count);
		break;
	case 2:
		oscillatorPass<2, ADDITIVE, FEEDBACK>(level, voices, att, inc, mix, count);
		break;
	case 3:
		oscillatorPass<3, ADDITIVE, FEEDBACK>(level, voices, att, inc, mix, count);
		break;
	default:
		oscillatorPass<4, ADDITIVE, FEEDBACK>(level, voices, att, inc, mix, count);
		break;
	}
}

}

void OplEmulator::renderChannels(const int *channels, int n, int32_t *mix, const int *tremolo, const int *vibrato, int count)
{
	const Tables &t = *_tables;
	const int GROUP = 4;
	int32_t att[2 * GROUP * BLOCK];
	uint32_t inc[2 * GROUP * BLOCK];
	Voice voices[GROUP];
	// Channels of one kind (connection, feedback) render together.
	for (int kind = 0; kind < 4; ++kind)
	{
		const bool additive = (kind & 1) != 0;
		const bool feedback = (kind & 2) != 0;
		int group[CHANNELS];
		int size = 0;
		for (int j = 0; j < n; ++j)
		{
			const Channel &ch = _channels[channels[j]];
			if (ch.additive == additive && (ch.feedbackShift != 0) == feedback)
				group[size++] = channels[j];
		}
		// As few groups as hold them, of even sizes: nine channels run as three threes,
		// which overlap their waits better than four pairs and a single.
		const int groups = (size + GROUP - 1) / GROUP;
		for (int gi = 0, g = 0; gi < groups; ++gi)
		{
			const int k = (size - g) / (groups - gi);
			for (int j = 0; j < k; ++j)
			{
				Channel &ch = _channels[group[g + j]];
				for (int slot = 0; slot < 2; ++slot)
				{
					int32_t *a = att + (2 * j + slot) * BLOCK;
					envelopePass(ch.op[slot], t.curve, tremolo, a, count);
					incrementPass(ch.op[slot], a, vibrato, inc + (2 * j + slot) * BLOCK);
				}
				Voice &v = voices[j];
				v.modWave = t.wave[ch.op[0].waveform];
				v.carWave = t.wave[ch.op[1].waveform];
				v.modPhase = ch.op[0].phase;
				v.carPhase = ch.op[1].phase;
				v.last = ch.history[0];
				v.before = ch.history[1];
				v.shift = ch.feedbackShift;
			}
			switch (kind)
			{
			case 0:
				oscillatorGroup<false, false>(k, t.level, voices, att, inc, mix, count);
				break;
			case 1:
				oscillatorGroup<true, false>(k, t.level, voices, att, inc, mix, count);
				break;
			case 2:
				oscillatorGroup<false, true>(k, t.level, voices, att, inc, mix, count);
				break;
			default:
				oscillatorGroup<true, true>(k, t.level, voices, att, inc, mix, count);
				break;
			}
			for (int j = 0; j < k; ++j)
			{
				Channel &ch = _channels[group[g + j]];
				ch.op[0].phase = voices[j].modPhase;
				ch.op[1].phase = voices[j].carPhase;
				ch.history[0] = voices[j].last;
				ch.history[1] = voices[j].before;
			}
			g += k;
		}
	}
}

void OplEmulator::renderRhythm(int32_t *mix, const int *tremolo, const int *vibrato, const int *noise, int count)
{
	const Tables &t = *_tables;
	const int32_t *level = t.level;
	const int32_t *curve = t.curve;
	Channel &bass = _channels[6];
	Channel &c7 = _channels[7];
	Channel &c8 = _channels[8];
	Operator &hihat = c7.op[0];
	Operator &snare = c7.op[1];
	Operator &tom = c8.op[0];
	Operator &cymbal = c8.op[1];
	for (int i = 0; i < count; ++i)
	{
		// Bass drum: channel 6 as an FM pair with feedback, doubled.
		int64_t sum = 0;
		Operator &m = bass.op[0];
		Operator &c = bass.op[1];
		int32_t out = 0;
		int a = envelope(m, curve) + (tremolo[i] & m.tremoloMask);
		if (a < SILENT)
		{
			m.phase += step(m, vibrato[i]);
			uint32_t p = m.phase;
			if (bass.feedbackShift)
				p += static_cast<uint32_t>((bass.history[0] + bass.history[1]) >> bass.feedbackShift);
			out = output(level, t.wave[m.waveform][sineIndex(p)], a);
		}
		bass.history[1] = bass.history[0];
		bass.history[0] = out;
		a = envelope(c, curve) + (tremolo[i] & c.tremoloMask);
		if (a < SILENT)
		{
			c.phase += step(c, vibrato[i]);
			sum += 2 * static_cast<int64_t>(output(level, t.wave[c.waveform][sineIndex(c.phase + static_cast<uint32_t>(out))], a));
		}

		const int n = noise[i];
		const int aHihat = envelope(hihat, curve) + (tremolo[i] & hihat.tremoloMask) + n;
		const int aSnare = envelope(snare, curve) + (tremolo[i] & snare.tremoloMask) + n;
		const int aTom = envelope(tom, curve) + (tremolo[i] & tom.tremoloMask);
		const int aCymbal = envelope(cymbal, curve) + (tremolo[i] & cymbal.tremoloMask);
		hihat.phase += 2 * step(hihat, vibrato[i]);
		{
			uint32_t inc = 8 * c7.frequency;
			snare.phase += snare.vibrato ? static_cast<uint32_t>((static_cast<uint64_t>(inc) * vibrato[i]) >> 8) : inc;
		}
		tom.phase += step(tom, vibrato[i]);
		{
			uint32_t inc = 48 * c8.frequency;
			cymbal.phase += cymbal.vibrato ? static_cast<uint32_t>((static_cast<uint64_t>(inc) * vibrato[i]) >> 8) : inc;
		}
		if (aSnare < SILENT)
			sum += 8 * static_cast<int64_t>(output(level, t.wave[hihat.waveform][sineIndex(hihat.phase)], aSnare));
		if (aTom < SILENT)
			sum += 2 * static_cast<int64_t>(output(level, t.wave[tom.waveform][sineIndex(tom.phase)], aTom));
		const int32_t ring = output(level, t.wave[cymbal.waveform][sineIndex(cymbal.phase)], n);
		const uint32_t p = snare.phase + static_cast<uint32_t>(ring);
		if (aCymbal < SILENT)
			sum += 2 * static_cast<int64_t>(output(level, t.wave[snare.waveform][sineIndex(p)], aCymbal));
		if (aHihat < SILENT)
			sum += 2 * static_cast<int64_t>(output(level, t.wave[snare.waveform][sineIndex(p)], aHihat));
		// The drums can push the sum past 32 bits; it saturates there, far beyond the clip.
		mix[i] = static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, mix[i] + sum)));
	}
}

void OplEmulator::update(int16_t *buffer, int count, float volume)
{
	if (count <= 0)
		return;
	const Tables &t = *_tables;
	// The volume as 16.16 fixed point keeps the sample loop integer.
	const float v = std::max(-1024.0f, std::min(1024.0f, volume));
	const int64_t scale = static_cast<int64_t>(v * 65536.0f);
	const int32_t *tremoloTable = t.tremolo[_tremoloDepth];
	const int32_t *vibratoTable = t.vibrato[_vibratoDepth];
	const bool rhythm = (_rhythm & 0x20) != 0;
	int32_t mix[BLOCK];
	int tremolo[BLOCK], vibrato[BLOCK], noise[BLOCK];
	const int samples = (count + 1) / 2;
	for (int done = 0; done < samples;)
	{
		const int n = std::min(BLOCK, samples - done);
		for (int i = 0; i < n; ++i)
		{
			_tremoloCounter += _tremoloIncrement;
			_vibratoCounter += _vibratoIncrement;
			tremolo[i] = tremoloTable[_tremoloCounter >> 23];
			vibrato[i] = vibratoTable[_vibratoCounter >> 23];
			mix[i] = 0;
		}
		for (int i = n; i < BLOCK; ++i)
		{
			tremolo[i] = 0;
			vibrato[i] = 256;
		}
		if (rhythm)
		{
			for (int i = 0; i < n; ++i)
			{
				_noise ^= _noise << 13;
				_noise ^= _noise >> 17;
				_noise ^= _noise << 5;
				noise[i] = (_noise & 1) ? 256 : 0;
			}
		}
		int active[CHANNELS];
		int sounding = 0;
		for (int c = 0; c < CHANNELS; ++c)
		{
			if (rhythm && c >= 6 && c <= 8)
				continue;
			Channel &ch = _channels[c];
			if (silentAndStill(ch.op[0], t.curve) && silentAndStill(ch.op[1], t.curve))
			{
				// Nothing moves: the modulator's history fills with silence.
				ch.history[1] = n > 1 ? 0 : ch.history[0];
				ch.history[0] = 0;
				continue;
			}
			active[sounding++] = c;
		}
		renderChannels(active, sounding, mix, tremolo, vibrato, n);
		if (rhythm)
			renderRhythm(mix, tremolo, vibrato, noise, n);
		int16_t *out = buffer + 2 * done;
		for (int i = 0; i < n; ++i)
		{
			int64_t s = static_cast<int64_t>(mix[i]) * scale;
			s = s < 0 ? -((-s) >> 16) : s >> 16;
			s = std::max<int64_t>(-0x4000000, std::min<int64_t>(0x3FFF800, s));
			out[2 * i] = static_cast<int16_t>(s >> 11);
		}
		done += n;
	}
}

}
