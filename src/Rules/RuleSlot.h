#pragma once
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// One cell of an inventory section: column and row from the section's position.
struct RuleSlot
{
	int x = 0;
	int y = 0;
};

}

namespace YAML
{

/// A sequence of exactly two integers [x, y].
template <>
struct convert<Orvane::RuleSlot>
{
	static bool decode(const Node &node, Orvane::RuleSlot &slot);
};

}
