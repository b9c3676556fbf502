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
	// The point under the land pixel the base is placed at.
	ASSERT_TRUE(startingLandPixel(data, px, py, why, &lon, &lat)) << why;

	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	ASSERT_NO_FATAL_FAILURE(openNewCampaign(window, program));

	// The bar over the world map, and over the place of a cancel button the bar's background,
	// as there is none.
	auto isSiteBar = [&](const Picture &p, std::string &reason) {
		if (!showsSiteBar(p, reason))
			return false;
		reason = "a cancel button";
		const Rgb bar = p.at(2 * 100, 2 * 21);
		int same = 0, all = 0;
		for (int row = 8; row < 20; ++row)
			for (int column = 186; column < 240; ++column, ++all)
				same += p.at(2 * column, 2 * row) == bar ? 1 : 0;
		return double(same) / all > 0.8;
	};
	ASSERT_TRUE(shootUntil(window, program, isSiteBar, "site-bar", why)) << why;
	ASSERT_TRUE(placeFirstBase(window, program, "Alpha", "", why)) << why;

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
