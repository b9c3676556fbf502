#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "Engine/Options.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

/// A fresh data folder holding one rule file with the given text (and the name-pool folder
/// the rule set lists), made the data folder; returns the rule set loaded from it. Fuzz
/// targets call it once and keep the rules for every input.
inline Ruleset *loadFuzzRules(const char *rules, const std::string &fileName)
{
	std::string pattern = (std::filesystem::temp_directory_path() / "orvane-fuzz-XXXXXX").string();
	if (mkdtemp(pattern.data()) == nullptr)
		std::abort();
	const std::string root = pattern + "/";
	// Gone when the fuzzer exits, so that runs do not pile folders up.
	static struct Cleanup
	{
		std::string folder;
		~Cleanup()
		{
			std::error_code ignored;
			std::filesystem::remove_all(folder, ignored);
		}
	} cleanup;
	cleanup.folder = pattern;
	std::filesystem::create_directories(root + "SoldierName");
	std::ofstream(root + fileName) << rules;
	Options::dataFolder = root;
	Options::searchFolders.clear();
	auto *ruleset = new Ruleset();
	ruleset->loadFile(root + fileName);
	return ruleset;
}

}
