#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A research topic.
class RuleResearch
{
public:
	explicit RuleResearch(const std::string &name);
	void load(const YAML::Node &node, int listOrder);
	const std::string &getName() const { return _name; }
	int getListOrder() const { return _listOrder; }

private:
	std::string _name;
	int _listOrder;
};

}
