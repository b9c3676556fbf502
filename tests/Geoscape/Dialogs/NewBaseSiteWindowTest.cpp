#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Engine/PlatformFiles.h"
#include "Support/FirstBaseSite.h"
#include "Support/TempDir.h"
#include "Support/WindowProbe.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";

/// The program on the sample data, from the main menu to a new campaign's first base.
struct NewBaseSiteWindowTest : ::testing::Test
{
	TempDir dir;
	std::string data, user, config;
	XClient x;
	int shots = 0;

	void SetUp() override
	{
		data = dir.path() + "data/";
		user = dir.path() + "user/";
		config = dir.path() + "config/";
		for (const std::string &folder : {data, user, config})
			ASSERT_TRUE(PlatformFiles::createFolder(folder));
		ASSERT_TRUE(x.ready()) << "no X display";
		ASSERT_TRUE(PlatformFiles::fileExists(programPath()));
		Fixtures::writeSampleData(data);
	}

	/// A point of the 320 x 200 layout in the 640 x 400 window.
	void click(XClient::WindowId window, int px, int py)
	{
		x.click(window, px * 2 + 1, py * 2 + 1);
		std::this_thread::sleep_for(std::chrono::milliseconds(600));
	}

	/// Takes screenshots with F12 until one passes the check or the time is up; the ones
	/// checked are kept in the build folder for a person to look at.
	bool shootUntil(XClient::WindowId window, Program &program,
		const std::function<bool(const Picture &, std::string &)> &check, const std::string &keepAs, std::string &why)
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		why = "no screenshot";
		while (std::chrono::steady_clock::now() < end && !program.exited())
		{
			char name[32];
			std::snprintf(name, sizeof(name), "screen%03d.png", shots);
			const std::string shot = user + name;
			x.pressKey(window, XK_F12);
			if (!waitFor([&] { return PlatformFiles::fileExists(shot); }, 5000))
				continue;
			++shots;
			Picture taken;
			if (!waitFor([&] { return taken.load(shot); }, 2000))
				continue;
			const bool passed = check(taken, why);
			std::error_code error;
			std::filesystem::create_directories("Dialogs-screenshots", error);
			std::filesystem::copy_file(shot, "Dialogs-screenshots/" + keepAs + ".png",
				std::filesystem::copy_options::overwrite_existing, error);
			if (passed)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}
};

TEST_F(NewBaseSiteWindowTest, TheFirstBaseGoesWhereTheLandWasClickedWithItsNameAndCrafts)
{
	int px, py;
	double lon, lat;
	std::string why;
	ASSERT_TRUE(startingLandPixel(data, px, py, why, &lon, &lat)) << why;

	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u) << "no window";
	auto isMainMenu = [](const Picture &p, std::string &reason) {
		reason = "not the main menu";
		return p.black(20, 20) && !p.black(320, 200);
	};
	ASSERT_TRUE(shootUntil(window, program, isMainMenu, "main-menu", why)) << why;
	click(window, 100, 100);
	auto isNewGame = [](const Picture &p, std::string &reason) {
		reason = "not the difficulty choice";
		return p.black(40, 40) && !p.black(320, 100);
	};
	ASSERT_TRUE(shootUntil(window, program, isNewGame, "new-game", why)) << why;
	click(window, 118, 171);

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
	const std::string save = user + "_quick_.asav";
	ASSERT_TRUE(waitFor([&] { return PlatformFiles::fileExists(save); }, 10000)) << "no quick save";
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	const std::vector<YAML::Node> documents = YAML::LoadAllFromFile(save);
	ASSERT_EQ(documents.size(), 2u);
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
