#include "CatFile.h"
#include "Engine/ByteReader.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"

namespace Orvane
{

namespace
{
	/// Entries whose first byte is at most this carry a name of that many bytes.
	const uint8_t MAX_NAME_LENGTH = 56;
}

CatFile::CatFile(const std::string &path) : std::ifstream(path, std::ios::in | std::ios::binary), _path(path)
{
	if (fail())
		return;
	seekg(0, std::ios::end);
	const std::streamoff end = tellg();
	seekg(0, std::ios::beg);
	if (end < 0)
	{
		Log(LOG_WARNING) << path << ": cannot be read";
		return;
	}
	_fileSize = static_cast<uint64_t>(end);
	// An archive too short for its own table holds nothing; a caller that needs an entry
	// finds none, and the game goes on without it.
	if (_fileSize < 4)
	{
		Log(LOG_WARNING) << path << ": too short for an archive table (" << _fileSize << " bytes), no entries";
		return;
	}

	std::string head(4, '\0');
	read(&head[0], 4);
	const uint32_t firstOffset = ByteReader(head, path).u32();
	// The table ends where the first entry begins, so its length gives the count.
	const uint32_t amount = firstOffset >> 3;
	if (static_cast<uint64_t>(amount) * 8 > _fileSize)
	{
		Log(LOG_WARNING) << path << ": table of " << amount << " entries runs past the end of the file (" << _fileSize
						 << " bytes), no entries";
		return;
	}

	std::string table(static_cast<size_t>(amount) * 8, '\0');
	seekg(0, std::ios::beg);
	read(&table[0], static_cast<std::streamsize>(table.size()));
	if (static_cast<size_t>(gcount()) != table.size())
	{
		Log(LOG_WARNING) << path << ": cannot read the archive table, no entries";
		clear();
		return;
	}
	ByteReader reader(table, path);
	_offsets.resize(amount);
	_sizes.resize(amount);
	// Entries that lie past the end stay in the table: only they fail to load.
	for (uint32_t i = 0; i < amount; ++i)
	{
		_offsets[i] = reader.u32();
		_sizes[i] = reader.u32();
	}
	_amount = amount;
}

CatFile::~CatFile() = default;

uint32_t CatFile::getObjectSize(uint32_t index) const
{
	return index < _amount ? _sizes[index] : 0;
}

std::optional<std::vector<uint8_t>> CatFile::load(uint32_t index, bool keepName)
{
	if (index >= _amount)
		return std::nullopt;
	const uint64_t offset = _offsets[index];
	const uint64_t size = _sizes[index];
	if (offset + size > _fileSize)
		throw Exception(_path + ": entry " + std::to_string(index) + " (offset " + std::to_string(offset) + ", size "
			+ std::to_string(size) + ") runs past the end of the file (" + std::to_string(_fileSize) + " bytes)");
	// An empty entry at the very end has no first byte to test.
	if (offset == _fileSize)
		return std::vector<uint8_t>();

	clear();
	seekg(static_cast<std::streamoff>(offset), std::ios::beg);
	const int first = peek();
	if (first == traits_type::eof())
		throw Exception(_path + ": cannot read entry " + std::to_string(index));
	uint64_t prefix = 0;
	if (static_cast<uint8_t>(first) <= MAX_NAME_LENGTH)
	{
		prefix = static_cast<uint64_t>(first) + 1;
		if (offset + prefix + size > _fileSize)
			throw Exception(_path + ": entry " + std::to_string(index) + " runs past the end of the file after its name");
		if (!keepName)
			seekg(static_cast<std::streamoff>(offset + prefix), std::ios::beg);
	}
	std::vector<uint8_t> block(static_cast<size_t>(keepName ? size + prefix : size));
	if (!block.empty())
	{
		read(reinterpret_cast<char *>(block.data()), static_cast<std::streamsize>(block.size()));
		if (static_cast<size_t>(gcount()) != block.size())
			throw Exception(_path + ": cannot read entry " + std::to_string(index));
	}
	return block;
}

}
