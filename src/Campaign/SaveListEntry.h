#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Orvane
{

/// One saved game as the save lists show it, read from the save's header alone.
struct SaveListEntry
{
	/// File name in the user folder, with its extension (".sav" or ".asav").
	std::string fileName;
	std::wstring displayName;
	/// The file's modification time.
	int64_t timestamp = 0;
	std::wstring date;
	std::wstring time;
	std::wstring details;
	/// The rule sets in use when the game was saved.
	std::vector<std::string> mods;
	/// True for the quick save and the two automatic saves.
	bool reserved = false;
};

}
