#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/GameClock.h"
#include "Campaign/ItemStock.h"
#include "Campaign/ResearchJob.h"
#include "Campaign/Transfer.h"
#include "Engine/PlatformFiles.h"
#include "Rules/RuleResearch.h"
#include "Rules/Ruleset.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

const char *const KNOWN = "STR_BEAM_WEAPONS";
/// Opens the next topic and its own manufacture.
const char *const TOPIC = "STR_BEAM_PISTOL";
const char *const OPENED = "STR_BEAM_RIFLE";
const char *const MISSILES = "STR_LANCE_MISSILE";

bool contains(const YAML::Node &list, const std::string &name)
{
	for (const YAML::Node &entry : list)
		if (entry.as<std::string>() == name)
			return true;
	return false;
}

/// A campaign on the sample data at 23:00, with a topic and a delivery of missiles both due
/// at midnight.
struct BaseWorkNoticesWindowTest : ProgramWindowTest
{
	int missiles = 0;

	BaseWorkNoticesWindowTest() : ProgramWindowTest("Geoscape-screenshots") {}

	void SetUp() override
	{
		ProgramWindowTest::SetUp();
		if (HasFatalFailure())
			return;
		withRules([&](Ruleset &rules) { writeSave(rules); });
	}

	std::string logText()
	{
		return PlatformFiles::fileExists(user + "orvane.log") ? dir.read("user/orvane.log") : std::string();
	}

	void writeSave(Ruleset &rules)
	{
		std::unique_ptr<Campaign> campaign(rules.newSave());
		campaign->setName(L"Deliveries");
		*campaign->getTime() = GameClock(0, 0, 23, 3, 5, 1, 1999);
		campaign->recordResearchDone(rules.getResearch(KNOWN), &rules);
		Base *base = campaign->getBases()->front();
		base->setName(L"Alpha");
		base->setLongitude(250 * 3.141592653589793 / 180);
		base->setLatitude(-40 * 3.141592653589793 / 180);
		auto *job = new ResearchJob(rules.getResearch(TOPIC));
		const int scientists = std::max(1, base->getScientists());
		job->setAssigned(scientists);
		job->setCost(rules.getResearch(TOPIC)->getCost());
		job->setSpent(job->getCost() - scientists);
		base->setScientists(0);
		base->addResearch(job);
		auto *transfer = new Transfer(1);
		transfer->setItems(MISSILES, 12);
		base->getTransfers()->push_back(transfer);
		missiles = base->getItems()->getItem(MISSILES);
		campaign->save("Deliveries.sav");
	}
};

TEST_F(BaseWorkNoticesWindowTest, MidnightsNewsComesOneNoticeAtATimeAndTheDeliveryIsStored)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window; status " << program.status();
	std::string why;
	// Load, the one save of the list.
	ASSERT_TRUE(openLoadList(window, program, "base-news-"));
	click(window, 40, 45);
	Picture loaded;
	auto firstMap = [&](const Picture &p, std::string &why) {
		loaded = p;
		return showsWorldMap(p, data, why);
	};
	ASSERT_TRUE(shootUntil(window, program, firstMap, "base-news-loaded", why)) << why;

	// Where a notice covers the world map, how much of it a later screenshot shows changed:
	// the notice gone, or the next one in its place.
	const auto changedUnder = [&](const Picture &notice, const Picture &later) {
		int changed = 0;
		for (unsigned py = 0; py < 400; py += 2)
			for (unsigned px = 0; px < 512; px += 2)
				changed += !(notice.at(px, py) == loaded.at(px, py)) && !(later.at(px, py) == notice.at(px, py));
		return changed;
	};
	const auto coveredPoints = [&](const Picture &p) {
		int covered = 0;
		for (const auto &[px, py] : {std::pair{90, 100}, std::pair{170, 100}, std::pair{128, 130}})
			covered += p.at(unsigned(px * 2), unsigned(py * 2)) == loaded.at(unsigned(px * 2), unsigned(py * 2)) ? 0 : 1;
		return covered;
	};
	// An hour a tick: its button shows pressed, or midnight's first notice is already up. A
	// press that a busy program missed is made again.
	const auto hourPressed = [&](const Picture &p) {
		int changed = 0;
		for (unsigned py = 284; py < 300; ++py)
			for (unsigned px = 518; px < 572; ++px)
				changed += !(p.at(px, py) == loaded.at(px, py));
		return changed > 100;
	};
	bool fast = false;
	for (int attempt = 0; attempt < 5 && !fast; ++attempt)
	{
		x.pressKey(window, XK_5);
		fast = waitFor([&] {
			Picture p;
			return screenshot(window, p) && (hourPressed(p) || coveredPoints(p) >= 2);
		}, 5000);
	}
	ASSERT_TRUE(fast) << "the hour a tick never took";
	int notices = 0;
	bool arrivals = false, settled = false;
	std::string last;
	const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	while (!settled && std::chrono::steady_clock::now() < end && !program.exited())
	{
		Picture p;
		std::string file;
		if (!screenshot(window, p, &file))
			continue;
		last = file;
		// The globe in daylight round the base looks the same an hour on: points that differ
		// from it are under a notice.
		if (coveredPoints(p) < 2)
		{
			// The world map shows for a frame or two between notices: settled only if it stays.
			if (arrivals && showsWorldMap(p, data, why))
			{
				std::this_thread::sleep_for(std::chrono::seconds(1));
				Picture later;
				settled = screenshot(window, later) && coveredPoints(later) < 2 && showsWorldMap(later, data, why);
			}
			continue;
		}
		// A notice grows open over some frames, and a press while it grows closes it unseen:
		// only one that stays as it is is looked at and closed.
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		Picture still;
		if (!screenshot(window, still, &file) || !(still.pixels == p.pixels))
			continue;
		// The deliveries' notice is the one as wide as the screen: its frame shows at both
		// edges, where the world map has the globe's background and the panel.
		if (!arrivals && still.at(2, 200) == still.at(636, 200) && !(still.at(2, 200) == loaded.at(2, 200)))
		{
			arrivals = true;
			keep(file, "base-news-arrivals");
		}
		// Escape on the world map would open its options: only on a notice, and only once a
		// slow program has taken the last one away.
		keep(file, "base-news-notice-" + std::to_string(++notices));
		x.pressKey(window, XK_Escape);
		waitFor([&] {
			Picture next;
			return screenshot(window, next) && changedUnder(still, next) > 50;
		}, 15000);
	}
	if (!settled && !last.empty())
		keep(last, "base-news-last");
	EXPECT_TRUE(arrivals) << "no deliveries' notice";
	EXPECT_TRUE(settled) << why << "; exited " << program.exited() << "\n" << logText();
	// Research completed, new research, new manufacture, arrivals.
	EXPECT_GE(notices, 4);

	const std::vector<YAML::Node> save = freshQuickSave(window);
	ASSERT_EQ(save.size(), 2u) << "no quick save";
	const YAML::Node &campaign = save[1];
	EXPECT_TRUE(contains(campaign["discovered"], TOPIC));
	EXPECT_TRUE(contains(campaign["poppedResearch"], OPENED));
	const YAML::Node base = campaign["bases"][0];
	EXPECT_EQ(base["items"][MISSILES].as<int>(0), missiles + 12);
	EXPECT_FALSE(base["transfers"] && base["transfers"].size() > 0);

	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
}

}
