/*
 * Compares mission areas bound by bound with one absolute tolerance, which doesn't grow with the
 * size of the degrees; isPoint applies the same test to an area's own opposite bounds.
 */
#include "MissionArea.h"
#include <cfloat>
#include <cmath>

namespace Orvane
{

namespace
{

bool same(double a, double b)
{
	return std::fabs(a - b) <= DBL_EPSILON;
}

}

bool MissionArea::operator==(const MissionArea &other) const
{
	return same(lonMin, other.lonMin) && same(lonMax, other.lonMax) && same(latMin, other.latMin)
		&& same(latMax, other.latMax);
}

bool MissionArea::isPoint() const
{
	return same(lonMin, lonMax) && same(latMin, latMax);
}

}
