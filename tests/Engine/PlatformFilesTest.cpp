/*
 * Exercises the file layer against real temporary folders: finding data across several search
 * folders, listing folders, name and path helpers, locale and XDG lookups, atomic writes and
 * guarded reads. The lookup tests share the DataFolders fixture, which points the global Options
 * at two empty folders and later puts the old values back. A successful file lookup also changes
 * Options::dataFolder, so the order of lookups within a test matters. Changes to the working
 * directory or to environment variables affect the whole process, so later tests in the same run
 * would see what is left of them.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include "Engine/Exception.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Support/FileSizeLimit.h"
#include "Support/TempDir.h"
#include <sys/stat.h>
#include <unistd.h>

using namespace Orvane;

namespace
{
// Runs each test with no data folder chosen and two empty search folders, first before second. The
// old option values are saved because they are globals shared with other tests.
struct DataFolders : ::testing::Test
{
	TempDir first, second;
	std::string oldData;
	std::vector<std::string> oldSearch;
	void SetUp() override
	{
		oldData = Options::dataFolder;
		oldSearch = Options::searchFolders;
		Options::dataFolder = "";
		Options::searchFolders = {first.path(), second.path()};
	}
	void TearDown() override
	{
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
	}
};
}

TEST_F(DataFolders, FindDataFileAdoptsFolder)
{
	second.write("GEODATA/PALETTES.DAT", "x");
	second.write("GEODATA/OTHER.DAT", "y");
	// OTHER.DAT is in both folders, so the copy that is found tells the search order: first would
	// win if the earlier lookup had not made second the data folder.
	first.write("GEODATA/OTHER.DAT", "z");
	EXPECT_EQ(PlatformFiles::findDataFile("GEODATA/PALETTES.DAT"), second.path() + "GEODATA/PALETTES.DAT");
	EXPECT_EQ(Options::dataFolder, second.path());
	// The adopted folder is tried first from now on.
	EXPECT_EQ(PlatformFiles::findDataFile("GEODATA/OTHER.DAT"), second.path() + "GEODATA/OTHER.DAT");
	EXPECT_EQ(PlatformFiles::findDataFile("GEODATA\\OTHER.DAT"), second.path() + "GEODATA/OTHER.DAT");
}

TEST_F(DataFolders, ANameNoFolderHoldsIsNotFoundNamingTheFoldersSearched)
{
	// Present in the current folder only, which is no data folder.
	TempDir current;
	current.write("GEODATA/LOFTEMPS.DAT", "x");
	current.write("Nowhere/a", "");
	// The working directory belongs to the process, so the old one is kept to return to at the
	// end.
	char old[4096];
	ASSERT_NE(::getcwd(old, sizeof(old)), nullptr);
	ASSERT_EQ(::chdir(current.path().c_str()), 0);
	const auto message = [](const std::function<std::string()> &lookup)
	{
		try
		{
			return "found " + lookup();
		}
		catch (const Exception &e)
		{
			return std::string(e.what());
		}
	};
	const std::string searched = first.path() + ", " + second.path();
	EXPECT_EQ(message([] { return PlatformFiles::findDataFile("GEODATA/LOFTEMPS.DAT"); }),
		"GEODATA/LOFTEMPS.DAT not found in the data folders " + searched);
	EXPECT_EQ(message([] { return PlatformFiles::findDataFolder("Nowhere/"); }),
		"Nowhere/ not found in the data folders " + searched);
	EXPECT_EQ(Options::dataFolder, "");
	// Once a data folder is chosen it is searched first, and named once.
	Options::dataFolder = second.path();
	EXPECT_EQ(message([] { return PlatformFiles::findDataFile("SOUND/none.cat"); }),
		"SOUND/none.cat not found in the data folders " + second.path() + ", " + first.path());
	Options::dataFolder = "";
	Options::searchFolders.clear();
	EXPECT_EQ(message([] { return PlatformFiles::findDataFile("SOUND/none.cat"); }),
		"SOUND/none.cat not found: there is no data folder");
	ASSERT_EQ(::chdir(old), 0);
}

TEST_F(DataFolders, LocateLooksInTheDataFoldersOnly)
{
	TempDir current;
	current.write("Ruleset/Here.rul", "");
	current.write("Ruleset/Here/a.rul", "");
	second.write("Ruleset/There.rul", "");
	char old[4096];
	ASSERT_NE(::getcwd(old, sizeof(old)), nullptr);
	ASSERT_EQ(::chdir(current.path().c_str()), 0);
	// With no data folder chosen yet, the current folder is not one.
	EXPECT_EQ(PlatformFiles::locateDataFile("Ruleset/Here.rul"), "");
	EXPECT_EQ(PlatformFiles::locateDataFolder("Ruleset/Here/"), "");
	// A find function throws for the same name that its locate counterpart answers with an empty
	// string.
	EXPECT_THROW(PlatformFiles::findDataFile("Ruleset/Here.rul"), Exception);
	EXPECT_EQ(PlatformFiles::locateDataFile("Ruleset/There.rul"), second.path() + "Ruleset/There.rul");
	EXPECT_EQ(Options::dataFolder, second.path());
	EXPECT_EQ(PlatformFiles::locateDataFile("Ruleset/Here.rul"), "");
	ASSERT_EQ(::chdir(old), 0);
}

TEST_F(DataFolders, AnyCaseLookup)
{
	first.write("LANGUAGE/FONT.DAT", "a");
	// The result carries the spelling on disk, not the one asked for, so it can be opened on a
	// case-sensitive file system.
	EXPECT_EQ(PlatformFiles::findFileAnyCase("Language/Font.dat", first.path()), first.path() + "LANGUAGE/FONT.DAT");
	second.write("Units/Mixed.Pck", "b");
	// Per component, as a case-insensitive file system resolves it.
	EXPECT_EQ(PlatformFiles::findFileAnyCase("UNITS/MIXED.PCK", second.path()), second.path() + "Units/Mixed.Pck");
	EXPECT_EQ(PlatformFiles::findFileAnyCase("UNITS/NONE.PCK", second.path()), "");
	EXPECT_EQ(PlatformFiles::findFolderAnyCase("units", second.path()), second.path() + "Units");
	EXPECT_EQ(PlatformFiles::findFolderAnyCase("UNITS/MIXED.PCK", second.path()), "");
}

TEST_F(DataFolders, ListDataFolderMergesSorted)
{
	first.write("Ruleset/b.rul", "");
	first.write("Ruleset/Z.rul", "");
	second.write("Ruleset/b.rul", "");
	second.write("Ruleset/a.rul", "");
	second.write("Ruleset/notes.txt", "");
	// b.rul is in both folders but listed once, notes.txt fails the extension, and upper-case Z
	// sorts before a because the order is by character code.
	const std::vector<std::string> expected = {"Z.rul", "a.rul", "b.rul"};
	EXPECT_EQ(PlatformFiles::listDataFolder("Ruleset", "rul"), expected);
	// Listing takes names from both search folders, so it picks neither of them as the data
	// folder.
	EXPECT_EQ(Options::dataFolder, "");
}

TEST(PlatformFiles, ListFolderFilters)
{
	TempDir dir;
	dir.write("a.rul", "");
	dir.write("B.RuL", "");
	// A file named just rul has no dot in front, so it does not have the extension; a.rules fails
	// because the whole extension must match.
	dir.write("rul", "");
	dir.write("a.rules", "");
	dir.write("sub/x", "");
	EXPECT_EQ(PlatformFiles::listFolder(dir.path(), "RUL"), (std::vector<std::string>{"B.RuL", "a.rul"}));
	EXPECT_EQ(PlatformFiles::listFolder(dir.path(), ""), (std::vector<std::string>{"B.RuL", "a.rul", "a.rules", "rul", "sub"}));
	EXPECT_THROW(PlatformFiles::listFolder(dir.path() + "missing/", ""), Exception);
}

TEST(PlatformFiles, NameHelpers)
{
	// Angle brackets, colon, double quote, both slashes and the question mark turn into
	// underscores, while * and | stay.
	EXPECT_EQ(PlatformFiles::safeFileName("a<b>c:d\"e/f?g\\h*i|j"), "a_b_c_d_e_f_g_h*i|j");
	EXPECT_EQ(PlatformFiles::safeFileName("tab\there"), "tab_here");
	EXPECT_EQ(PlatformFiles::safeFileName(".hidden"), "_.hidden");
	EXPECT_EQ(PlatformFiles::stripExtension("save.2.sav"), "save.2");
	EXPECT_EQ(PlatformFiles::stripExtension("README"), "README");
	EXPECT_EQ(PlatformFiles::stripExtension(".sav"), "");
	// Empty stays empty, since adding a separator would turn no folder into the root of the file
	// system.
	EXPECT_EQ(PlatformFiles::withTrailingSeparator(""), "");
	EXPECT_EQ(PlatformFiles::withTrailingSeparator("/a"), "/a/");
	EXPECT_EQ(PlatformFiles::withTrailingSeparator("/a/"), "/a/");
}

TEST(PlatformFiles, DosStylePath)
{
	// The last component is dropped and the rest upper-cased. Program Files is longer than eight
	// characters, so it shortens to its first six plus ~1, while Strategy and Eightchr have
	// exactly eight and stay whole.
	EXPECT_EQ(PlatformFiles::dosStylePath("/Program Files/Strategy/game"), "/PROGRA~1/STRATEGY");
	EXPECT_EQ(PlatformFiles::dosStylePath("/Games/Strategy/game"), "/GAMES/STRATEGY");
	EXPECT_EQ(PlatformFiles::dosStylePath("/Eightchr/game"), "/EIGHTCHR");
	EXPECT_EQ(PlatformFiles::dosStylePath("/A/../B/game"), "/B");
	EXPECT_EQ(PlatformFiles::dosStylePath("/game"), "/");
}

TEST(PlatformFiles, SystemLocale)
{
	const char *saved[3];
	const char *names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
	std::string values[3];
	for (int i = 0; i < 3; ++i)
	{
		// getenv returns a pointer into the environment, which setenv or unsetenv may invalidate,
		// so the text is copied; afterwards the pointer only tells set from unset.
		saved[i] = std::getenv(names[i]);
		if (saved[i])
			values[i] = saved[i];
		unsetenv(names[i]);
	}
	setenv("LANG", "pt_BR.UTF-8", 1);
	EXPECT_EQ(PlatformFiles::systemLocale(), "pt-BR");
	// LC_MESSAGES beats LANG and LC_ALL beats both, so each setting here overrides the last
	// without clearing it. The encoding or modifier after . or @ is cut and the underscore becomes
	// a hyphen.
	setenv("LC_MESSAGES", "de_DE@euro", 1);
	EXPECT_EQ(PlatformFiles::systemLocale(), "de-DE");
	setenv("LC_ALL", "C", 1);
	EXPECT_EQ(PlatformFiles::systemLocale(), "");
	for (int i = 0; i < 3; ++i)
	{
		if (saved[i])
			setenv(names[i], values[i].c_str(), 1);
		else
			unsetenv(names[i]);
	}
}

TEST(PlatformFiles, QuitShortcut)
{
	SDL_Event e{};
	e.type = SDL_KEYDOWN;
	e.key.keysym.sym = SDLK_F4;
	e.key.keysym.mod = KMOD_RALT;
	EXPECT_TRUE(PlatformFiles::isQuitShortcut(e));
	e.key.keysym.mod = KMOD_NONE;
	EXPECT_FALSE(PlatformFiles::isQuitShortcut(e));
	e.key.keysym.mod = KMOD_LCTRL;
	EXPECT_FALSE(PlatformFiles::isQuitShortcut(e));
}

TEST(PlatformFiles, FolderCandidatesFollowXdg)
{
	std::string oldHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
	setenv("XDG_DATA_HOME", "/xdg/data", 1);
	setenv("XDG_DATA_DIRS", "/one:relative:/two/", 1);
	setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
	auto data = PlatformFiles::dataFolderCandidates();
	ASSERT_GE(data.size(), 3u);
	EXPECT_EQ(data[0], "/xdg/data/orvane/");
	EXPECT_EQ(data[1], "/one/orvane/");
	// The relative entry in XDG_DATA_DIRS is skipped, as the XDG rules ask, and the trailing slash
	// of /two/ is not doubled.
	EXPECT_EQ(data[2], "/two/orvane/");
	EXPECT_EQ(PlatformFiles::userFolderCandidates().front(), "/xdg/data/orvane/");
	EXPECT_EQ(PlatformFiles::defaultConfigFolder(), "/xdg/config/orvane/");
	setenv("XDG_DATA_HOME", "relative", 1);
	EXPECT_NE(PlatformFiles::dataFolderCandidates().front(), "relative/orvane/");
	if (oldHome.empty())
		unsetenv("XDG_DATA_HOME");
	else
		setenv("XDG_DATA_HOME", oldHome.c_str(), 1);
	unsetenv("XDG_DATA_DIRS");
	unsetenv("XDG_CONFIG_HOME");
}

TEST(PlatformFiles, AtomicWriteKeepsOldFileOnFailure)
{
	TempDir dir;
	const std::string path = dir.write("options.cfg", "old");
	PlatformFiles::writeFileAtomic(path, "new");
	EXPECT_EQ(dir.read("options.cfg"), "new");
	{
		// With files limited to two bytes, writing the four of "lost" cannot succeed; the inner
		// block ends the limit's lifetime before the file is read again.
		FileSizeLimit full(2);
		EXPECT_THROW(PlatformFiles::writeFileAtomic(path, "lost"), Exception);
	}
	EXPECT_EQ(dir.read("options.cfg"), "new");
	// Neither the good write nor the failed one leaves its temporary file behind.
	EXPECT_EQ(PlatformFiles::listFolder(dir.path(), ""), (std::vector<std::string>{"options.cfg"}));
	EXPECT_THROW(PlatformFiles::readFile(dir.path() + "none"), Exception);
}

TEST(PlatformFiles, AtomicWriteNeitherFollowsNorReusesWhatStandsAtItsTemporaryName)
{
	TempDir dir, elsewhere;
	const std::string victim = elsewhere.write("victim", "precious");
	const std::string path = dir.path() + "file";
	// A link, a file and a folder where a temporary file of a fixed name would go.
	ASSERT_EQ(::symlink(victim.c_str(), (path + ".tmp").c_str()), 0);
	dir.write("file.bak", "kept");
	PlatformFiles::createFolder(path + ".part/");
	for (const char *suffix : {".tmp", ".bak", ".part"})
	{
		// The suffix is also the contents, so reading the file back shows that this round's write
		// replaced it.
		PlatformFiles::writeFileAtomic(path, suffix, suffix);
		EXPECT_EQ(dir.read("file"), suffix);
	}
	EXPECT_EQ(elsewhere.read("victim"), "precious");
	EXPECT_EQ(dir.read("file.bak"), "kept");
	EXPECT_EQ(PlatformFiles::listFolder(dir.path(), ""), (std::vector<std::string>{"file", "file.bak", "file.part", "file.tmp"}));
}

TEST(PlatformFiles, ReadRegularFileTakesOnlyRegularFilesUpToTheLimit)
{
	TempDir dir;
	const std::string file = dir.write("file", "12345");
	EXPECT_EQ(PlatformFiles::readRegularFile(file, 5), "12345");
	// Opening a pipe that has no writer can block, and /dev/zero never ends, so both must be
	// turned away by type and not by reading them.
	ASSERT_EQ(::mkfifo((dir.path() + "pipe").c_str(), 0644), 0);
	ASSERT_EQ(::symlink("/dev/zero", (dir.path() + "zero").c_str()), 0);
	ASSERT_EQ(::symlink(file.c_str(), (dir.path() + "link").c_str()), 0);
	// An empty name means the temporary folder itself, so its message is the folder path followed
	// directly by the text.
	const struct
	{
		const char *name;
		uint64_t limit;
		const char *message;
	} cases[] = {
		{"pipe", UINT64_MAX, "pipe is not a regular file"},
		{"zero", UINT64_MAX, "zero is not a regular file"},
		{"", UINT64_MAX, " is not a regular file"},
		{"file", 4, "file is larger than 4 bytes"},
		{"none", UINT64_MAX, "none not found"},
	};
	for (const auto &c : cases)
	{
		try
		{
			PlatformFiles::readRegularFile(dir.path() + c.name, c.limit);
			ADD_FAILURE() << c.name << " was read";
		}
		catch (const Exception &e)
		{
			EXPECT_EQ(e.what(), dir.path() + c.message) << c.name;
		}
	}
	EXPECT_EQ(PlatformFiles::readRegularFile(dir.path() + "link"), "12345");
	EXPECT_TRUE(PlatformFiles::isRegularFile(dir.path() + "link"));
	for (const char *name : {"pipe", "zero", "", "none"})
		EXPECT_FALSE(PlatformFiles::isRegularFile(dir.path() + name)) << name;
}

TEST(PlatformFiles, FileTimes)
{
	TempDir dir;
	const std::string path = dir.write("f", "x");
	EXPECT_GT(PlatformFiles::fileModificationTime(path), 0);
	EXPECT_EQ(PlatformFiles::fileModificationTime(path + "none"), 0);
	auto dt = PlatformFiles::formatDateTime(PlatformFiles::fileModificationTime(path));
	EXPECT_EQ(dt.first.size(), 10u);
	EXPECT_EQ(dt.second.size(), 5u);
}
