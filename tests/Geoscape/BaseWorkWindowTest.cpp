/*
 * Runs the real program in a window on a save whose base work falls due together at midnight, then
 * reads the outcome back from files. The fixture writes that save before the program starts and
 * remembers its carbine stock. The test loads the save by mouse, speeds up the clock, closes
 * notices with Escape until the automatic save appears, and then takes a quick save whose YAML is
 * checked. Steps that later ones depend on are asserted, so a failure there ends the test.
 */
#include <gtest/gtest.h>
#include <algorithm>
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
#include "Campaign/ItemStock.h"
#include "Campaign/ResearchJob.h"
#include "Campaign/Transfer.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Rules/RuleResearch.h"
#include "Rules/Ruleset.h"
#include "Support/ProgramWindowTest.h"
#include "Support/SanitizedBuild.h"

using namespace Orvane;

namespace
{

const char *const TOPIC = "STR_BEAM_WEAPONS";
const char *const DELIVERED = "STR_CARBINE";

/// A campaign on the sample data an hour before the 10th, with a store, a project and a
/// delivery all due at midnight, and the automatic save on.
struct BaseWorkWindowTest : ProgramWindowTest
{
	// Stock in the save before the delivery lands; the test expects this number plus 5.
	int carbines = 0;

	BaseWorkWindowTest() : ProgramWindowTest("Geoscape-screenshots") {}

	void SetUp() override
	{
		ProgramWindowTest::SetUp();
		if (HasFatalFailure())
			return;
		withRules([&](Ruleset &rules) { writeSave(rules); });
		dir.write("config/options.cfg", "options:\n  autosave: true\n");
	}

	void writeSave(Ruleset &rules)
	{
		std::unique_ptr<Campaign> campaign(rules.newSave());
		campaign->setName(L"Base work");
		campaign->setMonthsPassed(0);
		*campaign->getTime() = GameClock(0, 0, 23, 5, 9, 1, 1999);
		Base *base = campaign->getBases()->front();
		base->setName(L"Alpha");
		base->setLongitude(250 * 3.141592653589793 / 180);
		base->setLatitude(-40 * 3.141592653589793 / 180);
		auto *depot = new BaseFacility(rules.getBaseFacility("STR_SUPPLY_DEPOT"), base);
		depot->load(YAML::Load("{x: 5, y: 5, buildTime: 1}"));
		base->getFacilities()->push_back(depot);
		auto *job = new ResearchJob(rules.getResearch(TOPIC));
		// Every scientist on it, one day short.
		const int scientists = std::max(1, base->getScientists());
		// A day adds one point for each assigned scientist: with 10 of them and a cost of 100,
		// spent starts at 90 and midnight brings it to 100.
		job->setAssigned(scientists);
		job->setCost(rules.getResearch(TOPIC)->getCost());
		job->setSpent(job->getCost() - scientists);
		base->setScientists(0);
		base->addResearch(job);
		auto transfer = std::make_unique<Transfer>(1);
		ASSERT_TRUE(transfer->load(YAML::Load(std::string("{hours: 1, itemId: ") + DELIVERED + ", itemQty: 5}"),
			base, &rules, campaign.get()));
		// The base takes the pointer over only after the load has succeeded; until then the
		// unique_ptr frees it on an early return.
		base->getTransfers()->push_back(transfer.release());
		carbines = base->getItems()->getItem(DELIVERED);
		campaign->save("Work.sav");
	}

	std::string logText()
	{
		return PlatformFiles::fileExists(user + "orvane.log") ? dir.read("user/orvane.log") : std::string();
	}

