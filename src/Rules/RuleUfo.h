#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class Ruleset;

/// A kind of UFO.
class RuleUfo
{
public:
	explicit RuleUfo(const std::string &type);
	void load(const YAML::Node &node, Ruleset *ruleset);
	const std::string &getType() const { return _type; }

private:
	std::string _type;
};

}
