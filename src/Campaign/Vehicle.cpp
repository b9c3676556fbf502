/*
 * Saves a vehicle's rounds and size along with its rule's type. The type is written but not read
 * back by load, so the rule has to be chosen before the vehicle is built.
 */
#include "Vehicle.h"
#include "Rules/RuleItem.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

Vehicle::Vehicle(const RuleItem *rule, int ammo, int size) : _rule(rule), _ammo(ammo), _size(size)
{
}

void Vehicle::load(const SaveNode &node)
{
	readKeyNotNegative(node, "ammo", _ammo);
	readKeyNotNegative(node, "size", _size);
}

void Vehicle::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	writeKey(out, "type", _rule->getType());
	writeKey(out, "ammo", _ammo);
	writeKey(out, "size", _size);
	out << YAML::EndMap;
}

}
