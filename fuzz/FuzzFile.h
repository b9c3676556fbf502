#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace Orvane
{

/// A fresh folder of this process's own, ending with "/", removed with all it holds when the
/// fuzzer exits, so that runs do not pile folders up.
inline std::string makeFuzzFolder()
{
	static struct Folders
	{
		std::vector<std::string> paths;
		~Folders()
		{
			std::error_code ignored;
			for (const std::string &path : paths)
				std::filesystem::remove_all(path, ignored);
		}
	} folders;
	std::string pattern = (std::filesystem::temp_directory_path() / "orvane-fuzz-XXXXXX").string();
	if (mkdtemp(pattern.data()) == nullptr)
		std::abort();
	folders.paths.push_back(pattern);
	return pattern + "/";
}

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
