#include <cmath>
#include <memory>
#include <vector>
#include "Engine/Exception.h"
#include "FuzzFile.h"
#include "Geoscape/GlobeView.h"
#include "Geoscape/LandMap.h"
#include "Geoscape/LandPolygon.h"

// The input is a land polygon file; what it holds is projected and land-tested as the globe
// does, at a few fixed points and views.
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
		// Texture numbers are kept as the file gives them, so they stay within its 16-bit words.
		if (p->getTexture() < -32768 || p->getTexture() > 32767)
			__builtin_trap();
	}

	const Orvane::LandMap land(polygons);
	const Orvane::GlobeView views[] = {{0.0, 0.0, 128, 100, 90.0}, {3.0, -1.2, 928, 540, 3888.0}, {-7.5, 1.5707963267948966, 0, 0, 1.0}};
	for (const Orvane::GlobeView &view : views)
	{
		for (const auto &p : polygons)
		{
			for (int i = 0; i < p->getPoints(); ++i)
			{
				double x, y;
				view.lonLatToScreenExact(p->getLongitude(i), p->getLatitude(i), x, y);
				if (!std::isfinite(x) || !std::isfinite(y))
					__builtin_trap();
				int16_t sx, sy;
				view.lonLatToScreen(p->getLongitude(i), p->getLatitude(i), sx, sy);
			}
			(void)view.isPointInPolygon(*p, view.getCenterLongitude(), view.getCenterLatitude());
		}
		// Every pixel inside the disc has a place on the globe.
		for (int k = 0; k < 16; ++k)
		{
			const int x = view.getCenterX() + static_cast<int>(view.getRadius() * 0.99 * std::cos(k * 0.4));
			const int y = view.getCenterY() + static_cast<int>(view.getRadius() * 0.99 * std::sin(k * 0.4));
			double lon, lat;
			view.screenToLonLat(x, y, lon, lat);
			if (!std::isfinite(lon) || !std::isfinite(lat) || lon < 0.0 || lon >= Orvane::GlobeView::TWO_PI)
				__builtin_trap();
		}
	}
	for (int i = 0; i < 64; ++i)
	{
		const double lon = i * 0.37 - 3.0, lat = std::sin(i * 1.3) * 1.5707963267948966;
		const int found = land.findPolygon(lon, lat);
		if (found < -1 || found >= static_cast<int>(land.size()))
			__builtin_trap();
		if ((found != -1) != land.isPointOverLand(lon, lat))
			__builtin_trap();
		if (found != -1 && land.getTextureAt(lon, lat) != land.getPolygon(static_cast<size_t>(found)).getTexture())
			__builtin_trap();
	}
	return 0;
}
