/*
 * Takes a number-to-path map from YAML, keeping the earlier map when "files" is missing or
 * malformed.
 */
#include "ExtraSounds.h"

namespace Orvane
{

ExtraSounds::ExtraSounds() : _modIndex(0)
{
}

ExtraSounds::~ExtraSounds() = default;

void ExtraSounds::load(const YAML::Node &node, int modOffset)
{
	if (node["files"])
		_sounds = node["files"].as<std::map<int, std::string>>(_sounds);
	_modIndex = modOffset;
}

}
