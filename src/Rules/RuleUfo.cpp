/*
 * Reads a UFO rule from YAML, with an optional battle terrain of its own, and turns the size name
 * into a radius. An entry that gives a terrain builds it from scratch, while the plain values are
 * layered over those of earlier entries.
 */
#include "RuleUfo.h"
#include "Engine/Exception.h"
#include "RuleTerrain.h"

namespace Orvane
{

RuleUfo::RuleUfo(const std::string &type)
	: _type(type), _size("STR_VERY_SMALL"), _sprite(-1), _damageMax(0), _speedMax(0), _accel(0), _power(0),
	  _range(0), _score(0), _reload(0), _breakOffTime(0)
{
}

RuleUfo::~RuleUfo() = default;

void RuleUfo::load(const YAML::Node &node, Ruleset *ruleset)
{
	_type = node["type"].as<std::string>(_type);
	_size = node["size"].as<std::string>(_size);
	_sprite = node["sprite"].as<int>(_sprite);
	_damageMax = node["damageMax"].as<int>(_damageMax);
	_speedMax = node["speedMax"].as<int>(_speedMax);
	_accel = node["accel"].as<int>(_accel);
	_power = node["power"].as<int>(_power);
	_range = node["range"].as<int>(_range);
	_score = node["score"].as<int>(_score);
	_reload = node["reload"].as<int>(_reload);
	_breakOffTime = node["breakOffTime"].as<int>(_breakOffTime);
	if (const YAML::Node terrain = node["battlescapeTerrainData"])
	{
		const YAML::Node name = terrain["name"];
		if (!name)
			throw Exception("UFO " + _type + ": battlescapeTerrainData has no name");
		auto rule = std::make_unique<RuleTerrain>(name.as<std::string>());
		rule->load(terrain, ruleset);
		// Stored only after its load has succeeded; a throw leaves the earlier terrain in place.
		_battlescapeTerrainData = std::move(rule);
	}
	_modSprite = node["modSprite"].as<std::string>(_modSprite);
}

int RuleUfo::getRadius() const
{
	static const char *const SIZES[] = {"STR_VERY_SMALL", "STR_SMALL", "STR_MEDIUM_UC", "STR_LARGE", "STR_VERY_LARGE"};
	for (int i = 0; i < 5; ++i)
	{
		// The radius is the index plus 2: STR_MEDIUM_UC at index 2 gives 4.
		if (_size == SIZES[i])
			return i + 2;
	}
	return 0;
}

}
