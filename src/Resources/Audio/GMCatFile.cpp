/*
 * Turns archive entries of compact, MIDI-like event streams into Standard MIDI Files in memory and
 * hands them to a music track. An entry is first split into a tempo, sub-patterns and tracks,
 * which point into the entry's bytes, so that buffer must outlive the conversion. A writer then
 * expands the tracks one after another, following sub-pattern calls recursively, while time,
 * program and channel carry on through the calls. Malformed data ends the conversion with an
 * exception, which the loader logs and answers with a silent track.
 */
#include "GMCatFile.h"
#include <algorithm>
#include <bitset>
#include "Music.h"
#include "Engine/ByteReader.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"

namespace Orvane
{

namespace
{
	const uint8_t STATUS_NOTE_OFF = 0x80;
	const uint8_t STATUS_NOTE_ON = 0x90;
	const uint8_t STATUS_CONTROLLER = 0xB0;
	const uint8_t STATUS_PROGRAM = 0xC0;
	const uint8_t STATUS_PITCH_BEND = 0xE0;
	const uint8_t PERCUSSION_CHANNEL = 9;
	/// The slowest tempo a MIDI tempo event can hold, in microseconds per quarter note.
	const uint32_t MAX_MIDI_TEMPO = 0xFFFFFF;
	/// Far beyond any real track: a stream whose sub-patterns call one another this often
	/// is refused instead of converted for ever.
	const uint32_t MAX_EVENTS = 1u << 20;

	/// Loudness factor per program, out of 128.
	uint8_t velocityFactor(uint8_t program)
	{
		switch (program)
		{
		case 5: case 11: case 28: case 29: case 35: case 50: case 66: return 90;
		case 18: return 85;
		case 30: return 110;
		case 31: return 80;
		case 36: return 70;
		case 57: case 61: return 120;
		case 63: return 127;
		case 73: return 95;
		case 87: return 115;
		default: return 100;
		}
	}

	// A view of undecoded event bytes inside the buffer given to parse; it owns nothing.
	struct EventList
	{
		const uint8_t *start;
		uint32_t length;
	};

	struct Track
	{
		EventList events;
		uint8_t channel;
	};

	struct Stream
	{
		uint8_t tempo = 0;
		std::vector<EventList> subPatterns;
		std::vector<Track> tracks;
	};

	// Splits the stream without decoding events: a tempo byte, a counted list of sub-patterns,
	// then a counted list of tracks. Bytes left over are an error, so a wrong length does not pass
	// unnoticed.
	Stream parse(const uint8_t *data, size_t size, const std::string &name)
	{
		ByteReader in(data, size, name);
		if (size == 0)
			in.fail("empty stream");
		Stream stream;
		stream.tempo = in.u8();
		const uint8_t subPatterns = in.u8();
		for (unsigned i = 0; i < subPatterns; ++i)
		{
			const uint32_t length = in.u32();
			// A stored length includes its own four bytes: 10 means 6 bytes of events, and 4 an
			// empty list. Testing for less than 4 first keeps the unsigned subtraction from
			// wrapping.
			if (length < 4 || length - 4 > in.remaining())
				in.fail("sub-pattern " + std::to_string(i) + " has a bad length " + std::to_string(length));
			stream.subPatterns.push_back({in.take(length - 4), length - 4});
		}
		const uint8_t tracks = in.u8();
		for (unsigned i = 0; i < tracks; ++i)
		{
			if (in.remaining() < 5)
				in.fail("track " + std::to_string(i) + " is cut short");
			const uint8_t channel = in.u8();
			const uint32_t length = in.u32();
			if (length < 4 || length - 4 > in.remaining())
				in.fail("track " + std::to_string(i) + " has a bad length " + std::to_string(length));
			stream.tracks.push_back({{in.take(length - 4), length - 4}, channel});
		}
		if (!in.atEnd())
			in.fail(std::to_string(in.remaining()) + " bytes left over after the last track");
		return stream;
	}

	// The argument must not be 0; callers rule that out before the division. The cap matters below
	// 4 beats per minute: 3 would give 20000000, which does not fit the event's three bytes.
	uint32_t microsecondsPerBeat(uint32_t beatsPerMinute)
	{
		return std::min(60000000u / beatsPerMinute, MAX_MIDI_TEMPO);
	}

	// Good for one conversion: write() moves the output buffer out, and the event count is never
	// reset. It keeps a reference to the stream, which must outlive it.
	class MidiWriter
	{
	public:
		MidiWriter(const Stream &stream, const std::string &name) : _stream(stream), _name(name)
		{
			_out.reserve(65536);
		}

