/*
 * Decodes an FLI or FLC animation from memory into one picture and one palette that are updated in
 * place. The constructor checks the file header and calls rewind, which loads the first frame
 * header; readFrame then consumes that frame and loads the header after it, so _header runs one
 * frame ahead of the picture. decodeChunks hands each known chunk to its decoder. Delta chunks
 * change just part of the picture, so frames must be read in order. The decoders call
 * Packets::need before reading and Packets::span before writing.
 */
#include "FlcDecoder.h"
#include "../../Engine/ByteReader.h"
#include "../../Engine/Exception.h"
#include "../../Engine/Logger.h"
#include <algorithm>
#include <cstring>

namespace Orvane
{

namespace
{

uint16_t le16(const uint8_t *p)
{
	return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t le32(const uint8_t *p)
{
	return static_cast<uint32_t>(le16(p)) | (static_cast<uint32_t>(le16(p + 2)) << 16);
}

}

FlcDecoder::FlcDecoder(std::string data, const std::string &fileName) : _data(std::move(data)), _fileName(fileName)
{
	ByteReader in(reinterpret_cast<const uint8_t *>(_data.data()), _data.size(), _fileName);
	if (in.size() < HeaderSize)
		in.fail("the header needs " + std::to_string(HeaderSize) + " bytes, the file has " + std::to_string(in.size()));
	// Type, frame count, width and height lie side by side from here, so the order of these reads
	// matters.
	in.seek(4);
	_type = in.u16();
	if (_type != TypeFlc && _type != TypeFli)
		in.fail("not an FLI or FLC file (type " + std::to_string(_type) + ")");
	_frames = in.u16();
	_width = in.u16();
	_height = in.u16();
	if (_width > MaxSide || _height > MaxSide)
		in.fail("picture of " + std::to_string(_width) + "x" + std::to_string(_height) + " is larger than " +
				std::to_string(MaxSide) + "x" + std::to_string(MaxSide));
	in.seek(16);
	_speed = in.u16();
	// A stored 7 means 7/70 s and becomes 100 ms.
	if (isFli())
		_speed *= 1000.0 / 70.0;
	_pixels.assign(static_cast<size_t>(_width) * _height, 0);
	// Starts all black with index 0 transparent. setColours writes only red, green and blue, so
	// these alpha values last.
	for (int i = 0; i < 256; ++i)
		_palette[i] = SDL_Color{0, 0, 0, static_cast<Uint8>(i == 0 ? 0 : 255)};
	rewind();
}

// Bytes missing from the file stay zero. At or past the end the whole header is zero, its type
// matches no frame, and hasFrame turns false.
void FlcDecoder::readHeaderAt(size_t offset)
{
	uint8_t raw[FrameHeaderSize] = {};
	if (offset < _data.size())
		std::memcpy(raw, _data.data() + offset, std::min(FrameHeaderSize, _data.size() - offset));
	_header.size = le32(raw);
	_header.type = le16(raw + 4);
	_header.chunks = le16(raw + 6);
	_header.delay = le16(raw + 8);
}

// Resets the position, the frame count and the header; the picture and the palette keep what was
// decoded last.
void FlcDecoder::rewind()
{
	_pos = HeaderSize;
	_frameIndex = 0;
	if (_pos >= _data.size())
	{
		Log(LOG_ERROR) << "Can't read flx file :(";
	}
	readHeaderAt(_pos);
}

void FlcDecoder::readFrame()
{
	++_frameIndex;
	_paletteCount = 0;
	// A copy, because readHeaderAt overwrites _header before this frame's chunks are decoded.
	const FlcFrameHeader frame = _header;
	// A smaller size would put the next header inside this one, and a size of 0 would never move
	// on. The zero header after the last frame also ends here if a caller ignores hasFrame.
	if (frame.size < FrameHeaderSize)
		throw Exception(frameName() + ": size " + std::to_string(frame.size) + " is smaller than its header");
	// The frame's size covers its header, its chunks and, read along with them, the next header.
	const uint64_t start = static_cast<uint64_t>(_pos) + FrameHeaderSize;
	// Summed in 64 bits, so a huge size field cannot wrap round where size_t has 32 bits.
	const uint64_t next = static_cast<uint64_t>(_pos) + frame.size;
	if (start >= _data.size())
	{
		Log(LOG_ERROR) << "Can't read flx file :(";
	}
	// A frame cut off by the end of the file keeps what is there: at position 900 with size 200 in
	// a 1000-byte file, start is 916, end 1000, length 84, and _pos becomes 1000.
	const uint64_t end = std::min<uint64_t>(next, _data.size());
	const size_t length = end > start ? static_cast<size_t>(end - start) : 0;
	_pos = static_cast<size_t>(std::min<uint64_t>(next, _data.size()));
	// Position and header move on before decoding, so they already point at the next frame if a
	// chunk throws.
	readHeaderAt(_pos);
	if (frame.type == FrameType)
		decodeChunks(length > 0 ? reinterpret_cast<const uint8_t *>(_data.data()) + start : nullptr, length, frame.chunks);
}

std::string FlcDecoder::frameName() const
{
	return _fileName + ": frame " + std::to_string(_frameIndex);
}

namespace
{

// Runs are mostly a few bytes long: up to 16 they are moved by two fixed-size copies that
// overlap in the middle (single moves, no library call), longer ones by memcpy and memset.
inline void copyRun(uint8_t *dst, const uint8_t *src, size_t n)
{
	// For n = 11 the two copies cover bytes 0 to 7 and 3 to 10, so nothing outside the run is
	// touched.
	if (n >= 8 && n <= 16)
	{
		std::memcpy(dst, src, 8);
		std::memcpy(dst + n - 8, src + n - 8, 8);
	}
	else if (n >= 4 && n < 8)
	{
		std::memcpy(dst, src, 4);
		std::memcpy(dst + n - 4, src + n - 4, 4);
	}
	else if (n >= 2 && n < 4)
	{
		std::memcpy(dst, src, 2);
		std::memcpy(dst + n - 2, src + n - 2, 2);
	}
	else
		std::memcpy(dst, src, n);
}

inline void fillRun(uint8_t *dst, uint8_t value, size_t n)
{
	if (n >= 8 && n <= 16)
	{
		// The multiplication repeats the byte in all eight places: 0x2A gives 0x2A2A2A2A2A2A2A2A.
		const uint64_t v = 0x0101010101010101ull * value;
		std::memcpy(dst, &v, 8);
		std::memcpy(dst + n - 8, &v, 8);
	}
	else
		std::memset(dst, value, n);
}

}

/// A chunk's data, read packet by packet: each packet's bytes are checked against the
/// chunk once, then read without further tests. Errors name the file, frame and chunk.
class FlcDecoder::Packets
{
public:
	Packets(const FlcDecoder &decoder, uint16_t type, const uint8_t *data, size_t size)
		: _decoder(decoder), _type(type), _begin(data), _at(data), _end(data + size)
	{
	}
	/// The next count bytes exist, or the chunk is refused.
	void need(size_t count) const
	{
		// Compares with the bytes left instead of moving the pointer first, which could overflow
		// for a large count.
		if (count > static_cast<size_t>(_end - _at))
			cutShort();
	}
	uint8_t u8() { return *_at++; }
	int8_t s8() { return static_cast<int8_t>(*_at++); }
	uint16_t u16()
	{
		const uint16_t v = le16(_at);
		_at += 2;
		return v;
	}
	// Gives a pointer into the file's own bytes and steps over them. Like the other readers it
	// tests nothing, so need must have covered the count.
	const uint8_t *take(size_t count)
	{
		const uint8_t *p = _at;
		_at += count;
		return p;
	}
	/// Where a packet of length pixels may write: inside the picture's row, or the chunk is
	/// refused.
	uint8_t *span(std::vector<uint8_t> &pixels, int width, int height, int64_t y, int64_t x, int64_t length) const
	{
		// x needs no test for being negative: the decoders start it at 0 and only add to it. A run
		// may not spill into the next row.
		if (y < 0 || y >= height || x + length > width)
			outside(width, height, y, x, length);
		return pixels.data() + static_cast<size_t>(y) * width + static_cast<size_t>(x);
	}
	[[noreturn]] void fail(const std::string &message) const
	{
		throw Exception(_decoder.frameName() + ", chunk type " + std::to_string(_type) + ": " + message);
	}

private:
	[[noreturn]] __attribute__((noinline, cold)) void cutShort() const
	{
		fail("unexpected end of file at byte " + std::to_string(_at - _begin));
	}
	// Out of the packet loops, which only test and call.
	[[noreturn]] __attribute__((noinline, cold)) void outside(int width, int height, int64_t y, int64_t x,
		int64_t length) const
	{
		fail("writes " + std::to_string(length) + " pixels at line " + std::to_string(y) + ", column " +
			 std::to_string(x) + ", outside the " + std::to_string(width) + "x" + std::to_string(height) + " picture");
	}

