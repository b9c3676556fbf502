#include "Country.h"
#include "Rules/RuleCountry.h"
#include "YamlRead.h"

namespace Orvane
{

Country::Country(const RuleCountry *rule) : _rule(rule), _pact(false), _newPact(false), _satisfaction(2)
{
}

void Country::load(const YAML::Node &node)
{
	readKey(node, "funding", _funding);
	readKey(node, "activityKeru", _activityKeru);
	readKey(node, "activityAlien", _activityAlien);
	readKey(node, "pact", _pact);
	readKey(node, "newPact", _newPact);
}

YAML::Node Country::save() const
{
	YAML::Node node;
	node["type"] = _rule->getType();
	node["funding"] = _funding;
	node["activityKeru"] = _activityKeru;
	node["activityAlien"] = _activityAlien;
	if (_pact)
		node["pact"] = true;
	else if (_newPact)
		node["newPact"] = true;
	return node;
}

}
