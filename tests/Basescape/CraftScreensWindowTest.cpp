#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/ItemStock.h"
#include "Engine/Options.h"
#include "Engine/Palette.h"
#include "Engine/PlatformFiles.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include "Support/FirstBaseSite.h"
#include "Support/WindowProbe.h"
#include "fixtures/SampleBaseBits.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";
/// Each palette of the palette file takes 774 bytes; the base screens' is the second.
const int PAL_BASESCAPE_OFFSET = 774;
/// Where the craft screen puts the craft's picture on the 320 x 200 layout.
const int CRAFT_X = 144, CRAFT_Y = 52;

/// The program on the sample data, driven to the craft screens from a campaign's base and from
/// the quick battle's set-up.
struct CraftScreensWindowTest : ::testing::Test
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
	bool shows(const Picture &p, int px, int py, int index) const
	{
		return p.is(static_cast<unsigned>(px * 2), static_cast<unsigned>(py * 2), basescape.getColors()[index]);
	}

	/// Takes screenshots with F12 until one passes the check or the time is up; the last one
	/// checked is kept in the build folder for a person to look at.
	bool shootUntil(XClient::WindowId window, Program &program,
		const std::function<bool(const Picture &, std::string &)> &check, const std::string &keepAs, std::string &why,
		Picture *kept = nullptr)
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
			if (!waitFor([&] { return (taken = Picture()).load(shot); }, 2000))
				continue;
			const bool passed = check(taken, why);
			std::error_code error;
			std::filesystem::create_directories("Basescape-screenshots", error);
			std::filesystem::copy_file(shot, "Basescape-screenshots/" + keepAs + ".png",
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

	/// A point of the craft's frame that is drawn and tells it from the frame of the other
	/// sprite, with its colour.
	static bool telling(int sprite, int other, int &px, int &py, int &colour)
	{
		const Fixtures::Canvas frame = Fixtures::sampleBaseBitsFrame(33 + sprite);
		const Fixtures::Canvas rival = Fixtures::sampleBaseBitsFrame(33 + other);
		for (py = 0; py < 40; ++py)
			for (px = 0; px < 32; ++px)
				if (frame.get(px, py) != 0 && frame.get(px, py) != rival.get(px, py))
				{
					colour = frame.get(px, py);
					return true;
				}
		return false;
	}

	/// The first base's stores of a new campaign, as the program's own rules give them.
	int startingStock(const std::string &item)
	{
		Options::declareOptions();
		Options::resetDefault();
		Options::dataFolder = data;
		const std::vector<std::string> oldSearch = Options::searchFolders;
		Options::searchFolders.clear();
		int count = 0;
		{
			Ruleset rules;
			rules.loadRulesets(Options::rulesets);
			rules.sortLists();
			std::unique_ptr<Campaign> campaign(rules.newSave());
			count = campaign->getBases()->front()->getItems()->getItem(item);
		}
		Options::searchFolders = oldSearch;
		Options::resetDefault();
		Options::dataFolder.clear();
		return count;
	}

	XClient::WindowId start(Program &program)
	{
		XClient::WindowId window = 0;
		waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
		return window;
	}
	bool mainMenu(XClient::WindowId window, Program &program, std::string &why)
	{
		auto isMainMenu = [](const Picture &p, std::string &reason) {
			reason = "not the main menu";
			return p.black(20, 20) && !p.black(320, 200);
		};
		return shootUntil(window, program, isMainMenu, "craft-main-menu", why);
	}
};

