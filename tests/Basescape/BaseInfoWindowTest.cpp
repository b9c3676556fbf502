#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include "Engine/Palette.h"
#include "Engine/PlatformFiles.h"
#include "Support/TempDir.h"
#include "Support/FirstBaseSite.h"
#include "Support/WindowProbe.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";
/// Each palette of the palette file takes 774 bytes; the base screens' is the second.
const int PAL_BASESCAPE_OFFSET = 774;

/// The program on the sample data, from a new campaign's world map to the base overview and
/// the screens it opens.
struct BaseInfoWindowTest : ::testing::Test
{
	TempDir dir;
	std::string data, user, config;
	XClient x;
	int shots = 0;
	Palette basescape;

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
		basescape.loadDat(data + "GEODATA/PALETTES.DAT", 256, PAL_BASESCAPE_OFFSET);
	}

	/// A click on a point of the 320 x 200 layout, which the 640 x 400 window shows twice as large.
	void click(XClient::WindowId window, int px, int py)
	{
		x.click(window, px * 2 + 1, py * 2 + 1);
		std::this_thread::sleep_for(std::chrono::milliseconds(600));
	}
	bool shows(const Picture &p, int px, int py, int index) const
	{
		return p.is(static_cast<unsigned>(px * 2), static_cast<unsigned>(py * 2), basescape.getColors()[index]);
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
			std::filesystem::create_directories("BaseInfo-screenshots", error);
			std::filesystem::copy_file(shot, "BaseInfo-screenshots/" + keepAs + ".png",
				std::filesystem::copy_options::overwrite_existing, error);
			if (passed)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}
};

TEST_F(BaseInfoWindowTest, TheOverviewShowsItsBarsAndOpensStoresTransfersAndCosts)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u) << "no window";
	std::string why;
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
	{
		std::string site;
		ASSERT_TRUE(placeFirstBase(x, window, data, "Alpha", site)) << site;
	}
	auto isWorldMap = [&](const Picture &p, std::string &reason) { return showsWorldMap(p, data, reason); };
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "world-map", why)) << why;
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	x.pressKey(window, XK_b);
	std::this_thread::sleep_for(std::chrono::milliseconds(600));
	auto any = [](const Picture &, std::string &) { return true; };
	ASSERT_TRUE(shootUntil(window, program, any, "base-screen", why)) << why;
	click(window, 250, 77);

	// The quarters bar at (166, 85): 28 people of 50 places at half a pixel each, a frame of
	// 26 pixels in colour 52 and a fill of 14 in colour 48.
	auto isOverview = [&](const Picture &p, std::string &reason) {
		const int left = 166, top = 85, middle = 87;
		for (int i = 0; i < 26; ++i)
		{
			if (!shows(p, left + i, top, 52))
			{
				reason = "the quarters frame stops at " + std::to_string(i);
				return false;
			}
		}
		if (shows(p, left + 26, top, 52))
		{
			reason = "the quarters frame is longer than 26";
			return false;
		}
		for (int i = 0; i < 14; ++i)
		{
			if (!shows(p, left + i, middle, 48))
			{
				reason = "the quarters fill stops at " + std::to_string(i);
				return false;
			}
		}
		if (shows(p, left + 14, middle, 48) || !shows(p, left + 25, middle, 52))
		{
			reason = "the quarters fill is not 14 long inside its frame";
			return false;
		}
		return true;
	};
	ASSERT_TRUE(shootUntil(window, program, isOverview, "base-information", why)) << why;

	// Each screen hides the overview's bar; its OK brings the overview back.
	auto isCovered = [&](const Picture &p, std::string &reason) {
		reason = "the overview is still showing";
		std::string ignored;
		return !isOverview(p, ignored);
	};
	const struct
	{
		const char *name;
		int buttonX, okX, okY;
		bool popup;
	} screens[] = {{"stores", 170, 160, 183, false}, {"transfers", 85, 160, 173, true}, {"monthly-costs", 264, 160, 179, false}};
	for (const auto &screen : screens)
	{
		click(window, screen.buttonX, 186);
		if (screen.popup)
			std::this_thread::sleep_for(std::chrono::milliseconds(800));
		ASSERT_TRUE(shootUntil(window, program, isCovered, screen.name, why)) << screen.name << ": " << why;
		click(window, screen.okX, screen.okY);
		ASSERT_TRUE(shootUntil(window, program, isOverview, std::string(screen.name) + "-closed", why))
			<< screen.name << ": " << why;
	}

	x.pressKey(window, XK_Escape);
	std::this_thread::sleep_for(std::chrono::milliseconds(400));
	x.pressKey(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "world-map-again", why)) << why;
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
