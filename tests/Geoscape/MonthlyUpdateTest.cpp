/*
 * Runs the first tick and the month's end on a small set of rules and checks the alien missions
 * started, the notices recorded and the scores closed. MonthEnd adds races, a psi lab and a
 * research topic to the world of Updates and offers helpers to place bases and missions. Missions
 * started from the strategy are struck from it, so tests that repeat a month may have to fill it
 * again. They also depend on the shared random generator, whose seed is put back after each test
 * of the fixture.
 */
#include "UpdatesFixture.h"
#include <fstream>
#include <sstream>
#include "Campaign/AlienStrategy.h"
#include "Campaign/LoadedRules.h"
#include "Engine/RNG.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleResearch.h"

// The month end and the creation of alien missions, on the small world of GlobeRules.

using namespace Orvane;

namespace
{

// STR_CALM is the one race that never retaliates; the other two leave the flag out and count as
// retaliating. The research topic is there so that a test can mark it as discovered.
const char *const MONTH_RULES = "alienRaces:\n"
								"  - {id: STR_CALM, retaliation: false}\n"
								"  - {id: STR_ANGRY}\n"
								"  - {id: STR_FURIOUS}\n"
								"facilities:\n"
								"  - {type: PSI_LAB, psiLabs: 10}\n"
								"research:\n"
								"  - {name: STR_THE_MARTIAN_SOLUTION}\n";

// Remembers the generator's seed when it is created and sets it again when it is destroyed, so a
// seed chosen in one test does not reach the next.
struct KeptSeed
{
	uint64_t seed = RNG::getSeed();
	~KeptSeed() { RNG::setSeed(seed); }
};

// Counts the draws made since the given seed by replaying: it goes back to that seed and draws
// until the present state comes up again. If nothing was drawn the answer is 0. The limit of
// 100000 ends the loop when the state is never met, and the present state is set again before
// returning, so the count itself leaves no trace.
int drawsSince(uint64_t seed)
{
	const uint64_t now = RNG::getSeed();
	RNG::setSeed(seed);
	int n = 0;
	for (; RNG::getSeed() != now && n < 100000; ++n)
		RNG::next();
	RNG::setSeed(now);
	return n;
}

struct MonthEnd : Updates
{
	// As a member it takes the seed before SetUp runs and gives it back after the test is over.
	KeptSeed kept;
	OptionSetting anytime{Options::anytimePsiTraining, false};

