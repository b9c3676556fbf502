#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// The rule from which recruits are rolled.
class RuleSoldier
{
public:
	explicit RuleSoldier(const std::string &type);
	void load(const YAML::Node &node);
	const std::string &getType() const { return _type; }

private:
	std::string _type;
};

}
