#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <lodepng.h>
#include "Campaign/AlienBase.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Country.h"
#include "Campaign/Craft.h"
#include "Campaign/GameClock.h"
#include "Campaign/Region.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Geoscape/GlobePolyline.h"
#include "Geoscape/LandMap.h"
#include "GlobeFixture.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleUfo.h"
#include "fixtures/DatStripWriter.h"
#include "fixtures/PaletteWriter.h"
#include "fixtures/SampleGlobe.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

const double PI = 3.141592653589793;
const double DEG = PI / 180;

/// The palette entries a surface holds, with how often.
std::multiset<int> colorsOf(Surface *surface)
{
	std::multiset<int> found;
	for (int y = 0; y < surface->getHeight(); ++y)
		for (int x = 0; x < surface->getWidth(); ++x)
			if (const int c = surface->getPixel(x, y))
				found.insert(c);
	return found;
}

bool holds(const std::multiset<int> &colors, int first, int last)
{
	return colors.lower_bound(first) != colors.end() && *colors.lower_bound(first) <= last;
}

/// Rules the drawing reads: a radar facility, a craft with a radar, a UFO.
struct DrawingRules
{
	RuleBaseFacility radar{"STR_RADAR"};
	RuleCraft interceptor{"STR_INTERCEPTOR"};
	RuleUfo scout{"STR_SCOUT"};
	RuleCountry norland{"NORLAND"}, sudland{"SUDLAND"}, wide{"WIDE"};
	RuleRegion region{"TESTREGION"};
	DrawingRules()
	{
		radar.load(YAML::Load("{type: STR_RADAR, radarRange: 600}"), 0, 0);
		interceptor.load(YAML::Load("{type: STR_INTERCEPTOR, radarRange: 300}"), nullptr, 0, 0);
		norland.load(YAML::Load("{type: NORLAND, labelLon: 15, labelLat: -55, areas: [[0, 30, -60, -48]]}"));
		sudland.load(YAML::Load("{type: SUDLAND, labelLon: 25, labelLat: -41, areas: [[10, 40, -48, -30]]}"));
		wide.load(YAML::Load("{type: WIDE, areas: [[0, 36000, -10, 10]]}"));
		region.load(YAML::Load("{type: TESTREGION, areas: [[0, 40, -60, -30]], missionZones: [[[5, 35, -58, -32]], [], [], []],"
							   " cities: [{name: OLDPORT, lon: 10, lat: -48}, {name: HIGHTOWN, lon: 25, lat: -39},"
							   " {name: LAKESIDE, lon: 30, lat: -53}]}"));
	}
};

DrawingRules &rules()
{
	static DrawingRules r;
	return r;
}

/// A globe of 256 x 200 over the three polygons, drawn on demand.
struct GlobeDrawing : GlobeTest
{
	std::unique_ptr<Globe> globe;

	void SetUp() override
	{
		GlobeTest::SetUp();
		globe = std::make_unique<Globe>(game.get(), 128, 100, 256, 200);
	}
	void TearDown() override
	{
		globe.reset();
		GlobeTest::TearDown();
	}

	Base *addBase(double lon, double lat, bool withRadar)
	{
		auto *base = new Base(nullptr);
		base->setLongitude(lon);
		base->setLatitude(lat);
		if (withRadar)
			base->getFacilities()->push_back(new BaseFacility(&rules().radar, base));
		campaign->getBases()->push_back(base);
		return base;
	}
	Craft *addCraftOut(Base *base, double lon, double lat, Target *destination = nullptr)
	{
		auto *craft = new Craft(&rules().interceptor, base, static_cast<int>(base->getCrafts()->size()) + 1);
		craft->setLongitude(lon);
		craft->setLatitude(lat);
		craft->setStatus(Craft::OUT);
		if (destination != nullptr)
			craft->setDestination(destination);
		base->getCrafts()->push_back(craft);
		return craft;
	}
	Ufo *addUfo(double lon, double lat, int status, bool detected)
	{
		auto *ufo = new Ufo(&rules().scout);
		ufo->setLongitude(lon);
		ufo->setLatitude(lat);
		ufo->setStatus(status);
		ufo->setDetected(detected);
		campaign->getUfos()->push_back(ufo);
		return ufo;
	}
	/// The marker drawn at the point, as its colour at the marker's middle and top.
	std::pair<int, int> markerAt(double lon, double lat)
	{
		int16_t x, y;
		globe->lonLatToScreen(lon, lat, x, y);
		return {globe->getMarkerLayer()->getPixel(x, y), globe->getMarkerLayer()->getPixel(x, y - 1)};
	}
};

