/*
 * Reads a soldier rule from YAML, where an absent key keeps the present value, so repeated loads
 * of one rule layer over each other.
 */
#include "RuleSoldier.h"

namespace Orvane
{

RuleSoldier::RuleSoldier(const std::string &type)
	: _type(type), _standHeight(0), _kneelHeight(0), _floatHeight(0)
{
}

void RuleSoldier::load(const YAML::Node &node)
{
	_type = node["type"].as<std::string>(_type);
	_minStats.mergeFrom(node["minStats"]);
	_maxStats.mergeFrom(node["maxStats"]);
	_statCaps.mergeFrom(node["statCaps"]);
	_armor = node["armor"].as<std::string>(_armor);
	_standHeight = node["standHeight"].as<int>(_standHeight);
	_kneelHeight = node["kneelHeight"].as<int>(_kneelHeight);
	_floatHeight = node["floatHeight"].as<int>(_floatHeight);
}

}
