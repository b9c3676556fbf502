#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// One choice of equipment for a deployed alien: item names in order.
struct ItemSet
{
	std::vector<std::string> items;
};

}

namespace YAML
{

/// A sequence of item names.
template <>
struct convert<Orvane::ItemSet>
{
	static bool decode(const Node &node, Orvane::ItemSet &set);
};

}