TEST_F(GlobeDrawing, OnlyPolygonsFacingTheViewerMoreThanTheyAvertAreCached)
{
	auto cached = [&](int texture) {
		for (const Globe::CachedPolygon &p : globe->getCachedPolygons())
			if (p.texture == texture)
				return true;
		return false;
	};
	EXPECT_EQ(globe->getCachedPolygons().size(), 3u);
	// The cached polygons carry their projected corners.
	const Globe::CachedPolygon &first = globe->getCachedPolygons()[0];
	const LandPolygon &polygon = globe->getLandMap().getPolygon(first.polygon);
	ASSERT_EQ(first.count, 4);
	int16_t x, y;
	globe->lonLatToScreen(polygon.getLongitude(1), polygon.getLatitude(1), x, y);
	EXPECT_NEAR(globe->getCachedX(first, 1), x, 1);
	EXPECT_NEAR(globe->getCachedY(first, 1), y, 1);
	// Seen from the far side none is left.
	globe->centerOn(PI, 0.0);
	globe->draw();
	EXPECT_TRUE(globe->getCachedPolygons().empty());
	// The square from 0 to 10 degrees east straddles the rim of a view centred 86 degrees
	// west: its near corners lie less far before the rim than its far ones lie behind it.
	// Two degrees further east they outweigh them.
	globe->centerOn(-86 * DEG, 0.0);
	globe->draw();
	EXPECT_FALSE(cached(1));
	globe->centerOn(-84 * DEG, 0.0);
	globe->draw();
	EXPECT_TRUE(cached(1));
	globe->centerOn(-95 * DEG, 0.0);
	globe->draw();
	EXPECT_FALSE(cached(1));
}

TEST_F(GlobeDrawing, OceanAndLandUnderTheNoonSun)
{
	globe->draw();
	// Noon at longitude 0: the middle is lit, the pixel beyond the sphere but inside the
	// ocean disc is cleared, the far rim is dark.
	EXPECT_EQ(globe->getPixel(60, 100), 192);
	EXPECT_EQ(globe->getPixel(128 - 95, 100), 0);
	EXPECT_EQ(globe->getPixel(0, 0), 0);
	// The land of texture 1 takes frame 1 + 26 of the far band at zoom 0: colour 64 + 27.
	int16_t x, y;
	globe->lonLatToScreen(5 * DEG, 5 * DEG, x, y);
	EXPECT_EQ(globe->getPixel(x, y), 64 + 27);
	globe->setZoomLevel(5);
	globe->draw();
	globe->lonLatToScreen(5 * DEG, 5 * DEG, x, y);
	EXPECT_EQ(globe->getPixel(x, y), 64 + 1);

	// At midnight the near side is night: ocean at the end of its ramp, land darkened.
	campaign->setTime(GameClock(0, 0, 0, 5, 1, 1, 1999));
	globe->setZoomLevel(0);
	globe->draw();
	EXPECT_EQ(globe->getPixel(60, 100), 223);
	globe->lonLatToScreen(5 * DEG, 5 * DEG, x, y);
	EXPECT_EQ(globe->getPixel(x, y), std::min(64 + 27 + 10, ((64 + 27) & 0xF0) + 15));
}

