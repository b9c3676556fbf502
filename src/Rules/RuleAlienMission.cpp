#include "RuleAlienMission.h"

namespace Orvane
{

RuleAlienMission::RuleAlienMission(const std::string &type) : _type(type)
{
}

void RuleAlienMission::load(const YAML::Node &node)
{
	_type = node["type"].as<std::string>(_type);
}

}
