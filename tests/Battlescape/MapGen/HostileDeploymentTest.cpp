/*
 * Tests how deployHostiles and deployNeutrals fill a battle: how many units come, on which nodes,
 * facing where and carrying what. A test lays out a small map with ranked nodes through field,
 * sets what it needs on the generator, and passes in a deployment parsed from a line of YAML. The
 * results are read from the battle's units, from the nodes beneath them and from the captured log.
 * Where the use of random draws matters, the generator is seeded and one more number is drawn
 * afterwards to compare.
 */
#include <set>
#include "GenerationTestSupport.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/TileEngine.h"
#include "Rules/RuleAlienDeployment.h"
#include "Rules/RuleAlienRace.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleUnit.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

struct HostileDeploymentTest : GenerationTest
{
	// Owned here because deploy returns a reference to it. Each call of deploy replaces the
	// object, so an earlier reference must not be used after the next call.
	std::unique_ptr<RuleAlienDeployment> deployment;

	void SetUp() override
	{
		GenerationTest::SetUp();
		// The sample's first row of item levels names set 0 only.
		campaign().setMonthsPassed(0);
	}

	/// An open 12 x 12 field with a node of each rank listed, along the rows.
	void field(const std::vector<int> &ranks, const std::string &mission = "STR_TERROR_MISSION")
	{
		BattleFixture::AsciiMap map{{std::vector<std::string>(12, std::string(12, '.'))}, {}, {}};
		for (size_t i = 0; i < ranks.size(); ++i)
		{
			BattleFixture::NodePlacement n;
			// Twelve nodes fill a row and the next row lies two cells further: node 12 is at (0,
			// 2) and node 39 at (3, 6). The field has room for 72 nodes, the last at (11, 10).
			n.position = Position(int(i % 12), int(i / 12) * 2, 0);
			n.rank = ranks[i];
			map.nodes.push_back(n);
		}
		fixture->fromAscii(map);
		battle().setMissionType(mission);
		// The generator is new after each call, so setUfo, setTerrain, setItemLevel and
		// setRaceName must come after field or their values are lost.
		generator = std::make_unique<BattleMapGenerator>(rules(), campaign(), &fixture->pack());
	}
	const RuleAlienDeployment &deploy(const std::string &yaml)
	{
		deployment = std::make_unique<RuleAlienDeployment>("STR_TEST_DEPLOYMENT");
		deployment->load(YAML::Load(yaml));
		return *deployment;
	}
	const RuleAlienRace *race(const std::string &name = "STR_PALID") { return rules().getAlienRace(name); }
	std::vector<CombatUnit *> aliens()
	{
		std::vector<CombatUnit *> out;
		for (CombatUnit *u : battle().getUnits())
		{
			if (u->getFaction() == CombatUnit::FACTION_HOSTILE)
				out.push_back(u);
		}
		return out;
	}
	// Finds the node by position and gives -1 when the unit stands on none. Node positions in
	// these maps are distinct, so the first match is the only one.
	int nodeRankUnder(const CombatUnit *u)
	{
		for (const RouteNode *n : battle().getNodes())
		{
			if (n->getPosition() == u->getPosition())
				return n->getRank();
		}
		return -1;
	}
};

}

TEST_F(HostileDeploymentTest, HowManyByDifficulty)
{
	const struct
	{
		// With lowQty 2, highQty 6 and dQty 1 the expected counts start at 2 for difficulties 0
		// and 1, at 4, halfway, for 2 and 3, and at 6 for 4; each may be one higher.
		int difficulty, low, high;
	} cases[] = {{0, 2, 3}, {1, 2, 3}, {2, 4, 5}, {3, 4, 5}, {4, 6, 7}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.difficulty);
		campaign().setDifficulty(c.difficulty);
		std::set<size_t> seen;
		for (int run = 0; run < 12; ++run)
		{
			// Ten nodes are more than the seven aliens of the largest case, so a lack of places
			// cannot lower the count.
			field(std::vector<int>(10, 4));
			generator->deployHostiles(deploy("data: [{alienRank: 4, lowQty: 2, highQty: 6, dQty: 1, itemSets: [[]]}]"),
				race());
			seen.insert(aliens().size());
		}
		// The sets must be equal, so both counts have to turn up within the twelve runs and no
		// other count may.
		EXPECT_EQ(seen, (std::set<size_t>{size_t(c.low), size_t(c.high)}));
	}
}