TEST_F(GlobeDrawing, LandTexturedInOceanColoursIsShadedAsOcean)
{
	auto *pack = new GlobePack(worldFile);
	SDL_Rect all = {0, 0, 32, 32};
	SDL_FillRect(pack->getSpriteSet("TEXTURE.DAT")->getFrame(27)->getSurface(), &all, 205);
	game->setResourcePack(pack);
	globe = std::make_unique<Globe>(game.get(), 128, 100, 256, 200);
	globe->draw();
	int16_t x, y;
	globe->lonLatToScreen(5 * DEG, 5 * DEG, x, y);
	// Lit at noon: the brightest blue, like the ocean around it.
	EXPECT_EQ(globe->getPixel(x, y), 192);
}

TEST_F(GlobeDrawing, TheShadingIsThatOfEveryPixelUnderTheSun)
{
	// Dusk over the view: lit, terminator and night side all on the disc.
	campaign->setTime(GameClock(0, 0, 17, 5, 1, 1, 1999));
	Options::globeRadarLines = false;
	Options::globeFlightPaths = false;
	struct Case
	{
		int zoom;
		double lon, lat;
	};
	for (const Case &c : {Case{0, 0.3, -0.2}, Case{1, 1.2, 0.4}, Case{4, 1.0, -0.1}, Case{2, 2.9, 0.0}})
	{
		globe->setZoomLevel(c.zoom);
		globe->centerOn(c.lon, c.lat);
		globe->draw();
		const SunDirection sun = globe->computeSunDirection(c.lon, c.lat);
		const double r = globe->getRadii()[c.zoom];
		int ocean = 0, wrong = 0;
		for (int y = 0; y < 200; ++y)
		{
			for (int x = 0; x < 256; ++x)
			{
				const Uint8 p = globe->getPixel(x, y);
				const double s = x + 0.5 - 128, u = y + 0.5 - 100;
				if (!(s * s + u * u < r * r))
				{
					wrong += p != 0;
					continue;
				}
				if (p < 192 || p >= 224)
					continue;
				++ocean;
				const Uint8 expected = shadeGlobePixel(sun, 192, s / r, u / r, std::sqrt(r * r - s * s - u * u) / r, globe->getNoise(x, y));
				wrong += p != expected;
			}
		}
		EXPECT_GT(ocean, 5000) << c.zoom;
		EXPECT_EQ(wrong, 0) << c.zoom;
	}
}

TEST_F(GlobeDrawing, EveryOceanPixelTakesTheShadeOfItsOwnIndex)
{
	// The whole-screen globe of the largest window, the night crossing it, the sun before the
	// globe and behind it: each ocean pixel as its own index gives it, minus 250 times the
	// cosine between its normal and the sun, less its noise.
	Options::globeRadarLines = false;
	Options::globeFlightPaths = false;
	const int width = 1856, height = 1080;
	auto big = std::make_unique<Globe>(game.get(), width / 2, height / 2, width, height);
	struct Case
	{
		int hour, zoom;
		double lon, lat;
	};
	const Case cases[] = {{17, 5, 10 * DEG, -40 * DEG}, {17, 0, 10 * DEG, -40 * DEG}, {17, 3, 0.3, -0.2},
		{7, 5, 2.0, 0.5}, {12, 5, 0.0, 0.0}, {20, 4, 1.0, 0.3}, {4, 2, 4.0, -0.9}};
	for (const Case &c : cases)
	{
		campaign->setTime(GameClock(0, 0, c.hour, 5, 1, 1, 1999));
		big->setZoomLevel(c.zoom);
		big->centerOn(c.lon, c.lat);
		big->draw();
		const SunDirection sun = big->computeSunDirection(c.lon, c.lat);
		const double r = big->getRadii()[c.zoom], r2 = r * r, k = -250 / r;
		int ocean = 0, wrong = 0;
		for (int y = 0; y < height; ++y)
		{
			const double u = y - height / 2 + 0.5, u2 = u * u, rest = r2 - u2;
			for (int x = 0; x < width; ++x)
			{
				const double s = x - width / 2 + 0.5;
				const int p = big->getPixel(x, y);
				if (!(s * s + u2 < r2) || p < 192 || p >= 224)
					continue;
				++ocean;
				const double v = k * (s * sun.x + u * sun.y + std::sqrt(std::max(0.0, rest - s * s)) * sun.z);
				const int h = v > 120 ? 50 : (v >= -110 ? globeShade(static_cast<int>(v)) : -31);
				wrong += p != 192 + std::clamp(h - big->getNoise(x, y), 0, 31);
			}
		}
		EXPECT_GT(ocean, 200000) << c.hour << " " << c.zoom;
		EXPECT_EQ(wrong, 0) << c.hour << " " << c.zoom;
	}
}

