// Reads the input as the documents of a save, with the block reader and with the YAML
// library: whatever the block reader takes, it must read exactly as the library does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/BlockReader.h"
#include "Campaign/SaveNode.h"
#include "Engine/Exception.h"

namespace
{

void compare(const std::string &text, size_t documents)
{
	std::vector<Orvane::SaveNode> fast;
	if (!Orvane::BlockReader::read(text, documents, fast))
		return;
	std::vector<Orvane::SaveNode> library;
	try
	{
		library = Orvane::parseDocumentsWithLibrary(text, "fuzz.sav", documents, documents == 1 ? 1 : SIZE_MAX);
	}
	catch (const std::exception &e)
	{
		std::fprintf(stderr, "The block reader took a text the library refuses: %s\n", e.what());
		std::abort();
	}
	if (fast != library)
	{
		std::fprintf(stderr, "The block reader and the library read different trees\n");
		std::abort();
	}
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string text(reinterpret_cast<const char *>(data), size);
	compare(text, 1);
	compare(text, 2);
	return 0;
}
