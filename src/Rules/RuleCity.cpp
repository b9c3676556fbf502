#include "RuleCity.h"

namespace Orvane
{

namespace
{

/// Degrees from the file become radians; an absent or unreadable angle keeps the value.
void readAngle(const YAML::Node &node, double &radians)
{
	double degrees;
	if (node && YAML::convert<double>::decode(node, degrees))
		radians = degrees * 3.141592653589793 / 180;
}

}

RuleCity::RuleCity() : _lon(0.0), _lat(0.0)
{
}

void RuleCity::load(const YAML::Node &node)
{
	_name = node["name"].as<std::string>(_name);
	readAngle(node["lon"], _lon);
	readAngle(node["lat"], _lat);
}

}
