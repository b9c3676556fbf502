#include "RuleSoldier.h"

namespace Orvane
{

RuleSoldier::RuleSoldier(const std::string &type) : _type(type)
{
}

void RuleSoldier::load(const YAML::Node &node)
{
	_type = node["type"].as<std::string>(_type);
}

}
