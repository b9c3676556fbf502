#pragma once
#include <cmath>
#include <string>
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"
#include "Engine/Exception.h"

namespace Orvane
{

/// Reads node[key] into value when the key is present; a value of the wrong form
/// raises the YAML library's conversion error, an absent key keeps the value.
template <typename T>
void readKey(const SaveNode &node, const char *key, T &value)
{
	if (const SaveNode &entry = node[key])
		value = entry.as<T>();
}

/// The error for a value the game cannot work with, naming its key.
inline Exception outOfRange(const char *key, const SaveNode &entry, const std::string &range)
{
	const std::string text = entry.IsScalar() ? entry.Scalar() : std::string("value");
	return Exception(std::string("'") + key + "' " + text + " is out of range (" + range + ")");
}

/// The value of entry, the value of key, for a number the game relies on staying within
/// min and max: any other value raises Exception naming the key.
template <typename T>
T valueInRange(const SaveNode &entry, const char *key, T min, T max)
{
	const T read = entry.as<T>();
	if (!(read >= min && read <= max))
		throw outOfRange(key, entry, std::to_string(min) + " to " + std::to_string(max));
	return read;
}

/// As readKey, with valueInRange's check.
template <typename T>
void readKeyInRange(const SaveNode &node, const char *key, T &value, T min, T max)
{
	if (const SaveNode &entry = node[key])
		value = valueInRange(entry, key, min, max);
}

/// As readKey, for a count or a time that is never negative.
template <typename T>
void readKeyNotNegative(const SaveNode &node, const char *key, T &value)
{
	if (const SaveNode &entry = node[key])
	{
		const T read = entry.as<T>();
		if (read < 0)
			throw outOfRange(key, entry, "0 or more");
		value = read;
	}
}

/// As readKey, for a real number that must be finite (positions and speeds).
inline void readFiniteKey(const SaveNode &node, const char *key, double &value)
{
	if (const SaveNode &entry = node[key])
	{
		const double read = entry.as<double>();
		if (!std::isfinite(read))
			throw outOfRange(key, entry, "a finite number");
		value = read;
	}
}

/// As readKey, for a text that must be one of the given words.
template <size_t N>
void readKeyOneOf(const SaveNode &node, const char *key, std::string &value, const char *const (&words)[N])
{
	if (const SaveNode &entry = node[key])
	{
		const std::string read = entry.as<std::string>();
		std::string range;
		for (const char *word : words)
		{
			if (read == word)
			{
				value = read;
				return;
			}
			range += (range.empty() ? "" : ", ") + std::string(word);
		}
		throw outOfRange(key, entry, range);
	}
}

}
