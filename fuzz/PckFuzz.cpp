#include "Engine/Exception.h"
#include "Engine/SpriteSet.h"
#include "FuzzFile.h"
#include <string>

// Two bytes choose the frame size, one the TAB's length (0: no TAB), the rest is the PCK file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 3)
		return 0;
	Orvane::SpriteSet set(data[0] % 48, data[1] % 48);
	try
	{
		std::string words(data[2], '\0');
		Orvane::FuzzFile tab("sprites.tab", reinterpret_cast<const uint8_t *>(words.data()), words.size());
		Orvane::FuzzFile pck("sprites.pck", data + 3, size - 3);
		set.loadPck(pck.path(), data[2] != 0 ? tab.path() : std::string());
	}
	catch (const Orvane::Exception &)
	{
	}
	return 0;
}
