#pragma once
#include <string>
#include <yaml-cpp/yaml.h>
#include "UnitStats.h"

namespace Orvane
{

/// A battle unit that is not a recruited soldier: aliens, civilians and the like.
class RuleUnit
{
public:
	explicit RuleUnit(const std::string &type);
	/// Reads the keys the entry gives; sounds beyond the built-in set get modOffset added.
	void load(const YAML::Node &node, int modOffset);

	const std::string &getType() const { return _type; }
	const std::string &getRace() const { return _race; }
	std::string getRank() const { return _rank; }
	const UnitStats &getStats() const { return _stats; }
	std::string getArmor() const { return _armor; }
	int getStandHeight() const { return _standHeight; }
	int getKneelHeight() const { return _kneelHeight; }
	int getFloatHeight() const { return _floatHeight; }
	int getValue() const { return _value; }
	int getDeathSound() const { return _deathSound; }
	int getAggroSound() const { return _aggroSound; }
	int getMoveSound() const { return _moveSound; }
	int getIntelligence() const { return _intelligence; }
	int getAggression() const { return _aggression; }
	int getEnergyRecovery() const { return _energyRecovery; }
	int getSpecialAbility() const { return _specab; }
	std::string getSpawnUnit() const { return _spawnUnit; }
	bool isLivingWeapon() const { return _livingWeapon; }
	/// The item a living weapon fights with: the race without its first four
	/// characters, followed by "_WEAPON".
	std::string getLivingWeaponItem() const;

private:
	std::string _type, _race, _rank;
	UnitStats _stats;
	std::string _armor;
	int _standHeight, _kneelHeight, _floatHeight, _value;
	int _deathSound, _aggroSound, _moveSound;
	int _intelligence, _aggression, _energyRecovery, _specab;
	std::string _spawnUnit;
	bool _livingWeapon;
};

}
