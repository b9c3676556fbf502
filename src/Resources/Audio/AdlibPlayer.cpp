/*
 * Plays a song of compact events on two emulated OPL chips, one per stereo channel, from the
 * mixer's callback. The hook renders sound up to the next tick, about 70 times a second; a tick
 * advances a fade and, as the tempo demands, runs a step, in which 16 slots turn their events into
 * notes on 12 shared voices. One Driver holds this state; playSong, setVolume and clearSong take
 * AudioLock to keep the hook out meanwhile. The chips must be acquired before anything can sound,
 * and the song's bytes must stay alive while it is set, since only a pointer is kept.
 */
#include "AdlibPlayer.h"
#include "Music.h"
#include "OplEmulator.h"
#include "Engine/ByteReader.h"
#include "Engine/Exception.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <climits>
#include <memory>

namespace Orvane
{

namespace
{

// The largest size_t, so nextByte's test against the song's length also catches a slot that has
// ended.
const size_t NONE = static_cast<size_t>(-1);
const int SLOTS = 16;
const int VOICES = 12;
// Modulator register offset of each voice; its carrier is three further on.
const int MODULATOR[VOICES] = {0, 1, 2, 8, 9, 10, 16, 17, 18, 24, 25, 26};
// Slot 9 steps last.
const int STEP_ORDER[SLOTS] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 9};
// The lowest octave has halved numbers of its own, since the block cannot go below 0.
const int FREQUENCY_LOW[12] = {181, 192, 204, 216, 229, 242, 257, 272, 288, 305, 323, 343};
const int FREQUENCY[12] = {363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647, 686};
const int BEND_STEP[12] = {3, 3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 5};
const int INSTRUMENT_SIZE = 24;
const int TICKS_PER_SECOND = 70;
// Events a slot may run without a delay before it is taken as looping for ever.
const int EVENT_LIMIT = 4096;

// One track being read. Positions are offsets into the song. returnPosition holds a single level,
// so a sub-pattern called inside another replaces the way back. A link of 0 means none, so slot 0
// cannot be a partner.
struct Slot
{
	uint8_t instrument = 0, status = 0, volume = 0, link = 0;
	int bend = 0;
	int delay = 0;
	size_t position = NONE, start = NONE, returnPosition = NONE;
};

struct Voice
{
	int note = 0; // the song's note number minus 1; 0 marks a free voice
	int slot = 0;
	int low = 0, block = 0; // frequency registers as last written, block without key-on
	int velocity = 0;
	int age = 0;
};

struct Driver
{
	std::unique_ptr<OplEmulator> left, right;
	int users = 0;
	int rate = 0;
	std::atomic<bool> playing{false};
	std::atomic<bool> fading{false};
	std::atomic<int> musicVolume{0};
	std::atomic<bool> alwaysLoop{false};
	int masterVolume = 0, currentVolume = 0;
	// The tempo is roughly the steps per second, limited to one per tick; the accumulator counts
	// down to the next step.
	int tempo = 0, accumulator = 0;
	const uint8_t *song = nullptr;
	size_t length = 0;
	size_t instruments = 0;
	int instrumentCount = 0;
	int subPatternCount = 0;
	size_t subPatterns[255] = {};
	Slot slots[SLOTS];
	Voice voices[VOICES];
	// Bytes of output still due before the next tick.
	int remaining = 0;
	bool restart = false;
};

Driver &driver()
{
	static Driver d;
	return d;
}

/// Holds the audio device's lock: the hook never runs while it is held.
class AudioLock
{
public:
	AudioLock() { SDL_LockAudio(); }
	~AudioLock() { SDL_UnlockAudio(); }
	AudioLock(const AudioLock &) = delete;
	AudioLock &operator=(const AudioLock &) = delete;
};

// Register writes. The right chip hears the same music a little higher, without tremolo,
// vibrato or the odd waveforms on its carriers, so the two channels sound apart.

void rightFrequency(int leftB0, int leftA0, int &block, int &number)
{
	const int f = ((leftB0 & 3) << 8) | leftA0;
	const int b = (leftB0 >> 2) & 7;
	block = b;
	number = f;
	// f × 129/128 is the same frequency raised by 1/128 at the same block; all exact.
	int q = f * 129 / 128;
	int nb = b;
	// Above 991 the pitch moves up a block at half the number: 1000 becomes 1007, then 503 one
	// block higher. Below 32 it moves down a block at twice the number. With no block left to move
	// to, the early return leaves the right chip on the left's pitch.
	if (q > 991)
	{
		if (b > 6)
			return;
		nb = b + 1;
		q = f * 129 / 256;
	}
	else if (q < 32)
	{
		if (b < 1)
			return;
		nb = b - 1;
		q = f * 129 / 64;
	}
	if (q > 1023)
		return;
	block = nb;
	number = q;
}

bool isCarrier(int offset)
{
	return offset < 30 && (offset & 7) >= 3 && (offset & 7) <= 5;
}

void writeRegisterTo(int reg, int value)
{
	Driver &d = driver();
	if (!d.left)
		return;
	// The left chip goes first, because the frequency branch below reads both halves of the pitch
	// back from it.
	d.left->write(reg, value);
	OplEmulator &right = *d.right;
	if (reg >= 0x20 && reg <= 0x3F)
	{
		right.write(reg, value & 0x3F);
		return;
	}
	if (reg >= 0xE0 && reg <= 0xFC && isCarrier(reg - 0xE0))
	{
		right.write(reg, value & 2);
		return;
	}
	if ((reg >= 0xA0 && reg <= 0xAB) || (reg >= 0xB0 && reg <= 0xBB))
	{
		const int c = reg & 0x0F;
		const int leftB0 = d.left->getRegister(0xB0 + c);
		int block, number;
		rightFrequency(leftB0, d.left->getRegister(0xA0 + c), block, number);
		// Raising the number can carry into its high bits: 511 on the left becomes 514 on the
		// right, with high bits 2 instead of 1. A write to one half may therefore require the
		// other to be rewritten too.
		const int top = (block << 2) | (number >> 8);
		if (reg >= 0xB0)
		{
			right.write(reg, (value & 0xE0) | top);
			if (right.getRegister(0xA0 + c) != (number & 0xFF))
				right.write(0xA0 + c, number & 0xFF);
		}
		else
		{
			right.write(reg, number & 0xFF);
			const int b0 = (leftB0 & 0xE0) | top;
			// Needed only while the key is on; otherwise the next 0xB0 write brings block and high
			// bits up to date.
			if ((leftB0 & 0x20) && right.getRegister(0xB0 + c) != b0)
				right.write(0xB0 + c, b0);
		}
		return;
	}
	right.write(reg, value);
}

void resetChips()
{
	for (int r = 1; r <= 244; ++r)
		writeRegisterTo(r, 0);
	writeRegisterTo(0x04, 0x60);
	writeRegisterTo(0x04, 0x80);
	writeRegisterTo(0x01, 0x20);
	writeRegisterTo(0xA8, 0x01);
	writeRegisterTo(0x08, 0x40);
	writeRegisterTo(0xBD, 0xC0);
}

// The state of the driver, worked on from the thread that holds it (see the class comment).

void silence()
{
	// Frees all voices, clears their key-on bits and sets the carriers to 63, the quietest level.
	// The slots are untouched, so a song still playing can start new notes.
	Driver &d = driver();
	for (int v = 0; v < VOICES; ++v)
	{
		d.voices[v].note = 0;
		writeRegisterTo(0xB0 + v, 0);
		writeRegisterTo(0x43 + MODULATOR[v], 63);
	}
}

void stopSong()
{
	driver().playing = false;
	silence();
}

int carrierLevel(int velocity, int volume)
{
	// A master volume above 127 (loud tracks) must not wrap round to a quiet level.
	const int product = std::min(63, (velocity * volume) >> 8);
	// The register counts attenuation: at volume 127, velocity 127 gives 63 and so level 0, the
	// loudest, while velocity 64 gives 31 and so level 32.
	return 63 - product;
}

void levelVoices()
{
	Driver &d = driver();
	for (int v = 0; v < VOICES; ++v)
		writeRegisterTo(0x43 + MODULATOR[v], carrierLevel(d.voices[v].velocity, d.currentVolume));
}

// Bending down uses the step of the semitone below, which is a different interval: note 12 gives
// 363 + 6 for bend 2, but 363 - 10 for bend -2.
int frequencyOf(int n, int bend)
{
	int f = n < 12 ? FREQUENCY_LOW[n] : FREQUENCY[n % 12];
	if (bend > 0)
		f += bend * BEND_STEP[n % 12];
	else if (bend < 0)
		f += bend * BEND_STEP[(n + 11) % 12];
	return f;
}

// Notes 12 to 23 share block 0 with the lowest octave. The highest note startNote lets through,
// 107, gives 7, the most that three bits hold.
int blockOf(int n)
{
	return n < 24 ? 0 : n / 12 - 1;
}

bool freeVoiceExists()
{
	for (const Voice &v : driver().voices)
	{
		if (v.note == 0)
			return true;
	}
	return false;
}

// Takes the first free voice or, when there is none, robs the one whose note started longest ago.
void startNote(int note, int velocity, int s)
{
	Driver &d = driver();
	const int n = note - 1;
	if (n < 0 || n > 107)
		return;
	velocity = std::min(velocity, 127);
	int chosen = -1;
	for (Voice &v : d.voices)
	{
		if (v.age < INT_MAX)
			++v.age;
	}
	for (int v = 0; v < VOICES && chosen < 0; ++v)
	{
		if (d.voices[v].note == 0)
			chosen = v;
	}
	if (chosen < 0)
	{
		chosen = 0;
		for (int v = 1; v < VOICES; ++v)
		{
			if (d.voices[v].age > d.voices[chosen].age)
				chosen = v;
		}
	}
	Voice &voice = d.voices[chosen];
	voice.age = 0;
	voice.note = n;
	voice.slot = s;
	voice.velocity = velocity;
	const int m = MODULATOR[chosen];
	const Slot &slot = d.slots[s];
	const uint8_t *ins = nullptr;
	// An instrument beyond the song's table leaves the voice with the settings it had before.
	if (slot.instrument < d.instrumentCount)
		ins = d.song + d.instruments + INSTRUMENT_SIZE * slot.instrument;
	if (ins)
	{
		writeRegisterTo(0x20 + m, ins[0]);
		writeRegisterTo(0x23 + m, ins[1]);
		// The song stores loudness where the register wants attenuation, so the low six bits are
		// reversed: 0x45 becomes 0x7A.
		writeRegisterTo(0x40 + m, (ins[2] & 0xC0) | (63 - (ins[2] & 63)));
	}
	// Key-off at the old pitch: without it a robbed voice would already be on at the final write,
	// and its envelope would not start afresh.
	writeRegisterTo(0xB0 + chosen, voice.block);
	writeRegisterTo(0x43 + m, carrierLevel(velocity, d.currentVolume));
	if (ins)
	{
		writeRegisterTo(0x60 + m, ins[4]);
		writeRegisterTo(0x63 + m, ins[5]);
		writeRegisterTo(0x80 + m, ins[6]);
		writeRegisterTo(0x83 + m, ins[7]);
		writeRegisterTo(0xE0 + m, ins[8]);
		writeRegisterTo(0xE3 + m, ins[9]);
		writeRegisterTo(0xC0 + chosen, ins[10] ^ 1);
	}
	// A bend far up must not carry into the block bits.
	const int f = frequencyOf(n, slot.bend);
	voice.low = f & 0xFF;
	writeRegisterTo(0xA0 + chosen, voice.low);
	voice.block = (blockOf(n) << 2) | ((f >> 8) & 3);
	writeRegisterTo(0xB0 + chosen, voice.block | 0x20);
}

void releaseNote(int note, int s)
{
	Driver &d = driver();
	for (int v = 0; v < VOICES; ++v)
	{
		Voice &voice = d.voices[v];
		if (voice.note == note - 1 && voice.slot == s)
		{
			voice.note = 0;
			// Clears key-on but keeps the pitch, so the note dies away in tune.
			writeRegisterTo(0xB0 + v, voice.block);
		}
	}
}

void bendSlot(int s, int bend)
{
	Driver &d = driver();
	// Kept for notes still to come; the loop retunes the sounding ones with key-on left set, so
	// they are not struck again.
	d.slots[s].bend = bend;
	for (int v = 0; v < VOICES; ++v)
	{
		Voice &voice = d.voices[v];
		if (voice.slot != s || voice.note == 0)
			continue;
		const int f = frequencyOf(voice.note, bend);
		voice.low = f & 0xFF;
		writeRegisterTo(0xA0 + v, voice.low);
		voice.block = (blockOf(voice.note) << 2) | ((f >> 8) & 3);
		writeRegisterTo(0xB0 + v, voice.block | 0x20);
	}
}

/// The next event byte of a slot, or -1 (and the slot ends) past the song's end.
int nextByte(Slot &slot)
{
	Driver &d = driver();
	if (slot.position >= d.length)
	{
		slot.position = NONE;
		return -1;
	}
	return d.song[slot.position++];
}

/// A variable-length delay (at most four bytes), or -1 when the slot ended.
int readDelay(Slot &slot)
{
	// Seven bits per byte, high group first: 0x81 0x00 gives 128. Four bytes fill at most 28 bits,
	// so the int cannot overflow.
	int value = 0;
	for (int i = 0; i < 4; ++i)
	{
		const int b = nextByte(slot);
		if (b < 0)
			return -1;
		value = (value << 7) | (b & 0x7F);
		if (!(b & 0x80))
			break;
	}
	return value;
}

void releaseLinked(int note, int s)
{
	Driver &d = driver();
	releaseNote(note, s);
	if (d.slots[s].link)
		releaseNote(note, d.slots[s].link);
}

/// One event of a slot, given its status and first data byte; false when the slot ended.
bool runEvent(int s, int status, int first)
{
	Driver &d = driver();
	Slot &slot = d.slots[s];
	switch (status & 0xF0)
	{
	case 0x80:
		if (nextByte(slot) < 0)
			return false;
		releaseLinked(first, s);
		break;
	case 0x90:
	{
		const int velocity = nextByte(slot);
		if (velocity < 0)
			return false;
		// Slot volume 100 and velocity 64 give 50. A result of 0 counts as a release.
		const int scaled = slot.volume * velocity / 128;
		if (scaled == 0)
		{
			releaseLinked(first, s);
			break;
		}
		// The partner slot doubles the note one bend unit lower, but only when a voice is free, so
		// the double itself robs no sounding note.
		if (slot.link && freeVoiceExists())
		{
			Slot &linked = d.slots[slot.link];
			linked.instrument = slot.instrument;
			linked.bend = slot.bend - 1;
			startNote(first, scaled, slot.link);
		}
		startNote(first, scaled, s);
		break;
	}
	case 0xB0:
	{
		const int value = nextByte(slot);
		if (value < 0)
			return false;
		// 0 sets the tempo (44 gives 35), 7 the volume, 126 links to slot value - 1 and 127
		// unlinks. Other numbers are read past without effect.
		if (first == 0)
		{
			if (value != 0)
				d.tempo = value * 8 / 10;
		}
		else if (first == 7)
			slot.volume = static_cast<uint8_t>(value);
		else if (first == 126)
			slot.link = static_cast<uint8_t>(value >= 1 && value <= SLOTS ? value - 1 : 0);
		else if (first == 127)
			slot.link = 0;
		break;
	}
	case 0xC0:
		// Only flagged here: step rewinds once the remaining slots have had their turn.
		if (first == 126)
			d.restart = true;
		else
			slot.instrument = static_cast<uint8_t>(first);
		break;
	case 0xE0:
		bendSlot(s, first - 16);
		if (slot.link)
			bendSlot(slot.link, first - 17);
		break;
	default:
		break;
	}
	return true;
}

/// Runs a slot's events up to the next delay, which it returns (0 when the slot or the song ended).
int runTrack(int s)
{
	Driver &d = driver();
	Slot &slot = d.slots[s];
	for (int events = 0; events < EVENT_LIMIT; ++events)
	{
		const int b = nextByte(slot);
		if (b < 0)
			return 0;
		// 0xFE calls a sub-pattern, 0xFD returns from it, and 0xFF ends the whole song, not just
		// this slot. After a call or return, the delay below is read at the new position.
		if (b == 0xFE)
		{
			const int n = nextByte(slot);
			if (n < 0)
				return 0;
			if (n < d.subPatternCount)
			{
				slot.returnPosition = slot.position;
				slot.position = d.subPatterns[n];
			}
		}
		else if (b == 0xFD)
		{
			if (slot.returnPosition != NONE)
			{
				slot.position = slot.returnPosition;
				slot.returnPosition = NONE;
			}
		}
		else if (b == 0xFF)
		{
			d.playing = false;
			return 0;
		}
		else
		{
			// A byte below 0x80 is itself the first data byte and reuses the slot's last status. A
			// data byte of 0x80 or more after a new status drops the event, though a delay is
			// still read.
			int first = b;
			bool dropped = false;
			if (b >= 0x80)
			{
				slot.status = static_cast<uint8_t>(b);
				first = nextByte(slot);
				if (first < 0)
					return 0;
				dropped = first >= 0x80;
			}
			if (!dropped && !runEvent(s, slot.status, first))
				return 0;
		}
		const int delay = readDelay(slot);
		if (delay < 0)
			return 0;
		if (delay != 0)
			return delay;
	}
	// A song that runs events for ever without a delay would hang the audio thread.
	slot.position = NONE;
	return 0;
}

// Each track opens with a delay, read here. Instrument, status and volume are not reset, so they
// carry over into the repeat until the song sets them again.
void rewind()
{
	Driver &d = driver();
	for (Slot &slot : d.slots)
	{
		slot.bend = 0;
		slot.link = 0;
		slot.delay = 0;
		slot.position = slot.start;
		if (slot.position != NONE)
			slot.delay = std::max(0, readDelay(slot));
	}
}

void freeVoices()
{
	for (Voice &v : driver().voices)
		v.note = 0;
}

void step()
{
	Driver &d = driver();
	// A restart runs the step again at once, but only once: a song that asks for a
	// restart on its first step would otherwise never let the audio thread go.
	for (int pass = 0; pass < 2; ++pass)
	{
		d.restart = false;
		for (int s : STEP_ORDER)
		{
			Slot &slot = d.slots[s];
			if (slot.position == NONE)
				continue;
			if (slot.delay == 0)
			{
				slot.delay = runTrack(s);
				if (!d.playing)
					break;
			}
			// Counted down in the same step, so after a delay of 3 the next events run three steps
			// later.
			--slot.delay;
		}
		if (!d.restart && d.playing)
			return;
		rewind();
		freeVoices();
		if (!d.playing)
			return;
	}
}

/// The song's layout: false when it is too short for what it announces.
bool loadSong(const uint8_t *block, size_t length)
{
	// Records offsets only; the bytes stay with the caller. checkSong walks the same layout, so a
	// change to one needs the same change in the other.
	Driver &d = driver();
	d.song = block;
	d.length = length;
	d.instruments = 0;
	d.instrumentCount = 0;
	d.subPatternCount = 0;
	for (Slot &slot : d.slots)
		slot.start = NONE;
	if (block == nullptr || length == 0)
		return false;
	size_t pos = 0;
	// A first byte up to 56 is the length of a name to skip: with 8, the tempo lies at offset 9.
	// Tracks then carry their own slot number. A larger first byte is the tempo itself.
	const bool named = block[0] <= 56;
	if (named)
		pos = block[0] + 1;
	if (pos + 2 > length)
		return false;
	pos += 1; // the tempo, read by playSong
	const int instruments = block[pos++];
	if (pos + static_cast<size_t>(instruments) * INSTRUMENT_SIZE + 1 > length)
		return false;
	d.instruments = pos;
	d.instrumentCount = instruments;
	pos += static_cast<size_t>(instruments) * INSTRUMENT_SIZE;
	const int patterns = block[pos++];
	for (int p = 0; p < patterns; ++p)
	{
		if (pos + 4 > length)
			return false;
		// Little-endian, and counting the four bytes of the head.
		const size_t size = block[pos] | (block[pos + 1] << 8);
		if (size < 4)
			return false;
		d.subPatterns[p] = pos + 4;
		d.subPatternCount = p + 1;
		pos += size;
	}
	if (pos >= length)
		return false;
	const int tracks = block[pos++];
	const size_t head = named ? 5 : 4;
	for (int k = 0; k < tracks && pos < length; ++k)
	{
		if (pos + head > length)
			return false;
		const size_t size = block[pos] | (block[pos + 1] << 8);
		const int s = named ? block[pos + 4] : k;
		if (size < head || s >= SLOTS)
			return false;
		d.slots[s].start = pos + head;
		pos += size;
	}
	return true;
}

void startSong(const uint8_t *block, size_t length)
{
	Driver &d = driver();
	d.playing = false;
	silence();
	d.currentVolume = d.masterVolume;
	d.fading = false;
	const bool loaded = loadSong(block, length);
	// Needs the start positions loadSong has just set.
	rewind();
	resetChips();
	// The reset left the carrier levels at 0, the loudest, so they are turned down once more.
	silence();
	const size_t tempoAt = (length > 0 && block[0] <= 56) ? block[0] + 1 : 0;
	d.tempo = loaded ? block[tempoAt] * 4 / 10 : 0;
	// Equal to the tempo, so the first tick reaches 0 and steps at once.
	d.accumulator = d.tempo;
	d.remaining = 0; // the first tick runs with the first output
	d.playing = loaded;
}

void levelAt(int volume)
{
	Driver &d = driver();
	d.masterVolume = d.currentVolume = volume;
	levelVoices();
}

}

