#pragma once
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class RuleItem;

/// A tank with its rounds and the craft space it takes.
class Vehicle
{
public:
	Vehicle(const RuleItem *rule, int ammo, int size);
	void load(const YAML::Node &node);
	YAML::Node save() const;

	const RuleItem *getRules() const { return _rule; }
	int getAmmo() const { return _ammo; }
	void setAmmo(int ammo) { _ammo = ammo; }
	int getSize() const { return _size; }

private:
	const RuleItem *_rule;
	int _ammo;
	int _size;
};

}
