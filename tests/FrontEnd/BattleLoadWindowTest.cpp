#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <utime.h>
#include <X11/keysym.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/Screens/BattlescapeState.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/Screen.h"
#include "Engine/State.h"
#include "Engine/Surface.h"
#include "Resources/KeruResourcePack.h"
#include "Rules/Ruleset.h"
#include "Support/ProgramWindowTest.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;

namespace
{

bool black(const Picture &p, int x, int y)
{
	return p.black(unsigned(x * 2), unsigned(y * 2));
}

/// The program on the sample data with two saves made in battle: the fixture's battle, and
/// the same with its block of cells cut short, the newer of the two.
struct BattleLoadWindowTest : ProgramWindowTest
{
	BattleLoadWindowTest() : ProgramWindowTest("BattleLoad-screenshots", Misses::Apart) {}

	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
		Options::declareOptions();
		Options::resetDefault();
		{
			Fixtures::BattleFixture fixture(data);
			fixture.writeSave(user, "Fixture.sav");
		}
		// The cut save: its block of cells ends half way.
		const std::string text = dir.read("user/Fixture.sav");
		const size_t start = text.find("binTiles: !!binary \"") + 20, end = text.find('"', start);
		ASSERT_LT(end, text.size());
		std::string cut = text.substr(0, start + (end - start) / 8 * 4) + text.substr(end);
		cut.replace(cut.find("name: Fixture battle"), 20, "name: Cut battle");
		dir.write("user/Cut.sav", cut);
		setTime("Fixture.sav", 1000000);
		setTime("Cut.sav", 2000000);
	}
	void setTime(const std::string &file, long time)
	{
		utimbuf times = {time_t(time), time_t(time)};
		ASSERT_EQ(utime((user + file).c_str(), &times), 0);
	}

	/// The battle screen over the fixture's battle as this process draws it from the same data
	/// and save: its 320 x 200 pixels and their colours.
	void drawBattleScreen(std::vector<Uint8> &pixels, std::vector<SDL_Color> &colors)
	{
		Options::dataFolder = data;
		Options::userFolder = user;
		Options::configFolder = config;
		Options::baseXResolution = Options::baseXBattlescape;
		Options::baseYResolution = Options::baseYBattlescape;
		const std::string oldLog = Logger::logFilePath();
		Logger::logFilePath() = dir.path() + "drawing.log";
		const std::vector<std::string> oldSearch = Options::searchFolders;
		Options::searchFolders.clear();
		{
			Game game("Orvane battle screen");
			State::game = &game;
			game.buildRuleset();
			Ruleset *rules = game.getRuleset();
			game.setResourcePack(new KeruResourcePack(rules->getExtraSprites(), rules->getExtraSounds()));
			game.switchLanguage("en-US");
			auto *campaign = new Campaign();
			game.setCampaign(campaign);
			campaign->load("Fixture.sav", rules);
			campaign->getBattle()->loadMapResources(*rules, game.getResourcePack());
			auto *screen = new BattlescapeState();
			game.pushState(screen);
			screen->init();
			Surface *display = game.getScreen()->getSurface();
			SDL_FillRect(display->getSurface(), nullptr, 0);
			screen->blit();
			for (int py = 0; py < 200; ++py)
				for (int px = 0; px < 320; ++px)
					pixels.push_back(display->getPixel(px, py));
			colors.assign(screen->getPalette(), screen->getPalette() + 256);
		}
		State::game = nullptr;
		Options::searchFolders = oldSearch;
		Logger::logFilePath() = oldLog;
		Options::resetDefault();
		Options::dataFolder.clear();
		Options::userFolder.clear();
		Options::configFolder.clear();
	}
};

