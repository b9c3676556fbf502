#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// The flight path of a UFO.
class RuleUfoTrajectory
{
public:
	explicit RuleUfoTrajectory(const std::string &id);
	void load(const YAML::Node &node);
	const std::string &getId() const { return _id; }

private:
	std::string _id;
};

}