TEST_F(GlobeDrawing, EveryPixelOfLandAndOceanTakesTheShadeOfItsOwnIndex)
{
	// Land squares over much of the globe, every texture frame one picture holding every
	// colour (anchored at the surface's corner, so each land pixel's colour before the
	// shading is known), and beside it the default frames, which tell land from ocean. Each
	// pixel of the surface is then as a plain reference shades it: in the small window and
	// the whole-screen one, lit, dusk and night, the sun before and behind the globe, with
	// and without ocean shades among the textures.
	Options::globeRadarLines = false;
	Options::globeFlightPaths = false;
	std::vector<Fixtures::WorldRecord> squares;
	for (int lat = -80; lat < 80; lat += 20)
		for (int lon = -180 + (lat / 20 % 2 == 0 ? 0 : 20); lon < 180; lon += 40)
			squares.push_back(landSquare(lon, lat, 20, static_cast<int16_t>((lon + 180) / 20 % 13)));
	const std::string squaresFile = data.write("GEODATA/SQUARES.DAT", Fixtures::encodeWorldDat(squares));
	auto pattern = [](int x, int y, bool oceanShades) {
		const int c = (x + 32 * y) % 256;
		return oceanShades || c <= 192 || c >= 224 ? c : c - 64;
	};
	struct Case
	{
		int width, height, hour, zoom;
		double lon, lat;
	};
	const Case cases[] = {{1856, 1080, 17, 5, 10 * DEG, -40 * DEG}, {256, 200, 17, 0, 0.3, -0.2},
		{256, 200, 17, 5, 10 * DEG, -40 * DEG}, {256, 200, 6, 2, 2.9, 0.0}, {256, 200, 23, 4, 1.0, -0.1},
		{256, 200, 4, 3, 4.0, -0.9}};
	int sunBehind = 0, sunBefore = 0;
	for (const bool oceanShades : {true, false})
	{
		for (const Case &c : cases)
		{
			// The large window once: its ocean has its own test.
			if (!oceanShades && c.width > 256)
				continue;
			campaign->setTime(GameClock(0, 0, c.hour, 5, 1, 1, 1999));
			auto drawn = [&](Globe &g) {
				g.setZoomLevel(c.zoom);
				g.centerOn(c.lon, c.lat);
				g.draw();
			};
			// Ocean where the default frames' drawing shows an ocean colour.
			std::vector<bool> overOcean(static_cast<size_t>(c.width * c.height));
			game->setResourcePack(new GlobePack(squaresFile));
			{
				Globe g(game.get(), c.width / 2, c.height / 2, c.width, c.height);
				drawn(g);
				for (int y = 0; y < c.height; ++y)
					for (int x = 0; x < c.width; ++x)
						overOcean[static_cast<size_t>(y * c.width + x)] = g.getPixel(x, y) >= 192 && g.getPixel(x, y) < 224;
			}
			auto *pack = new GlobePack(squaresFile);
			for (int n = 0; n < 39; ++n)
			{
				Surface *frame = pack->getSpriteSet("TEXTURE.DAT")->getFrame(n);
				for (int y = 0; y < 32; ++y)
					for (int x = 0; x < 32; ++x)
						frame->setPixel(x, y, static_cast<Uint8>(pattern(x, y, oceanShades)));
			}
			game->setResourcePack(pack);
			Globe big(game.get(), c.width / 2, c.height / 2, c.width, c.height);
			drawn(big);
			const SunDirection sun = big.computeSunDirection(c.lon, c.lat);
			++(sun.z < 0 ? sunBehind : sunBefore);
			const double r = big.getRadii()[c.zoom], r2 = r * r, k = -250 / r;
			int land = 0, ocean = 0, wrong = 0;
			for (int y = 0; y < c.height; ++y)
			{
				const double u = y - c.height / 2 + 0.5, u2 = u * u, rest = r2 - u2;
				for (int x = 0; x < c.width; ++x)
				{
					const double s = x - c.width / 2 + 0.5;
					const int p = big.getPixel(x, y);
					if (!(s * s + u2 < r2))
					{
						wrong += p != 0;
						continue;
					}
					const double v = k * (s * sun.x + u * sun.y + std::sqrt(std::max(0.0, rest - s * s)) * sun.z);
					const int h = v > 120 ? 50 : (v >= -110 ? globeShade(static_cast<int>(v)) : -31);
					const int q = std::clamp(h - big.getNoise(x, y), 0, 31);
					const bool isOcean = overOcean[static_cast<size_t>(y * c.width + x)];
					const int before = isOcean ? 192 : pattern(x & 31, y & 31, oceanShades);
					int expected = 0;
					if (before >= 192 && before < 224)
						expected = 192 + q;
					else if (before != 0)
						expected = std::min(before + q / 3, (before & 0xF0) + 15);
					++(isOcean ? ocean : land);
					if (p != expected && wrong++ == 0)
						ADD_FAILURE() << "first at " << x << ", " << y << ": " << p << " for " << expected << " from " << before
									  << " in shade " << q;
				}
			}
			EXPECT_GT(land, c.width * c.height / 20) << c.width << " " << c.hour << " " << c.zoom;
			EXPECT_GT(ocean, c.width * c.height / 20) << c.width << " " << c.hour << " " << c.zoom;
			EXPECT_EQ(wrong, 0) << c.width << " " << c.hour << " " << c.zoom << (oceanShades ? " with" : " without") << " ocean shades";
		}
	}
	EXPECT_GT(sunBehind, 0);
	EXPECT_GT(sunBefore, 0);
}

