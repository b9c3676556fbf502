#include "AlienBase.h"
#include "Engine/Language.h"
#include "YamlRead.h"

namespace Orvane
{

AlienBase::AlienBase() : _id(0), _inBattlescape(false), _discovered(false)
{
}

AlienBase::~AlienBase()
{
}

void AlienBase::load(const YAML::Node &node)
{
	Target::load(node);
	readKeyNotNegative(node, "id", _id);
	readKey(node, "race", _race);
	readKey(node, "inBattlescape", _inBattlescape);
	readKey(node, "discovered", _discovered);
}

YAML::Node AlienBase::save() const
{
	YAML::Node node = Target::save();
	node["id"] = _id;
	node["race"] = _race;
	if (_inBattlescape)
		node["inBattlescape"] = _inBattlescape;
	if (_discovered)
		node["discovered"] = _discovered;
	return node;
}

YAML::Node AlienBase::saveId() const
{
	YAML::Node node = Target::saveId();
	node["type"] = "STR_ALIEN_BASE";
	node["id"] = _id;
	return node;
}

std::wstring AlienBase::getName(const Language *language) const
{
	return language->lookup("STR_ALIEN_BASE_").withArg(_id).text();
}

}