int AdlibPlayer::bytesPerTick(int rate)
{
	// Bytes of 16-bit stereo: 2516 at 44100 is 629 frames. A rate not listed, such as 96000, gets
	// 1371 frames, or 5484 bytes.
	static const int delays[][2] = {
		{8000, 456}, {11025, 628}, {16000, 912}, {22050, 1256}, {32000, 1824}, {44100, 2516}, {48000, 2740}};
	for (const auto &delay : delays)
	{
		if (delay[0] == rate)
			return delay[1];
	}
	// Other rates: whole stereo frames for a seventieth of a second, at least one.
	return std::max(1, rate / TICKS_PER_SECOND) * 4;
}

void AdlibPlayer::checkSong(const uint8_t *block, size_t length, const std::string &fileName)
{
	ByteReader r(block, length, fileName);
	const uint8_t first = r.u8();
	const bool named = first <= 56;
	if (named)
		r.skip(first);
	else
		r.seek(0);
	r.u8(); // tempo
	const uint8_t instruments = r.u8();
	r.skip(static_cast<size_t>(instruments) * INSTRUMENT_SIZE);
	const uint8_t patterns = r.u8();
	for (int p = 0; p < patterns; ++p)
	{
		const size_t at = r.position();
		const uint16_t size = r.u16();
		if (size < 4)
			r.fail("sub-pattern " + std::to_string(p) + " is " + std::to_string(size) + " bytes long, less than its head");
		r.seek(at);
		r.skip(size);
	}
	const uint8_t tracks = r.u8();
	const size_t head = named ? 5 : 4;
	for (int k = 0; k < tracks && !r.atEnd(); ++k)
	{
		const size_t at = r.position();
		const uint16_t size = r.u16();
		r.u16();
		const int slot = named ? r.u8() : k;
		if (size < head)
			r.fail("track " + std::to_string(k) + " is " + std::to_string(size) + " bytes long, less than its head");
		if (slot >= SLOTS)
			r.fail(named ? "track " + std::to_string(k) + " names slot " + std::to_string(slot) + ", beyond slot 15"
			             : std::string("more than 16 tracks"));
		// The last track may claim more bytes than remain, which loadSong accepts too.
		r.seek(std::min<size_t>(at + size, length));
	}
}

