#pragma once
#include <cstdint>
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// One wave of an alien mission: how many UFOs of which kind fly which trajectory.
struct MissionWave
{
	std::string ufo;
	uint32_t count = 0;
	std::string trajectory;
	/// Spawn delay in minutes of game time.
	uint32_t timer = 0;
};

}

namespace YAML
{

template <>
struct convert<Orvane::MissionWave>
{
	/// A map with all of `ufo`, `count`, `trajectory` and `timer`.
	static bool decode(const Node &node, Orvane::MissionWave &wave)
	{
		if (!node.IsMap() || !node["ufo"] || !node["count"] || !node["trajectory"] || !node["timer"])
			return false;
		Orvane::MissionWave read;
		if (!convert<std::string>::decode(node["ufo"], read.ufo)
			|| !convert<uint32_t>::decode(node["count"], read.count)
			|| !convert<std::string>::decode(node["trajectory"], read.trajectory)
			|| !convert<uint32_t>::decode(node["timer"], read.timer))
			return false;
		wave = read;
		return true;
	}
};

}
