// Loads the input as a mod between two copies of a small base rule set, so that
// failing input also runs the undo of a failed rule set, then sorts the lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Rules/Ruleset.h"
#include "FuzzFile.h"

namespace
{

const char *const BASE =
	"items: [{type: I1, listOrder: 5}, {type: I2}]\n"
	"facilities: [{type: F1, psiLabs: 1, requires: [R1]}]\n"
	"craftWeapons: [{type: W1, launcher: I1}]\n"
	"armors: [{type: A1, storeItem: I2}, {type: A2}]\n"
	"invs: [{id: S1}]\n"
	"almanor: [{id: X1, type_id: 1, section: STR_UFOS}]\n"
	"startingBase: {name: home}\n"
	"extraSprites: [{type: S, files: {1: a.png}}]\n"
	"extraStrings: [{type: en-US, strings: {STR_A: a}}]\n";

std::string prepare()
{
	const std::string root = Orvane::makeFuzzFolder();
	std::filesystem::create_directories(root + "SoldierName");
	std::filesystem::create_directories(root + "Ruleset");
	std::ofstream(root + "Ruleset/Base.rul") << BASE;
	return root;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const std::string root = prepare();
	Orvane::Logger::logThreshold = -1;
	Orvane::Options::dataFolder = root;
	Orvane::Options::searchFolders.clear();
	{
		std::ofstream out(root + "Ruleset/Fuzz.rul", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	// loadRulesets reports every failure in its result; only crashes count here.
	Orvane::Ruleset ruleset;
	ruleset.loadRulesets({"Base", "Fuzz", "Base"});
	ruleset.sortLists();
	ruleset.getExtraSprites();
	ruleset.getStatStrings();
	return 0;
}
