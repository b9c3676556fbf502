#include "TerrorSite.h"
#include "Engine/Language.h"
#include "YamlRead.h"

namespace Orvane
{

TerrorSite::TerrorSite() : _id(0)
{
}

TerrorSite::~TerrorSite()
{
}

void TerrorSite::load(const YAML::Node &node)
{
	Target::load(node);
	readKey(node, "id", _id);
}

YAML::Node TerrorSite::save() const
{
	YAML::Node node = Target::save();
	node["id"] = _id;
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
