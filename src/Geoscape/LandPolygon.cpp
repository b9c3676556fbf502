#include "LandPolygon.h"
#include "Engine/ByteReader.h"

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
	ByteReader in = ByteReader::fromFile(path);
	// File angles count eighths of a degree.
	const double toRadians = 0.125 * 3.141592653589793 / 180.0;
	for (size_t record = 0; in.remaining() >= RecordSize; ++record)
	{
		int16_t words[10];
		for (int16_t &w : words)
			w = in.s16();
		const int points = words[6] == -1 ? 3 : 4;
		const int texture = words[8];
		// The globe draws texture frames 0 to 12 of each zoom band: any other number would
		// take a frame of the wrong band or none at all.
		if (texture < 0 || texture >= TextureCount)
			in.fail("record " + std::to_string(record) + " names texture " + std::to_string(texture) +
					", outside 0 to " + std::to_string(TextureCount - 1));
		auto polygon = std::make_unique<LandPolygon>(points);
		for (int j = 0; j < points; ++j)
		{
			polygon->setLongitude(j, words[2 * j] * toRadians);
			polygon->setLatitude(j, words[2 * j + 1] * toRadians);
		}
		polygon->setTexture(texture);
		polygons.push_back(std::move(polygon));
	}
}

}