	/// The campaign part of a save once it can be read whole.
	bool readSave(const std::string &file, YAML::Node &campaign)
	{
		// The program may still be writing the file, so a partial or malformed save counts as not
		// ready and the caller polls again.
		try
		{
			const std::vector<YAML::Node> docs = YAML::LoadAll(dir.read("user/" + file));
			if (docs.size() != 2 || !docs[1]["bases"])
				return false;
			campaign = docs[1];
			return true;
		}
		catch (const std::exception &)
		{
			return false;
		}
	}
};

TEST_F(BaseWorkWindowTest, MidnightOfTheTenthFinishesTheWorkAndSavesAutomatically)
{
	if (SLOW_SANITIZED_BUILD)
		GTEST_SKIP() << "the notices' timed key presses outrun the program under the address sanitizer";
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window; status " << program.status() << "\n" << logText();
	std::string why;
	// Load, the one save of the list.
	ASSERT_TRUE(openLoadList(window, program, "base-work-"));
	click(window, 40, 45);
	Picture loaded;
	auto firstMap = [&](const Picture &p, std::string &why) {
		// Each shot overwrites the last, so the accepted map picture stays behind for the notice
		// check to compare with.
		loaded = p;
		return showsWorldMap(p, data, why);
	};
	ASSERT_TRUE(shootUntil(window, program, firstMap, "base-work-loaded", why)) << why;

	// An hour a tick: midnight brings the notices, closed one by one, and the save.
	x.pressKey(window, XK_5);
	// A notice: one window across the middle of the globe.
	auto notice = [&](const Picture &p, std::string &why) {
		why = "no notice over the world map";
		// Both points, 380 pixels apart, must share one colour and both must differ from the
		// loaded map, so an even stretch of the old map does not pass.
		return p.width == 640 && p.at(100, 230) == p.at(480, 230) && !(p.at(100, 230) == loaded.at(100, 230)) &&
			!(p.at(480, 230) == loaded.at(480, 230));
	};
	EXPECT_TRUE(shootUntil(window, program, notice, "base-work-notice", why)) << why;
	const std::string autosave = user + Campaign::AUTOSAVE_GEOSCAPE;
	const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	// The save is queued behind the notices, so Escape is repeated until its file exists. The
	// deadline and the exit check end the loop if the program stalls or quits.
	while (std::chrono::steady_clock::now() < end && !program.exited() && !PlatformFiles::fileExists(autosave))
	{
		x.pressKey(window, XK_Escape);
		std::this_thread::sleep_for(std::chrono::milliseconds(400));
	}
	ASSERT_TRUE(PlatformFiles::fileExists(autosave)) << "no automatic save";
	// Escape on the world map itself would open its options: one press per notice still shown.
	auto afterNotices = [&](const Picture &p, std::string &why) {
		if (showsWorldMap(p, data, why))
			return true;
		x.pressKey(window, XK_Escape);
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		return false;
	};
	EXPECT_TRUE(shootUntil(window, program, afterNotices, "base-work-after", why)) << why;

	// The quick save holds the finished store, the topic and the delivery.
	YAML::Node saved;
	// Each try deletes the old file first, so the save that is read comes from a press made here.
	// A press without a readable save after 3000 is repeated, up to 20000 overall.
	ASSERT_TRUE(waitFor([&] {
		std::filesystem::remove(user + Campaign::QUICKSAVE);
		x.pressKey(window, XK_F5);
		return waitFor([&] { return readSave(Campaign::QUICKSAVE, saved); }, 3000);
	}, 20000)) << "no quick save";
	const YAML::Node base = saved["bases"][0];
	bool depotBuilt = false;
	// A facility without coordinates reads as -1 and cannot match, while one without a build time
	// reads as 0, which is finished.
	for (const YAML::Node &facility : base["facilities"])
		if (facility["type"].as<std::string>() == "STR_SUPPLY_DEPOT" && facility["x"].as<int>(-1) == 5 &&
			facility["y"].as<int>(-1) == 5)
			depotBuilt = facility["buildTime"].as<int>(0) == 0;
	EXPECT_TRUE(depotBuilt);
	bool discovered = false;
	for (const YAML::Node &topic : saved["discovered"])
		discovered = discovered || topic.as<std::string>() == TOPIC;
	EXPECT_TRUE(discovered);
	EXPECT_FALSE(base["research"] && base["research"].size() > 0);
	EXPECT_EQ(base["items"][DELIVERED].as<int>(0), carbines + 5);
	// A delivered transfer may still be listed at 0 hours; the check fails only if the first entry
	// has hours left to run.
	EXPECT_FALSE(base["transfers"] && base["transfers"].size() > 0 &&
		base["transfers"][0]["hours"].as<int>(0) > 0);

	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
}

}
