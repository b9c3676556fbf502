#include "RuleUnit.h"

namespace Orvane
{

RuleUnit::RuleUnit(const std::string &type) : _type(type)
{
}

void RuleUnit::load(const YAML::Node &node, int modOffset)
{
	(void)modOffset;
	_type = node["type"].as<std::string>(_type);
}

}