	const FlcDecoder &_decoder;
	uint16_t _type;
	const uint8_t *_begin, *_at, *_end;
};

void FlcDecoder::decodeChunks(const uint8_t *data, size_t size, int chunks)
{
	size_t at = 0;
	for (int i = 0; i < chunks; ++i)
	{
		// at never exceeds size, because each chunk size is checked against the rest below, so the
		// subtraction cannot wrap. With no data at all this throws before the null pointer is
		// read.
		if (size - at < 6)
			throw Exception(frameName() + ": chunk " + std::to_string(i + 1) + " of " + std::to_string(chunks) +
							" lies past the end of the frame");
		const uint32_t chunkSize = le32(data + at);
		const uint16_t type = le16(data + at + 4);
		if (chunkSize < 6 || chunkSize > size - at)
			throw Exception(frameName() + ": chunk type " + std::to_string(type) + " has size " +
							std::to_string(chunkSize) + ", outside the frame's " + std::to_string(size - at) +
							" remaining bytes");
		Packets in(*this, type, data + at + 6, chunkSize - 6);
		switch (type)
		{
		case ChunkColour256:
			decodePalette(in, 0);
			break;
		case ChunkColour64:
			// These channels run from 0 to 63; the shift by 2 spreads them to 0 to 252.
			decodePalette(in, 2);
			break;
		case ChunkWordDelta:
			decodeWordDelta(in);
			break;
		case ChunkByteDelta:
			decodeByteDelta(in);
			break;
		case ChunkBlack:
			std::fill(_pixels.begin(), _pixels.end(), 0);
			break;
		case ChunkByteRun:
			decodeByteRun(in);
			break;
		case ChunkCopy:
			decodeCopy(in);
			break;
		case ChunkStamp:
			break;
		default:
			Log(LOG_WARNING) << "Ieek an non implemented chunk type:" << type;
			break;
		}
		// Steps by the declared size, not by what the decoder used, so spare bytes at a chunk's
		// end do no harm.
		at += chunkSize;
	}
}

void FlcDecoder::setColours(int first, int count, const uint8_t *rgb, int shift)
{
	for (int i = 0; i < count; ++i)
	{
		SDL_Color &c = _palette[first + i];
		c.r = static_cast<Uint8>(rgb[3 * i] << shift);
		c.g = static_cast<Uint8>(rgb[3 * i + 1] << shift);
		c.b = static_cast<Uint8>(rgb[3 * i + 2] << shift);
	}
	// Taken before _paletteFirst changes, since the old end depends on it. Within a frame the
	// range grows to span all packets: 10 to 19 and then 30 to 39 give first 10, count 30, with
	// the gap included.
	const int last = std::max(first + count, _paletteFirst + _paletteCount);
	_paletteFirst = _paletteCount == 0 ? first : std::min(first, _paletteFirst);
	_paletteCount = last - _paletteFirst;
}

void FlcDecoder::decodePalette(Packets &in, int shift)
{
	in.need(2);
	const int packets = in.u16();
	for (int p = 0; p < packets; ++p)
	{
		in.need(2);
		const int first = in.u8();
		int count = in.u8();
		// A byte cannot hold 256, so 0 stands for it; that fits only when first is 0.
		if (count == 0)
			count = 256;
		if (first + count > 256)
			in.fail("palette packet of " + std::to_string(count) + " colours from index " + std::to_string(first) +
					" runs past colour 255");
		in.need(3 * static_cast<size_t>(count));
		setColours(first, count, in.take(3 * static_cast<size_t>(count)), shift);
	}
}

void FlcDecoder::decodeWordDelta(Packets &in)
{
	in.need(2);
	const int lines = in.u16();
	int64_t y = 0;
	for (int line = 0; line < lines; ++line)
	{
		uint16_t word;
		for (;;)
		{
			in.need(2);
			word = in.u16();
			// The word is a negative line skip: 0xFFFE moves down 65536 - 65534 = 2 lines. Several
			// may come before the packet count that ends this loop.
			if ((word & 0xC000) == 0xC000)
				y += 65536 - word;
			else if ((word & 0xC000) == 0)
				break;
		}
		int64_t x = 0;
		for (int p = 0; p < word; ++p)
		{
			in.need(2);
			x += in.u8();
			// Counts pixel pairs: 3 copies six pixels from the file, -3 repeats the next two bytes
			// three times, and 0 just keeps the column skip.
			const int n = in.s8();
			if (n > 0)
			{
				const size_t length = 2 * static_cast<size_t>(n);
				in.need(length);
				// The two arguments may be evaluated in either order, which is fine because span
				// does not move the read position.
				copyRun(in.span(_pixels, _width, _height, y, x, 2 * n), in.take(length), length);
				x += 2 * n;
			}
			else if (n < 0)
			{
				in.need(2);
				const uint8_t *pair = in.take(2);
				uint8_t *dst = in.span(_pixels, _width, _height, y, x, -2 * n);
				if (pair[0] == pair[1])
					fillRun(dst, pair[0], 2 * static_cast<size_t>(-n));
				else
					for (int k = 0; k < -n; ++k, dst += 2)
						std::memcpy(dst, pair, 2);
				x += -2 * n;
			}
		}
		++y;
	}
}

void FlcDecoder::decodeByteDelta(Packets &in)
{
	in.need(4);
	const int first = in.u16();
	const int lines = in.u16();
	for (int line = 0; line < lines; ++line)
	{
		// Rows are consecutive from first: 10 with 3 lines changes rows 10, 11 and 12. A row with
		// no packets stays as it was.
		const int64_t y = first + line;
		in.need(1);
		const int packets = in.u8();
		int64_t x = 0;
		for (int p = 0; p < packets; ++p)
		{
			in.need(2);
			x += in.u8();
			const int n = in.s8();
			if (n > 0)
			{
				in.need(static_cast<size_t>(n));
				copyRun(in.span(_pixels, _width, _height, y, x, n), in.take(static_cast<size_t>(n)),
						static_cast<size_t>(n));
				x += n;
			}
			else if (n < 0)
			{
				in.need(1);
				const uint8_t value = in.u8();
				fillRun(in.span(_pixels, _width, _height, y, x, -n), value, static_cast<size_t>(-n));
				x += -n;
			}
		}
	}
}

void FlcDecoder::decodeByteRun(Packets &in)
{
	for (int y = 0; y < _height; ++y)
	{
		in.need(1);
		const int packets = in.u8();
		int64_t x = 0;
		for (int p = 0; p < packets; ++p)
		{
			in.need(1);
			// The sign works the other way round from the delta chunks: positive repeats one byte,
			// negative copies bytes. As an int, -128 negates to 128 without overflow.
			const int n = in.s8();
			if (n > 0)
			{
				in.need(1);
				const uint8_t value = in.u8();
				fillRun(in.span(_pixels, _width, _height, y, x, n), value, static_cast<size_t>(n));
				x += n;
			}
			else if (n < 0)
			{
				in.need(static_cast<size_t>(-n));
				copyRun(in.span(_pixels, _width, _height, y, x, -n), in.take(static_cast<size_t>(-n)),
						static_cast<size_t>(-n));
				x += -n;
			}
		}
	}
}

void FlcDecoder::decodeCopy(Packets &in)
{
	// An empty picture has no buffer, and memcpy must not be given a null pointer even for zero
	// bytes.
	if (_pixels.empty())
		return;
	in.need(_pixels.size());
	std::memcpy(_pixels.data(), in.take(_pixels.size()), _pixels.size());
}

}
