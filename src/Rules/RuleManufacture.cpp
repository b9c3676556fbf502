/*
 * Builds a manufacturing project that makes one of its own item by default, then lays YAML entries
 * over it, keeping what an entry omits.
 */
#include "RuleManufacture.h"

namespace Orvane
{

namespace
{

// Replaces the whole map, so counts from an earlier entry are not merged; without a map under the
// key the old one stays.
void loadCounts(const YAML::Node &node, const char *key, std::map<std::string, int> &counts)
{
	if (const YAML::Node map = node[key]; map && map.IsMap())
		counts = map.as<std::map<std::string, int>>();
}

}

RuleManufacture::RuleManufacture(const std::string &name)
	: _name(name), _space(0), _time(0), _cost(0), _listOrder(0)
{
	_producedItems[name] = 1;
}

void RuleManufacture::load(const YAML::Node &node, int listOrder)
{
	// A project still making only its own item follows a change of its name.
	const bool makesItself = _producedItems.size() == 1 && _producedItems.begin()->first == _name;
	// The test above has to come first, as it compares with the old name.
	_name = node["name"].as<std::string>(_name);
	if (makesItself)
	{
		const int count = _producedItems.begin()->second;
		_producedItems.clear();
		_producedItems[_name] = count;
	}
	_category = node["category"].as<std::string>(_category);
	if (const YAML::Node list = node["requires"]; list && list.IsSequence())
		_requires = list.as<std::vector<std::string>>();
	_space = node["space"].as<int>(_space);
	_time = node["time"].as<int>(_time);
	_cost = node["cost"].as<int>(_cost);
	loadCounts(node, "requiredItems", _requiredItems);
	// Read after the renaming, so a list given by the entry overrides the project's own item.
	loadCounts(node, "producedItems", _producedItems);
	_listOrder = node["listOrder"].as<int>(_listOrder);
	if (_listOrder == 0)
		_listOrder = listOrder;
}

}
