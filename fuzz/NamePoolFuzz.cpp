// Loads the input as a soldier name pool and, when it is accepted, draws names and looks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Rules/SoldierNamePool.h"
#include "FuzzFile.h"

namespace
{

std::string prepare()
{
	const std::string root = Orvane::makeFuzzFolder();
	std::filesystem::create_directories(root + "SoldierName");
	return root;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const std::string root = prepare();
	Orvane::Logger::logThreshold = -1;
	Orvane::Options::dataFolder = root;
	// The search folder list is global, so it is emptied for each input; what an earlier run left
	// there cannot affect the lookup of the pool.
	Orvane::Options::searchFolders.clear();
	{
		// The inner block closes the stream, so the whole input is on disk before the pool reads
		// it.
		std::ofstream out(root + "SoldierName/Fuzz.nam", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	// The seed depends on the length alone, so an input draws the same names on every run.
	Orvane::RNG::setSeed(size + 1);
	try
	{
		Orvane::SoldierNamePool pool;
		pool.load("Fuzz");
		for (int i = 0; i < 16; ++i)
		{
			int gender = 0;
			pool.genName(&gender);
			const int look = pool.pickLook();
			// An abort is no exception, so the catch below cannot hide a look outside 0 to 3.
			if (look < 0 || look > 3 || (gender != 0 && gender != 1))
				std::abort();
		}
	}
	catch (const Orvane::Exception &)
	{
	}
	return 0;
}
