/*
 * Fills a research topic from its YAML entry; a key that is absent keeps the member's present
 * value, so a later entry for the same topic overrides just what it gives.
 */
#include "RuleResearch.h"

namespace Orvane
{

namespace
{

// A given sequence replaces the whole earlier list.
void loadNames(const YAML::Node &node, const char *key, std::vector<std::string> &names)
{
	if (const YAML::Node list = node[key]; list && list.IsSequence())
		names = list.as<std::vector<std::string>>();
}

}

RuleResearch::RuleResearch(const std::string &name)
	: _name(name), _cost(0), _points(0), _needItem(false), _listOrder(0)
{
}

void RuleResearch::load(const YAML::Node &node, int listOrder)
{
	_name = node["name"].as<std::string>(_name);
	_lookup = node["lookup"].as<std::string>(_lookup);
	_cost = node["cost"].as<int>(_cost);
	_points = node["points"].as<int>(_points);
	loadNames(node, "dependencies", _dependencies);
	loadNames(node, "unlocks", _unlocks);
	loadNames(node, "getOneFree", _getOneFree);
	loadNames(node, "requires", _requires);
	_needItem = node["needItem"].as<bool>(_needItem);
	_listOrder = node["listOrder"].as<int>(_listOrder);
	// Zero counts as unset: a topic that was first given 100 keeps it when a later load passes
	// 700.
	if (_listOrder == 0)
		_listOrder = listOrder;
}

}
