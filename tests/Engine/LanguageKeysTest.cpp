#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <map>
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

/// Every source file of the program, read whole, by its path below src.
std::map<std::string, std::string> programSources()
{
	std::map<std::string, std::string> sources;
	const std::filesystem::path src = std::filesystem::path(ORVANE_SOURCE_DATA_DIR) / ".." / "src";
	for (const auto &entry : std::filesystem::recursive_directory_iterator(src))
	{
		const std::string extension = entry.path().extension().string();
		if (extension != ".cpp" && extension != ".h")
			continue;
		std::ifstream in(entry.path());
		std::ostringstream text;
		text << in.rdbuf();
		sources[std::filesystem::relative(entry.path(), src).string()] = text.str();
	}
	return sources;
}

/// Every language key written out in the program's code: the screens' titles and buttons,
/// the calendar, ranks, statuses and the other fixed names the model hands to them.
std::set<std::string> keysInTheCode()
{
	const std::regex literal("\"(STR_[A-Za-z0-9_.]*)\"");
	std::set<std::string> keys;
	for (const auto &source : programSources())
	{
		const std::string &code = source.second;
		for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m)
		{
			// "STR_" alone is the prefix that names are built on, not a key.
			if ((*m)[1] != "STR_")
				keys.insert((*m)[1]);
		}
	}
	return keys;
}

/// The position just past the bracket that closes the one before `from`, over nested
/// brackets, string and character literals.
size_t pastClosingBracket(const std::string &code, size_t from)
{
	int depth = 1;
	for (size_t i = from; i < code.size(); ++i)
	{
		const char c = code[i];
		if (c == '"' || c == '\'')
		{
			for (++i; i < code.size() && code[i] != c; ++i)
				if (code[i] == '\\')
					++i;
		}
		else if (c == '(')
			++depth;
		else if (c == ')' && --depth == 0)
			return i + 1;
	}
	return code.size();
}

}

TEST(LanguageKeys, EveryTextFilledWithArgumentsHasAPlaceholderForEach)
{
	const YAML::Node strings = YAML::LoadFile(std::string(ORVANE_SOURCE_DATA_DIR) + "Language/en-US.yml")["en-US"];
	const std::regex placeholder("\\{([0-9]+)\\}");
	std::string wrong;
	int formatted = 0;
	for (const auto &source : programSources())
	{
		const std::string &file = source.first, &code = source.second;
		size_t at = 0;
		// Whether the word comes next, after any blanks; if so, `at` moves past it.
		auto next = [&code, &at](const std::string &word) {
			const size_t start = code.find_first_not_of(" \t\r\n", at);
			if (start == std::string::npos || code.compare(start, word.size(), word) != 0)
				return false;
			at = start + word.size();
			return true;
		};
		for (size_t call = code.find("lookup("); call != std::string::npos; call = code.find("lookup(", call + 1))
		{
			at = call + 7;
			if (!next("\"STR_"))
				continue;
			const size_t close = code.find('"', at);
			const std::string key = "STR_" + code.substr(at, close - at);
			at = close + 1;
			if (!next(")"))
				continue;
			// The arguments chained straight onto the looked-up text.
			unsigned args = 0;
			while (next(".") && next("withArg") && next("("))
			{
				at = pastClosingBracket(code, at);
				++args;
			}
			if (args == 0)
				continue;
			++formatted;
			const std::string text = strings[key] ? strings[key].as<std::string>() : std::string();
			std::set<unsigned> found, expected;
			for (std::sregex_iterator p(text.begin(), text.end(), placeholder); p != std::sregex_iterator(); ++p)
				found.insert(static_cast<unsigned>(std::stoul((*p)[1])));
			for (unsigned i = 0; i < args; ++i)
				expected.insert(i);
			if (found != expected)
				wrong += "\n  " + key + " (" + file + "): " + std::to_string(args) + " arguments for \"" + text + "\"";
		}
	}
	EXPECT_GT(formatted, 50) << "the code was not found";
	EXPECT_TRUE(wrong.empty()) << wrong;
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
