#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <X11/keysym.h>
#include "Engine/PlatformFiles.h"
#include "Support/SanitizedBuild.h"
#include "Support/TempDir.h"
#include "Support/WindowProbe.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";

/// The real program on the sample data: a quick battle in debug mode, whose inventory moves
/// are free as before a battle; the moves, the grenade timer and the unit sheet there and on
/// the battle screen. Points are given in the 320 x 200 layout; the window is twice as large.
struct InventoryMovesWindowTest : ::testing::Test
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
		dir.write("config/battle.cfg", "mission: 1\ncraft: 0\n");
		dir.write("config/options.cfg", "options:\n  debug: true\n");
	}
	std::string log() const
	{
		return PlatformFiles::fileExists(user + "orvane.log")
			? dir.read(user.substr(dir.path().size()) + "orvane.log")
			: std::string();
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
	/// The same picture twice in a row that differs from the one given.
	bool changedAndStill(XClient::WindowId window, Program &program, const Picture &from, const std::string &keepAs,
		Picture &picture)
	{
		Picture last;
		return waitFor(
			[&] {
				if (program.exited() || !shoot(window, keepAs, picture))
					return false;
				const bool done = picture.pixels != from.pixels && picture.pixels == last.pixels;
				last = picture;
				return done;
			},
			15000);
	}
	/// The same picture twice in a row that shows what is awaited: on a busy machine the
	/// picture may change at the first of two clicks and stand still before the second is taken.
	bool stillShowing(XClient::WindowId window, Program &program, const std::function<bool(const Picture &)> &shows,
		const std::string &keepAs, Picture &picture)
	{
		Picture last;
		return waitFor(
			[&] {
				if (program.exited() || !shoot(window, keepAs, picture))
					return false;
				const bool done = shows(picture) && picture.pixels == last.pixels;
				last = picture;
				return done;
			},
			15000);
	}
	void click(XClient::WindowId window, int x0, int y0, unsigned button = 1) { x.click(window, 2 * x0, 2 * y0, button); }
	static Rgb at(const Picture &p, int x0, int y0) { return p.at(unsigned(2 * x0), unsigned(2 * y0)); }
};

}

