#include <cstdio>
#include <string>
#include <unistd.h>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Resources/Audio/CatFile.h"

using namespace Orvane;

namespace
{
	/// A file of this process's own, removed at exit.
	struct Scratch
	{
		const std::string path = "/tmp/orvane-fuzz-cat-" + std::to_string(getpid()) + ".cat";
		~Scratch() { std::remove(path.c_str()); }
	};

	const std::string &scratchPath()
	{
		static const Scratch scratch;
		return scratch.path;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	// A damaged archive is reported as warnings; writing them only slows the search.
	static const bool quiet = [] {
		Logger::logThreshold = LOG_FATAL;
		return true;
	}();
	(void)quiet;
	if (FILE *file = std::fopen(scratchPath().c_str(), "wb"))
	{
		std::fwrite(data, 1, size, file);
		std::fclose(file);
	}
	try
	{
		CatFile cat(scratchPath());
		for (uint32_t i = 0; i <= cat.getAmount(); ++i)
		{
			cat.getObjectSize(i);
			try
			{
				cat.load(i, false);
				cat.load(i, true);
			}
			catch (const Exception &)
			{
			}
		}
	}
	catch (const Exception &)
	{
	}
	return 0;
}
