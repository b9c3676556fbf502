#include "Logger.h"
#include <cstdio>
#include <ctime>
#include <iostream>

namespace Orvane
{

int Logger::logThreshold = LOG_DEBUG;

std::string &Logger::logFilePath()
{
	// A function-local static so that logging during static initialisation is safe.
	static std::string path = "orvane.log";
	return path;
}

Logger::Logger() = default;

std::ostringstream &Logger::startLine(int level)
{
	_line << "[" << levelName(level) << "]" << "\t";
	return _line;
}

Logger::~Logger()
{
	_line << "\n";
	const std::string line = _line.str();
	if (logThreshold == LOG_DEBUG)
	{
		std::cerr << line;
		std::cerr.flush();
	}
	const std::string fileLine = "[" + now() + "]" + "\t" + line;
	// Opened and closed per line: lines come from two threads and must never interleave
	// half-written; when the file cannot be opened the line only reaches stderr.
	if (FILE *file = std::fopen(logFilePath().c_str(), "a"))
	{
		std::fwrite(fileLine.data(), 1, fileLine.size(), file);
		std::fflush(file);
		std::fclose(file);
	}
}

const char *Logger::levelName(int level)
{
	static const char *const names[] = {"FATAL", "ERROR", "WARN", "INFO", "DEBUG"};
	if (level < 0 || level > LOG_DEBUG)
		return "DEBUG";
	return names[level];
}

std::string Logger::now()
{
	std::time_t t = std::time(nullptr);
	std::tm local{};
	char buffer[32];
	if (localtime_r(&t, &local) == nullptr || std::strftime(buffer, sizeof(buffer), "%d-%m-%Y %H:%M:%S", &local) == 0)
		return "Error in Now()";
	return buffer;
}

}
