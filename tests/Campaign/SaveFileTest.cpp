#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/Craft.h"
#include "Campaign/GameClock.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Region.h"
#include "Campaign/Soldier.h"
#include "Campaign/Ufo.h"
#include "Engine/Exception.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/RNG.h"
#include "Rules/RuleResearch.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include "CampaignRules.h"

using namespace Orvane;

namespace
{

const char *const extraRules = R"(
countries:
  - {type: STR_LANDIA}
regions:
  - {type: STR_NORTH}
ufos:
  - {type: STR_SCOUT}
alienMissions:
  - {type: STR_ALIEN_RESEARCH, points: 5}
)";

/// A hand-written save in the file's own format.
const char *const handSave = R"(name: "Orbit \u00c9"
version: "1.0"
build: ""
time: {second: 5, minute: 7, hour: 9, weekday: 3, day: 14, month: 2, year: 2000}
rulesets: [base]
---
difficulty: 2
monthsPassed: 1
graphRegionToggles: ""
graphCountryToggles: ""
graphFinanceToggles: ""
rng: 123456789
funds: [5000, 6000]
maintenance: [100, 0]
researchScores: [3, 4]
incomes: [7, 8]
expenditures: [9, 10]
warned: false
globeLon: 0.1
globeLat: -1.25
globeZoom: 2
ids: {STR_UFO: 4, STR_SOLDIER: 3}
countries: [{type: STR_LANDIA, funding: [10, 20]}, {type: STR_GONE}]
regions: [{type: STR_NORTH}, {type: STR_GONE}]
alienMissions: [{type: STR_ALIEN_RESEARCH, region: STR_NORTH, race: STR_GREY, nextWave: 1, uniqueID: 2}]
ufos: [{type: STR_SCOUT, id: 3, lon: 0.5, lat: 0.25, mission: 2}, {type: STR_GONE, id: 9, mission: 9}]
waypoints: [{lon: 0.2, lat: 0.3, id: 1}]
terrorSites: [{lon: 0.4, lat: 0.1, id: 1, secondsRemaining: 600}]
alienBases: [{lon: -0.4, lat: 0.6, id: 2, discovered: true}]
bases:
  - lon: 1.25
    lat: -0.5
    name: Alpha
    facilities: [{type: LIFT, x: 2, y: 2}, {type: HANGAR, x: 0, y: 0}, {type: LAB, x: 1, y: 2}, {type: WORKSHOP, x: 2, y: 1}]
    crafts: [{type: TRANSPORT, id: 1, status: STR_OUT, dest: {type: STR_UFO, id: 3}}]
    soldiers: [{id: 1, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, craft: {type: TRANSPORT, id: 1}}]
    items: {SMALL: 10, GONE: 3}
    scientists: 4
    engineers: 3
    research: [{project: THEORY, assigned: 2, spent: 0, cost: 100}]
    productions: [{item: GADGET, assigned: 2, spent: 0, amount: 1, infinite: false}]
    transfers: [{hours: 5, engineers: 1}, {hours: 5, itemId: CRATE, itemQty: 1}]
discovered: [LIVE_ALIEN, GONE]
poppedResearch: [GONE, THEORY]
alienStrategy: {}
deadSoldiers: [{id: 2, name: D, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC}]
)";

struct SeedGuard
{
	uint64_t saved = RNG::getSeed();
	bool newSeed = Options::newSeedOnLoad;
	~SeedGuard()
	{
		RNG::setSeed(saved);
		Options::newSeedOnLoad = newSeed;
	}
};

struct SaveFile : CampaignRules
{
	SeedGuard seed;
	TempDir user;
	std::string oldUser;

	void SetUp() override
	{
		CampaignRules::SetUp();
		rules->loadFile(data.write("Ruleset/extra.rul", extraRules));
		oldUser = Options::userFolder;
		Options::userFolder = user.path();
	}
	void TearDown() override
	{
		Options::userFolder = oldUser;
		CampaignRules::TearDown();
	}
	std::unique_ptr<Campaign> load(const std::string &file)
	{
		auto campaign = std::make_unique<Campaign>();
		campaign->load(file, rules.get());
		return campaign;
	}
	std::string loadError(const std::string &file)
	{
		try
		{
			load(file);
		}
		catch (const Exception &e)
		{
			return e.what();
		}
		return "";
	}
};

