#pragma once
#include <string>
#include <vector>
#include "Target.h"

namespace Orvane
{

class RuleCraft;
class Base;
class CraftWeapon;
class ItemStock;
class Vehicle;
class Ruleset;
class Campaign;

/// One of the player's aircraft, with its weapons, cargo and vehicles.
class Craft : public Target
{
public:
	/// Status words.
	static const char *const READY;
	static const char *const OUT;
	static const char *const REARMING;

	/// At the base's position, one empty slot per weapon mount; an id of 0 is left unset.
	Craft(const RuleCraft *rule, Base *base, int id);
	~Craft() override;
	Craft(const Craft &) = delete;
	Craft &operator=(const Craft &) = delete;

	/// Weapons, cargo and vehicles the rules lack are dropped.
	void load(const YAML::Node &node, const Ruleset *rules, Campaign *campaign);
	YAML::Node save() const override;
	YAML::Node saveId() const override;
	std::wstring getName(const Language *language) const override;

	const RuleCraft *getRules() const { return _rule; }
	Base *getBase() const { return _base; }
	void setBase(Base *base) { _base = base; }
	int getId() const { return _id; }
	void setId(int id) { _id = id; }
	const std::string &getStatus() const { return _status; }
	void setStatus(const std::string &status) { _status = status; }
	/// One entry per mount; an empty mount holds none. Owned.
	std::vector<CraftWeapon *> *getWeapons() { return &_weapons; }
	ItemStock *getItems() { return _items; }
	const ItemStock *getItems() const { return _items; }
	/// Owned.
	std::vector<Vehicle *> *getVehicles() { return &_vehicles; }

private:
	const RuleCraft *_rule;
	Base *_base;
	int _id;
	std::vector<CraftWeapon *> _weapons;
	ItemStock *_items;
	std::vector<Vehicle *> _vehicles;
	std::string _status;
};

}
