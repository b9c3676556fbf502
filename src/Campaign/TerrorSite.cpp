#include "TerrorSite.h"
#include "Engine/Language.h"
#include "YamlRead.h"

namespace Orvane
{

TerrorSite::TerrorSite() : _id(0), _secondsRemaining(0), _inBattlescape(false)
{
}

TerrorSite::~TerrorSite()
{
}

void TerrorSite::load(const YAML::Node &node)
{
	Target::load(node);
	readKeyNotNegative(node, "id", _id);
	readKey(node, "secondsRemaining", _secondsRemaining);
	readKey(node, "race", _race);
	readKey(node, "inBattlescape", _inBattlescape);
}

YAML::Node TerrorSite::save() const
{
	YAML::Node node = Target::save();
	node["id"] = _id;
	if (_secondsRemaining != 0)
		node["secondsRemaining"] = _secondsRemaining;
	node["race"] = _race;
	if (_inBattlescape)
		node["inBattlescape"] = _inBattlescape;
	return node;
}

YAML::Node TerrorSite::saveId() const
{
	YAML::Node node = Target::saveId();
	node["type"] = "STR_TERROR_SITE";
	node["id"] = _id;
	return node;
}

std::wstring TerrorSite::getName(const Language *language) const
{
	return language->lookup("STR_TERROR_SITE").withArg(_id).text();
}

}
