#pragma once
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"

namespace Orvane
{

class RuleManufacture;
class Ruleset;
class Campaign;
class Base;

/// What an hour of a manufacture run came to.
enum ProductionResult
{
	PRODUCTION_RUNNING = 0,
	PRODUCTION_COMPLETE = 1,
	PRODUCTION_NO_MONEY = 2,
	PRODUCTION_NO_MATERIALS = 3
};

/// One manufacture run in a base's workshops.
class Production
{
public:
	Production(const RuleManufacture *rule, int amount);
	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;

	/// One hour of the engineers' work: delivers what it finishes and pays for the next unit.
	ProductionResult advanceHour(Campaign *campaign, const Ruleset *rules, Base *base);
	/// Pays for one unit before it is started: its cost and its materials.
	void chargeNextUnit(Base *base, Campaign *campaign) const;
	bool haveEnoughMaterials(const Base *base) const;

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
	/// Units finished so far.
	int getUnitsFinished() const { return unitsAfter(_timeSpent); }

private:
	const RuleManufacture *_rule;
	int _amount;
	bool _infinite;
	int _timeSpent;
	int _engineers;
	bool _sell;

	/// Units finished after that much work; a rule without a time finishes none.
	int unitsAfter(int timeSpent) const;
	/// Hands one unit's output to the base: stores, sale, or a new craft.
	void deliverUnit(Campaign *campaign, const Ruleset *rules, Base *base) const;
};

}
