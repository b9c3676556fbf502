#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include <SDL.h>

namespace Orvane
{

/// The operating system's files and folders, behind one set of free functions.
/// Paths use "/" as the separator; folders in lists end with "/".
namespace PlatformFiles
{
	void showError(const std::string &message);
	/// Asks the window manager for the user's attention (the urgency hint on X11); nothing
	/// where the window-system information cannot be read.
	void flashWindow();
	std::vector<std::string> dataFolderCandidates();
	std::vector<std::string> userFolderCandidates();
	std::string defaultConfigFolder();

	std::string findFileAnyCase(const std::string &name, const std::string &folder);
	std::string findFolderAnyCase(const std::string &name, const std::string &folder);
	/// The path of a data file or folder in the data folder or, adopting the first that has
	/// it, a search folder; never the current folder. Throws Exception naming the folders
	/// searched when none holds the name.
	std::string findDataFile(const std::string &name);
	std::string findDataFolder(const std::string &name);
	/// As findDataFile and findDataFolder, for a name that may be missing: empty when no
	/// folder holds it.
	std::string locateDataFile(const std::string &name);
	std::string locateDataFolder(const std::string &name);
	std::string withTrailingSeparator(const std::string &path);

	std::vector<std::string> listFolder(const std::string &path, const std::string &extension);
	std::vector<std::string> listDataFolder(const std::string &folder, const std::string &extension);

	std::string safeFileName(const std::string &name);
	std::string stripExtension(const std::string &name);
	std::string systemLocale();
	bool isQuitShortcut(const SDL_Event &event);
	int64_t fileModificationTime(const std::string &path);
	std::pair<std::wstring, std::wstring> formatDateTime(int64_t time);
	std::string dosStylePath();
	/// dosStylePath's rule applied to a given program path.
	std::string dosStylePath(const std::string &programPath);

	/// The folder of the running program, ending with "/"; empty when unknown.
	std::string executableFolder();
	bool fileExists(const std::string &path);
	bool folderExists(const std::string &path);
	/// True for a regular file, or a link to one (not a folder, pipe or device).
	bool isRegularFile(const std::string &path);
	/// Creates a folder and its missing parents; true when it exists afterwards.
	bool createFolder(const std::string &path);
	/// Replaces target by source in one step; false (and source kept) on failure.
	bool moveReplace(const std::string &source, const std::string &target);
	bool deleteFile(const std::string &path);
	/// base + extension, with "_" appended to base while a file of that name exists in folder.
	std::string freeFileName(const std::string &folder, std::string base, const std::string &extension);
	/// Writes data to a new file of a unique name beginning with path + tempSuffix, flushes
	/// and syncs it, then renames it over path. Throws Exception naming the file on any
	/// failure; the old file then stays as it was.
	void writeFileAtomic(const std::string &path, const std::string &data, const std::string &tempSuffix = ".tmp");
	/// Reads a whole file; throws Exception (path + " not found") when it cannot be opened.
	std::string readFile(const std::string &path);
	/// As readFile, for files from outside that must not stall the reader: throws Exception
	/// naming the path when it is no regular file (a pipe may never end, a device never
	/// does) or is larger than maxSize bytes.
	std::string readRegularFile(const std::string &path, uint64_t maxSize = UINT64_MAX);
}

}
