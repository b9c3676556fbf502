#pragma once
#include <string>
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"

namespace Orvane
{

class Language;

/// The largest period that one step of the clock crossed.
enum ClockPeriod
{
	CLOCK_5_SECONDS = 0,
	CLOCK_10_MINUTES = 1,
	CLOCK_30_MINUTES = 2,
	CLOCK_HOUR = 3,
	CLOCK_DAY = 4,
	CLOCK_MONTH = 5
};

/// The campaign's calendar: a date and time of day with a weekday (1 is Sunday).
class GameClock
{
public:
	GameClock(int second, int minute, int hour, int weekday, int day, int month, int year);

	/// Reads the seven keys; an absent key keeps its value. A value that is not a whole
	/// number throws Exception naming the key, and the clock stays as it was.
	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;
	/// One 5-second step; reports the largest period it crossed.
	ClockPeriod advance();

	/// The language keys of the weekday and the month.
	std::string getWeekdayString() const;
	std::string getMonthString() const;
	/// The day number in the language's ordinal form.
	std::wstring getDayString(const Language *language) const;

	int getSecond() const { return _second; }
	int getMinute() const { return _minute; }
	int getHour() const { return _hour; }
	int getWeekday() const { return _weekday; }
	int getDay() const { return _day; }
	int getMonth() const { return _month; }
	int getYear() const { return _year; }

private:
	int _second, _minute, _hour, _weekday, _day, _month, _year;
};

}
