#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "Engine/Options.h"
#include "FuzzFile.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

/// A fresh data folder holding one rule file with the given text (and the name-pool folder
/// the rule set lists), made the data folder; returns the rule set loaded from it. Fuzz
/// targets call it once and keep the rules for every input.
inline Ruleset *loadFuzzRules(const char *rules, const std::string &fileName)
{
	const std::string root = makeFuzzFolder();
	std::filesystem::create_directories(root + "SoldierName");
	std::ofstream(root + fileName) << rules;
	Options::dataFolder = root;
	Options::searchFolders.clear();
	auto *ruleset = new Ruleset();
	ruleset->loadFile(root + fileName);
	return ruleset;
}

}