void AdlibPlayer::acquireChips(int rate)
{
	Driver &d = driver();
	if (!d.left || d.rate != rate)
	{
		// Created before the lock is taken, so the hook is not held up, and a throw leaves the old
		// chips and the user count as they were.
		std::unique_ptr<OplEmulator> left = OplEmulator::create(rate);
		std::unique_ptr<OplEmulator> right = OplEmulator::create(rate);
		AudioLock lock;
		d.left = std::move(left);
		d.right = std::move(right);
		d.rate = rate;
		d.remaining = 0;
	}
	++d.users;
	Music::setDriverStop(stopSong);
}

void AdlibPlayer::releaseChips()
{
	Driver &d = driver();
	if (d.users == 0 || --d.users > 0)
		return;
	AudioLock lock;
	d.left.reset();
	d.right.reset();
}

bool AdlibPlayer::hasChips()
{
	return driver().left != nullptr;
}

OplEmulator *AdlibPlayer::leftChip()
{
	return driver().left.get();
}

OplEmulator *AdlibPlayer::rightChip()
{
	return driver().right.get();
}

void AdlibPlayer::playSong(const uint8_t *block, size_t length)
{
	AudioLock lock;
	startSong(block, length);
}

void AdlibPlayer::setVolume(int volume)
{
	AudioLock lock;
	levelAt(volume);
}