TEST_F(HostileDeploymentTest, OutsideOnlyWithAUfoThoughTheDrawIsAlwaysMade)
{
	// Rank 4 tries 4 first; rank 0 serves those outside.
	const std::string all = "data: [{alienRank: 4, lowQty: 3, highQty: 3, percentageOutsideUfo: 100, itemSets: [[]]}]";
	const std::string none = "data: [{alienRank: 4, lowQty: 3, highQty: 3, percentageOutsideUfo: 0, itemSets: [[]]}]";
	Ufo *skiff = ufo("STR_SKIFF");
	const struct
	{
		const std::string *yaml;
		Ufo *ufo;
		// The rank is that of the nodes expected: 0 for aliens outside the UFO, 4 for the rest.
		// There are three nodes of each rank for three aliens, so none has to fall back to another
		// rank for want of room.
		int rank;
	} cases[] = {{&all, skiff, 0}, {&all, nullptr, 4}, {&none, skiff, 4}};
	std::vector<std::string> places;
	std::vector<int> next;
	for (const auto &c : cases)
	{
		// The same seed for each case makes places and later draws comparable between them.
		RNG::setSeed(77);
		field({4, 4, 4, 0, 0, 0});
		generator->setUfo(c.ufo);
		generator->deployHostiles(deploy(*c.yaml), race());
		ASSERT_EQ(aliens().size(), 3u);
		std::string at;
		for (const CombatUnit *a : aliens())
		{
			EXPECT_EQ(nodeRankUnder(a), c.rank);
			at += ::testing::PrintToString(a->getPosition());
		}
		places.push_back(at);
		// This number depends on how many draws the deployment took. Had the case without a UFO
		// skipped its draw, the number would be expected to differ from that of the third case.
		next.push_back(RNG::generate(0, 1 << 20));
	}
	// Without the UFO the outside draw is still taken: the same nodes, the same draws after.
	EXPECT_EQ(places[1], places[2]);
	EXPECT_EQ(next[1], next[2]);
}

TEST_F(HostileDeploymentTest, ARankFallsBackThroughItsRowToRankZeroElseTheAlienIsDroppedAndLogged)
{
	const struct
	{
		// Rank 3 has to prefer 6 to 0 and 4 to 0 whatever the order of the nodes, and take 0 when
		// neither is there. Ranks 1 and 5 are present in each case and must not be used, so the
		// last case has no place left; its -1 stands for no alien.
		std::vector<int> ranks;
		int expected;
	} cases[] = {{{1, 5, 0, 6}, 6}, {{1, 5, 4, 0}, 4}, {{1, 5, 0}, 0}, {{1, 5}, -1}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.expected);
		field(c.ranks);
		// The log is captured from before the deployment, since the dropped alien is reported
		// during it.
		MapGenLog log;
		generator->deployHostiles(deploy("data: [{alienRank: 3, lowQty: 1, highQty: 1, itemSets: [[]]}]"), race());
		if (c.expected == -1)
		{
			EXPECT_TRUE(aliens().empty());
			EXPECT_NE(log.text().find("STR_PALID_NAVIGATOR"), std::string::npos) << log.text();
			EXPECT_NE(log.text().find("STR_TEST_DEPLOYMENT"), std::string::npos) << log.text();
			continue;
		}
		ASSERT_EQ(aliens().size(), 1u);
		EXPECT_EQ(nodeRankUnder(aliens()[0]), c.expected);
		EXPECT_EQ(aliens()[0]->getRankInt(), 3);
	}
}

