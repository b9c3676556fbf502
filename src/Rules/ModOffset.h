#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// Reads a sprite or sound number that a mod may add beyond the built-in set: only when
/// the entry gives the key as a number, the field becomes that number times scale, plus
/// the file's mod offset when the result is above lastBuiltIn. A number that would not
/// fit an int is refused with an Exception naming the rule and the key.
void loadModNumber(const YAML::Node &entry, const char *key, int &field, int lastBuiltIn, int modOffset,
	const std::string &rule, int scale = 1);

}
