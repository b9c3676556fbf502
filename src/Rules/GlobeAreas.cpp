/*
 * Turns rule rectangles from degrees into radians and tests points against them, lower limits
 * included and upper ones not.
 */
#include "GlobeAreas.h"
#include "Engine/Exception.h"

namespace Orvane
{

void GlobeAreas::load(const YAML::Node &node, const std::string &rule)
{
	if (!node || !node.IsSequence())
		return;
	for (const YAML::Node &area : node)
	{
		const std::vector<double> bounds = area.as<std::vector<double>>();
		if (bounds.size() != 4)
			throw Exception(rule + ": area at line " + std::to_string(area.Mark().line + 1)
				+ " needs four numbers, not " + std::to_string(bounds.size()));
		// The four lists must grow together, since contains uses one index for them.
		lonMin.push_back(toRadians(bounds[0]));
		lonMax.push_back(toRadians(bounds[1]));
		latMin.push_back(toRadians(bounds[2]));
		latMax.push_back(toRadians(bounds[3]));
	}
}

bool GlobeAreas::contains(double lon, double lat) const
{
	for (size_t i = 0; i < lonMin.size(); ++i)
	{
		// With 350 to 10 degrees stored as 6.109 and 0.175, longitude 6.2 matches the first half
		// and 0.1 the second.
		bool inLon;
		// An area across the zero meridian; the upper limit is 6.283 on purpose.
		if (lonMax[i] < lonMin[i])
			inLon = (lon >= lonMin[i] && lon < 6.283) || (lon >= 0 && lon < lonMax[i]);
		else
			inLon = lon >= lonMin[i] && lon < lonMax[i];
		if (inLon && lat >= latMin[i] && lat < latMax[i])
			return true;
	}
	return false;
}

}
