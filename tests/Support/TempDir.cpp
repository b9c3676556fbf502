/*
 * Gives a test its own folder on disk, with whole-file writes and reads below it.
 */
#include "TempDir.h"
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <cstdlib>

namespace Orvane
{

TempDir::TempDir()
{
	std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
	// mkdtemp fills in the six X's in place, so pattern must be writable and then holds the real
	// name.
	if (mkdtemp(pattern.data()) == nullptr)
		throw std::runtime_error("mkdtemp failed");
	_path = pattern + "/";
}

TempDir::~TempDir()
{
	// The error code overload keeps a failed removal from throwing out of the destructor.
	std::error_code ignored;
	std::filesystem::remove_all(_path, ignored);
}

std::string TempDir::write(const std::string &relative, const std::string &contents) const
{
	std::filesystem::path full = std::filesystem::path(_path) / relative;
	std::filesystem::create_directories(full.parent_path());
	std::ofstream out(full, std::ios::binary);
	out << contents;
	return full.string();
}

std::string TempDir::read(const std::string &relative) const
{
	std::ifstream in(std::filesystem::path(_path) / relative, std::ios::binary);
	std::ostringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

}
