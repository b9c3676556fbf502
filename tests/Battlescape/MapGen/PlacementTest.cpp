#include <algorithm>
#include <set>
#include "GenerationTestSupport.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

/// Grass with a crate at (2, 0) and a block at (4, 0) whose top carries the level above;
/// the upper level has no floor anywhere.
const BattleFixture::AsciiMap GROUND{
	{{"..c.T.", "......", "......", "......"}, {"      ", "      ", "      ", "      "}}, {}, {}};

struct PlacementTest : GenerationTest
{
	CombatUnit *walker = nullptr, *flyer = nullptr;

	void SetUp() override
	{
		GenerationTest::SetUp();
		fixture->fromAscii(GROUND);
		// Soldier 2 wears the flying suit.
		walker = fixture->addSoldier(1, Position(-1, -1, -1));
		flyer = fixture->addSoldier(2, Position(-1, -1, -1));
		generator = std::make_unique<BattleMapGenerator>(rules(), campaign(), &fixture->pack());
	}
	RouteNode *addNode(const Position &p, int rank, int priority, int type = 0)
	{
		auto *node = new RouteNode(int(battle().getNodes().size()), p, 0, type, rank, 0, 0, priority);
		battle().getNodes().push_back(node);
		return node;
	}
};

}

TEST_F(PlacementTest, AUnitFitsWhereEveryCellCarriesItAndNoOtherUnitStands)
{
	ASSERT_EQ(flyer->getMovementType(), 1);
	CombatUnit *other = fixture->addSoldier(3, Position(-1, -1, -1));
	ASSERT_TRUE(battle().tryPlaceUnit(other, Position(5, 3, 0), false));
	const struct
	{
		CombatUnit *unit;
		Position at;
		bool fits;
	} cases[] = {{walker, {1, 1, 0}, true}, {walker, {2, 0, 0}, false}, {flyer, {2, 0, 0}, false},
		{walker, {0, 0, 1}, false}, {flyer, {0, 0, 1}, true}, {walker, {4, 0, 1}, true}, {walker, {6, 0, 0}, false},
		{walker, {0, -1, 0}, false}, {walker, {5, 3, 0}, false}, {other, {5, 3, 0}, true}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(::testing::Message() << c.at << (c.unit == flyer ? " flying" : ""));
		EXPECT_EQ(battle().tryPlaceUnit(c.unit, c.at, true), c.fits);
	}
	// Tests change nothing; a placing links unit and cell and keeps the last position.
	EXPECT_EQ(walker->getTile(), nullptr);
	walker->setPosition(Position(3, 3, 0));
	ASSERT_TRUE(battle().tryPlaceUnit(walker, Position(1, 2, 0), false));
	EXPECT_EQ(walker->getPosition(), Position(1, 2, 0));
	EXPECT_EQ(walker->getLastPosition(), Position(3, 3, 0));
	EXPECT_EQ(walker->getTile(), battle().tileAt(Position(1, 2, 0)));
	EXPECT_EQ(battle().tileAt(Position(1, 2, 0))->getUnit(), walker);
}

TEST_F(PlacementTest, NearAPlaceTheNeighboursGoNorthFirstClockwiseAndOnlyAFlyerRises)
{
	// The crate itself refuses; north lies off the map, so the first is the east.
	ASSERT_TRUE(battle().placeUnitNear(walker, Position(2, 0, 0)));
	EXPECT_EQ(walker->getPosition(), Position(3, 0, 0));
	// Around (1, 2): north (1, 1) is free.
	CombatUnit *third = fixture->addSoldier(3, Position(-1, -1, -1));
	ASSERT_TRUE(battle().tryPlaceUnit(third, Position(1, 2, 0), false));
	CombatUnit *fourth = fixture->addSoldier(4, Position(-1, -1, -1));
	ASSERT_TRUE(battle().placeUnitNear(fourth, Position(1, 2, 0)));
	EXPECT_EQ(fourth->getPosition(), Position(1, 1, 0));

	// A cell off the map has no neighbours to try; a flyer over it has no level either.
	EXPECT_FALSE(battle().placeUnitNear(flyer, Position(9, 9, 0)));
	// Every cell of a one-cell map taken: only the flyer goes up, into the air.
	fixture->fromAscii({{{"."}, {" "}}, {}, {}});
	walker = fixture->addSoldier(5, Position(-1, -1, -1));
	flyer = fixture->addSoldier(2, Position(-1, -1, -1));
	CombatUnit *walker2 = fixture->addSoldier(6, Position(-1, -1, -1));
	ASSERT_TRUE(battle().tryPlaceUnit(walker, Position(0, 0, 0), false));
	EXPECT_FALSE(battle().placeUnitNear(walker2, Position(0, 0, 0)));
	ASSERT_TRUE(battle().placeUnitNear(flyer, Position(0, 0, 0)));
	EXPECT_EQ(flyer->getPosition(), Position(0, 0, 1));
}

