#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "UnitStats.h"

namespace Orvane
{

/// What a battle unit wears: armour per side, pictures, size, corpse, stat bonus,
/// damage resistance and the voxel shapes of its body.
class RuleArmor
{
public:
	/// Damage types 0 to 9 each have a modifier.
	static const int DAMAGE_TYPES = 10;

	explicit RuleArmor(const std::string &type);
	/// Reads the keys the entry gives. An empty corpse list is refused: the corpse on
	/// the world map is its first item.
	void load(const YAML::Node &node);

	const std::string &getType() const { return _type; }
	const std::string &getSpriteSheet() const { return _spriteSheet; }
	const std::string &getSpriteInventory() const { return _spriteInv; }
	std::string getCorpseGeo() const { return _corpseGeo; }
	std::string getStoreItem() const { return _storeItem; }
	const std::vector<std::string> &getCorpseBattlescape() const { return _corpseBattle; }
	int getFrontArmor() const { return _frontArmor; }
	int getSideArmor() const { return _sideArmor; }
	int getRearArmor() const { return _rearArmor; }
	int getUnderArmor() const { return _underArmor; }
	int getDrawingRoutine() const { return _drawingRoutine; }
	int getMovementType() const { return _movementType; }
	int getSize() const { return _size; }
	int getWeight() const { return _weight; }
	/// The factor for damage of that type; 1 for a number outside 0 to 9.
	float getDamageModifier(int damageType) const;
	std::vector<int> getLoftempsSet() const { return _loftempsSet; }
	const UnitStats &getStats() const { return _stats; }
	int getDeathFrames() const { return _deathFrames; }
	bool getConstantAnimation() const { return _constantAnimation; }
	/// Whether an aiming unit is drawn 16 pixels further left.
	bool hasAimingShift() const { return _aimingShift; }

private:
	std::string _type, _spriteSheet, _spriteInv, _corpseGeo, _storeItem;
	std::vector<std::string> _corpseBattle;
	int _frontArmor, _sideArmor, _rearArmor, _underArmor;
	int _drawingRoutine, _movementType, _size, _weight;
	float _damageModifier[DAMAGE_TYPES];
	std::vector<int> _loftempsSet;
	UnitStats _stats;
	int _deathFrames;
	bool _constantAnimation;
	bool _aimingShift;
};

}
