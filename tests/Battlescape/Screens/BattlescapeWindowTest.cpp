#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>
#include <string>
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

/// A colour of the battle palette of a light level as the window shows it.
Rgb battleColour(int level, int index)
{
	const auto vga = Fixtures::battlePalette(level)[size_t(index)];
	return Rgb{Uint8(vga[0] * 4), Uint8(vga[1] * 4), Uint8(vga[2] * 4)};
}

/// The share of the map area's non-black pixels of one picture that the other shows the given
/// rows lower.
double shiftedMatch(const Picture &a, const Picture &b, unsigned shift)
{
	unsigned seen = 0, same = 0;
	for (unsigned y = 0; y + shift < 288; ++y)
		for (unsigned x = 0; x < 640; ++x)
		{
			if (a.black(x, y))
				continue;
			++seen;
			same += a.at(x, y) == b.at(x, y + shift);
		}
	return seen == 0 ? 0.0 : double(same) / seen;
}

/// The real program on the sample data, in a 640 x 400 window: a quick battle of the terror
/// mission, which always has aliens (a crashed UFO's may all die in the crash).
struct BattlescapeWindowTest : ::testing::Test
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
	/// The quick battle from the menu into the battle screen; false (with why) when it failed.
	::testing::AssertionResult intoBattle(XClient::WindowId window, Program &program, const Picture &menu)
	{
		Picture briefing, battle;
		std::string why;
		const Shooter shooter = [&](const std::string &name, Picture &p) { return shoot(window, name, p); };
		if (quickBattleFromMenu(x, window, program, shooter, [this] { return log(); }, menu, briefing, battle, why))
			return ::testing::AssertionSuccess();
		return ::testing::AssertionFailure() << why;
	}
};

}

