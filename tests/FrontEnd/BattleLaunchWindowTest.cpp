#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <X11/keysym.h>
#include "Engine/Palette.h"
#include "Engine/PlatformFiles.h"
#include "FrontEnd/QuickBattleCampaign.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

/// The quick battle from the main menu of the real program on the sample data: the set-up
/// file chooses the mission, New Battle and OK start it, the log tells what was generated.
struct BattleLaunchWindowTest : ProgramWindowTest
{
	Palette geoscape;
	int runs = 0;

	BattleLaunchWindowTest() : ProgramWindowTest("FrontEnd-screenshots") {}

	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
		geoscape.loadDat(data + "GEODATA/PALETTES.DAT", 256, 0);
	}
	/// The quick battle's set-up file with the mission of that row of the deployments.
	void chooseMission(int row) { dir.write("config/battle.cfg", "mission: " + std::to_string(row) + "\ncraft: 0\n"); }
	std::string log() const
	{
		return PlatformFiles::fileExists(user + "orvane.log")
			? dir.read(user.substr(dir.path().size()) + "orvane.log")
			: std::string();
	}
	static int count(const std::string &text, const std::string &part)
	{
		int n = 0;
		for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
			++n;
		return n;
	}
	/// A screenshot, kept in the build folder under the name; false when none came.
	bool shoot(XClient::WindowId window, const std::string &keepAs, Picture &picture)
	{
		std::string file;
		if (!screenshot(window, picture, &file))
			return false;
		keep(file, keepAs);
		return true;
	}
	/// A window open in the middle of the 320 x 200 layout, twice as large: the menu's, or a
	/// pop-up's over it, with its frame on the left and at the top.
	bool windowShown(XClient::WindowId window, Program &program, const std::string &keepAs, Picture &picture)
	{
		return waitFor(
			[&] {
				return !program.exited() && shoot(window, keepAs, picture) && picture.width == 640
					&& !picture.black(64, 200) && !picture.black(320, 40) && picture.black(20, 20);
			},
			30000);
	}
	/// The same picture twice in a row that differs from the one given: what opened over it
	/// has finished opening.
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
			10000);
	}
	/// New Battle on the menu, then OK by its key until the log has one more line with the
	/// text.
	bool launch(XClient::WindowId window, Program &program, const std::string &logged)
	{
		const int before = count(log(), logged);
		x.click(window, 420, 200);
		return waitFor(
			[&] {
				if (program.exited())
					return false;
				x.pressKey(window, XK_Return);
				return waitFor([&] { return count(log(), logged) > before; }, 1000);
			},
			30000);
	}
	/// A user folder of the next run's own: its log and screenshots start afresh.
	void nextRun()
	{
		user = dir.path() + "user" + std::to_string(++runs) + "/";
		ASSERT_TRUE(PlatformFiles::createFolder(user));
		shots = 0;
	}
};

}

TEST_F(BattleLaunchWindowTest, TheTerrorMissionTheSkiffAndABaseDefenceAreGeneratedWithTheirSides)
{
	// The Kestrel carries twelve; a base that is attacked fights with all its soldiers.
	const struct
	{
		int row;
		const char *logged;
		int soldiers;
	} cases[] = {{7, "Battle generated: STR_TERROR_MISSION 50x50x4, ", 12},
		{1, "Battle generated: STR_SKIFF 40x40x4, ", 12},
		{8, "Battle generated: STR_BASE_DEFENSE 60x60x2, ", QuickBattleCampaign::SOLDIERS}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.logged);
		chooseMission(c.row);
		nextRun();
		Program program(data, user, config);
		ASSERT_TRUE(program.started());
		const XClient::WindowId window = waitForWindow(program);
		ASSERT_NE(window, 0u) << "no window";
		Picture menu;
		ASSERT_TRUE(windowShown(window, program, "launch-menu", menu)) << "no main menu";
		EXPECT_TRUE(launch(window, program, c.logged)) << log();
		EXPECT_EQ(log().find("[ERROR]"), std::string::npos) << log();
		// The line goes on with the sides: soldiers, vehicles, aliens, civilians, items.
		const std::string text = log();
		int soldiers = -1, vehicles = -1, aliens = -1, civilians = -1, items = -1;
		const size_t at = text.rfind(c.logged);
		ASSERT_NE(at, std::string::npos);
		ASSERT_EQ(std::sscanf(text.c_str() + at + std::strlen(c.logged),
					  "%d soldiers, %d vehicles, %d aliens, %d civilians, %d items", &soldiers, &vehicles, &aliens,
					  &civilians, &items),
			5)
			<< text.substr(at);
		EXPECT_EQ(soldiers, c.soldiers);
		EXPECT_GE(aliens, 2);
		EXPECT_GT(items, 0);
		// The battle's screens open: the briefing first.
		Picture after;
		const std::string shot = std::string("launched-") + std::to_string(c.row);
		EXPECT_EQ(log().find("No battle screen to open"), std::string::npos) << log();
		EXPECT_TRUE(changedAndStill(window, program, menu, shot, after));
		x.close(window);
		EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
	}
}

