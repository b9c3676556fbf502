/*
 * Fills a deployment from one or more rule entries. Each value falls back to the one already held,
 * so a later entry can change a single key, while the data and terrain lists are replaced whole.
 */
#include "RuleAlienDeployment.h"

namespace Orvane
{

RuleAlienDeployment::RuleAlienDeployment(const std::string &type)
	: _type(type), _width(0), _length(0), _height(0), _civilians(0), _shade(-1)
{
}

void RuleAlienDeployment::load(const YAML::Node &node)
{
	_type = node["type"].as<std::string>(_type);
	// A value that isn't a list is ignored, but a bad element inside a list throws.
	if (const YAML::Node data = node["data"]; data && data.IsSequence())
		_data = data.as<std::vector<DeploymentData>>();
	_width = node["width"].as<int>(_width);
	_length = node["length"].as<int>(_length);
	_height = node["height"].as<int>(_height);
	_civilians = node["civilians"].as<int>(_civilians);
	if (const YAML::Node terrains = node["terrains"]; terrains && terrains.IsSequence())
		_terrains = terrains.as<std::vector<std::string>>();
	_shade = node["shade"].as<int>(_shade);
	_nextStage = node["nextStage"].as<std::string>(_nextStage);
}

}
