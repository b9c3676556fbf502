#include "Production.h"
#include <climits>
#include "Rules/RuleManufacture.h"
#include "YamlRead.h"

namespace Orvane
{

Production::Production(const RuleManufacture *rule, int amount)
	: _rule(rule), _amount(amount), _infinite(false), _timeSpent(0), _engineers(0), _sell(false)
{
}

void Production::load(const YAML::Node &node)
{
	readKey(node, "assigned", _engineers);
	readKey(node, "spent", _timeSpent);
	readKey(node, "amount", _amount);
	readKey(node, "infinite", _infinite);
	readKey(node, "sell", _sell);
	// Endless runs were once stored as the largest amount.
	if (_amount == INT_MAX)
	{
		_amount = 999;
		_infinite = true;
		_sell = true;
	}
}

YAML::Node Production::save() const
{
	YAML::Node node;
	node["item"] = _rule->getName();
	node["assigned"] = _engineers;
	node["spent"] = _timeSpent;
	node["amount"] = _amount;
	node["infinite"] = _infinite;
	if (_sell)
		node["sell"] = _sell;
	return node;
}

}
