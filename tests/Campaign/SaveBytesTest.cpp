/*
 * Pins the exact bytes of saved campaigns. A save text is written to a temporary user folder,
 * loaded into a campaign and saved again, and the result is compared by size and 64-bit hash. The
 * same output then goes through the block reader and the library parser, which must agree. The
 * fixture redirects the user folder and fixes the seed behaviour, both of which are global, and
 * puts them back afterwards. Any change to key order, quoting or number format shows up as a
 * different hash.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include "Campaign/Base.h"
#include "Campaign/BlockReader.h"
#include "Campaign/Campaign.h"
#include "Campaign/SaveNode.h"
#include "Campaign/Ufo.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Support/TempDir.h"
#include "fixtures/LargeCampaign.h"
#include "Rules/Ruleset.h"
#include "CampaignRules.h"

using namespace Orvane;

namespace
{

// SetUp loads this on top of the rules CampaignRules provides, so that names in the saves below,
// such as STR_SCOUT, P0 and STR_RIGHT_HAND, have rules to refer to.
const char *const richRules = R"(
countries:
  - {type: STR_LANDIA}
  - {type: STR_OTHERLAND}
regions:
  - {type: STR_NORTH}
ufos:
  - {type: STR_SCOUT}
alienMissions:
  - {type: STR_ALIEN_RESEARCH, points: 5}
ufoTrajectories:
  - {id: P0, waypoints: [[0, 0, 10]]}
invs:
  - {id: STR_RIGHT_HAND}
)";

// This is a plain string literal, so it can stand between pieces of a raw string: the raw string
// is closed, the macro named, and a new raw string opened. The compiler joins adjacent literals
// into one text. A macro name written inside the raw string would stay as it is.
#define STATS "{tu: 50, stamina: 40, health: 30, bravery: 20, reactions: 30, firing: 40, throwing: 50, strength: 20, " \
			  "psiStrength: 30, psiSkill: 0, melee: 20, nightvision: 0}"
// It holds the inside of a map without braces, so each use must supply the commas around it. The
// values include one very small double and one that needs 17 digits to read back exactly.
#define SPEEDS "speedLon: 1e-20, speedLat: -0.30000000000000004, speedRadian: 0.0001, speed: 700"

/// Every key a save may hold, with values that need the writer's care: texts that must
/// be quoted, doubles of every length, the largest numbers.
const char *const richSave = R"(name: "Orbit: \u00c9 #1"
time: {second: 5, minute: 7, hour: 9, weekday: 3, day: 14, month: 2, year: 2000}
ironman: true
---
difficulty: 4
monthsPassed: 7
graphRegionToggles: "01"
graphCountryToggles: "null"
graphFinanceToggles: " 1 "
rng: 18446744073709551615
funds: [-2147483648, 2147483647, 0]
maintenance: [100, 0]
researchScores: [3, 4]
incomes: [7, 8]
expenditures: [9, 10]
warned: true
globeLon: 1e16
globeLat: -1.2345678901234567
globeZoom: 5
ids: {STR_UFO: 4, STR_SOLDIER: 3, "odd: key": 7}
countries:
  - {type: STR_LANDIA, funding: [10, 20], activityKeru: [0, 5], activityAlien: [1], pact: true}
  - {type: STR_OTHERLAND, funding: [], activityKeru: [], activityAlien: [0], newPact: true}
regions:
  - {type: STR_NORTH, activityKeru: [0], activityAlien: [3, 4]}
alienBases: [{lon: -0.4, lat: 0.6, id: 2, race: STR_PALID, discovered: true, inBattlescape: true}]
alienMissions:
  - {type: STR_ALIEN_RESEARCH, region: STR_NORTH, race: STR_PALID, nextWave: 1, nextUfoCounter: 2, spawnCountdown: 30, liveUfos: 3, uniqueID: 2, alienBase: 2}
  - {type: STR_GONE, region: STR_NORTH, race: STR_PALID, nextWave: 0, nextUfoCounter: 0, spawnCountdown: 0, liveUfos: 0, uniqueID: 5}
ufos:
  - {type: STR_SCOUT, id: 3, crashId: 2, lon: 0.5, lat: 0.25, )" SPEEDS R"(, damage: 10, altitude: STR_GROUND, direction: STR_NORTH_EAST, status: 2, detected: true, hyperDetected: true, secondsRemaining: 600, inBattlescape: true, mission: 2, trajectory: P0, trajectoryPoint: 1, dest: {lon: 3.3, lat: -0.0000001}}
  - {type: STR_SCOUT, id: 4, landId: 6, lon: 6.283185307179586, lat: -0, speedLon: 0, speedLat: 0, speedRadian: 0, speed: 0, damage: 0, altitude: STR_HIGH_UC, direction: STR_NONE_UC, status: 1, mission: 5}
waypoints: [{lon: 0.2, lat: 0.3, id: 1}]
terrorSites: [{lon: 0.4, lat: 0.1, id: 1, race: STR_PALID, secondsRemaining: 600, inBattlescape: true}, {lon: 1, lat: 1, id: 2, race: STR_VORRIN}]
bases:
  - lon: 1.25
    lat: -0.5
    name: " Alpha"
    facilities: [{type: LIFT, x: 2, y: 2}, {type: HANGAR, x: 0, y: 0, buildTime: 3}, {type: LAB, x: 1, y: 2}, {type: WORKSHOP, x: 2, y: 1}, {type: HANGAR, x: 4, y: 4}]
    crafts:
      - {type: INTERCEPTOR, id: 1, lon: 1.25, lat: -0.5, )" SPEEDS R"(, fuel: 5, damage: 1, items: {}, status: STR_OUT, dest: {type: STR_UFO, id: 3}, weapons: [{type: 0}, {type: CANNON, ammo: 20, rearming: true}], lowFuel: true, mission: true, interceptionOrder: 2, takeoff: 3, name: "Sky-1: \u00fc"}
      - {type: TRANSPORT, id: 2, lon: 1.25, lat: -0.5, )" SPEEDS R"(, fuel: 0, damage: 0, items: {CRATE: 2, SMALL: 1}, status: STR_READY, vehicles: [{type: TANK, ammo: 7, size: 6}], dest: {type: STR_WAYPOINT, id: 1}, inBattlescape: true}
      - {type: TRANSPORT, id: 3, lon: 1, lat: 2, )" SPEEDS R"(, fuel: 0, damage: 0, items: {}, status: STR_REPAIRS, dest: {type: STR_TERROR_SITE, id: 1}}
      - {type: TRANSPORT, id: 4, lon: 1, lat: 2, )" SPEEDS R"(, fuel: 0, damage: 0, items: {}, status: STR_REARMING, dest: {type: STR_ALIEN_BASE, id: 2}}
      - {type: TRANSPORT, id: 5, lon: 1, lat: 2, )" SPEEDS R"(, fuel: 0, damage: 0, items: {}, status: STR_REFUELLING, dest: {type: STR_BASE, id: 0}}
    soldiers:
      - {id: 1, name: "O'Brien", initialStats: )" STATS R"(, currentStats: )" STATS R"(, rank: 5, gender: 1, look: 3, missions: 9, kills: 8, recovery: 4, armor: STR_NONE_UC, psiTraining: true, improvement: 2, psiStrImprovement: 1, craft: {type: TRANSPORT, id: 2}, equipmentLayout: [{itemType: SMALL, slot: STR_RIGHT_HAND, slotX: 1, slotY: 2, ammoItem: CRATE, fuseTimer: 3}, {itemType: CRATE, slot: STR_RIGHT_HAND}]}
      - {id: 2, name: "null", initialStats: )" STATS R"(, currentStats: )" STATS R"(, rank: 0, gender: 0, look: 0, missions: 0, kills: 0, armor: STR_NONE_UC, improvement: 0, psiStrImprovement: 0}
    items: {SMALL: 10, CANNON_ROUNDS: 3}
    scientists: 4
    engineers: 3
    inBattlescape: true
    retaliationTarget: true
    research: [{project: THEORY, assigned: 2, spent: 0, cost: 100}]
    productions: [{item: GADGET, assigned: 2, spent: 0, amount: 1, infinite: false}, {item: GADGET, assigned: 1, spent: 5, amount: 999, infinite: true, sell: true}]
    transfers:
      - {hours: 5, engineers: 1}
      - {hours: 6, scientists: 2, delivered: true}
      - {hours: 7, itemId: CRATE, itemQty: 1}
      - {hours: 8, soldier: {id: 7, name: "Walker #2", initialStats: )" STATS R"(, currentStats: )" STATS R"(, rank: 1, gender: 0, look: 0, missions: 0, kills: 0, armor: STR_NONE_UC, improvement: 0, psiStrImprovement: 0}}
      - {hours: 9, craft: {type: INTERCEPTOR, id: 9, lon: 0, lat: 0, )" SPEEDS R"(, fuel: 0, damage: 0, items: {}, status: STR_READY, dest: {type: STR_BASE, id: 0}}}
  - lon: 0
    lat: 0
    name: Empty
    items: {}
    scientists: 0
    engineers: 0
    inBattlescape: false
    retaliationTarget: false
discovered: [LIVE_ALIEN, THEORY]
poppedResearch: [THEORY]
alienStrategy:
  regions: {STR_NORTH: 3, STR_SOUTH: 1}
  possibleMissions:
    - {region: STR_NORTH, missions: {STR_ALIEN_RESEARCH: 5, STR_TERROR: 0}}
    - {region: STR_SOUTH, missions: {}}
deadSoldiers: [{id: 6, name: "\u00dcnal", initialStats: )" STATS R"(, currentStats: )" STATS R"(, rank: 2, gender: 1, look: 1, missions: 1, kills: 0, armor: STR_NONE_UC, improvement: 0, psiStrImprovement: 0, death: {time: {second: 0, minute: 1, hour: 2, weekday: 3, day: 4, month: 5, year: 1999}}}]
)";

/// A throw-away campaign for one battle: its UFO keeps no mission.
const char *const battleSave = R"(name: Battle
---
difficulty: 0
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
ufos:
  - {type: STR_SCOUT, id: 1, lon: 0, lat: 0, speedLon: 0, speedLat: 0, speedRadian: 0, speed: 0, damage: 0, altitude: STR_GROUND, direction: STR_NORTH, status: 1, trajectory: P0, trajectoryPoint: 2}
alienStrategy: {regions: {}}
)";

struct SaveBytes : CampaignRules
{
	TempDir user;
	std::string oldUser;
	// The seed and the option below are read when the fixture is constructed, before SetUp changes
	// anything, so TearDown can restore the values the test began with.
	uint64_t seed = RNG::getSeed();
	bool newSeed = Options::newSeedOnLoad;

	void SetUp() override
	{
		// The base class goes first because the next line uses the rules and data folder it
		// provides.
		CampaignRules::SetUp();
		rules->loadFile(data.write("Ruleset/extra.rul", richRules));
		// The old folder has to be kept before the next line overwrites it.
		oldUser = Options::userFolder;
		Options::userFolder = user.path();
		// The generator's state is part of the saved text. A new seed on load would change the
		// bytes from run to run and no fixed hash could match.
		Options::newSeedOnLoad = false;
	}
	// This undoes SetUp in reverse: the options and the seed are put back first, then the base
	// class cleans up. Loading a campaign may move the shared generator, so the seed is restored
	// even though SetUp does not touch it.
	void TearDown() override
	{
		Options::userFolder = oldUser;
		Options::newSeedOnLoad = newSeed;
		RNG::setSeed(seed);
		CampaignRules::TearDown();
	}
	/// The file the campaign of text is saved as.
	std::string resaved(const std::string &text)
	{
		// File names are relative to the user folder, which SetUp has pointed at this temporary
		// one. Input and output have different names, so a save that wrote nothing could not pass
		// by returning the input.
		user.write("in.sav", text);
		Campaign campaign;
		campaign.load("in.sav", rules.get());
		campaign.save("out.sav");
		return user.read("out.sav");
	}
};

/// The writer's file is read by the block reader, as the library reads it.
void expectBlockRead(const std::string &saved, const char *name)
{
	std::vector<SaveNode> fast;
	// A save consists of two YAML documents, a short header and the body, so both readers are
	// given 2. A failed ASSERT leaves just this helper and the calling test goes on, but the
	// comparison is skipped because there would be nothing useful to compare.
	ASSERT_TRUE(BlockReader::read(saved, 2, fast)) << name;
	EXPECT_TRUE(fast == parseDocumentsWithLibrary(saved, name, 2, SIZE_MAX)) << name;
}

/// FNV-1a, 64 bits: a file's bytes in one number.
uint64_t fingerprint(const std::string &bytes)
{
	// The byte is mixed in before the multiplication, which is what sets FNV-1a apart from FNV-1.
	// The product wraps modulo 2^64, as unsigned arithmetic guarantees. The loop reads unsigned
	// char because saves contain bytes above 127, which could turn negative as plain char and
	// spoil the hash. An empty text gives the starting value.
	uint64_t hash = 14695981039346656037u;
	for (unsigned char c : bytes)
		hash = (hash ^ c) * 1099511628211u;
	return hash;
}

// The bytes of these files were taken from the writer that built a node tree first; the
// streamed writer must give them unchanged.
TEST_F(SaveBytes, SavesKeepTheirBytes)
{
	// The size is kept beside the hash because it says more when a test fails: a difference of a
	// few bytes hints at one changed value. A deliberate change of the save format means updating
	// both numbers.
	const struct
	{
		const char *name;
		const char *text;
		size_t size;
		uint64_t hash;
	} cases[] = {
		{"rich", richSave, 9972, 0xae89ebc2609d2e39u},
		{"battle", battleSave, 721, 0x3efac02dd034542bu},
	};
	for (const auto &c : cases)
	{
		// The name and the full text are added to the failure message, since a hash alone would
		// not show what changed.
		const std::string saved = resaved(c.text);
		EXPECT_EQ(saved.size(), c.size) << c.name << ":\n" << saved;
		EXPECT_EQ(fingerprint(saved), c.hash) << c.name << ":\n" << saved;
		expectBlockRead(saved, c.name);
	}
	Campaign empty;
	// The funds list is emptied so that this save covers a campaign without a single month of
	// funds. It is saved directly, without being loaded first.
	empty.getFundsList().clear();
	empty.save("empty.sav");
	const std::string emptyText = user.read("empty.sav");
	EXPECT_EQ(emptyText.size(), 441u) << emptyText;
	EXPECT_EQ(fingerprint(emptyText), 0xc17e751d208d6984u) << emptyText;
	expectBlockRead(emptyText, "empty");
}

TEST_F(SaveBytes, LargeCampaignKeepsItsBytes)
{
	TempDir largeData;
	// The large rule set gets its own data folder with an empty name file, so no soldier names
	// come from elsewhere.
	largeData.write("SoldierName/none.txt", "");
	// The folder has to be set before the rule set below is made, as it is looked up from there.
	Options::dataFolder = largeData.path();
	// Declared before the campaign, the rules are destroyed after it, so the pointer given to
	// load() stays valid for the campaign's whole life.
	Ruleset largeRules;
	largeRules.loadFile(largeData.write("Ruleset/large.rul", largeCampaignRules()));
	user.write("large.sav", largeCampaignSave());
	Campaign campaign;
	campaign.load("large.sav", &largeRules);
	campaign.save("out.sav");
	const std::string saved = user.read("out.sav");
	// The text is left out of the failure messages here, as it runs to some 240,000 bytes.
	EXPECT_EQ(saved.size(), 241072u);
	EXPECT_EQ(fingerprint(saved), 0xba0a3c438d9336a6u);
	expectBlockRead(saved, "large");
}

}

namespace
{

// The tree writer once gave every text of 17 digits the short form of a number.
TEST_F(SaveBytes, TextsThatLookLikeNumbersKeepTheirDigits)
{
	Campaign campaign;
	// Read as a number, this text is the same double as 0.1, so a writer that shortened it would
	// save a different name. The campaign's name and the base's name are both tried, which covers
	// a text in each of the two documents.
	campaign.setName(L"0.10000000000000001");
	auto *base = new Base(rules.get());
	base->setName(L"-1.2345678901234567e+100");
	campaign.getBases()->push_back(base);
	campaign.save("digits.sav");
	Campaign copy;
	copy.load("digits.sav", rules.get());
	EXPECT_EQ(copy.getName(), L"0.10000000000000001");
	// The count is asserted before front() is called, because front() on an empty list is
	// undefined behaviour.
	ASSERT_EQ(copy.getBases()->size(), 1u);
	EXPECT_EQ(copy.getBases()->front()->getName(), L"-1.2345678901234567e+100");
}

}
