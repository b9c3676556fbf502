#include "Vehicle.h"
#include "Rules/RuleItem.h"
#include "YamlRead.h"

namespace Orvane
{

Vehicle::Vehicle(const RuleItem *rule, int ammo, int size) : _rule(rule), _ammo(ammo), _size(size)
{
}

void Vehicle::load(const YAML::Node &node)
{
	readKeyNotNegative(node, "ammo", _ammo);
	readKeyNotNegative(node, "size", _size);
}

YAML::Node Vehicle::save() const
{
	YAML::Node node;
	node["type"] = _rule->getType();
	node["ammo"] = _ammo;
	node["size"] = _size;
	return node;
}

}
