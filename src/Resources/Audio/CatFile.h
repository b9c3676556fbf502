#pragma once
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace Orvane
{

/// An archive of numbered entries: a table of (offset, size) pairs, then the entries' bytes.
/// An entry whose first byte is 56 or less starts with a name: that byte is its length.
/// A file that does not open leaves the stream failed with no entries; callers test it.
class CatFile : public std::ifstream
{
public:
	/// Throws nothing: a file too short for its table has no entries (with a warning in the
	/// log), and an entry that lies past the end fails only when it is loaded.
	explicit CatFile(const std::string &path);
	~CatFile() override;

	uint32_t getAmount() const { return _amount; }
	/// The table size of an entry (its data, without a name); 0 past the last entry.
	uint32_t getObjectSize(uint32_t index) const;
	/// The entry's bytes, with or without its name; none past the last entry.
	/// Throws Exception naming the file when the entry, or its name, runs past the end of the file.
	std::optional<std::vector<uint8_t>> load(uint32_t index, bool keepName = false);
	const std::string &getPath() const { return _path; }

private:
	std::string _path;
	uint64_t _fileSize = 0;
	uint32_t _amount = 0;
	std::vector<uint32_t> _offsets;
	std::vector<uint32_t> _sizes;
};

}
