#include "Target.h"
#include <algorithm>
#include <cmath>
#include "Base.h"
#include "Craft.h"
#include "MotionTable.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

namespace
{
const double PI = 3.141592653589793;
const double TWO_PI = 6.283185307179586;
}

const double Target::POSITION_EPSILON = 2.220446049250313e-16;

Target::Target() : _lon(0.0), _lat(0.0)
{
}

Target::~Target()
{
	// Each redirection takes the craft off this list, so the walk starts over every time.
	bool changed = true;
	while (changed)
	{
		changed = false;
		for (Target *follower : _followers)
		{
			if (Craft *craft = dynamic_cast<Craft *>(follower))
			{
				// A craft whose home is this very target has nowhere to go back to.
				craft->setDestination(craft->getBase() == this ? nullptr : craft->getBase());
				changed = true;
				break;
			}
		}
	}
	// Whatever else still heads here must not keep a pointer to a target that is gone.
	for (Target *follower : std::vector<Target *>(_followers))
		if (MovingTarget *moving = dynamic_cast<MovingTarget *>(follower))
			moving->forgetDestination(this);
}

void Target::load(const SaveNode &node)
{
	readFiniteKey(node, "lon", _lon);
	readFiniteKey(node, "lat", _lat);
	placeSet();
}

void Target::saveKeys(YAML::Emitter &out) const
{
	writeKey(out, "lon", _lon);
	writeKey(out, "lat", _lat);
}

void Target::saveId(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	saveKeys(out);
	out << YAML::EndMap;
}

void Target::setLongitude(double lon)
{
	// A position from a damaged save must not stall the loops below.
	if (!std::isfinite(lon))
		lon = 0.0;
	else if (std::fabs(lon) > 1000.0)
		lon = std::fmod(lon, TWO_PI);
	while (lon < 0.0)
		lon += TWO_PI;
	while (lon >= TWO_PI)
		lon -= TWO_PI;
	_lon = lon;
	placeSet();
}

void Target::setLatitude(double lat)
{
	_lat = lat;
	placeSet();
	if (_lat < -PI / 2)
	{
		_lat = -PI - _lat;
		setLongitude(_lon + PI);
	}
	else if (_lat > PI / 2)
	{
		_lat = PI - _lat;
		setLongitude(_lon - PI);
	}
}

void Target::giveUpRows()
{
	MotionTable::placeSet(*this);
}

double Target::greatCircleAngle(double lon1, double lat1, double lon2, double lat2)
{
	const double cosine = std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(lon2 - lon1);
	// Rounding can take the cosine a hair past 1 for two equal points.
	return std::acos(std::max(-1.0, std::min(1.0, cosine)));
}

double Target::getDistance(const Target *other) const
{
	return greatCircleAngle(_lon, _lat, other->_lon, other->_lat);
}

}
