/*
 * Loads armour rules over the values already held and derives two things from them: the world map
 * corpse from the battle corpse, and the aiming shift from the drawing routine. The order inside
 * load matters, because explicit keys must be read after the defaults they override.
 */
#include "RuleArmor.h"
#include <algorithm>
#include "Engine/Exception.h"

namespace Orvane
{

// Gives the constant storage, which binding a reference to it needs.
const int RuleArmor::DAMAGE_TYPES;

RuleArmor::RuleArmor(const std::string &type)
	: _type(type), _frontArmor(0), _sideArmor(0), _rearArmor(0), _underArmor(0), _drawingRoutine(0),
	  _movementType(0), _size(1), _weight(0), _deathFrames(3), _constantAnimation(false), _aimingShift(true)
{
	// Neutral factors, so damage types that no entry lists are neither raised nor lowered.
	std::fill(std::begin(_damageModifier), std::end(_damageModifier), 1.0f);
}

void RuleArmor::load(const YAML::Node &node)
{
	_type = node["type"].as<std::string>(_type);
	_spriteSheet = node["spriteSheet"].as<std::string>(_spriteSheet);
	_spriteInv = node["spriteInv"].as<std::string>(_spriteInv);

	bool corpseGiven = false;
	// A single corpseItem wins: corpseBattle is then not looked at.
	if (const YAML::Node item = node["corpseItem"]; item && item.IsScalar())
	{
		_corpseBattle.assign(1, item.as<std::string>());
		corpseGiven = true;
	}
	else if (const YAML::Node list = node["corpseBattle"]; list && list.IsSequence())
	{
		// Checked before it is stored, so an empty list leaves the old corpse in place and front()
		// below has an item.
		std::vector<std::string> corpse = list.as<std::vector<std::string>>();
		if (corpse.empty())
			throw Exception("armour " + _type + ": 'corpseBattle' is empty");
		_corpseBattle = corpse;
		corpseGiven = true;
	}
	if (corpseGiven)
		_corpseGeo = _corpseBattle.front();
	// Read after the derived value, so an explicit corpseGeo overrides the first battle corpse.
	_corpseGeo = node["corpseGeo"].as<std::string>(_corpseGeo);
	_storeItem = node["storeItem"].as<std::string>(_storeItem);

	_frontArmor = node["frontArmor"].as<int>(_frontArmor);
	_sideArmor = node["sideArmor"].as<int>(_sideArmor);
	_rearArmor = node["rearArmor"].as<int>(_rearArmor);
	_underArmor = node["underArmor"].as<int>(_underArmor);
	_drawingRoutine = node["drawingRoutine"].as<int>(_drawingRoutine);
	_movementType = node["movementType"].as<int>(_movementType);
	_size = node["size"].as<int>(_size);
	_weight = node["weight"].as<int>(_weight);
	_stats.mergeFrom(node["stats"]);
	if (const YAML::Node modifiers = node["damageModifier"]; modifiers && modifiers.IsSequence())
	{
		// Extra modifiers are dropped; a list of 4 changes types 0 to 3 and keeps the rest.
		const size_t count = std::min(modifiers.size(), static_cast<size_t>(DAMAGE_TYPES));
		for (size_t i = 0; i < count; ++i)
			_damageModifier[i] = modifiers[i].as<float>();
	}
	if (const YAML::Node set = node["loftempsSet"]; set && set.IsSequence())
		_loftempsSet = set.as<std::vector<int>>();
	// Appended after the set is read; the other way round, the set would overwrite it.
	if (const YAML::Node one = node["loftemps"])
		_loftempsSet.push_back(one.as<int>());
	_deathFrames = node["deathFrames"].as<int>(_deathFrames);
	_constantAnimation = node["constantAnimation"].as<bool>(_constantAnimation);

	// Worked out again on each load from the routine now in force, so a later entry that changes
	// the routine changes the shift too.
	switch (_drawingRoutine)
	{
	case 0: case 1: case 4: case 6: case 10: case 13: case 14: case 16: case 17:
		_aimingShift = true;
		break;
	default:
		_aimingShift = false;
		break;
	}
}

float RuleArmor::getDamageModifier(int damageType) const
{
	if (damageType < 0 || damageType >= DAMAGE_TYPES)
		return 1.0f;
	return _damageModifier[damageType];
}

}
