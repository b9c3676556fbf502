#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace Orvane
{

/// The loaders read files: each fuzz input goes to a file of this process's own, removed
/// again when the object goes away.
class FuzzFile
{
public:
	FuzzFile(const std::string &name, const uint8_t *data, size_t size)
		: _path((std::filesystem::temp_directory_path() / ("orvane-fuzz-" + std::to_string(getpid()) + "-" + name)).string())
	{
		std::ofstream out(_path, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	~FuzzFile()
	{
		std::error_code ignored;
		std::filesystem::remove(_path, ignored);
	}
	FuzzFile(const FuzzFile &) = delete;
	FuzzFile &operator=(const FuzzFile &) = delete;

	const std::string &path() const { return _path; }

private:
	std::string _path;
};

}
