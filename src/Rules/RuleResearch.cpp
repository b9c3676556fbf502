#include "RuleResearch.h"

namespace Orvane
{

RuleResearch::RuleResearch(const std::string &name) : _name(name), _listOrder(0)
{
}

void RuleResearch::load(const YAML::Node &node, int listOrder)
{
	_name = node["name"].as<std::string>(_name);
	_listOrder = node["listOrder"].as<int>(_listOrder);
	if (_listOrder == 0)
		_listOrder = listOrder;
}

}
