/*
 * Reads land polygons from a file of 20-byte records: up to four longitude and latitude pairs,
 * then a texture number. The file is read whole before the list is touched, so the exceptions
 * thrown here leave the list as it was; new polygons are appended to it.
 */
#include "LandPolygon.h"
#include "Engine/ByteReader.h"
#include "Engine/Exception.h"
#include "Engine/PlatformFiles.h"

namespace Orvane
{

LandPolygon::LandPolygon(int count)
	: _lat(count > 0 ? count : 0), _lon(_lat.size()), _x(_lat.size()), _y(_lat.size()),
	  _count(static_cast<int>(_lat.size())), _texture(0)
{
}

LandPolygon::LandPolygon(const LandPolygon &other) = default;

LandPolygon::~LandPolygon() = default;

void LandPolygon::readWorldFile(const std::string &path, std::vector<std::unique_ptr<LandPolygon>> &polygons)
{
	const int RecordSize = 20;
	if (!PlatformFiles::fileExists(path))
		throw Exception(path + " not found");
	std::string data;
	try
	{
		data = PlatformFiles::readRegularFile(path);
	}
	catch (const Exception &)
	{
		throw Exception(path + ": Invalid globe map");
	}
	ByteReader in(data, path);
	// File angles count eighths of a degree.
	const double toRadians = 0.125 * 3.141592653589793 / 180.0;
	// A tail shorter than one record is ignored.
	while (in.remaining() >= RecordSize)
	{
		int16_t words[10];
		for (int16_t &w : words)
			w = in.s16();
		// A -1 in place of the fourth longitude marks a triangle.
		const int points = words[6] == -1 ? 3 : 4;
		auto polygon = std::make_unique<LandPolygon>(points);
		for (int j = 0; j < points; ++j)
		{
			polygon->setLongitude(j, words[2 * j] * toRadians);
			polygon->setLatitude(j, words[2 * j + 1] * toRadians);
		}
		// Kept as it is: the globe leaves a polygon whose texture frame it lacks undrawn.
		polygon->setTexture(words[8]);
		polygons.push_back(std::move(polygon));
	}
}

}
