/*
 * Drives the real program in an X window on sample data and judges it by its screenshots and the
 * quick save it writes. Each test starts the program, polls for its window, goes through the main
 * menu to a placed first base and then sends clicks and keys to the base screens. The first test
 * compares pixels with expected pictures; the other two accept whatever the screenshots show and
 * read the result from the save. Steps must keep their order and pauses, because a click goes to
 * whatever screen is open at that moment.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Engine/Options.h"
#include "Engine/Palette.h"
#include "Engine/PlatformFiles.h"
#include "Rules/RuleResearch.h"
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

/// The program on the sample data, driven through the world map's stand-in to the base screens.
struct BasescapeWindowTest : ::testing::Test
{
	TempDir dir;
	std::string data, user, config;
	XClient x;
	// Number in the name of the next screenshot file. It must keep step with the program's own
	// numbering, which starts at 0 in a fresh user folder.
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
		// Reads a file that writeSampleData has just put into the data folder, so the two calls
		// cannot be swapped.
		basescape.loadDat(data + "GEODATA/PALETTES.DAT", 256, PAL_BASESCAPE_OFFSET);
	}

	/// A click on a point of the 320 x 200 layout, which the 640 x 400 window shows twice as large.
	void click(XClient::WindowId window, int px, int py)
	{
		// The added 1 picks the lower right pixel of the 2 x 2 block a layout point covers: (100,
		// 100) is clicked at (201, 201).
		x.click(window, px * 2 + 1, py * 2 + 1);
		std::this_thread::sleep_for(std::chrono::milliseconds(600));
	}
	void press(XClient::WindowId window, XClient::Key key)
	{
		x.pressKey(window, key);
		std::this_thread::sleep_for(std::chrono::milliseconds(400));
	}
	// The index is one of the base screens' palette. The top left pixel of the doubled point is
	// read: (72, 80) at (144, 160).
	bool shows(const Picture &p, int px, int py, int index) const
	{
		return p.is(static_cast<unsigned>(px * 2), static_cast<unsigned>(py * 2), basescape.getColors()[index]);
	}

	/// Takes screenshots with F12 until one passes the check or the time is up; the ones
	/// checked are kept in the build folder for a person to look at.
	bool shootUntil(XClient::WindowId window, Program &program,
		const std::function<bool(const Picture &, std::string &)> &check, const std::string &keepAs, std::string &why)
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		why = "no screenshot";
		while (std::chrono::steady_clock::now() < end && !program.exited())
		{
			char name[32];
			std::snprintf(name, sizeof(name), "screen%03d.png", shots);
			const std::string shot = user + name;
			x.pressKey(window, XK_F12);
			// Without a file the number stays as it is, and the next round presses F12 again and
			// waits for the same name.
			if (!waitFor([&] { return PlatformFiles::fileExists(shot); }, 5000))
				continue;
			// Counted as soon as the file exists, even if it then fails to load, because the
			// program's next screenshot takes the next number.
			++shots;
			Picture taken;
			// The file can appear before it is completely written, so loading is tried again for
			// up to 2 seconds.
			if (!waitFor([&] { return taken.load(shot); }, 2000))
				continue;
			const bool passed = check(taken, why);
			// The copy is made before the result is looked at, so a failing picture is kept too.
			// With an error code instead of exceptions, a copy that fails does not fail the test.
			std::error_code error;
			std::filesystem::create_directories("Basescape-screenshots", error);
			std::filesystem::copy_file(shot, "Basescape-screenshots/" + keepAs + ".png",
				std::filesystem::copy_options::overwrite_existing, error);
			if (passed)
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}

	/// The row of the topic in the new-project list of a new campaign's first base, as the
	/// program's own rules give it; -1 when it is not offered.
	int newProjectRow(const std::string &name)
	{
		// The rules are loaded inside the test's own process here, and the options are global to
		// it, so they are set for the sample data and reset at the end.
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
			std::vector<const RuleResearch *> startable;
			campaign->listStartableResearch(campaign->getBases()->front(), &rules, startable);
			int shown = 0;
			for (const RuleResearch *topic : startable)
			{
				// A topic with requirements takes no row and must not be counted: of startable
				// topics A, B with a requirement and C, C is row 1.
				if (!topic->getRequirements().empty())
					continue;
				if (topic->getName() == name)
					row = shown;
				++shown;
			}
		}
		Options::searchFolders = oldSearch;
		Options::resetDefault();
		Options::dataFolder.clear();
		return row;
	}

	/// From the main menu through a new campaign to its world map.
	void startCampaign(XClient::WindowId window, Program &program)
	{
		std::string why;
		auto isMainMenu = [](const Picture &p, std::string &reason) {
			reason = "not the main menu";
			// black() takes window pixels, not layout points, so (320, 200) is the middle of the
			// window. A picture that is still all black fails on the second condition.
			return p.black(20, 20) && !p.black(320, 200);
		};
		ASSERT_TRUE(shootUntil(window, program, isMainMenu, "main-menu", why)) << why;
		click(window, 100, 100);
		auto isNewGame = [](const Picture &p, std::string &reason) {
			reason = "not the difficulty choice";
			return p.black(40, 40) && !p.black(320, 100);
		};
		ASSERT_TRUE(shootUntil(window, program, isNewGame, "new-game", why)) << why;
		click(window, 118, 171);
		{
			std::string site;
			ASSERT_TRUE(placeFirstBase(x, window, data, "Alpha", site)) << site;
		}
	}
};

TEST_F(BasescapeWindowTest, TheWorldMapsBasesKeyOpensTheFirstBaseAndEscapeGoesBack)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	// Ending the wait when the program exits saves the 30 seconds if it stops early; window then
	// stays 0 and the next check fails.
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u) << "no window";
	startCampaign(window, program);
	std::string why;
	auto isWorldMap = [&](const Picture &p, std::string &reason) { return showsWorldMap(p, data, reason); };
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "world-map", why)) << why;

	press(window, XK_b);
	// The first base's lift at (2, 2): its picture's plate; cell (5, 5) bare ground; slot 0
	// of the strip highlighted around the base's miniature, slot 1 not.
	const Fixtures::Canvas lift = Fixtures::sampleBaseBitsFrame(9), ground = Fixtures::sampleBaseBitsFrame(0);
	// Cells are 32 pixels wide and the map starts 8 down, so cell (2, 2) begins at (64, 72) and is
	// probed at (72, 80), where the frame's own pixel (8, 8) should be. Slots follow 16 apart, and
	// slot 1's point (209, 42) is doubled by hand because black() takes window pixels.
	auto isBase = [&](const Picture &p, std::string &reason) {
		if (!shows(p, 2 * 32 + 8, 8 + 2 * 32 + 8, lift.get(8, 8)))
			reason = "no lift in cell (2, 2)";
		else if (!shows(p, 5 * 32 + 2, 8 + 5 * 32 + 2, ground.get(2, 2)))
			reason = "no ground in cell (5, 5)";
		else if (!shows(p, 192 + 1, 41 + 1, 1) || !p.black((192 + 16 + 1) * 2, (41 + 1) * 2))
			reason = "slot 0 is not the highlighted one";
		else
			return true;
		return false;
	};
	ASSERT_TRUE(shootUntil(window, program, isBase, "base-screen", why)) << why;

	press(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "world-map-again", why)) << why;
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}

namespace
{

TEST_F(BasescapeWindowTest, AProjectStartedFromTheBaseScreenIsInTheQuickSave)
{
	const int row = newProjectRow("STR_BEAM_WEAPONS");
	// The list shows eight rows of ten pixels.
	ASSERT_GE(row, 0);
	// The test does not scroll, so a row past the eighth could not be clicked.
	ASSERT_LT(row, 8);
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u) << "no window";
	startCampaign(window, program);
	std::string why;
	// Accepts any picture that loads: the shots of this test are a record and a sign that the
	// program still answers, while the save decides.
	auto keep = [](const Picture &, std::string &) { return true; };
	// startCampaign returns once the base is placed, without checking for the world map, so the
	// map gets time before the key.
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	press(window, XK_b);
	ASSERT_TRUE(shootUntil(window, program, keep, "research-base", why)) << why;
	click(window, 250, 129);
	ASSERT_TRUE(shootUntil(window, program, keep, "research-current", why)) << why;
	click(window, 80, 184);
	// The list's window opens in half a second.
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	ASSERT_TRUE(shootUntil(window, program, keep, "research-new", why)) << why;
	// Row 0 is clicked at y 58 and row 7 at y 128, near the middle of the row.
	click(window, 150, 54 + 10 * row + 4);
	ASSERT_TRUE(shootUntil(window, program, keep, "research-topic", why)) << why;
	// Sent directly because click() has no button argument. Button 3 is the right one in X, and
	// this single click has to assign the 10 that the save is checked for.
	x.click(window, 201 * 2 + 1, 107 * 2 + 1, 3);
	std::this_thread::sleep_for(std::chrono::milliseconds(600));
	ASSERT_TRUE(shootUntil(window, program, keep, "research-assigned", why)) << why;
	click(window, 210, 152);
	click(window, 160, 153);
	ASSERT_TRUE(shootUntil(window, program, keep, "research-listed", why)) << why;
	click(window, 238, 184);
	press(window, XK_Escape);
	press(window, XK_F5);

	const std::string save = user + "_quick_.asav";
	ASSERT_TRUE(waitFor([&] { return PlatformFiles::fileExists(save); }, 10000)) << "no quick save";
	// The file may exist before its contents are complete, so reading waits a little longer.
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	const std::vector<YAML::Node> documents = YAML::LoadAllFromFile(save);
	ASSERT_EQ(documents.size(), 2u);
	// The campaign with its bases and funds is the second of the save's two YAML documents.
	const YAML::Node research = documents[1]["bases"][0]["research"];
	ASSERT_TRUE(research.IsSequence()) << save;
	ASSERT_EQ(research.size(), 1u);
	EXPECT_EQ(research[0]["project"].as<std::string>(), "STR_BEAM_WEAPONS");
	EXPECT_EQ(research[0]["assigned"].as<int>(), 10);
	EXPECT_GE(research[0]["cost"].as<int>(), 150);
	EXPECT_LE(research[0]["cost"].as<int>(), 450);
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

TEST_F(BasescapeWindowTest, ASupplyDepotBuiltBesideTheLiftIsInTheQuickSave)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u) << "no window";
	startCampaign(window, program);
	std::string why;
	auto keep = [](const Picture &, std::string &) { return true; };
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	// A new campaign's funds are drawn: read them from a first quick save.
	const std::string save = user + "_quick_.asav";
	press(window, XK_F5);
	ASSERT_TRUE(waitFor([&] { return PlatformFiles::fileExists(save); }, 10000)) << "no first quick save";
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	// The last entry is the balance before anything is bought. at(1) throws when the second
	// document is missing, which fails the test.
	const int funds = YAML::LoadAllFromFile(save).at(1)["funds"].as<std::vector<int>>().back();
	// Otherwise the wait for the second save would end at once on this first file, and the old
	// funds and facilities would be read.
	std::filesystem::remove(save);

	press(window, XK_b);
	ASSERT_TRUE(shootUntil(window, program, keep, "construction-base", why)) << why;
	click(window, 256, 116);
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	ASSERT_TRUE(shootUntil(window, program, keep, "construction-list", why)) << why;
	// The supply depot is the fourth kind of the sample rules that needs no research.
	click(window, 240, 64 + 10 * 3 + 4);
	ASSERT_TRUE(shootUntil(window, program, keep, "construction-place", why)) << why;
	// The free cell below the lift.
	click(window, 80, 120);
	// The click at (80, 120) falls into cell (2, 3): 80 / 32 gives 2 and (120 - 8) / 32 gives 3,
	// rounded down. The save is searched for a facility there.
	ASSERT_TRUE(shootUntil(window, program, keep, "construction-placed", why)) << why;
	click(window, 256, 184);
	std::this_thread::sleep_for(std::chrono::milliseconds(400));
	ASSERT_TRUE(shootUntil(window, program, keep, "construction-outline", why)) << why;
	press(window, XK_Escape);
	press(window, XK_F5);

	ASSERT_TRUE(waitFor([&] { return PlatformFiles::fileExists(save); }, 10000)) << "no quick save";
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	const std::vector<YAML::Node> documents = YAML::LoadAllFromFile(save);
	ASSERT_EQ(documents.size(), 2u);
	EXPECT_EQ(documents[1]["funds"].as<std::vector<int>>().back(), funds - 150000);
	// Without this flag a save that lacks the facility would pass, since the checks inside the
	// loop would not run.
	bool found = false;
	for (const YAML::Node &facility : documents[1]["bases"][0]["facilities"])
		if (facility["x"].as<int>() == 2 && facility["y"].as<int>() == 3)
		{
			found = true;
			EXPECT_EQ(facility["type"].as<std::string>(), "STR_SUPPLY_DEPOT");
			EXPECT_EQ(facility["buildTime"].as<int>(0), 10);
		}
	EXPECT_TRUE(found) << "no facility below the lift in " << save;
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
