/*
 * Declares a vehicle as a rule plus two numbers that belong to this one vehicle.
 */
#pragma once
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"

namespace Orvane
{

class RuleItem;

/// A tank with its rounds and the craft space it takes.
class Vehicle
{
public:
	Vehicle(const RuleItem *rule, int ammo, int size);
	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;

	const RuleItem *getRules() const { return _rule; }
	void setRules(const RuleItem *rule) { _rule = rule; }
	int getAmmo() const { return _ammo; }
	void setAmmo(int ammo) { _ammo = ammo; }
	int getSize() const { return _size; }
	void setSize(int size) { _size = size; }

private:
	// Not owned: the rule must outlive the vehicle, and save reads through it, so it must not be
	// null by then.
	const RuleItem *_rule;
	int _ammo;
	int _size;
};

}
