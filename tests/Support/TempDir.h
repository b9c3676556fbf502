#pragma once
#include <string>

namespace Orvane
{

/// A fresh folder under the system's temporary folder, removed with everything in it
/// when the object goes away. path() ends with "/".
class TempDir
{
public:
	TempDir();
	~TempDir();
	TempDir(const TempDir &) = delete;
	TempDir &operator=(const TempDir &) = delete;

	const std::string &path() const { return _path; }
	/// Writes a file below the folder (creating sub-folders) and returns its full path.
	std::string write(const std::string &relative, const std::string &contents) const;
	std::string read(const std::string &relative) const;

private:
	std::string _path;
};

}
