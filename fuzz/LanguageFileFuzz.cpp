#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include "Engine/Exception.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"

using namespace Orvane;

namespace
{
/// The loader reads files only, so each input goes through one scratch file.
struct ScratchFile
{
	const std::string path = "/tmp/orvane-language-fuzz-" + std::to_string(getpid()) + ".yml";
	~ScratchFile() { std::remove(path.c_str()); }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const ScratchFile scratch;
	const std::string &path = scratch.path;
	static bool quiet = [] {
		Logger::logThreshold = LOG_FATAL;
		return true;
	}();
	(void)quiet;
	const std::string input(reinterpret_cast<const char *>(data), size);
	if (FILE *f = std::fopen(path.c_str(), "wb"))
	{
		std::fwrite(input.data(), 1, input.size(), f);
		std::fclose(f);
	}
	Language lang;
	try
	{
		lang.loadFile(path, nullptr);
		lang.lookup("STR_A");
		lang.lookupPlural("STR_A", 0);
		lang.lookupPlural("STR_A", 21);
		lang.lookupGendered("STR_A", 1);
	}
	catch (const Exception &)
	{
		// Every bad file must come out as our Exception; anything else escapes and fails.
	}
	// The converters on raw bytes: valid or not, they must stay in bounds.
	const std::wstring wide = Language::utf8ToWide(input);
	const std::string back = Language::wideToUtf8(wide);
	if (Language::utf8ToWide(back) != wide)
		__builtin_trap();
	return 0;
}
