#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A kind of alien mission.
class RuleAlienMission
{
public:
	explicit RuleAlienMission(const std::string &type);
	void load(const YAML::Node &node);
	const std::string &getType() const { return _type; }

private:
	std::string _type;
};

}
