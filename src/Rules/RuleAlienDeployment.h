#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// How aliens are deployed on one kind of mission.
class RuleAlienDeployment
{
public:
	explicit RuleAlienDeployment(const std::string &type);
	void load(const YAML::Node &node);
	const std::string &getType() const { return _type; }

private:
	std::string _type;
};

}
