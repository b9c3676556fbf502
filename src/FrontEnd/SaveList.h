#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvane
{

/// The ordering and naming rules of the save and load lists, apart from their screens.
namespace SaveList
{
	/// Compares two names as people read them: letters without regard to case, runs of digits
	/// by their value ("Base 2" before "Base 10"). Negative, zero or positive.
	int naturalCompare(const std::wstring &a, const std::wstring &b);

	/// The base file name (without extension) for a typed save name: converted to the
	/// file-name encoding and made safe for every file system. Never empty, so that an empty
	/// name does not become the hidden file ".sav".
	std::string baseFileName(const std::wstring &name);

	/// base + ".sav", with "_" appended to base while a file of that name exists in folder.
	std::string freeFileName(const std::string &folder, const std::string &base);

	/// The file to write when the player picked the existing save oldFile and typed a name
	/// whose base file name is base. A changed name moves the old save to a free name first,
	/// so that the save is then written over the moved file. A failed move is logged as a
	/// warning and the free name is returned all the same; the old save stays as it was.
	std::string renamePicked(const std::string &folder, const std::string &oldFile, const std::string &base);

	/// Deletes the temporary files of saves cut short that lie in folder: only files of the save
	/// writer's naming, and only those untouched for some minutes at the time now (seconds).
	void removeStaleTemporaries(const std::string &folder, int64_t now);

	/// The pop-up text of a failed save or load: the translated heading, a small line break
	/// and the error's text.
	std::wstring failureMessage(const std::wstring &heading, const std::string &error);

	/// Sorts the saves by the list order option: 0 name ascending, 1 name descending, 2 date
	/// ascending, 3 date descending, other values leave them as they are. The reserved saves
	/// always come first; the direction applies within each group.
	template <typename Entry>
	void sort(std::vector<Entry> &saves, int order)
	{
		if (order < 0 || order > 3)
			return;
		bool byName = order < 2;
		bool descending = order % 2 == 1;
		std::sort(saves.begin(), saves.end(), [=](const Entry &a, const Entry &b)
		{
			if (a.reserved != b.reserved)
				return a.reserved;
			const Entry &x = descending ? b : a;
			const Entry &y = descending ? a : b;
			if (byName)
				return naturalCompare(x.displayName, y.displayName) < 0;
			return x.timestamp < y.timestamp;
		});
	}
}

}
