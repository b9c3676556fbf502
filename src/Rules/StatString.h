#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// One nickname rule: a piece of text added when a soldier's stats fall in its ranges.
class StatString
{
public:
	StatString();
	void load(const YAML::Node &node);
	const std::string &getString() const { return _string; }

private:
	std::string _string;
};

}
