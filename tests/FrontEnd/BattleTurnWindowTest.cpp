#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Campaign/Campaign.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Support/ProgramWindowTest.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;

namespace
{

// The aliens' turn runs every unit's vision several times; under the address sanitizer it
// outlasts the waits of these runs, which the plain build makes in full.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ADDRESS_SANITIZER 1
#endif
#ifdef ORVANE_ADDRESS_SANITIZER
constexpr bool SLOW_SANITIZED_BUILD = true;
#else
constexpr bool SLOW_SANITIZED_BUILD = false;
#endif

/// The program on the sample data, opened on a save of the fixture's battle: the turns pass
/// by the end-turn key and the battle screen's pop-ups.
struct BattleTurnWindowTest : ProgramWindowTest
{
	/// The flyer's primed grenade.
	int grenadeId = -1, grenadeFuse = 0;

	BattleTurnWindowTest() : ProgramWindowTest("BattleTurn-screenshots", Misses::Apart) {}

	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
		Options::declareOptions();
		Options::resetDefault();
	}

	/// The fixture's battle saved in the user folder, every alien at 0 health when asked.
	void writeBattle(bool aliensDown)
	{
		Fixtures::BattleFixture fixture(data);
		Battlefield &battle = fixture.standard();
		const CombatItem *grenade = battle.getUnits()[1]->getItem("STR_BELT", 0, 0);
		grenadeId = grenade->getId();
		grenadeFuse = grenade->getFuseTimer();
		for (CombatUnit *unit : battle.getUnits())
		{
			if (aliensDown && unit->getOriginalFaction() == CombatUnit::FACTION_HOSTILE)
				unit->setHealth(0);
		}
		fixture.writeSave(user, "Fixture.sav");
	}

	std::string readLog() const { return dir.read("user/orvane.log"); }

	static bool black(const Picture &p, int px, int py) { return p.black(unsigned(px * 2), unsigned(py * 2)); }
	static bool same(const Picture &a, const Picture &b, int px, int py)
	{
		return a.at(unsigned(px * 2), unsigned(py * 2)) == b.at(unsigned(px * 2), unsigned(py * 2));
	}
	/// The main menu: a pop-up in the middle of a black screen, nothing at the left edge, where
	/// the battle screen shows its map and its panel.
	static bool isMainMenu(const Picture &p)
	{
		if (p.width != 640 || !black(p, 10, 10) || !black(p, 310, 195) || black(p, 160, 100) || !black(p, 160, 12))
			return false;
		for (int py = 30; py < 190; ++py)
		{
			for (int px = 0; px < 24; ++px)
			{
				if (!black(p, px, py))
					return false;
			}
		}
		return true;
	}
	/// The turn screen over the battle screen: it covers the whole display, the panel's
	/// buttons and its left edge too, which keep still while the map above them moves.
	static bool turnScreenOver(const Picture &p, const Picture &screen)
	{
		return p.width == 640 && !same(p, screen, 5, 195) && !same(p, screen, 100, 150) && !same(p, screen, 250, 160);
	}
	/// Whether the pictures differ anywhere inside the pop-up's window.
	static bool windowDiffers(const Picture &a, const Picture &b)
	{
		for (int py = 30; py < 170; py += 2)
		{
			for (int px = 40; px < 280; px += 2)
			{
				if (!same(a, b, px, py))
					return true;
			}
		}
		return false;
	}

	/// Starts the program and opens the only save of the user folder on the battle screen,
	/// whose picture goes to screen.
	XClient::WindowId openBattle(Program &program, Picture &screen)
	{
		const XClient::WindowId window = waitForWindow(program);
		if (window == 0)
			return 0;
		if (!shootUntil(window, program, isMainMenu, "main-menu"))
			return 0;
		click(window, 110, 128);
		Picture list;
		if (!shootUntil(window, program, [](const Picture &p) { return p.width == 640 && !black(p, 10, 10); },
				"load-list", &list))
			return 0;
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		click(window, 40, 45);
		// The battle screen: the list gone, the map and the panel drawn.
		if (!shootUntil(window, program,
				[&](const Picture &p)
				{ return p.width == 640 && !same(p, list, 10, 10) && !black(p, 260, 80) && !black(p, 230, 50); },
				"battle-screen", &screen))
			return 0;
		return window;
	}
};

