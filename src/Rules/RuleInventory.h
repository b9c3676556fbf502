#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// An inventory section of a battle unit.
class RuleInventory
{
public:
	explicit RuleInventory(const std::string &id);
	void load(const YAML::Node &node, int listOrder);
	const std::string &getId() const { return _id; }
	int getListOrder() const { return _listOrder; }

private:
	std::string _id;
	int _listOrder;
};

}
