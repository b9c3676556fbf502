/*
 * Checks the campaign clock: its 5-second steps, its saved form and the texts it gives for dates.
 * The constructor takes second, minute, hour, weekday, day, month and year, the same order in
 * which the keys are saved. The weekday is a stored count from 1 for Sunday to 7 for Saturday that
 * moves on with each new day and is not worked out from the date.
 */
#include <gtest/gtest.h>
#include "Campaign/GameClock.h"
#include "SavedRecord.h"
#include "Engine/Exception.h"
#include "Engine/Language.h"
#include "Support/TempDir.h"

using namespace Orvane;

namespace
{
// Puts all seven fields into one unpadded text, so a single comparison covers the whole clock and
// a failure shows its state.
std::string show(const GameClock &c)
{
	return std::to_string(c.getYear()) + "-" + std::to_string(c.getMonth()) + "-" + std::to_string(c.getDay()) + " "
		+ std::to_string(c.getHour()) + ":" + std::to_string(c.getMinute()) + ":" + std::to_string(c.getSecond())
		+ " w" + std::to_string(c.getWeekday());
}
}

TEST(GameClock, AdvanceReportsTheLargestPeriodCrossed)
{
	const struct
	{
		// Each start lies one step before the mark it tests. When several marks fall together the
		// largest is reported: the step to 13:00:00 also ends ten and thirty minutes but gives
		// CLOCK_HOUR. The February rows follow the Gregorian rule: 2000 divides by 400 and has a
		// 29th, while 1900 and 2100 do not.
		GameClock before;
		ClockPeriod period;
		const char *after;
	} cases[] = {
		{GameClock(0, 0, 12, 6, 1, 1, 1999), CLOCK_5_SECONDS, "1999-1-1 12:0:5 w6"},
		{GameClock(55, 6, 12, 6, 1, 1, 1999), CLOCK_5_SECONDS, "1999-1-1 12:7:0 w6"},
		{GameClock(55, 9, 12, 6, 1, 1, 1999), CLOCK_10_MINUTES, "1999-1-1 12:10:0 w6"},
		{GameClock(55, 29, 12, 6, 1, 1, 1999), CLOCK_30_MINUTES, "1999-1-1 12:30:0 w6"},
		{GameClock(55, 59, 12, 6, 1, 1, 1999), CLOCK_HOUR, "1999-1-1 13:0:0 w6"},
		{GameClock(55, 59, 23, 7, 5, 1, 1999), CLOCK_DAY, "1999-1-6 0:0:0 w1"},
		{GameClock(55, 59, 23, 6, 31, 12, 1999), CLOCK_MONTH, "2000-1-1 0:0:0 w7"},
		{GameClock(55, 59, 23, 1, 28, 2, 2000), CLOCK_DAY, "2000-2-29 0:0:0 w2"},
		{GameClock(55, 59, 23, 1, 28, 2, 1900), CLOCK_MONTH, "1900-3-1 0:0:0 w2"},
		{GameClock(55, 59, 23, 1, 28, 2, 2100), CLOCK_MONTH, "2100-3-1 0:0:0 w2"},
		{GameClock(55, 59, 23, 1, 30, 4, 2001), CLOCK_MONTH, "2001-5-1 0:0:0 w2"},
		// A broken month from a hand-edited file must not read outside the month table.
		{GameClock(55, 59, 23, 1, 31, 13, 2001), CLOCK_MONTH, "2002-1-1 0:0:0 w2"},
	};
	for (const auto &c : cases)
	{
		// advance() changes the clock, so it runs on a copy and the messages can still show the
		// start.
		GameClock clock = c.before;
		EXPECT_EQ(clock.advance(), c.period) << show(c.before);
		EXPECT_EQ(show(clock), c.after) << show(c.before);
	}
}

