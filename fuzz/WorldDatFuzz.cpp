#include <memory>
#include <vector>
#include "Engine/Exception.h"
#include "FuzzFile.h"
#include "Geoscape/LandPolygon.h"

// The input is a land polygon file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::vector<std::unique_ptr<Orvane::LandPolygon>> polygons;
	try
	{
		Orvane::FuzzFile file("world.dat", data, size);
		Orvane::LandPolygon::readWorldFile(file.path(), polygons);
	}
	catch (const Orvane::Exception &)
	{
	}
	for (const auto &p : polygons)
	{
		if (p->getPoints() != 3 && p->getPoints() != 4)
			__builtin_trap();
		if (p->getTexture() < 0 || p->getTexture() >= Orvane::LandPolygon::TextureCount)
			__builtin_trap();
	}
	return 0;
}
