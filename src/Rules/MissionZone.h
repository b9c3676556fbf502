#pragma once
#include <vector>
#include <yaml-cpp/yaml.h>
#include "MissionArea.h"

namespace Orvane
{

/// The areas of a region where alien missions pick their points.
struct MissionZone
{
	std::vector<MissionArea> areas;
};

}

namespace YAML
{

template <>
struct convert<Orvane::MissionZone>
{
	/// A list of areas; an area that does not convert throws the conversion error.
	static bool decode(const Node &node, Orvane::MissionZone &zone)
	{
		if (!node.IsSequence())
			return false;
		zone.areas = node.as<std::vector<Orvane::MissionArea>>();
		return true;
	}
};

}