TEST_F(BattleTurnWindowTest, TheEndTurnKeyLeadsThroughTheOtherSidesToTurnTwo)
{
	if (SLOW_SANITIZED_BUILD)
		GTEST_SKIP() << "the aliens' turn outlasts the waits under the address sanitizer";
	writeBattle(false);
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	Picture screen;
	XClient::WindowId window = openBattle(program, screen);
	ASSERT_NE(window, 0u) << "the battle did not open";

	// The end of the player's turn: the aliens' turn screen over the battle screen. The
	// screenshot key is a key like any other: the turn screen it shows closes.
	press(window, XK_BackSpace);
	Picture hostileTurn;
	ASSERT_TRUE(shootUntil(window, program, [&](const Picture &p) { return turnScreenOver(p, screen); },
		"hostile-turn", &hostileTurn));
	// The aliens and the civilians play, then the turn screen of turn 2. Their moves redraw
	// the screen for as long as they take, so the pop-ups are closed and the quick save asked
	// for until turn 2's comes.
	std::string quick;
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
	do
	{
		press(window, XK_Return);
		std::remove((user + Campaign::QUICKSAVE).c_str());
		press(window, XK_F5);
		waitFor([&] {
			quick = PlatformFiles::fileExists(user + Campaign::QUICKSAVE) ? dir.read("user/" + Campaign::QUICKSAVE) : "";
			return quick.find("depth:") != std::string::npos;
		}, 3000);
	} while (quick.find("\nturn: 2\n") == std::string::npos && !program.exited()
		&& std::chrono::steady_clock::now() < deadline);
	shoot(window, program, "battle-screen-turn-two");
	EXPECT_NE(quick.find("\nturn: 2\n"), std::string::npos);
	const YAML::Node body = YAML::LoadAll(quick)[1];
	bool found = false;
	for (const YAML::Node &item : body["battleGame"]["items"])
	{
		if (item["id"].as<int>() == grenadeId)
		{
			found = true;
			EXPECT_EQ(item["fuseTimer"].as<int>(), grenadeFuse - 2);
		}
	}
	EXPECT_TRUE(found);

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}

TEST_F(BattleTurnWindowTest, WithEveryAlienDownTheKeyLeadsThroughTheTurnScreenAndTheDebriefingToTheOutcome)
{
	if (SLOW_SANITIZED_BUILD)
		GTEST_SKIP() << "the aliens' turn outlasts the waits under the address sanitizer";
	writeBattle(true);
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	Picture screen;
	XClient::WindowId window = openBattle(program, screen);
	ASSERT_NE(window, 0u) << "the battle did not open";
	// The fallen aliens' death states run first, and the key waits for them: it is pressed
	// until the turn screen comes.
	bool turnScreen = false;
	std::string why;
	for (int tries = 0; tries < 30 && !turnScreen && !program.exited(); ++tries)
	{
		press(window, XK_BackSpace);
		turnScreen = shootUntil(window, program,
			[&](const Picture &p, std::string &) {
				// A screenshot's key that comes before the screen is first drawn closes it unseen.
				return turnScreenOver(p, screen) || isMainMenu(p);
			},
			"won-turn-screen", why, 2000);
	}
	// The screenshot's key closed it.
	ASSERT_TRUE(turnScreen) << why;
	// A save of the fixture is a throw-away campaign: the outcome's debriefing, and its OK
	// (the main menu takes no keys), lead to the main menu.
	bool menu = false;
	for (int tries = 0; tries < 20 && !menu && !program.exited(); ++tries)
	{
		menu = shootUntil(window, program, [](const Picture &p, std::string &) { return isMainMenu(p); }, "won-main-menu", why, 1500);
		if (!menu)
			press(window, XK_Return);
	}
	ASSERT_TRUE(menu) << why;
	const std::string log = readLog();
	EXPECT_NE(log.find("The battle is over: won on turn 1, 3 live soldiers, 0 live aliens"), std::string::npos);

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	EXPECT_TRUE(WIFEXITED(program.status()));
}

}
