/*
 * Runs Options::init with made-up argument lists in a temporary home folder and checks the option
 * values, the chosen folders, the options.cfg on disk and the log lines. The fixture points HOME
 * at that folder before a test and restores the environment, log path and defaults after it.
 * Options and Logger keep their state in statics, so a test that completes more than one start
 * calls clearFolders in between. Messages from before the user folder is known go to start.log,
 * later ones to orvane.log in the user folder.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Support/TempDir.h"

using namespace Orvane;

namespace
{

// Compared as a whole with the captured output, so spacing and the last line break count too.
const char *const USAGE =
	"Orvane v1.0\n"
	"Usage: orvane [OPTION]...\n"
	"\n"
	"-data PATH\n"
	"        use PATH as the default Data Folder instead of auto-detecting\n"
	"\n"
	"-user PATH\n"
	"        use PATH as the default User Folder instead of auto-detecting\n"
	"\n"
	"-cfg PATH\n"
	"        use PATH as the default Config Folder instead of auto-detecting\n"
	"\n"
	"-KEY VALUE\n"
	"        set option KEY to VALUE instead of default/loaded value (eg. -displayWidth 640)\n"
	"\n"
	"-help\n"
	"-?\n"
	"        show command-line help\n";

// Unset before a test, because a set XDG folder takes precedence over the ones below HOME that
// userData and userConfig expect.
const char *const ENV_NAMES[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"};

/// Start-up in a fresh home folder, with the platform folders taken from it.
struct CommandLine : ::testing::Test
{
	TempDir home;
	// Kept apart from home, so that start.log does not spoil the homeIsEmpty check.
	TempDir logs;
	std::vector<std::pair<std::string, std::string>> savedEnv;
	std::string oldLog;

	void SetUp() override
	{
		for (const char *name : ENV_NAMES)
		{
			const char *value = std::getenv(name);
			// The "\x01" marks a variable that was not set, which an empty string could not tell
			// from one set to nothing. The value is copied before unsetenv can invalidate the
			// pointer.
			savedEnv.emplace_back(name, value ? value : "\x01");
			unsetenv(name);
		}
		setenv("HOME", home.path().c_str(), 1);
		oldLog = Logger::logFilePath();
		clearFolders();
	}
	void TearDown() override
	{
		for (const auto &env : savedEnv)
		{
			if (env.second == "\x01")
				unsetenv(env.first.c_str());
			else
				setenv(env.first.c_str(), env.second.c_str(), 1);
		}
		clearFolders();
		// Has to follow clearFolders, which points the log path at the temporary folder again.
		Logger::logFilePath() = oldLog;
		Options::declareOptions();
		Options::resetDefault();
	}
	/// Back to the state before a start, the log at its first place included.
	void clearFolders()
	{
		Logger::logFilePath() = logs.path() + "start.log";
		Options::dataFolder.clear();
		Options::userFolder.clear();
		Options::configFolder.clear();
		Options::searchFolders.clear();
		Options::commandLine.clear();
	}

	// Puts the program name in front of args and returns pointers into its strings, closed by a
	// null. The caller must keep args alive and unchanged while the list is in use. For
	// {"-displayWidth", "800"} args grows to 3 entries and the list has 4.
	static std::vector<char *> argv(std::vector<std::string> &args)
	{
		args.insert(args.begin(), "orvane");
		std::vector<char *> list;
		for (std::string &a : args)
			list.push_back(a.data());
		list.push_back(nullptr);
		return list;
	}
	bool init(std::vector<std::string> args)
	{
		std::vector<char *> list = argv(args);
		// The size is read after argv has added the program name, so it is the right argument
		// count.
		return Options::init(static_cast<int>(args.size()), list.data());
	}
	std::string startLog() const { return logs.read("start.log"); }
	std::string userConfig() const { return home.path() + ".config/orvane/"; }
	std::string userData() const { return home.path() + ".local/share/orvane/"; }
	bool homeIsEmpty() const { return std::filesystem::is_empty(home.path()); }
};

}

TEST_F(CommandLine, HelpRequestsPrintUsageAndCreateNothing)
{
	// Help is recognised after "-", "--" or "/", in either case, and also behind other options. In
	// the last request the 800 is not applied: displayWidth stays 640.
	const std::vector<std::vector<std::string>> requests = {
		{"-help"}, {"--help"}, {"/Help"}, {"-?"}, {"/?"}, {"--?"}, {"-displayWidth", "800", "-HELP"}};
	for (const auto &args : requests)
	{
		::testing::internal::CaptureStdout();
		EXPECT_FALSE(init(args)) << args.back();
		EXPECT_EQ(::testing::internal::GetCapturedStdout(), USAGE);
		EXPECT_TRUE(homeIsEmpty());
		EXPECT_EQ(Options::displayWidth, 640);
	}
	const std::vector<std::vector<std::string>> others = {{"help"}, {"-"}, {"--"}, {"-helpme"}, {"-h"}, {}};
	// Copied because argv changes the list. The added program name also makes args.back() valid
	// for the empty request.
	for (auto args : others)
	{
		std::vector<char *> list = argv(args);
		::testing::internal::CaptureStdout();
		EXPECT_FALSE(Options::showHelp(static_cast<int>(args.size()), list.data())) << args.back();
		EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
	}
}

TEST_F(CommandLine, FirstStartCreatesFoldersFileAndLog)
{
	// A stale log in the user folder is emptied; a warning from before stays where it went.
	home.write(".local/share/orvane/orvane.log", "old line\n");
	// With no value after it, -fullscreen is reported as unknown and stays false. The warning
	// comes before the log moves, so it is in start.log and not in orvane.log.
	ASSERT_TRUE(init({"-fullscreen"}));
	EXPECT_EQ(Options::userFolder, userData());
	EXPECT_EQ(Options::configFolder, userConfig());
	EXPECT_EQ(Options::dataFolder, "");
	EXPECT_EQ(Options::searchFolders, PlatformFiles::dataFolderCandidates());
	EXPECT_TRUE(PlatformFiles::fileExists(userConfig() + "options.cfg"));
	EXPECT_EQ(Logger::logFilePath(), userData() + "orvane.log");
	EXPECT_NE(startLog().find("[WARN]\tUnknown option: fullscreen\n"), std::string::npos);
	EXPECT_FALSE(Options::fullscreen);

	const std::string log = home.read(".local/share/orvane/orvane.log");
	EXPECT_EQ(log.find("old line"), std::string::npos);
	EXPECT_EQ(log.find("Unknown option"), std::string::npos);
	std::vector<std::string> expected = {"Data folder is: ", "Data search is: "};
	for (const std::string &folder : Options::searchFolders)
		expected.push_back("- " + folder);
	expected.push_back("User folder is: " + userData());
	expected.push_back("Config folder is: " + userConfig());
	expected.push_back("Options loaded successfully.");
	// The search resumes just behind the start of the last match, so the lines must come in this
	// order, though others may stand between them.
	size_t at = 0;
	for (const std::string &line : expected)
	{
		size_t found = log.find("[INFO]\t" + line + "\n", at);
		ASSERT_NE(found, std::string::npos) << line << "\n" << log;
		at = found + 1;
	}
}

TEST_F(CommandLine, OptionValueWinsOverTheFile)
{
	for (const std::string form : {"--displayWidth", "-displaywidth", "/DISPLAYWIDTH"})
	{
		// Drops the value stored by the previous pass. The file is written anew as well, since the
		// save below left 800 in it.
		clearFolders();
		home.write(".config/orvane/options.cfg", "options:\n  displayWidth: 1024\n  displayHeight: 768\n");
		ASSERT_TRUE(init({form, "800"}));
		EXPECT_EQ(Options::displayWidth, 800) << form;
		EXPECT_EQ(Options::displayHeight, 768);
		// A start leaves the file's own value alone; the explicit save is what writes the 800 from
		// the command line into it.
		EXPECT_NE(home.read(".config/orvane/options.cfg").find("displayWidth: 1024"), std::string::npos);
		Options::save("options");
		EXPECT_NE(home.read(".config/orvane/options.cfg").find("displayWidth: 800\n"), std::string::npos);
	}
}

TEST_F(CommandLine, OnlySampleRatesTheMixerCanUseAreKept)
{
	// Unusable rates fall back to 22050, and 8000 is the lowest one tried that is kept. The row
	// with 1 in the file and 44100 as argument expects no warning, so the check must look at the
	// final value.
	const struct
	{
		const char *file;
		std::vector<std::string> args;
		int rate;
	} cases[] = {
		{"", {"-audioSampleRate", "1"}, 22050},
		{"", {"-audioSampleRate", "2147483647"}, 22050},
		{"", {"-audioSampleRate", "-22050"}, 22050},
		{"  audioSampleRate: 0\n", {}, 22050},
		{"  audioSampleRate: 7999\n", {}, 22050},
		{"  audioSampleRate: 1\n", {"-audioSampleRate", "44100"}, 44100},
		{"  audioSampleRate: 8000\n", {}, 8000},
		{"", {"-audioSampleRate", "48000"}, 48000},
	};
	for (const auto &c : cases)
	{
		clearFolders();
		home.write(".config/orvane/options.cfg", std::string("options:\n") + c.file);
		ASSERT_TRUE(init(c.args));
		EXPECT_EQ(Options::audioSampleRate, c.rate) << c.file;
		// The warning goes to the log of the user folder, where the player looks.
		const std::string log = home.read(".local/share/orvane/orvane.log");
		// No row keeps a rate of 22050, so that number also tells that a warning is due. This
		// relies on a start emptying the old log, or warnings from earlier rows would be found.
		EXPECT_EQ(log.find("[WARN]\tAudio sample rate ") != std::string::npos, c.rate == 22050) << log;
	}
}

TEST_F(CommandLine, ValuesAreAlsoReadAsNames)
{
	// The value "-1" is itself read as a name with "-fullscreen" as its value, and "-fullscreen"
	// is then still read with "true".
	ASSERT_TRUE(init({"-windowedModePositionX", "-1", "-fullscreen", "true"}));
	EXPECT_EQ(Options::windowedModePositionX, -1);
	EXPECT_TRUE(Options::fullscreen);
	EXPECT_EQ(Options::commandLine["1"], "-fullscreen");
	EXPECT_EQ(startLog().find("Unknown option"), std::string::npos);

	clearFolders();
	// Here "-5" is the last argument and has no value to take, so it sets the position and is
	// reported as an unknown option too.
	ASSERT_TRUE(init({"-windowedModePositionY", "-5"}));
	EXPECT_EQ(Options::windowedModePositionY, -5);
	EXPECT_NE(startLog().find("Unknown option: 5\n"), std::string::npos);
}

TEST_F(CommandLine, ValueReading)
{
	// Leading blanks and trailing characters are tolerated: "  falsey" reads as false and " 32x"
	// as key 32, the space bar. The 7 for pauseMode is cut to 3, while 99999999999 does not fit an
	// int and leaves FPS at 60.
	ASSERT_TRUE(init({"-displayWidth", "800", "-displayWidth", "900", "-foo", "bar", "-asyncBlit", "  falsey",
		"-keyOk", " 32x", "-fullscreen", "1", "-displayHeight", "wide", "-language", "de", "-keyCancel", "5000",
		"-pauseMode", "7", "-FPS", "99999999999"}));
	EXPECT_EQ(Options::displayWidth, 900) << "the later value wins";
	EXPECT_EQ(Options::commandLine["foo"], "bar");
	EXPECT_FALSE(Options::asyncBlit);
	EXPECT_EQ(Options::keyOk, SDLK_SPACE);
	// Values that do not read leave the option as the file (here the defaults) gave it.
	EXPECT_FALSE(Options::fullscreen);
	EXPECT_EQ(Options::displayHeight, 400);
	EXPECT_EQ(Options::keyCancel, SDLK_ESCAPE);
	EXPECT_EQ(Options::FPS, 60);
	EXPECT_EQ(Options::language, "de");
	EXPECT_EQ(Options::pauseMode, 3);
	// The file written at creation holds no command-line values.
	EXPECT_NE(home.read(".config/orvane/options.cfg").find("displayWidth: 640\n"), std::string::npos);
}

TEST_F(CommandLine, DataFolderLeadsTheSearch)
{
	// The folder does not exist and is accepted all the same. A missing final slash is added; one
	// already there, as in "rel/data/" below, is not doubled.
	ASSERT_TRUE(init({"-data", home.path() + "games/data"}));
	EXPECT_EQ(Options::dataFolder, home.path() + "games/data/");
	ASSERT_FALSE(Options::searchFolders.empty());
	EXPECT_EQ(Options::searchFolders.front(), home.path() + "games/data/");
	EXPECT_EQ(Options::getDataFolder(), Options::dataFolder);

	clearFolders();
	ASSERT_TRUE(init({"-data", "rel/data/"}));
	EXPECT_EQ(Options::dataFolder, "rel/data/");
}

TEST_F(CommandLine, UserAndConfigFolders)
{
	const std::string user = home.path() + "u";
	const std::string cfg = home.path() + "c";

	// Without -user the platform's configuration folder is used, whatever -cfg says.
	ASSERT_TRUE(init({"-cfg", cfg}));
	EXPECT_EQ(Options::configFolder, PlatformFiles::defaultConfigFolder());
	EXPECT_FALSE(PlatformFiles::folderExists(cfg));

	clearFolders();
	// Needed because a start with both -user and -cfg does not create the user folder.
	PlatformFiles::createFolder(user);
	ASSERT_TRUE(init({"-user", user, "-cfg", cfg}));
	EXPECT_EQ(Options::getUserFolder(), user + "/");
	EXPECT_EQ(Options::getConfigFolder(), cfg + "/");
	EXPECT_TRUE(PlatformFiles::fileExists(cfg + "/options.cfg"));
	EXPECT_TRUE(PlatformFiles::fileExists(user + "/orvane.log"));

	// -user alone: the configuration folder is the user folder, created when missing.
	clearFolders();
	const std::string fresh = home.path() + "fresh";
	ASSERT_TRUE(init({"-user", fresh}));
	EXPECT_EQ(Options::configFolder, fresh + "/");
	EXPECT_TRUE(PlatformFiles::fileExists(fresh + "/options.cfg"));
	EXPECT_TRUE(PlatformFiles::fileExists(fresh + "/orvane.log"));
}

TEST_F(CommandLine, MissingUserFolderWithOwnConfigFails)
{
	const std::string user = home.path() + "missing";
	try
	{
		// With -cfg given the missing user folder is not created, so the log cannot be opened
		// there and init throws.
		init({"-user", user, "-cfg", home.path() + "c"});
		FAIL() << "no exception";
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(std::string(e.what()), user + "/orvane.log not found");
	}
}
