#include <set>
#include "BattleTestSupport.h"
#include "Battlescape/RouteNode.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

/// Open grass, 8 x 8, with the alien at (3, 3) and the rover (2 x 2) at (5, 5).
struct PatrolNodeTest : BattleTest
{
	CombatUnit *alien = nullptr, *rover = nullptr;

	void SetUp() override
	{
		BattleTest::SetUp();
		BattleFixture::AsciiMap map;
		map.levels = {std::vector<std::string>(8, "........")};
		map.units = {{"STR_PALID_SOLDIER", Position(3, 3, 0), CombatUnit::FACTION_HOSTILE},
			{"STR_ROVER_CANNON", Position(5, 5, 0), CombatUnit::FACTION_HOSTILE}};
		fixture->fromAscii(map);
		alien = battle().getUnits()[0];
		rover = battle().getUnits()[1];
	}
	RouteNode *node(const Position &p, int flags, int rank = 0, int type = 0, std::vector<int> links = {})
	{
		auto *n = new RouteNode(int(battle().getNodes().size()), p, 0, type, rank, flags, 0, 1);
		n->getLinks() = links;
		battle().getNodes().push_back(n);
		return n;
	}
};

}

TEST_F(PatrolNodeTest, AGuardFollowsItsLinksToTheHighestFlagsFirstOfEquals)
{
	node(Position(3, 3, 0), 0, 0, 0, {1, 2, 3});
	RouteNode *a = node(Position(1, 1, 0), 2);
	RouteNode *b = node(Position(2, 1, 0), 2);
	RouteNode *c = node(Position(1, 2, 0), 1);
	RouteNode *from = battle().getNodes()[0];
	EXPECT_EQ(battle().choosePatrolNode(false, alien, from), a);
	c->getLinks().clear();
	from->getLinks() = {3, 1, 2};
	EXPECT_EQ(battle().choosePatrolNode(false, alien, from), a);
	b->getLinks().clear();
	// 2 and 3: the higher flags win wherever they stand.
	RouteNode *d = node(Position(2, 2, 0), 3);
	from->getLinks() = {1, 4};
	EXPECT_EQ(battle().choosePatrolNode(false, alien, from), d);
	// A link to node 0 or below is not followed, nor a node of no flags and no rank.
	from->getLinks() = {0, -1};
	EXPECT_EQ(battle().choosePatrolNode(false, alien, from), nullptr);
	RouteNode *plain = node(Position(4, 1, 0), 0);
	from->getLinks() = {plain->getId()};
	EXPECT_EQ(battle().choosePatrolNode(false, alien, from), nullptr);
	// A large guard that finds nothing roams as a scout.
	EXPECT_NE(battle().choosePatrolNode(false, rover, from), nullptr);
	// A link that names no node is passed over.
	from->getLinks() = {99, 1};
	EXPECT_EQ(battle().choosePatrolNode(false, alien, from), a);
}

TEST_F(PatrolNodeTest, AScoutDrawsAmongTheFreeNodesItMayStandOn)
{
	RouteNode *from = node(Position(4, 4, 0), 1);
	RouteNode *good = node(Position(1, 1, 0), 0);
	node(Position(0, 2, 0), 1);                           // west edge
	node(Position(2, 0, 0), 1);                           // north edge
	node(Position(2, 2, 0), 1)->setAllocated(true);
	node(Position(6, 1, 0), 1, 0, RouteNode::TYPE_NO_PATROL);
	node(Position(6, 2, 0), 1, 0, RouteNode::TYPE_FLYING);
	node(Position(5, 5, 0), 1);                           // the rover stands there
	node(Position(1, 6, 0), 1);
	tile(1, 6, 0)->setFire(2);
	node(Position(2, 6, 0), 1);
	tile(2, 6, 0)->setDanger(true);
	std::set<RouteNode *> drawn;
	for (uint64_t seed = 1; seed <= 20; ++seed)
	{
		RNG::setSeed(seed);
		drawn.insert(battle().choosePatrolNode(true, alien, from));
	}
	EXPECT_EQ(drawn, std::set<RouteNode *>{good});
	// Danger keeps only the hostile side away; the start node is never a scout's goal.
	alien->setFaction(CombatUnit::FACTION_NEUTRAL);
	good->setAllocated(true);
	from->setAllocated(true);
	EXPECT_EQ(battle().choosePatrolNode(true, alien, good)->getId(), 9);
	EXPECT_EQ(battle().choosePatrolNode(true, alien, battle().getNodes()[9]), nullptr);
	// Without a start node one is drawn; without any node there is nothing to choose.
	EXPECT_EQ(battle().choosePatrolNode(false, alien, nullptr), nullptr);
	for (RouteNode *n : battle().getNodes())
		delete n;
	battle().getNodes().clear();
	EXPECT_EQ(battle().choosePatrolNode(true, alien, nullptr), nullptr);
}

TEST_F(BattleTest, AUnitFitsOnlyWhereTheObjectLetsItAndALargeOneWhereItCanStepIntoItsCells)
{
	// Walls inside two of the rover's squares: west of (2, 1), north of (4, 3).
	BattleFixture::AsciiMap map;
	map.levels = {{"........", "..[.....", "........", "....^...", "........", "........", "........", "........"}};
	map.units = {{"STR_PALID_SOLDIER", Position(7, 7, 0), CombatUnit::FACTION_HOSTILE}};
	Battlefield &b = fixture->fromAscii(map);
	CombatUnit *alien = b.getUnits()[0];
	CombatUnit *rover = fixture->addUnit("STR_ROVER_CANNON", CombatUnit::FACTION_PLAYER, Position(-1, -1, -1));
	ASSERT_EQ(rover->getSize(), 2);

	Fixtures::McdRecord door;
	door.objectType = MapTile::OBJECT;
	door.ufoDoor = 1;
	door.tuWalk = door.tuSlide = door.tuFly = 255;
	MapDataSet *set = testSet("TESTPLACE", {Fixtures::McdRecord(), door});
	MapTile *doorway = b.tileAt(Position(6, 6, 0));
	doorway->setPart(set->getRecord(1), 1, b.dataSetIndex(set), MapTile::OBJECT);

	struct Case
	{
		const char *what;
		CombatUnit *unit;
		Position at;
		int doorFrame;
		bool fits;
	};
	const Case cases[] = {{"a closed UFO door", alien, {6, 6, 0}, 0, false},
		{"a UFO door still opening", alien, {6, 6, 0}, MapTile::UFO_DOOR_OPEN_FRAME - 1, false},
		{"an open UFO door", alien, {6, 6, 0}, MapTile::UFO_DOOR_OPEN_FRAME, true},
		{"a wall to the east inside", rover, {1, 1, 0}, 0, false},
		{"a wall to the south inside", rover, {4, 2, 0}, 0, false}, {"four clear cells", rover, {4, 4, 0}, 0, true}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		doorway->setFrame(MapTile::OBJECT, c.doorFrame);
		EXPECT_EQ(b.tryPlaceUnit(c.unit, c.at, true), c.fits);
	}
	// Placed, the large unit names all four cells; its top-left one is its own.
	ASSERT_TRUE(b.tryPlaceUnit(rover, Position(4, 4, 0), false));
	for (const Position &p : {Position(4, 4, 0), Position(5, 4, 0), Position(4, 5, 0), Position(5, 5, 0)})
		EXPECT_EQ(b.tileAt(p)->getUnit(), rover);
	EXPECT_EQ(rover->getTile(), b.tileAt(Position(4, 4, 0)));
}
