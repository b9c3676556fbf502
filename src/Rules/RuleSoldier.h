/*
 * Holds what load reads about one kind of soldier and hands it out through read-only getters. The
 * string and statistics getters return references into the rule, so they live no longer than it
 * does and show later loads.
 */
#pragma once
#include <string>
#include <yaml-cpp/yaml.h>
#include "UnitStats.h"

namespace Orvane
{

/// The rule from which recruits are rolled, with the bounds of their statistics.
class RuleSoldier
{
public:
	explicit RuleSoldier(const std::string &type);
	void load(const YAML::Node &node);

	const std::string &getType() const { return _type; }
	const UnitStats &getMinStats() const { return _minStats; }
	const UnitStats &getMaxStats() const { return _maxStats; }
	const UnitStats &getStatCaps() const { return _statCaps; }
	const std::string &getArmor() const { return _armor; }
	int getStandHeight() const { return _standHeight; }
	int getKneelHeight() const { return _kneelHeight; }
	int getFloatHeight() const { return _floatHeight; }

private:
	std::string _type;
	UnitStats _minStats, _maxStats, _statCaps;
	std::string _armor;
	int _standHeight, _kneelHeight, _floatHeight;
};

}
