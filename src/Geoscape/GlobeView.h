#pragma once
#include <cstdint>

namespace Orvane
{

class LandPolygon;

/// A point of the globe as a unit vector: x towards longitude 0 on the equator, y towards
/// longitude 90 degrees east on it, z towards the south pole.
struct GlobeVector
{
	double x, y, z;
};

GlobeVector toGlobeVector(double lon, double lat);

/// The orthographic view of the globe: the point of the Earth at the middle of the disc,
/// the disc's middle on the globe surface and its radius. Angles in radians, longitude
/// eastwards, latitude southwards (a positive latitude is drawn below the centre).
/// Needs no window: the land test and the picking use it as the globe widget does.
class GlobeView
{
public:
	static const double TWO_PI;

	GlobeView(double centerLon = 0.0, double centerLat = 0.0, int16_t centerX = 0, int16_t centerY = 0, double radius = 1.0);

	double getCenterLongitude() const { return _lon; }
	double getCenterLatitude() const { return _lat; }
	void setCenter(double lon, double lat);
	int16_t getCenterX() const { return _cx; }
	int16_t getCenterY() const { return _cy; }
	void setCenterPixel(int16_t x, int16_t y)
	{
		_cx = x;
		_cy = y;
	}
	double getRadius() const { return _radius; }
	void setRadius(double radius) { _radius = radius; }
	/// The same view centred on another point.
	GlobeView centeredOn(double lon, double lat) const;

	/// Pixel of a point, rounded down, summed in 16 bits. Points on the far side land inside
	/// the disc too.
	void lonLatToScreen(double lon, double lat, int16_t &x, int16_t &y) const;
	void lonLatToScreenExact(double lon, double lat, double &x, double &y) const;
	/// The point under a pixel, longitude in [0, 2pi); both not-a-number off the disc.
	void screenToLonLat(int x, int y, double &lon, double &lat) const;
	/// Cosine of the angle between the point and the view centre.
	double facing(double lon, double lat) const;
	/// A point exactly on the rim is visible.
	bool isPointHidden(double lon, double lat) const { return facing(lon, lat) < 0.0; }
	/// Even-odd test of the projected point against the projected vertices; never true when
	/// the point and all the vertices lie on different sides.
	bool isPointInPolygon(const LandPolygon &polygon, double lon, double lat) const;

	/// The facing value and the projections of a point given as a unit vector: the same
	/// values up to rounding, without trigonometry, for the drawing's many points.
	double facing(const GlobeVector &p) const { return p.x * _toCenter.x + p.y * _toCenter.y + p.z * _toCenter.z; }
	void toScreenExact(const GlobeVector &p, double &x, double &y) const
	{
		x = _cx + _radius * (p.x * _east.x + p.y * _east.y);
		y = _cy + _radius * (p.x * _south.x + p.y * _south.y + p.z * _south.z);
	}
	void toScreen(const GlobeVector &p, int16_t &x, int16_t &y) const;

	/// Brings a longitude into [0, 2pi); not-a-number stays as it is.
	static double wrapLongitude(double lon);

private:
	double _lon, _lat;
	double _sinLat, _cosLat;
	/// Unit vectors towards the view centre and along east and south at it.
	GlobeVector _toCenter, _east, _south;
	int16_t _cx, _cy;
	double _radius;
};

}