TEST_F(PlacementTest, ASpawnNodeIsDrawnAmongTheHighestPrioritiesThatTakeTheUnit)
{
	const RouteNode *low = addNode(Position(0, 3, 0), 1, 3);
	const RouteNode *a = addNode(Position(1, 3, 0), 1, 5);
	const RouteNode *b = addNode(Position(2, 3, 0), 1, 5);
	addNode(Position(3, 3, 0), 1, 0);
	addNode(Position(4, 3, 0), 2, 9);
	addNode(Position(2, 0, 0), 1, 9);
	const RouteNode *flying = addNode(Position(0, 0, 1), 1, 9, RouteNode::TYPE_FLYING);
	std::set<const RouteNode *> drawn;
	for (uint64_t seed = 1; seed <= 30; ++seed)
	{
		RNG::setSeed(seed);
		drawn.insert(battle().pickSpawnNode(1, walker));
	}
	EXPECT_EQ(drawn, (std::set<const RouteNode *>{a, b}));
	EXPECT_EQ(battle().pickSpawnNode(1, flyer), flying);
	EXPECT_EQ(battle().pickSpawnNode(7, walker), nullptr);

	// Taken cells drop out.
	CombatUnit *third = fixture->addSoldier(3, Position(-1, -1, -1));
	CombatUnit *fourth = fixture->addSoldier(4, Position(-1, -1, -1));
	ASSERT_TRUE(battle().tryPlaceUnit(third, a->getPosition(), false));
	ASSERT_TRUE(battle().tryPlaceUnit(fourth, b->getPosition(), false));
	EXPECT_EQ(battle().pickSpawnNode(1, walker), low);
}

TEST_F(PlacementTest, AFriendIsFoundOnTheHundredthDrawButNotTheHundredAndFirst)
{
	const int count = 300;
	EXPECT_FALSE(generator->placeBesideFriend(walker)) << "two units, no placed friend";
	for (int draws : {100, 101})
	{
		SCOPED_TRACE(draws);
		fixture->fromAscii(GROUND);
		for (int i = 0; i < count; ++i)
			fixture->addUnit("MALE_CIVILIAN", Battlefield::SIDE_HOSTILE, Position(5, 0, 0));
		// A seed whose last draw picks a unit that no earlier draw picked.
		uint64_t seed = 0;
		int pick = -1;
		while (pick < 0)
		{
			RNG::setSeed(++seed);
			std::vector<int> seen;
			for (int i = 0; i < draws; ++i)
				seen.push_back(RNG::generate(0, count - 1));
			if (std::count(seen.begin(), seen.end(), seen.back()) == 1)
				pick = seen.back();
		}
		CombatUnit *friendly = battle().getUnits()[size_t(pick)];
		friendly->setFaction(Battlefield::SIDE_NEUTRAL);
		ASSERT_TRUE(battle().tryPlaceUnit(friendly, Position(1, 1, 0), false));
		CombatUnit *newcomer = fixture->addUnit("MALE_CIVILIAN", Battlefield::SIDE_NEUTRAL, Position(-1, -1, -1));
		battle().getUnits().pop_back();
		generator = std::make_unique<BattleMapGenerator>(rules(), campaign(), &fixture->pack());
		RNG::setSeed(seed);
		EXPECT_EQ(generator->placeBesideFriend(newcomer), draws == 100);
		EXPECT_EQ(newcomer->getPosition(), draws == 100 ? Position(1, 0, 0) : Position(-1, -1, -1));
		delete newcomer;
	}
}
