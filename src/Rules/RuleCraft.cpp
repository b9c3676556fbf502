#include "RuleCraft.h"

namespace Orvane
{

RuleCraft::RuleCraft(const std::string &type) : _type(type), _listOrder(0)
{
}

void RuleCraft::load(const YAML::Node &node, Ruleset *ruleset, int modOffset, int listOrder)
{
	(void)ruleset;
	(void)modOffset;
	_type = node["type"].as<std::string>(_type);
	_listOrder = node["listOrder"].as<int>(_listOrder);
	if (_listOrder == 0)
		_listOrder = listOrder;
}

}
