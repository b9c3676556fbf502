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

/// The program on the sample data, from a new campaign's world map to its soldiers.
struct SoldierScreensWindowTest : ::testing::Test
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
	void press(XClient::WindowId window, XClient::Key key)
	{
		x.pressKey(window, key);
		std::this_thread::sleep_for(std::chrono::milliseconds(400));
	}
	/// Whether a pixel of the band of the layout shows one of the palette's colours first .. last.
	bool inkIn(const Picture &p, int left, int top, int width, int height, int first, int last) const
	{
		for (int py = top; py < top + height; ++py)
			for (int px = left; px < left + width; ++px)
				for (int index = first; index <= last; ++index)
					if (p.is(static_cast<unsigned>(px * 2), static_cast<unsigned>(py * 2), basescape.getColors()[index]))
						return true;
		return false;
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
			std::filesystem::create_directories("Soldiers-screenshots", error);
			std::filesystem::copy_file(shot, "Soldiers-screenshots/" + keepAs + ".png",
				std::filesystem::copy_options::overwrite_existing, error);
			if (passed)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}
	bool shoot(XClient::WindowId window, Program &program, const std::string &keepAs)
	{
		std::string why;
		return shootUntil(window, program, [](const Picture &, std::string &) { return true; }, keepAs, why);
	}

	/// The quick save, once the program has written it whole.
	std::vector<YAML::Node> quickSave()
	{
		const std::string save = user + "_quick_.asav";
		if (!waitFor([&] { return PlatformFiles::fileExists(save); }, 10000))
			return {};
		std::this_thread::sleep_for(std::chrono::milliseconds(500));
		return YAML::LoadAllFromFile(save);
	}
};

TEST_F(SoldierScreensWindowTest, SackingASoldierLeavesSevenInTheQuickSave)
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


	press(window, XK_b);
	ASSERT_TRUE(shoot(window, program, "base-screen"));
	click(window, 250, 90);
	ASSERT_TRUE(shoot(window, program, "soldier-list"));
	click(window, 40, 44);
	ASSERT_TRUE(shoot(window, program, "soldier-info"));
	click(window, 94, 40);
	click(window, 290, 40);
	ASSERT_TRUE(shoot(window, program, "sack"));
	click(window, 122, 123);
	click(window, 185, 40);
	// The armour window grows open; its list of rows of 8 at (73, 88) holds the plain
	// armour alone, in colour 208 and the shades above it.
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	auto oneRow = [&](const Picture &p, std::string &reason) {
		if (!inkIn(p, 81, 89, 110, 7, 208, 215))
			reason = "the first row is empty";
		else if (inkIn(p, 81, 97, 150, 7, 208, 215))
			reason = "the second row holds text";
		else
			return true;
		return false;
	};
	ASSERT_TRUE(shootUntil(window, program, oneRow, "armour", why)) << why;
	click(window, 160, 144);
	click(window, 54, 40);
	click(window, 82, 184);
	ASSERT_TRUE(shoot(window, program, "memorial"));
	click(window, 160, 184);
	press(window, XK_Escape);
	press(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "world-map-again", why)) << why;
	press(window, XK_F5);

	const std::vector<YAML::Node> documents = quickSave();
	ASSERT_EQ(documents.size(), 2u);
	const YAML::Node soldiers = documents[1]["bases"][0]["soldiers"];
	ASSERT_TRUE(soldiers.IsSequence());
	EXPECT_EQ(soldiers.size(), 7u);
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
