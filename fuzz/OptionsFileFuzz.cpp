#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "FuzzFile.h"

using namespace Orvane;

namespace
{

/// One private folder per fuzzing process for the options file and its copies.
const std::string &folder()
{
	static const std::string path = []
	{
		const std::string folder = makeFuzzFolder();
		Logger::logFilePath() = folder + "orvane.log";
		Logger::logThreshold = LOG_ERROR;
		Options::declareOptions();
		return folder;
	}();
	return path;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Options::configFolder = folder();
	Options::resetDefault();
	{
		std::ofstream out(folder() + "options.cfg", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	try
	{
		// Reading never throws; writing back whatever was read must not either.
		Options::load("options");
		Options::save("check");
	}
	catch (const Exception &)
	{
	}
	catch (const YAML::Exception &)
	{
	}
	return 0;
}
