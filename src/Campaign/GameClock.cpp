/*
 * Holds a date and time as seven plain integers and steps them five seconds at a time. The step
 * carries each overflow into the next larger unit and tells the caller the largest boundary
 * crossed. Loading accepts whole numbers without checking their ranges, so the step and the name
 * getters guard their own table lookups.
 */
#include "GameClock.h"
#include "YamlWrite.h"
#include "Engine/Exception.h"
#include "Engine/Language.h"

namespace Orvane
{

GameClock::GameClock(int second, int minute, int hour, int weekday, int day, int month, int year)
	: _second(second), _minute(minute), _hour(hour), _weekday(weekday), _day(day), _month(month), _year(year)
{
}

void GameClock::load(const SaveNode &node)
{
	if (!node || !node.IsMap())
		return;
	// Read into a copy: a bad value leaves the clock as it was.
	int values[] = {_second, _minute, _hour, _weekday, _day, _month, _year};
	static const char *const keys[] = {"second", "minute", "hour", "weekday", "day", "month", "year"};
	for (size_t i = 0; i < 7; ++i)
	{
		const SaveNode &value = node[keys[i]];
		if (!value)
			continue;
		try
		{
			values[i] = value.as<int>();
		}
		catch (const YAML::Exception &)
		{
			throw Exception(std::string("time: ") + keys[i] + " is not a whole number");
		}
	}
	// Reached only once all seven values are read, so the clock never mixes old and loaded fields.
	_second = values[0];
	_minute = values[1];
	_hour = values[2];
	_weekday = values[3];
	_day = values[4];
	_month = values[5];
	_year = values[6];
}

void GameClock::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	writeKey(out, "second", _second);
	writeKey(out, "minute", _minute);
	writeKey(out, "hour", _hour);
	writeKey(out, "weekday", _weekday);
	writeKey(out, "day", _day);
	writeKey(out, "month", _month);
	writeKey(out, "year", _year);
	out << YAML::EndMap;
}

// The carries run from seconds up to years and each larger one overwrites period, so the last
// assignment wins. From 23:59:55 on 28 February 2023 it passes CLOCK_30_MINUTES, CLOCK_HOUR and
// CLOCK_DAY, then returns CLOCK_MONTH on 1 March; in 2024 the 29th exists, so CLOCK_DAY is
// returned.
ClockPeriod GameClock::advance()
{
	int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
	if (_year % 4 == 0 && (_year % 100 != 0 || _year % 400 == 0))
		monthDays[1] = 29;

	ClockPeriod period = CLOCK_5_SECONDS;
	_second += 5;
	if (_second >= 60)
	{
		// Set to 0 rather than reduced by 60, so a loaded 58 becomes 63, then 0, and is back on
		// multiples of five.
		_second = 0;
		_minute++;
		if (_minute % 30 == 0)
			period = CLOCK_30_MINUTES;
		else if (_minute % 10 == 0)
			period = CLOCK_10_MINUTES;
	}
	if (_minute > 59)
	{
		_minute = 0;
		_hour++;
		period = CLOCK_HOUR;
	}
	if (_hour > 23)
	{
		_hour = 0;
		_day++;
		_weekday++;
		period = CLOCK_DAY;
	}
	if (_weekday > 7)
		_weekday = 1;
	// A month outside 1-12 (a hand-edited save) must not index past the table.
	const int length = (_month >= 1 && _month <= 12) ? monthDays[_month - 1] : 31;
	if (_day > length)
	{
		_day = 1;
		_month++;
		period = CLOCK_MONTH;
	}
	// A new year has no period of its own: it is reported as CLOCK_MONTH.
	if (_month > 12)
	{
		_month = 1;
		_year++;
	}
	return period;
}

std::string GameClock::getWeekdayString() const
{
	static const char *const names[] = {"STR_SUNDAY", "STR_MONDAY", "STR_TUESDAY", "STR_WEDNESDAY",
		"STR_THURSDAY", "STR_FRIDAY", "STR_SATURDAY"};
	if (_weekday < 1 || _weekday > 7)
		return "";
	return names[_weekday - 1];
}

std::string GameClock::getMonthString() const
{
	static const char *const names[] = {"STR_JAN", "STR_FEB", "STR_MAR", "STR_APR", "STR_MAY", "STR_JUN",
		"STR_JUL", "STR_AUG", "STR_SEP", "STR_OCT", "STR_NOV", "STR_DEC"};
	if (_month < 1 || _month > 12)
		return "";
	return names[_month - 1];
}

std::wstring GameClock::getDayString(const Language *language) const
{
	// Also serves 11, 12 and 13, which do not follow their last digit as 21, 22 and 23 do.
	const char *key = "STR_DATE_FOURTH";
	switch (_day)
	{
	case 1:
	case 21:
	case 31:
		key = "STR_DATE_FIRST";
		break;
	case 2:
	case 22:
		key = "STR_DATE_SECOND";
		break;
	case 3:
	case 23:
		key = "STR_DATE_THIRD";
		break;
	default:
		break;
	}
	return language->lookup(key).withArg(_day).text();
}

}
