#pragma once
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A point of a UFO trajectory: a mission zone of the region, an altitude and a speed.
struct TrajectoryWaypoint
{
	/// Index into the mission zones of the mission's region.
	int zone = 0;
	/// 0 (ground) to 4 (very high).
	int altitude = 0;
	/// Percent of the UFO's maximum speed.
	int speed = 0;
};

}

namespace YAML
{

template <>
struct convert<Orvane::TrajectoryWaypoint>
{
	/// Exactly three integers: zone, altitude, speed.
	static bool decode(const Node &node, Orvane::TrajectoryWaypoint &point)
	{
		if (!node.IsSequence() || node.size() != 3)
			return false;
		Orvane::TrajectoryWaypoint read;
		if (!convert<int>::decode(node[0], read.zone) || !convert<int>::decode(node[1], read.altitude)
			|| !convert<int>::decode(node[2], read.speed))
			return false;
		point = read;
		return true;
	}
};

}
