#include "GlobeView.h"
#include <cmath>
#include "LandPolygon.h"

namespace Orvane
{

const double GlobeView::TWO_PI = 6.283185307179586;

namespace
{

/// A pixel offset rounded down, as the 16-bit sum takes it: whatever the value, no undefined
/// conversion, and no library call on the drawing's many vertices.
int16_t addPixels(int16_t center, double offset)
{
	double v = offset;
	if (!(v > -1073741824.0))
		v = -1073741824.0;
	else if (v > 1073741824.0)
		v = 1073741824.0;
	int32_t down = static_cast<int32_t>(v);
	down -= v < down ? 1 : 0;
	return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(center) + static_cast<uint32_t>(down)));
}

}

GlobeVector toGlobeVector(double lon, double lat)
{
	const double c = std::cos(lat);
	return {c * std::cos(lon), c * std::sin(lon), std::sin(lat)};
}

GlobeView::GlobeView(double centerLon, double centerLat, int16_t centerX, int16_t centerY, double radius)
	: _cx(centerX), _cy(centerY), _radius(radius)
{
	setCenter(centerLon, centerLat);
}

void GlobeView::setCenter(double lon, double lat)
{
	_lon = lon;
	_lat = lat;
	_sinLat = std::sin(lat);
	_cosLat = std::cos(lat);
	const double sinLon = std::sin(lon), cosLon = std::cos(lon);
	_toCenter = {_cosLat * cosLon, _cosLat * sinLon, _sinLat};
	_east = {-sinLon, cosLon, 0.0};
	_south = {-_sinLat * cosLon, -_sinLat * sinLon, _cosLat};
}

void GlobeView::toScreen(const GlobeVector &p, int16_t &x, int16_t &y) const
{
	x = addPixels(_cx, _radius * (p.x * _east.x + p.y * _east.y));
	y = addPixels(_cy, _radius * (p.x * _south.x + p.y * _south.y + p.z * _south.z));
}

GlobeView GlobeView::centeredOn(double lon, double lat) const
{
	return GlobeView(lon, lat, _cx, _cy, _radius);
}

void GlobeView::lonLatToScreen(double lon, double lat, int16_t &x, int16_t &y) const
{
	const double dLon = lon - _lon;
	const double cosLat = std::cos(lat);
	x = addPixels(_cx, std::sin(dLon) * (_radius * cosLat));
	y = addPixels(_cy, _radius * (_cosLat * std::sin(lat) - cosLat * _sinLat * std::cos(dLon)));
}

void GlobeView::lonLatToScreenExact(double lon, double lat, double &x, double &y) const
{
	const double dLon = lon - _lon;
	const double cosLat = std::cos(lat);
	x = _cx + std::sin(dLon) * (_radius * cosLat);
	y = _cy + _radius * (_cosLat * std::sin(lat) - cosLat * _sinLat * std::cos(dLon));
}

void GlobeView::screenToLonLat(int x, int y, double &lon, double &lat) const
{
	const double dx = static_cast<double>(x) - _cx;
	const double dy = static_cast<double>(y) - _cy;
	const double rho = std::sqrt(dx * dx + dy * dy);
	if (std::fabs(rho) <= 2.220446049250313e-16)
	{
		lat = _lat;
		lon = wrapLongitude(_lon);
		return;
	}
	// Off the disc the arcsine gives not-a-number, and so do both results.
	const double c = std::asin(rho / _radius);
	lat = std::asin(std::cos(c) * _sinLat + dy * std::sin(c) * _cosLat / rho);
	lon = wrapLongitude(_lon + std::atan2(dx * std::sin(c), rho * _cosLat * std::cos(c) - dy * _sinLat * std::sin(c)));
}

double GlobeView::facing(double lon, double lat) const
{
	return std::sin(lat) * _sinLat + std::cos(lat) * _cosLat * std::cos(lon - _lon);
}

namespace
{

/// The sines and cosines of a vertex, which serve both its facing value and its projection.
struct VertexTrig
{
	double sinLat, cosLat, sinLon, cosLon;
};

}

bool GlobeView::isPointInPolygon(const LandPolygon &polygon, double lon, double lat) const
{
	const int count = polygon.getPoints();
	// Polygons of the land file have 3 or 4 vertices: theirs are taken once. Larger ones
	// take them again where needed, with the same values.
	const int Kept = 8;
	VertexTrig kept[Kept];
	const bool keep = count <= Kept;
	auto compute = [&](int i) {
		const double vLat = polygon.getLatitude(i), dLon = polygon.getLongitude(i) - _lon;
		return VertexTrig{std::sin(vLat), std::cos(vLat), std::sin(dLon), std::cos(dLon)};
	};
	if (keep)
		for (int i = 0; i < count; ++i)
			kept[i] = compute(i);
	auto trig = [&](int i) { return keep ? kept[i] : compute(i); };

	bool allHidden = true;
	for (int i = 0; i < count && allHidden; ++i)
	{
		const VertexTrig t = trig(i);
		allHidden = t.sinLat * _sinLat + t.cosLat * _cosLat * t.cosLon < 0.0;
	}
	if (allHidden != isPointHidden(lon, lat))
		return false;
	if (count == 0)
		return false;

	double px, py;
	lonLatToScreenExact(lon, lat, px, py);
	auto project = [&](int i, double &x, double &y) {
		const VertexTrig t = trig(i);
		x = _cx + t.sinLon * (_radius * t.cosLat);
		y = _cy + _radius * (_cosLat * t.sinLat - t.cosLat * _sinLat * t.cosLon);
	};
	// Each vertex is projected once: the first is kept for the closing edge.
	double firstX, firstY;
	project(0, firstX, firstY);
	double xi = firstX, yi = firstY;
	bool inside = false;
	for (int i = 0; i < count; ++i)
	{
		double xj = firstX, yj = firstY;
		if (i + 1 < count)
			project(i + 1, xj, yj);
		if (((yi < py && yj >= py) || (yj < py && yi >= py)) && (xi <= px || xj <= px))
		{
			if (xi + (py - yi) / (yj - yi) * (xj - xi) < px)
				inside = !inside;
		}
		xi = xj;
		yi = yj;
	}
	return inside;
}

double GlobeView::wrapLongitude(double lon)
{
	// A view turned round many times: one remainder instead of endless steps of 2pi.
	if (std::fabs(lon) > 64 * TWO_PI)
		lon = std::fmod(lon, TWO_PI);
	while (lon < 0.0)
		lon += TWO_PI;
	while (lon >= TWO_PI)
		lon -= TWO_PI;
	return lon;
}

}
