/*
 * Loads facility rules over the values already held, so several entries can build up one facility.
 * Picture and sound numbers go through loadModNumber, which moves the mod's own numbers past the
 * built-in ones; the other numbers are taken as written.
 */
#include "RuleBaseFacility.h"
#include "ModOffset.h"

namespace Orvane
{

namespace
{

// The last picture and sound numbers of the built-in sets.
const int LAST_BUILTIN_SPRITE = 33;
// The last number that is kept without the mod offset.
const int LAST_BUILTIN_SOUND = 13;

}

// The pictures start at -1, while both sounds start at 0, which is itself a number in the built-in
// range.
RuleBaseFacility::RuleBaseFacility(const std::string &type)
	: _type(type), _spriteShape(-1), _spriteFacility(-1), _lift(false), _hyper(false), _mind(false),
	  _grav(false), _size(1), _buildCost(0), _buildTime(0), _monthlyCost(0), _storage(0), _personnel(0),
	  _aliens(0), _crafts(0), _labs(0), _workshops(0), _psiLabs(0), _radarRange(0), _radarChance(0),
	  _defense(0), _hitRatio(0), _fireSound(0), _hitSound(0), _listOrder(0)
{
}

void RuleBaseFacility::load(const YAML::Node &node, int modOffset, int listOrder)
{
	_type = node["type"].as<std::string>(_type);
	if (const YAML::Node list = node["requires"]; list && list.IsSequence())
		_requires = list.as<std::vector<std::string>>();
	// Built after the type is read, so that an out of range error names the facility as this entry
	// calls it.
	const std::string rule = "facility " + _type;
	// With an offset of 1000, 33 stays 33 and 34 becomes 1034. A key the entry leaves out isn't
	// touched, so the offset is never added to a stored number again.
	loadModNumber(node, "spriteShape", _spriteShape, LAST_BUILTIN_SPRITE, modOffset, rule);
	loadModNumber(node, "spriteFacility", _spriteFacility, LAST_BUILTIN_SPRITE, modOffset, rule);
	_lift = node["lift"].as<bool>(_lift);
	_hyper = node["hyper"].as<bool>(_hyper);
	_mind = node["mind"].as<bool>(_mind);
	_grav = node["grav"].as<bool>(_grav);
	_size = node["size"].as<int>(_size);
	_buildCost = node["buildCost"].as<int>(_buildCost);
	_buildTime = node["buildTime"].as<int>(_buildTime);
	_monthlyCost = node["monthlyCost"].as<int>(_monthlyCost);
	_storage = node["storage"].as<int>(_storage);
	_personnel = node["personnel"].as<int>(_personnel);
	_aliens = node["aliens"].as<int>(_aliens);
	_crafts = node["crafts"].as<int>(_crafts);
	_labs = node["labs"].as<int>(_labs);
	_workshops = node["workshops"].as<int>(_workshops);
	_psiLabs = node["psiLabs"].as<int>(_psiLabs);
	_radarRange = node["radarRange"].as<int>(_radarRange);
	_radarChance = node["radarChance"].as<int>(_radarChance);
	_defense = node["defense"].as<int>(_defense);
	_hitRatio = node["hitRatio"].as<int>(_hitRatio);
	loadModNumber(node, "fireSound", _fireSound, LAST_BUILTIN_SOUND, modOffset, rule);
	loadModNumber(node, "hitSound", _hitSound, LAST_BUILTIN_SOUND, modOffset, rule);
	_mapName = node["mapName"].as<std::string>(_mapName);
	_listOrder = node["listOrder"].as<int>(_listOrder);
	// 0 counts as no order. Once a first load has stored, say, 500, a later load without the key
	// keeps 500 whatever listOrder it passes.
	if (_listOrder == 0)
		_listOrder = listOrder;
}

}
