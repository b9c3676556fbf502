#pragma once
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// Reads node[key] into value when the key is present; a value of the wrong form
/// raises the YAML library's conversion error, an absent key keeps the value.
template <typename T>
void readKey(const YAML::Node &node, const char *key, T &value)
{
	if (const YAML::Node entry = node[key])
		value = entry.as<T>();
}

}
