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
	if (isFli())
		_speed *= 1000.0 / 70.0;
	_pixels.assign(static_cast<size_t>(_width) * _height, 0);
	for (int i = 0; i < 256; ++i)
		_palette[i] = SDL_Color{0, 0, 0, static_cast<Uint8>(i == 0 ? 0 : 255)};
	rewind();
}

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
	const FlcFrameHeader frame = _header;
	const std::string where = _fileName + ": frame " + std::to_string(_frameIndex);
	if (frame.size < FrameHeaderSize)
		throw Exception(where + ": size " + std::to_string(frame.size) + " is smaller than its header");
	// The frame's size covers its header, its chunks and, read along with them, the next header.
	const uint64_t start = static_cast<uint64_t>(_pos) + FrameHeaderSize;
	const uint64_t next = static_cast<uint64_t>(_pos) + frame.size;
	if (start >= _data.size())
	{
		Log(LOG_ERROR) << "Can't read flx file :(";
	}
	const uint64_t end = std::min<uint64_t>(next, _data.size());
	const size_t length = end > start ? static_cast<size_t>(end - start) : 0;
	_pos = static_cast<size_t>(std::min<uint64_t>(next, _data.size()));
	readHeaderAt(_pos);
	if (frame.type == FrameType)
		decodeChunks(length > 0 ? reinterpret_cast<const uint8_t *>(_data.data()) + start : nullptr, length, frame.chunks);
}

void FlcDecoder::decodeChunks(const uint8_t *data, size_t size, int chunks)
{
	const std::string where = _fileName + ": frame " + std::to_string(_frameIndex);
	size_t at = 0;
	for (int i = 0; i < chunks; ++i)
	{
		if (size - at < 6)
			throw Exception(where + ": chunk " + std::to_string(i + 1) + " of " + std::to_string(chunks) +
							" lies past the end of the frame");
		const uint32_t chunkSize = le32(data + at);
		const uint16_t type = le16(data + at + 4);
		if (chunkSize < 6 || chunkSize > size - at)
			throw Exception(where + ": chunk type " + std::to_string(type) + " has size " + std::to_string(chunkSize) +
							", outside the frame's " + std::to_string(size - at) + " remaining bytes");
		ByteReader in(data + at + 6, chunkSize - 6, where + ", chunk type " + std::to_string(type));
		switch (type)
		{
		case ChunkColour256:
			decodePalette(in, 0);
			break;
		case ChunkColour64:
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
	const int last = std::max(first + count, _paletteFirst + _paletteCount);
	_paletteFirst = _paletteCount == 0 ? first : std::min(first, _paletteFirst);
	_paletteCount = last - _paletteFirst;
}

void FlcDecoder::decodePalette(ByteReader &in, int shift)
{
	const int packets = in.u16();
	for (int p = 0; p < packets; ++p)
	{
		const int first = in.u8();
		int count = in.u8();
		if (count == 0)
			count = 256;
		if (first + count > 256)
			in.fail("palette packet of " + std::to_string(count) + " colours from index " + std::to_string(first) +
					" runs past colour 255");
		setColours(first, count, in.take(3 * static_cast<size_t>(count)), shift);
	}
}

namespace
{

/// Where a packet may write: inside the picture's row, or the chunk is refused.
uint8_t *span(ByteReader &in, std::vector<uint8_t> &pixels, int width, int height, int64_t y, int64_t x, int64_t length)
{
	if (y < 0 || y >= height || x + length > width)
		in.fail("writes " + std::to_string(length) + " pixels at line " + std::to_string(y) + ", column " +
				std::to_string(x) + ", outside the " + std::to_string(width) + "x" + std::to_string(height) + " picture");
	return pixels.data() + static_cast<size_t>(y) * width + static_cast<size_t>(x);
}

}

void FlcDecoder::decodeWordDelta(ByteReader &in)
{
	const int lines = in.u16();
	int64_t y = 0;
	for (int line = 0; line < lines; ++line)
	{
		uint16_t word;
		for (;;)
		{
			word = in.u16();
			if ((word & 0xC000) == 0xC000)
				y += 65536 - word;
			else if ((word & 0xC000) == 0)
				break;
		}
		int64_t x = 0;
		for (int p = 0; p < word; ++p)
		{
			x += in.u8();
			const int n = in.s8();
			if (n > 0)
			{
				const uint8_t *src = in.take(2 * static_cast<size_t>(n));
				std::memcpy(span(in, _pixels, _width, _height, y, x, 2 * n), src, 2 * static_cast<size_t>(n));
				x += 2 * n;
			}
			else if (n < 0)
			{
				const uint8_t *pair = in.take(2);
				uint8_t *dst = span(in, _pixels, _width, _height, y, x, -2 * n);
				for (int k = 0; k < -n; ++k, dst += 2)
				{
					dst[0] = pair[0];
					dst[1] = pair[1];
				}
				x += -2 * n;
			}
		}
		++y;
	}
}

void FlcDecoder::decodeByteDelta(ByteReader &in)
{
	const int first = in.u16();
	const int lines = in.u16();
	for (int line = 0; line < lines; ++line)
	{
		const int64_t y = first + line;
		const int packets = in.u8();
		int64_t x = 0;
		for (int p = 0; p < packets; ++p)
		{
			x += in.u8();
			const int n = in.s8();
			if (n > 0)
			{
				const uint8_t *src = in.take(static_cast<size_t>(n));
				std::memcpy(span(in, _pixels, _width, _height, y, x, n), src, static_cast<size_t>(n));
				x += n;
			}
			else if (n < 0)
			{
				const uint8_t value = in.u8();
				std::memset(span(in, _pixels, _width, _height, y, x, -n), value, static_cast<size_t>(-n));
				x += -n;
			}
		}
	}
}

void FlcDecoder::decodeByteRun(ByteReader &in)
{
	for (int y = 0; y < _height; ++y)
	{
		const int packets = in.u8();
		int64_t x = 0;
		for (int p = 0; p < packets; ++p)
		{
			const int n = in.s8();
			if (n > 0)
			{
				const uint8_t value = in.u8();
				std::memset(span(in, _pixels, _width, _height, y, x, n), value, static_cast<size_t>(n));
				x += n;
			}
			else if (n < 0)
			{
				const uint8_t *src = in.take(static_cast<size_t>(-n));
				std::memcpy(span(in, _pixels, _width, _height, y, x, -n), src, static_cast<size_t>(-n));
				x += -n;
			}
		}
	}
}

void FlcDecoder::decodeCopy(ByteReader &in)
{
	if (_pixels.empty())
		return;
	std::memcpy(_pixels.data(), in.take(_pixels.size()), _pixels.size());
}

}
