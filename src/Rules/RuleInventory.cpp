#include "RuleInventory.h"

namespace Orvane
{

RuleInventory::RuleInventory(const std::string &id) : _id(id), _listOrder(0)
{
}

void RuleInventory::load(const YAML::Node &node, int listOrder)
{
	_id = node["id"].as<std::string>(_id);
	// A section takes the counter's value whenever its entry gives none of its own.
	_listOrder = node["listOrder"].as<int>(listOrder);
}

}
