#include "Engine/Exception.h"
#include "Engine/Surface.h"
#include "FuzzFile.h"

// Two bytes choose the surface's size, the rest is the picture file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 2)
		return 0;
	Orvane::Surface surface(1 + data[0] % 80, 1 + data[1] % 60);
	try
	{
		Orvane::FuzzFile file("picture.spk", data + 2, size - 2);
		surface.loadSpk(file.path());
	}
	catch (const Orvane::Exception &)
	{
	}
	return 0;
}
