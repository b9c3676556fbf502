#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Battlefield.h"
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

/// The program on the sample data with the minds' trace on, opened on a save of the
/// fixture's battle.
struct BattleAIWindowTest : ::testing::Test
{
	TempDir dir;
	std::string data, user, config;
	XClient x;
	int shots = 0;

	void SetUp() override
	{
		data = dir.path() + "data/";
		config = dir.path() + "config/";
		user = dir.path() + "user/";
		for (const std::string &folder : {data, config, user})
			ASSERT_TRUE(PlatformFiles::createFolder(folder));
		ASSERT_TRUE(x.ready()) << "no X display";
		ASSERT_TRUE(PlatformFiles::fileExists(programPath()));
		Fixtures::writeSampleData(data);
		Options::declareOptions();
		Options::resetDefault();
		Fixtures::BattleFixture fixture(data);
		fixture.standard();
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
			std::filesystem::create_directories("BattleAI-screenshots", error);
			std::filesystem::copy_file(shot, "BattleAI-screenshots/" + keepAs + (passed ? "" : "-last-miss") + ".png",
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
	static bool isMainMenu(const Picture &p)
	{
		return p.width == 640 && black(p, 10, 10) && black(p, 310, 195) && !black(p, 160, 100) && black(p, 160, 12);
	}
	/// The quick save's battle, once the program has written it.
	YAML::Node quickSave(XClient::WindowId window, int waitMs)
	{
		const std::string path = user + Campaign::QUICKSAVE;
		std::remove(path.c_str());
		press(window, XK_F5);
		std::string text;
		waitFor([&] {
			text = PlatformFiles::fileExists(path) ? dir.read("user/" + Campaign::QUICKSAVE) : "";
			return text.find("depth:") != std::string::npos;
		}, waitMs);
		const std::vector<YAML::Node> docs = YAML::LoadAll(text);
		return docs.size() == 2 ? docs[1]["battleGame"] : YAML::Node();
	}
};

}

TEST_F(BattleAIWindowTest, TheEndOfTheTurnRunsTheAliensAndCiviliansAndSendsAliensOnPatrol)
{
	Program program(data, user, config, {"-traceAI", "true"});
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u);
	ASSERT_TRUE(shootUntil(window, program, isMainMenu, "main-menu"));
	click(window, 110, 128);
	Picture list;
	ASSERT_TRUE(shootUntil(window, program, [](const Picture &p) { return p.width == 640 && !black(p, 10, 10); },
		"load-list", &list));
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	click(window, 40, 45);
	ASSERT_TRUE(shootUntil(window, program,
		[&](const Picture &p) { return p.width == 640 && !same(p, list, 10, 10) && !black(p, 260, 80) && !black(p, 230, 50); },
		"stand-in"));

	// The end-turn key; the pop-ups are closed and the quick save asked for until turn 2's comes.
	press(window, XK_BackSpace);
	YAML::Node battle;
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
	do {
		press(window, XK_Return);
		battle = quickSave(window, 3000);
	} while (!(battle.IsMap() && battle["turn"].as<int>() == 2) && !program.exited()
		&& std::chrono::steady_clock::now() < deadline);
	ASSERT_TRUE(battle.IsMap()) << "no quick save after the turn";
	EXPECT_EQ(battle["turn"].as<int>(), 2);
	// Kept for a person to look at where the units went.
	EXPECT_TRUE(shootUntil(window, program, [](const Picture &p) { return p.width == 640; }, "turn-two"));

	const std::string log = dir.read("user/orvane.log");
	std::error_code error;
	std::filesystem::copy_file(user + "orvane.log", "BattleAI-screenshots/orvane.log",
		std::filesystem::copy_options::overwrite_existing, error);
	EXPECT_NE(log.find("known enemies visible"), std::string::npos) << log.substr(log.size() - std::min<size_t>(log.size(), 3000));
	EXPECT_NE(log.find("Civilian Unit has "), std::string::npos);
	// Every alien in play has a mind; those on patrol name the node they head for, which the
	// save keeps marked as taken. (Until the walk is built they stay where they are.)
	const YAML::Node nodes = battle["nodes"];
	int patrolling = 0;
	for (const YAML::Node &unit : battle["units"])
	{
		if (unit["faction"].as<int>() != Battlefield::SIDE_HOSTILE || unit["status"].as<int>() >= 6)
			continue;
		ASSERT_TRUE(unit["AI"].IsMap());
		const int to = unit["AI"]["toNode"].as<int>();
		if (unit["AI"]["AIMode"].as<int>() != 0 || to < 0)
			continue;
		ASSERT_LT(size_t(to), nodes.size());
		EXPECT_TRUE(nodes[size_t(to)]["allocated"].as<bool>());
		++patrolling;
	}
	EXPECT_GT(patrolling, 0);

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}
