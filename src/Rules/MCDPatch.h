#pragma once
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// Corrections that the rule files make to the records of one tile set.
class MCDPatch
{
public:
	MCDPatch();
	void load(const YAML::Node &node);
};

}
