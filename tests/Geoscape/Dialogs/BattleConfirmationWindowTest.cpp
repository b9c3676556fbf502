#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/AlienMission.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/Soldier.h"
#include "Campaign/Ufo.h"
#include "Engine/Language.h"
#include "Engine/PlatformFiles.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleCraft.h"
#include "Rules/Ruleset.h"
#include "Support/FirstBaseSite.h"
#include "Support/ProgramWindowTest.h"
#include "Support/WindowProbe.h"

using namespace Orvane;

namespace
{

/// The program on saves whose first base stands where the first view shows land.
struct BattleConfirmationWindowTest : ProgramWindowTest
{
	BattleConfirmationWindowTest() : ProgramWindowTest("Dialogs-screenshots") {}

	double lon = 0.0, lat = 0.0;

	/// A new campaign of the rules, its first base at the starting land pixel, changed by the
	/// test, saved under the name.
	void writeSave(const std::string &name, const std::function<void(Ruleset &, Campaign &, Base &)> &change)
	{
		int px, py;
		std::string why;
		ASSERT_TRUE(startingLandPixel(data, px, py, why, &lon, &lat)) << why;
		withRules([&](Ruleset &rules) {
			std::unique_ptr<Campaign> campaign(rules.newSave());
			// A campaign under way, not a quick battle's.
			campaign->setMonthsPassed(0);
			Base *base = campaign->getBases()->front();
			base->setName(L"Alpha");
			base->setLongitude(lon);
			base->setLatitude(lat);
			for (Craft *craft : *base->getCrafts())
			{
				craft->setLongitude(lon);
				craft->setLatitude(lat);
			}
			change(rules, *campaign, *base);
			campaign->setName(Language::utf8ToWide(name));
			campaign->save(name + ".sav");
		});
	}
	/// The first craft of the type, with the first soldiers of the base aboard.
	static Craft *crew(Base &base, const std::string &type, int soldiers)
	{
		Craft *found = nullptr;
		for (Craft *craft : *base.getCrafts())
			if (found == nullptr && craft->getRules()->getType() == type)
				found = craft;
		for (Soldier *soldier : *base.getSoldiers())
			if (found != nullptr && soldiers-- > 0)
				soldier->setCraft(found);
		return found;
	}
	std::string logText() const
	{
		return PlatformFiles::fileExists(user + "orvane.log") ? dir.read("user/orvane.log") : std::string();
	}
	/// From the main menu by Load to the named save's world map (the list holds only it).
	bool loadOnly(XClient::WindowId window, Program &program, const std::string &prefix)
	{
		if (!openLoadList(window, program, prefix))
			return false;
		click(window, 40, 45);
		std::string why;
		return shootUntil(window, program, [&](const Picture &p, std::string &r) { return showsWorldMap(p, data, r); },
			prefix + "world-map", why);
	}
};

}

