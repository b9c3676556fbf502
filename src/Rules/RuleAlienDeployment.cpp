#include "RuleAlienDeployment.h"

namespace Orvane
{

RuleAlienDeployment::RuleAlienDeployment(const std::string &type) : _type(type)
{
}

void RuleAlienDeployment::load(const YAML::Node &node)
{
	_type = node["type"].as<std::string>(_type);
}

}
