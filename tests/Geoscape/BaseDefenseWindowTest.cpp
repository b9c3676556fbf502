#include <gtest/gtest.h>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/AlienMission.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/Region.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Engine/PlatformFiles.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleUfo.h"
#include "Rules/Ruleset.h"
#include "Support/ProgramWindowTest.h"
#include "Support/SanitizedBuild.h"

using namespace Orvane;

namespace
{

const double Degree = 3.141592653589793 / 180;

/// Two bases, the second with a missile battery and nobody in it, and a battleship on the
/// assault run one step away from that one.
struct BaseDefenseWindowTest : ProgramWindowTest
{
	BaseDefenseWindowTest() : ProgramWindowTest("Geoscape-screenshots") {}

	void SetUp() override
	{
		ProgramWindowTest::SetUp();
		if (HasFatalFailure())
			return;
		withRules([&](Ruleset &rules) { writeSave(rules); });
	}

	void writeSave(Ruleset &rules)
	{
		std::unique_ptr<Campaign> campaign(rules.newSave());
		campaign->setName(L"Base defence");
		campaign->setMonthsPassed(0);
		Base *alpha = campaign->getBases()->front();
		alpha->setName(L"Alpha");
		alpha->setLongitude(250 * Degree);
		alpha->setLatitude(-40 * Degree);
		auto beta = std::make_unique<Base>(&rules);
		beta->setName(L"Beta");
		beta->setLongitude(20 * Degree);
		beta->setLatitude(-48 * Degree);
		auto *battery = new BaseFacility(rules.getBaseFacility("STR_MISSILE_BATTERY"), beta.get());
		battery->load(YAML::Load("{x: 2, y: 2, buildTime: 0}"));
		beta->getFacilities()->push_back(battery);
		Region *region = campaign->findRegionAt(beta->getLongitude(), beta->getLatitude());
		ASSERT_NE(region, nullptr);

		auto *mission = new AlienMission(rules.getAlienMission("STR_ALIEN_RETALIATION"));
		mission->setRegion(&rules, region->getRules()->getType());
		mission->setRace("STR_PALID");
		mission->setId(campaign->takeNextId("ALIEN_MISSIONS"));
		mission->setSpawnCountdown(100000);
		campaign->getAlienMissions().push_back(mission);

		auto *ufo = new Ufo(rules.getUfo("STR_BATTLESHIP"));
		ufo->setId(campaign->takeNextId("STR_UFO"));
		ufo->setMission(mission);
		ufo->setTrajectory(rules.getUfoTrajectory("__RETALIATION_ASSAULT_RUN"));
		ufo->setTrajectoryPoint(0);
		ufo->setAltitude("STR_VERY_LOW");
		ufo->setLongitude(beta->getLongitude() + 0.0005);
		ufo->setLatitude(beta->getLatitude());
		auto *waypoint = new Waypoint();
		waypoint->setLongitude(beta->getLongitude());
		waypoint->setLatitude(beta->getLatitude());
		ufo->setDestination(waypoint);
		ufo->setSpeed(ufo->getRules()->getSpeedMax());
		campaign->getUfos()->push_back(ufo);
		campaign->getBases()->push_back(beta.release());
		campaign->save("Defence.sav");
	}

	std::string logText()
	{
		return PlatformFiles::fileExists(user + "orvane.log") ? dir.read("user/orvane.log") : std::string();
	}
};

TEST_F(BaseDefenseWindowTest, TheBatteryFiresAndTheUndefendedBaseIsLost)
{
	if (SLOW_SANITIZED_BUILD)
		GTEST_SKIP() << "the notices' timed key presses outrun the program under the address sanitizer";
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window; status " << program.status() << "\n" << logText();
	std::string why;
	// Load, the one save of the list.
	ASSERT_TRUE(openLoadList(window, program, "base-defence-"));
	click(window, 40, 45, 1, 100);

	// Five seconds a step: the battleship reaches the base at once, whose battery fires; the
	// screen's picture fills it, a row of text shows under the title, and at last the OK button.
	x.pressKey(window, XK_1);
	auto defence = [&](const Picture &p, std::string &why) {
		std::string notMap;
		why = "no base-defence screen with its row and OK";
		if (p.width != 640 || showsWorldMap(p, data, notMap))
			return false;
		// The picture's two colours, its ground and its dots, from an empty stretch of it.
		const Rgb ground = p.at(2 * 20, 2 * 140);
		Rgb dot = ground;
		for (unsigned x = 2 * 20; x < 2 * 300 && dot == ground; ++x)
			for (unsigned y = 2 * 130; y < 2 * 160 && dot == ground; ++y)
				dot = p.at(x, y);
		// Pixels of neither in a box of the layout (beside the mouse pointer).
		auto drawn = [&](int x0, int y0, int x1, int y1) {
			int n = 0;
			for (int x = 2 * x0; x < 2 * x1; ++x)
				for (int y = 2 * y0; y < 2 * y1; ++y)
					n += !(p.at(unsigned(x), unsigned(y)) == ground) && !(p.at(unsigned(x), unsigned(y)) == dot);
			return n;
		};
		return drawn(150, 40, 290, 49) > 20 && drawn(104, 174, 216, 184) > 112 * 10 * 2;
	};
	Picture shown;
	ASSERT_TRUE(shootUntil(window, program, defence, "base-defence-screen", why, 30000, &shown)) << why;

	// OK; then the notice of the lost base over the world map, whose OK takes the base away.
	x.pressKey(window, XK_Return);
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	auto notice = [&](const Picture &p, std::string &why) {
		why = "no notice over the world map";
		return p.width == 640 && !(p.at(20, 300) == shown.at(20, 300)) && !(p.at(320, 200) == shown.at(320, 200));
	};
	EXPECT_TRUE(shootUntil(window, program, notice, "base-defence-lost", why)) << why << "\n" << logText();
	x.pressKey(window, XK_Return);
	std::this_thread::sleep_for(std::chrono::milliseconds(800));

	const std::vector<YAML::Node> saved = freshQuickSave(window);
	ASSERT_EQ(saved.size(), 2u) << "no quick save; exited " << program.exited() << " status " << program.status();
	ASSERT_TRUE(saved[1]["bases"].IsSequence());
	ASSERT_EQ(saved[1]["bases"].size(), 1u);
	EXPECT_EQ(saved[1]["bases"][0]["name"].as<std::string>(), "Alpha");

	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
}

}
