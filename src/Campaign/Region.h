#pragma once
#include <vector>
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"

namespace Orvane
{

class RuleRegion;

/// A world region with its monthly activity.
class Region
{
public:
	/// Both activity lists start with one month of 0.
	explicit Region(const RuleRegion *rule);
	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;

	/// Opens a new month of activity on both sides.
	void beginMonth();

	const RuleRegion *getRules() const { return _rule; }
	std::vector<int> &getActivityKeru() { return _activityKeru; }
	const std::vector<int> &getActivityKeru() const { return _activityKeru; }
	std::vector<int> &getActivityAlien() { return _activityAlien; }
	const std::vector<int> &getActivityAlien() const { return _activityAlien; }
	/// Set the current month's activity (a list without months gets one).
	void setActivityKeru(int activity);
	void setActivityAlien(int activity);

private:
	const RuleRegion *_rule;
	std::vector<int> _activityKeru, _activityAlien;
};

}
