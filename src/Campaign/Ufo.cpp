#include "Ufo.h"
#include "Engine/Language.h"
#include "Rules/RuleUfo.h"
#include "YamlRead.h"

namespace Orvane
{

Ufo::Ufo(const RuleUfo *rule) : _rule(rule), _id(0)
{
}

Ufo::~Ufo()
{
}

void Ufo::load(const YAML::Node &node)
{
	Target::load(node);
	readKey(node, "id", _id);
}

YAML::Node Ufo::save() const
{
	YAML::Node node = Target::save();
	node["type"] = _rule->getType();
	node["id"] = _id;
	return node;
}

YAML::Node Ufo::saveId() const
{
	YAML::Node node = Target::saveId();
	node["type"] = "STR_UFO";
	node["id"] = _id;
	return node;
}

std::wstring Ufo::getName(const Language *language) const
{
	return language->lookup("STR_UFO_").withArg(_id).text();
}

}
