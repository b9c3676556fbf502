/*
 * Exercises writing, loading and listing campaign saves against real files in a temporary user
 * folder. Most tests write YAML text there, either the full hand-written save or a minimal one
 * with single keys altered, load it through the fixture, and check the campaign or the start of
 * the error message. Others save a campaign and inspect the files left behind. The random seed,
 * the new-seed option and the user folder are global state that loading depends on, so the fixture
 * records them before a test and puts them back afterwards.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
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
#include "Support/FileSizeLimit.h"
#include "Support/TempDir.h"
#include "CampaignRules.h"

using namespace Orvane;

namespace
{

// Rules for the types that the hand-written save uses. STR_GONE is deliberately absent here, so
// records of that type in a save have no rule to attach to and must be dropped on load.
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

// The keys that every record of these kinds has in a save.
#define STATS "{tu: 50, stamina: 40, health: 30, bravery: 20, reactions: 30, firing: 40, throwing: 50, strength: 20, " \
			  "psiStrength: 30, psiSkill: 0, melee: 20, nightvision: 0}"
// Leaves out id, name and armor, which the records using it spell out themselves. The macros are
// plain string literals, so they join with neighbouring literals; that is why the raw strings
// below are closed and reopened around them.
#define SOLDIER_KEYS "initialStats: " STATS ", currentStats: " STATS ", rank: 0, gender: 0, look: 0, missions: 0, " \
					 "kills: 0, improvement: 0, psiStrImprovement: 0"
#define SPEEDS "speedLon: 0, speedLat: 0, speedRadian: 0, speed: 0"
// Holds no facilities, crafts or transfers, so a case can append the list it wants to test. Cases
// that need a different items or scientists value must write the whole record out, since a macro's
// keys cannot be overridden.
#define BASE_KEYS "lon: 0, lat: 0, name: B, items: {}, scientists: 0, engineers: 0, inBattlescape: false, " \
				  "retaliationTarget: false"
// Kept apart from the plain body because the order matters: a case places its own lists before it
// or after it, and leaving it out gives a save that is cut short.
#define STRATEGY "alienStrategy: {regions: {}}\n"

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
countries:
  - {type: STR_LANDIA, funding: [10, 20], activityKeru: [0], activityAlien: [0]}
  - {type: STR_GONE, funding: [1], activityKeru: [0], activityAlien: [0]}
regions:
  - {type: STR_NORTH, activityKeru: [0], activityAlien: [0]}
  - {type: STR_GONE, activityKeru: [0], activityAlien: [0]}
alienMissions:
  - {type: STR_ALIEN_RESEARCH, region: STR_NORTH, race: STR_GREY, nextWave: 1, nextUfoCounter: 0, spawnCountdown: 0, liveUfos: 0, uniqueID: 2}
ufos:
  - {type: STR_SCOUT, id: 3, lon: 0.5, lat: 0.25, )" SPEEDS R"(, damage: 0, altitude: STR_HIGH_UC, direction: STR_NORTH, status: 0, mission: 2}
  - {type: STR_GONE, id: 9, lon: 0, lat: 0, )" SPEEDS R"(, damage: 0, altitude: STR_HIGH_UC, direction: STR_NORTH, status: 0, mission: 9}
waypoints: [{lon: 0.2, lat: 0.3, id: 1}]
terrorSites: [{lon: 0.4, lat: 0.1, id: 1, race: STR_GREY, secondsRemaining: 600}]
alienBases: [{lon: -0.4, lat: 0.6, id: 2, race: STR_GREY, discovered: true}]
bases:
  - lon: 1.25
    lat: -0.5
    name: Alpha
    facilities: [{type: LIFT, x: 2, y: 2}, {type: HANGAR, x: 0, y: 0}, {type: LAB, x: 1, y: 2}, {type: WORKSHOP, x: 2, y: 1}]
    crafts:
      - {type: TRANSPORT, id: 1, lon: 1.25, lat: -0.5, )" SPEEDS R"(, fuel: 0, damage: 0, items: {}, status: STR_OUT, dest: {type: STR_UFO, id: 3}}
    soldiers: [{id: 1, name: S, )" SOLDIER_KEYS R"(, armor: STR_NONE_UC, craft: {type: TRANSPORT, id: 1}}]
    items: {SMALL: 10, GONE: 3}
    scientists: 4
    engineers: 3
    inBattlescape: false
    retaliationTarget: false
    research: [{project: THEORY, assigned: 2, spent: 0, cost: 100}]
    productions: [{item: GADGET, assigned: 2, spent: 0, amount: 1, infinite: false}]
    transfers: [{hours: 5, engineers: 1}, {hours: 5, itemId: CRATE, itemQty: 1}]
discovered: [LIVE_ALIEN, GONE]
poppedResearch: [GONE, THEORY]
alienStrategy: {regions: {}}
deadSoldiers: [{id: 2, name: D, )" SOLDIER_KEYS R"(, armor: STR_NONE_UC}]
)";

/// The keys of a body that every save has, with neutral values.
const char *const plainBody = R"(difficulty: 0
monthsPassed: -1
graphRegionToggles: ""
graphCountryToggles: ""
graphFinanceToggles: ""
rng: 5
funds: []
maintenance: []
researchScores: []
incomes: []
expenditures: []
warned: false
globeLon: 0
globeLat: 0
globeZoom: 0
ids: {}
)";

/// A save of plainBody with each key of changes given its value instead (or left out
/// for an empty value), then more.
std::string plainSave(const std::vector<std::pair<std::string, std::string>> &changes, const std::string &more = STRATEGY)
{
	std::string text = "name: x\n---\n";
	std::istringstream lines(plainBody);
	for (std::string line; std::getline(lines, line);)
	{
		// The key is the text before the first colon, which works because plainBody holds one
		// top-level key per line. A change whose key is not in plainBody has no effect and gives
		// no error.
		const std::string key = line.substr(0, line.find(':'));
		bool changed = false;
		for (const auto &change : changes)
		{
			if (change.first == key)
			{
				// Set for an empty value too, so that the original line is not copied further
				// down. With {"difficulty", ""} the key vanishes from the save, whereas
				// {"difficulty", "2"} writes "difficulty: 2" in its place.
				changed = true;
				if (!change.second.empty())
					text += key + ": " + change.second + "\n";
			}
		}
		if (!changed)
			text += line + "\n";
	}
	return text + more;
}

// Field initialisers capture the global seed and option when the fixture is built, and the
// destructor puts them back, even if a failed ASSERT ends a test early. Tests may therefore reseed
// and flip the option freely.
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

// Fixture that points the game's user folder at a temporary directory, so file names given to load
// and save land there. Files written through user are saves; rule and language files go to data
// instead, which keeps them out of the save lists.
struct SaveFile : CampaignRules
{
	SeedGuard seed;
	TempDir user;
	std::string oldUser;

	void SetUp() override
	{
		// The base must be set up first, because the next line loads the extra rules into the
		// rules object it provides.
		CampaignRules::SetUp();
		rules->loadFile(data.write("Ruleset/extra.rul", extraRules));
		oldUser = Options::userFolder;
		Options::userFolder = user.path();
	}
	void TearDown() override
	{
		// The option is global and would otherwise still name this test's directory when the next
		// test runs. This happens before the user member is destroyed.
		Options::userFolder = oldUser;
		CampaignRules::TearDown();
	}
	// The rules are lent as a raw pointer and stay owned by the fixture. If loading throws, the
	// half-built campaign is destroyed with its unique_ptr and the exception goes on to the
	// caller.
	std::unique_ptr<Campaign> load(const std::string &file)
	{
		auto campaign = std::make_unique<Campaign>();
		campaign->load(file, rules.get());
		return campaign;
	}
	// Turns the outcome of a load into text, with an empty string meaning that it succeeded. Only
	// the engine's Exception is caught: an exception of an unrelated type, such as one from the
	// YAML library, escapes and fails the test, so the loader has to convert those.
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

// Keeps the order of the keys in the document, so comparing the result with a list checks the
// order in which a save is written as well as which keys it has.
std::vector<std::string> keysOf(const YAML::Node &node)
{
	std::vector<std::string> keys;
	for (YAML::const_iterator i = node.begin(); i != node.end(); ++i)
		keys.push_back(i->first.as<std::string>());
	return keys;
}

TEST_F(SaveFile, HandWrittenSaveLoadsAndDropsWhatTheRulesLack)
{
	// Without this the load could keep the current generator state, and the check for seed
	// 123456789 below would depend on the option's earlier value.
	Options::newSeedOnLoad = false;
	user.write("hand.sav", handSave);
	auto campaign = load("hand.sav");
	// In the raw string the escape stays as typed and the YAML parser decodes it inside the double
	// quotes, while in this literal the compiler does. Equality shows that the name survives as a
	// wide string.
	EXPECT_EQ(campaign->getName(), L"Orbit \u00c9");
	EXPECT_EQ(campaign->getTime()->getDay(), 14);
	EXPECT_EQ(campaign->getTime()->getMinute(), 7);
	EXPECT_EQ(campaign->getDifficulty(), 2);
	// The current balance is the last entry of the list: funds: [5000, 6000] gives 6000, with both
	// months kept.
	EXPECT_EQ(campaign->getFunds(), 6000);
	EXPECT_EQ(campaign->getFundsList().size(), 2u);
	EXPECT_DOUBLE_EQ(campaign->getGlobeLongitude(), 0.1);
	EXPECT_EQ(campaign->getIds().at("STR_UFO"), 4);
	EXPECT_EQ(RNG::getSeed(), 123456789u);
	// Each of the country, region and ufo lists has one known record and one STR_GONE, so one must
	// remain. ASSERT is used where the list is indexed later, to stop before reading a missing
	// element.
	ASSERT_EQ(campaign->getCountries()->size(), 1u);
	EXPECT_EQ(campaign->getRegions()->size(), 1u);
	ASSERT_EQ(campaign->getUfos()->size(), 1u);
	EXPECT_EQ((*campaign->getUfos())[0]->getId(), 3);
	ASSERT_EQ(campaign->getAlienMissions().size(), 1u);
	// The ufo's "mission: 2" is resolved to the mission object with uniqueID 2, so the pointers
	// are compared. The dropped STR_GONE ufo names mission 9, which no record has, yet the load
	// succeeds; on a ufo of a known type that number is an error, as the bad saves test shows.
	EXPECT_EQ((*campaign->getUfos())[0]->getMission(), campaign->getAlienMissions()[0]);
	ASSERT_EQ(campaign->getBases()->size(), 1u);
	Base *base = (*campaign->getBases())[0];
	// The save holds 3 of this item, but the rules do not know it, so its count reads 0 instead of
	// failing the load.
	EXPECT_EQ(base->getItems()->getItem("GONE"), 0);
	EXPECT_EQ(base->getItems()->getItem("SMALL"), 10);
	EXPECT_EQ(base->getTransfers()->size(), 2u);
	ASSERT_EQ(campaign->getDiscoveredResearch().size(), 1u);
	EXPECT_EQ(campaign->getDiscoveredResearch()[0]->getName(), "LIVE_ALIEN");
	ASSERT_EQ(campaign->getPoppedResearch().size(), 1u);
	EXPECT_EQ(campaign->getPoppedResearch()[0]->getName(), "THEORY");
	EXPECT_EQ(campaign->getDeadSoldiers()->size(), 1u);
	// References are stored as a type and an id and must come back as pointers to the very objects
	// in the lists. The soldier's {TRANSPORT, 1} finds the base's craft, and the craft's
	// destination {STR_UFO, 3} finds the scout with id 3, although its record's own type is
	// STR_SCOUT.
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
	// Puts the ironman key into the header, which an ordinary campaign leaves out. The toggles
	// below get a non-empty value so that the round trip has something to lose.
	campaign->setIronman(true);
	campaign->setGraphFinanceToggles("01");
	campaign->save("first.sav");
	auto copy = load("first.sav");
	copy->save("second.sav");
	const std::string first = user.read("first.sav");
	// The first file has already lost the STR_GONE records, so comparing it with the second,
	// rather than with the hand-written text, isolates the writer and loader from dropping.
	EXPECT_EQ(first, user.read("second.sav"));
	EXPECT_FALSE(PlatformFiles::fileExists(user.path() + "first.sav.bak"));

	const std::vector<YAML::Node> docs = YAML::LoadAll(first);
	ASSERT_EQ(docs.size(), 2u);
	// The header has no turn or mission key because no battle is running. Adding a key to the
	// writer, or moving one, makes these two comparisons fail.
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
	// Emptied so that the file holds an empty balance list, which has to be written as an empty
	// sequence and be read back without leaving the campaign lacking a current month.
	campaign.getFundsList().clear();
	campaign.save("empty.sav");
	const std::vector<YAML::Node> docs = YAML::LoadAll(user.read("empty.sav"));
	ASSERT_EQ(docs.size(), 2u);
	// Looking up a missing key in a const node gives an undefined node, which converts to false,
	// so this tests for absence and not for a false value.
	EXPECT_FALSE(docs[0]["ironman"]);
	EXPECT_FALSE(docs[0]["turn"]);
	for (const char *absent : {"countries", "bases", "ufos", "discovered", "deadSoldiers", "battleGame"})
		EXPECT_FALSE(docs[1][absent]) << absent;
	// Keys that stay must keep their type when empty: a bare "funds:" would be read as null, not
	// as a list.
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
		// The saved seed comes back for an ironman save even with newSeed set, and for an ordinary
		// save only when newSeed is off.
		bool ironman, newSeed, restored;
	} cases[] = {{false, false, true}, {false, true, false}, {true, true, true}};
	for (const auto &c : cases)
	{
		std::string save = handSave;
		// The first "---" ends the header, so inserting in front of it adds the key to the header
		// document and not to the body.
		if (c.ironman)
			save.insert(save.find("---"), "ironman: true\n");
		user.write("rng.sav", save);
		Options::newSeedOnLoad = c.newSeed;
		// A seed that differs from the one in the save. If the load leaves the generator alone it
		// still reads 42, otherwise it reads 123456789.
		RNG::setSeed(42);
		auto campaign = load("rng.sav");
		EXPECT_EQ(campaign->isIronman(), c.ironman);
		EXPECT_EQ(RNG::getSeed(), c.restored ? 123456789u : 42u) << c.ironman << c.newSeed;
	}
}

TEST_F(SaveFile, BadSavesGiveAnExceptionNamingTheFileAndKeepTheGenerator)
{
	// With the option off, a successful load would set the seed from the save. That makes the
	// check after each failure meaningful: a loader that restored the generator before finding the
	// fault would leave 5, the rng value of plainBody, instead of 42.
	Options::newSeedOnLoad = false;
	// Valid apart from mission 9, which no record in these saves provides.
	const std::string ufo = "{type: STR_SCOUT, id: 1, lon: 0, lat: 0, " SPEEDS
							", damage: 0, altitude: STR_HIGH_UC, direction: STR_NORTH, status: 0, mission: 9}";
	const std::string base = "bases: [{" BASE_KEYS ", facilities: [{type: LIFT, x: 0, y: 0}]}]\n";
	std::string rank9 = SOLDIER_KEYS;
	// The 7 is the length of "rank: 0", so exactly that pair is swapped and the other keys remain
	// valid.
	rank9.replace(rank9.find("rank: 0"), 7, "rank: 9");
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
		{"wrong.sav", plainSave({{"funds", "many"}}), "wrong.sav: "},
		{"entry.sav", plainSave({}, "ufos: [7]\n" STRATEGY), "entry.sav: ufos[0] is not a map"},
		{"list.sav", plainSave({}, "bases: 7\n" STRATEGY), "list.sav: bases is not a list"},
		{"clock.sav", "name: x\ntime: {hour: abc}\n" + plainSave({}).substr(8), "clock.sav: time: hour is not a whole number"},
		{"noclock.sav", "name: x\ntime: abc\n" + plainSave({}).substr(8), "noclock.sav: time: abc is not a map"},
		{"battle.sav", plainSave({}, STRATEGY "battleGame: {}\n"), "battle.sav: "},
		{"mission.sav", plainSave({{"monthsPassed", "1"}}, "ufos: [" + ufo + "]\n" STRATEGY),
			"mission.sav: Unknown mission, save file is corrupt."},
		// A stray ',' where a document's value begins once made the loader take documents
		// without end.
		{"comma.sav", "name: x\n---\n,\n", "comma.sav: unexpected text at line 3, column 1"},
		{"after.sav", plainSave({}) + "---\n,\n", "after.sav: unexpected text at line 21, column 1"},
		{"scalarcomma.sav", "name: x\n---\n\"x\" ,\n", "scalarcomma.sav: unexpected text at line 3, column 5"},
		// A few nested aliases once stood for a quarter of a million vehicles.
		{"alias.sav", plainSave({{"funds", "&f [1, 2]"}, {"incomes", "*f"}}),
			"alias.sav: an alias at line 12, column 10; saves never hold one"},
		{"headeralias.sav", "name: &n x\nbuild: *n\n---\n" + plainSave({}).substr(12),
			"headeralias.sav: an alias at line 2, column 8"},
		// Cut short, or a key lost by hand: refused rather than read as part of a campaign.
		{"cut.sav", plainSave({}, ""), "cut.sav: the key 'alienStrategy' is missing"},
		{"nodifficulty.sav", plainSave({{"difficulty", ""}}), "nodifficulty.sav: the key 'difficulty' is missing"},
		{"nested.sav", plainSave({}, "bases: [{" BASE_KEYS ", facilities: [{type: LIFT, x: 0}]}]\n" STRATEGY),
			"nested.sav: the key 'bases[0].facilities[0].y' is missing"},
		{"stats.sav", plainSave({}, STRATEGY "deadSoldiers: [{id: 1, name: D, " SOLDIER_KEYS ", death: {time: {second: 0}}}]\n"),
			"stats.sav: the key 'deadSoldiers[0].death.time.minute' is missing"},
		// Values the game cannot work with are refused with their key.
		{"difficulty.sav", plainSave({{"difficulty", "-7"}}), "difficulty.sav: 'difficulty' -7 is out of range (0 to 4)"},
		{"months.sav", plainSave({{"monthsPassed", "-2"}}), "months.sav: 'monthsPassed' -2 is out of range (-1 to "},
		{"ids.sav", plainSave({{"ids", "{STR_UFO: -1}"}}), "ids.sav: 'ids' STR_UFO -1 is out of range (0 or more)"},
		{"facility.sav", plainSave({}, "bases: [{" BASE_KEYS ", facilities: [{type: LIFT, x: 1000000, y: 0}]}]\n" STRATEGY),
			"facility.sav: 'x' 1000000 is out of range (0 to 5)"},
		{"items.sav", plainSave({}, "bases: [{lon: 0, lat: 0, name: B, items: {SMALL: -3}, scientists: 0, engineers: 0, "
									"inBattlescape: false, retaliationTarget: false}]\n" STRATEGY),
			"items.sav: item SMALL: quantity -3 is out of range (0 or more)"},
		{"staff.sav", plainSave({}, "bases: [{lon: 0, lat: 0, name: B, items: {}, scientists: -1, engineers: 0, "
									"inBattlescape: false, retaliationTarget: false}]\n" STRATEGY),
			"staff.sav: 'scientists' -1 is out of range (0 or more)"},
		{"position.sav", plainSave({}, "waypoints: [{lon: .nan, lat: 0, id: 1}]\n" STRATEGY),
			"position.sav: 'lon' .nan is out of range (a finite number)"},
		{"rank.sav", plainSave({}, STRATEGY "deadSoldiers: [{id: 1, name: D, " + rank9 + "}]\n"),
			"rank.sav: 'rank' 9 is out of range (0 to 5)"},
		{"status.sav", plainSave({}, "ufos: [{type: STR_SCOUT, id: 1, lon: 0, lat: 0, " SPEEDS ", damage: 0, "
									 "altitude: STR_HIGH_UC, direction: STR_NORTH, status: 7}]\n" STRATEGY),
			"status.sav: 'status' 7 is out of range (0 to 3)"},
		{"craft.sav", plainSave({}, "bases: [{" BASE_KEYS ", crafts: [{type: TRANSPORT, id: 1, lon: 0, lat: 0, " SPEEDS
									", fuel: 0, damage: 0, items: {}, status: STR_FLYING}]}]\n" STRATEGY),
			"craft.sav: 'status' STR_FLYING is out of range (STR_READY, STR_OUT, STR_REPAIRS, STR_REARMING, STR_REFUELLING)"},
		{"transfer.sav", plainSave({}, "bases: [{" BASE_KEYS ", transfers: [{hours: -5, engineers: 1}]}]\n" STRATEGY),
			"transfer.sav: 'hours' -5 is out of range (0 or more)"},
	};
	for (const auto &c : cases)
	{
		user.write(c.name, c.text);
		RNG::setSeed(42);
		// Compares just the length of the expected text. A save that loads without error yields an
		// empty string, which differs from each expected message, so an unexpected success fails
		// here as well.
		EXPECT_EQ(loadError(c.name).substr(0, c.message.size()), c.message) << c.name;
		EXPECT_EQ(RNG::getSeed(), 42u) << c.name;
	}
	// This file was not written, so the failure comes from opening it, and the message must still
	// say which save was meant.
	EXPECT_NE(loadError("missing.sav").find("missing.sav"), std::string::npos);
	// The same record without the fault loads.
	user.write("good.sav", plainSave({}, base + STRATEGY));
	// Shows that the base keys and a lift at 0, 0 are acceptable, so the refusals of similar bases
	// above come from the one value each of them changes.
	EXPECT_EQ(loadError("good.sav"), "");
}

TEST_F(SaveFile, SaveCutShortAnywhereBeforeItsLastPartIsRefused)
{
	user.write("hand.sav", handSave);
	auto campaign = load("hand.sav");
	campaign->save("whole.sav");
	const std::string whole = user.read("whole.sav");
	// What follows the alien strategy is a list that an early end only shortens.
	const size_t strategy = whole.find("\nalienStrategy:");
	ASSERT_NE(strategy, std::string::npos);
	int cuts = 0;
	// Tries the file cut after each line, keeping the newline. The cut right before alienStrategy
	// is excluded by end < strategy; the cut.sav entry of the bad saves test covers that one. All
	// these cuts lack at least the strategy key, even when the remaining YAML is well formed.
	for (size_t end = whole.find('\n'); end < strategy; end = whole.find('\n', end + 1))
	{
		user.write("cut.sav", whole.substr(0, end + 1));
		EXPECT_NE(loadError("cut.sav"), "") << whole.substr(0, end + 1);
		++cuts;
	}
	// Guards the loop itself: if the save became very short, the checks above would pass having
	// tried almost nothing.
	EXPECT_GT(cuts, 100);
	// A dead soldier's record cut short is refused as well.
	const size_t dead = whole.find("\ndeadSoldiers:");
	ASSERT_NE(dead, std::string::npos);
	// Starts at the newline that ends the deadSoldiers line and stops at the file's last one,
	// where end + 1 equals the size, so the complete save is not tried. The hand-written save has
	// one dead soldier, so each cut falls inside that record and not between two records.
	for (size_t end = whole.find('\n', dead + 1); end + 1 < whole.size(); end = whole.find('\n', end + 1))
	{
		user.write("cut.sav", whole.substr(0, end + 1));
		EXPECT_NE(loadError("cut.sav"), "") << whole.substr(dead, end + 1 - dead);
	}
}

TEST_F(SaveFile, SavesThatCannotBeReadSafelyAreRefusedAndNotListed)
{
	Language language;
	user.write("good.sav", plainSave({}));
	// The lists read the header alone: an alias there is refused as well.
	user.write("alias.sav", "name: &n [a, b]\nrulesets: *n\n---\n" + plainSave({}).substr(12));
	// Opening a pipe for reading blocks until a writer appears, so the loader has to look at the
	// file type first; otherwise this test would hang instead of failing.
	ASSERT_EQ(::mkfifo((user.path() + "pipe.sav").c_str(), 0644), 0);
	// The link leads to a device that yields bytes without end, so the type that counts is that of
	// the link's target.
	ASSERT_EQ(::symlink("/dev/zero", (user.path() + "zero.sav").c_str()), 0);
	ASSERT_EQ(::mkdir((user.path() + "folder.sav").c_str(), 0755), 0);
	{
		// Sparse: the size is what counts, not what the disk holds.
		std::ofstream big(user.path() + "big.sav", std::ios::binary);
		// 64 << 20 is 67108864. Seeking one past that and writing one byte gives a size of
		// 67108866, just over the limit. The block closes the stream so that the size is final
		// before the load.
		big.seekp((std::streamoff(64) << 20) + 1);
		big.put('\n');
	}
	for (const char *name : {"pipe.sav", "zero.sav", "folder.sav"})
		EXPECT_NE(loadError(name).find("is not a regular file"), std::string::npos) << name << loadError(name);
	EXPECT_NE(loadError("big.sav").find("is larger than 67108864 bytes"), std::string::npos) << loadError("big.sav");
	// Asking for one save's information reports the problem, while the list below skips the same
	// file and carries on.
	EXPECT_THROW(Campaign::getSaveInfo("alias.sav", &language), Exception);
	const std::vector<SaveListEntry> saves = Campaign::getList(&language, true);
	// Five of the six entries written above are unreadable as saves, and a single one of them must
	// not empty or abort the list.
	ASSERT_EQ(saves.size(), 1u);
	EXPECT_EQ(saves[0].fileName, "good.sav");
}

TEST_F(SaveFile, DocumentMarkersAroundTheDocumentsAreAccepted)
{
	// Difficulty 2 differs from the 0 a new campaign has, so the result proves that the body was
	// taken from the right document.
	const std::string body = plainSave({{"difficulty", "2"}}).substr(12);
	// Three layouts: a directive with a marker before the header, a trailing marker that opens an
	// empty third document, and explicit "..." end markers. None of them may count as a missing or
	// extra document.
	for (const std::string &text : {"%YAML 1.2\n---\nname: x\n---\n" + body, "name: x\n---\n" + body + "---\n",
			 "name: x\n...\n---\n" + body + "...\n"})
	{
		user.write("marked.sav", text);
		EXPECT_EQ(load("marked.sav")->getDifficulty(), 2) << text;
	}
}

TEST_F(SaveFile, NameFallsBackToTheFileName)
{
	// Cutting 8 characters removes the name line but keeps the marker. The fallback is the file
	// name with its extension.
	user.write("nameless.sav", "version: \"1.0\"\n" + plainSave({}).substr(8));
	EXPECT_EQ(load("nameless.sav")->getName(), L"nameless.sav");
}

TEST_F(SaveFile, SaveWritesExactlyTheNamedFileAndAFailureNamesOnlyTheSave)
{
	Campaign campaign;
	campaign.save("keep.sav");
	const std::string old = user.read("keep.sav");
	// Makes the next save differ from the one on disk, so a partial or complete overwrite during
	// the failed attempt would show.
	campaign.setDifficulty(4);
	{
		// A full disk, as far as the writer can tell.
		FileSizeLimit full(16);
		try
		{
			campaign.save("keep.sav");
			FAIL() << "no exception";
		}
		catch (const Exception &e)
		{
			// rfind with position 0 tests for a prefix; what follows is the system's reason and is
			// left open.
			EXPECT_EQ(std::string(e.what()).rfind("Failed to save keep.sav", 0), 0u) << e.what();
		}
	}
	// A failed save must leave the previous file intact and, as the listing shows, no temporary
	// file beside it.
	EXPECT_EQ(user.read("keep.sav"), old);
	EXPECT_EQ(PlatformFiles::listFolder(user.path(), ""), (std::vector<std::string>{"keep.sav"}));

	// The writer makes no copy of its own: a folder where one would go is no hindrance.
	ASSERT_EQ(::mkdir((user.path() + "keep.sav.bak").c_str(), 0755), 0);
	campaign.save("keep.sav");
	std::vector<std::string> written;
	for (const auto &entry : std::filesystem::directory_iterator(user.path()))
		written.push_back(entry.path().filename().string());
	// A directory iterator gives no particular order, so the names are sorted before they are
	// compared.
	std::sort(written.begin(), written.end());
	EXPECT_EQ(written, (std::vector<std::string>{"keep.sav", "keep.sav.bak"}));
	EXPECT_EQ(load("keep.sav")->getDifficulty(), campaign.getDifficulty());

	// Returns the message, or a fixed text if saving succeeded. Both returns build a std::string
	// because a lambda without a declared return type needs them to agree.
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
	EXPECT_EQ(failure("keep.sav.bak"), "Failed to save keep.sav.bak: Is a directory");
	// Renaming onto a folder fails, and the writer must not remove the folder to make room.
	EXPECT_TRUE(std::filesystem::is_directory(user.path() + "keep.sav.bak"));
	// TearDown restores the option, so pointing it at a missing folder affects just the rest of
	// this test. The message below shows the save's name without this path.
	Options::userFolder = user.path() + "no/such/folder/";
	EXPECT_EQ(failure("x.sav"), "Failed to save x.sav: No such file or directory");
}

TEST_F(SaveFile, SavingNeverWritesThroughALinkNorOutsideTheFolder)
{
	TempDir elsewhere;
	const std::string victim = elsewhere.write("victim.txt", "precious");
	Campaign campaign;
	// Links at the names a save writes before its rename, and at the save itself.
	for (const char *name : {"linked.sav.bak", "linked.sav.tmp", "linked.sav.bak.tmp", "linked.sav"})
		ASSERT_EQ(::symlink(victim.c_str(), (user.path() + name).c_str()), 0) << name;
	campaign.save("linked.sav");
	// A writer that opened one of the linked names in the ordinary way would follow the link and
	// overwrite this file.
	EXPECT_EQ(elsewhere.read("victim.txt"), "precious");
	EXPECT_EQ(load("linked.sav")->getDifficulty(), 0);
	struct stat info;
	// lstat examines the name itself where stat would follow a link, so a regular file here means
	// that the link was replaced and not written through.
	ASSERT_EQ(::lstat((user.path() + "linked.sav").c_str(), &info), 0);
	EXPECT_TRUE(S_ISREG(info.st_mode));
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
	// The quick save is a full save with an ironman header, used for the reserved slot and the
	// "(Iron)" suffix.
	std::string ironman = handSave;
	ironman.insert(ironman.find("---"), "ironman: true\n");
	user.write(Campaign::QUICKSAVE, ironman);
	user.write("battle.sav", "name: Fight\nmission: STR_TERROR_MISSION\nturn: 3\nrulesets: [a, b]\n");
	// Only the header is read, so a save with one document is still listed.
	user.write("plain.sav", "time: {minute: 5}\n");
	// The unclosed list makes the header unparsable, so this file is left out of both lists;
	// other.txt is left out although its content is a valid header.
	user.write("broken.sav", "name: [\n");
	user.write("other.txt", "name: x\n");

	const std::vector<SaveListEntry> saves = Campaign::getList(&language, false);
	// Of the five files, broken.sav and other.txt do not qualify and the quick save is held back
	// because reserved slots were not asked for.
	ASSERT_EQ(saves.size(), 2u);
	EXPECT_EQ(saves[0].fileName, "battle.sav");
	EXPECT_EQ(saves[0].displayName, L"Fight");
	// A header with a mission and a turn is described by its battle instead of its date.
	EXPECT_EQ(saves[0].details, L"Battle: Terror, Turn 3");
	EXPECT_EQ(saves[0].mods, (std::vector<std::string>{"a", "b"}));
	// Without a name the list shows the file name minus its extension, unlike a loaded campaign,
	// which keeps the extension.
	EXPECT_EQ(saves[1].displayName, L"plain");
	EXPECT_FALSE(saves[1].reserved);
	// The header gives just minute 5, and the other parts keep the clock's starting values. The
	// list tolerates this, whereas loading refuses a save with missing body keys.
	EXPECT_EQ(saves[1].details, L"World: 1st Jan 1999, 12:05");

	const std::vector<SaveListEntry> all = Campaign::getList(&language, true);
	ASSERT_EQ(all.size(), 3u);
	// With reserved slots included, the quick save comes first and is shown under its translated
	// slot name, not the name stored in its header.
	EXPECT_EQ(all[0].fileName, "_quick_.asav");
	EXPECT_EQ(all[0].displayName, L"Quick");
	EXPECT_TRUE(all[0].reserved);
	// Minute 7 is padded to two digits and hour 9 is not; day 14 takes its ending from
	// STR_DATE_FOURTH.
	EXPECT_EQ(all[0].details, L"World: 14th Feb 2000, 9:07 (Iron)");
	EXPECT_GT(all[0].timestamp, 0);
}

}
