#include "Craft.h"
#include <algorithm>
#include <memory>
#include "Base.h"
#include "CraftWeapon.h"
#include "Engine/Language.h"
#include "ItemStock.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Vehicle.h"
#include "YamlRead.h"

namespace Orvane
{

const char *const Craft::READY = "STR_READY";
const char *const Craft::OUT = "STR_OUT";
const char *const Craft::REARMING = "STR_REARMING";

Craft::Craft(const RuleCraft *rule, Base *base, int id)
	: _rule(rule), _base(base), _id(0), _items(new ItemStock()), _status(READY)
{
	if (id != 0)
		_id = id;
	_weapons.resize(std::max(0, _rule->getWeapons()), nullptr);
	if (_base)
	{
		_lon = _base->getLongitude();
		_lat = _base->getLatitude();
	}
}

Craft::~Craft()
{
	for (CraftWeapon *weapon : _weapons)
		delete weapon;
	delete _items;
	for (Vehicle *vehicle : _vehicles)
		delete vehicle;
}

void Craft::load(const YAML::Node &node, const Ruleset *rules, Campaign *campaign)
{
	(void)campaign;
	Target::load(node);
	readKey(node, "id", _id);
	if (const YAML::Node weapons = node["weapons"])
	{
		size_t slot = 0;
		for (YAML::const_iterator i = weapons.begin(); i != weapons.end() && slot < _weapons.size(); ++i, ++slot)
		{
			const std::string type = (*i)["type"].as<std::string>("0");
			const RuleCraftWeapon *rule = type == "0" ? nullptr : rules->getCraftWeapon(type);
			if (!rule)
				continue;
			auto weapon = std::make_unique<CraftWeapon>(rule, 0);
			weapon->load(*i);
			delete _weapons[slot];
			_weapons[slot] = weapon.release();
		}
	}
	if (const YAML::Node items = node["items"])
	{
		_items->load(items);
		const std::vector<std::string> &known = rules->getItemsList();
		std::vector<std::string> unknown;
		for (const auto &entry : _items->getContents())
			if (std::find(known.begin(), known.end(), entry.first) == known.end())
				unknown.push_back(entry.first);
		for (const std::string &type : unknown)
			_items->removeItem(type, _items->getItem(type));
	}
	if (const YAML::Node vehicles = node["vehicles"])
	{
		for (YAML::const_iterator i = vehicles.begin(); i != vehicles.end(); ++i)
		{
			const RuleItem *rule = rules->getItem((*i)["type"].as<std::string>(""));
			if (!rule)
				continue;
			auto vehicle = std::make_unique<Vehicle>(rule, 0, 4);
			vehicle->load(*i);
			_vehicles.push_back(vehicle.release());
		}
	}
	readKey(node, "status", _status);
}

YAML::Node Craft::save() const
{
	YAML::Node node = Target::save();
	node["type"] = _rule->getType();
	node["id"] = _id;
	for (const CraftWeapon *weapon : _weapons)
	{
		if (weapon)
		{
			node["weapons"].push_back(weapon->save());
		}
		else
		{
			YAML::Node empty;
			empty["type"] = "0";
			node["weapons"].push_back(empty);
		}
	}
	node["items"] = _items->save();
	for (const Vehicle *vehicle : _vehicles)
		node["vehicles"].push_back(vehicle->save());
	node["status"] = _status;
	return node;
}

YAML::Node Craft::saveId() const
{
	YAML::Node node = Target::saveId();
	node["type"] = _rule->getType();
	node["id"] = _id;
	return node;
}

std::wstring Craft::getName(const Language *language) const
{
	return language->lookup("STR_CRAFTNAME").withArg(language->lookup(_rule->getType())).withArg(_id).text();
}

}