TEST_F(InventoryMovesWindowTest, MovesTheTimerAndTheUnitSheet)
{
	if (SLOW_SANITIZED_BUILD)
		GTEST_SKIP() << "the screens' settling waits are outrun by the program under the address sanitizer";
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u) << "no window";
	Picture menu;
	ASSERT_TRUE(waitFor([&] { return !program.exited() && shoot(window, "moves-menu", menu) && menu.width == 640
												&& !menu.black(64, 200); },
		30000));
	// New Battle and its OK, then through the briefing, the first inventory and the turn.
	Picture briefing, battle;
	std::string why;
	const Shooter shooter = [&](const std::string &name, Picture &p) { return shoot(window, name, p); };
	// The UFO's aliens may all die in its crash: the crash notice and the debriefing then take
	// the presses meant for the inventory and the turn, and the main menu is back. Another
	// battle, then.
	const auto debriefings = [this] {
		const std::string text = log();
		int count = 0;
		for (size_t at = text.find("Debriefing: "); at != std::string::npos; at = text.find("Debriefing: ", at + 1))
			++count;
		return count;
	};
	Picture first;
	for (int attempt = 0;; ++attempt)
	{
		ASSERT_LT(attempt, 6) << "no battle whose first soldier has a full belt";
		const int before = debriefings();
		// The set-up keeps the squad of the last quick battle; without it the next one draws new
		// soldiers.
		dir.write("config/battle.cfg", "mission: 1\ncraft: 0\n");
		ASSERT_TRUE(quickBattleFromMenu(x, window, program, shooter, [this] { return log(); }, menu, briefing, battle,
			why))
			<< why;
		if (debriefings() > before)
		{
			// The crash ended it: the main menu is back.
			menu = battle;
			continue;
		}
		// Debug mode: the inventory's moves are free, as before the first turn.
		x.keyDown(window, XK_Control_L);
		x.pressKey(window, XK_d);
		x.keyUp(window, XK_Control_L);
		Picture debug;
		ASSERT_TRUE(changedAndStill(window, program, battle, "moves-debug", debug));
		x.pressKey(window, XK_i);
		ASSERT_TRUE(changedAndStill(window, program, debug, "moves-inventory", first));
		// The kits depend on the soldiers' drawn strength: unless the belt's last cell holds a
		// grenade's plate like its second (an empty cell shows the paper doll behind it, whose
		// colour there depends on the figure), the battle is aborted and another taken.
		if (at(first, 51, 125) == at(first, 40, 125))
			break;
		x.pressKey(window, XK_Escape);
		Picture back;
		ASSERT_TRUE(changedAndStill(window, program, first, "moves-abort-battle", back));
		x.pressKey(window, XK_a);
		Picture abort;
		ASSERT_TRUE(changedAndStill(window, program, back, "moves-abort", abort));
		x.pressKey(window, XK_Return);
		Picture debriefing;
		ASSERT_TRUE(changedAndStill(window, program, abort, "moves-abort-debriefing", debriefing));
		x.pressKey(window, XK_Return);
		ASSERT_TRUE(changedAndStill(window, program, debriefing, "moves-menu-again", menu));
	}

	const Rgb beltCell = at(first, 51, 125), packCell = at(first, 227, 59), groundCell = at(first, 3, 171);
	EXPECT_FALSE(packCell == beltCell);
	click(window, 56, 130);
	click(window, 232, 64);
	Picture packed;
	stillShowing(window, program, [&](const Picture &p) { return at(p, 227, 59) == beltCell; }, "moves-to-back-pack",
		packed);
	EXPECT_EQ(at(packed, 227, 59), beltCell);
	EXPECT_FALSE(at(packed, 51, 125) == beltCell);
	click(window, 8, 176);
	click(window, 56, 130);
	Picture belted;
	stillShowing(window, program, [&](const Picture &p) { return at(p, 51, 125) == groundCell; }, "moves-clip-to-belt",
		belted);
	EXPECT_EQ(at(belted, 51, 125), groundCell);
	EXPECT_FALSE(at(belted, 3, 171) == groundCell);

	// The right button on the grenade at belt cell 2 opens the timer; a number closes it.
	click(window, 40, 130, 3);
	Picture timer;
	ASSERT_TRUE(changedAndStill(window, program, belted, "moves-timer", timer));
	EXPECT_FALSE(timer.pixels == belted.pixels);
	click(window, 66 + 3 * 24 + 10, 64 + 10);
	// The primed grenade's marker throbs on its top-left corner, so the picture never stands
	// still; the right button again takes the priming off.
	Picture primed;
	EXPECT_TRUE(waitFor(
		[&] {
			return shoot(window, "moves-primed", primed) && primed.pixels != timer.pixels
				&& !(at(primed, 33, 123) == at(belted, 33, 123));
		},
		15000));
	click(window, 40, 130, 3);
	Picture unprimed;
	ASSERT_TRUE(changedAndStill(window, program, primed, "moves-unprimed", unprimed));

	// The rank badge opens the sheet: the bars of its rows.
	click(window, 12, 12);
	Picture sheet;
	ASSERT_TRUE(changedAndStill(window, program, unprimed, "moves-unit-sheet", sheet));
	const auto barShown = [](const Picture &p, int row) { return !(at(p, 170, 41 + 9 * row) == at(p, 169, 41 + 9 * row)); };
	for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17})
		EXPECT_TRUE(barShown(sheet, row)) << row;
	// The title, the soldier's rank and name, is drawn on the title bar.
	bool title = false;
	for (int px = 100; px < 220 && !title; ++px)
		title = !(at(sheet, px, 12) == at(sheet, 60, 3));
	EXPECT_TRUE(title);

	// Escape back to the inventory, OK to the battle, and the statistics key there.
	x.pressKey(window, XK_Escape);
	Picture back;
	ASSERT_TRUE(changedAndStill(window, program, sheet, "moves-inventory-again", back));
	click(window, 250, 10);
	Picture map;
	ASSERT_TRUE(changedAndStill(window, program, back, "moves-battle-again", map));
	x.pressKey(window, XK_s);
	Picture fromBattle;
	ASSERT_TRUE(changedAndStill(window, program, map, "moves-battle-sheet", fromBattle));
	for (int row : {0, 2, 13})
		EXPECT_TRUE(barShown(fromBattle, row)) << row;
	x.pressKey(window, XK_Escape);
	Picture closed;
	ASSERT_TRUE(changedAndStill(window, program, fromBattle, "moves-sheet-closed", closed));
	EXPECT_FALSE(at(closed, 60, 3) == at(fromBattle, 60, 3));

	EXPECT_EQ(log().find("[ERROR]"), std::string::npos) << log();
	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
}
