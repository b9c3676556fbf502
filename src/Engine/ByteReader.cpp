/*
 * Walks a position through a block of bytes, building wider numbers byte by byte so the host's
 * byte order and alignment don't matter. Reads and skips call need first, so a failed one throws
 * with the position unmoved. A reader made from a string shares ownership of a copy; one made from
 * a pointer only borrows, and the caller must keep that memory alive.
 */
#include "ByteReader.h"
#include "Exception.h"
#include "PlatformFiles.h"
#include <cstring>

namespace Orvane
{

// _owned is declared before _data and _size, so it is already set when they are read from it.
ByteReader::ByteReader(const std::string &data, const std::string &fileName)
	: _owned(std::make_shared<const std::string>(data)), _data(reinterpret_cast<const uint8_t *>(_owned->data())),
	  _size(_owned->size()), _fileName(fileName)
{
}

ByteReader::ByteReader(const uint8_t *data, size_t size, const std::string &fileName)
	: _data(data), _size(size), _fileName(fileName)
{
}

ByteReader ByteReader::fromFile(const std::string &path)
{
	return ByteReader(PlatformFiles::readFile(path), path);
}

void ByteReader::fail(const std::string &message) const
{
	throw Exception(_fileName + ": " + message);
}

void ByteReader::need(size_t count) const
{
	// _pos never passes _size, so this subtraction can't wrap, while _pos + count could. With 10
	// bytes and _pos 8, a count of 2 passes and 3 fails.
	if (count > _size - _pos)
		fail("unexpected end of file at byte " + std::to_string(_pos));
}

uint8_t ByteReader::u8()
{
	need(1);
	return _data[_pos++];
}

int8_t ByteReader::s8()
{
	return static_cast<int8_t>(u8());
}

uint16_t ByteReader::u16()
{
	need(2);
	uint16_t v = static_cast<uint16_t>(_data[_pos] | (_data[_pos + 1] << 8));
	_pos += 2;
	return v;
}

int16_t ByteReader::s16()
{
	return static_cast<int16_t>(u16());
}

uint32_t ByteReader::u32()
{
	need(4);
	// Widened before shifting: a top byte of 0x80 or more would not fit a signed int.
	uint32_t v = static_cast<uint32_t>(_data[_pos]) | (static_cast<uint32_t>(_data[_pos + 1]) << 8) |
				 (static_cast<uint32_t>(_data[_pos + 2]) << 16) | (static_cast<uint32_t>(_data[_pos + 3]) << 24);
	_pos += 4;
	return v;
}

int32_t ByteReader::s32()
{
	return static_cast<int32_t>(u32());
}

uint16_t ByteReader::u16be()
{
	need(2);
	uint16_t v = static_cast<uint16_t>((_data[_pos] << 8) | _data[_pos + 1]);
	_pos += 2;
	return v;
}

uint32_t ByteReader::u32be()
{
	need(4);
	uint32_t v = (static_cast<uint32_t>(_data[_pos]) << 24) | (static_cast<uint32_t>(_data[_pos + 1]) << 16) |
				 (static_cast<uint32_t>(_data[_pos + 2]) << 8) | static_cast<uint32_t>(_data[_pos + 3]);
	_pos += 4;
	return v;
}

std::vector<uint8_t> ByteReader::bytes(size_t count)
{
	const uint8_t *p = take(count);
	return std::vector<uint8_t>(p, p + count);
}

const uint8_t *ByteReader::take(size_t count)
{
	need(count);
	const uint8_t *p = _data + _pos;
	_pos += count;
	return p;
}

void ByteReader::skip(size_t count)
{
	need(count);
	_pos += count;
}

void ByteReader::seek(size_t position)
{
	// The end itself is allowed: nothing is left to read there.
	if (position > _size)
		fail("offset " + std::to_string(position) + " beyond the end of the file");
	_pos = position;
}

}
