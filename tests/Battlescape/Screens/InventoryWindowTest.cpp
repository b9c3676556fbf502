#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <X11/keysym.h>
#include "Engine/PlatformFiles.h"
#include "Support/TempDir.h"
#include "Support/WindowProbe.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";

/// The real program on the sample data: a quick battle, then the inventory of its selected
/// soldier from the battle screen's inventory key.
struct InventoryWindowTest : ::testing::Test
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
		// The terror mission with the Kestrel's squad: it always has aliens, where a crashed
		// UFO's may all die in the crash.
		dir.write("config/battle.cfg", "mission: 7\ncraft: 0\n");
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
};

}

TEST_F(InventoryWindowTest, TheInventoryOfTheSquadFromTheBattleScreen)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u) << "no window";
	Picture menu;
	ASSERT_TRUE(waitFor([&] { return !program.exited() && shoot(window, "inventory-menu", menu) && menu.width == 640
												&& !menu.black(64, 200); },
		30000));
	// New Battle and its OK, then through the briefing, the first inventory and the turn.
	Picture briefing, battle;
	std::string why;
	const Shooter shooter = [&](const std::string &name, Picture &p) { return shoot(window, name, p); };
	ASSERT_TRUE(quickBattleFromMenu(x, window, program, shooter, [this] { return log(); }, menu, briefing, battle, why))
		<< why;

	x.pressKey(window, XK_i);
	Picture first;
	ASSERT_TRUE(changedAndStill(window, program, battle, "inventory-first", first));
	// The backdrop's OK box at the top right, twice as large: not the battle screen's black.
	EXPECT_FALSE(first.black(2 * 250, 2 * 12));
	EXPECT_TRUE(first.at(2 * 250, 2 * 12) == first.at(2 * 260, 2 * 20));

	x.click(window, 2 * 300, 2 * 144);
	Picture paged;
	EXPECT_TRUE(changedAndStill(window, program, first, "inventory-ground-page", paged));

	x.click(window, 2 * 305, 2 * 10);
	Picture second;
	EXPECT_TRUE(changedAndStill(window, program, paged, "inventory-second", second));

	// OK brings the battle screen back.
	x.click(window, 2 * 250, 2 * 10);
	Picture back;
	EXPECT_TRUE(changedAndStill(window, program, second, "inventory-back", back));
	EXPECT_FALSE(back.at(2 * 250, 2 * 12) == first.at(2 * 250, 2 * 12));
	EXPECT_EQ(log().find("[ERROR]"), std::string::npos) << log();
	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
}
