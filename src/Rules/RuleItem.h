#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A kind of item.
class RuleItem
{
public:
	explicit RuleItem(const std::string &type);
	void load(const YAML::Node &node, int modOffset, int listOrder);
	const std::string &getType() const { return _type; }
	int getListOrder() const { return _listOrder; }

private:
	std::string _type;
	int _listOrder;
};

}
