#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "TrajectoryWaypoint.h"

namespace Orvane
{

/// The flight plan of a UFO: waypoints in the mission zones of its region.
class RuleUfoTrajectory
{
public:
	explicit RuleUfoTrajectory(const std::string &id);
	/// Reads one entry; `waypoints` replaces. Throws Exception naming the trajectory for
	/// an empty list, a negative zone or an altitude outside 0 to 4.
	void load(const YAML::Node &node);
	const std::string &getId() const { return _id; }
	uint32_t getGroundTimer() const { return _groundTimer; }
	size_t getWaypointCount() const { return _waypoints.size(); }
	/// These throw Exception naming the trajectory for an index beyond the waypoints.
	const TrajectoryWaypoint &getWaypoint(size_t index) const;
	int getZone(size_t index) const { return getWaypoint(index).zone; }
	int getSpeed(size_t index) const { return getWaypoint(index).speed; }
	/// The altitude name of the waypoint ("STR_GROUND" ... "STR_VERY_HIGH").
	std::string getAltitude(size_t index) const;

private:
	std::string _id;
	uint32_t _groundTimer;
	std::vector<TrajectoryWaypoint> _waypoints;
};

}