	void SetUp() override
	{
		Updates::SetUp();
		rules->loadFile(data.write("Ruleset/month.rul", MONTH_RULES));
		// Comes after the load, so that the strategy is built from the complete rules.
		campaign->getAlienStrategy().init(rules.get());
	}
	Base *addBaseAt(double lon, double lat, const std::string &facilities = "")
	{
		return addBase("{lon: " + std::to_string(degrees(lon)) + ", lat: " + std::to_string(degrees(lat)) +
			", facilities: [" + facilities + "]}");
	}
	AlienMission *addMission(const std::string &type, const std::string &region)
	{
		// The mission goes straight into the campaign's list, without AlienMission::start. Its
		// countdown of 9000 keeps it apart from the 150 of a mission started by the month's end.
		auto *mission = new AlienMission(rules->getAlienMission(type));
		mission->load(YAML::Load("{region: " + region + ", spawnCountdown: 9000}"), campaign.get());
		campaign->getAlienMissions().push_back(mission);
		return mission;
	}
	// Keeps the order of the campaign's list, so a mission placed by the test comes before those
	// the update adds.
	std::vector<AlienMission *> missionsOf(const std::string &type)
	{
		std::vector<AlienMission *> found;
		for (AlienMission *mission : campaign->getAlienMissions())
			if (mission->getRules()->getType() == type)
				found.push_back(mission);
		return found;
	}
	/// The home base's region is NORTH; the monthly update with the months and difficulty given.
	void endMonth(int monthsPassed, int difficulty = 0)
	{
		// The months are those before the update, which adds one itself: endMonth(5) leaves the
		// campaign at 6.
		campaign->setMonthsPassed(monthsPassed);
		campaign->setDifficulty(difficulty);
		updates->runMonthlyUpdate();
	}
};

TEST_F(MonthEnd, TheFirstTickStartsTheOpeningMissionInTheFirstBasesRegionAndATerrorMission)
{
	// -1 stands for a campaign whose first month has not begun.
	campaign->setMonthsPassed(-1);
	updates->runFirstTick();
	const std::vector<AlienMission *> &missions = campaign->getAlienMissions();
	ASSERT_EQ(missions.size(), 2u);
	// The first kind of the rules, in the home region, with its heaviest race.
	EXPECT_EQ(missions[0]->getRules()->getType(), "STR_ALIEN_RESEARCH");
	EXPECT_EQ(missions[0]->getRegion(), "NORTH");
	EXPECT_EQ(missions[0]->getSpawnCountdown(), 150u);
	EXPECT_EQ(missions[0]->getId(), 1);
	EXPECT_EQ(missions[0]->getNextWave(), 0u);
	EXPECT_EQ(missions[0]->getLiveUfos(), 0u);
	// Only NORTH has cities.
	EXPECT_EQ(missions[1]->getRules()->getType(), "STR_ALIEN_TERROR");
	EXPECT_EQ(missions[1]->getRegion(), "NORTH");
	EXPECT_EQ(missions[1]->getSpawnCountdown(), 150u);
	EXPECT_EQ(missions[1]->getId(), 2);
	// The ids 1 and 2 are taken, so the counter stands at the next free one.
	EXPECT_EQ(campaign->getIds()["ALIEN_MISSIONS"], 3);
	// The opening pair is struck from the strategy.
	const auto &left = campaign->getAlienStrategy().getRegionMissions();
	ASSERT_EQ(left.count("NORTH"), 1u);
	// Only one of the region's weights is left, since the kind just started no longer counts.
	EXPECT_EQ(left.at("NORTH")->getTotalWeight(), 1u);
}

TEST_F(MonthEnd, AFirstBaseOutsideEveryRegionTakesADrawnRegion)
{
	// At 170 degrees the base lies in no region, so the region cannot be taken from it.
	home->setLongitude(degrees(170));
	updates->createMonthlyAlienMissions(true);
	ASSERT_EQ(campaign->getAlienMissions().size(), 1u);
	// NORTH alone has weight.
	EXPECT_EQ(campaign->getAlienMissions()[0]->getRegion(), "NORTH");
	EXPECT_NE(logText().find("lies in no region"), std::string::npos);
}

TEST_F(MonthEnd, AMonthEndBringsOneRandomMissionThenTwoFromTheSixthMonth)
{
	struct Case
	{
		int monthsBefore;
		size_t random;
	};
	// The months count after the update: 0 and 4 become 1 and 5 and bring one random mission, 5
	// and 8 become 6 and 9 and bring two.
	for (const Case &c : {Case{0, 1}, Case{4, 1}, Case{5, 2}, Case{8, 2}})
	{
		SCOPED_TRACE(c.monthsBefore);
		for (AlienMission *mission : campaign->getAlienMissions())
			delete mission;
		campaign->getAlienMissions().clear();
		// The earlier cases used up missions of the strategy. Without filling it again a later
		// month could run short of random ones.
		campaign->getAlienStrategy().init(rules.get());
		endMonth(c.monthsBefore);
		EXPECT_EQ(campaign->getMonthsPassed(), c.monthsBefore + 1);
		// The terror mission of the month waits 150 minutes; a random one drawn as terror, none.
		// With a random terror mission in NORTH, the only region with cities, the month's fails.
		size_t random = 0, terror = 0, randomTerror = 0;
		for (AlienMission *mission : campaign->getAlienMissions())
		{
			const bool isTerror = mission->getRules()->getType() == "STR_ALIEN_TERROR";
			// The countdown tells the two kinds of terror mission apart, since both have the same
			// type.
			if (isTerror && mission->getSpawnCountdown() == 150)
				++terror;
			else
				++random;
			if (isTerror && mission->getSpawnCountdown() == 0)
				++randomTerror;
		}
		EXPECT_EQ(random, c.random);
		EXPECT_EQ(terror, randomTerror == 0 ? 1u : 0u);
		for (AlienMission *mission : campaign->getAlienMissions())
		{
			EXPECT_EQ(mission->getRegion(), "NORTH");
			// Research waves wait 9000 minutes: 150 to 300 half hours, and terror 150 minutes.
			if (mission->getRules()->getType() == "STR_ALIEN_RESEARCH")
			{
				// The bounds are half of 9000 and one and a half times 9000, in steps of 30
				// minutes.
				EXPECT_GE(mission->getSpawnCountdown(), 4500u);
				EXPECT_LE(mission->getSpawnCountdown(), 13500u);
				EXPECT_EQ(mission->getSpawnCountdown() % 30, 0u);
			}
		}
	}
}

TEST_F(MonthEnd, RetaliationComesWithTheMonthsByDifficultyOrAfterTheMartianSolution)
{
	struct Case
	{
		int monthsBefore;
		int difficulty;
		bool solution;
		bool retaliation;
	};
	// The cases agree with a limit of 14 months less the difficulty, counted after the update: at
	// difficulty 4 the 10th month brings retaliation and the 9th does not, at 0 the 14th does and
	// the 13th does not. The research topic brings it at once, even in the first month.
	const Case cases[] = {{8, 4, false, false}, {9, 4, false, true}, {12, 0, false, false}, {13, 0, false, true},
		{0, 0, true, true}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.monthsBefore) + " at " + std::to_string(c.difficulty));
		for (AlienMission *mission : campaign->getAlienMissions())
			delete mission;
		campaign->getAlienMissions().clear();
		// What an earlier case discovered must not count in the next.
		campaign->getDiscoveredResearch().clear();
		if (c.solution)
			campaign->getDiscoveredResearch().push_back(rules->getResearch("STR_THE_MARTIAN_SOLUTION"));
		endMonth(c.monthsBefore, c.difficulty);
		const std::vector<AlienMission *> retaliations = missionsOf("STR_ALIEN_RETALIATION");
		ASSERT_EQ(retaliations.size(), c.retaliation ? 1u : 0u);
		if (c.retaliation)
		{
			EXPECT_EQ(retaliations[0]->getRegion(), "NORTH");
			EXPECT_EQ(retaliations[0]->getSpawnCountdown(), 150u);
			// Only the races that retaliate.
			EXPECT_NE(retaliations[0]->getRace(), "STR_CALM");
		}
	}
}

