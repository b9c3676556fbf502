#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <yaml-cpp/yaml.h>
#include "Engine/OptionDef.h"
#include "Engine/Options.h"

using namespace Orvane;

namespace
{

std::set<std::string> englishKeys()
{
	const YAML::Node strings = YAML::LoadFile(std::string(ORVANE_SOURCE_DATA_DIR) + "Language/en-US.yml")["en-US"];
	std::set<std::string> keys;
	for (const auto &entry : strings)
		keys.insert(entry.first.as<std::string>());
	return keys;
}

/// Every language key written out in the program's code: the screens' titles and buttons,
/// the calendar, ranks, statuses and the other fixed names the model hands to them.
std::set<std::string> keysInTheCode()
{
	const std::regex literal("\"(STR_[A-Za-z0-9_.]*)\"");
	std::set<std::string> keys;
	const std::filesystem::path src = std::filesystem::path(ORVANE_SOURCE_DATA_DIR) / ".." / "src";
	for (const auto &entry : std::filesystem::recursive_directory_iterator(src))
	{
		const std::string extension = entry.path().extension().string();
		if (extension != ".cpp" && extension != ".h")
			continue;
		std::ifstream in(entry.path());
		std::ostringstream text;
		text << in.rdbuf();
		const std::string code = text.str();
		for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m)
		{
			// "STR_" alone is the prefix that names are built on, not a key.
			if ((*m)[1] != "STR_")
				keys.insert((*m)[1]);
		}
	}
	return keys;
}

}

TEST(LanguageKeys, EveryKeyTheProgramNamesHasAnEnglishString)
{
	std::set<std::string> named = keysInTheCode();
	ASSERT_TRUE(named.count("STR_DATE_FOURTH")) << "the code was not found";
	Options::declareOptions();
	for (const OptionDef &def : Options::optionDefs)
	{
		const std::string &key = def.getDescriptionKey();
		if (key.empty())
			continue;
		named.insert(key);
		// The advanced settings show a tooltip of their own.
		const std::string &category = def.getCategoryKey();
		if (def.getType() != OPTION_KEY && (category == "STR_GENERAL" || category == "STR_GEOSCAPE" || category == "STR_BATTLESCAPE"))
			named.insert(key + "_DESC");
	}
	const std::set<std::string> keys = englishKeys();
	std::string missing;
	for (const std::string &key : named)
	{
		// A key looked up by a count has its plural forms in place of itself, and one looked
		// up by a unit's gender its two gender forms.
		const bool gendered = keys.count(key + "_MALE") != 0 && keys.count(key + "_FEMALE") != 0;
		if (keys.count(key) == 0 && keys.count(key + "_other") == 0 && !gendered)
			missing += "\n  " + key;
	}
	EXPECT_TRUE(missing.empty()) << missing;
}

TEST(LanguageKeys, NoEnglishKeyIsDefinedTwice)
{
	// A second definition silently wins over the first, so a screen shows a text other than
	// the one written for it.
	const YAML::Node strings = YAML::LoadFile(std::string(ORVANE_SOURCE_DATA_DIR) + "Language/en-US.yml")["en-US"];
	std::set<std::string> seen, twice;
	for (const auto &entry : strings)
		if (!seen.insert(entry.first.as<std::string>()).second)
			twice.insert(entry.first.as<std::string>());
	EXPECT_TRUE(twice.empty()) << "defined twice: " << *twice.begin();
}