TEST_F(BattlescapeWindowTest, AQuickBattleOpensOnTheMapAboveThePanel)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u) << "no window";
	Picture menu;
	ASSERT_TRUE(waitFor(
		[&] { return !program.exited() && shoot(window, "battle-menu", menu) && menu.width == 640 && !menu.black(64, 200); },
		30000));
	// New Battle and its OK, then through the briefing, the inventory and the turn.
	ASSERT_TRUE(intoBattle(window, program, menu));
	// The panel's picture fills the lowest 112 rows; the map stands above it. The light level
	// of the battle chooses the palette: the one whose button frame colour the panel shows at
	// the corner of its first button.
	Picture battle;
	int level = -1;
	ASSERT_TRUE(waitFor(
		[&] {
			if (program.exited() || !shoot(window, "battle-screen", battle) || battle.width != 640)
				return false;
			for (int d = 0; d < 3; ++d)
				if (battle.at(2 * 48, 288) == battleColour(d, 15 * 16 + 2))
					level = d;
			return level >= 0;
		},
		30000))
		<< log();
	const Rgb edge = battleColour(level, 15 * 16 + 2);
	for (const auto &corner : {std::pair{80, 0}, std::pair{240, 16}, std::pair{271, 31}, std::pair{48, 31}})
		EXPECT_EQ(battle.at(unsigned(2 * corner.first), unsigned(288 + 2 * corner.second)), edge)
			<< corner.first << "," << corner.second;
	unsigned terrain = 0, arrow = 0;
	const Rgb marker = battleColour(level, 16);
	for (unsigned y = 0; y < 288; ++y)
		for (unsigned x = 0; x < 640; ++x)
		{
			terrain += !battle.black(x, y);
			// The selected soldier is in the middle of the map, the arrow over him.
			arrow += x >= 200 && x < 440 && y >= 40 && y < 250 && battle.at(x, y) == marker;
		}
	EXPECT_GT(terrain, 20000u);
	EXPECT_GE(arrow, 40u);

	// The panel's keys and buttons. Each step waits for the screen to show its effect.
	const auto shootUntil = [&](const std::string &keepAs, const std::function<bool(const Picture &)> &check)
	{
		Picture shot;
		return waitFor([&] { return !program.exited() && shoot(window, keepAs, shot) && shot.width == 640 && check(shot); },
			20000);
	};
	Picture before = battle;
	// The view one level up: the ground's picture 24 base pixels lower.
	x.pressKey(window, XK_Page_Up);
	EXPECT_TRUE(shootUntil("view-up", [&](const Picture &p) { return shiftedMatch(before, p, 48) > 0.8; }));
	x.pressKey(window, XK_Page_Down);
	EXPECT_TRUE(shootUntil("view-down", [&](const Picture &p) { return shiftedMatch(before, p, 0) > 0.95; }));
	// The multi-level button's number turns from 1 to 2.
	const auto digit = [](const Picture &p)
	{
		std::vector<Rgb> pixels;
		for (unsigned y = 2 * (144 + 6); y < 2 * (144 + 11); ++y)
			for (unsigned px = 2 * 232; px < 2 * 235; ++px)
				pixels.push_back(p.at(px, y));
		return pixels;
	};
	x.click(window, 2 * (208 + 8), 2 * (144 + 12));
	EXPECT_TRUE(shootUntil("all-levels", [&](const Picture &p) { return digit(p) != digit(before); }));
	x.click(window, 2 * (208 + 8), 2 * (144 + 12));
	EXPECT_TRUE(shootUntil("one-level", [&](const Picture &p) { return digit(p) == digit(before); }));
	// The next-unit key centres the view on another unit: the map moves, the panel stays.
	x.pressKey(window, XK_Tab);
	EXPECT_TRUE(shootUntil("next-unit", [&](const Picture &p) { return shiftedMatch(before, p, 0) < 0.8; }));
	// Escape opens the pause menu over the map, and its Cancel button closes it.
	Picture next;
	ASSERT_TRUE(shoot(window, "before-pause", next));
	x.pressKey(window, XK_Escape);
	EXPECT_TRUE(shootUntil("pause", [&](const Picture &p) { return shiftedMatch(next, p, 0) < 0.5; }));
	std::this_thread::sleep_for(std::chrono::milliseconds(1500));
	x.click(window, 320, 316);
	EXPECT_TRUE(shootUntil("after-pause", [&](const Picture &p) { return shiftedMatch(next, p, 0) > 0.95; }));
	// The quick save writes the battle; the quick load brings the battle screen back.
	x.pressKey(window, XK_F5);
	EXPECT_TRUE(waitFor(
		[&]
		{
			return PlatformFiles::fileExists(user + "_quick_.asav")
				&& dir.read("user/_quick_.asav").find("battleGame") != std::string::npos;
		},
		20000));
	Picture saved;
	ASSERT_TRUE(shoot(window, "quick-saved", saved));
	x.pressKey(window, XK_Tab);
	EXPECT_TRUE(shootUntil("moved-on", [&](const Picture &p) { return shiftedMatch(saved, p, 0) < 0.8; }));
	x.pressKey(window, XK_F9);
	EXPECT_TRUE(shootUntil("quick-loaded", [&](const Picture &p) { return shiftedMatch(saved, p, 0) > 0.95; }));
	EXPECT_EQ(log().find("[ERROR]"), std::string::npos) << log();
	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}

TEST_F(BattlescapeWindowTest, WithTheDebugOptionCtrlDShowsDebugModeAndF11WritesTheVoxelSlices)
{
	Program program(data, user, config, {"-debug", "true"});
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u) << "no window";
	Picture menu;
	ASSERT_TRUE(waitFor(
		[&] { return !program.exited() && shoot(window, "debug-menu", menu) && menu.width == 640 && !menu.black(64, 200); },
		30000));
	ASSERT_TRUE(intoBattle(window, program, menu));
	// The debug line along the top edge: empty, then "Debug Mode".
	const auto changed = [](const Picture &a, const Picture &b)
	{
		unsigned count = 0;
		for (unsigned y = 0; y < 20; ++y)
			for (unsigned px = 40; px < 640; ++px)
				count += !(a.at(px, y) == b.at(px, y));
		return count;
	};
	Picture before;
	ASSERT_TRUE(waitFor([&] { return !program.exited() && shoot(window, "debug-battle", before) && !before.black(2 * 48, 288); },
		30000));
	x.keyDown(window, XK_Control_L);
	x.pressKey(window, XK_d);
	x.keyUp(window, XK_Control_L);
	Picture after;
	EXPECT_TRUE(waitFor([&] { return !program.exited() && shoot(window, "debug-mode", after) && changed(before, after) > 40; },
		20000));
	x.pressKey(window, XK_F11);
	EXPECT_TRUE(waitFor([&] { return PlatformFiles::fileExists(user + "voxel00.png"); }, 20000));
	// The slices of every level are written before the next key is read: a screenshot tells
	// that the last one is done, however slow the machine.
	Picture written;
	EXPECT_TRUE(waitFor([&] { return !program.exited() && shoot(window, "debug-slices-written", written); }, 180000));
	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}

