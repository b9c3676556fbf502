#include "Country.h"
#include "Rules/RuleCountry.h"
#include "YamlRead.h"

namespace Orvane
{

Country::Country(const RuleCountry *rule) : _rule(rule)
{
}

void Country::load(const YAML::Node &node)
{
	readKey(node, "funding", _funding);
	readKey(node, "activityKeru", _activityKeru);
	readKey(node, "activityAlien", _activityAlien);
}

YAML::Node Country::save() const
{
	YAML::Node node;
	node["type"] = _rule->getType();
	node["funding"] = _funding;
	node["activityKeru"] = _activityKeru;
	node["activityAlien"] = _activityAlien;
	return node;
}

}
