#include "Waypoint.h"
#include "Engine/Language.h"
#include "YamlRead.h"

namespace Orvane
{

Waypoint::Waypoint() : _id(0)
{
}

Waypoint::~Waypoint()
{
}

void Waypoint::load(const YAML::Node &node)
{
	Target::load(node);
	readKeyNotNegative(node, "id", _id);
}

YAML::Node Waypoint::save() const
{
	YAML::Node node = Target::save();
	node["id"] = _id;
	return node;
}

YAML::Node Waypoint::saveId() const
{
	YAML::Node node = Target::saveId();
	node["type"] = "STR_WAYPOINT";
	node["id"] = _id;
	return node;
}

std::wstring Waypoint::getName(const Language *language) const
{
	return language->lookup("STR_WAY_POINT_").withArg(_id).text();
}

}
