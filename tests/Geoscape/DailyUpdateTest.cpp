/*
 * Drives the daily update directly and checks what it changes in the bases and which notices it
 * raises, in which order. The tests build small bases from YAML text, run one or more days, and
 * read the outcome from the recorder, the campaign and the log. Those keep their contents from one
 * day to the next, so some loops clear the notices or discoveries and remove the base between
 * cases. Research news comes as completion, needed ammunition, then new topics, and a save comes
 * after the other notices.
 */
#include "BaseWorkFixture.h"
#include <optional>
#include "Campaign/AlienBase.h"
#include "FrontEnd/SaveGameState.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleItem.h"

// The bases' work by the day: construction, research, wounds and psionics; the alien bases;
// the automatic save.

using namespace Orvane;

namespace
{

struct Daily : BaseWork
{
	/// A base with a lab and the projects given as YAML entries.
	Base *labBase(double lon, const std::string &research, int scientists = 0)
	{
		return addBaseAt(lon, 0, "scientists: " + std::to_string(scientists) + ", research: [" + research + "]");
	}
	// With the defaults the project ends at the next daily update: 9 spent plus 1 scientist
	// reaches the cost of 10.
	static std::string job(const std::string &topic, int spent = 9, int assigned = 1, int cost = 10)
	{
		return "{project: " + topic + ", assigned: " + std::to_string(assigned) + ", spent: " +
			std::to_string(spent) + ", cost: " + std::to_string(cost) + "}";
	}
	AlienBase *addAlienBase(double lon, double lat)
	{
		auto *alienBase = new AlienBase();
		// Numbered from the list's size before it is added, so the first base gets 1 and the
		// second 2.
		alienBase->setId(static_cast<int>(campaign->getAlienBases()->size()) + 1);
		alienBase->setLongitude(degrees(lon));
		alienBase->setLatitude(degrees(lat));
		alienBase->setRace("STR_PALID");
		campaign->getAlienBases()->push_back(alienBase);
		return alienBase;
	}
};

TEST_F(Daily, AFacilityBuiltTodayIsAnnouncedOnce)
{
	// The store needs two days and the first lab one; the second lab has no build time, so it
	// stands finished and must raise nothing.
	Base *base = addBaseAt(10, 0, "facilities: [{type: STR_STORE, x: 0, y: 0, buildTime: 2},"
		" {type: STR_LAB, x: 1, y: 0, buildTime: 1}, {type: STR_LAB, x: 2, y: 0}]");
	updates->runDailyUpdate();
	std::vector<ProductionCompleteNotice> built = world.all<ProductionCompleteNotice>();
	ASSERT_EQ(built.size(), 1u);
	EXPECT_EQ(built[0].kind, ProductionCompleteNotice::FACILITY_BUILT);
	EXPECT_EQ(built[0].name, L"STR_LAB");
	EXPECT_EQ(built[0].base, base);
	// The store goes from 1 to 0 on the first of these two days; the second must not announce it
	// again.
	updates->runDailyUpdate();
	updates->runDailyUpdate();
	built = world.all<ProductionCompleteNotice>();
	ASSERT_EQ(built.size(), 2u);
	EXPECT_EQ(built[1].name, L"STR_STORE");
	EXPECT_EQ(base->getFacilities()->at(0)->getBuildTime(), 0);
}

TEST_F(Daily, AFinishedProjectFreesItsScientistsAndTellsWhatItOpens)
{
	// The first project goes from 8 to 10 and ends, the second from 0 to 3 and stays.
	Base *base = labBase(10, job("STR_PLAIN", 8, 2) + ", " + job("STR_RIFLE_CLIP", 0, 3), 1);
	updates->runDailyUpdate();
	EXPECT_EQ(kinds(), (std::vector<std::string>{"research complete", "new research"}));
	const ResearchCompleteNotice done = world.all<ResearchCompleteNotice>()[0];
	EXPECT_EQ(done.topic, topic("STR_PLAIN"));
	EXPECT_EQ(done.bonus, nullptr);
	EXPECT_EQ(world.all<NewPossibleResearchNotice>()[0].base, base);
	const std::vector<const RuleResearch *> opened = world.all<NewPossibleResearchNotice>()[0].topics;
	EXPECT_NE(std::find(opened.begin(), opened.end(), topic("STR_PLAIN_NEXT")), opened.end());
	EXPECT_TRUE(campaign->hasDiscovered("STR_PLAIN"));
	// One scientist was free and the finished project gives back its two; the other three stay at
	// work.
	EXPECT_EQ(base->getScientists(), 3);
	ASSERT_EQ(base->getResearch()->size(), 1u);
	EXPECT_EQ(base->getResearch()->front()->getSpent(), 3);
	EXPECT_EQ(world.resets, 1);
}

TEST_F(Daily, ATopicKnownThroughABonusCompletesUnshownAndWithoutTheAmmunitionWarning)
{
	// The freebie's list names the rifle alone here.
	rules->loadFile(data.write("Ruleset/free.rul", "research:\n  - {name: STR_FREEBIE, getOneFree: [STR_RIFLE]}\n"));
	labBase(10, job("STR_FREEBIE") + ", " + job("STR_RIFLE"));
	updates->runDailyUpdate();
	const std::vector<ResearchCompleteNotice> done = world.all<ResearchCompleteNotice>();
	ASSERT_EQ(done.size(), 2u);
	EXPECT_EQ(done[0].topic, topic("STR_FREEBIE"));
	EXPECT_EQ(done[0].bonus, topic("STR_RIFLE"));
	// The bonus made the rifle known a moment earlier, so its own completion names neither topic
	// nor bonus.
	EXPECT_EQ(done[1].topic, nullptr);
	EXPECT_EQ(done[1].bonus, nullptr);
	EXPECT_TRUE(world.all<ResearchRequiredNotice>().empty());
}

TEST_F(Daily, AFirearmWhoseAmmunitionIsUnknownAsksForIt)
{
	labBase(10, job("STR_RIFLE"));
	updates->runDailyUpdate();
	EXPECT_EQ(kinds(), (std::vector<std::string>{"research complete", "research required", "new research"}));
	EXPECT_EQ(world.all<ResearchRequiredNotice>()[0].weapon, rules->getItem("STR_RIFLE"));

	// Once the clip is known the weapon asks for nothing.
	world.notices.clear();
	// The rifle has to be unknown again, or its completion would go unshown and ask for nothing
	// whatever the state of the clip.
	campaign->getDiscoveredResearch().clear();
	campaign->recordResearchDone(topic("STR_RIFLE_CLIP"), rules.get());
	labBase(20, job("STR_RIFLE"));
	updates->runDailyUpdate();
	EXPECT_TRUE(world.all<ResearchRequiredNotice>().empty());
	EXPECT_FALSE(world.all<NewPossibleManufactureNotice>().empty());
}

TEST_F(Daily, TheBonusIsDrawnFromTheUnknownEntriesAndFiledUnderItsLookup)
{
	struct Case
	{
		std::vector<std::string> known;
		const char *bonus;
	};
	const Case cases[] = {
		{{"STR_BONUS_A"}, "STR_BONUS_B"},
		{{"STR_BONUS_B"}, "STR_BONUS_A"},
		{{"STR_BONUS_A", "STR_BONUS_B"}, nullptr},
	};
	for (const Case &c : cases)
	{
		// At most one entry is left to draw, so the result must not depend on the draw and eight
		// seeds have to agree.
		for (uint64_t s = 1; s <= 8; ++s)
		{
			RNG::setSeed(s);
			world.notices.clear();
			campaign->getDiscoveredResearch().clear();
			for (const std::string &name : c.known)
				campaign->recordResearchDone(topic(name), rules.get());
			Base *base = labBase(10, job("STR_FREEBIE"));
			updates->runDailyUpdate();
			ASSERT_EQ(world.all<ResearchCompleteNotice>().size(), 1u);
			const ResearchCompleteNotice done = world.all<ResearchCompleteNotice>()[0];
			EXPECT_EQ(done.bonus, c.bonus ? topic(c.bonus) : nullptr) << s;
			EXPECT_EQ(done.topic, topic("STR_FREEBIE"));
			if (c.bonus != nullptr && std::string(c.bonus) == "STR_BONUS_B")
			{
				EXPECT_TRUE(campaign->hasDiscovered("STR_BONUS_FILE"));
			}
			// The base leaves the campaign so that the next round starts without it; pop_back does
			// not free what the pointer refers to, hence the delete.
			campaign->getBases()->pop_back();
			delete base;
		}
	}
}

TEST_F(Daily, ATopicFiledUnderAKnownNameIsNotShown)
{
	// Only the name that the topic is filed under is known beforehand, not the topic itself.
	campaign->recordResearchDone(topic("STR_FILE"), rules.get());
	labBase(10, job("STR_FILED"));
	updates->runDailyUpdate();
	ASSERT_EQ(world.all<ResearchCompleteNotice>().size(), 1u);
	EXPECT_EQ(world.all<ResearchCompleteNotice>()[0].topic, nullptr);
	EXPECT_TRUE(campaign->hasDiscovered("STR_FILED"));
}

TEST_F(Daily, AnOrdinaryTopicEndsEverywhereButALiveAlienGoesOnInTheOtherBases)
{
	Base *first = labBase(10, job("STR_PLAIN") + ", " + job("STR_LIVE_X"));
	Base *second = labBase(20, job("STR_PLAIN", 0, 4) + ", " + job("STR_LIVE_X", 0, 5), 0);
	// Its own project of the same topic finishes the same day, yet only once.
	Base *third = labBase(30, job("STR_PLAIN", 9, 6));
	updates->runDailyUpdate();
	// One for each topic, both from the first base; the third base's project closes in silence
	// though it would have ended today as well.
	EXPECT_EQ(world.all<ResearchCompleteNotice>().size(), 2u);
	EXPECT_TRUE(first->getResearch()->empty());
	ASSERT_EQ(second->getResearch()->size(), 1u);
	EXPECT_EQ(second->getResearch()->front()->getRules(), topic("STR_LIVE_X"));
	// The 4 scientists of the ended project return, while the 5 on the live alien stay assigned.
	EXPECT_EQ(second->getScientists(), 4);
	EXPECT_TRUE(third->getResearch()->empty());
	EXPECT_EQ(third->getScientists(), 6);
}

TEST_F(Daily, AQuestionedAlienLeavesItsCorpseOnlyWithTheOption)
{
	struct Case
	{
		bool spend;
		const char *topic;
		int corpses;
		bool warned;
	};
	// The log is not cleared between rounds, so the one case that warns has to come last.
	const Case cases[] = {
		{true, "STR_LIVE_X", 1, false},
		{false, "STR_LIVE_X", 0, false},
		{true, "STR_LIVE_BARE", 0, true},
	};
	for (const Case &c : cases)
	{
		OptionSetting spending{Options::spendResearchedItems, c.spend};
		Base *base = labBase(10, job(c.topic));
		updates->runDailyUpdate();
		EXPECT_EQ(base->getItems()->getItem("STR_X_CORPSE"), c.corpses) << c.topic << c.spend;
		EXPECT_EQ(logText().find("NO_SUCH_ARMOR") != std::string::npos, c.warned) << c.topic;
	}
}

TEST_F(Daily, WoundsHealAndPsiLabsTrainByTheDayOnlyWithTheOption)
{
	struct Case
	{
		bool anytime;
		bool lab;
		bool trained;
	};
	// Training needs the option and the lab together, so each is left out once.
	const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
	for (const Case &c : cases)
	{
		OptionSetting anytimeTraining{Options::anytimePsiTraining, c.anytime};
		Base *base = addBaseAt(10, 0, std::string("soldiers: [") + soldier(11, "") + ", " + soldier(12, "") + "]" +
			(c.lab ? ", facilities: [{type: STR_PSI_LAB, x: 0, y: 0}]" : ""));
		Soldier *trainee = base->getSoldiers()->at(0);
		Soldier *idle = base->getSoldiers()->at(1);
		trainee->setPsiTraining(true);
		trainee->setWoundRecovery(2);
		idle->setImprovement(7);
		const int skill = trainee->getCurrentStats().psiSkill;
		updates->runDailyUpdate();
		// Healing goes from 2 to 1 in every case; only the training depends on the option and the
		// lab.
		EXPECT_EQ(trainee->getWoundRecovery(), 1);
		EXPECT_EQ(trainee->getCurrentStats().psiSkill != skill, c.trained) << c.anytime << c.lab;
		// A day in the lab clears what an idle soldier had gained.
		EXPECT_EQ(idle->getImprovement(), c.trained ? 0 : 7) << c.anytime << c.lab;
		campaign->getBases()->pop_back();
		delete base;
	}
}

TEST_F(Daily, AlienBasesScoreDailyAndOrderSuppliesForTheirRegion)
{
	AlienBase *north = addAlienBase(10, 0);
	addAlienBase(170, 0);
	const std::vector<AlienMission *> &missions = campaign->getAlienMissions();
	RNG::setSeed(7);
	int days = 0;
	// Supplies are ordered by chance, so days run until a mission appears. The count then equals
	// the number of updates made, which the scores below rely on.
	for (; days < 500 && missions.empty(); ++days)
		updates->runDailyUpdate();
	ASSERT_EQ(missions.size(), 1u);
	// 50 points a tenth each day, in NORTH and WEST; the base outside every region scores nothing.
	EXPECT_EQ(regionActivity("NORTH"), 5 * days);
	EXPECT_EQ(countryActivity("WEST"), 5 * days);
	EXPECT_EQ(regionActivity("BARREN"), 0);
	const AlienMission *supply = missions[0];
	EXPECT_EQ(supply->getRules()->getType(), "STR_ALIEN_SUPPLY");
	EXPECT_EQ(supply->getRegion(), "NORTH");
	EXPECT_EQ(supply->getRace(), "STR_PALID");
	EXPECT_EQ(supply->getAlienBase(), north);
	EXPECT_EQ(supply->getNextWave(), 0u);
	EXPECT_EQ(supply->getLiveUfos(), 0u);
	// A timer of 60: 30 to 90 minutes.
	EXPECT_EQ(supply->getSpawnCountdown() % 30, 0u);
	// Together with the remainder check this leaves 30, 60 or 90.
	EXPECT_GE(supply->getSpawnCountdown(), 30u);
	EXPECT_LE(supply->getSpawnCountdown(), 90u);
	// The base outside every region rolled too, and only warned.
	for (int more = 0; more < 500; ++more)
		updates->runDailyUpdate();
	// If the base outside had placed an order, its mission would name that base here.
	for (const AlienMission *mission : missions)
		EXPECT_EQ(mission->getAlienBase(), north);
	EXPECT_NE(logText().find("lies in no region"), std::string::npos);
}

TEST_F(Daily, WithoutTheAlienBaseAndSupplyRulesNothingIsScoredNorOrderedAndOneWarningEach)
{
	// These rules hold one item and neither of the alien rules, while the campaign stays the one
	// of the fixture.
	Ruleset bare;
	bare.loadFile(data.write("Ruleset2/bare.rul", "items:\n  - {type: CRATE}\n"));
	GeoscapeUpdates without(*campaign, bare, *land, language, world, world);
	addAlienBase(10, 0);
	for (int day = 0; day < 300; ++day)
		without.runDailyUpdate();
	EXPECT_TRUE(campaign->getAlienMissions().empty());
	EXPECT_EQ(regionActivity("NORTH"), 0);
	const std::string log = logText();
	for (const char *rule : {"STR_ALIEN_BASE", "STR_ALIEN_SUPPLY"})
	{
		// The search from one past the first hit must find nothing: 300 days, yet one mention of
		// each rule.
		const size_t first = log.find(rule);
		ASSERT_NE(first, std::string::npos) << rule;
		EXPECT_EQ(log.find(rule, first + 1), std::string::npos) << rule;
	}
}

TEST_F(Daily, TheSaveDaysQueueTheirSaveLast)
{
	struct Case
	{
		int day;
		bool ironman;
		bool autosave;
		std::optional<SaveKind> save;
	};
	// On the 10th and 20th the option decides, except that an ironman campaign saves even with it
	// off; the 11th saves nothing even with it on.
	const Case cases[] = {
		{10, false, true, SaveKind::AutoWorldMap},
		{20, false, true, SaveKind::AutoWorldMap},
		{10, false, false, std::nullopt},
		{20, true, false, SaveKind::Ironman},
		{11, false, true, std::nullopt},
	};
	Base *base = addBaseAt(10, 0, "facilities: [{type: STR_LAB, x: 0, y: 0, buildTime: 50}]");
	for (const Case &c : cases)
	{
		OptionSetting automatic{Options::autosave, c.autosave};
		world.notices.clear();
		campaign->setIronman(c.ironman);
		*campaign->getTime() = GameClock(0, 0, 0, 1, c.day, 1, 1999);
		// Set back to one day in each round, so that a production notice is there for the save to
		// come after.
		base->getFacilities()->front()->setBuildTime(1);
		updates->runDailyUpdate();
		if (!c.save)
		{
			EXPECT_EQ(kinds(), (std::vector<std::string>{"production"})) << c.day;
			continue;
		}
		ASSERT_EQ(kinds(), (std::vector<std::string>{"production", "save"})) << c.day;
		EXPECT_EQ(world.all<SaveGameNotice>()[0].kind, *c.save) << c.day;
	}
}

}
