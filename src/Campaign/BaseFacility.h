#pragma once
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"

namespace Orvane
{

class RuleBaseFacility;
class Base;
class Craft;

/// One facility on a base's 6 x 6 grid, finished or under construction.
class BaseFacility
{
public:
	/// Not yet placed (x and y -1) and finished.
	BaseFacility(const RuleBaseFacility *rule, Base *base);

	/// Reads `x`, `y` and `buildTime`; the base has already chosen the rule.
	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;

	/// Whether dismantling it would leave a capacity of its base below its use.
	bool inUse() const;

	const RuleBaseFacility *getRules() const { return _rule; }
	Base *getBase() const { return _base; }
	int getX() const { return _x; }
	void setX(int x) { _x = x; }
	int getY() const { return _y; }
	void setY(int y) { _y = y; }
	/// Remaining build time; 0 when finished.
	int getBuildTime() const { return _buildTime; }
	void setBuildTime(int buildTime) { _buildTime = buildTime; }
	bool isFinished() const { return _buildTime == 0; }
	/// The craft the base view shows parked in this hangar; not owned, not saved.
	Craft *getCraft() const { return _craft; }
	void setCraft(Craft *craft) { _craft = craft; }

private:
	const RuleBaseFacility *_rule;
	Base *_base;
	int _x, _y;
	int _buildTime;
	Craft *_craft;
};

}