TEST_F(BattleConfirmationWindowTest, ALandingAsksFirstAndYesOpensTheBriefing)
{
	// A Kestrel with 8 soldiers a hair from a landed Skiff.
	ASSERT_NO_FATAL_FAILURE(writeSave("landing", [&](Ruleset &rules, Campaign &campaign, Base &base) {
		Craft *kestrel = crew(base, "STR_KESTREL", 8);
		ASSERT_NE(kestrel, nullptr);
		const RuleAlienMission *rule = rules.getAlienMission("STR_ALIEN_RECON");
		ASSERT_NE(rule, nullptr);
		AlienMission *mission = AlienMission::start(campaign, rules, *rule, "STR_EUROPE", "STR_PALID", 100000);
		ASSERT_NE(mission, nullptr);
		auto *ufo = new Ufo(rules.getUfo("STR_SKIFF"));
		ufo->setId(campaign.takeNextId("STR_UFO"));
		ufo->setLongitude(lon + 0.02);
		ufo->setLatitude(lat);
		ufo->setStatus(Ufo::LANDED);
		ufo->setAltitude("STR_GROUND");
		ufo->setSecondsRemaining(1000000);
		ufo->setDetected(true);
		ufo->setLandId(campaign.takeNextId("STR_LANDING_SITE"));
		ufo->setMission(mission);
		ufo->setTrajectory(rules.getUfoTrajectory("RECON_LANDING"));
		campaign.getUfos()->push_back(ufo);
		kestrel->setStatus(Craft::OUT);
		kestrel->setLongitude(lon + 0.02 - 1e-6);
		kestrel->setLatitude(lat);
		kestrel->setDestination(ufo);
		kestrel->setSpeed(kestrel->getRules()->getSpeedMax());
	}));
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	ASSERT_TRUE(loadOnly(window, program, "landing-"));
	std::string why;

	// Five seconds a step: the Kestrel arrives and the question comes; Escape is No.
	press(window, XK_1);
	// The question's window: its frame, one colour down its left side and along its top,
	// around the middle of the globe.
	auto asked = [&](const Picture &p, std::string &reason) {
		reason = "no question over the world map";
		if (p.width != 640)
			return false;
		const Rgb frame = p.at(44, 200);
		return p.at(44, 100) == frame && p.at(44, 340) == frame && p.at(200, 44) == frame && p.at(400, 44) == frame
			&& !(p.at(36, 200) == frame);
	};
	ASSERT_TRUE(shootUntil(window, program, asked, "landing-question", why)) << why;
	press(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, [&](const Picture &p, std::string &r) { return showsWorldMap(p, data, r); },
		"landing-no", why)) << why;
	std::vector<YAML::Node> saved = freshQuickSave(window);
	ASSERT_EQ(saved.size(), 2u) << "no quick save";
	const YAML::Node kestrel = saved[1]["bases"][0]["crafts"][0];
	EXPECT_EQ(kestrel["dest"]["type"].as<std::string>(""), "STR_BASE");

	// Again from the save, and Enter: the briefing of the ground assault.
	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000));
	std::filesystem::remove(user + Campaign::QUICKSAVE);
	Program again(data, user, config);
	ASSERT_TRUE(again.started());
	const XClient::WindowId second = waitForWindow(again);
	ASSERT_NE(second, 0u);
	ASSERT_TRUE(loadOnly(second, again, "landing-again-"));
	press(second, XK_1);
	ASSERT_TRUE(shootUntil(second, again, asked, "landing-question-again", why)) << why;
	Picture question;
	ASSERT_TRUE(screenshot(second, question));
	press(second, XK_Return);
	ASSERT_TRUE(waitFor([&] { return logText().find("Battle generated: STR_SKIFF") != std::string::npos; }, 30000))
		<< logText();
	Picture briefing, battle;
	const Shooter shooter = shooterFor(second);
	ASSERT_TRUE(battleFromBriefing(x, second, again, shooter, question, "landing-", briefing, battle, why)) << why;
	const std::vector<YAML::Node> inBattle = freshQuickSave(second);
	ASSERT_EQ(inBattle.size(), 2u) << "no quick save in the battle";
	EXPECT_EQ(inBattle[0]["mission"].as<std::string>(""), "STR_UFO_GROUND_ASSAULT");
	x.close(second);
	EXPECT_TRUE(waitFor([&] { return again.exited(); }, 30000));
}

namespace
{

/// A campaign with the final mission researched and a crewed Argosy first in the base's
/// hangars, in debug mode.
struct FinalMissionWindowTest : BattleConfirmationWindowTest
{
	void SetUp() override
	{
		BattleConfirmationWindowTest::SetUp();
		if (HasFatalFailure())
			return;
		dir.write("config/options.cfg", "options:\n  debug: true\n");
		ASSERT_NO_FATAL_FAILURE(writeSave("final", [&](Ruleset &rules, Campaign &campaign, Base &base) {
			campaign.getDiscoveredResearch().push_back(rules.getResearch("STR_CYDONIA_OR_BUST"));
			auto *argosy = new Craft(rules.getCraft("STR_ARGOSY"), &base, campaign.takeNextId("STR_ARGOSY"));
			argosy->setLongitude(lon);
			argosy->setLatitude(lat);
			argosy->setFuel(argosy->getRules()->getFuelMax());
			base.getCrafts()->insert(base.getCrafts()->begin(), argosy);
			ASSERT_EQ(crew(base, "STR_ARGOSY", 8), argosy);
		}));
	}
	/// I, the Argosy's row, the final mission's button and Enter: the landing's battle. The
	/// question's picture goes to `question`.
	bool chooseFinalMission(XClient::WindowId window, Program &program, std::string &why, Picture &question)
	{
		auto keepAny = [](const Picture &, std::string &) { return true; };
		press(window, XK_i);
		std::this_thread::sleep_for(std::chrono::milliseconds(800));
		if (!shootUntil(window, program, keepAny, "final-intercept-list", why))
			return false;
		click(window, 40, 78 + 4);
		if (!shootUntil(window, program, keepAny, "final-select-destination", why))
			return false;
		click(window, 210, 14);
		if (!shootUntil(window, program, keepAny, "final-question", why, 15000, &question))
			return false;
		press(window, XK_Return);
		return true;
	}
};

}

