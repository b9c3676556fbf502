#pragma once
#include <yaml-cpp/yaml.h>
#include "Campaign/YamlWrite.h"

namespace Orvane
{

/// The record object.save(out, extra...) writes, as a node.
template <typename T, typename... Extra>
YAML::Node savedRecord(const T &object, Extra... extra)
{
	return recordNode([&](YAML::Emitter &out) { object.save(out, extra...); });
}

/// The reference to a target that saveId writes, as a node.
template <typename T>
YAML::Node savedId(const T &target)
{
	return recordNode([&](YAML::Emitter &out) { target.saveId(out); });
}

}
