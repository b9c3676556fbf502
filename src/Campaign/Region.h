#pragma once
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class RuleRegion;

/// A world region with its monthly activity.
class Region
{
public:
	/// Both activity lists start with one month of 0.
	explicit Region(const RuleRegion *rule);
	void load(const YAML::Node &node);
	YAML::Node save() const;

	const RuleRegion *getRules() const { return _rule; }
	std::vector<int> &getActivityKeru() { return _activityKeru; }
	std::vector<int> &getActivityAlien() { return _activityAlien; }

private:
	const RuleRegion *_rule;
	std::vector<int> _activityKeru, _activityAlien;
};

}
