#include "RuleCraftWeapon.h"
#include "Engine/Exception.h"

namespace Orvane
{

namespace
{

/// Sprites and sounds above these numbers are the mod's own.
const int BUILTIN_SPRITES = 5;
const int BUILTIN_SOUNDS = 13;

/// Only a number this entry gives gets the offset, so a later file does not add it twice.
void readNumber(const YAML::Node &node, int &value, int builtIn, int modOffset)
{
	int read;
	if (node && YAML::convert<int>::decode(node, read))
		value = read > builtIn ? read + modOffset : read;
}

}

RuleCraftWeapon::RuleCraftWeapon(const std::string &type)
	: _type(type), _sprite(-1), _sound(-1), _damage(0), _range(0), _accuracy(0), _reloadCautious(0),
	  _reloadStandard(0), _reloadAggressive(0), _ammoMax(0), _rearmRate(1), _projectileSpeed(0), _projectileType(2)
{
}

void RuleCraftWeapon::load(const YAML::Node &node, int modOffset)
{
	_type = node["type"].as<std::string>(_type);
	readNumber(node["sprite"], _sprite, BUILTIN_SPRITES, modOffset);
	readNumber(node["sound"], _sound, BUILTIN_SOUNDS, modOffset);
	_damage = node["damage"].as<int>(_damage);
	_range = node["range"].as<int>(_range);
	_accuracy = node["accuracy"].as<int>(_accuracy);
	_reloadCautious = node["reloadCautious"].as<int>(_reloadCautious);
	_reloadStandard = node["reloadStandard"].as<int>(_reloadStandard);
	_reloadAggressive = node["reloadAggressive"].as<int>(_reloadAggressive);
	_ammoMax = node["ammoMax"].as<int>(_ammoMax);
	_rearmRate = node["rearmRate"].as<int>(_rearmRate);
	_projectileType = node["projectileType"].as<int>(_projectileType);
	_projectileSpeed = node["projectileSpeed"].as<int>(_projectileSpeed);
	_launcher = node["launcher"].as<std::string>(_launcher);
	_clip = node["clip"].as<std::string>(_clip);
	// It divides the hours of rearming.
	if (_rearmRate < 1)
		throw Exception("Craft weapon " + _type + ": rearmRate must be at least 1");
}

}
