#include "OptionDef.h"
#include "Exception.h"
#include "Logger.h"
#include "Options.h"
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

namespace
{

std::string lowerCase(const std::string &text)
{
	std::string out = text;
	for (char &c : out)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return out;
}

/// "true" or "false" after leading blanks; anything after the word is ignored.
bool readBool(const std::string &text, bool &value)
{
	size_t start = 0;
	while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
		++start;
	if (text.compare(start, 4, "true") == 0)
	{
		value = true;
		return true;
	}
	if (text.compare(start, 5, "false") == 0)
	{
		value = false;
		return true;
	}
	return false;
}

/// A decimal integer after leading blanks, with an optional sign; anything after the
/// digits is ignored. Numbers beyond int do not read.
bool readInt(const std::string &text, int &value)
{
	const char *begin = text.c_str();
	char *end = nullptr;
	errno = 0;
	long number = std::strtol(begin, &end, 10);
	if (end == begin || errno == ERANGE || number < INT_MIN || number > INT_MAX)
		return false;
	value = static_cast<int>(number);
	return true;
}

/// SDL only knows keys below SDLK_LAST; anything else would be no key of the enum.
bool validKey(int number)
{
	return number >= 0 && number < SDLK_LAST;
}

}

OptionDef::OptionDef(const std::string &key, bool *option, bool defaultValue, const std::string &descriptionKey, const std::string &categoryKey) :
	_key(key), _descriptionKey(descriptionKey), _categoryKey(categoryKey), _type(OPTION_BOOL)
{
	_target.b = option;
	_default.b = defaultValue;
}

OptionDef::OptionDef(const std::string &key, int *option, int defaultValue, const std::string &descriptionKey, const std::string &categoryKey) :
	_key(key), _descriptionKey(descriptionKey), _categoryKey(categoryKey), _type(OPTION_INT)
{
	_target.i = option;
	_default.i = defaultValue;
}

OptionDef::OptionDef(const std::string &key, SDLKey *option, SDLKey defaultValue, const std::string &descriptionKey, const std::string &categoryKey) :
	_key(key), _descriptionKey(descriptionKey), _categoryKey(categoryKey), _type(OPTION_KEY)
{
	_target.k = option;
	_default.k = defaultValue;
}

OptionDef::OptionDef(const std::string &key, std::string *option, const char *defaultValue, const std::string &descriptionKey, const std::string &categoryKey) :
	_key(key), _descriptionKey(descriptionKey), _categoryKey(categoryKey), _type(OPTION_STRING)
{
	_target.s = option;
	_default.s = defaultValue;
}

bool &OptionDef::asBool() const
{
	if (_type != OPTION_BOOL)
		throw Exception(_key + " is not a boolean!");
	return *_target.b;
}

int &OptionDef::asInt() const
{
	if (_type != OPTION_INT)
		throw Exception(_key + " is not an integer!");
	return *_target.i;
}

SDLKey &OptionDef::asKey() const
{
	if (_type != OPTION_KEY)
		throw Exception(_key + " is not a key!");
	return *_target.k;
}

void OptionDef::reset() const
{
	switch (_type)
	{
	case OPTION_BOOL:
		*_target.b = _default.b;
		break;
	case OPTION_INT:
		*_target.i = _default.i;
		break;
	case OPTION_KEY:
		*_target.k = _default.k;
		break;
	case OPTION_STRING:
		*_target.s = _default.s;
		break;
	}
}

void OptionDef::load(const YAML::Node &node) const
{
	const YAML::Node value = node[_key];
	// A value there that cannot be used is said in the log: the player finds why a setting
	// did not stick. A missing or empty one simply takes the default.
	const bool given = value.IsDefined() && !value.IsNull();
	const auto takeDefault = [this, &value](const char *why, const std::string &fallback)
	{
		const std::string shown = value.IsScalar() ? value.Scalar() : value.IsMap() ? "a map" : "a list";
		Log(LOG_WARNING) << "Option " << _key << ": " << shown
						 << " " << why << "; its default " << fallback << " is taken";
	};
	switch (_type)
	{
	case OPTION_BOOL:
	{
		bool read = false;
		const bool converts = given && YAML::convert<bool>::decode(value, read);
		*_target.b = converts ? read : _default.b;
		if (given && !converts)
			takeDefault("is not true or false", _default.b ? "true" : "false");
		break;
	}
	case OPTION_INT:
	{
		int read = 0;
		const bool converts = given && YAML::convert<int>::decode(value, read);
		*_target.i = converts ? read : _default.i;
		if (given && !converts)
			takeDefault("is not a whole number", std::to_string(_default.i));
		break;
	}
	case OPTION_KEY:
	{
		int read = 0;
		const bool converts = given && YAML::convert<int>::decode(value, read);
		*_target.k = converts && validKey(read) ? static_cast<SDLKey>(read) : _default.k;
		if (given && !(converts && validKey(read)))
			takeDefault(converts ? "is no key" : "is not a whole number", std::to_string(int(_default.k)));
		break;
	}
	case OPTION_STRING:
		// A null value (an empty "key:") is no text; the library would read it as "null".
		*_target.s = value.IsDefined() && value.IsScalar() ? value.Scalar() : std::string(_default.s);
		if (given && !value.IsScalar())
			takeDefault("is not a text", "\"" + std::string(_default.s) + "\"");
		break;
	}
}

void OptionDef::save(YAML::Node &node) const
{
	switch (_type)
	{
	case OPTION_BOOL:
		node[_key] = *_target.b;
		break;
	case OPTION_INT:
		node[_key] = *_target.i;
		break;
	case OPTION_KEY:
		node[_key] = static_cast<int>(*_target.k);
		break;
	case OPTION_STRING:
		node[_key] = *_target.s;
		break;
	}
}

void OptionDef::applyCommandLine() const
{
	auto found = Options::commandLine.find(lowerCase(_key));
	if (found == Options::commandLine.end())
		return;
	const std::string &text = found->second;
	// A value that does not read as the option's kind leaves the option as it was.
	switch (_type)
	{
	case OPTION_BOOL:
		readBool(text, *_target.b);
		break;
	case OPTION_INT:
		readInt(text, *_target.i);
		break;
	case OPTION_KEY:
	{
		int number;
		if (readInt(text, number) && validKey(number))
			*_target.k = static_cast<SDLKey>(number);
		break;
	}
	case OPTION_STRING:
		*_target.s = text;
		break;
	}
}

}