void AdlibPlayer::fadeOut()
{
	AudioLock lock;
	Driver &d = driver();
	// From volume 127 the fade lasts 127 ticks, just under two seconds, as tick lowers it by one
	// each time.
	if (d.currentVolume == 0)
		stopSong();
	else
		d.fading = true;
}

void AdlibPlayer::stopAll()
{
	AudioLock lock;
	silence();
}

void AdlibPlayer::clearSong()
{
	AudioLock lock;
	Driver &d = driver();
	// Done under the lock: once this returns, the hook no longer reads the caller's bytes.
	d.playing = false;
	d.song = nullptr;
	d.length = 0;
}

bool AdlibPlayer::isPlaying()
{
	return driver().playing;
}

void AdlibPlayer::setMusicVolume(int volume)
{
	driver().musicVolume = volume;
}

void AdlibPlayer::setAlwaysLoop(bool loop)
{
	driver().alwaysLoop = loop;
}

void AdlibPlayer::writeRegister(int reg, int value)
{
	writeRegisterTo(reg, value);
}

void AdlibPlayer::tick()
{
	Driver &d = driver();
	if (!d.playing)
		return;
	if (d.fading)
	{
		if (--d.currentVolume <= 0)
		{
			stopSong();
			d.fading = false;
			d.currentVolume = d.masterVolume;
			return;
		}
		levelVoices();
	}
	// With tempo 35 the accumulator goes 70, 35, 0 and steps on every second tick; a tempo above
	// 70 still gives one step per tick.
	d.accumulator -= d.tempo;
	if (d.accumulator > 0)
		return;
	d.accumulator += TICKS_PER_SECOND;
	step();
}

