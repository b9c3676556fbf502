#pragma once
#include <vector>
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"

namespace Orvane
{

class RuleCountry;

/// A funding country with its monthly funding and activity.
class Country
{
public:
	/// No pact, satisfaction 2, empty lists.
	explicit Country(const RuleCountry *rule);
	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;

	/// Closes the month: decides the next month's funding from the world's activity totals
	/// of the closing month and this country's own, and lets a new pact take effect.
	void newMonth(int keruTotal, int alienTotal);

	const RuleCountry *getRules() const { return _rule; }
	/// Money per month, oldest first; the last entry is the current month's.
	std::vector<int> &getFunding() { return _funding; }
	const std::vector<int> &getFunding() const { return _funding; }
	std::vector<int> &getActivityKeru() { return _activityKeru; }
	const std::vector<int> &getActivityKeru() const { return _activityKeru; }
	std::vector<int> &getActivityAlien() { return _activityAlien; }
	const std::vector<int> &getActivityAlien() const { return _activityAlien; }
	/// Set the current month's activity (a list without months gets one).
	void setActivityKeru(int activity);
	void setActivityAlien(int activity);
	bool getPact() const { return _pact; }
	void setPact() { _pact = true; }
	bool getNewPact() const { return _newPact; }
	void setNewPact() { _newPact = true; }
	/// 1 funding cut, 2 unchanged, 3 raised at the last month's end; not saved.
	int getSatisfaction() const { return _satisfaction; }

private:
	const RuleCountry *_rule;
	bool _pact, _newPact;
	std::vector<int> _funding, _activityKeru, _activityAlien;
	int _satisfaction;
};

}