		std::vector<uint8_t> write()
		{
			if (_stream.tempo == 0)
				throw Exception(_name + ": tempo 0");
			bytes({'M', 'T', 'h', 'd'});
			be32(6);
			// Format 1, with one more track than the stream has because the tempo gets a track of
			// its own, and 24 ticks per quarter note.
			be16(1);
			be16(static_cast<uint16_t>(_stream.tracks.size() + 1));
			be16(24);

			bytes({'M', 'T', 'r', 'k'});
			// The tempo track's size is fixed: 1 delta byte, 6 for the tempo event, 1 delta byte
			// and 3 for the end marker make 11.
			be32(11);
			delta(0);
			tempo(microsecondsPerBeat(_stream.tempo));
			delta(0);
			bytes({0xFF, 0x2F, 0x00});

			for (size_t i = 0; i < _stream.tracks.size(); ++i)
				writeTrack(_stream.tracks[i], _name + " track " + std::to_string(i));
			return std::move(_out);
		}

	private:
		const Stream &_stream;
		std::string _name;
		std::vector<uint8_t> _out;
		uint32_t _events = 0;
		// Shared between a track and the sub-patterns it calls.
		uint32_t _pendingDelta = 0;
		uint8_t _program = 0;
		uint8_t _channel = 0;
		// Sub-patterns now being expanded, by index.
		std::bitset<256> _active;

