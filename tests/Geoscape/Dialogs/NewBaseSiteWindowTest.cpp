#include <gtest/gtest.h>
#include <csignal>
#include <string>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Support/FirstBaseSite.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

/// The program on the sample data, from the main menu to a new campaign's first base.
struct NewBaseSiteWindowTest : ProgramWindowTest
{
	NewBaseSiteWindowTest() : ProgramWindowTest("Dialogs-screenshots") {}
};

TEST_F(NewBaseSiteWindowTest, TheFirstBaseGoesWhereTheLandWasClickedWithItsNameAndCrafts)
{
	int px, py;
	double lon, lat;
	std::string why;
	ASSERT_TRUE(startingLandPixel(data, px, py, why, &lon, &lat)) << why;

	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	ASSERT_NO_FATAL_FAILURE(openNewCampaign(window, program));

	// The bar over the world map: its background (a colour with a few speckles) across the
	// row below the text, inside the frame, and over the place of a cancel button, which is not there.
	Rgb bar{0, 0, 0};
	auto share = [&](const Picture &p, int x0, int x1, int y0, int y1) {
		int same = 0, all = 0;
		for (int row = y0; row < y1; ++row)
			for (int column = x0; column < x1; ++column, ++all)
				same += p.at(2 * column, 2 * row) == bar ? 1 : 0;
		return double(same) / all;
	};
	auto isSiteBar = [&](const Picture &p, std::string &reason) {
		if (!showsWorldMap(p, data, reason))
			return false;
		reason = "no site bar";
		bar = p.at(2 * 100, 2 * 21);
		if (share(p, 10, 250, 21, 22) < 0.8)
			return false;
		reason = "a cancel button";
		return share(p, 186, 240, 8, 20) > 0.8;
	};
	ASSERT_TRUE(shootUntil(window, program, isSiteBar, "site-bar", why)) << why;

	placeFirstBase(x, window, px, py, "Alpha");
	auto noBar = [&](const Picture &p, std::string &reason) {
		if (!showsWorldMap(p, data, reason))
			return false;
		reason = "the site bar is still there";
		return share(p, 10, 250, 21, 22) < 0.5;
	};
	ASSERT_TRUE(shootUntil(window, program, noBar, "base-placed", why)) << why;

	x.pressKey(window, XK_F5);
	const std::string save = quickSaveFile();
	const std::vector<YAML::Node> documents = quickSave();
	ASSERT_EQ(documents.size(), 2u) << "no quick save";
	const YAML::Node bases = documents[1]["bases"];
	ASSERT_EQ(bases.size(), 1u) << save;
	EXPECT_EQ(bases[0]["name"].as<std::string>(), "Alpha");
	EXPECT_NEAR(bases[0]["lon"].as<double>(), lon, 1e-9);
	EXPECT_NEAR(bases[0]["lat"].as<double>(), lat, 1e-9);
	ASSERT_GE(bases[0]["crafts"].size(), 1u);
	for (const YAML::Node &craft : bases[0]["crafts"])
	{
		EXPECT_NEAR(craft["lon"].as<double>(), lon, 1e-9);
		EXPECT_NEAR(craft["lat"].as<double>(), lat, 1e-9);
	}
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