TEST_F(GlobeDrawing, ARadarCircleOverTheOceanDarkensItByFour)
{
	Base *base = addBase(0.5, 0.3, true);
	globe->draw();
	const std::multiset<int> radar = colorsOf(globe->getRadarLayer());
	ASSERT_FALSE(radar.empty());
	// Over the ocean every pixel is 200 + 4 whatever the ocean's own shade; over land the
	// land's colour + 4.
	EXPECT_GT(radar.count(204), 10u);
	for (int c : radar)
		EXPECT_TRUE(c == 204 || (c >= 64 && c < 128)) << c;
	// The radar key takes the circles away at once.
	SDL_Event press = {};
	press.type = SDL_KEYDOWN;
	press.key.keysym.sym = Options::keyGeoToggleRadar;
	InputEvent action(&press, 1.0, 1.0, 0, 0);
	GlobeScreen screen;
	globe->handle(&action, &screen);
	EXPECT_FALSE(Options::globeRadarLines);
	EXPECT_TRUE(colorsOf(globe->getRadarLayer()).empty());
	globe->handle(&action, &screen);
	EXPECT_FALSE(colorsOf(globe->getRadarLayer()).empty());
	(void)base;
}

TEST_F(GlobeDrawing, PlacingABaseShowsEveryRadarItCouldBuild)
{
	data.write("Ruleset/Keru1Ruleset.rul", "facilities:\n  - {type: STR_SMALL_RADAR, radarRange: 300}\n"
										  "  - {type: STR_BIG_RADAR, radarRange: 1200}\n  - {type: STR_LAB}\n");
	data.write("SoldierName/none.txt", "");
	game->buildRuleset();
	Base *placed = addBase(-0.4, -0.1, false);
	auto radarNear = [&](double lon, double lat, double miles) {
		// Radar pixels on the circle of that many nautical miles round the point.
		const double angle = miles / 60 * DEG;
		int count = 0;
		for (int k = 0; k < 360; k += 5)
		{
			const double theta = k * DEG;
			const double lat2 = std::asin(std::cos(theta) * std::sin(angle) * std::cos(lat) + std::cos(angle) * std::sin(lat));
			const double lon2 = lon + std::atan2(std::sin(theta) * std::sin(angle) * std::cos(lat), std::cos(angle) - std::sin(lat) * std::sin(lat2));
			int16_t x, y;
			globe->lonLatToScreen(lon2, lat2, x, y);
			bool near = false;
			for (int dy = -1; dy <= 1; ++dy)
				for (int dx = -1; dx <= 1; ++dx)
					near = near || globe->getRadarLayer()->getPixel(x + dx, y + dy) != 0;
			count += near;
		}
		return count;
	};
	globe->setPlacementPoint(0.3, 0.2);
	globe->setPlacementMode(true);
	globe->draw();
	EXPECT_GT(radarNear(0.3, 0.2, 300), 60);
	EXPECT_GT(radarNear(0.3, 0.2, 1200), 60);
	// With all radars shown while placing, the bases show them too, built or not.
	EXPECT_GT(radarNear(-0.4, -0.1, 1200), 60);
	Options::globeAllRadarsOnBaseBuild = false;
	globe->draw();
	EXPECT_GT(radarNear(0.3, 0.2, 1200), 60);
	EXPECT_LT(radarNear(-0.4, -0.1, 1200), 10);
	globe->setPlacementMode(false);
	globe->draw();
	EXPECT_LT(radarNear(0.3, 0.2, 1200), 10);
	(void)placed;
}

