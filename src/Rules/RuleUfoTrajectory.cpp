/*
 * Reads a UFO's waypoints from YAML and answers questions about them by index. Zones and altitudes
 * are checked once while loading, so getAltitude can use a stored altitude as a table index
 * without a check of its own; the waypoint index is checked at each access.
 */
#include "RuleUfoTrajectory.h"
#include "Engine/Exception.h"

namespace Orvane
{

namespace
{

// The order matters: a waypoint's altitude number is the index here, so 3 gives STR_HIGH_UC.
const char *const ALTITUDES[] = {"STR_GROUND", "STR_VERY_LOW", "STR_LOW_UC", "STR_HIGH_UC", "STR_VERY_HIGH"};
const int ALTITUDE_COUNT = 5;

}

RuleUfoTrajectory::RuleUfoTrajectory(const std::string &id) : _id(id), _groundTimer(5)
{
}

void RuleUfoTrajectory::load(const YAML::Node &node)
{
	_id = node["id"].as<std::string>(_id);
	_groundTimer = node["groundTimer"].as<uint32_t>(_groundTimer);
	if (const YAML::Node points = node["waypoints"])
	{
		if (points.IsSequence())
		{
			// Checked in a local list first, so a throw leaves the earlier waypoints untouched.
			std::vector<TrajectoryWaypoint> read = points.as<std::vector<TrajectoryWaypoint>>();
			// Every flight starts at point 0, and the altitude names the table.
			if (read.empty())
				throw Exception("UFO trajectory " + _id + " has no waypoints");
			for (size_t i = 0; i < read.size(); ++i)
			{
				if (read[i].zone < 0)
					throw Exception("UFO trajectory " + _id + ": waypoint " + std::to_string(i)
						+ " has the negative zone " + std::to_string(read[i].zone));
				if (read[i].altitude < 0 || read[i].altitude >= ALTITUDE_COUNT)
					throw Exception("UFO trajectory " + _id + ": waypoint " + std::to_string(i)
						+ " has the altitude " + std::to_string(read[i].altitude) + ", not 0 to 4");
			}
			_waypoints = std::move(read);
		}
	}
}

const TrajectoryWaypoint &RuleUfoTrajectory::getWaypoint(size_t index) const
{
	if (index >= _waypoints.size())
		throw Exception("UFO trajectory " + _id + " has no waypoint " + std::to_string(index));
	return _waypoints[index];
}

std::string RuleUfoTrajectory::getAltitude(size_t index) const
{
	return ALTITUDES[getWaypoint(index).altitude];
}

}
