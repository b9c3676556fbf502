/*
 * Finds, lists, reads and writes files on a POSIX system, and covers a few desktop services such
 * as the locale, date formatting and the window's urgency hint. Game data lookups go through
 * searchDataFolders, which tries Options::dataFolder, then Options::searchFolders, and stores the
 * folder of a hit from the second list in dataFolder, so later lookups start there. The candidate
 * functions build folder lists from environment variables, the program's location and the current
 * folder. Paths are formed by plain concatenation, so non-empty folder arguments must end with a
 * separator.
 */
#include "PlatformFiles.h"
#include "Exception.h"
#include "Logger.h"
#include "Options.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <dlfcn.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace Orvane
{
namespace PlatformFiles
{

namespace
{

/// An environment variable that holds an absolute path, else empty (the XDG rules
/// ignore relative values).
std::string absoluteEnv(const char *name)
{
	const char *value = std::getenv(name);
	if (value == nullptr || value[0] != '/')
		return "";
	return withTrailingSeparator(value);
}

std::string homeFolder()
{
	return absoluteEnv("HOME");
}

std::string xdgDataHome()
{
	std::string path = absoluteEnv("XDG_DATA_HOME");
	// The default location needs a known home folder. With neither variable usable the result
	// stays empty, and the candidate lists leave the entry out.
	if (path.empty() && !homeFolder().empty())
		path = homeFolder() + ".local/share/";
	return path;
}

std::string xdgConfigHome()
{
	std::string path = absoluteEnv("XDG_CONFIG_HOME");
	if (path.empty() && !homeFolder().empty())
		path = homeFolder() + ".config/";
	return path;
}

// Keeps the order of the variable, which becomes the search order. Relative and empty items are
// dropped: "/opt/share:rel::/srv" gives "/opt/share/" and "/srv/".
std::vector<std::string> xdgDataDirs()
{
	const char *value = std::getenv("XDG_DATA_DIRS");
	std::string list = (value && value[0]) ? value : "/usr/local/share/:/usr/share/";
	std::vector<std::string> dirs;
	std::stringstream ss(list);
	std::string item;
	while (std::getline(ss, item, ':'))
	{
		if (!item.empty() && item[0] == '/')
			dirs.push_back(withTrailingSeparator(item));
	}
	return dirs;
}

std::string currentFolder()
{
	char buffer[4096];
	if (getcwd(buffer, sizeof(buffer)) == nullptr)
		return "";
	return withTrailingSeparator(buffer);
}

// The cast to unsigned char matters: toupper and tolower are undefined for negative values, which
// plain char can give for bytes above 127.
std::string transformed(const std::string &text, int (*f)(int))
{
	std::string out = text;
	for (char &c : out)
		c = static_cast<char>(f(static_cast<unsigned char>(c)));
	return out;
}

bool pathExists(const std::string &path, bool folderOnly)
{
	// stat follows links, so a link to a folder counts as a folder and a dangling link as missing.
	struct stat info;
	if (stat(path.c_str(), &info) != 0)
		return false;
	return !folderOnly || S_ISDIR(info.st_mode);
}

bool equalsIgnoreCase(const std::string &a, const std::string &b)
{
	if (a.size() != b.size())
		return false;
	for (size_t i = 0; i < a.size(); ++i)
	{
		if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
			return false;
	}
	return true;
}

/// Resolves each component of name under folder ignoring letter case, as a
/// case-insensitive file system would; among several matches the first by name wins.
std::string findComponentsAnyCase(const std::string &name, const std::string &folder, bool folderOnly)
{
	std::string current = folder;
	std::stringstream ss(name);
	std::string component;
	std::vector<std::string> parts;
	while (std::getline(ss, component, '/'))
	{
		if (!component.empty())
			parts.push_back(component);
	}
	if (parts.empty())
		return "";
	for (size_t i = 0; i < parts.size(); ++i)
	{
		// opendir rejects an empty path, so "./" stands in for reading while current stays empty
		// and the result remains relative.
		const std::string base = current.empty() ? "./" : current;
		DIR *dir = opendir(base.c_str());
		if (dir == nullptr)
			return "";
		std::vector<std::string> matches;
		while (dirent *entry = readdir(dir))
		{
			if (equalsIgnoreCase(entry->d_name, parts[i]))
				matches.push_back(entry->d_name);
		}
		closedir(dir);
		if (matches.empty())
			return "";
		// readdir gives no fixed order; sorting makes the choice repeatable. The comparison is by
		// byte, so "MAPS" comes before "maps".
		std::sort(matches.begin(), matches.end());
		current += matches.front();
		if (i + 1 < parts.size())
			current += "/";
	}
	// Splitting dropped a trailing slash, so it is put back: "maps/" may become "MAPS/", still
	// ready to have a file name appended.
	if (name.back() == '/')
		current += "/";
	return pathExists(current, folderOnly) ? current : "";
}

// Tries the name as given, in upper case and in lower case with one stat each, before the slower
// walk that reads every folder on the way. Mixed spellings such as "GeoData/palettes.DAT" are left
// to that walk. The folder part is used exactly as passed.
std::string findAnyCase(const std::string &name, const std::string &folder, bool folderOnly)
{
	const std::string tries[] = {name, transformed(name, ::toupper), transformed(name, ::tolower)};
	for (const std::string &t : tries)
	{
		if (pathExists(folder + t, folderOnly))
			return folder + t;
	}
	return findComponentsAnyCase(name, folder, folderOnly);
}

/// The path of name in the data folder or, adopting the folder, in a search folder; empty
/// when none has it. An empty data folder is none: the current folder is never searched.
std::string searchDataFolders(const std::string &name, bool folderOnly)
{
	std::string copy = name;
	// Names may come with backslashes; the component walk splits on '/' alone.
	std::replace(copy.begin(), copy.end(), '\\', '/');
	if (!Options::dataFolder.empty())
	{
		const std::string found = findAnyCase(copy, Options::dataFolder, folderOnly);
		if (!found.empty())
			return found;
	}
	for (const std::string &folder : Options::searchFolders)
	{
		const std::string found = findAnyCase(copy, folder, folderOnly);
		if (!found.empty())
		{
			// Replaces an earlier data folder as well, so a file found only in a search folder
			// changes where the following lookups start.
			Options::dataFolder = folder;
			return found;
		}
	}
	return "";
}

/// The path of name as searchDataFolders finds it; a name that no folder holds is refused,
/// naming the folders searched in their order.
std::string findInDataFolders(const std::string &name, bool folderOnly)
{
	const std::string found = searchDataFolders(name, folderOnly);
	if (!found.empty())
		return found;
	std::vector<std::string> searched;
	if (!Options::dataFolder.empty())
		searched.push_back(Options::dataFolder);
	// The data folder is often one of the search folders, having been adopted from them; the check
	// lists it once.
	for (const std::string &folder : Options::searchFolders)
		if (std::find(searched.begin(), searched.end(), folder) == searched.end())
			searched.push_back(folder);
	if (searched.empty())
		throw Exception(name + " not found: there is no data folder");
	std::string list;
	for (const std::string &folder : searched)
		list += (list.empty() ? "" : ", ") + folder;
	throw Exception(name + " not found in the data folders " + list);
}

}

/// Asks the window manager for the user's attention, through the X library that the display
/// already uses; nothing where the window-system information cannot be read.
void flashWindow()
{
	SDL_SysWMinfo info;
	// SDL fills the structure only when the caller has stated the version it was compiled against.
	SDL_VERSION(&info.version);
	if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
		return;
	// RTLD_NOLOAD yields a handle only if the library is already in the process, so nothing new is
	// loaded. The handle still counts as a reference, which dlclose gives back.
	void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
	if (x11 == nullptr)
		return;
	auto getHints = reinterpret_cast<XWMHints *(*)(Display *, ::Window)>(dlsym(x11, "XGetWMHints"));
	auto allocHints = reinterpret_cast<XWMHints *(*)()>(dlsym(x11, "XAllocWMHints"));
	auto setHints = reinterpret_cast<int (*)(Display *, ::Window, XWMHints *)>(dlsym(x11, "XSetWMHints"));
	auto release = reinterpret_cast<int (*)(void *)>(dlsym(x11, "XFree"));
	auto flush = reinterpret_cast<int (*)(Display *)>(dlsym(x11, "XFlush"));
	if (getHints != nullptr && allocHints != nullptr && setHints != nullptr && release != nullptr && flush != nullptr)
	{
		// SDL's X11 connection is shared with its own event handling, so the calls on it are made
		// between its lock and unlock functions.
		if (info.info.x11.lock_func != nullptr)
			info.info.x11.lock_func();
		const ::Window window = info.info.x11.wmwindow != 0 ? info.info.x11.wmwindow : info.info.x11.window;
		// Setting hints replaces the whole property. Starting from the present hints keeps their
		// other fields; a fresh structure is used only when the window has none.
		XWMHints *hints = getHints(info.info.x11.display, window);
		if (hints == nullptr)
			hints = allocHints();
		if (hints != nullptr)
		{
			hints->flags |= XUrgencyHint;
			setHints(info.info.x11.display, window, hints);
			// Xlib buffers requests; without the flush the hint could wait until some later call
			// sends it.
			flush(info.info.x11.display);
			release(hints);
		}
		if (info.info.x11.unlock_func != nullptr)
			info.info.x11.unlock_func();
	}
	dlclose(x11);
}

void showError(const std::string &message)
{
	// No dialog program is assumed: the message goes to the terminal and the log.
	std::cerr << "Orvane Error: " << message << std::endl;
	Log(LOG_FATAL) << message;
}

// The order is the search precedence: the user's data, the system's shared folders, then "data/"
// beside the program and in the current folder. Entries are not checked for existence, and a base
// folder that cannot be determined is skipped.
std::vector<std::string> dataFolderCandidates()
{
	std::vector<std::string> list;
	if (!xdgDataHome().empty())
		list.push_back(xdgDataHome() + "orvane/");
	for (const std::string &dir : xdgDataDirs())
		list.push_back(dir + "orvane/");
	if (!executableFolder().empty())
		list.push_back(executableFolder() + "data/");
	if (!currentFolder().empty())
		list.push_back(currentFolder() + "data/");
	return list;
}

std::vector<std::string> userFolderCandidates()
{
	std::vector<std::string> list;
	if (!xdgDataHome().empty())
		list.push_back(xdgDataHome() + "orvane/");
	if (!executableFolder().empty())
		list.push_back(executableFolder() + "user/");
	if (!currentFolder().empty())
		list.push_back(currentFolder() + "user/");
	return list;
}

std::string defaultConfigFolder()
{
	if (xdgConfigHome().empty())
		return "";
	return xdgConfigHome() + "orvane/";
}

std::string findFileAnyCase(const std::string &name, const std::string &folder)
{
	return findAnyCase(name, folder, false);
}

std::string findFolderAnyCase(const std::string &name, const std::string &folder)
{
	return findAnyCase(name, folder, true);
}

std::string findDataFile(const std::string &name)
{
	return findInDataFolders(name, false);
}

std::string findDataFolder(const std::string &name)
{
	return findInDataFolders(name, true);
}

// Unlike findDataFile, gives an empty string for a missing file instead of throwing. A hit can
// still change Options::dataFolder.
std::string locateDataFile(const std::string &name)
{
	return searchDataFolders(name, false);
}

std::string locateDataFolder(const std::string &name)
{
	return searchDataFolders(name, true);
}

// An empty path stays empty, since adding the separator would turn "no folder" into the root
// folder.
std::string withTrailingSeparator(const std::string &path)
{
	if (path.empty() || path.back() == '/')
		return path;
	return path + "/";
}

// The extension is given without its dot and compared ignoring case: "rul" accepts "A.RUL". An
// empty extension lists every entry except "." and "..", subfolders included. The names come back
// without the path.
std::vector<std::string> listFolder(const std::string &path, const std::string &extension)
{
	const std::string ext = transformed(extension, ::tolower);
	DIR *dir = opendir(path.empty() ? "." : path.c_str());
	if (dir == nullptr)
		throw Exception("Failed to open directory: " + path);
	std::vector<std::string> names;
	while (dirent *entry = readdir(dir))
	{
		std::string file = entry->d_name;
		if (file == "." || file == "..")
			continue;
		if (!ext.empty())
		{
			// The name must hold the dot and the extension, four characters for "rul"; a shorter
			// one would make the unsigned subtraction below wrap around.
			if (file.size() < ext.size() + 1)
				continue;
			if (transformed(file.substr(file.size() - ext.size() - 1), ::tolower) != "." + ext)
				continue;
		}
		names.push_back(file);
	}
	closedir(dir);
	// readdir's order is arbitrary; rule-file order and mod offsets must not depend on it.
	std::sort(names.begin(), names.end());
	return names;
}

// Merges the entries of the same subfolder across the data and search folders. The set removes
// duplicates and sorts; callers get bare names and must look each one up to learn which folder
// supplies it. Options::dataFolder is not changed here.
std::vector<std::string> listDataFolder(const std::string &folder, const std::string &extension)
{
	std::set<std::string> names;
	const std::string d = findFolderAnyCase(folder, Options::dataFolder);
	if (!d.empty())
	{
		for (const std::string &n : listFolder(d, extension))
			names.insert(n);
	}
	for (const std::string &s : Options::searchFolders)
	{
		const std::string p = findFolderAnyCase(folder, s);
		if (!p.empty() && p != d)
		{
			for (const std::string &n : listFolder(p, extension))
				names.insert(n);
		}
	}
	return std::vector<std::string>(names.begin(), names.end());
}

// Replaces characters byte by byte, so "a:b?" becomes "a_b_". strchr also matches the terminating
// zero, so an embedded zero byte is replaced too. Bytes from 0x80 up pass through, which leaves
// UTF-8 text intact.
std::string safeFileName(const std::string &name)
{
	std::string out = name;
	for (char &c : out)
	{
		unsigned char u = static_cast<unsigned char>(c);
		if (std::strchr("<>:\"/?\\", c) != nullptr || u < 0x20 || u == 0x7f)
			c = '_';
	}
	// A leading dot would make the file hidden (or name "." and "..").
	if (!out.empty() && out[0] == '.')
		out = "_" + out;
	return out;
}

// Appends underscores until no entry has the name: with "save.sav" and "save_.sav" present, the
// result is "save__.sav". The folder is not part of the result, and nothing is created, so the
// name is not reserved.
std::string freeFileName(const std::string &folder, std::string base, const std::string &extension)
{
	while (fileExists(folder + base + extension))
		base += "_";
	return base + extension;
}

std::string stripExtension(const std::string &name)
{
	size_t dot = name.rfind('.');
	if (dot == std::string::npos)
		return name;
	return name.substr(0, dot);
}

// The first non-empty variable decides, in the POSIX order of precedence; an empty one counts as
// unset. The "C" and "POSIX" locales name no language and give an empty result.
std::string systemLocale()
{
	const char *names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
	std::string value;
	for (const char *n : names)
	{
		const char *v = std::getenv(n);
		if (v != nullptr && v[0] != '\0')
		{
			value = v;
			break;
		}
	}
	// "pt_BR.UTF-8@euro" -> "pt-BR"
	value = value.substr(0, value.find_first_of(".@"));
	if (value.empty() || value == "C" || value == "POSIX")
		return "";
	std::replace(value.begin(), value.end(), '_', '-');
	return value;
}

bool isQuitShortcut(const SDL_Event &event)
{
	return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F4 && (event.key.keysym.mod & KMOD_ALT) != 0;
}

// Seconds since the epoch, or 0 when the file cannot be examined, which makes a missing file look
// older than ordinary ones.
int64_t fileModificationTime(const std::string &path)
{
	struct stat info;
	if (stat(path.c_str(), &info) != 0)
		return 0;
	return static_cast<int64_t>(info.st_mtime);
}

std::pair<std::wstring, std::wstring> formatDateTime(int64_t time)
{
	std::time_t t = static_cast<std::time_t>(time);
	std::tm local{};
	if (localtime_r(&t, &local) == nullptr)
		return {L"", L""};
	wchar_t date[25], clock[25];
	// wcsftime returns 0 when the text does not fit and then leaves the buffer unspecified, so it
	// is cut to an empty string.
	if (std::wcsftime(date, 25, L"%Y-%m-%d", &local) == 0)
		date[0] = L'\0';
	if (std::wcsftime(clock, 25, L"%H:%M", &local) == 0)
		clock[0] = L'\0';
	return {date, clock};
}

// Turns a program path into an upper-case folder path with short names. Only components followed
// by a slash are taken, which drops the program's own name: "/usr/orvanegame/bin/run" gives
// "/USR/ORVANE~1/BIN". Whatever precedes the first slash is kept as the root, and a path without a
// slash returns unchanged.
std::string dosStylePath(const std::string &programPath)
{
	size_t first = programPath.find('/');
	if (first == std::string::npos)
		return programPath;
	std::string result = programPath.substr(0, first + 1);
	const std::string root = result;
	size_t start = first + 1;
	size_t end;
	while ((end = programPath.find('/', start)) != std::string::npos)
	{
		std::string component = programPath.substr(start, end - start);
		start = end + 1;
		if (component.empty())
			continue;
		if (component == "..")
		{
			if (result.size() > root.size())
			{
				size_t cut = result.rfind('/');
				// Removes the last component without cutting into the root: "/USR/LOCAL" becomes
				// "/USR", and "/USR" becomes "/".
				result = cut == std::string::npos || cut < root.size() ? root : result.substr(0, cut);
			}
			continue;
		}
		if (component.size() > 8)
			component = component.substr(0, 6) + "~1";
		if (result.size() > root.size())
			result += "/";
		result += transformed(component, ::toupper);
	}
	return result;
}

std::string dosStylePath()
{
	char buffer[4096];
	// readlink adds no terminating zero; one byte is held back for it.
	ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (n <= 0)
		return "/GAMES/ORVANE";
	buffer[n] = '\0';
	return dosStylePath(std::string(buffer));
}

std::string executableFolder()
{
	char buffer[4096];
	ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (n <= 0)
		return "";
	std::string path(buffer, static_cast<size_t>(n));
	size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return "";
	return path.substr(0, slash + 1);
}

bool fileExists(const std::string &path)
{
	return pathExists(path, false);
}

bool folderExists(const std::string &path)
{
	return pathExists(path, true);
}

bool isRegularFile(const std::string &path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Creates missing parents from the top down. On failure, the parents already made stay in place.
bool createFolder(const std::string &path)
{
	if (path.empty())
		return false;
	std::string partial;
	std::stringstream ss(path);
	std::string component;
	if (path[0] == '/')
		partial = "/";
	while (std::getline(ss, component, '/'))
	{
		if (component.empty())
			continue;
		partial += component + "/";
		// Another process may create the folder between the check and mkdir, so EEXIST is
		// accepted; the final check rejects a path that exists but is no folder.
		if (!folderExists(partial) && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
			return false;
	}
	return folderExists(path);
}

bool moveReplace(const std::string &source, const std::string &target)
{
	// rename does not work across file systems; there is no copying fallback, so such a move
	// returns false.
	return std::rename(source.c_str(), target.c_str()) == 0;
}

bool deleteFile(const std::string &path)
{
	return std::remove(path.c_str()) == 0;
}

namespace
{

/// Creates a file of a new name beginning with prefix, for writing. O_EXCL never opens a
/// file or a link that is already there, whatever someone placed at a name we might use.
int createUniqueFile(const std::string &prefix, std::string &name)
{
	static std::atomic<unsigned> counter{0};
	const char *const letters = "abcdefghijklmnopqrstuvwxyz0123456789";
	for (int attempt = 0; attempt < 100; ++attempt)
	{
		// Process number, clock and a shared counter are mixed so that processes and threads
		// seldom pick the same name. Six base-36 characters allow about 2.2 billion endings.
		uint64_t seed = (uint64_t(::getpid()) << 32) ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())
			^ (uint64_t(counter.fetch_add(1)) * 0x9E3779B97F4A7C15ull);
		name = prefix + ".";
		for (int i = 0; i < 6; ++i, seed /= 36)
			name += letters[seed % 36];
		const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
		// Only a name already taken is worth another attempt. Other errors return at once with
		// errno set for the caller's message.
		if (fd >= 0 || errno != EEXIST)
			return fd;
	}
	errno = EEXIST;
	return -1;
}

}

// Writes a temporary file beside the target and renames it over path, so readers see either the
// old content or the complete new one. The shared folder keeps the rename on one file system. When
// a step before the rename, or the rename itself, fails, the old file is untouched and an
// exception is thrown.
void writeFileAtomic(const std::string &path, const std::string &data, const std::string &tempSuffix)
{
	std::string temp;
	const int fd = createUniqueFile(path + tempSuffix, temp);
	if (fd < 0)
		throw Exception("Failed to write " + path + tempSuffix + ": " + std::strerror(errno));
	// Always throws, and does not close the descriptor, so callers close it first.
	const auto fail = [&](const std::string &what, int error)
	{
		::unlink(temp.c_str());
		throw Exception(what + ": " + std::strerror(error));
	};
	size_t written = 0;
	while (written < data.size())
	{
		// write may accept fewer bytes than asked; the loop continues from the count reached so
		// far.
		ssize_t n = ::write(fd, data.data() + written, data.size() - written);
		if (n < 0)
		{
			if (errno == EINTR)
				continue;
			// close may overwrite errno, so the cause is saved before it.
			const int error = errno;
			::close(fd);
			fail("Failed to write " + temp, error);
		}
		written += static_cast<size_t>(n);
	}
	// Syncing before the rename keeps a crash from leaving the new name on data that never reached
	// the disk. EINVAL means the file does not support syncing and is accepted.
	if (::fsync(fd) != 0 && errno != EINVAL)
	{
		const int error = errno;
		::close(fd);
		fail("Failed to write " + temp, error);
	}
	if (::close(fd) != 0)
		fail("Failed to write " + temp, errno);
	// rename replaces a link at path itself and never writes through it.
	if (std::rename(temp.c_str(), path.c_str()) != 0)
		fail("Failed to replace " + path, errno);
}

std::string readFile(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		throw Exception(path + " not found");
	std::ostringstream ss;
	// An empty file sets the fail state on ss, not the bad state on in, so it gives an empty
	// string rather than an error.
	ss << in.rdbuf();
	if (in.bad())
		throw Exception("Failed to read " + path);
	return ss.str();
}

// The limit is inclusive: a file of exactly maxSize bytes is returned, one more byte throws.
std::string readRegularFile(const std::string &path, uint64_t maxSize)
{
	// Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
	const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		throw Exception(path + " not found");
	const auto fail = [fd](const std::string &message)
	{
		::close(fd);
		throw Exception(message);
	};
	struct stat info;
	// Examines the open descriptor instead of the path, so the checks apply to the very file being
	// read even if the path is replaced meanwhile.
	if (::fstat(fd, &info) != 0)
		fail("Failed to read " + path + ": " + std::strerror(errno));
	if (!S_ISREG(info.st_mode))
		fail(path + " is not a regular file");
	const auto tooLarge = [&]() { fail(path + " is larger than " + std::to_string(maxSize) + " bytes"); };
	// Checked before the reserve below, so an oversized file is refused without allocating memory
	// for it.
	if (static_cast<uint64_t>(info.st_size) > maxSize)
		tooLarge();
	std::string data;
	data.reserve(static_cast<size_t>(info.st_size));
	char buffer[65536];
	for (;;)
	{
		const ssize_t n = ::read(fd, buffer, sizeof(buffer));
		if (n < 0)
		{
			if (errno == EINTR)
				continue;
			fail("Failed to read " + path + ": " + std::strerror(errno));
		}
		if (n == 0)
			break;
		// The file may grow while it is read.
		if (data.size() + static_cast<size_t>(n) > maxSize)
			tooLarge();
		data.append(buffer, static_cast<size_t>(n));
	}
	::close(fd);
	return data;
}

}
}