std::vector<std::string> keysOf(const YAML::Node &node)
{
	std::vector<std::string> keys;
	for (YAML::const_iterator i = node.begin(); i != node.end(); ++i)
		keys.push_back(i->first.as<std::string>());
	return keys;
}

TEST_F(SaveFile, HandWrittenSaveLoadsAndDropsWhatTheRulesLack)
{
	Options::newSeedOnLoad = false;
	user.write("hand.sav", handSave);
	auto campaign = load("hand.sav");
	EXPECT_EQ(campaign->getName(), L"Orbit \u00c9");
	EXPECT_EQ(campaign->getTime()->getDay(), 14);
	EXPECT_EQ(campaign->getTime()->getMinute(), 7);
	EXPECT_EQ(campaign->getDifficulty(), 2);
	EXPECT_EQ(campaign->getFunds(), 6000);
	EXPECT_EQ(campaign->getFundsList().size(), 2u);
	EXPECT_DOUBLE_EQ(campaign->getGlobeLongitude(), 0.1);
	EXPECT_EQ(campaign->getIds().at("STR_UFO"), 4);
	EXPECT_EQ(RNG::getSeed(), 123456789u);
	ASSERT_EQ(campaign->getCountries()->size(), 1u);
	EXPECT_EQ(campaign->getRegions()->size(), 1u);
	ASSERT_EQ(campaign->getUfos()->size(), 1u);
	EXPECT_EQ((*campaign->getUfos())[0]->getId(), 3);
	ASSERT_EQ(campaign->getAlienMissions().size(), 1u);
	EXPECT_EQ((*campaign->getUfos())[0]->getMission(), campaign->getAlienMissions()[0]);
	ASSERT_EQ(campaign->getBases()->size(), 1u);
	Base *base = (*campaign->getBases())[0];
	EXPECT_EQ(base->getItems()->getItem("GONE"), 0);
	EXPECT_EQ(base->getItems()->getItem("SMALL"), 10);
	EXPECT_EQ(base->getTransfers()->size(), 2u);
	ASSERT_EQ(campaign->getDiscoveredResearch().size(), 1u);
	EXPECT_EQ(campaign->getDiscoveredResearch()[0]->getName(), "LIVE_ALIEN");
	ASSERT_EQ(campaign->getPoppedResearch().size(), 1u);
	EXPECT_EQ(campaign->getPoppedResearch()[0]->getName(), "THEORY");
	EXPECT_EQ(campaign->getDeadSoldiers()->size(), 1u);
	EXPECT_EQ(campaign->findSoldierById(1)->getCraft(), (*base->getCrafts())[0]);
	EXPECT_EQ((*base->getCrafts())[0]->getDestination(), (*campaign->getUfos())[0]);
	EXPECT_EQ(campaign->getWaypoints()->size(), 1u);
	EXPECT_EQ(campaign->getTerrorSites()->size(), 1u);
	EXPECT_EQ(campaign->getAlienBases()->size(), 1u);
}

TEST_F(SaveFile, SavedLoadedAndSavedAgainGivesTheSameFile)
{
	user.write("hand.sav", handSave);
	auto campaign = load("hand.sav");
	campaign->setIronman(true);
	campaign->setGraphFinanceToggles("01");
	campaign->save("first.sav");
	auto copy = load("first.sav");
	copy->save("second.sav");
	const std::string first = user.read("first.sav");
	EXPECT_EQ(first, user.read("second.sav"));
	EXPECT_FALSE(PlatformFiles::fileExists(user.path() + "first.sav.bak"));

	const std::vector<YAML::Node> docs = YAML::LoadAll(first);
	ASSERT_EQ(docs.size(), 2u);
	EXPECT_EQ(keysOf(docs[0]), (std::vector<std::string>{"name", "version", "build", "time", "rulesets", "ironman"}));
	EXPECT_EQ(keysOf(docs[1]),
		(std::vector<std::string>{"difficulty", "monthsPassed", "graphRegionToggles", "graphCountryToggles",
			"graphFinanceToggles", "rng", "funds", "maintenance", "researchScores", "incomes", "expenditures", "warned",
			"globeLon", "globeLat", "globeZoom", "ids", "countries", "regions", "bases", "waypoints", "terrorSites", "alienBases", "alienMissions", "ufos", "discovered",
			"poppedResearch", "alienStrategy", "deadSoldiers"}));
	// Doubles as people write them, and still exact.
	EXPECT_NE(first.find("globeLon: 0.1\n"), std::string::npos);
}

