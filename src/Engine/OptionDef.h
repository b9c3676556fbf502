#pragma once
#include <string>
#include <SDL.h>

namespace YAML
{
class Node;
}

namespace Orvane
{

/// The kind of an option, which decides its global's type.
enum OptionType
{
	OPTION_BOOL = 0,
	OPTION_INT = 1,
	OPTION_STRING = 2,
	OPTION_KEY = 3
};

/// One declared option: its key, labels, kind, the global it controls and its default.
class OptionDef
{
public:
	OptionDef(const std::string &key, bool *option, bool defaultValue, const std::string &descriptionKey = "", const std::string &categoryKey = "");
	OptionDef(const std::string &key, int *option, int defaultValue, const std::string &descriptionKey = "", const std::string &categoryKey = "");
	OptionDef(const std::string &key, SDLKey *option, SDLKey defaultValue, const std::string &descriptionKey = "", const std::string &categoryKey = "");
	OptionDef(const std::string &key, std::string *option, const char *defaultValue, const std::string &descriptionKey = "", const std::string &categoryKey = "");

	const std::string &getKey() const { return _key; }
	const std::string &getDescriptionKey() const { return _descriptionKey; }
	const std::string &getCategoryKey() const { return _categoryKey; }
	OptionType getType() const { return _type; }

	/// The global of a boolean option; throws Exception for any other kind.
	bool &asBool() const;
	/// The global of an integer option (key options refused); throws Exception otherwise.
	int &asInt() const;
	/// The global of a key option; throws Exception for any other kind.
	SDLKey &asKey() const;

	/// Sets the global to its default.
	void reset() const;
	/// Sets the global from the "options" map of an options file; a missing value or
	/// one that does not convert gives the default.
	void load(const YAML::Node &node) const;
	/// Writes the global's value into a map node under the key.
	void save(YAML::Node &node) const;
	/// Takes the value given on the command line (Options::commandLine), if any.
	void applyCommandLine() const;

private:
	std::string _key;
	std::string _descriptionKey;
	std::string _categoryKey;
	OptionType _type;
	union
	{
		bool *b;
		int *i;
		SDLKey *k;
		std::string *s;
	} _target;
	union
	{
		bool b;
		int i;
		SDLKey k;
		const char *s;
	} _default;
};

}
