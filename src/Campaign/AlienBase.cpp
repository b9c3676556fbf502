/*
 * Saves and restores an alien base on top of the keys of its parent Target, and gives its display
 * name from the id. The short record of saveId carries a type beside the id, and leaves out race
 * and flags.
 */
#include "AlienBase.h"
#include "Engine/Language.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

AlienBase::AlienBase() : _id(0), _inBattlescape(false), _discovered(false)
{
}

AlienBase::~AlienBase()
{
}

void AlienBase::load(const SaveNode &node)
{
	Target::load(node);
	readKeyNotNegative(node, "id", _id);
	readKey(node, "race", _race);
	readKey(node, "inBattlescape", _inBattlescape);
	readKey(node, "discovered", _discovered);
}

void AlienBase::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	saveKeys(out);
	writeKey(out, "id", _id);
	writeKey(out, "race", _race);
	// The constructor starts both flags at false, so only a true one needs a key.
	if (_inBattlescape)
		writeKey(out, "inBattlescape", _inBattlescape);
	if (_discovered)
		writeKey(out, "discovered", _discovered);
	out << YAML::EndMap;
}

void AlienBase::saveId(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	saveKeys(out);
	writeKey(out, "type", "STR_ALIEN_BASE");
	writeKey(out, "id", _id);
	out << YAML::EndMap;
}

std::wstring AlienBase::getName(const Language *language) const
{
	return language->lookup("STR_ALIEN_BASE_").withArg(_id).text();
}

}
