/*
 * Checks the log's line format, its level threshold, the copy to stderr and its behaviour when the
 * file cannot be written, then the message an Exception carries. Each fixture test sets the
 * threshold and path it needs, logs through the Log macro and reads the file back.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <regex>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Support/TempDir.h"

using namespace Orvane;

namespace
{
// The log path and threshold are globals, so they are saved before each test and put back after
// it.
struct LogFixture : ::testing::Test
{
	TempDir dir;
	std::string oldPath;
	int oldThreshold;
	void SetUp() override
	{
		oldPath = Logger::logFilePath();
		oldThreshold = Logger::logThreshold;
		Logger::logFilePath() = dir.path() + "orvane.log";
	}
	void TearDown() override
	{
		Logger::logFilePath() = oldPath;
		Logger::logThreshold = oldThreshold;
	}
};
}

TEST_F(LogFixture, LineHasDateLevelAndMessage)
{
	Logger::logThreshold = LOG_INFO;
	Log(LOG_WARNING) << "abc";
	const std::string text = dir.read("orvane.log");
	EXPECT_TRUE(std::regex_match(text, std::regex(R"(\[\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\]\t\[WARN\]\tabc\n)"))) << text;
}

TEST_F(LogFixture, SuppressedLevelIsNeverBuilt)
{
	Logger::logThreshold = LOG_INFO;
	bool built = false;
	// Records whether the streamed operand was evaluated. A suppressed line must skip the whole
	// expression, so callers pay nothing for costly arguments.
	auto touch = [&] { built = true; return 1; };
	testing::internal::CaptureStderr();
	Log(LOG_DEBUG) << touch();
	EXPECT_FALSE(built);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	EXPECT_EQ(dir.read("orvane.log"), "");
}

TEST_F(LogFixture, DebugThresholdCopiesToStderr)
{
	Logger::logThreshold = LOG_DEBUG;
	testing::internal::CaptureStderr();
	Log(LOG_INFO) << "to both " << 42;
	// The copy on stderr carries the level and message but no date.
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "[INFO]\tto both 42\n");
	EXPECT_NE(dir.read("orvane.log").find("[INFO]\tto both 42\n"), std::string::npos);
}

TEST_F(LogFixture, UnwritableFileDoesNotFail)
{
	const std::string good = Logger::logFilePath();
	Logger::logThreshold = LOG_DEBUG;
	// Neither folder in this path exists, so opening the file fails.
	Logger::logFilePath() = dir.path() + "missing/folder/orvane.log";
	testing::internal::CaptureStderr();
	Log(LOG_ERROR) << "lost " << 7;
	// The line is still whole where it can go; no folder is made for the file.
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ERROR]\tlost 7\n");
	EXPECT_FALSE(std::filesystem::exists(dir.path() + "missing"));
	// Once the file can be written again, the next line reaches it.
	Logger::logThreshold = LOG_INFO;
	// The path is looked at anew for each line, so setting it back is enough. The lost line is not
	// kept and written later.
	Logger::logFilePath() = good;
	Log(LOG_ERROR) << "found";
	const std::string text = dir.read("orvane.log");
	EXPECT_NE(text.find("[ERROR]\tfound\n"), std::string::npos) << text;
	EXPECT_EQ(text.find("lost"), std::string::npos) << text;
}

TEST(Logger, LevelNames)
{
	const char *names[] = {"FATAL", "ERROR", "WARN", "INFO", "DEBUG"};
	// The level's number is its index here, from FATAL at 0 to DEBUG at 4.
	for (int i = 0; i < 5; ++i)
		EXPECT_STREQ(Logger::levelName(i), names[i]);
}

TEST(Exception, CarriesMessage)
{
	EXPECT_STREQ(Exception("").what(), "");
	try
	{
		throw Exception("GEODATA/PALETTES.DAT not found");
	}
	catch (const std::exception &e)
	{
		EXPECT_STREQ(e.what(), "GEODATA/PALETTES.DAT not found");
	}
}