TEST_F(BattleLaunchWindowTest, TheBriefingLeadsIntoTheBattleAndTheAbortDialogBackToTheMenu)
{
	chooseMission(7);
	nextRun();
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	Picture menu, briefing, battle;
	ASSERT_TRUE(windowShown(window, program, "briefing-menu", menu)) << "no main menu";
	std::string why;
	const Shooter shooter = [&](const std::string &name, Picture &p) { return shoot(window, name, p); };
	ASSERT_TRUE(quickBattleFromMenu(x, window, program, shooter, [this] { return log(); }, menu, briefing, battle, why))
		<< why;

	// The title's and the text's letters in their colour over the picture.
	const auto letters = [&](int top, int bottom) {
		int n = 0;
		for (int py = top; py < bottom; ++py)
			for (int px = 16; px < 300; ++px)
				n += shows(briefing, px, py, geoscape, 133) || shows(briefing, px, py, geoscape, 134);
		return n;
	};
	EXPECT_GT(letters(24, 41), 40);
	EXPECT_GT(letters(72, 136), 200);
	EXPECT_EQ(letters(150, 164), 0);

	// The abort key opens the dialog over the battle, and Enter ends the battle.
	x.pressKey(window, XK_a);
	Picture dialog;
	ASSERT_TRUE(changedAndStill(window, program, battle, "abort-dialog", dialog));
	x.pressKey(window, XK_Return);
	// The menu: nothing at the left edge, where the battle screen has its panel.
	Picture back;
	ASSERT_TRUE(waitFor(
		[&] {
			if (!windowShown(window, program, "abort-menu", back))
				return false;
			for (int py = 30; py < 190; ++py)
				for (int px = 0; px < 24; ++px)
					if (!showsBlack(back, px, py))
						return false;
			return true;
		},
		30000))
		<< "no main menu";
	EXPECT_NE(log().find("The battle is over: aborted on turn 1"), std::string::npos) << log();
	EXPECT_EQ(log().find("[ERROR]"), std::string::npos) << log();
	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
}

TEST_F(BattleLaunchWindowTest, AMissingCraftBlockIsShownOverTheMenuWhichStillWorks)
{
	ASSERT_TRUE(std::filesystem::remove(data + "MAPS/KESTREL.MAP"));
	chooseMission(1);
	nextRun();
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	Picture menu;
	ASSERT_TRUE(windowShown(window, program, "launch-error-menu", menu)) << "no main menu";

	ASSERT_TRUE(launch(window, program, "[ERROR]")) << log();
	EXPECT_NE(log().find("KESTREL.MAP not found"), std::string::npos) << log();
	// The pop-up lies over the menu's buttons.
	Picture error;
	ASSERT_TRUE(changedAndStill(window, program, menu, "launch-error", error));

	// Its OK closes it; the menu opens the set-up again, whose OK fails the same way.
	x.pressKey(window, XK_Return);
	Picture again;
	ASSERT_TRUE(changedAndStill(window, program, error, "launch-error-menu-again", again));
	EXPECT_TRUE(launch(window, program, "[ERROR]")) << log();
	EXPECT_EQ(count(log(), "KESTREL.MAP not found"), 2) << log();
	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}
