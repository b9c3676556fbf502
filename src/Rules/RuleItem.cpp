#include "RuleItem.h"

namespace Orvane
{

RuleItem::RuleItem(const std::string &type) : _type(type), _listOrder(0)
{
}

void RuleItem::load(const YAML::Node &node, int modOffset, int listOrder)
{
	(void)modOffset;
	_type = node["type"].as<std::string>(_type);
	_listOrder = node["listOrder"].as<int>(_listOrder);
	if (_listOrder == 0)
		_listOrder = listOrder;
}

}