TEST_F(MonthEnd, OneRetaliationAMonthForTheFirstBaseWhoseRegionHasNone)
{
	// The home base's region already has one; a base outside every region does not stop the search.
	addMission("STR_ALIEN_RETALIATION", "NORTH");
	addBaseAt(170, 0);
	addBaseAt(20, 0);
	addBaseAt(130, 0);
	addBaseAt(140, 0);
	// With 14 months passed at difficulty 0 retaliation is due, so only the regions decide which
	// base gets it.
	endMonth(13);
	const std::vector<AlienMission *> retaliations = missionsOf("STR_ALIEN_RETALIATION");
	// One is the mission placed above and one is new. Several bases could be chosen, but the
	// search ends with the first that fits.
	ASSERT_EQ(retaliations.size(), 2u);
	EXPECT_EQ(retaliations[1]->getRegion(), "BARREN");
}

TEST_F(MonthEnd, NoRetaliatingRaceMeansNoRetaliationAndAWarning)
{
	LoadedRules calm(std::string(globeRules()) + "alienRaces:\n  - {id: STR_CALM, retaliation: false}\n");
	// Works on the same campaign but with the calm rules, where no race can be drawn for a
	// retaliation.
	GeoscapeUpdates quiet(*campaign, *calm.rules, *land, language, world, world);
	// Far beyond the months needed at any difficulty tested here, so only the lack of a race can
	// prevent the mission.
	campaign->setMonthsPassed(20);
	quiet.runMonthlyUpdate();
	EXPECT_TRUE(missionsOf("STR_ALIEN_RETALIATION").empty());
	EXPECT_NE(logText().find("No alien race retaliates"), std::string::npos);
	// The missions hold rules of the rule set that goes with this test.
	for (AlienMission *mission : campaign->getAlienMissions())
		delete mission;
	campaign->getAlienMissions().clear();
}