// Facing is judged by counts over many aliens, as single directions are random; armour is read
// from the first alien only.
TEST_F(HostileDeploymentTest, FacingAWindowTheSquadByDifficultyOrAnyWayAndArmourHalvedAtTheEasiest)
{
	// 40 aliens around a soldier: at difficulty 4 most face him, at 0 only by chance.
	for (int difficulty : {0, 4})
	{
		SCOPED_TRACE(difficulty);
		campaign().setDifficulty(difficulty);
		field(std::vector<int>(40, 4));
		// The soldier stands on row 11, while the 40 nodes lie on rows 0, 2, 4 and 6, so he takes
		// no alien's place.
		CombatUnit *soldier = fixture->addSoldier(1, Position(11, 11, 0));
		generator->deployHostiles(deploy("data: [{alienRank: 4, lowQty: 40, highQty: 40, itemSets: [[]]}]"), race());
		ASSERT_EQ(aliens().size(), 40u);
		int facing = 0;
		for (const CombatUnit *a : aliens())
		{
			// The comparison adds 1 for an alien that looks towards the soldier. The limits are 28
			// of 40, or 70 percent, at difficulty 4 and 12 of 40, or 30 percent, at difficulty 0;
			// a blind pick among eight directions would give about 5.
			facing += a->getDirection() == a->directionTo(soldier->getPosition());
			EXPECT_EQ(a->getTargetDirection(), a->getDirection());
			EXPECT_EQ(a->getDirectionTurret(), a->getDirection());
		}
		if (difficulty == 4)
			EXPECT_GE(facing, 28);
		else
			EXPECT_LE(facing, 12);
		const CombatUnit *a = aliens()[0];
		const RuleArmor *armor = a->getArmorRule();
		// Halving is integer division, so an odd armour value is expected to round down: 5 would
		// give 2.
		EXPECT_EQ(a->getArmor(CombatUnit::SIDE_FRONT), difficulty == 0 ? armor->getFrontArmor() / 2 : armor->getFrontArmor());
		EXPECT_EQ(a->getArmor(CombatUnit::SIDE_UNDER), difficulty == 0 ? armor->getUnderArmor() / 2 : armor->getUnderArmor());
	}

	// A window by the node wins at difficulty 0, whatever the draws.
	campaign().setDifficulty(0);
	for (int seed = 1; seed <= 8; ++seed)
	{
		RNG::setSeed(uint64_t(seed));
		// The w is in column 1 of row 1, the cell of the node itself. Direction 0 must come out
		// for all eight seeds, which chance alone would hardly give.
		BattleFixture::AsciiMap map{{{"....", ".w..", "...."}}, {}, {}};
		BattleFixture::NodePlacement n;
		n.position = Position(1, 1, 0);
		n.rank = 4;
		map.nodes.push_back(n);
		fixture->fromAscii(map);
		generator = std::make_unique<BattleMapGenerator>(rules(), campaign(), &fixture->pack());
		generator->deployHostiles(deploy("data: [{alienRank: 4, lowQty: 1, highQty: 1, itemSets: [[]]}]"), race());
		ASSERT_EQ(aliens().size(), 1u);
		EXPECT_EQ(aliens()[0]->getDirection(), 0);
	}
}

