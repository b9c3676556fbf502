#pragma once
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class RuleManufacture;

/// One manufacture run in a base's workshops.
class Production
{
public:
	Production(const RuleManufacture *rule, int amount);
	void load(const YAML::Node &node);
	YAML::Node save() const;

	const RuleManufacture *getRules() const { return _rule; }
	int getAmountTotal() const { return _amount; }
	void setAmountTotal(int amount) { _amount = amount; }
	bool getInfiniteAmount() const { return _infinite; }
	void setInfiniteAmount(bool infinite) { _infinite = infinite; }
	/// Engineer-hours spent so far.
	int getTimeSpent() const { return _timeSpent; }
	void setTimeSpent(int timeSpent) { _timeSpent = timeSpent; }
	int getAssignedEngineers() const { return _engineers; }
	void setAssignedEngineers(int engineers) { _engineers = engineers; }
	bool getSellItems() const { return _sell; }
	void setSellItems(bool sell) { _sell = sell; }

private:
	const RuleManufacture *_rule;
	int _amount;
	bool _infinite;
	int _timeSpent;
	int _engineers;
	bool _sell;
};

}
