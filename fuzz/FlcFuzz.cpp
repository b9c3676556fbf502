/*
 * Decodes the input, held in memory, as an FLC video, frame by frame until none is left.
 * Exceptions count as refusals; any other failure ends the run.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Resources/Video/FlcDecoder.h"

using namespace Orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = [] {
		Logger::logThreshold = LOG_FATAL;
		return true;
	}();
	(void)quiet;
	try
	{
		FlcDecoder decoder(std::string(reinterpret_cast<const char *>(data), size), "fuzz.flc");
		// Big pictures decode the same way as small ones, only slower.
		if (static_cast<size_t>(decoder.getWidth()) * decoder.getHeight() > (1u << 18))
			return 0;
		// Stops after 1000 frames, so a long input cannot hold up the run.
		for (int frame = 0; frame < 1000 && decoder.hasFrame(); ++frame)
			decoder.readFrame();
	}
	catch (const Exception &)
	{
	}
	return 0;
}