TEST_F(SaveFile, EmptyCampaignWritesOnlyTheKeysAlwaysPresent)
{
	Campaign campaign;
	campaign.getFundsList().clear();
	campaign.save("empty.sav");
	const std::vector<YAML::Node> docs = YAML::LoadAll(user.read("empty.sav"));
	ASSERT_EQ(docs.size(), 2u);
	EXPECT_FALSE(docs[0]["ironman"]);
	EXPECT_FALSE(docs[0]["turn"]);
	for (const char *absent : {"countries", "bases", "ufos", "discovered", "deadSoldiers", "battleGame"})
		EXPECT_FALSE(docs[1][absent]) << absent;
	EXPECT_TRUE(docs[1]["funds"].IsSequence());
	EXPECT_TRUE(docs[1]["ids"].IsMap());
	// A balance list read back empty still has a current month.
	auto copy = load("empty.sav");
	EXPECT_EQ(copy->getFunds(), 0);
}

TEST_F(SaveFile, SavedStateOfTheGeneratorOnlyForIronmanOrWithoutNewSeed)
{
	const struct
	{
		bool ironman, newSeed, restored;
	} cases[] = {{false, false, true}, {false, true, false}, {true, true, true}};
	for (const auto &c : cases)
	{
		std::string save = handSave;
		if (c.ironman)
			save.insert(save.find("---"), "ironman: true\n");
		user.write("rng.sav", save);
		Options::newSeedOnLoad = c.newSeed;
		RNG::setSeed(42);
		auto campaign = load("rng.sav");
		EXPECT_EQ(campaign->isIronman(), c.ironman);
		EXPECT_EQ(RNG::getSeed(), c.restored ? 123456789u : 42u) << c.ironman << c.newSeed;
	}
}

TEST_F(SaveFile, BadSavesGiveAnExceptionNamingTheFileAndKeepTheGenerator)
{
	Options::newSeedOnLoad = false;
	const std::string body = std::string(handSave).substr(std::string(handSave).find("---"));
	const struct
	{
		const char *name;
		std::string text;
		std::string message;
	} cases[] = {
		{"header.sav", "name: x\nversion: \"1.0\"\n", "header.sav is not a vaild save file"},
		{"empty.sav", "", "empty.sav is not a vaild save file"},
		{"scalar.sav", "name: x\n---\n5\n", "scalar.sav is not a vaild save file"},
		{"syntax.sav", "name: x\n---\nfunds: [1, 2\n", "syntax.sav: "},
		{"wrong.sav", "name: x\n---\nrng: 5\nfunds: many\n", "wrong.sav: "},
		{"entry.sav", "name: x\n---\nrng: 5\nufos: [7]\n", "entry.sav: "},
		{"battle.sav", "name: x\n---\nrng: 5\nbattleGame: {}\n", "battle.sav: "},
		{"clock.sav", "name: x\ntime: {hour: abc}\n---\nrng: 5\n", "clock.sav: time: hour is not a whole number"},
		{"mission.sav", "name: x\n---\nrng: 5\nmonthsPassed: 1\nufos: [{type: STR_SCOUT, id: 1, mission: 9}]\n",
			"mission.sav: Unknown mission, save file is corrupt."},
		// A stray ',' where a document's value begins once made the loader take documents
		// without end.
		{"comma.sav", "name: x\n---\n,\n", "comma.sav: unexpected text at line 3, column 1"},
		{"after.sav", "name: x\n---\nrng: 5\n---\n,\n", "after.sav: unexpected text at line 5, column 1"},
		{"scalarcomma.sav", "name: x\n---\n\"x\" ,\n", "scalarcomma.sav: unexpected text at line 3, column 5"},
	};
	for (const auto &c : cases)
	{
		user.write(c.name, c.text);
		RNG::setSeed(42);
		EXPECT_EQ(loadError(c.name).substr(0, c.message.size()), c.message) << c.name;
		EXPECT_EQ(RNG::getSeed(), 42u) << c.name;
	}
	EXPECT_NE(loadError("missing.sav").find("missing.sav"), std::string::npos);
}

