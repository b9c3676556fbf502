#include "RuleCountry.h"

namespace Orvane
{

RuleCountry::RuleCountry(const std::string &type) : _type(type)
{
}

void RuleCountry::load(const YAML::Node &node)
{
	_type = node["type"].as<std::string>(_type);
}

}
