#include "RuleArmor.h"

namespace Orvane
{

RuleArmor::RuleArmor(const std::string &type) : _type(type)
{
}

void RuleArmor::load(const YAML::Node &node)
{
	_type = node["type"].as<std::string>(_type);
	_storeItem = node["storeItem"].as<std::string>(_storeItem);
}

}