TEST_F(SaveFile, DocumentMarkersAroundTheDocumentsAreAccepted)
{
	for (const char *text : {"%YAML 1.2\n---\nname: x\n---\ndifficulty: 2\n",
			 "name: x\n---\ndifficulty: 2\n---\n", "name: x\n...\n---\ndifficulty: 2\n...\n"})
	{
		user.write("marked.sav", text);
		EXPECT_EQ(load("marked.sav")->getDifficulty(), 2) << text;
	}
}

TEST_F(SaveFile, NameFallsBackToTheFileName)
{
	user.write("nameless.sav", "version: \"1.0\"\n---\ndifficulty: 1\n");
	EXPECT_EQ(load("nameless.sav")->getName(), L"nameless.sav");
}

TEST_F(SaveFile, SaveWritesExactlyTheNamedFileAndAFailureNamesOnlyTheSave)
{
	Campaign campaign;
	// The writer makes no copy of its own: a folder where one would go is no hindrance.
	ASSERT_EQ(::mkdir((user.path() + "keep.sav.bak").c_str(), 0755), 0);
	campaign.save("keep.sav");
	std::vector<std::string> written;
	for (const auto &entry : std::filesystem::directory_iterator(user.path()))
		written.push_back(entry.path().filename().string());
	std::sort(written.begin(), written.end());
	EXPECT_EQ(written, (std::vector<std::string>{"keep.sav", "keep.sav.bak"}));
	EXPECT_EQ(load("keep.sav")->getDifficulty(), campaign.getDifficulty());

	const auto failure = [&](const std::string &file) {
		try
		{
			campaign.save(file);
		}
		catch (const Exception &e)
		{
			return std::string(e.what());
		}
		return std::string("no exception");
	};
	// A folder in the file's place, and a user folder that does not exist.
	EXPECT_EQ(failure("keep.sav.bak"), "Failed to save keep.sav.bak");
	EXPECT_TRUE(std::filesystem::is_directory(user.path() + "keep.sav.bak"));
	Options::userFolder = user.path() + "no/such/folder/";
	EXPECT_EQ(failure("x.sav"), "Failed to save x.sav");
}

TEST_F(SaveFile, SaveListReadsHeadersAndReservedSlotsOnlyWhenAsked)
{
	Language language;
	language.loadFile(data.write("Language/en.yml", R"(en:
  STR_QUICK_SAVE_SLOT: Quick
  STR_GEOSCAPE: World
  STR_BATTLESCAPE: Battle
  STR_TERROR_MISSION: Terror
  STR_TURN: "Turn {0}"
  STR_IRONMAN: Iron
  STR_DATE_FOURTH: "{0}th"
  STR_DATE_FIRST: "{0}st"
  STR_FEB: Feb
  STR_JAN: Jan
)"),
		nullptr);
	std::string ironman = handSave;
	ironman.insert(ironman.find("---"), "ironman: true\n");
	user.write(Campaign::QUICKSAVE, ironman);
	user.write("battle.sav", "name: Fight\nmission: STR_TERROR_MISSION\nturn: 3\nrulesets: [a, b]\n");
	// Only the header is read, so a save with one document is still listed.
	user.write("plain.sav", "time: {minute: 5}\n");
	user.write("broken.sav", "name: [\n");
	user.write("other.txt", "name: x\n");

	const std::vector<SaveListEntry> saves = Campaign::getList(&language, false);
	ASSERT_EQ(saves.size(), 2u);
	EXPECT_EQ(saves[0].fileName, "battle.sav");
	EXPECT_EQ(saves[0].displayName, L"Fight");
	EXPECT_EQ(saves[0].details, L"Battle: Terror, Turn 3");
	EXPECT_EQ(saves[0].mods, (std::vector<std::string>{"a", "b"}));
	EXPECT_EQ(saves[1].displayName, L"plain");
	EXPECT_FALSE(saves[1].reserved);
	EXPECT_EQ(saves[1].details, L"World: 1st Jan 1999, 12:05");

	const std::vector<SaveListEntry> all = Campaign::getList(&language, true);
	ASSERT_EQ(all.size(), 3u);
	EXPECT_EQ(all[0].fileName, "_quick_.asav");
	EXPECT_EQ(all[0].displayName, L"Quick");
	EXPECT_TRUE(all[0].reserved);
	EXPECT_EQ(all[0].details, L"World: 14th Feb 2000, 9:07 (Iron)");
	EXPECT_GT(all[0].timestamp, 0);
}

}