TEST_F(BattlescapeWindowTest, TheEndTurnKeyBringsTheAliensTurnScreenAndAfterTheirTurnTheSecond)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u) << "no window";
	Picture menu;
	ASSERT_TRUE(waitFor(
		[&] { return !program.exited() && shoot(window, "turns-menu", menu) && menu.width == 640 && !menu.black(64, 200); },
		30000));
	// New Battle and its OK, then through the briefing, the first inventory and the turn.
	{
		Picture briefing, opened;
		std::string why;
		const Shooter shooter = [&](const std::string &name, Picture &p) { return shoot(window, name, p); };
		ASSERT_TRUE(quickBattleFromMenu(x, window, program, shooter, [this] { return log(); }, menu, briefing, opened, why))
			<< why;
	}
	// The panel shows the selected soldier: the time-unit bar in colour 64 along its first rows.
	Picture battle;
	int level = -1;
	ASSERT_TRUE(waitFor(
		[&] {
			if (program.exited() || !shoot(window, "turns-battle", battle) || battle.width != 640)
				return false;
			for (int d = 0; d < 3; ++d)
				if (battle.at(2 * 48, 288) == battleColour(d, 15 * 16 + 2))
					level = d;
			return level >= 0;
		},
		30000))
		<< log();
	EXPECT_EQ(battle.at(2 * 171, 2 * (144 + 42)), battleColour(level, 64));
	const Rgb edge = battleColour(level, 15 * 16 + 2);
	// The turn screen covers the whole battle screen, the panel too. The screenshot key is a
	// key like any other: the screenshot shows the screen, which then closes.
	const auto turnScreen = [&](const Picture &p)
	{
		return p.width == 640 && !p.black(2 * 10, 2 * 100) && !p.black(2 * 310, 2 * 190) && !(p.at(2 * 48, 288) == edge)
			&& !(p.at(2 * 240, 2 * (144 + 16)) == edge);
	};
	x.pressKey(window, XK_BackSpace);
	Picture shot;
	ASSERT_TRUE(waitFor(
		[&] {
			std::this_thread::sleep_for(std::chrono::milliseconds(300));
			return !program.exited() && shoot(window, "turns-aliens", shot) && turnScreen(shot);
		},
		20000))
		<< log();
	// The aliens and the civilians play, the civilians with no screen of their own while both
	// other sides have units; then the screen of turn 2. On a slow machine a screenshot key
	// may close that screen before it was ever shown: then a quick save, which the battle
	// screen takes in the player's own turn only, tells that turn 2 has come.
	const std::string quickSave = user + "_quick_.asav";
	const auto savedTurnTwo = [&] {
		return PlatformFiles::fileExists(quickSave)
			&& dir.read("user/_quick_.asav").find("\nturn: 2\n") != std::string::npos;
	};
	bool turnTwoSaved = false;
	int looks = 0;
	ASSERT_TRUE(waitFor(
		[&] {
			std::this_thread::sleep_for(std::chrono::milliseconds(500));
			if (program.exited())
				return false;
			if (shoot(window, "turns-two", shot) && turnScreen(shot))
				return true;
			if (++looks % 6 == 0)
			{
				std::error_code error;
				std::filesystem::remove(quickSave, error);
				x.pressKey(window, XK_F5);
				turnTwoSaved = waitFor(savedTurnTwo, 1500);
			}
			return turnTwoSaved;
		},
		240000))
		<< log();
	if (!turnTwoSaved)
	{
		x.pressKey(window, XK_F5);
		EXPECT_TRUE(waitFor(savedTurnTwo, 20000)) << log();
	}
	EXPECT_EQ(log().find("[ERROR]"), std::string::npos) << log();
	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	EXPECT_TRUE(WIFEXITED(program.status()));
}
