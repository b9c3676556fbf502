#include "RuleTerrain.h"

namespace Orvane
{

RuleTerrain::RuleTerrain(const std::string &name) : _name(name)
{
}

void RuleTerrain::load(const YAML::Node &node, Ruleset *ruleset)
{
	(void)ruleset;
	_name = node["name"].as<std::string>(_name);
}

}