TEST_F(HostileDeploymentTest, TheItemSetOfTheMonthsRowAndTheLivingWeapons)
{
	// Row 0 names item set 0 throughout and row 1 names set 1, so the weapon in hand tells which
	// row was used. The race has three members, picked by the ranks 0, 1 and 2 of the cases.
	addRules("alienItemLevels:\n"
			 "  - [0, 0, 0, 0, 0, 0, 0, 0, 0, 0]\n"
			 "  - [1, 1, 1, 1, 1, 1, 1, 1, 1, 1]\n"
			 "units:\n"
			 "  - {type: STR_TEST_SHORT_RACE, race: STR_, armor: STR_GNASHER_ARMOR, livingWeapon: true}\n"
			 "alienRaces:\n"
			 "  - id: STR_TEST_RACE\n"
			 "    members: [STR_PALID_SOLDIER, STR_GNASHER_TERRORIST, STR_TEST_SHORT_RACE]\n");
	// The unknown item stands between the pistol and its clip, so the clip arrives only if the
	// rest of the set is still handed out after it.
	const std::string sets =
		"itemSets: [[STR_SIDEARM, STR_SIDEARM_MAG], [STR_ION_PISTOL, STR_NO_SUCH_ITEM, STR_ION_PISTOL_CELL]]";
	const struct
	{
		int months, itemLevel, rank;
		const char *weapon, *clip;
	} cases[] = {{2, 0, 0, "STR_ION_PISTOL", "STR_ION_PISTOL_CELL"}, {0, 1, 0, "STR_SIDEARM", "STR_SIDEARM_MAG"},
		{-1, 1, 0, "STR_ION_PISTOL", "STR_ION_PISTOL_CELL"}, {-1, 0, 1, "GNASHER_WEAPON", nullptr},
		{-1, 0, 2, nullptr, nullptr}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(::testing::Message() << c.months << " " << c.itemLevel << " " << c.rank);
		campaign().setMonthsPassed(c.months);
		field({4, 4, 3, 3, 2, 2, 5, 5, 7, 7, 6, 6, 0});
		generator->setItemLevel(c.itemLevel);
		generator->deployHostiles(
			deploy("data: [{alienRank: " + std::to_string(c.rank) + ", lowQty: 1, highQty: 1, " + sets + "}]"),
			race("STR_TEST_RACE"));
		ASSERT_EQ(aliens().size(), 1u);
		CombatUnit *a = aliens()[0];
		CombatItem *inHand = a->getItem("STR_RIGHT_HAND");
		if (c.weapon == nullptr)
		{
			EXPECT_EQ(inHand, nullptr);
			EXPECT_TRUE(a->getInventory().empty());
			continue;
		}
		ASSERT_NE(inHand, nullptr);
		EXPECT_EQ(inHand->getRules()->getType(), c.weapon);
		EXPECT_FALSE(inHand->isPlayerProperty());
		if (c.clip != nullptr)
		{
			// An alien's clip goes into the weapon in hand, which is not the player's.
			ASSERT_NE(inHand->getAmmoItem(), nullptr);
			EXPECT_EQ(inHand->getAmmoItem()->getRules()->getType(), c.clip);
		}
		else
			EXPECT_EQ(a->getTurretType(), rules().getItem(c.weapon)->getTurretType());
	}
}

