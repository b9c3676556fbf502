/*
 * Stores a waypoint as its place and an id, in two forms: save writes the full record that load
 * reads, and saveId a reference for others to find it by, which also names the type.
 */
#include "Waypoint.h"
#include "Engine/Language.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

Waypoint::Waypoint() : _id(0)
{
}

Waypoint::~Waypoint()
{
}

void Waypoint::load(const SaveNode &node)
{
	Target::load(node);
	readKeyNotNegative(node, "id", _id);
}

void Waypoint::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	saveKeys(out);
	writeKey(out, "id", _id);
	out << YAML::EndMap;
}

void Waypoint::saveId(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	saveKeys(out);
	writeKey(out, "type", "STR_WAYPOINT");
	writeKey(out, "id", _id);
	out << YAML::EndMap;
}

std::wstring Waypoint::getName(const Language *language) const
{
	return language->lookup("STR_WAY_POINT_").withArg(_id).text();
}

}