TEST_F(CraftScreensWindowTest, ATalonsFirstWeaponTakenOffGoesBackToTheStoresInTheQuickSave)
{
	const int pods = startingStock("STR_LANCE_MISSILE_POD"), missiles = startingStock("STR_LANCE_MISSILE");
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = start(program);
	ASSERT_NE(window, 0u) << "no window";
	std::string why;
	ASSERT_TRUE(mainMenu(window, program, why)) << why;
	click(window, 100, 100);
	auto isNewGame = [](const Picture &p, std::string &reason) {
		reason = "not the difficulty choice";
		return p.black(40, 40) && !p.black(320, 100);
	};
	ASSERT_TRUE(shootUntil(window, program, isNewGame, "craft-new-game", why)) << why;
	click(window, 118, 171);
	{
		std::string site;
		ASSERT_TRUE(placeFirstBase(x, window, data, "Alpha", site)) << site;
	}
	auto isWorldMap = [&](const Picture &p, std::string &reason) { return showsWorldMap(p, data, reason); };
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "craft-world-map", why)) << why;
	press(window, XK_b);
	auto keep = [](const Picture &, std::string &) { return true; };
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	ASSERT_TRUE(shootUntil(window, program, keep, "craft-base", why)) << why;

	// Equip Craft, then the first Talon: the second row of the list.
	click(window, 256, 58 + 3 * 13 + 6);
	ASSERT_TRUE(shootUntil(window, program, keep, "craft-list", why)) << why;
	click(window, 60, 58 + 10 + 5);
	// The craft screen's window opens in half a second.
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	int px = 0, py = 0, colour = 0;
	ASSERT_TRUE(telling(1, 0, px, py, colour));
	auto isTalon = [&](const Picture &p, std::string &reason) {
		reason = "no Talon on the craft screen";
		return shows(p, CRAFT_X + px, CRAFT_Y + py, colour);
	};
	ASSERT_TRUE(shootUntil(window, program, isTalon, "craft-talon", why)) << why;

	// Weapon 1, then "none", the first row of the pop-up.
	click(window, 26, 64);
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	ASSERT_TRUE(shootUntil(window, program, keep, "craft-weapons", why)) << why;
	click(window, 60, 72);
	ASSERT_TRUE(shootUntil(window, program, keep, "craft-talon-unarmed", why)) << why;
	click(window, 160, 180);
	ASSERT_TRUE(shootUntil(window, program, keep, "craft-list-again", why)) << why;
	click(window, 160, 184);
	press(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "craft-world-map-again", why)) << why;
	press(window, XK_F5);

	const std::string save = user + "_quick_.asav";
	ASSERT_TRUE(waitFor([&] { return PlatformFiles::fileExists(save); }, 10000)) << "no quick save";
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	const std::vector<YAML::Node> documents = YAML::LoadAllFromFile(save);
	ASSERT_EQ(documents.size(), 2u);
	const YAML::Node base = documents[1]["bases"][0];
	const YAML::Node talon = base["crafts"][1];
	ASSERT_TRUE(talon.IsMap()) << save;
	EXPECT_EQ(talon["type"].as<std::string>(), "STR_TALON");
	EXPECT_EQ(talon["weapons"][0]["type"].as<std::string>(), "0");
	EXPECT_EQ(talon["weapons"][1]["type"].as<std::string>(), "STR_RAPTOR_CANNON");
	EXPECT_EQ(base["crafts"][2]["weapons"][0]["type"].as<std::string>(), "STR_LANCE_MISSILE_POD");
	EXPECT_EQ(base["items"]["STR_LANCE_MISSILE_POD"].as<int>(0), pods + 1);
	EXPECT_EQ(base["items"]["STR_LANCE_MISSILE"].as<int>(0), missiles + 6);
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

TEST_F(CraftScreensWindowTest, TheQuickBattlesEquipCraftShowsTheChosenCraftAndOkReturns)
{
	// The second craft of the set-up's choice, the Argosy, drawn with sprite 3.
	dir.write("config/battle.cfg", "mission: 0\ncraft: 1\n");
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = start(program);
	ASSERT_NE(window, 0u) << "no window";
	std::string why;
	ASSERT_TRUE(mainMenu(window, program, why)) << why;
	click(window, 210, 100);
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	// The set-up's window fills the display; its picture is taken once it has finished opening.
	Picture setup, last;
	auto isSetup = [&](const Picture &p, std::string &reason) {
		reason = "not the battle set-up";
		const bool settled = !p.black(20, 20) && p.pixels == last.pixels;
		last = p;
		return settled;
	};
	ASSERT_TRUE(shootUntil(window, program, isSetup, "craft-battle-setup", why, &setup)) << why;

	click(window, 259, 54);
	int px = 0, py = 0, colour = 0;
	ASSERT_TRUE(telling(3, 0, px, py, colour));
	auto isArgosy = [&](const Picture &p, std::string &reason) {
		reason = "no Argosy on the craft screen";
		return shows(p, CRAFT_X + px, CRAFT_Y + py, colour);
	};
	ASSERT_TRUE(shootUntil(window, program, isArgosy, "craft-battle-argosy", why)) << why;

	click(window, 160, 180);
	// The same set-up, but for the mouse pointer left where each click was.
	auto isSetupAgain = [&](const Picture &p, std::string &reason) {
		reason = "the set-up did not come back as it was";
		if (p.width != setup.width || p.height != setup.height)
			return false;
		const int clicks[][2] = {{210, 100}, {259, 54}, {160, 180}};
		for (unsigned y = 0; y < p.height; ++y)
			for (unsigned xx = 0; xx < p.width; ++xx)
			{
				bool pointer = false;
				for (const auto &c : clicks)
					pointer = pointer || (int(xx) >= c[0] * 2 - 8 && int(xx) < c[0] * 2 + 40 && int(y) >= c[1] * 2 - 8
											 && int(y) < c[1] * 2 + 40);
				if (!pointer && !(p.at(xx, y) == setup.at(xx, y)))
					return false;
			}
		return true;
	};
	EXPECT_TRUE(shootUntil(window, program, isSetupAgain, "craft-battle-setup-again", why)) << why;
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
