#pragma once
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class RuleCountry;

/// A funding country with its monthly funding and activity.
class Country
{
public:
	/// No pact, satisfaction 2, empty lists.
	explicit Country(const RuleCountry *rule);
	void load(const YAML::Node &node);
	YAML::Node save() const;

	const RuleCountry *getRules() const { return _rule; }
	/// Money per month, oldest first; the last entry is the current month's.
	std::vector<int> &getFunding() { return _funding; }
	const std::vector<int> &getFunding() const { return _funding; }
	std::vector<int> &getActivityKeru() { return _activityKeru; }
	std::vector<int> &getActivityAlien() { return _activityAlien; }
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