TEST_F(GlobeDrawing, MissingTextureFramesAndFontsLeaveOutWhatNeedsThem)
{
	// Twenty frames: the far band's (26 to 38) are missing, the near band's are there.
	game->setResourcePack(new GlobePack(worldFile, 20));
	campaign->getCountries()->push_back(new Country(&rules().norland));
	globe = std::make_unique<Globe>(game.get(), 128, 100, 256, 200);
	globe->draw();
	int16_t x, y;
	globe->lonLatToScreen(5 * DEG, 5 * DEG, x, y);
	EXPECT_EQ(globe->getPixel(x, y), 192);
	globe->setZoomLevel(5);
	globe->draw();
	globe->lonLatToScreen(5 * DEG, 5 * DEG, x, y);
	EXPECT_EQ(globe->getPixel(x, y), 64 + 1);

	// A pack without fonts: the globe draws without names.
	class NoFonts : public ResourcePack
	{
	};
	game->setResourcePack(new NoFonts());
	globe = std::make_unique<Globe>(game.get(), 128, 100, 256, 200);
	globe->setZoomLevel(3);
	globe->centerOn(15 * DEG, -55 * DEG);
	globe->draw();
	EXPECT_TRUE(colorsOf(globe->getDetailLayer()).empty());
}

TEST_F(GlobeDrawing, FlightPathsStayWhenTheRadarLinesAreOff)
{
	Base *home = addBase(0.2, 0.1, false);
	Ufo *ufo = addUfo(0.6, -0.3, Ufo::FLYING, true);
	addCraftOut(home, 0.1, 0.2, ufo);
	Options::globeRadarLines = false;
	globe->draw();
	const std::multiset<int> radar = colorsOf(globe->getRadarLayer());
	EXPECT_GT(radar.count(208), 5u);
	EXPECT_EQ(radar.count(204), 0u);
	Options::globeFlightPaths = false;
	globe->draw();
	EXPECT_TRUE(colorsOf(globe->getRadarLayer()).empty());
}

