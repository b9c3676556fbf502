#include "RuleBaseFacility.h"

namespace Orvane
{

RuleBaseFacility::RuleBaseFacility(const std::string &type) : _type(type), _listOrder(0), _psiLabs(0)
{
}

void RuleBaseFacility::load(const YAML::Node &node, int modOffset, int listOrder)
{
	(void)modOffset;
	_type = node["type"].as<std::string>(_type);
	_requires = node["requires"].as<std::vector<std::string>>(_requires);
	_psiLabs = node["psiLabs"].as<int>(_psiLabs);
	_listOrder = node["listOrder"].as<int>(_listOrder);
	if (_listOrder == 0)
		_listOrder = listOrder;
}

}