TEST(GameClock, LoadKeepsAbsentKeysAndSaveWritesAll)
{
	GameClock clock(0, 0, 12, 6, 1, 1, 1999);
	clock.load(YAML::Load("{hour: 7}"));
	EXPECT_EQ(show(clock), "1999-1-1 7:0:0 w6");
	// A list or an empty node has no keys to read, and the clock stays as it was.
	clock.load(YAML::Load("[1, 2]"));
	clock.load(YAML::Node());
	EXPECT_EQ(show(clock), "1999-1-1 7:0:0 w6");

	// Every field differs from the clock's, so equal texts below mean that all seven keys were
	// saved and loaded.
	GameClock other(1, 2, 3, 4, 5, 6, 7);
	other.load(savedRecord(clock));
	EXPECT_EQ(show(other), show(clock));
	const YAML::Node saved = savedRecord(clock);
	std::vector<std::string> keys;
	for (YAML::const_iterator i = saved.begin(); i != saved.end(); ++i)
		keys.push_back(i->first.as<std::string>());
	EXPECT_EQ(keys, (std::vector<std::string>{"second", "minute", "hour", "weekday", "day", "month", "year"}));
}

TEST(GameClock, AValueOfTheWrongTypeNamesItsKeyAndChangesNothing)
{
	const struct
	{
		const char *yaml, *message;
	} cases[] = {
		{"{hour: abc}", "time: hour is not a whole number"},
		{"{minute: 5, day: 2.5}", "time: day is not a whole number"},
		{"{year: [1999]}", "time: year is not a whole number"},
		{"{second: {a: 1}}", "time: second is not a whole number"},
	};
	for (const auto &c : cases)
	{
		GameClock clock(0, 0, 12, 6, 1, 1, 1999);
		try
		{
			clock.load(YAML::Load(c.yaml));
			// Reached when load did not throw; without it such a case could pass unnoticed.
			ADD_FAILURE() << c.yaml << ": no exception";
		}
		catch (const Exception &e)
		{
			EXPECT_STREQ(e.what(), c.message) << c.yaml;
		}
		EXPECT_EQ(show(clock), "1999-1-1 12:0:0 w6") << c.yaml;
	}
}

TEST(GameClock, WeekdayAndMonthKeys)
{
	// The key follows the stored weekday, even though 1 January 1999 was a Friday.
	EXPECT_EQ(GameClock(0, 0, 0, 1, 1, 1, 1999).getWeekdayString(), "STR_SUNDAY");
	EXPECT_EQ(GameClock(0, 0, 0, 7, 1, 12, 1999).getWeekdayString(), "STR_SATURDAY");
	EXPECT_EQ(GameClock(0, 0, 0, 7, 1, 12, 1999).getMonthString(), "STR_DEC");
	EXPECT_EQ(GameClock(0, 0, 0, 2, 1, 2, 1999).getMonthString(), "STR_FEB");
	EXPECT_EQ(GameClock(0, 0, 0, 0, 1, 0, 1999).getMonthString(), "");
}

TEST(GameClock, DayStringUsesTheOrdinalForm)
{
	TempDir dir;
	Language language;
	language.loadFile(dir.write("Language/en-US.yml",
						  "en-US:\n"
						  "  STR_DATE_FIRST: \"{0}st\"\n"
						  "  STR_DATE_SECOND: \"{0}nd\"\n"
						  "  STR_DATE_THIRD: \"{0}rd\"\n"
						  "  STR_DATE_FOURTH: \"{0}th\"\n"),
		nullptr);
	// The last digit picks the form, except that 11, 12 and 13 take the fourth form despite ending
	// in 1, 2 and 3.
	const struct
	{
		int day;
		const wchar_t *text;
	} cases[] = {{1, L"1st"}, {2, L"2nd"}, {3, L"3rd"}, {4, L"4th"}, {11, L"11th"}, {12, L"12th"}, {13, L"13th"},
		{21, L"21st"}, {22, L"22nd"}, {23, L"23rd"}, {31, L"31st"}};
	for (const auto &c : cases)
		EXPECT_EQ(GameClock(0, 0, 0, 1, c.day, 1, 1999).getDayString(&language), c.text) << c.day;
}
