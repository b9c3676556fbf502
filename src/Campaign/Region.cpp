#include "Region.h"
#include "Rules/RuleRegion.h"
#include "YamlRead.h"

namespace Orvane
{

Region::Region(const RuleRegion *rule) : _rule(rule), _activityKeru(1, 0), _activityAlien(1, 0)
{
}

void Region::load(const YAML::Node &node)
{
	readKey(node, "activityKeru", _activityKeru);
	readKey(node, "activityAlien", _activityAlien);
}

YAML::Node Region::save() const
{
	YAML::Node node;
	node["type"] = _rule->getType();
	node["activityKeru"] = _activityKeru;
	node["activityAlien"] = _activityAlien;
	return node;
}

}