		void bytes(std::initializer_list<uint8_t> list) { _out.insert(_out.end(), list); }
		void byte(uint8_t b) { _out.push_back(b); }
		void be16(uint16_t v) { bytes({static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}); }
		void be32(uint32_t v)
		{
			bytes({static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
		}

		void delta(uint32_t value)
		{
			// Keeps 28 bits, the most that four groups of seven can hold. Groups are collected
			// lowest first and written highest first, with the top bit set on all but the last:
			// 200 gives 0x48 and 1, written as 0x81 0x48.
			value &= 0x0FFFFFFF;
			uint8_t groups[4];
			int count = 0;
			do
			{
				groups[count++] = value & 0x7F;
				value >>= 7;
			} while (value != 0);
			while (count > 1)
				byte(groups[--count] | 0x80);
			byte(groups[0]);
		}

		void tempo(uint32_t microseconds)
		{
			bytes({0xFF, 0x51, 0x03, static_cast<uint8_t>(microseconds >> 16), static_cast<uint8_t>(microseconds >> 8), static_cast<uint8_t>(microseconds)});
		}

		/// Writes the pending delta and starts a channel event.
		void event(uint8_t status)
		{
			delta(_pendingDelta);
			_pendingDelta = 0;
			byte(static_cast<uint8_t>(status | _channel));
		}

		void writeTrack(const Track &track, const std::string &name)
		{
			bytes({'M', 'T', 'r', 'k'});
			// The track's length is known only after its events are expanded, so four bytes are
			// held here and filled in, high byte first, at the end.
			const size_t lengthAt = _out.size();
			be32(0);
			_channel = track.channel;
			_pendingDelta = 0;
			_program = 0;
			// All sound off, reset all controllers, all notes off.
			delta(0);
			byte(static_cast<uint8_t>(STATUS_CONTROLLER | _channel));
			bytes({0x78, 0x00, 0x00, 0x79, 0x00, 0x00, 0x7B, 0x00});
			convertList(track.events, name);
			delta(_pendingDelta);
			bytes({0xFF, 0x2F, 0x00});
			const size_t length = _out.size() - lengthAt - 4;
			for (int i = 0; i < 4; ++i)
				_out[lengthAt + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
		}

		uint32_t readDelta(ByteReader &in)
		{
			uint32_t value = 0;
			for (int i = 0; i < 4; ++i)
			{
				const uint8_t b = in.u8();
				value = (value << 7) | (b & 0x7F);
				if ((b & 0x80) == 0)
					return value;
			}
			in.fail("delta time longer than 4 bytes at byte " + std::to_string(in.position()));
		}

		// Expands one list into the current track, for tracks and sub-patterns alike. The delta is
		// added to the pending time rather than written, so the time before a call, an end marker
		// or a dropped event moves on to the next event written, even across lists.
		void convertList(const EventList &list, const std::string &name)
		{
			ByteReader in(list.start, list.length, name);
			uint8_t running = 0;
			while (!in.atEnd())
			{
				if (++_events > MAX_EVENTS)
					in.fail("more than " + std::to_string(MAX_EVENTS) + " events");
				_pendingDelta += readDelta(in);
				uint8_t data = in.u8();
				if (data & 0x80)
				{
					// Either marker ends only this list; in a sub-pattern, the caller goes on
					// after its call.
					if (data == 0xFD || data == 0xFF)
						return;
					if (data == 0xFE)
					{
						callSubPattern(in.u8(), in);
						// The caller's running status does not survive the call.
						running = 0;
						continue;
					}
					// The low four bits are dropped: events go to the channel of the track,
					// whatever the status byte says.
					running = data & 0xF0;
					data = in.u8();
				}
				else if (running == 0)
				{
					in.fail("data byte without a status at byte " + std::to_string(in.position() - 1));
				}
				if (!convertEvent(running, data, in))
					return;
			}
		}

		void callSubPattern(uint8_t index, ByteReader &in)
		{
			if (index >= _stream.subPatterns.size())
				in.fail("call of sub-pattern " + std::to_string(index) + " of " + std::to_string(_stream.subPatterns.size()));
			// The flag stays set until the call returns, so a loop through other sub-patterns is
			// caught too, while calling the same one again later is allowed. This also bounds the
			// recursion depth.
			if (_active[index])
				in.fail("sub-pattern " + std::to_string(index) + " calls itself");
			_active[index] = true;
			convertList(_stream.subPatterns[index], _name + " sub-pattern " + std::to_string(index));
			_active[index] = false;
		}

		/// Converts one event; false when it ends the list.
		bool convertEvent(uint8_t status, uint8_t first, ByteReader &in)
		{
			switch (status)
			{
			case STATUS_NOTE_OFF:
			case STATUS_NOTE_ON:
			{
				// Velocity is scaled by the program's loudness: 100 with factor 90 becomes 100 *
				// 90 / 128 = 70. Percussion uses 80 whatever the program. A note-on with velocity
				// 0 means note off in MIDI and stays 0.
				unsigned velocity = in.u8();
				if (velocity != 0)
					velocity = velocity * (_channel == PERCUSSION_CHANNEL ? 80u : velocityFactor(_program)) / 128;
				event(status);
				byte(first);
				byte(static_cast<uint8_t>(velocity));
				return true;
			}
			case STATUS_CONTROLLER:
			{
				const uint8_t value = in.u8();
				// Nothing is written for these, but their delta stays pending, so later events
				// keep their place in time. Dropping a zero value of controller 0 also protects
				// the tempo division below.
				if (first == 126 || (first == 0 && value == 0))
					return true;
				// Controller 0 carries a tempo change in units of two beats per minute: 60 means
				// 120, or 500000 microseconds per beat. A tempo event has no channel, so the
				// pending delta is written here instead of through event().
				if (first == 0)
				{
					delta(_pendingDelta);
					_pendingDelta = 0;
					tempo(microsecondsPerBeat(2u * value));
					return true;
				}
				event(status);
				byte(first);
				// Controller 91 is written with the fixed value 30, whatever the stream asks for.
				byte(first == 91 ? 30 : value);
				return true;
			}
			case STATUS_PROGRAM:
				// Program 126 acts as an end marker for the current list, not as an instrument.
				if (first == 126)
					return false;
				// The loudness table has one entry per MIDI program.
				if (first >= 128)
					in.fail("program " + std::to_string(first) + " at byte " + std::to_string(in.position() - 1));
				// The original number is kept for the loudness lookup although 87 and 63 are
				// written as 62: notes after program 87 still scale by 115, not by the default
				// 100.
				_program = first;
				event(status);
				byte(first == 87 || first == 63 ? 62 : first);
				return true;
			case STATUS_PITCH_BEND:
			{
				const uint8_t second = in.u8();
				event(status);
				byte(first);
				byte(second);
				return true;
			}
			default:
				in.fail("unknown status " + std::to_string(status) + " at byte " + std::to_string(in.position() - 1));
			}
		}
	};
}

GMCatFile::GMCatFile(const std::string &path) : CatFile(path)
{
}

GMCatFile::~GMCatFile() = default;

std::vector<uint8_t> GMCatFile::convertToMidi(const uint8_t *data, size_t size, const std::string &name)
{
	const Stream stream = parse(data, size, name);
	return MidiWriter(stream, name).write();
}

std::unique_ptr<Music> GMCatFile::loadMIDI(uint32_t index)
{
	auto music = std::make_unique<Music>();
	if (index >= getAmount())
		return music;
	std::vector<uint8_t> midi;
	try
	{
		// The index check above ensures that load returns a value here; bad entries throw instead.
		// The name is left out, as the conversion expects the tempo byte first.
		const std::vector<uint8_t> entry = *load(index);
		midi = convertToMidi(entry.data(), entry.size(), getPath() + " entry " + std::to_string(index));
	}
	catch (const Exception &e)
	{
		Log(LOG_WARNING) << "Silent music track: " << e.what();
		return music;
	}
	music->loadMemory(midi.data(), midi.size());
	return music;
}

}
