#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// An alien race with the unit of each rank.
class RuleAlienRace
{
public:
	explicit RuleAlienRace(const std::string &id);
	void load(const YAML::Node &node);
	const std::string &getId() const { return _id; }

private:
	std::string _id;
};

}
