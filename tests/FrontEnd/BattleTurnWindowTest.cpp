#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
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
#include "Support/TempDir.h"
#include "Support/WindowProbe.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";

/// The program on the sample data, opened on a save of the fixture's battle: the turns pass
/// by the end-turn key and the stand-in's pop-ups.
struct BattleTurnWindowTest : ::testing::Test
{
	TempDir dir;
	std::string data, user, config;
	XClient x;
	int shots = 0;
	/// The flyer's primed grenade.
	int grenadeId = -1, grenadeFuse = 0;

	void SetUp() override
	{
		data = dir.path() + "data/";
		config = dir.path() + "config/";
		for (const std::string &folder : {data, config})
			ASSERT_TRUE(PlatformFiles::createFolder(folder));
		ASSERT_TRUE(x.ready()) << "no X display";
		ASSERT_TRUE(PlatformFiles::fileExists(programPath()));
		Fixtures::writeSampleData(data);
		Options::declareOptions();
		Options::resetDefault();
	}

	/// A user folder with the fixture's battle saved in it, every alien at 0 health when asked.
	void writeBattle(const std::string &folder, bool aliensDown)
	{
		user = dir.path() + folder + "/";
		ASSERT_TRUE(PlatformFiles::createFolder(user));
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
	std::string readLog() const { return dir.read("user/orvane.log"); }

	/// Takes screenshots until one passes the check; the ones checked are kept in the build
	/// folder for a person to look at.
	bool shootUntil(XClient::WindowId window, Program &program, const std::function<bool(const Picture &)> &check,
		const std::string &keepAs, Picture *kept = nullptr)
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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
			const bool passed = check(taken);
			std::error_code error;
			std::filesystem::create_directories("BattleTurn-screenshots", error);
			std::filesystem::copy_file(shot, "BattleTurn-screenshots/" + keepAs + (passed ? "" : "-last-miss") + ".png",
				std::filesystem::copy_options::overwrite_existing, error);
			if (passed)
			{
				if (kept != nullptr)
					*kept = taken;
				return true;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}

	static bool black(const Picture &p, int px, int py) { return p.black(unsigned(px * 2), unsigned(py * 2)); }
	static bool same(const Picture &a, const Picture &b, int px, int py)
	{
		return a.at(unsigned(px * 2), unsigned(py * 2)) == b.at(unsigned(px * 2), unsigned(py * 2));
	}
	/// The main menu: a pop-up in the middle of a black screen, nothing at the left edge where
	/// the stand-in lists the units.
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

	/// Starts the program and opens the only save of the user folder on the stand-in, whose
	/// picture goes to standIn.
	XClient::WindowId openBattle(Program &program, Picture &standIn)
	{
		XClient::WindowId window = 0;
		waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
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
		// The stand-in: the list gone, the grid of cells on the right.
		if (!shootUntil(window, program,
				[&](const Picture &p)
				{ return p.width == 640 && !same(p, list, 10, 10) && !black(p, 260, 80) && !black(p, 230, 50); },
				"stand-in", &standIn))
			return 0;
		return window;
	}
};

TEST_F(BattleTurnWindowTest, TheEndTurnKeyLeadsThroughTheOtherSidesToTurnTwo)
{
	writeBattle("user", false);
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	Picture standIn;
	XClient::WindowId window = openBattle(program, standIn);
	ASSERT_NE(window, 0u) << "the battle did not open";

	// The end of the player's turn: the pop-up of the aliens' turn over the stand-in.
	press(window, XK_BackSpace);
	Picture hostileTurn;
	ASSERT_TRUE(shootUntil(window, program,
		[&](const Picture &p) { return p.width == 640 && windowDiffers(p, standIn) && same(p, standIn, 5, 195); },
		"hostile-turn", &hostileTurn));
	// Closed: the aliens and the civilians play, then the pop-up of turn 2.
	press(window, XK_Return);
	Picture playerTurn;
	ASSERT_TRUE(shootUntil(window, program,
		[&](const Picture &p) { return p.width == 640 && windowDiffers(p, hostileTurn) && windowDiffers(p, standIn); },
		"turn-two", &playerTurn));
	press(window, XK_Return);
	ASSERT_TRUE(shootUntil(window, program,
		[&](const Picture &p) { return p.width == 640 && windowDiffers(p, playerTurn); },
		"stand-in-turn-two"));

	press(window, XK_F5);
	std::string quick;
	ASSERT_TRUE(waitFor([&] {
		quick = PlatformFiles::fileExists(user + Campaign::QUICKSAVE) ? dir.read("user/" + Campaign::QUICKSAVE) : "";
		return quick.find("depth:") != std::string::npos;
	}, 20000));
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

TEST_F(BattleTurnWindowTest, WithEveryAlienDownTheKeyLeadsThroughThePopUpToTheOutcome)
{
	writeBattle("user", true);
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	Picture standIn;
	XClient::WindowId window = openBattle(program, standIn);
	ASSERT_NE(window, 0u) << "the battle did not open";
	press(window, XK_BackSpace);
	ASSERT_TRUE(shootUntil(window, program,
		[&](const Picture &p) { return p.width == 640 && windowDiffers(p, standIn) && same(p, standIn, 5, 195); },
		"won-turn-screen"));
	press(window, XK_Return);
	// A save of the fixture is a throw-away campaign: the outcome leads to the main menu.
	ASSERT_TRUE(shootUntil(window, program, isMainMenu, "won-main-menu"));
	const std::string log = readLog();
	EXPECT_NE(log.find("The battle is over: won on turn 1, 3 live soldiers, 0 live aliens"), std::string::npos);

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	EXPECT_TRUE(WIFEXITED(program.status()));
}

}
