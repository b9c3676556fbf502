#pragma once

namespace Orvane
{

/// What the campaign model asks of the world map's globe; the world map fills it in.
class GlobeQueries
{
public:
	virtual ~GlobeQueries() = default;
	/// True when the point (radians) lies inside a land polygon.
	virtual bool isPointOverLand(double lon, double lat) const = 0;
};

}