TEST_F(MonthEnd, FortyFailedTerrorTriesMakeNoTerrorMission)
{
	// Takes the only region with cities, so each try to place another terror mission fails.
	addMission("STR_ALIEN_TERROR", "NORTH");
	const uint64_t seed = RNG::getSeed();
	updates->createMonthlyTerrorMission();
	// Each failed try costs exactly one draw, so 40 draws mean 40 tries.
	EXPECT_EQ(drawsSince(seed), 40);
	EXPECT_EQ(missionsOf("STR_ALIEN_TERROR").size(), 1u);
}

TEST_F(MonthEnd, PsionicTrainingIsOfferedOnlyWithLabsAndWhenItDoesNotRunDaily)
{
	endMonth(0);
	ASSERT_EQ(world.all<MonthlyReportNotice>().size(), 1u);
	EXPECT_FALSE(world.all<MonthlyReportNotice>()[0].psi);

	// A second base has the lab, so the offer does not depend on the first base alone.
	addBaseAt(20, 0, "{type: PSI_LAB, x: 0, y: 0}");
	endMonth(1);
	ASSERT_EQ(world.all<MonthlyReportNotice>().size(), 2u);
	EXPECT_TRUE(world.all<MonthlyReportNotice>()[1].psi);

	// The lab still stands, but with training at any time there is nothing to offer at the month's
	// end.
	OptionSetting daily(Options::anytimePsiTraining, true);
	endMonth(2);
	ASSERT_EQ(world.all<MonthlyReportNotice>().size(), 3u);
	EXPECT_FALSE(world.all<MonthlyReportNotice>()[2].psi);
}

TEST_F(MonthEnd, TheReportIsQueuedOnTheClosedMonthAtTheSlowestSpeed)
{
	// The last entry of each list is the running month. Closing it appends a 0 for the new one,
	// hence {40, 0} at the end.
	for (Region *region : *campaign->getRegions())
		region->getActivityKeru().back() = 40;
	campaign->getRegions()->front()->getActivityAlien().back() = 15;
	campaign->getResearchScores().back() = 7;
	// Taken before the update, which adds an entry to the funds.
	const size_t months = campaign->getFundsList().size();
	endMonth(0);
	EXPECT_EQ(world.resets, 1);
	EXPECT_TRUE(updates->isClockPaused());
	EXPECT_EQ(campaign->getFundsList().size(), months + 1);
	const auto reports = world.all<MonthlyReportNotice>();
	// The rating here is 120 + 7 - 15 = 112.
	ASSERT_EQ(reports.size(), 1u);
	// Three regions of 40 and the research score, against the aliens' 15.
	EXPECT_EQ(reports[0].settlement.rating, 3 * 40 + 7 - 15);
	for (Region *region : *campaign->getRegions())
		EXPECT_EQ(region->getActivityKeru(), (std::vector<int>{40, 0}));
}

