#include "Engine/Exception.h"
#include "Engine/SpriteSet.h"
#include "FuzzFile.h"

// Two bytes choose the frame size, the rest is the strip file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 2)
		return 0;
	Orvane::SpriteSet set(data[0] % 40, data[1] % 40);
	try
	{
		Orvane::FuzzFile file("strip.dat", data + 2, size - 2);
		set.loadDat(file.path());
	}
	catch (const Orvane::Exception &)
	{
	}
	return 0;
}