TEST_F(BattleLoadWindowTest, ASaveMadeInBattleOpensOnTheBattleScreenAndACutOneIsRefused)
{
	std::vector<Uint8> screen;
	std::vector<SDL_Color> battleColours;
	drawBattleScreen(screen, battleColours);
	ASSERT_EQ(screen.size(), 320u * 200u);

	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";

	// The main menu: a pop-up in the middle of the black screen.
	auto isPopUp = [](const Picture &p, std::string &why) {
		why = "not the main menu";
		return p.width == 640 && black(p, 10, 10) && black(p, 310, 195) && !black(p, 160, 100) && black(p, 160, 12);
	};
	Picture list;
	auto isLoadList = [&list](const Picture &p, std::string &why) {
		why = "no full-screen list";
		if (p.width != 640 || black(p, 10, 10) || black(p, 310, 195))
			return false;
		list = p;
		return true;
	};
	std::string why;
	ASSERT_TRUE(shootUntil(window, program, isPopUp, "main-menu", why)) << why;

	// Load, the newest save first: the cut one, refused with the error pop-up over the list.
	click(window, 110, 128);
	ASSERT_TRUE(shootUntil(window, program, isLoadList, "load-list", why)) << why;
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	click(window, 40, 45);
	const std::string log = user + "orvane.log";
	ASSERT_TRUE(waitFor([&] {
		std::string text;
		if (FILE *f = std::fopen(log.c_str(), "rb"))
		{
			char buffer[4096];
			size_t n;
			while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
				text.append(buffer, n);
			std::fclose(f);
		}
		return text.find("[ERROR]\tCut.sav: battleGame: binTiles holds") != std::string::npos;
	}, 20000)) << "no refusal in the log";
	// The pop-up's window stands over the list, which shows around it; its OK button lies
	// where the list shows only its backdrop.
	const auto same = [](const Picture &a, const Picture &b, int px, int py) {
		return a.at(unsigned(px * 2), unsigned(py * 2)) == b.at(unsigned(px * 2), unsigned(py * 2));
	};
	auto isError = [&](const Picture &p, std::string &why) {
		why = "no pop-up over the list";
		return p.width == 640 && same(p, list, 10, 10) && same(p, list, 315, 195) && same(p, list, 315, 5)
			&& !same(p, list, 160, 163);
	};
	ASSERT_TRUE(shootUntil(window, program, isError, "load-refused", why)) << why;
	ASSERT_TRUE(settled(window, program, "load-refused"));
	EXPECT_FALSE(PlatformFiles::fileExists(user + Campaign::QUICKSAVE));

	// OK, and the list is there again; the fixture's save opens the battle screen. Inside the
	// pop-up its background is the list's own, so the OK button's place tells whether it has gone
	// (clear of the pointer, which rests on it). A click that comes while the pop-up still grows
	// is lost: OK is clicked again until it goes.
	const Picture before = list;
	auto isListAgain = [&](const Picture &p, std::string &why) {
		why = "the pop-up is still there";
		return p.width == 640 && same(p, before, 10, 10) && same(p, before, 110, 165) && same(p, before, 210, 158);
	};
	bool closed = false;
	for (int attempt = 0; attempt < 5 && !closed; ++attempt)
	{
		click(window, 160, 163);
		closed = shootUntil(window, program, isListAgain, "load-list-again", why, 10000);
	}
	ASSERT_TRUE(closed) << why;
	// As when the list first opens, it takes clicks once its first frame is up.
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	click(window, 40, 55);
	// The map above it moves; the control panel along the bottom edge keeps still.
	auto isBattleScreen = [&](const Picture &p, std::string &reason) {
		if (p.width != 640 || p.height != 400)
		{
			reason = "size";
			return false;
		}
		for (int py = 144; py < 200; ++py)
		{
			for (int px = 0; px < 320; ++px)
			{
				if (!clearOfPointer(px, py))
					continue;
				const SDL_Color &c = battleColours[screen[size_t(py) * 320 + size_t(px)]];
				if (!p.is(unsigned(px * 2), unsigned(py * 2), c))
				{
					reason = "not the battle screen's panel at " + std::to_string(px) + "," + std::to_string(py);
					return false;
				}
			}
		}
		return true;
	};
	ASSERT_TRUE(shootUntil(window, program, isBattleScreen, "battle-screen", why)) << why;

	// The quick save holds the battle, on its first turn.
	press(window, XK_F5);
	ASSERT_TRUE(waitFor([&] { return PlatformFiles::fileExists(user + Campaign::QUICKSAVE); }, 20000));
	std::string quick;
	ASSERT_TRUE(waitFor([&] {
		quick = dir.read("user/" + Campaign::QUICKSAVE);
		return quick.find("depth:") != std::string::npos;
	}, 10000));
	EXPECT_NE(quick.find("\nturn: 1\n"), std::string::npos);
	EXPECT_NE(quick.find("\nbattleGame:\n"), std::string::npos);

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}

}
