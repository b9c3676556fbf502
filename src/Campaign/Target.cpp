#include "Target.h"
#include "YamlRead.h"

namespace Orvane
{

Target::Target() : _lon(0.0), _lat(0.0)
{
}

Target::~Target()
{
}

void Target::load(const YAML::Node &node)
{
	readKey(node, "lon", _lon);
	readKey(node, "lat", _lat);
}

YAML::Node Target::save() const
{
	YAML::Node node;
	node["lon"] = _lon;
	node["lat"] = _lat;
	return node;
}

YAML::Node Target::saveId() const
{
	YAML::Node node;
	node["lon"] = _lon;
	node["lat"] = _lat;
	return node;
}

}
