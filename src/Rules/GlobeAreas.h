#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// Rule files give globe angles in degrees; they are kept in radians.
inline double toRadians(double degrees)
{
	return degrees * 3.141592653589793 / 180;
}

/// An angle key in degrees into radians; an absent or unreadable key keeps the value.
inline void readAngle(const YAML::Node &node, double &radians)
{
	double degrees;
	if (node && YAML::convert<double>::decode(node, degrees))
		radians = toRadians(degrees);
}

/// Longitude/latitude rectangles in radians, as four parallel lists.
struct GlobeAreas
{
	std::vector<double> lonMin, lonMax, latMin, latMax;

	/// Appends the areas of an `areas` key (each four numbers in degrees) to the ones
	/// already held. Throws the YAML conversion error for an area that is not a list of
	/// numbers, and Exception naming the rule for one without exactly four.
	void load(const YAML::Node &node, const std::string &rule);
	/// True when the point (radians) lies in one of the areas.
	bool contains(double lon, double lat) const;
};

}
