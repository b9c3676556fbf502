/*
 * Pins down how a Soldier is created, named, promoted, loaded, saved and declared dead. Tests
 * about chance replay the random stream: they seed it, make the expected draws by hand, seed it
 * again and let the constructor make the same draws. Tests about records pass one shared YAML
 * record through load, then inspect the getters or the saved form. The random seed and the data
 * folder options are global state shared by the whole program, so guards and the fixture put them
 * back after each test that changes them.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/DeathRecord.h"
#include "Campaign/GameClock.h"
#include "Campaign/LayoutEntry.h"
#include "Campaign/Soldier.h"
#include "SavedRecord.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleSoldier.h"
#include "Rules/Ruleset.h"
#include "Rules/SoldierNamePool.h"
#include "Rules/UnitStats.h"
#include "Support/TempDir.h"
#include "Support/OptionGuard.h"

using namespace Orvane;

namespace
{

// Reads the global seed when constructed and writes it back when destroyed, so the seed is
// restored even when a failed ASSERT leaves the test early.
struct SeedGuard
{
	uint64_t saved = RNG::getSeed();
	~SeedGuard() { RNG::setSeed(saved); }
};

/// Bounds that differ for every stat, so a draw in the wrong order shows.
RuleSoldier recruitRule()
{
	// The bravery bounds are multiples of ten because bravery is drawn in tens, and psiSkill has a
	// wide range, 7 to 30, so that a draw made for it by mistake would show.
	RuleSoldier rule("KERU");
	rule.load(YAML::Load("{minStats: {tu: 50, stamina: 40, health: 25, bravery: 10, reactions: 30, firing: 40,"
		" throwing: 50, strength: 20, psiStrength: 1, psiSkill: 7, melee: 20, nightvision: 1},"
		" maxStats: {tu: 60, stamina: 70, health: 40, bravery: 60, reactions: 60, firing: 70, throwing: 80,"
		" strength: 40, psiStrength: 100, psiSkill: 30, melee: 40, nightvision: 20}}"));
	return rule;
}

/// Rule files, name pools and a rule set in a data folder of their own.
struct SoldierRules : ::testing::Test
{
	// Declared first and therefore destroyed last, after the rule set and the temporary folder are
	// gone.
	SeedGuard guard;
	TempDir data;
	std::string oldData;
	std::vector<std::string> oldSearch;
	std::unique_ptr<Ruleset> rules;

	void SetUp() override
	{
		oldData = Options::dataFolder;
		oldSearch = Options::searchFolders;
		// The rule set finds its name pools through these global options, so they must point at
		// the temporary folder before any Ruleset is constructed. Clearing the search folders
		// keeps name files installed elsewhere out of the tests.
		Options::dataFolder = data.path();
		Options::searchFolders.clear();
		// Puts a file without the .nam ending in the pool folder. It is not read as a pool: the
		// pool test adds two .nam files and expects exactly two pools.
		data.write("SoldierName/none.txt", "");
	}
	void TearDown() override
	{
		// Drops the rules while the options still name the folder they were read from. The folder
		// itself outlives this method, since members are destroyed after TearDown.
		rules.reset();
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
	}
	void loadRules(const std::string &yaml)
	{
		// Each call starts from a new Ruleset, so pointers to rules taken from an earlier one
		// become invalid. The write call returns the path that loadFile then reads.
		rules = std::make_unique<Ruleset>();
		rules->loadFile(data.write("Ruleset/base.rul", yaml));
	}
};

// The smallest rules the record needs: both armours, the two inventory sections its layout may
// use, a craft to assign and two stat strings. With psiStrength 70 and tu 60 the record matches
// both pieces, which gives "pVet" when psi strength may be shown and "Vet" when it may not.
const char *const RECORD_RULES = R"(
armors: [{type: STR_NONE_UC}, {type: STR_PLATE}]
invs: [{id: STR_BELT}, {id: STR_RIGHT_HAND}]
soldiers: [{type: KERU, statCaps: {psiSkill: 100, psiStrength: 100}}]
crafts: [{type: STR_KESTREL, soldiers: 14}]
statStrings:
  - {string: p, psiStrength: [50, 100]}
  - {string: Vet, tu: [0, 255]}
)";

// Holds a value for nearly every optional key, so a key lost in loading or saving is noticed. As
// this is a raw string, the escape in the name reaches the YAML parser untouched and is decoded
// there. The second layout entry names a section that the rules lack, and the stats name just some
// of their keys, leaving the rest to their defaults.
const char *const RECORD = R"(
id: 7
name: "Wi\u015bniewska Ewa"
initialStats: {tu: 55, stamina: 50, health: 30, bravery: 20, psiStrength: 70}
currentStats: {tu: 60, stamina: 52, health: 31, bravery: 30, psiStrength: 70}
rank: 2
gender: 1
look: 3
missions: 4
kills: 9
recovery: 2
armor: STR_PLATE
psiTraining: true
improvement: 5
psiStrImprovement: 1
equipmentLayout:
  - {itemType: STR_RIFLE, slot: STR_RIGHT_HAND, ammoItem: STR_CLIP}
  - {itemType: STR_GONE, slot: STR_NO_SUCH_SLOT}
  - {itemType: STR_GRENADE, slot: STR_BELT, slotX: 1, fuseTimer: 0}
death: {time: {second: 5, minute: 4, hour: 3, weekday: 2, day: 9, month: 8, year: 2001}}
)";

std::vector<std::string> keysOf(const YAML::Node &node)
{
	// Keeps the order in which the node holds its keys, so comparing the result with a list checks
	// the order as well as the presence of each key.
	std::vector<std::string> keys;
	for (const auto &pair : node)
		keys.push_back(pair.first.as<std::string>());
	return keys;
}

}

TEST(Soldier, StatsAreDrawnInTheirOrderThenGenderAndLook)
{
	SeedGuard guard;
	const RuleSoldier rule = recruitRule();
	// An empty list of pools is not the same as a null one: with an empty list the constructor
	// still draws stats, gender and look, while with null it draws nothing.
	const std::vector<SoldierNamePool *> noPools;
	for (uint64_t seed : {1ULL, 77ULL, 123456789ULL})
	{
		RNG::setSeed(seed);
		UnitStats e;
		e.tu = RNG::generate(50, 60);
		e.stamina = RNG::generate(40, 70);
		e.health = RNG::generate(25, 40);
		// Bravery is drawn as a number of tens, so bounds of 10 and 60 become a draw from 1 to 6.
		// Drawing from 10 to 60 directly would give values between the tens.
		e.bravery = 10 * RNG::generate(1, 6);
		e.reactions = RNG::generate(30, 60);
		e.firing = RNG::generate(40, 70);
		e.throwing = RNG::generate(50, 80);
		e.strength = RNG::generate(20, 40);
		e.psiStrength = RNG::generate(1, 100);
		// Nothing is drawn for psiSkill between psiStrength and melee: a recruit gets the minimum,
		// 7. One extra draw here would shift melee and all that follows.
		e.melee = RNG::generate(20, 40);
		e.nightvision = RNG::generate(1, 20);
		const int gender = RNG::generate(0, 1);
		const int look = RNG::generate(0, 3);
		// Remembers where the stream stands after the expected draws, to be compared with where
		// the constructor leaves it.
		const uint64_t after = RNG::getSeed();

		// Going back to the same seed makes the constructor see the numbers just drawn by hand.
		RNG::setSeed(seed);
		Soldier soldier(&rule, nullptr, &noPools, 3);
		const UnitStats &s = soldier.getInitialStats();
		const int got[] = {s.tu, s.stamina, s.health, s.bravery, s.reactions, s.firing, s.throwing, s.strength,
			s.psiStrength, s.psiSkill, s.melee, s.nightvision};
		const int want[] = {e.tu, e.stamina, e.health, e.bravery, e.reactions, e.firing, e.throwing, e.strength,
			e.psiStrength, 7, e.melee, e.nightvision};
		for (int i = 0; i < 12; ++i)
			EXPECT_EQ(got[i], want[i]) << "stat " << i << ", seed " << seed;
		EXPECT_EQ(soldier.getCurrentStats().tu, e.tu);
		EXPECT_EQ(soldier.getCurrentStats().nightvision, e.nightvision);
		EXPECT_EQ(soldier.getGender(), gender);
		EXPECT_EQ(soldier.getLook(), look);
		EXPECT_TRUE(soldier.getName().empty());
		EXPECT_EQ(soldier.getId(), 3);
		EXPECT_EQ(RNG::getSeed(), after) << "no draw beyond these";
	}
}

TEST(Soldier, BraveryIsAMultipleOfTenWithinTheTruncatedBounds)
{
	SeedGuard guard;
	const std::vector<SoldierNamePool *> noPools;
	struct Case
	{
		const char *rule;
		std::vector<int> allowed;
	};
	// Both bounds are divided by ten as whole numbers before the draw. For 15 and 45 that gives 1
	// to 4, hence 10 to 40, so the result can lie below the stated minimum of 15.
	const Case cases[] = {
		{"{minStats: {bravery: 10}, maxStats: {bravery: 60}}", {10, 20, 30, 40, 50, 60}},
		{"{minStats: {bravery: 15}, maxStats: {bravery: 45}}", {10, 20, 30, 40}},
	};
	for (const Case &c : cases)
	{
		RuleSoldier rule("KERU");
		rule.load(YAML::Load(c.rule));
		std::vector<bool> seen(c.allowed.size(), false);
		// With at most six possible values, 300 seeds are plenty to meet each of them, so the
		// check after the loop shows that both ends of the range can be reached.
		for (uint64_t seed = 1; seed <= 300; ++seed)
		{
			RNG::setSeed(seed);
			Soldier soldier(&rule, nullptr, &noPools, 1);
			const int bravery = soldier.getInitialStats().bravery;
			bool found = false;
			for (size_t i = 0; i < c.allowed.size(); ++i)
			{
				if (c.allowed[i] == bravery)
					found = seen[i] = true;
			}
			// An ASSERT, so that one value outside the list ends the test instead of being
			// reported for hundreds of seeds.
			ASSERT_TRUE(found) << c.rule << ": " << bravery;
		}
		for (size_t i = 0; i < seen.size(); ++i)
			EXPECT_TRUE(seen[i]) << c.rule << ": " << c.allowed[i];
	}
}

TEST_F(SoldierRules, APoolGivesNameGenderAndLookAndNoPoolsMeanNoDraws)
{
	// Each pool has one positive look weight, at index 3 in the first and index 0 in the second,
	// so the look is certain once the pool is known. Neither gives female last names, so a woman
	// takes hers from maleLast, as in "Ewa Nowak".
	data.write("SoldierName/a.nam", "maleFirst: [Jan]\nfemaleFirst: [Ewa]\nmaleLast: [Nowak]\nlookWeights: [-1, 0, 0, 6]\n");
	data.write("SoldierName/b.nam", "maleFirst: [Kenji]\nfemaleFirst: [Yumi]\nmaleLast: [Sato]\nlookWeights: [5, 0, 0, 0]\n");
	Ruleset names;
	ASSERT_EQ(names.getPools().size(), 2u);
	RuleSoldier rule("KERU");
	bool sawEach[2] = {false, false};
	for (uint64_t seed = 1; seed <= 30; ++seed)
	{
		RNG::setSeed(seed);
		// Skips the eleven stat draws, one for each of the twelve stats but psiSkill. The next
		// draw is the one that chooses the pool, so the test can foretell which pool the
		// constructor will use.
		for (int i = 0; i < 11; ++i)
			RNG::next();
		const int pool = RNG::generate(0, 1);
		RNG::setSeed(seed);
		Soldier soldier(&rule, nullptr, &names.getPools(), 1);
		const std::wstring &name = soldier.getName();
		if (pool == 0)
		{
			EXPECT_TRUE(name == L"Jan Nowak" || name == L"Ewa Nowak") << seed;
			EXPECT_EQ(soldier.getLook(), 3);
		}
		else
		{
			EXPECT_TRUE(name == L"Kenji Sato" || name == L"Yumi Sato") << seed;
			EXPECT_EQ(soldier.getLook(), 0);
		}
		// The women's first names start with E or Y and the men's with J or K, so the first letter
		// tells which gender the name was drawn for.
		EXPECT_EQ(soldier.getGender(), name[0] == L'E' || name[0] == L'Y' ? 1 : 0);
		sawEach[pool] = true;
	}
	EXPECT_TRUE(sawEach[0] && sawEach[1]);

	// With null instead of a list the constructor leaves the random stream alone, and the stats
	// stay at zero. This suits soldiers whose data is about to be loaded.
	RNG::setSeed(5);
	Soldier blank(&rule, nullptr, nullptr, 9);
	EXPECT_EQ(RNG::getSeed(), 5u);
	EXPECT_EQ(blank.getId(), 9);
	EXPECT_TRUE(blank.getName().empty());
	EXPECT_EQ(blank.getInitialStats().tu, 0);
}

TEST(Soldier, DisplayNameCutsTheNameToFitTheStatString)
{
	RuleSoldier rule("KERU");
	Soldier soldier(&rule, nullptr, nullptr, 1);
	struct Case
	{
		std::wstring name, statString;
		bool withStatString;
		size_t maxLength;
		std::wstring expected;
	};
	// The name is cut to the limit less the length of the stat string, and the slash is not
	// counted. With a limit of 20 and "abc", 17 characters of the name remain, and the result has
	// 21. A stat string longer than the limit leaves no room for the name but is itself shown
	// whole, and an empty one adds no slash.
	const Case cases[] = {
		{L"Twelve Chars", L"abc", true, 20, L"Twelve Chars/abc"},
		{L"Nineteen Characters", L"abc", true, 20, L"Nineteen Characte/abc"},
		{L"Nineteen Characters", L"abc", false, 20, L"Nineteen Characters"},
		{L"Seventeen Letters", L"abc", true, 20, L"Seventeen Letters/abc"},
		{L"Short", L"", true, 20, L"Short"},
		{L"Short", L"LongerThanLimit", true, 10, L"/LongerThanLimit"},
	};
	for (const Case &c : cases)
	{
		soldier.setName(c.name);
		soldier.setStatString(c.statString);
		const std::wstring shown = soldier.getDisplayName(c.withStatString, c.maxLength);
		EXPECT_EQ(shown, c.expected);
	}
	soldier.setName(L"Nineteen Characters");
	soldier.setStatString(L"abc");
	EXPECT_EQ(soldier.getDisplayName(true, 20).size(), 21u);
	// A caller that needs the slash to fit must lower the limit itself: 16 less 3 leaves 13
	// characters of the name, plus 4 for "/abc" makes 17.
	EXPECT_EQ(soldier.getDisplayName(true, 20 - 4).size(), 17u);
}

TEST(Soldier, RankWordsAndPromotionFlag)
{
	RuleSoldier rule("KERU");
	Soldier soldier(&rule, nullptr, nullptr, 1);
	const char *const words[] = {"STR_ROOKIE", "STR_SQUADDIE", "STR_SERGEANT", "STR_CAPTAIN", "STR_COLONEL",
		"STR_COMMANDER"};
	for (int rank = 0; rank < 6; ++rank)
	{
		soldier.setRank(rank);
		EXPECT_EQ(soldier.getRankWord(), words[rank]);
	}
	// Ranks on either side of the table give an empty word, not a read outside it.
	for (int rank : {6, -1})
	{
		soldier.setRank(rank);
		EXPECT_EQ(soldier.getRankWord(), "");
	}
	// The flag is raised by the second step, from 1 to 2, and not by the first, from 0 to 1.
	soldier.setRank(0);
	soldier.promoteRank();
	EXPECT_EQ(soldier.getRank(), 1);
	EXPECT_FALSE(soldier.isRecentlyPromoted()) << "squaddie is no promotion to report";
	soldier.promoteRank();
	EXPECT_EQ(soldier.getRank(), 2);
	EXPECT_TRUE(soldier.isRecentlyPromoted());
}

TEST_F(SoldierRules, RecordReadsBackAndWritesItsKeysInOrder)
{
	loadRules(RECORD_RULES);
	// Starts with id 0, zero stats and the plain armour, so each value checked below must have
	// come from the record.
	Soldier soldier(rules->getSoldier("KERU"), rules->getArmor("STR_NONE_UC"), nullptr, 0);
	soldier.load(YAML::Load(RECORD), nullptr, rules.get());
	EXPECT_EQ(soldier.getId(), 7);
	EXPECT_EQ(soldier.getName(), L"Wi\u015bniewska Ewa");
	EXPECT_EQ(soldier.getInitialStats().tu, 55);
	EXPECT_EQ(soldier.getCurrentStats().bravery, 30);
	EXPECT_EQ(soldier.getRank(), 2);
	EXPECT_EQ(soldier.getGender(), 1);
	EXPECT_EQ(soldier.getLook(), 3);
	EXPECT_EQ(soldier.getMissions(), 4);
	EXPECT_EQ(soldier.getKills(), 9);
	EXPECT_EQ(soldier.getWoundRecovery(), 2);
	EXPECT_EQ(soldier.getArmor(), rules->getArmor("STR_PLATE"));
	EXPECT_TRUE(soldier.isInPsiTraining());
	EXPECT_EQ(soldier.getImprovement(), 5);
	EXPECT_EQ(soldier.getPsiStrImprovement(), 1);
	ASSERT_EQ(soldier.getEquipmentLayout()->size(), 2u) << "the entry for a missing section is dropped";
	// The grenade stood third in the record and is now second, as the dropped entry leaves no gap.
	EXPECT_EQ(soldier.getEquipmentLayout()->at(1)->getItemType(), "STR_GRENADE");
	ASSERT_NE(soldier.getDeath(), nullptr);
	EXPECT_EQ(soldier.getDeath()->getTime().getYear(), 2001);
	// Psi strength is not known without the option and a campaign: the piece for it is left out.
	EXPECT_EQ(soldier.getStatString(), L"Vet");

	// The record has no craft, so one is assigned before saving to bring the craft key into the
	// order check.
	Craft craft(rules->getCraft("STR_KESTREL"), nullptr, 2);
	soldier.setCraft(&craft);
	const YAML::Node saved = savedRecord(soldier);
	EXPECT_EQ(keysOf(saved), (std::vector<std::string>{"id", "name", "initialStats", "currentStats", "rank", "craft",
		"gender", "look", "missions", "kills", "recovery", "armor", "psiTraining", "improvement", "psiStrImprovement",
		"equipmentLayout", "death"}));
	EXPECT_EQ(saved["craft"]["type"].as<std::string>(), "STR_KESTREL");
	EXPECT_EQ(saved["craft"]["id"].as<int>(), 2);
	// All twelve stats are written, although the record named just five of them.
	EXPECT_EQ(saved["initialStats"].size(), 12u);

	Soldier back(rules->getSoldier("KERU"), rules->getArmor("STR_NONE_UC"), nullptr, 0);
	// Dumping and parsing again sends the record through real text, so quoting and the non-ASCII
	// letter in the name are tested too.
	back.load(YAML::Load(YAML::Dump(saved)), nullptr, rules.get());
	// Loading the soldier does not attach a craft, so the original must lose its own before the
	// two records can be equal.
	soldier.setCraft(nullptr);
	EXPECT_EQ(YAML::Dump(savedRecord(back)), YAML::Dump(savedRecord(soldier)));
}

TEST_F(SoldierRules, AFitRecruitSavesOnlyTheKeysItNeeds)
{
	loadRules(RECORD_RULES);
	RNG::setSeed(3);
	const std::vector<SoldierNamePool *> noPools;
	Soldier soldier(rules->getSoldier("KERU"), rules->getArmor("STR_NONE_UC"), &noPools, 4);
	// Craft, recovery, psi training, equipment layout and death are left out while they have
	// nothing to say. The name is written even when empty, because loading fails without it.
	EXPECT_EQ(keysOf(savedRecord(soldier)), (std::vector<std::string>{"id", "name", "initialStats", "currentStats", "rank",
		"gender", "look", "missions", "kills", "armor", "improvement", "psiStrImprovement"}));
	Soldier bare(rules->getSoldier("KERU"), nullptr, &noPools, 5);
	EXPECT_FALSE(savedRecord(bare)["armor"]) << "no armour, no key";
}

TEST_F(SoldierRules, LoadingNeedsTheCoreKeysAndFallsBackToNoArmour)
{
	loadRules(RECORD_RULES);
	const char *const required[] = {"name", "initialStats", "currentStats", "rank", "gender", "look", "armor"};
	for (const char *key : required)
	{
		// The record is parsed afresh for each key, since remove changes the node it is called on
		// and the losses would otherwise add up.
		YAML::Node node = YAML::Load(RECORD);
		node.remove(key);
		Soldier soldier(rules->getSoldier("KERU"), nullptr, nullptr, 0);
		EXPECT_THROW(soldier.load(node, nullptr, rules.get()), YAML::Exception) << key;
	}
	YAML::Node notStats = YAML::Load(RECORD);
	notStats["currentStats"] = "strong";
	Soldier odd(rules->getSoldier("KERU"), nullptr, nullptr, 0);
	EXPECT_THROW(odd.load(notStats, nullptr, rules.get()), YAML::Exception);

	YAML::Node unknown = YAML::Load(RECORD);
	// A missing armor key is an error, but an armour the rules no longer know is not: the soldier
	// falls back to STR_NONE_UC, so saves survive a change of rules.
	unknown["armor"] = "STR_LOST_ARMOUR";
	Soldier soldier(rules->getSoldier("KERU"), nullptr, nullptr, 0);
	soldier.load(unknown, nullptr, rules.get());
	EXPECT_EQ(soldier.getArmor(), rules->getArmor("STR_NONE_UC"));
}

TEST_F(SoldierRules, LoadedStatStringShowsPsiStrengthOnlyWhenTheCampaignKnowsIt)
{
	loadRules(RECORD_RULES);
	Campaign campaign;
	OptionGuard<bool> eval(Options::psiStrengthEval, true);
	Soldier soldier(rules->getSoldier("KERU"), nullptr, nullptr, 0);
	// The stat string is built during load from the option and the campaign as they are at that
	// moment. Changing the option later has no effect on it until it is built again, which is why
	// the record is loaded a second time below.
	soldier.load(YAML::Load(RECORD), &campaign, rules.get());
	EXPECT_EQ(soldier.getStatString(), L"pVet");
	Options::psiStrengthEval = false;
	soldier.load(YAML::Load(RECORD), &campaign, rules.get());
	EXPECT_EQ(soldier.getStatString(), L"Vet");
}

TEST_F(SoldierRules, AssignmentTextPutsWoundsBeforeTheCraft)
{
	loadRules(RECORD_RULES);
	Language language;
	Soldier soldier(rules->getSoldier("KERU"), nullptr, nullptr, 0);
	// A Language with nothing loaded hands back the key itself, so the expected texts are the
	// keys. A soldier with neither craft nor wounds gets STR_NONE_UC.
	EXPECT_EQ(soldier.getAssignmentText(&language), L"STR_NONE_UC");
	Craft craft(rules->getCraft("STR_KESTREL"), nullptr, 2);
	soldier.setCraft(&craft);
	EXPECT_EQ(soldier.getAssignmentText(&language), craft.getName(&language));
	// The craft is still assigned here, so this shows that one day of recovery is enough to hide
	// it.
	soldier.setWoundRecovery(1);
	EXPECT_EQ(soldier.getAssignmentText(&language), L"STR_WOUNDED");
}

TEST_F(SoldierRules, DeathClearsWhatOnlyTheLivingNeedAndIsSaved)
{
	loadRules(RECORD_RULES);
	Soldier soldier(rules->getSoldier("KERU"), rules->getArmor("STR_NONE_UC"), nullptr, 0);
	soldier.load(YAML::Load(RECORD), nullptr, rules.get());
	Craft craft(rules->getCraft("STR_KESTREL"), nullptr, 2);
	soldier.setCraft(&craft);
	soldier.setRecentlyPromoted(true);
	ASSERT_FALSE(soldier.getEquipmentLayout()->empty());

	// The soldier takes over the record allocated here. The loaded one already had a death in
	// 2001, so finding the year 2000 below shows that the new death replaces the old one.
	soldier.markDead(new DeathRecord(GameClock(0, 30, 14, 3, 21, 6, 2000)));
	EXPECT_EQ(soldier.getCraft(), nullptr);
	EXPECT_FALSE(soldier.isRecentlyPromoted());
	EXPECT_FALSE(soldier.isInPsiTraining());
	EXPECT_EQ(soldier.getWoundRecovery(), 0);
	EXPECT_TRUE(soldier.getEquipmentLayout()->empty());
	const YAML::Node saved = savedRecord(soldier);
	EXPECT_FALSE(saved["equipmentLayout"]);
	EXPECT_FALSE(saved["psiTraining"]);
	EXPECT_EQ(saved["death"]["time"]["day"].as<int>(), 21);
	EXPECT_EQ(saved["death"]["time"]["year"].as<int>(), 2000);
}

TEST(UnitStats, SavedBlockHoldsAllTwelveKeysInOrderAndReadsBack)
{
	UnitStats stats;
	stats.tu = 55;
	stats.bravery = 30;
	stats.nightvision = 9;
	const YAML::Node saved = YAML::Node(stats);
	const char *const order[] = {"tu", "stamina", "health", "bravery", "reactions", "firing", "throwing",
		"strength", "psiStrength", "psiSkill", "melee", "nightvision"};
	size_t i = 0;
	// The index moves with each pair and ends as the number of keys, so the check after the loop
	// catches a block that is too short, which the comparisons alone would miss.
	for (const auto &pair : saved)
		EXPECT_EQ(pair.first.as<std::string>(), order[i++]);
	EXPECT_EQ(i, 12u);
	const UnitStats back = YAML::Load(YAML::Dump(saved)).as<UnitStats>();
	EXPECT_EQ(back.tu, 55);
	EXPECT_EQ(back.bravery, 30);
	EXPECT_EQ(back.stamina, 0);
	EXPECT_EQ(back.nightvision, 9);
}
