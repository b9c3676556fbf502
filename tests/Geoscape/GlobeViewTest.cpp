#include <gtest/gtest.h>
#include <cmath>
#include "Geoscape/GlobeView.h"
#include "Geoscape/LandPolygon.h"

using namespace Orvane;

namespace
{

const double PI = 3.141592653589793;

LandPolygon square(double lon, double lat, double half)
{
	LandPolygon p(4);
	const double lons[4] = {lon - half, lon + half, lon + half, lon - half};
	const double lats[4] = {lat - half, lat - half, lat + half, lat + half};
	for (int i = 0; i < 4; ++i)
	{
		p.setLongitude(i, lons[i]);
		p.setLatitude(i, lats[i]);
	}
	return p;
}

TEST(GlobeView, TheCentreProjectsToTheCentrePixelAndBack)
{
	struct Case
	{
		double lon, lat, wrapped;
	};
	const Case cases[] = {{0.0, 0.0, 0.0}, {1.2, -0.7, 1.2}, {-0.1, 0.3, 2 * PI - 0.1}, {7.0, 1.0, 7.0 - 2 * PI}};
	for (const Case &c : cases)
	{
		const GlobeView view(c.lon, c.lat, 128, 100, 90.0);
		int16_t x, y;
		view.lonLatToScreen(c.lon, c.lat, x, y);
		EXPECT_EQ(x, 128);
		EXPECT_EQ(y, 100);
		double ex, ey;
		view.lonLatToScreenExact(c.lon, c.lat, ex, ey);
		EXPECT_EQ(ex, 128.0);
		EXPECT_EQ(ey, 100.0);
		double lon, lat;
		view.screenToLonLat(128, 100, lon, lat);
		EXPECT_DOUBLE_EQ(lon, c.wrapped) << c.lon;
		EXPECT_EQ(lat, c.lat);
	}
}

TEST(GlobeView, EdgesOfTheDisc)
{
	const GlobeView view(0.0, 0.0, 128, 100, 90.0);
	// 90 degrees east on the equator lies on the rim, which counts as facing the viewer.
	EXPECT_NEAR(view.facing(PI / 2, 0.0), 0.0, 1e-15);
	EXPECT_FALSE(view.isPointHidden(PI / 2, 0.0));
	EXPECT_TRUE(view.isPointHidden(PI / 2 + 0.01, 0.0));
	int16_t x, y;
	view.lonLatToScreen(PI / 2, 0.0, x, y);
	EXPECT_EQ(x, 128 + 90);
	EXPECT_EQ(y, 100);
	// Latitude grows southwards: +0.5 is drawn below the centre, -0.5 above it.
	view.lonLatToScreen(0.0, 0.5, x, y);
	EXPECT_EQ(x, 128);
	EXPECT_GT(y, 100);
	view.lonLatToScreen(0.0, -0.5, x, y);
	EXPECT_LT(y, 100);

	double lon, lat;
	view.screenToLonLat(128 + 91, 100, lon, lat);
	EXPECT_TRUE(std::isnan(lon) && std::isnan(lat));
	view.screenToLonLat(128 + 90, 100, lon, lat);
	EXPECT_DOUBLE_EQ(lon, PI / 2);
	EXPECT_EQ(lat, 0.0);
	view.screenToLonLat(128, 100 + 90, lon, lat);
	EXPECT_DOUBLE_EQ(lat, PI / 2);
	// West of the centre comes back in [0, 2pi).
	view.screenToLonLat(128 - 45, 100, lon, lat);
	EXPECT_NEAR(lon, 2 * PI - PI / 6, 1e-12);
}

TEST(GlobeView, ScreenAndGlobeRoundTrip)
{
	const GlobeView view(2.0, -0.4, 200, 150, 300.0);
	for (int y = 0; y < 300; y += 37)
	{
		for (int x = 0; x < 400; x += 41)
		{
			double lon, lat;
			view.screenToLonLat(x, y, lon, lat);
			if (std::isnan(lon))
				continue;
			EXPECT_GE(lon, 0.0);
			EXPECT_LT(lon, 2 * PI);
			EXPECT_FALSE(view.isPointHidden(lon, lat));
			double px, py;
			view.lonLatToScreenExact(lon, lat, px, py);
			EXPECT_NEAR(px, x, 1e-6);
			EXPECT_NEAR(py, y, 1e-6);
		}
	}
}

TEST(GlobeView, IntegerProjectionRoundsDownAndWrapsIn16Bits)
{
	const GlobeView view(0.0, 0.0, 0, 0, 100.0);
	int16_t x, y;
	// sin(-0.001) x 100 is just below zero: one pixel left.
	view.lonLatToScreen(-0.001, 0.0, x, y);
	EXPECT_EQ(x, -1);
	const GlobeView far(0.0, 0.0, 32000, 0, 1000.0);
	far.lonLatToScreen(PI / 2, 0.0, x, y);
	EXPECT_EQ(x, static_cast<int16_t>(33000 - 65536));
	// Not-a-number lands somewhere, without undefined behaviour.
	far.lonLatToScreen(std::nan(""), 0.0, x, y);
}

TEST(GlobeView, PointInPolygonNeedsThePointAndTheVerticesOnOneSide)
{
	const GlobeView view(0.0, 0.0, 128, 100, 90.0);
	const LandPolygon near = square(0.2, 0.1, 0.1);
	EXPECT_TRUE(view.isPointInPolygon(near, 0.2, 0.1));
	EXPECT_FALSE(view.isPointInPolygon(near, 0.35, 0.1));
	EXPECT_FALSE(view.isPointInPolygon(near, 0.2, -0.05));

	// Entirely on the far side: it projects onto the disc, yet holds no visible point.
	const LandPolygon behind = square(PI, 0.0, 0.2);
	EXPECT_FALSE(view.isPointInPolygon(behind, 0.0, 0.0));
	EXPECT_TRUE(view.centeredOn(PI, 0.0).isPointInPolygon(behind, PI, 0.0));
	// The reverse: a point on the far side is never inside a visible polygon.
	const LandPolygon front = square(0.0, 0.0, 0.2);
	EXPECT_FALSE(view.isPointInPolygon(front, PI, 0.0));

	const LandPolygon none(0);
	EXPECT_FALSE(view.isPointInPolygon(none, 0.0, 0.0));
	LandPolygon triangle(3);
	const double lons[3] = {-0.1, 0.1, 0.0}, lats[3] = {0.1, 0.1, -0.1};
	for (int i = 0; i < 3; ++i)
	{
		triangle.setLongitude(i, lons[i]);
		triangle.setLatitude(i, lats[i]);
	}
	EXPECT_TRUE(view.isPointInPolygon(triangle, 0.0, 0.0));
	EXPECT_FALSE(view.isPointInPolygon(triangle, 0.09, -0.09));
}

TEST(GlobeView, LongitudesWrapIntoOneTurn)
{
	EXPECT_DOUBLE_EQ(GlobeView::wrapLongitude(-0.1), 2 * PI - 0.1);
	EXPECT_DOUBLE_EQ(GlobeView::wrapLongitude(2 * PI), 0.0);
	EXPECT_DOUBLE_EQ(GlobeView::wrapLongitude(3.0), 3.0);
	// A view turned round a great many times takes one step, not millions.
	const double far = GlobeView::wrapLongitude(1e300);
	EXPECT_GE(far, 0.0);
	EXPECT_LT(far, 2 * PI);
	EXPECT_TRUE(std::isnan(GlobeView::wrapLongitude(std::nan(""))));
	EXPECT_TRUE(std::isnan(GlobeView::wrapLongitude(INFINITY)));
}

}
