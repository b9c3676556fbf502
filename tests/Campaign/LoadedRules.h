#pragma once
#include <memory>
#include <string>
#include <vector>
#include "Engine/Options.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"

namespace Orvane
{

/// A rule set read from one rule file of the given text, in a data folder of its own.
struct LoadedRules
{
	TempDir data;
	std::string oldData;
	std::vector<std::string> oldSearch;
	std::unique_ptr<Ruleset> rules;

	explicit LoadedRules(const std::string &text)
		: oldData(Options::dataFolder), oldSearch(Options::searchFolders)
	{
		Options::dataFolder = data.path();
		Options::searchFolders.clear();
		data.write("SoldierName/none.txt", "");
		rules = std::make_unique<Ruleset>();
		rules->loadFile(data.write("Ruleset/test.rul", text));
	}
	~LoadedRules()
	{
		rules.reset();
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
	}
	const Ruleset *get() const { return rules.get(); }
};

/// Sets a boolean option for the life of the guard.
struct OptionSetting
{
	bool &option;
	bool old;
	OptionSetting(bool &o, bool value) : option(o), old(o) { option = value; }
	~OptionSetting() { option = old; }
};

}
