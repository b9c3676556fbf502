#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A battle unit that is not a recruited soldier.
class RuleUnit
{
public:
	explicit RuleUnit(const std::string &type);
	void load(const YAML::Node &node, int modOffset);
	const std::string &getType() const { return _type; }

private:
	std::string _type;
};

}
