#include "CraftWeapon.h"
#include <algorithm>
#include "Rules/RuleCraftWeapon.h"
#include "YamlRead.h"

namespace Orvane
{

CraftWeapon::CraftWeapon(const RuleCraftWeapon *rule, int ammo) : _rule(rule), _ammo(ammo), _rearming(false)
{
}

void CraftWeapon::load(const YAML::Node &node)
{
	readKey(node, "ammo", _ammo);
	readKey(node, "rearming", _rearming);
}

YAML::Node CraftWeapon::save() const
{
	YAML::Node node;
	node["type"] = _rule->getType();
	node["ammo"] = _ammo;
	if (_rearming)
		node["rearming"] = _rearming;
	return node;
}

void CraftWeapon::setAmmo(int ammo)
{
	_ammo = std::max(0, std::min(ammo, _rule->getAmmoMax()));
}

}