TEST_F(HostileDeploymentTest, BrokenRulesNameTheDeploymentOrLeaveTheEntryOut)
{
	const std::string entry = "data: [{alienRank: 4, lowQty: 1, highQty: 1, itemSets: [[STR_SIDEARM]]}]";
	const struct
	{
		const char *levels;
		const char *raceName;
		std::string yaml;
		const char *message;
	} throwing[] = {
		{"[]", "STR_PALID", entry, "the rules have no alien item levels"},
		{"[[0, 0, 0]]", "STR_PALID", entry, "alien item level row 0 has 3 entries; it needs 10"},
		{"[[2, 2, 2, 2, 2, 2, 2, 2, 2, 2]]", "STR_PALID", entry, "names item set 2; the entry for rank 4 has 1"},
		{"[[0, 0, 0, 0, 0, 0, 0, 0, 0, 0]]", "STR_NO_SUCH_RACE", entry, "the rules have no alien race STR_NO_SUCH_RACE"},
	};
	for (const auto &c : throwing)
	{
		SCOPED_TRACE(c.message);
		addRules(std::string("alienItemLevels: ") + c.levels + "\n");
		field({4, 4});
		// The generator is told the name as well, because the message must name a race for which
		// the rules have no object to pass.
		generator->setRaceName(c.raceName);
		const std::string message =
			failure([&] { generator->deployHostiles(deploy(c.yaml), rules().getAlienRace(c.raceName)); });
		EXPECT_NE(message.find("Alien deployment STR_TEST_DEPLOYMENT"), std::string::npos) << message;
		EXPECT_NE(message.find(c.message), std::string::npos) << message;
	}

	// Without entries the race is not needed; a rank past the race or without a unit rule
	// leaves its entry out, and the next entry still comes.
	addRules("alienItemLevels: [[0, 0, 0, 0, 0, 0, 0, 0, 0, 0]]\n"
			 "alienRaces: [{id: STR_TEST_GAPS, members: [STR_NO_SUCH_UNIT, STR_PALID_SOLDIER]}]\n");
	field({4, 4, 4});
	EXPECT_EQ(failure([&] { generator->deployHostiles(deploy("data: []"), nullptr); }), "");
	MapGenLog log;
	// The race has members for ranks 0 and 1 only. Ranks 9 and -1 fall outside it and rank 0 names
	// a unit without a rule, so the single alien must come from the fourth entry.
	generator->deployHostiles(deploy("data: [{alienRank: 9, lowQty: 1, highQty: 1, itemSets: [[]]},"
									 " {alienRank: -1, lowQty: 1, highQty: 1, itemSets: [[]]},"
									 " {alienRank: 0, lowQty: 1, highQty: 1, itemSets: [[]]},"
									 " {alienRank: 1, lowQty: 1, highQty: 1, itemSets: [[]]}]"),
		race("STR_TEST_GAPS"));
	ASSERT_EQ(aliens().size(), 1u);
	EXPECT_EQ(aliens()[0]->getType(), "STR_PALID_SOLDIER");
	EXPECT_NE(log.text().find("rank 9"), std::string::npos) << log.text();
	EXPECT_NE(log.text().find("rank -1"), std::string::npos) << log.text();
	EXPECT_NE(log.text().find("STR_NO_SUCH_UNIT has no unit rule"), std::string::npos) << log.text();
}

TEST_F(HostileDeploymentTest, CiviliansUpToTheMaximumOfTheTerrainsTypes)
{
	const struct
	{
		int maximum;
		std::set<size_t> counts;
	} cases[] = {{1, {0, 1}}, {0, {0}}, {4, {2, 3, 4}}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.maximum);
		std::set<size_t> seen;
		for (int run = 0; run < 20; ++run)
		{
			field({0, 0, 0, 0});
			generator->setTerrain(rules().getTerrain("URBAN"));
			// Seeds 1 to 20 make the runs repeatable, so the set of counts seen does not change
			// from one test run to the next.
			RNG::setSeed(uint64_t(run + 1));
			generator->deployNeutrals(c.maximum);
			const int after = RNG::generate(0, 1 << 20);
			// Seeding again with the same value replays the sequence. If deployNeutrals(0) drew
			// nothing, the number drawn after it is the first of that sequence and equals the one
			// drawn here.
			RNG::setSeed(uint64_t(run + 1));
			// No civilians asked for, no draw made.
			if (c.maximum == 0)
			{
				EXPECT_EQ(after, RNG::generate(0, 1 << 20));
			}
			size_t count = 0;
			for (const CombatUnit *u : battle().getUnits())
			{
				EXPECT_EQ(u->getFaction(), CombatUnit::FACTION_NEUTRAL);
				EXPECT_EQ(nodeRankUnder(u), 0);
				++count;
			}
			seen.insert(count);
		}
		EXPECT_EQ(seen, c.counts);
	}

	// A terrain without civilian types gives none, and says so.
	field({0, 0});
	generator->setTerrain(rules().getTerrain("KERUBASE"));
	MapGenLog log;
	generator->deployNeutrals(8);
	EXPECT_TRUE(battle().getUnits().empty());
	EXPECT_NE(log.text().find("has no civilian types"), std::string::npos) << log.text();
}
