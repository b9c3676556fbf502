#include <gtest/gtest.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Geoscape/Globe.h"
#include "Geoscape/LandMap.h"
#include "Rules/Ruleset.h"
#include "Support/FirstBaseSite.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

/// The program on a save whose first base stands where a new campaign's first view shows
/// land: a Talon sent off over the sea, then called home from its marker.
struct CraftOrdersWindowTest : ProgramWindowTest
{
	CraftOrdersWindowTest() : ProgramWindowTest("Dialogs-screenshots") {}

	double globeLon = 0.0, globeLat = 0.0;
	int globeZoom = 0;

	/// Writes "orders.sav": a new campaign of the rules with its first base at the starting
	/// land pixel, and keeps the globe's view of it.
	void writeSave(std::string &why)
	{
		double lon = 0.0, lat = 0.0;
		int px, py;
		ASSERT_TRUE(startingLandPixel(data, px, py, why, &lon, &lat)) << why;
		withRules([&](Ruleset &rules) {
			std::unique_ptr<Campaign> campaign(rules.newSave());
			Base *base = campaign->getBases()->front();
			base->setName(L"Alpha");
			base->setLongitude(lon);
			base->setLatitude(lat);
			for (Craft *craft : *base->getCrafts())
			{
				craft->setLongitude(lon);
				craft->setLatitude(lat);
			}
			campaign->setName(L"Orders");
			globeLon = campaign->getGlobeLongitude();
			globeLat = campaign->getGlobeLatitude();
			globeZoom = campaign->getGlobeZoom();
			campaign->save("orders.sav");
		});
	}
	/// The world map's globe in the 320 x 200 layout, as the save shows it.
	std::unique_ptr<Globe> globe() const
	{
		auto g = std::make_unique<Globe>(nullptr, (320 - 64) / 2, 200 / 2, 320 - 64, 200);
		g->setZoomLevel(globeZoom);
		g->centerOn(globeLon, globeLat);
		return g;
	}
	/// A pixel over sea with sea all round it, below the bar, away from the base.
	bool seaPixel(int &x, int &y) const
	{
		const std::unique_ptr<Globe> g = globe();
		const LandMap land = LandMap::fromWorldFile(data + "GEODATA/WORLD.DAT");
		auto sea = [&](int px, int py) {
			double lon, lat;
			g->screenToLonLat(px, py, lon, lat);
			return std::isfinite(lon) && std::isfinite(lat) && !land.isPointOverLand(lon, lat);
		};
		for (y = 40; y < 190; y += 3)
			for (x = 10; x < 246; x += 3)
			{
				bool all = true;
				for (int d = -2; d <= 2 && all; ++d)
					all = sea(x + d, y) && sea(x, y + d);
				if (all)
					return true;
			}
		return false;
	}
	/// Where the globe draws a saved craft.
	void pixelOf(const YAML::Node &craft, int &x, int &y) const
	{
		int16_t sx, sy;
		globe()->lonLatToScreen(craft["lon"].as<double>(), craft["lat"].as<double>(), sx, sy);
		x = sx;
		y = sy;
	}
};

TEST_F(CraftOrdersWindowTest, ATalonSentOverTheSeaIsCalledHomeFromItsMarker)
{
	std::string why;
	ASSERT_NO_FATAL_FAILURE(writeSave(why));
	int seaX, seaY;
	ASSERT_TRUE(seaPixel(seaX, seaY)) << "no sea in the starting view";

	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	ASSERT_TRUE(mainMenu(window, program, "orders-menu", why)) << why;
	// Load, the save, and the world map it opens on.
	click(window, 110, 128);
	auto keep = [](const Picture &, std::string &) { return true; };
	ASSERT_TRUE(shootUntil(window, program, keep, "orders-load-list", why)) << why;
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	click(window, 40, 45);
	auto isWorldMap = [&](const Picture &p, std::string &reason) { return showsWorldMap(p, data, reason); };
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "orders-world-map", why)) << why;

	// I, the first Talon (the list's second row), the sea, Enter.
	press(window, XK_i);
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	ASSERT_TRUE(shootUntil(window, program, keep, "orders-intercept-list", why)) << why;
	click(window, 40, 78 + 10 + 4);
	ASSERT_TRUE(shootUntil(window, program, keep, "orders-select-destination", why)) << why;
	click(window, seaX, seaY);
	ASSERT_TRUE(shootUntil(window, program, keep, "orders-confirm", why)) << why;
	press(window, XK_Return);
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "orders-sent", why)) << why;

	std::vector<YAML::Node> saved = freshQuickSave(window);
	ASSERT_EQ(saved.size(), 2u) << "no quick save";
	YAML::Node talon = saved[1]["bases"][0]["crafts"][1];
	ASSERT_EQ(talon["type"].as<std::string>(), "STR_TALON");
	EXPECT_EQ(talon["status"].as<std::string>(""), "STR_OUT");
	EXPECT_EQ(talon["dest"]["type"].as<std::string>(""), "STR_WAYPOINT");
	EXPECT_EQ(talon["dest"]["id"].as<int>(0), 1);
	ASSERT_EQ(saved[1]["waypoints"].size(), 1u);

	// A minute a step until the Talon's marker is clear of the base's, then 5 seconds a step.
	int baseX, baseY, x = 0, y = 0;
	pixelOf(saved[1]["bases"][0], baseX, baseY);
	press(window, XK_2);
	bool clear = false;
	const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	while (!clear && std::chrono::steady_clock::now() < end)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		saved = freshQuickSave(window);
		if (saved.size() != 2)
			continue;
		pixelOf(saved[1]["bases"][0]["crafts"][1], x, y);
		clear = (x - baseX) * (x - baseX) + (y - baseY) * (y - baseY) > 100;
	}
	ASSERT_TRUE(clear) << "the Talon never left its base";
	press(window, XK_1);
	saved = freshQuickSave(window);
	ASSERT_EQ(saved.size(), 2u);
	pixelOf(saved[1]["bases"][0]["crafts"][1], x, y);
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "orders-flying", why)) << why;

	// Its marker opens its orders; Return to base.
	click(window, x, y, 1, 900);
	ASSERT_TRUE(shootUntil(window, program, keep, "orders-craft", why)) << why;
	click(window, 128, 130);
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "orders-home", why)) << why;
	saved = freshQuickSave(window);
	ASSERT_EQ(saved.size(), 2u) << "no quick save";
	talon = saved[1]["bases"][0]["crafts"][1];
	EXPECT_EQ(talon["dest"]["type"].as<std::string>(""), "STR_BASE");
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
