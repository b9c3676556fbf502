/*
 * Reads a battle unit from YAML and derives the item name of a living weapon from its race. Absent
 * keys keep their present values. The three sound numbers go through loadModNumber, which is given
 * the mod offset and the last built-in sound number.
 */
#include "RuleUnit.h"
#include <algorithm>
#include "ModOffset.h"

namespace Orvane
{

namespace
{

const int LAST_BUILTIN_SOUND = 54;
// Race names start with "STR_"; the weapon is named after the rest.
const size_t RACE_PREFIX = 4;

}

RuleUnit::RuleUnit(const std::string &type)
	: _type(type), _standHeight(0), _kneelHeight(0), _floatHeight(0), _value(0), _deathSound(0),
	  _aggroSound(-1), _moveSound(-1), _intelligence(0), _aggression(0), _energyRecovery(30), _specab(0),
	  _livingWeapon(false)
{
}

void RuleUnit::load(const YAML::Node &node, int modOffset)
{
	_type = node["type"].as<std::string>(_type);
	_race = node["race"].as<std::string>(_race);
	_rank = node["rank"].as<std::string>(_rank);
	_stats.mergeFrom(node["stats"]);
	_armor = node["armor"].as<std::string>(_armor);
	_standHeight = node["standHeight"].as<int>(_standHeight);
	_kneelHeight = node["kneelHeight"].as<int>(_kneelHeight);
	_floatHeight = node["floatHeight"].as<int>(_floatHeight);
	_value = node["value"].as<int>(_value);
	_intelligence = node["intelligence"].as<int>(_intelligence);
	_aggression = node["aggression"].as<int>(_aggression);
	_energyRecovery = node["energyRecovery"].as<int>(_energyRecovery);
	_specab = node["specab"].as<int>(_specab);
	_spawnUnit = node["spawnUnit"].as<std::string>(_spawnUnit);
	_livingWeapon = node["livingWeapon"].as<bool>(_livingWeapon);
	// Built after the type is read, so it carries the entry's own type when one is given.
	const std::string rule = "unit " + _type;
	loadModNumber(node, "deathSound", _deathSound, LAST_BUILTIN_SOUND, modOffset, rule);
	loadModNumber(node, "aggroSound", _aggroSound, LAST_BUILTIN_SOUND, modOffset, rule);
	loadModNumber(node, "moveSound", _moveSound, LAST_BUILTIN_SOUND, modOffset, rule);
}

// STR_FLOATER becomes FLOATER_WEAPON. A race of four characters or fewer gives just _WEAPON, and
// one without the prefix still loses its first four characters.
std::string RuleUnit::getLivingWeaponItem() const
{
	// A race shorter than the prefix loses all of it rather than failing.
	return _race.substr(std::min(RACE_PREFIX, _race.size())) + "_WEAPON";
}

}
