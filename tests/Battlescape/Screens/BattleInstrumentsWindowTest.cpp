#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <X11/keysym.h>
#include "Engine/PlatformFiles.h"
#include "Support/TempDir.h"
#include "Support/WindowProbe.h"
#include "fixtures/SampleData.h"
#include "fixtures/SamplePalettes.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";

Rgb battleColour(int level, int index)
{
	const auto vga = Fixtures::battlePalette(level)[size_t(index)];
	return Rgb{Uint8(vga[0] * 4), Uint8(vga[1] * 4), Uint8(vga[2] * 4)};
}

/// Pixels of the rectangle (window pixels) that differ between the pictures.
unsigned changed(const Picture &a, const Picture &b, unsigned x0, unsigned y0, unsigned x1, unsigned y1)
{
	unsigned count = 0;
	for (unsigned y = y0; y < y1; ++y)
		for (unsigned x = x0; x < x1; ++x)
			count += !(a.at(x, y) == b.at(x, y));
	return count;
}

/// The real program on the sample data, in a 640 x 400 window: a quick battle of the terror
/// mission, which always has aliens (a crashed UFO's may all die in the crash).
struct BattleInstrumentsWindowTest : ::testing::Test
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
		dir.write("config/battle.cfg", "mission: 7\ncraft: 0\n");
	}
	std::string log() const
	{
		return PlatformFiles::fileExists(user + "orvane.log") ? dir.read("user/orvane.log") : std::string();
	}
	bool shoot(XClient::WindowId window, const std::string &keepAs, Picture &picture)
	{
		char name[32];
		std::snprintf(name, sizeof(name), "screen%03d.png", shots);
		const std::string shot = user + name;
		x.pressKey(window, XK_F12);
		if (!waitFor([&] { return PlatformFiles::fileExists(shot); }, 5000))
			return false;
		++shots;
		if (!waitFor([&] { return (picture = Picture()).load(shot); }, 2000))
			return false;
		std::error_code error;
		std::filesystem::create_directories("Battlescape-screenshots", error);
		std::filesystem::copy_file(shot, "Battlescape-screenshots/" + keepAs + ".png",
			std::filesystem::copy_options::overwrite_existing, error);
		return true;
	}
};

}

TEST_F(BattleInstrumentsWindowTest, TheHandOpensTheActionMenuAndTheMapKeyTheMiniMap)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u) << "no window";
	Picture menu;
	ASSERT_TRUE(waitFor(
		[&] { return !program.exited() && shoot(window, "instruments-menu", menu) && menu.width == 640 && !menu.black(64, 200); },
		30000));
	// New Battle and its OK, then through the briefing, the inventory and the turn.
	{
		Picture briefing, entered;
		std::string why;
		const Shooter shooter = [&](const std::string &name, Picture &p) { return shoot(window, name, p); };
		ASSERT_TRUE(quickBattleFromMenu(x, window, program, shooter, [this] { return log(); }, menu, briefing, entered, why))
			<< why;
	}
	Picture battle;
	int level = -1;
	ASSERT_TRUE(waitFor(
		[&] {
			if (program.exited() || !shoot(window, "instruments-battle", battle) || battle.width != 640)
				return false;
			for (int d = 0; d < 3; ++d)
				if (battle.at(2 * 48, 288) == battleColour(d, 15 * 16 + 2))
					level = d;
			return level >= 0;
		},
		30000))
		<< log();
	const auto shootUntil = [&](const std::string &keepAs, Picture &shot, const std::function<bool(const Picture &)> &check)
	{
		return waitFor([&] { return !program.exited() && shoot(window, keepAs, shot) && shot.width == 640 && check(shot); },
			20000);
	};

	// The right-hand weapon: its entries stack up from the panel in framed boxes, the lowest
	// over the panel's lower part, the others over the map.
	// The click is repeated until the screen takes it (the battle may still be settling); it
	// lies just right of the menu, so once the menu is open a repeat does nothing.
	Picture actions;
	EXPECT_TRUE(waitFor(
		[&]
		{
			x.click(window, 2 * 296, 2 * 173);
			std::this_thread::sleep_for(std::chrono::milliseconds(300));
			return !program.exited() && shoot(window, "action-menu", actions) && actions.width == 640
				&& changed(battle, actions, 2 * 26, 2 * 122, 2 * 294, 2 * 158) > 8000;
		},
		30000))
		<< log();
	// Four entries (throw, auto, snap, aimed): the frames' left edge runs in one colour from
	// the lowest entry's bottom up to the fourth entry's top, unlike the map beside it.
	const Rgb edge = actions.at(2 * 25 + 1, 2 * 180);
	unsigned border = 0;
	for (unsigned y = 2 * 40; y < 2 * 200; ++y)
		border += actions.at(2 * 25 + 1, y) == edge;
	EXPECT_GT(border, 4 * 70u);
	EXPECT_FALSE(actions.at(2 * 25 + 1, 2 * 30) == edge);
	// A right click closes it.
	x.click(window, 2 * 160, 2 * 40, 3);
	Picture closed;
	EXPECT_TRUE(shootUntil("action-menu-closed", closed,
		[&](const Picture &p) { return changed(battle, p, 2 * 26, 2 * 122, 2 * 294, 2 * 158) < 3000; }));

	// The mini-map: the squad's marks (the player's yellow) near the middle of its view.
	x.pressKey(window, XK_m);
	Picture map;
	// The palette is worked out once: a picture has thousands of pixels to look at.
	const Rgb yellows[] = {battleColour(level, 16 + 3), battleColour(level, 16 + 6), battleColour(level, 16 + 9)};
	const auto squadMarks = [&](const Picture &p)
	{
		unsigned marks = 0;
		for (unsigned y = 2 * (16 + 74 - 24); y < 2 * (16 + 74 + 24); ++y)
			for (unsigned px = 2 * (48 + 110 - 30); px < 2 * (48 + 110 + 30); ++px)
				for (const Rgb &yellow : yellows)
					marks += p.at(px, y) == yellow;
		return marks;
	};
	EXPECT_TRUE(shootUntil("mini-map", map, [&](const Picture &p) { return squadMarks(p) >= 16; })) << squadMarks(map);
	x.pressKey(window, XK_Escape);
	Picture back;
	EXPECT_TRUE(shootUntil("mini-map-closed", back,
		[&](const Picture &p) { return squadMarks(p) < 16 && changed(closed, p, 0, 0, 640, 288) < 30000; }));
	EXPECT_EQ(log().find("[ERROR]"), std::string::npos) << log();
	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}
