/*
 * Plays a new campaign for two months by calling the geoscape updates directly, with a fixed seed.
 * The fixture points the global data folders and log file at the source data and a temporary
 * folder, builds the rules and the land map, and puts the globals back afterwards. A recorder
 * collects the notices raised by each clock tick; the loop counts them, watches the UFOs, and
 * checks missions, activity lists and funds whenever the month number changes.
 */
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "Campaign/AlienMission.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/GameClock.h"
#include "Campaign/LoadedRules.h"
#include "Campaign/Region.h"
#include "Campaign/Ufo.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Geoscape/GeoscapeUpdates.h"
#include "Geoscape/LandMap.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleRegion.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include "UpdatesFixture.h"
#include "fixtures/SampleGlobe.h"
#include "fixtures/WorldDatWriter.h"

// Two months of a new campaign of the base rule set on the sample world, with no window.

using namespace Orvane;

namespace
{

struct CampaignRun : ::testing::Test
{
	TempDir temp;
	// These initialisers run when the fixture is constructed, before SetUp overwrites the globals,
	// so TearDown can restore what was there before the test.
	std::string oldData = Options::dataFolder, oldLog = Logger::logFilePath();
	std::vector<std::string> oldSearch = Options::searchFolders;
	uint64_t oldSeed = RNG::getSeed();
	OptionSetting custom{Options::customInitialBase, false};
	std::unique_ptr<Ruleset> rules;
	std::unique_ptr<LandMap> land;

	void SetUp() override
	{
		Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
		Options::searchFolders.clear();
		Logger::logFilePath() = temp.path() + "run.log";
		rules = std::make_unique<Ruleset>();
		ASSERT_TRUE(rules->loadRulesets({"Keru1Ruleset"}).empty());
		rules->sortLists();
		Fixtures::writeWorldDat(temp.path() + "WORLD.DAT", Fixtures::sampleWorld());
		land = std::make_unique<LandMap>(LandMap::fromWorldFile(temp.path() + "WORLD.DAT"));
	}
	void TearDown() override
	{
		rules.reset();
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
		Logger::logFilePath() = oldLog;
		RNG::setSeed(oldSeed);
	}
};

TEST_F(CampaignRun, TwoMonthsOfANewCampaign)
{
	RNG::setSeed(20260101);
	std::unique_ptr<Campaign> campaign(rules->newSave());
	Base *base = campaign->getBases()->front();
	// The first base at Berlin, on land in Europe.
	base->setLongitude(13.4 * 3.141592653589793 / 180);
	base->setLatitude(-52.5 * 3.141592653589793 / 180);
	ASSERT_TRUE(land->isPointOverLand(base->getLongitude(), base->getLatitude()));
	Language language;
	Recorder world;
	GeoscapeUpdates updates(*campaign, *rules, *land, language, world, world);

	updates.runFirstTick();
	ASSERT_EQ(campaign->getMonthsPassed(), 0);
	// A reference to the campaign's own list, so missions started later in the loop show up in it.
	const std::vector<AlienMission *> &missions = campaign->getAlienMissions();
	ASSERT_EQ(missions.size(), 2u);
	EXPECT_EQ(missions[0]->getRules()->getType(), rules->getAlienMissionList().front());
	EXPECT_EQ(missions[0]->getRegion(), "STR_EUROPE");
	EXPECT_EQ(missions[1]->getRules()->getType(), "STR_ALIEN_TERROR");

	int detected = 0, landed = 0, reports = 0, lastId = missions.back()->getId();
	std::set<const Ufo *> ufosSeen;
	// The lists may not start empty, so growth is measured from their length after the first tick.
	const size_t regionMonths = campaign->getRegions()->front()->getActivityAlien().size();
	const size_t countryMonths = campaign->getCountries()->front()->getActivityAlien().size();
	int month = 0;
	// The 1680 ticks are a cap: a calendar that stalls ends the loop and fails the checks below
	// instead of hanging.
	for (int tick = 0; campaign->getMonthsPassed() < 2 && tick < 24 * 70; ++tick)
	{
		updates.advanceClockTick(GeoscapeUpdates::STEPS_PER_TICK[4]);
		for (Ufo *ufo : *campaign->getUfos())
		{
			// Only addresses are kept and counted; nothing is read through them later.
			ufosSeen.insert(ufo);
			// A UFO in the air always moves on: none hangs there after lifting off.
			if (ufo->getStatus() == Ufo::FLYING)
			{
				EXPECT_GT(ufo->getSpeed(), 0);
			}
			if (ufo->getStatus() == Ufo::LANDED)
			{
				// Counted at every tick a UFO spends on the ground, so the total is not a number
				// of landings.
				++landed;
				EXPECT_TRUE(land->isPointOverLand(ufo->getLongitude(), ufo->getLatitude())) << ufo->getId();
			}
		}
		for (const Notice &notice : world.notices)
		{
			if (std::holds_alternative<UfoDetectedNotice>(notice))
				++detected;
			if (std::holds_alternative<MonthlyReportNotice>(notice))
				++reports;
		}
		// Emptied after counting, or the next tick would count the same notices again.
		world.notices.clear();
		updates.setClockPaused(false);
		if (campaign->getMonthsPassed() != month)
		{
			// Each month end starts new missions and gives every region and country a month.
			month = campaign->getMonthsPassed();
			SCOPED_TRACE(month);
			EXPECT_EQ(reports, month);
			EXPECT_GT(missions.back()->getId(), lastId);
			lastId = missions.back()->getId();
			for (const Region *region : *campaign->getRegions())
				EXPECT_EQ(region->getActivityAlien().size(), regionMonths + month);
			for (const Country *country : *campaign->getCountries())
				EXPECT_EQ(country->getActivityAlien().size(), countryMonths + month);
			// One entry to start with and one more a month: 2 after the first month end, 3 after
			// the second.
			EXPECT_EQ(campaign->getFundsList().size(), 1u + month);
		}
	}
	EXPECT_EQ(campaign->getMonthsPassed(), 2);
	EXPECT_EQ(campaign->getTime()->getMonth(), 3);
	EXPECT_GE(ufosSeen.size(), 2u);
	EXPECT_GT(landed, 0);
	EXPECT_GT(detected, 0);
}

}