TEST_F(FinalMissionWindowTest, BothStagesWonEndInTheVictorySlides)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	ASSERT_TRUE(loadOnly(window, program, "final-"));
	std::string why;
	Picture from, briefing, battle;
	ASSERT_TRUE(chooseFinalMission(window, program, why, from)) << why;
	ASSERT_TRUE(waitFor([&] { return logText().find("Battle generated: STR_MARS_CYDONIA_LANDING") != std::string::npos; },
		30000)) << logText();
	const Shooter shooter = shooterFor(window);
	// Each stage: into the battle, debug mode, every alien killed, and the end-turn key, pressed
	// until the stage is over (it waits while the controller is busy).
	const auto wins = [&] {
		const std::string log = logText();
		int n = 0;
		for (size_t at = log.find("The battle is over: won"); at != std::string::npos;
			 at = log.find("The battle is over: won", at + 1))
			++n;
		return n;
	};
	int stages = 0;
	for (const char *stage : {"final-landing-", "final-stronghold-"})
	{
		SCOPED_TRACE(stage);
		ASSERT_TRUE(battleFromBriefing(x, window, program, shooter, from, stage, briefing, battle, why)) << why;
		std::this_thread::sleep_for(std::chrono::milliseconds(500));
		x.keyDown(window, XK_Control_L);
		x.pressKey(window, XK_d);
		x.pressKey(window, XK_k);
		x.keyUp(window, XK_Control_L);
		++stages;
		for (int tries = 0; tries < 30 && wins() < stages && !program.exited(); ++tries)
		{
			press(window, XK_BackSpace);
			waitFor([&] { return wins() >= stages; }, 1000);
		}
		ASSERT_EQ(wins(), stages) << logText();
		from = battle;
	}
	// The five victory slides, clicked through to the main menu.
	Picture slide;
	ASSERT_TRUE(settledAfter(program, shooter, battle, "final-victory", slide)) << "no victory slide";
	for (int i = 0; i < 5; ++i)
	{
		click(window, 160, 100);
		std::this_thread::sleep_for(std::chrono::milliseconds(700));
	}
	ASSERT_TRUE(mainMenu(window, program, "final-menu", why)) << why;
	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
}

TEST_F(FinalMissionWindowTest, WithoutTheMarsMapsTheErrorShowsOverTheWorldMap)
{
	for (const auto &entry : std::filesystem::directory_iterator(data + "MAPS"))
		if (entry.path().filename().string().rfind("MARS", 0) == 0)
			std::filesystem::remove(entry.path());
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	ASSERT_TRUE(loadOnly(window, program, "final-no-maps-"));
	std::string why;
	Picture question;
	ASSERT_TRUE(chooseFinalMission(window, program, why, question)) << why;
	ASSERT_TRUE(waitFor([&] { return logText().find("The battle could not be generated") != std::string::npos; },
		30000)) << logText();
	// The error, once it has opened over the world map.
	const Shooter shooter = shooterFor(window);
	Picture error;
	ASSERT_TRUE(settledAfter(program, shooter, question, "final-no-maps-error", error)) << "no error";
	// Its OK, the world map, and a quick save without a battle, the Argosy bound home.
	press(window, XK_Return);
	ASSERT_TRUE(shootUntil(window, program,
		[&](const Picture &p, std::string &r) { return showsWorldMap(p, data, r); }, "final-no-maps-world-map", why))
		<< why;
	std::vector<YAML::Node> saved;
	for (int tries = 0; tries < 3 && saved.size() != 2; ++tries)
		saved = freshQuickSave(window);
	ASSERT_EQ(saved.size(), 2u) << "no quick save";
	EXPECT_FALSE(saved[1]["battleGame"].IsDefined());
	const YAML::Node argosy = saved[1]["bases"][0]["crafts"][0];
	EXPECT_EQ(argosy["type"].as<std::string>(""), "STR_ARGOSY");
	EXPECT_FALSE(argosy["inBattlescape"].as<bool>(false));
	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
}
