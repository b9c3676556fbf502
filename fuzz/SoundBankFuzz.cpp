#include <cstdio>
#include <string>
#include <unistd.h>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Resources/Audio/SoundBank.h"

using namespace Orvane;

namespace
{
	/// A file of this process's own, removed at exit.
	struct Scratch
	{
		const std::string path = "/tmp/orvane-fuzz-sounds-" + std::to_string(getpid()) + ".cat";
		~Scratch() { std::remove(path.c_str()); }
	};

	const std::string &scratchPath()
	{
		static const Scratch scratch;
		return scratch.path;
	}
}

// The mixer stays closed: the archive reading and the conversion to WAV data are ours,
// the decoding of the WAV data is the mixer's.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	// A damaged archive is reported as warnings; writing them only slows the search.
	static const bool quiet = [] {
		Logger::logThreshold = LOG_FATAL;
		return true;
	}();
	(void)quiet;
	const std::vector<uint8_t> entry(data, data + size);
	SoundBank::convertEntry(entry, true);
	SoundBank::convertEntry(entry, false);
	if (FILE *file = std::fopen(scratchPath().c_str(), "wb"))
	{
		std::fwrite(data, 1, size, file);
		std::fclose(file);
	}
	for (bool wav : {true, false})
	{
		try
		{
			SoundBank bank;
			bank.loadCat(scratchPath(), wav);
		}
		catch (const Exception &)
		{
		}
	}
	return 0;
}
