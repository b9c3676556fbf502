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
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Rules/RuleManufacture.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include "Support/FirstBaseSite.h"
#include "Support/WindowProbe.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";

/// The program on the sample data, from a new campaign's base screen into its manufacture.
struct ManufactureWindowTest : ::testing::Test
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
	}

	/// A click on a point of the 320 x 200 layout, which the 640 x 400 window shows twice as large.
	void click(XClient::WindowId window, int px, int py, unsigned button = 1, int settle = 600)
	{
		x.click(window, px * 2 + 1, py * 2 + 1, button);
		std::this_thread::sleep_for(std::chrono::milliseconds(settle));
	}
	void press(XClient::WindowId window, XClient::Key key)
	{
		x.pressKey(window, key);
		std::this_thread::sleep_for(std::chrono::milliseconds(400));
	}
	/// Takes screenshots with F12 until one passes the check (none: the first one) or the time
	/// is up; the last one is kept in the build folder for a person to look at.
	bool keep(XClient::WindowId window, Program &program, const std::string &name,
		const std::function<bool(const Picture &)> &check = nullptr)
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		while (std::chrono::steady_clock::now() < end && !program.exited())
		{
			char file[32];
			std::snprintf(file, sizeof(file), "screen%03d.png", shots);
			const std::string shot = user + file;
			x.pressKey(window, XK_F12);
			if (!waitFor([&] { return PlatformFiles::fileExists(shot); }, 5000))
				continue;
			++shots;
			Picture taken;
			if (!waitFor([&] { return taken.load(shot); }, 2000))
				continue;
			std::error_code error;
			std::filesystem::create_directories("Basescape-screenshots", error);
			std::filesystem::copy_file(shot, "Basescape-screenshots/manufacture-" + name + ".png",
				std::filesystem::copy_options::overwrite_existing, error);
			if (!check || check(taken))
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}

	/// The row of the rule in the production list of a new campaign's first base, as the
	/// program's own rules give it; -1 when it is not offered.
	int listRow(const std::string &name)
	{
		Options::declareOptions();
		Options::resetDefault();
		Options::dataFolder = data;
		const std::vector<std::string> oldSearch = Options::searchFolders;
		Options::searchFolders.clear();
		int row = -1;
		{
			Ruleset rules;
			rules.loadRulesets(Options::rulesets);
			rules.sortLists();
			std::unique_ptr<Campaign> campaign(rules.newSave());
			std::vector<const RuleManufacture *> startable;
			campaign->listStartableManufacture(campaign->getBases()->front(), &rules, startable);
			for (size_t i = 0; i < startable.size(); ++i)
				if (startable[i]->getName() == name)
					row = static_cast<int>(i);
		}
		Options::searchFolders = oldSearch;
		Options::resetDefault();
		Options::dataFolder.clear();
		return row;
	}
	/// The current funds in a save file.
	static int lastFunds(const std::string &save)
	{
		const std::vector<YAML::Node> documents = YAML::LoadAllFromFile(save);
		if (documents.size() != 2 || !documents[1]["funds"].IsSequence() || documents[1]["funds"].size() == 0)
			return -1;
		const YAML::Node funds = documents[1]["funds"];
		return funds[funds.size() - 1].as<int>();
	}
};

TEST_F(ManufactureWindowTest, AProductionStartedFromTheBaseScreenIsInTheQuickSave)
{
	const int row = listRow("STR_SMOKE_CANISTER_PACK");
	// The list shows eight rows of ten pixels.
	ASSERT_GE(row, 0);
	ASSERT_LT(row, 8);
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u) << "no window";

	// The main menu, the difficulty choice, the world map and its bases key.
	ASSERT_TRUE(keep(window, program, "main-menu", [](const Picture &p) { return p.black(20, 20) && !p.black(320, 200); }));
	click(window, 100, 100);
	ASSERT_TRUE(keep(window, program, "new-game", [](const Picture &p) { return p.black(40, 40) && !p.black(320, 100); }));
	click(window, 118, 171);
	{
		std::string site;
		ASSERT_TRUE(placeFirstBase(x, window, data, "Alpha", site)) << site;
	}
	ASSERT_TRUE(keep(window, program, "world-map",
		[](const Picture &p) { return !p.black(256, 200) && !p.black(600, 10) && !p.black(600, 320); }));
	// The funds of the new campaign, from a quick save before the production.
	const std::string save = user + "_quick_.asav";
	press(window, XK_F5);
	ASSERT_TRUE(waitFor([&] { return PlatformFiles::fileExists(save); }, 10000)) << "no quick save";
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	const int funds = lastFunds(save);
	ASSERT_TRUE(PlatformFiles::deleteFile(save));
	press(window, XK_b);
	ASSERT_TRUE(keep(window, program, "base"));
	click(window, 250, 142);
	ASSERT_TRUE(keep(window, program, "current"));
	// The list's window opens in half a second, and so does the allocation's.
	click(window, 80, 184, 1, 800);
	ASSERT_TRUE(keep(window, program, "list"));
	click(window, 80, 70 + 10 * row + 4);
	ASSERT_TRUE(keep(window, program, "requirements"));
	click(window, 236, 163, 1, 800);
	ASSERT_TRUE(keep(window, program, "allocation"));
	click(window, 138, 116, 3);
	ASSERT_TRUE(keep(window, program, "assigned"));
	click(window, 236, 158);
	ASSERT_TRUE(keep(window, program, "list-again"));
	click(window, 160, 162);
	ASSERT_TRUE(keep(window, program, "running"));
	click(window, 238, 184);
	press(window, XK_Escape);
	press(window, XK_F5);

	ASSERT_TRUE(waitFor([&] { return PlatformFiles::fileExists(save); }, 10000)) << "no quick save";
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	const std::vector<YAML::Node> documents = YAML::LoadAllFromFile(save);
	ASSERT_EQ(documents.size(), 2u);
	const YAML::Node productions = documents[1]["bases"][0]["productions"];
	ASSERT_TRUE(productions.IsSequence()) << save;
	ASSERT_EQ(productions.size(), 1u);
	EXPECT_EQ(productions[0]["item"].as<std::string>(), "STR_SMOKE_CANISTER_PACK");
	EXPECT_EQ(productions[0]["amount"].as<int>(), 1);
	EXPECT_EQ(productions[0]["assigned"].as<int>(), 10);
	EXPECT_EQ(lastFunds(save), funds - 400);
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
