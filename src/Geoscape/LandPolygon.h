#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvane
{

/// One land polygon of the globe: its vertices in radians (latitude grows southwards) and,
/// in the globe's projected copies, their screen positions; plus the texture that fills it.
class LandPolygon
{
public:
	/// The textures of the land are numbered 0 to this minus one.
	static const int TextureCount = 13;

	/// A polygon of count vertices, all zero, texture 0.
	explicit LandPolygon(int count);
	LandPolygon(const LandPolygon &other);
	LandPolygon &operator=(const LandPolygon &) = delete;
	~LandPolygon();

	double getLatitude(int i) const { return _lat[i]; }
	void setLatitude(int i, double lat) { _lat[i] = lat; }
	double getLongitude(int i) const { return _lon[i]; }
	void setLongitude(int i, double lon) { _lon[i] = lon; }
	int16_t getX(int i) const { return _x[i]; }
	void setX(int i, int16_t x) { _x[i] = x; }
	int16_t getY(int i) const { return _y[i]; }
	void setY(int i, int16_t y) { _y[i] = y; }
	int getPoints() const { return _count; }
	int getTexture() const { return _texture; }
	void setTexture(int texture) { _texture = texture; }

	/// Appends one polygon per 20-byte record of the land polygon file to the list, every
	/// texture number as the file gives it; a short piece at the end is dropped. Throws
	/// Exception (path + " not found") when there is no such file, and one naming the file
	/// as an invalid globe map when it cannot be read.
	static void readWorldFile(const std::string &path, std::vector<std::unique_ptr<LandPolygon>> &polygons);

private:
	std::vector<double> _lat, _lon;
	std::vector<int16_t> _x, _y;
	int _count;
	int _texture;
};

}
