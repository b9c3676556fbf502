/*
 * Holds one facility's rule values: the constructor sets defaults, load overwrites those an entry
 * gives, and the getters return what is stored without further work. load may run again on the
 * same object, and keys left out keep their values. Numbers aren't range-checked apart from the
 * offset sprites and sounds.
 */
#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A kind of facility a base can build, with its costs, capacities and defences.
class RuleBaseFacility
{
public:
	// Starts with size 1, no flags, both sprites at -1 and the other numbers at 0.
	explicit RuleBaseFacility(const std::string &type);
	/// Reads the keys the entry gives; listOrder is taken when the rule has none of its own.
	void load(const YAML::Node &node, int modOffset, int listOrder);

	const std::string &getType() const { return _type; }
	// A reference into the rule: a later load that gives the list changes what it shows.
	const std::vector<std::string> &getRequirements() const { return _requires; }
	// Already includes the mod offset, so a caller must not add it again; -1 until an entry gives
	// one.
	int getSpriteShape() const { return _spriteShape; }
	int getSpriteFacility() const { return _spriteFacility; }
	bool isLift() const { return _lift; }
	bool isHyperwave() const { return _hyper; }
	bool isMindShield() const { return _mind; }
	bool isGravShield() const { return _grav; }
	int getSize() const { return _size; }
	int getBuildCost() const { return _buildCost; }
	int getBuildTime() const { return _buildTime; }
	int getMonthlyCost() const { return _monthlyCost; }
	int getStorage() const { return _storage; }
	int getPersonnel() const { return _personnel; }
	int getAliens() const { return _aliens; }
	int getCrafts() const { return _crafts; }
	int getLaboratories() const { return _labs; }
	int getWorkshops() const { return _workshops; }
	int getPsiLabs() const { return _psiLabs; }
	int getRadarRange() const { return _radarRange; }
	int getRadarChance() const { return _radarChance; }
	int getDefenseValue() const { return _defense; }
	int getHitRatio() const { return _hitRatio; }
	int getFireSound() const { return _fireSound; }
	int getHitSound() const { return _hitSound; }
	std::string getMapName() const { return _mapName; }
	int getListOrder() const { return _listOrder; }

private:
	std::string _type;
	// Replaced whole by an entry that lists requirements, not merged.
	std::vector<std::string> _requires;
	int _spriteShape, _spriteFacility;
	bool _lift, _hyper, _mind, _grav;
	int _size, _buildCost, _buildTime, _monthlyCost;
	int _storage, _personnel, _aliens, _crafts, _labs, _workshops, _psiLabs;
	// The two sounds are stored with the mod offset added, like the sprites.
	int _radarRange, _radarChance, _defense, _hitRatio, _fireSound, _hitSound;
	std::string _mapName;
	// 0 until the first load, which fills it from the entry or from its listOrder argument.
	int _listOrder;
};

}
