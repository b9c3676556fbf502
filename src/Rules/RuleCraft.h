#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class Ruleset;

/// A kind of the player's craft.
class RuleCraft
{
public:
	explicit RuleCraft(const std::string &type);
	void load(const YAML::Node &node, Ruleset *ruleset, int modOffset, int listOrder);
	const std::string &getType() const { return _type; }
	int getListOrder() const { return _listOrder; }

private:
	std::string _type;
	int _listOrder;
};

}
