#include "Engine/Exception.h"
#include "Engine/Palette.h"
#include "FuzzFile.h"

// Two bytes choose the colour count and the offset, the rest is the palette file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 2)
		return 0;
	Orvane::Palette palette;
	try
	{
		Orvane::FuzzFile file("palette.dat", data + 2, size - 2);
		palette.loadDat(file.path(), data[0] + 1, data[1] * 3);
	}
	catch (const Orvane::Exception &)
	{
	}
	return 0;
}
