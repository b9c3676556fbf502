#include "RuleCraftWeapon.h"

namespace Orvane
{

RuleCraftWeapon::RuleCraftWeapon(const std::string &type) : _type(type)
{
}

void RuleCraftWeapon::load(const YAML::Node &node, int modOffset)
{
	(void)modOffset;
	_type = node["type"].as<std::string>(_type);
	_launcher = node["launcher"].as<std::string>(_launcher);
}

}
