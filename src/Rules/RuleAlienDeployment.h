#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "DeploymentData.h"

namespace Orvane
{

/// One kind of battle: map size, terrains, light, civilians, the aliens of each rank
/// with their equipment, and the stage fought after it.
class RuleAlienDeployment
{
public:
	explicit RuleAlienDeployment(const std::string &type);
	void load(const YAML::Node &node);

	const std::string &getType() const { return _type; }
	const std::vector<DeploymentData> &getDeploymentData() const { return _data; }
	int getWidth() const { return _width; }
	int getLength() const { return _length; }
	int getHeight() const { return _height; }
	int getCivilians() const { return _civilians; }
	/// Empty: the terrain follows the globe at the site.
	std::vector<std::string> getTerrains() const { return _terrains; }
	/// -1: the battle keeps the shade it was started with.
	int getShade() const { return _shade; }
	std::string getNextStage() const { return _nextStage; }

private:
	std::string _type;
	std::vector<DeploymentData> _data;
	int _width, _length, _height, _civilians;
	std::vector<std::string> _terrains;
	int _shade;
	std::string _nextStage;
};

}