TEST_F(MonthEnd, AnAlienBaseMayBeRevealedAfterTheReport)
{
	auto *hidden = new AlienBase();
	auto *found = new AlienBase();
	found->setDiscovered(true);
	// The known base is first in the list, so the update has to pass over it to reach the hidden
	// one.
	campaign->getAlienBases()->push_back(found);
	campaign->getAlienBases()->push_back(hidden);
	int revealed = 0;
	// Whether a base is revealed is left to chance, so seeds are tried one after another until it
	// happens, at most 199 of them.
	for (uint64_t seed = 1; seed < 200 && revealed == 0; ++seed)
	{
		world.notices.clear();
		campaign->getAlienStrategy().init(rules.get());
		RNG::setSeed(seed);
		endMonth(0);
		const auto alienBases = world.all<AlienBaseNotice>();
		if (alienBases.empty())
			continue;
		++revealed;
		EXPECT_EQ(alienBases[0].alienBase, hidden);
		EXPECT_TRUE(hidden->isDiscovered());
		// The report stands second to last, so the alien base's notice follows directly after it.
		EXPECT_TRUE(std::holds_alternative<MonthlyReportNotice>(world.notices[world.notices.size() - 2]));
	}
	EXPECT_EQ(revealed, 1);

	// Once every base is known no notice comes.
	for (int i = 0; i < 20; ++i)
	{
		world.notices.clear();
		endMonth(0);
		EXPECT_TRUE(world.all<AlienBaseNotice>().empty());
	}
}

TEST_F(MonthEnd, OneMissionBuilderForEveryCreator)
{
	// A region that sends its missions elsewhere, and a kind without waves.
	LoadedRules odd("alienMissions:\n  - type: STR_EMPTY\n");
	// SHADOW is asked for but the mission ends up in NORTH, while race and countdown are kept as
	// given.
	AlienMission *mission =
		AlienMission::start(*campaign, *rules, *rules->getAlienMission("STR_ALIEN_SUPPLY"), "SHADOW", "STR_ANGRY", 45);
	ASSERT_NE(mission, nullptr);
	EXPECT_EQ(mission->getRegion(), "NORTH");
	EXPECT_EQ(mission->getRace(), "STR_ANGRY");
	EXPECT_EQ(mission->getSpawnCountdown(), 45u);
	EXPECT_EQ(mission->getId(), 1);
	EXPECT_EQ(campaign->getAlienMissions().back(), mission);
	// A kind without waves gives no mission, and the list keeps its size of 1.
	EXPECT_EQ(AlienMission::start(*campaign, *odd.rules, *odd.rules->getAlienMission("STR_EMPTY"), "NORTH", "", 0),
		nullptr);
	EXPECT_EQ(campaign->getAlienMissions().size(), 1u);
}

TEST(MonthEndRules, WithoutMissionRulesOrWavesTheAliensStartNothing)
{
	// The region has weight, a city and a mission to choose, so the missing waves are what stops
	// the missions here.
	LoadedRules bare("regions:\n  - {type: NORTH, areas: [[0, 60, -30, 30]], regionWeight: 1,"
					 " missionWeights: {STR_EMPTY: 1}, missionZones: [[], [], [], []],"
					 " cities: [{name: STR_CITY_A, lon: 25, lat: 5}]}\n"
					 "alienMissions:\n  - type: STR_EMPTY\n  - type: STR_ALIEN_TERROR\n");
	Campaign campaign;
	campaign.getAlienStrategy().init(bare.get());
	auto *region = new Region(bare.rules->getRegion("NORTH"));
	campaign.getRegions()->push_back(region);
	std::vector<std::unique_ptr<LandPolygon>> none;
	// An empty list of polygons gives a map without land, enough for creators that are to start
	// nothing.
	LandMap land(none);
	Language language;
	Recorder world;
	GeoscapeUpdates updates(campaign, *bare.rules, land, language, world, world);
	updates.createMonthlyAlienMissions(true);
	updates.createMonthlyAlienMissions(false);
	updates.createMonthlyTerrorMission();
	EXPECT_TRUE(campaign.getAlienMissions().empty());

	// These rules have no missions, weights or cities at all, while the campaign still holds the
	// strategy built from the first set. A mission kind that the strategy names but the rules lack
	// must be passed over without a crash.
	LoadedRules none2("regions:\n  - {type: NORTH, areas: [[0, 60, -30, 30]]}\n");
	GeoscapeUpdates empty(campaign, *none2.rules, land, language, world, world);
	empty.createMonthlyAlienMissions(true);
	empty.createMonthlyTerrorMission();
	EXPECT_TRUE(campaign.getAlienMissions().empty());
}

}
