/*
 * Loads a city, passing both angles through readAngle with the fields that hold them.
 */
#include "RuleCity.h"
#include "GlobeAreas.h"

namespace Orvane
{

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
