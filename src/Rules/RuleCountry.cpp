/*
 * Loads a country: plain values are overwritten when given, while its areas gather over several
 * entries in a GlobeAreas.
 */
#include "RuleCountry.h"

namespace Orvane
{

RuleCountry::RuleCountry(const std::string &type)
	: _type(type), _fundingBase(0), _fundingCap(0), _labelLon(0.0), _labelLat(0.0)
{
}

void RuleCountry::load(const YAML::Node &node)
{
	_type = node["type"].as<std::string>(_type);
	_fundingBase = node["fundingBase"].as<int>(_fundingBase);
	_fundingCap = node["fundingCap"].as<int>(_fundingCap);
	readAngle(node["labelLon"], _labelLon);
	readAngle(node["labelLat"], _labelLat);
	// Comes after the type is read, so the label passed carries the current name.
	_areas.load(node["areas"], "Country " + _type);
}

}
