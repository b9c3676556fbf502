/*
 * Converts the raw input from GM music to MIDI, accepting Exceptions as refusals.
 */
#include "Engine/Exception.h"
#include "Resources/Audio/GMCatFile.h"

using namespace Orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	try
	{
		GMCatFile::convertToMidi(data, size, "fuzz");
	}
	catch (const Exception &)
	{
	}
	return 0;
}
