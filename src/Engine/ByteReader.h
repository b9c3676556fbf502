#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvane
{

/// Bounds-checked little-endian reading of a binary file held in memory. Every read past
/// the end throws Exception naming the file, so loaders never read out of bounds.
class ByteReader
{
public:
	ByteReader(const std::string &data, const std::string &fileName);
	ByteReader(const uint8_t *data, size_t size, const std::string &fileName);
	/// Reads a whole file; throws Exception (path + " not found") when it cannot be opened.
	static ByteReader fromFile(const std::string &path);

	uint8_t u8();
	int8_t s8();
	uint16_t u16();
	int16_t s16();
	uint32_t u32();
	int32_t s32();
	uint16_t u16be();
	uint32_t u32be();
	/// Copies count bytes and advances.
	std::vector<uint8_t> bytes(size_t count);
	/// A pointer to count bytes at the current position; advances past them.
	const uint8_t *take(size_t count);
	void skip(size_t count);
	void seek(size_t position);

	size_t position() const { return _pos; }
	size_t size() const { return _size; }
	size_t remaining() const { return _size - _pos; }
	bool atEnd() const { return _pos >= _size; }
	const uint8_t *data() const { return _data; }
	const std::string &fileName() const { return _fileName; }
	/// Throws Exception "file: message".
	[[noreturn]] void fail(const std::string &message) const;

private:
	std::shared_ptr<const std::string> _owned; // shared, so copies keep _data valid
	const uint8_t *_data;
	size_t _size;
	size_t _pos = 0;
	std::string _fileName;

	void need(size_t count) const;
};

}
