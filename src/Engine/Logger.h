#pragma once
#include <sstream>
#include <string>

namespace Orvane
{

enum SeverityLevel
{
	LOG_FATAL = 0,
	LOG_ERROR = 1,
	LOG_WARNING = 2,
	LOG_INFO = 3,
	LOG_DEBUG = 4
};

/// One log line: built in a stream and written when the object goes away.
/// Use the Log macro so that a suppressed level never builds its line.
class Logger
{
public:
	Logger();
	virtual ~Logger();
	std::ostringstream &startLine(int level);

	static const char *levelName(int level);
	/// Program-wide reporting level: lines above it are not produced.
	static int logThreshold;
	static std::string &logFilePath();
	/// The local date and time as "dd-MM-yyyy HH:mm:ss".
	static std::string now();

	Logger(const Logger &) = delete;
	Logger &operator=(const Logger &) = delete;

private:
	std::ostringstream _line;
};

}

/// Log(LOG_WARNING) << "text"; the level test happens before anything is built.
#define Log(level) \
	if ((level) > ::Orvane::Logger::logThreshold) {} \
	else ::Orvane::Logger().startLine(level)
