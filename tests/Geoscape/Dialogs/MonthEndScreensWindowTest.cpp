/*
 * Drives the real program in an X window and judges what it shows by pixels of its screenshots.
 * Both tests write a save placed just before the month end, start the program, load the save
 * through the menus and let the clock run until the monthly report appears. From there one test
 * follows a lost campaign through the failure and the defeat slides back to the main menu, and the
 * other follows the automatic save and the psi training to a quick save that is read back. The
 * save, and the options where they are written, must be on disk before the program starts.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/GameClock.h"
#include "Campaign/Soldier.h"
#include "Engine/PlatformFiles.h"
#include "Rules/Ruleset.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

// Positions are given in units of a 320-wide screen and doubled for the 640-wide picture, so (160,
// 100) reads pixel (320, 200).
bool black(const Picture &p, int x, int y)
{
	return p.black(unsigned(x * 2), unsigned(y * 2));
}

/// The program on the sample data, loading a campaign an hour before the end of January.
struct MonthEndScreensWindowTest : ProgramWindowTest
{
	MonthEndScreensWindowTest() : ProgramWindowTest("Dialogs-screenshots") {}

	void writeSave(bool debt)
	{
		// With debt the campaign is set up to be lost at the month end; without it the first base
		// gets a psi chamber and a known number of soldiers.
		withRules([&](Ruleset &rules) {
			std::unique_ptr<Campaign> campaign(rules.newSave());
			campaign->setName(L"Month end");
			*campaign->getTime() = GameClock(0, 0, 23, 5, 31, 1, 2027);
			Base *base = campaign->getBases()->front();
			base->setName(L"Alpha");
			// Degrees become radians here: 250 degrees is about 4.36 and -40 degrees about -0.70.
			base->setLongitude(250 * 3.141592653589793 / 180);
			base->setLatitude(-40 * 3.141592653589793 / 180);
			if (debt)
			{
				// The debt goes together with a warning already given, so that this month end is
				// the one that ends the campaign.
				campaign->setFunds(-20000000);
				campaign->setWarned(true);
			}
			else
			{
				auto *chamber = new BaseFacility(rules.getBaseFacility("STR_PSI_CHAMBER"), base);
				chamber->load(YAML::Load("{x: 5, y: 5}"));
				base->getFacilities()->push_back(chamber);
				std::vector<Soldier *> &soldiers = *base->getSoldiers();
				// Whichever loop applies brings the base to exactly three soldiers, the number the
				// psi test expects in the quick save. The vector holds plain pointers, so a
				// soldier is deleted before its entry is dropped.
				while (soldiers.size() > 3)
				{
					delete soldiers.back();
					soldiers.pop_back();
				}
				while (soldiers.size() < 3)
					soldiers.push_back(new Soldier(rules.getSoldier("KERU"), rules.getArmor("STR_NONE_UC"), nullptr,
						static_cast<int>(soldiers.size()) + 1));
			}
			campaign->save("Month.sav");
		});
	}

	/// From the main menu to the loaded world map, an hour a tick.
	void loadAndRun(XClient::WindowId window, Program &program, const std::string &prefix)
	{
		// A black corner with a lit middle tells the menu from the full-screen list, which lights
		// the corner as well.
		auto menu = [](const Picture &p, std::string &why) {
			why = "not the main menu";
			return p.width == 640 && black(p, 10, 10) && !black(p, 160, 100);
		};
		std::string why;
		ASSERT_TRUE(shootUntil(window, program, menu, prefix + "-menu", why)) << why;
		click(window, 110, 128);
		auto list = [](const Picture &p, std::string &why) {
			why = "no full-screen list";
			return p.width == 640 && !black(p, 10, 10) && !black(p, 310, 195);
		};
		ASSERT_TRUE(shootUntil(window, program, list, prefix + "-load-list", why)) << why;
		click(window, 40, 45);
		auto worldMap = [&](const Picture &p, std::string &why) { return showsWorldMap(p, data, why); };
		ASSERT_TRUE(shootUntil(window, program, worldMap, prefix + "-loaded", why)) << why;
		// The speed is changed only once the world map shows. From 23:00 a single step of an hour
		// reaches midnight and the new month.
		x.pressKey(window, XK_5);
	}

	/// The report: full screen, its window's frame at the corner.
	bool showsReport(const Picture &p, std::string &why)
	{
		why = "no full-screen report";
		// Lit corners alone could also belong to the world map, so that is ruled out explicitly.
		return p.width == 640 && !black(p, 1, 1) && !black(p, 318, 198) && !showsWorldMap(p, data, why);
	}
};

TEST_F(MonthEndScreensWindowTest, ACampaignDeepInDebtEndsInTheDefeatShow)
{
	writeSave(true);
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	loadAndRun(window, program, "debt");
	std::string why;
	auto report = [&](const Picture &p, std::string &why) { return showsReport(p, why); };
	ASSERT_TRUE(shootUntil(window, program, report, "debt-report", why)) << why;
	// Each screen is used once it has come to rest: a key or click that comes while it opens is lost.
	ASSERT_TRUE(settleAfter(window, program, [&] { x.pressKey(window, XK_Return); }, "debt-failure"));
	x.pressKey(window, XK_Return);
	// The first slide: the picture's ellipse in its own palette.
	auto slide = [](const Picture &p, std::string &why) {
		why = "not the first defeat slide";
		return p.width == 640 && p.at(320, 220) == Rgb{200, 150, 55};
	};
	ASSERT_TRUE(shootUntil(window, program, slide, "debt-slide", why)) << why;
	// Two clicks are enough to end the show; the main menu must come next.
	click(window, 160, 150);
	click(window, 160, 150);
	auto menu = [](const Picture &p, std::string &why) {
		why = "not the main menu";
		return p.width == 640 && black(p, 10, 10) && !black(p, 160, 100);
	};
	ASSERT_TRUE(shootUntil(window, program, menu, "debt-menu-after", why)) << why;
	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
}

TEST_F(MonthEndScreensWindowTest, APsiLabOpensTheTrainingAfterTheAutomaticSave)
{
	writeSave(false);
	// Switches on the save that follows the report; written before the start so that the program
	// finds it.
	dir.write("config/options.cfg", "options:\n  autosave: true\n");
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	loadAndRun(window, program, "psi");
	std::string why;
	auto report = [&](const Picture &p, std::string &why) { return showsReport(p, why); };
	ASSERT_TRUE(shootUntil(window, program, report, "psi-report", why)) << why;
	x.pressKey(window, XK_Return);
	const std::string autosave = user + Campaign::AUTOSAVE_GEOSCAPE;
	// The file itself is the proof that the save ran, before any training screen is touched.
	ASSERT_TRUE(waitFor([&] { return PlatformFiles::fileExists(autosave); }, 10000)) << "no automatic save";
	// Each screen is used once it has come to rest: a click that comes while it opens is lost.
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	ASSERT_TRUE(settled(window, program, "psi-bases"));
	ASSERT_TRUE(settleAfter(window, program, [&] { click(window, 160, 47, 1, 0); }, "psi-soldiers"));
	// The first soldier's row.
	ASSERT_TRUE(settleAfter(window, program, [&] { click(window, 60, 55, 1, 0); }, "psi-soldier-training"));
	// One click for each of the two training screens that lie over the world map.
	click(window, 160, 181);
	click(window, 160, 181);
	auto worldMap = [&](const Picture &p, std::string &why) { return showsWorldMap(p, data, why); };
	// Any notice of the month end still waiting closes too.
	for (int i = 0; i < 10 && !shootUntil(window, program, worldMap, "psi-world-map", why, 1500); ++i)
		x.pressKey(window, XK_Return);
	// The loop above may run out of tries without failing, so this longer wait is the real check.
	ASSERT_TRUE(shootUntil(window, program, worldMap, "psi-world-map", why)) << why;

	// The quick save holds two YAML documents, and the bases are in the second.
	const std::vector<YAML::Node> saved = freshQuickSave(window);
	ASSERT_EQ(saved.size(), 2u);
	const YAML::Node soldiers = saved[1]["bases"][0]["soldiers"];
	ASSERT_EQ(soldiers.size(), 3u);
	// Only the soldier whose row was clicked may be in training. A key that is absent counts as
	// false.
	EXPECT_TRUE(soldiers[0]["psiTraining"].as<bool>(false));
	EXPECT_FALSE(soldiers[1]["psiTraining"].as<bool>(false));
	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
}

}
