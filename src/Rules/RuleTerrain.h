#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class Ruleset;

/// A battle terrain.
class RuleTerrain
{
public:
	explicit RuleTerrain(const std::string &name);
	void load(const YAML::Node &node, Ruleset *ruleset);
	const std::string &getName() const { return _name; }

private:
	std::string _name;
};

}
