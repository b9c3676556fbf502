#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include <cstdlib>

int main(int argc, char *argv[])
{
	Orvane::Logger::logThreshold = Orvane::LOG_INFO;
	try
	{
		if (!Orvane::Options::init(argc, argv))
			return EXIT_SUCCESS;
	}
	catch (const Orvane::Exception &e)
	{
		Orvane::PlatformFiles::showError(e.what());
		return EXIT_FAILURE;
	}
	return EXIT_SUCCESS;
}
