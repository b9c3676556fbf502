#include <gtest/gtest.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <string>
#include <thread>
#include <utility>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Engine/PlatformFiles.h"
#include "Rules/Ruleset.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

/// The hours a transfer between two places of the globe takes, from their chord.
int transferHours(double lon1, double lat1, double lon2, double lat2)
{
	auto point = [](double lon, double lat, double out[3]) {
		out[0] = 51.2 * std::cos(lat) * std::cos(lon);
		out[1] = 51.2 * std::cos(lat) * std::sin(lon);
		out[2] = -51.2 * std::sin(lat);
	};
	double p[3], q[3];
	point(lon1, lat1, p);
	point(lon2, lat2, q);
	const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
	return int(std::floor(d / 10.0 + 6.0));
}

/// The program on the sample data with a save of two bases: the first with one soldier off
/// its craft, the second (a lift, barracks and a specimen vault at grid cell 1, 0) holding two
/// live aliens.
struct TransferWindowTest : ProgramWindowTest
{
	TransferWindowTest() : ProgramWindowTest("Basescape-screenshots") {}

	void writeSave()
	{
		withRules([&](Ruleset &rules) {
			Campaign *campaign = rules.newSave();
			Base *first = campaign->getBases()->front();
			ASSERT_FALSE(first->getSoldiers()->empty());
			first->getSoldiers()->front()->setCraft(nullptr);
			auto *second = new Base(&rules);
			second->setName(L"Far Reach");
			second->setLongitude(first->getLongitude() + 1.5);
			second->setLatitude(-first->getLatitude() * 0.5);
			const std::pair<const char *, int> layout[] = {{"STR_ACCESS_LIFT", 0}, {"STR_SPECIMEN_VAULT", 1}, {"STR_BARRACKS", 2}};
			for (const auto &cell : layout)
			{
				ASSERT_NE(rules.getBaseFacility(cell.first), nullptr) << cell.first;
				auto *facility = new BaseFacility(rules.getBaseFacility(cell.first), second);
				facility->setX(cell.second);
				facility->setY(0);
				facility->setBuildTime(0);
				second->getFacilities()->push_back(facility);
			}
			second->getItems()->addItem("STR_PALID_SOLDIER", 2);
			campaign->getBases()->push_back(second);
			campaign->setName(L"Transfers");
			campaign->save("transfers.sav");
			delete campaign;
		});
	}
};

TEST_F(TransferWindowTest, ASoldierSentToTheSecondBaseAndItsAliensRemovedAreInTheQuickSave)
{
	writeSave();
	ASSERT_TRUE(PlatformFiles::fileExists(user + "transfers.sav"));

	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	ASSERT_TRUE(shootUntil(window, program, [](const Picture &p) { return p.black(20, 20) && !p.black(320, 200); },
		"transfer-main-menu"));
	// Load, the only save, and the world map it opens on.
	click(window, 110, 128);
	ASSERT_TRUE(shootUntil(window, program, [](const Picture &p) { return !p.black(20, 20) && !p.black(620, 390); },
		"transfer-load-list"));
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	click(window, 40, 45);
	ASSERT_TRUE(shootUntil(window, program,
		[&](const Picture &p) { std::string why; return showsWorldMap(p, data, why); }, "transfer-world-map"));

	// Bases, Transfer, the second base, the free soldier (the first row), Transfer, OK.
	// Each screen is used once it has come to rest: a click that comes while it opens is lost.
	const auto clickAt = [&](int px, int py, unsigned button = 1) {
		return [this, window, px, py, button] { click(window, px, py, button, 0); };
	};
	const auto key = [&](XClient::Key pressed) { return [this, window, pressed] { x.pressKey(window, pressed); }; };
	ASSERT_TRUE(settleAfter(window, program, key(XK_b), "transfer-base"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(250, 154), "transfer-destination"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(60, 83), "transfer-list"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(206, 48), "transfer-list-chosen"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(80, 184), "transfer-confirm"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(80, 123), "transfer-done"));

	// The second base, a right click on its vault, every alien of the row, Remove.
	ASSERT_TRUE(settleAfter(window, program, key(XK_2), "transfer-second-base"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(48, 24, 3), "containment"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(209, 57, 3), "containment-marked"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(80, 184), "containment-done"));
	press(window, XK_Escape);

	const std::vector<YAML::Node> after = freshQuickSave(window);
	ASSERT_EQ(after.size(), 2u) << "no quick save";
	const YAML::Node first = after[1]["bases"][0], second = after[1]["bases"][1];
	ASSERT_TRUE(second.IsDefined());
	const int hours = transferHours(first["lon"].as<double>(), first["lat"].as<double>(), second["lon"].as<double>(),
		second["lat"].as<double>());
	int soldiers = 0;
	for (const YAML::Node &transfer : second["transfers"])
	{
		if (transfer["soldier"])
		{
			++soldiers;
			EXPECT_EQ(transfer["hours"].as<int>(), hours);
		}
	}
	EXPECT_EQ(soldiers, 1);
	EXPECT_FALSE(second["items"]["STR_PALID_SOLDIER"]);
	ASSERT_TRUE(second["items"]["STR_PALID_CORPSE"]);
	EXPECT_EQ(second["items"]["STR_PALID_CORPSE"].as<int>(), 2);
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