TEST_F(GlobeDrawing, NoFlightPathBetweenAntipodes)
{
	Base *home = addBase(0.2, 0.1, false);
	auto *waypoint = new Waypoint();
	waypoint->setLongitude(0.5 + PI);
	waypoint->setLatitude(-0.4);
	campaign->getWaypoints()->push_back(waypoint);
	addCraftOut(home, 0.5, 0.4, waypoint);
	Options::globeRadarLines = false;
	globe->draw();
	EXPECT_TRUE(colorsOf(globe->getRadarLayer()).empty());
}

TEST_F(GlobeDrawing, MarkersByKindAndStatus)
{
	Base *unplaced = addBase(0.0, 0.0, true);
	addCraftOut(unplaced, -0.3, 0.2);
	addBase(0.3, 0.3, false);
	addUfo(0.1, -0.2, Ufo::CRASHED, false);
	addUfo(0.2, -0.2, Ufo::FLYING, false);
	addUfo(0.3, -0.2, Ufo::LANDED, false);
	addUfo(0.4, -0.2, Ufo::DESTROYED, true);
	addUfo(0.5, -0.2, Ufo::FLYING, true);
	addUfo(0.6, -0.2, Ufo::LANDED, true);
	auto *site = new TerrorSite();
	site->setLongitude(-0.2);
	site->setLatitude(-0.3);
	campaign->getTerrorSites()->push_back(site);
	auto *hidden = new AlienBase();
	hidden->setLongitude(-0.1);
	hidden->setLatitude(0.4);
	campaign->getAlienBases()->push_back(hidden);
	globe->draw();

	struct Case
	{
		double lon, lat;
		int middle, top;
	};
	const Case cases[] = {
		{0.0, 0.0, 0, 0},	  // a base not placed has no marker...
		{-0.3, 0.2, 0, 11},	  // ... but its craft out has
		{0.3, 0.3, 0, 9},	  // a base: a ring
		{0.1, -0.2, 5, 0},	  // a crashed UFO, detected or not: a cross
		{0.2, -0.2, 0, 0},	  // an undetected flying UFO: nothing
		{0.3, -0.2, 0, 0},	  // an undetected landed one: nothing
		{0.4, -0.2, 0, 0},	  // a destroyed one: never
		{0.5, -0.2, 13, 13},  // a flying UFO: a plus with its middle
		{0.6, -0.2, 7, 0},	  // a landed one: a cross
		{-0.2, -0.3, 1, 1},	  // a terror site
		{-0.1, 0.4, 0, 0},	  // an alien base not yet discovered
	};
	for (const Case &c : cases)
	{
		const auto marker = markerAt(c.lon, c.lat);
		EXPECT_EQ(marker.first, c.middle) << c.lon << ", " << c.lat;
		EXPECT_EQ(marker.second, c.top) << c.lon << ", " << c.lat;
	}
	// The base at (0, 0) has no radar circle (600 miles would be 16 pixels round the
	// middle); its craft's circle lies further left.
	EXPECT_FALSE(colorsOf(globe->getRadarLayer()).empty());
	int near = 0;
	for (int y = 80; y <= 120; ++y)
		for (int x = 111; x <= 148; ++x)
			near += globe->getRadarLayer()->getPixel(x, y) != 0;
	EXPECT_EQ(near, 0);

	// Blinking moves every marker but the city's to the next palette entry and back.
	now() += 100;
	globe->tick();
	EXPECT_EQ(markerAt(0.3, 0.3).second, 10);
	EXPECT_EQ(markerAt(0.5, -0.2).first, 14);
	EXPECT_EQ(globe->getMarkerImage(Globe::CITY_MARKER)->getPixel(1, 1), 11);
	now() += 100;
	globe->tick();
	EXPECT_EQ(markerAt(0.3, 0.3).second, 9);
	// A marker that moved away leaves nothing behind.
	campaign->getBases()->at(1)->setLongitude(0.6);
	globe->drawMarkers();
	EXPECT_EQ(markerAt(0.3, 0.3).second, 0);
	EXPECT_EQ(markerAt(0.6, 0.3).second, 9);
}

