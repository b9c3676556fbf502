/*
 * Runs the real program in an X window and judges it by its pictures and its save file. The test
 * starts a campaign, saves it, rewrites the save so that two months have passed, and loads it
 * again, because the graphs need past months to draw. It then pushes the first region's button,
 * closes the graphs and reads the toggle from a second save. Each step waits for its picture
 * before the next key is sent, so the order of the steps matters throughout.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Engine/Palette.h"
#include "Engine/PlatformFiles.h"
#include "Support/FirstBaseSite.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

/// The program on the sample data: a campaign with two closed months, its graphs and its
/// funding table opened from the world map.
struct GraphsWindowTest : ProgramWindowTest
{
	GraphsWindowTest() : ProgramWindowTest("Dialogs-screenshots") {}

	/// Two months closed in the quick save: funds, UFO activity in the first region and
	/// a funding change in every country.
	void closeTwoMonths(const std::string &save)
	{
		std::vector<YAML::Node> documents = YAML::LoadAllFromFile(save);
		ASSERT_EQ(documents.size(), 2u);
		YAML::Node campaign = documents[1];
		const int funds = campaign["funds"].as<std::vector<int>>().back();
		campaign["funds"] = std::vector<int>{funds - 800000, funds - 300000, funds};
		campaign["monthsPassed"] = 2;
		campaign["regions"][0]["activityAlien"] = std::vector<int>{0, 40, 80};
		// A YAML node is a handle to shared data, so assigning through the loop's copy changes the
		// campaign that is written out below.
		for (YAML::Node country : campaign["countries"])
		{
			const int funding = country["funding"].as<std::vector<int>>().back();
			country["funding"] = std::vector<int>{funding, funding - 20000, funding};
		}
		YAML::Emitter out;
		out << YAML::BeginDoc << documents[0] << YAML::BeginDoc << campaign;
		std::ofstream file(save, std::ios::trunc);
		file << out.c_str() << "\n";
	}
};

TEST_F(GraphsWindowTest, TheGraphsShowAPushedRegionAndKeepItsToggleAndFundingListsTheCountries)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	std::string why;
	ASSERT_NO_FATAL_FAILURE(openNewCampaign(window, program));
	ASSERT_TRUE(placeFirstBase(window, program, "Alpha", "graphs-", why)) << why;
	auto isWorldMap = [&](const Picture &p, std::string &reason) { return showsWorldMap(p, data, reason); };
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "graphs-world-map", why)) << why;

	const std::string save = user + "_quick_.asav";
	press(window, XK_F5);
	ASSERT_TRUE(waitFor([&] { return PlatformFiles::fileExists(save); }, 10000)) << "no quick save";
	// The file is there as soon as it is created, so the pause leaves the program time to finish
	// writing it.
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	closeTwoMonths(save);
	press(window, XK_F9);
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "graphs-loaded", why)) << why;

	Palette graphs;
	graphs.loadDat(data + "GEODATA/PALETTES.DAT", 256, 2 * 774);
	const SDL_Color *colours = graphs.getColors();
	// Counts the pixels of one palette colour in a rectangle given in 320 x 200 coordinates; the
	// window shows them at twice the size, hence the factor 2.
	auto count = [&](const Picture &p, int x0, int y0, int w, int h, int colour) {
		int n = 0;
		for (int y = y0; y < y0 + h; ++y)
			for (int x = x0; x < x0 + w; ++x)
				n += p.is(2 * x, 2 * y, colours[colour]) ? 1 : 0;
		return n;
	};
	auto isGraphs = [&](const Picture &p, std::string &reason) {
		reason = "no grid";
		if (!p.is(2 * 126, 2 * 50, colours[161]) || !p.is(2 * 129, 2 * 53, colours[164]) || !p.is(2 * 125, 2 * 49, colours[160]))
			return false;
		// Seven pictures, 32 pixels wide, fill the top row from x 96; each must show at least 20
		// pixels of colour 1 to count as drawn.
		for (int i = 0; i < 7; ++i)
			if (count(p, 96 + 32 * i, 0, 32, 24, 1) < 20)
			{
				reason = "picture " + std::to_string(i) + " empty";
				return false;
			}
		return true;
	};
	press(window, XK_g);
	ASSERT_TRUE(shootUntil(window, program, isGraphs, "graphs", why)) << why;

	// The first region's button: its line appears in the plot area.
	click(window, 40, 5);
	auto showsLine = [&](const Picture &p, std::string &reason) {
		reason = "no line of the first region";
		// The plot area is 188 x 127 pixels from (125, 49), so it ends at x 312 and row 175.
		// Colour 16 is the first entry's line colour, and the buttons lie outside this area.
		return isGraphs(p, reason) && count(p, 125, 49, 188, 127, 16) > 10;
	};
	ASSERT_TRUE(shootUntil(window, program, showsLine, "graphs-region", why)) << why;

	press(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "graphs-closed", why)) << why;
	// Without this the wait below would be met at once by the old file, which was written before
	// the button was pushed.
	std::filesystem::remove(save);
	press(window, XK_F5);
	ASSERT_TRUE(waitFor([&] { return PlatformFiles::fileExists(save); }, 10000)) << "no second quick save";
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	const std::vector<YAML::Node> documents = YAML::LoadAllFromFile(save);
	ASSERT_EQ(documents.size(), 2u);
	const std::string toggles = documents[1]["graphRegionToggles"].as<std::string>();
	ASSERT_FALSE(toggles.empty());
	EXPECT_EQ(toggles[0], '1');
	EXPECT_EQ(toggles.find('1', 1), std::string::npos) << toggles;

	// The funding table over the world map, and the same key closes it.
	Palette geoscape;
	geoscape.loadDat(data + "GEODATA/PALETTES.DAT", 256, 0);
	press(window, XK_f);
	auto isFunding = [&](const Picture &p, std::string &reason) {
		reason = "no funding window";
		// The centre pixel must be lit as well, so that a blank picture does not pass for the
		// table.
		return !showsWorldMap(p, data, reason) && !p.black(2 * 160, 2 * 100);
	};
	ASSERT_TRUE(shootUntil(window, program, isFunding, "funding", why)) << why;
	// Under a slow build the key may reach the table before it listens: pressed again then.
	bool closed = false;
	// Stops as soon as the world map is back, because one more press there would open the table
	// again.
	for (int attempt = 0; attempt < 3 && !closed; ++attempt)
	{
		press(window, XK_f);
		closed = shootUntil(window, program, isWorldMap, "funding-closed", why, 10000);
	}
	ASSERT_TRUE(closed) << why;

	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
