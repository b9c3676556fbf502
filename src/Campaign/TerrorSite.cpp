/*
 * Keeps a terror site's state in the save as one map: the place from Target, then the site's own
 * keys. What save leaves out is what the constructor sets, so load has to run on a fresh site to
 * restore it.
 */
#include "TerrorSite.h"
#include "Engine/Language.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

TerrorSite::TerrorSite() : _id(0), _secondsRemaining(0), _inBattlescape(false)
{
}

TerrorSite::~TerrorSite()
{
}

void TerrorSite::load(const SaveNode &node)
{
	Target::load(node);
	readKeyNotNegative(node, "id", _id);
	readKey(node, "secondsRemaining", _secondsRemaining);
	readKey(node, "race", _race);
	readKey(node, "inBattlescape", _inBattlescape);
}

void TerrorSite::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	saveKeys(out);
	writeKey(out, "id", _id);
	if (_secondsRemaining != 0)
		writeKey(out, "secondsRemaining", _secondsRemaining);
	writeKey(out, "race", _race);
	if (_inBattlescape)
		writeKey(out, "inBattlescape", _inBattlescape);
	out << YAML::EndMap;
}

// The reference to this site rather than its record: the type tells it from other kinds of target
// with the same id.
void TerrorSite::saveId(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	saveKeys(out);
	writeKey(out, "type", "STR_TERROR_SITE");
	writeKey(out, "id", _id);
	out << YAML::EndMap;
}

std::wstring TerrorSite::getName(const Language *language) const
{
	return language->lookup("STR_TERROR_SITE").withArg(_id).text();
}

}
