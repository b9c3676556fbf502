#include "SaveList.h"
#include <cstdint>
#include <cwctype>
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/PlatformFiles.h"

namespace Orvane
{
namespace SaveList
{

namespace
{

bool isDigit(wchar_t c)
{
	return c >= L'0' && c <= L'9';
}

/// A save's writer works for moments; a temporary file untouched for this long belongs to a
/// save that was cut short (the program killed while it wrote), never to one still going on
/// in another running game.
const int64_t STALE_SECONDS = 600;

bool endsWith(const std::string &text, const std::string &end)
{
	return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

/// The name the save writer gives its temporary file: the save's, or its copy's ("x.sav.bak"),
/// then ".tmp." and six of the writer's letters.
bool isSaveTemporary(const std::string &name)
{
	const std::string tmp = ".tmp.";
	const size_t letters = 6;
	if (name.size() < tmp.size() + letters || name.compare(name.size() - letters - tmp.size(), tmp.size(), tmp) != 0)
		return false;
	for (size_t i = name.size() - letters; i < name.size(); ++i)
	{
		if (!((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= '0' && name[i] <= '9')))
			return false;
	}
	const std::string stem = name.substr(0, name.size() - letters - tmp.size());
	for (const char *end : {".sav", ".asav", ".sav.bak", ".asav.bak"})
	{
		if (endsWith(stem, end) && stem.size() > std::string(end).size())
			return true;
	}
	return false;
}

}

void removeStaleTemporaries(const std::string &folder, int64_t now)
{
	for (const std::string &name : PlatformFiles::listFolder(folder, ""))
	{
		const std::string path = folder + name;
		if (!isSaveTemporary(name) || !PlatformFiles::isRegularFile(path))
			continue;
		const int64_t touched = PlatformFiles::fileModificationTime(path);
		if (touched == 0 || now - touched < STALE_SECONDS)
			continue;
		if (PlatformFiles::deleteFile(path))
			Log(LOG_INFO) << "Removed " << name << ", left by a save that did not finish";
		else
			Log(LOG_WARNING) << "Could not remove " << name << ", left by a save that did not finish";
	}
}

int naturalCompare(const std::wstring &a, const std::wstring &b)
{
	size_t i = 0, j = 0;
	while (i < a.size() && j < b.size())
	{
		if (isDigit(a[i]) && isDigit(b[j]))
		{
			// Compare the runs by value without converting them, so that no run is too long.
			size_t si = i, sj = j;
			while (si < a.size() && a[si] == L'0')
				++si;
			while (sj < b.size() && b[sj] == L'0')
				++sj;
			size_t ei = si, ej = sj;
			while (ei < a.size() && isDigit(a[ei]))
				++ei;
			while (ej < b.size() && isDigit(b[ej]))
				++ej;
			if (ei - si != ej - sj)
				return ei - si < ej - sj ? -1 : 1;
			int c = a.compare(si, ei - si, b, sj, ej - sj);
			if (c != 0)
				return c;
			i = ei;
			j = ej;
			continue;
		}
		wint_t ca = std::towlower(static_cast<wint_t>(a[i]));
		wint_t cb = std::towlower(static_cast<wint_t>(b[j]));
		if (ca != cb)
			return ca < cb ? -1 : 1;
		++i;
		++j;
	}
	bool aLeft = i < a.size(), bLeft = j < b.size();
	if (aLeft != bLeft)
		return aLeft ? 1 : -1;
	return 0;
}

std::string baseFileName(const std::wstring &name)
{
	std::string base = PlatformFiles::safeFileName(Language::wideToFileName(name));
	return base.empty() ? "_" : base;
}

std::string freeFileName(const std::string &folder, const std::string &base)
{
	return PlatformFiles::freeFileName(folder, base, ".sav");
}

std::string renamePicked(const std::string &folder, const std::string &oldFile, const std::string &base)
{
	if (oldFile == base + ".sav")
		return oldFile;
	std::string target = freeFileName(folder, base);
	// A save that cannot move (gone meanwhile, or a read-only folder entry) stays as it
	// was; the campaign is then saved under the new name all the same.
	if (!PlatformFiles::moveReplace(folder + oldFile, folder + target))
	{
		Log(LOG_WARNING) << "Failed to rename " << folder << oldFile << " to " << target;
	}
	return target;
}

std::wstring failureMessage(const std::wstring &heading, const std::string &error)
{
	// Character 2 is the small line break of the language texts.
	return heading + L'\x02' + Language::fileNameToWide(error);
}

}
}