void AdlibPlayer::mixerHook(void *, Uint8 *stream, int length)
{
	Driver &d = driver();
	const int musicVolume = d.musicVolume;
	// No tick runs at volume 0, so the song stands still and later goes on from the same place.
	if (musicVolume <= 0)
		return;
	if (d.alwaysLoop && !d.playing)
	{
		// Start the song again here, in the driver: the mixer must not be called from its
		// own callback.
		if (d.song != nullptr)
		{
			startSong(d.song, d.length);
			levelAt(d.masterVolume);
		}
		return;
	}
	// A curve from 0 to 1 that rises slowly at first: 64 gives about 0.23 and 128 gives 1.
	const float volume = static_cast<float>((std::pow(11.0, musicVolume / 128.0) - 1.0) / 10.0);
	// With nothing remaining, 4096 bytes at 44100 become a tick, 2516 bytes, a tick and 1580
	// bytes; the 936 left over open the next call.
	while (length > 0 && d.left && d.right)
	{
		const int n = std::min(length, d.remaining) & ~3;
		if (n > 0)
		{
			int16_t *samples = reinterpret_cast<int16_t *>(stream);
			d.left->update(samples, n / 2, volume);
			// Starts one sample further on, since left and right samples alternate in the stream.
			d.right->update(samples + 1, n / 2, volume);
			stream += n;
			length -= n;
			d.remaining -= n;
		}
		if (length < 4)
			return;
		tick();
		d.remaining = bytesPerTick(d.rate);
	}
}

}
