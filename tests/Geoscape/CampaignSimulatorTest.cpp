#include <gtest/gtest.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include "Campaign/Campaign.h"
#include "Campaign/GameClock.h"
#include "Campaign/Region.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Geoscape/CampaignSimulator.h"
#include "Geoscape/LandMap.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include "fixtures/SampleGlobe.h"
#include "fixtures/WorldDatWriter.h"

// Months of a new campaign of the base rule set, played with no window.

using namespace Orvane;

namespace
{

struct CampaignSimulatorTest : ::testing::Test
{
	TempDir temp;
	std::string oldData = Options::dataFolder, oldUser = Options::userFolder, oldLog = Logger::logFilePath();
	std::vector<std::string> oldSearch = Options::searchFolders;
	uint64_t oldSeed = RNG::getSeed();
	std::unique_ptr<Ruleset> rules;
	std::unique_ptr<LandMap> land;
	Language language;
	// Berlin, on land in Europe.
	const std::pair<double, double> berlin{13.4 * 3.141592653589793 / 180, -52.5 * 3.141592653589793 / 180};

	void SetUp() override
	{
		Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
		Options::userFolder = temp.path();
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
		Options::userFolder = oldUser;
		Options::searchFolders = oldSearch;
		Logger::logFilePath() = oldLog;
		RNG::setSeed(oldSeed);
	}
	std::string saved(const CampaignSimulator &sim, const std::string &name) const
	{
		sim.getCampaign().save(name);
		std::ifstream in(temp.path() + name, std::ios::binary);
		std::stringstream text;
		text << in.rdbuf();
		return text.str();
	}
};

// Three months of a campaign whose player intercepts but never lands; the run ends alike in
// every way it is made.
TEST_F(CampaignSimulatorTest, ARunIsRepeatableAndResumesFromASave)
{
	CampaignSimulator first(*rules, *land, language);
	first.setAutosaves(true);
	first.start(23, &berlin);
	ASSERT_TRUE(first.runUntilMonths(1));
	EXPECT_EQ(first.getCampaign().getTime()->getHour(), 0);
	const std::string checkpoint = saved(first, "month1.sav");
	ASSERT_TRUE(first.runUntilMonths(3));
	EXPECT_EQ(first.getCampaign().getMonthsPassed(), 3);
	const CampaignSimulator::Counts &counts = first.getCounts();
	EXPECT_GT(counts.ufosSpawned, 0);
	EXPECT_GE(counts.ufosSpawned, counts.ufosDetected);
	EXPECT_GT(counts.ufosDetected, 0);
	EXPECT_GT(counts.fights, 0);
	EXPECT_EQ(counts.notices.at("monthlyReport"), 3);
	// Three closed months and the open one in the money and activity lists.
	EXPECT_EQ(first.getCampaign().getFundsList().size(), 4u);
	EXPECT_EQ(first.getCampaign().getRegions()->front()->getActivityAlien().size(), 4u);
	// The month ends' automatic saves went to the user folder.
	EXPECT_TRUE(std::ifstream(temp.path() + Campaign::AUTOSAVE_GEOSCAPE).good());
	const std::string end = saved(first, "end1.sav");

	// The same seed again.
	CampaignSimulator again(*rules, *land, language);
	again.start(23, &berlin);
	again.runUntilMonths(3);
	EXPECT_EQ(saved(again, "end2.sav"), end);

	// From the month's checkpoint, in a fresh simulator.
	RNG::setSeed(1);
	auto loaded = std::make_unique<Campaign>();
	loaded->load("month1.sav", rules.get());
	CampaignSimulator resumed(*rules, *land, language);
	resumed.adopt(std::move(loaded));
	resumed.runUntilMonths(3);
	EXPECT_EQ(saved(resumed, "end3.sav"), end);
	EXPECT_NE(checkpoint, end);
}

}
