#include "LandMap.h"
#include <cmath>
#include <algorithm>

namespace Orvane
{

namespace
{

/// The cosine of the largest cap that may be skipped. A point outside a cap of at most
/// this angular radius lies outside the projected polygon; and when the point's antipode
/// lies inside it, every vertex is on the far side, which the test refuses as well.
const double LargestSkippedCap = 0.75;
/// Room for rounding: a point this close to the cap's edge is tested in full.
const double CapMargin = 1e-9;

}

LandMap::LandMap(const std::vector<std::unique_ptr<LandPolygon>> &polygons)
{
	_polygons.reserve(polygons.size());
	for (const auto &p : polygons)
	{
		_polygons.push_back(*p);
		const LandPolygon &polygon = _polygons.back();
		_firstVertex.push_back(_vertices.size());
		GlobeVector sum = {0, 0, 0};
		for (int i = 0; i < polygon.getPoints(); ++i)
		{
			const GlobeVector v = toGlobeVector(polygon.getLongitude(i), polygon.getLatitude(i));
			_vertices.push_back(v);
			sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
		}
		const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
		double least = -2.0;
		if (length > 1e-6)
		{
			sum = {sum.x / length, sum.y / length, sum.z / length};
			least = 1.0;
			for (int i = 0; i < polygon.getPoints(); ++i)
			{
				const GlobeVector &v = _vertices[_firstVertex.back() + static_cast<size_t>(i)];
				least = std::min(least, v.x * sum.x + v.y * sum.y + v.z * sum.z);
			}
			if (!(least > LargestSkippedCap))
				least = -2.0;
		}
		_capX.push_back(sum.x);
		_capY.push_back(sum.y);
		_capZ.push_back(sum.z);
		_capCos.push_back(least - CapMargin);
	}
}

LandMap LandMap::fromWorldFile(const std::string &path)
{
	std::vector<std::unique_ptr<LandPolygon>> polygons;
	LandPolygon::readWorldFile(path, polygons);
	return LandMap(polygons);
}

int LandMap::findPolygon(double lon, double lat) const
{
	if (!std::isfinite(lon) || !std::isfinite(lat))
		return -1;
	const GlobeVector p = toGlobeVector(lon, lat);
	// Seen from straight above the point, as the globe would centre on it.
	const GlobeView view(lon, lat);
	const size_t n = _polygons.size();
	for (size_t i = 0; i < n; ++i)
	{
		if (p.x * _capX[i] + p.y * _capY[i] + p.z * _capZ[i] < _capCos[i])
			continue;
		if (view.isPointInPolygon(_polygons[i], lon, lat))
			return static_cast<int>(i);
	}
	return -1;
}

bool LandMap::isPointOverLand(double lon, double lat) const
{
	return findPolygon(lon, lat) != -1;
}

int LandMap::getTextureAt(double lon, double lat) const
{
	const int i = findPolygon(lon, lat);
	return i == -1 ? -1 : _polygons[i].getTexture();
}

}