TEST_F(GlobeDrawing, DetailGrowsWithTheZoom)
{
	auto line = std::make_unique<GlobePolyline>(3);
	const double points[3][2] = {{-0.2, -0.1}, {0.0, 0.05}, {0.2, -0.1}};
	for (int i = 0; i < 3; ++i)
	{
		line->setLongitude(i, points[i][0]);
		line->setLatitude(i, points[i][1]);
	}
	game->getResourcePack()->getPolylines().push_back(std::move(line));
	campaign->getCountries()->push_back(new Country(&rules().norland));
	campaign->getRegions()->push_back(new Region(&rules().region));
	addBase(16 * DEG, -54 * DEG, false)->setName(L"Alpha");

	struct Case
	{
		int zoom;
		bool borders, countries, cities;
	};
	for (const Case &c : {Case{0, false, false, false}, Case{1, true, false, false}, Case{2, true, true, false},
			 Case{3, true, true, true}, Case{5, true, true, true}})
	{
		globe->setZoomLevel(c.zoom);
		globe->centerOn(0.0, 0.0);
		globe->draw();
		EXPECT_EQ(colorsOf(globe->getDetailLayer()).count(162) > 0, c.borders) << c.zoom;
		// Near the country's label, its cities and the base.
		globe->centerOn(15 * DEG, -55 * DEG);
		globe->draw();
		const std::multiset<int> detail = colorsOf(globe->getDetailLayer());
		// Texts show in their colour plus their ink: country names in 239 from 240, city
		// names in 138 from 139, base names in 133 from 134; city markers in 14 and 11.
		EXPECT_EQ(holds(detail, 240, 242), c.countries) << c.zoom;
		EXPECT_EQ(holds(detail, 139, 141), c.cities) << c.zoom;
		EXPECT_EQ(holds(detail, 134, 136), c.cities) << c.zoom;
		EXPECT_EQ(detail.count(14) > 0, c.cities) << c.zoom;
	}
	// The detail key clears the layer at once, and brings it back.
	SDL_Event press = {};
	press.type = SDL_KEYDOWN;
	press.key.keysym.sym = Options::keyGeoToggleDetail;
	InputEvent action(&press, 1.0, 1.0, 0, 0);
	GlobeScreen screen;
	globe->handle(&action, &screen);
	EXPECT_TRUE(colorsOf(globe->getDetailLayer()).empty());
	globe->handle(&action, &screen);
	EXPECT_FALSE(colorsOf(globe->getDetailLayer()).empty());
}

TEST_F(GlobeDrawing, DebugAreasCycleThroughCountriesRegionsAndZones)
{
	campaign->getCountries()->push_back(new Country(&rules().wide));
	campaign->getRegions()->push_back(new Region(&rules().region));
	Globe::debugAreaMode = 0;
	campaign->setDebugMode(true);
	// Countries: the k-th in colour 10 x k. The wide one winds round the globe a hundred times
	// and is still drawn in a bounded number of segments.
	globe->draw();
	EXPECT_GT(colorsOf(globe->getDetailLayer()).count(10), 0u);
	// Each switch-off that a detail redraw sees moves to the next kind.
	campaign->setDebugMode(false);
	globe->draw();
	EXPECT_EQ(Globe::debugAreaMode, 1);
	EXPECT_EQ(colorsOf(globe->getDetailLayer()).count(10), 0u);
	globe->draw();
	EXPECT_EQ(Globe::debugAreaMode, 1);
	campaign->setDebugMode(true);
	globe->draw();
	EXPECT_GT(colorsOf(globe->getDetailLayer()).count(10), 0u);
	campaign->setDebugMode(false);
	globe->draw();
	// Mission zones: zone z in colour 2z + 1.
	campaign->setDebugMode(true);
	globe->draw();
	EXPECT_EQ(Globe::debugAreaMode, 2);
	EXPECT_GT(colorsOf(globe->getDetailLayer()).count(1), 0u);
	campaign->setDebugMode(false);
	globe->draw();
	EXPECT_EQ(Globe::debugAreaMode, 0);
}


}
