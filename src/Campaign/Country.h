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
	explicit Country(const RuleCountry *rule);
	void load(const YAML::Node &node);
	YAML::Node save() const;

	const RuleCountry *getRules() const { return _rule; }
	/// Money per month, oldest first; the last entry is the current month's.
	std::vector<int> &getFunding() { return _funding; }
	const std::vector<int> &getFunding() const { return _funding; }
	std::vector<int> &getActivityKeru() { return _activityKeru; }
	std::vector<int> &getActivityAlien() { return _activityAlien; }

private:
	const RuleCountry *_rule;
	std::vector<int> _funding, _activityKeru, _activityAlien;
};

}
