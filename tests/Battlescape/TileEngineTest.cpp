#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <stdexcept>
#include "BattleTestSupport.h"
#include "Battlescape/Pathfinding.h"
#include "Battlescape/TileEngine.h"
#include "Engine/Exception.h"
#include "Resources/ResourcePack.h"
#include "Rules/MapData.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include "fixtures/UfoHullTerrain.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;
namespace Urban = Fixtures::Urban;

namespace
{

const int EMPTY = TileEngine::VOXEL_EMPTY, FLOOR = TileEngine::VOXEL_FLOOR, WEST = TileEngine::VOXEL_WESTWALL,
		  NORTH = TileEngine::VOXEL_NORTHWALL, OBJECT = TileEngine::VOXEL_OBJECT, UNIT = TileEngine::VOXEL_UNIT,
		  OUTSIDE = TileEngine::VOXEL_OUTSIDE;

/// The voxel at (vx, vy, vz) within the cell.
Position voxel(int cx, int cy, int cz, int vx, int vy, int vz)
{
	return Position(cx * 16 + vx, cy * 16 + vy, cz * 24 + vz);
}

/// Where a unit's eyes are, as the vision rules put them, for a unit under an open sky.
Position eyes(const CombatUnit *u)
{
	const Position &p = u->getPosition();
	return Position(p.x * 16 + 7, p.y * 16 + 8,
		p.z * 24 - u->getTile()->surfaceLevel() + u->getFloatHeight() + u->currentHeight() - 1);
}

struct EngineTest : BattleTest
{
	const TileEngine &engine() { return *battle().getTileEngine(); }
	/// An empty level 0 of floors, so that only what a test puts there stands in the way.
	Battlefield &open(int width, int length, int height)
	{
		Fixtures::BattleFixture::AsciiMap map;
		map.levels.resize(size_t(height));
		map.levels[0].assign(size_t(length), std::string(size_t(width), '.'));
		return fixture->fromAscii(map);
	}
};

}

TEST(TileGeometry, DistancesAndDirections)
{
	const Position origin(0, 0, 0);
	EXPECT_EQ(TileEngine::tileDistance(origin, Position(1, 1, 0)), 1);
	EXPECT_EQ(TileEngine::tileDistance(origin, Position(2, 1, 5)), 2);
	EXPECT_EQ(TileEngine::tileDistance(origin, Position(3, 3, 0)), 4);
	EXPECT_EQ(TileEngine::tileDistance(Position(4, 4, 2), origin), 6);
	EXPECT_EQ(TileEngine::tileDistance(origin, origin), 0);
	const Position centre(5, 5, 0);
	struct Case
	{
		int x, y, direction;
	};
	for (const Case &c : {Case{5, 4, 0}, Case{6, 4, 1}, Case{4, 5, 6}, Case{7, 5, 2}, Case{7, 6, 3}, Case{5, 6, 4},
			 Case{4, 6, 5}, Case{4, 4, 7}, Case{5, 5, 4}})
		EXPECT_EQ(TileEngine::directionBetween(centre, Position(c.x, c.y, 3)), c.direction) << c.x << "," << c.y;
	// The direction table both ways, with no pathfinding at hand.
	for (int d = 0; d < 8; ++d)
	{
		EXPECT_EQ(Pathfinding::vectorDirection(Pathfinding::directionVector(d)), d);
		EXPECT_EQ(TileEngine::directionBetween(centre, centre + Pathfinding::directionVector(d)), d);
	}
	EXPECT_EQ(Pathfinding::directionVector(8), Position(0, 0, 1));
	EXPECT_EQ(Pathfinding::directionVector(9), Position(0, 0, -1));
	EXPECT_EQ(Pathfinding::directionVector(10), Position(0, 0, 0));
	EXPECT_EQ(Pathfinding::vectorDirection(Position(2, 0, 0)), -1);
	EXPECT_EQ(Pathfinding::vectorDirection(Position(0, 0, 1)), -1);
	EXPECT_EQ(Pathfinding::vectorDirection(Position(1, 1, 7)), 3);
}

TEST_F(EngineTest, TheEngineAndItsNodeGrid)
{
	Battlefield &b = open(3, 2, 2);
	ASSERT_NE(b.getPathfinding(), nullptr);
	EXPECT_EQ(b.getPathfinding()->getNodeCount(), 12u);
	EXPECT_EQ(b.getPathfinding()->getNode(Position(2, 1, 1))->getPosition(), Position(2, 1, 1));
	EXPECT_EQ(b.getPathfinding()->getNode(Position(3, 1, 1)), nullptr);
	EXPECT_EQ(engine().getVoxelShapes(), &fixture->pack().getVoxelData());
	EXPECT_EQ(engine().getBattle(), &b);
}

TEST_F(EngineTest, ProbingTerrain)
{
	Battlefield &b = open(4, 4, 2);
	fixture->setPart(Position(1, 1, 0), BattleFixture::SET_URBAN, Urban::BRICK_WEST);
	fixture->setPart(Position(1, 1, 0), BattleFixture::SET_URBAN, Urban::BRICK_NORTH);
	fixture->setPart(Position(2, 2, 0), BattleFixture::SET_URBAN, Urban::CRATE);
	fixture->setPart(Position(3, 3, 0), BattleFixture::SET_URBAN, Urban::DIAGONAL_NE);
	struct Case
	{
		Position voxel;
		int expected;
	};
	const Case cases[] = {
		{voxel(0, 0, 0, 5, 5, 0), FLOOR},
		{voxel(0, 0, 0, 5, 5, 1), FLOOR},
		{voxel(0, 0, 0, 5, 5, 2), EMPTY},
		{voxel(1, 1, 0, 0, 8, 20), WEST},
		{voxel(1, 1, 0, 1, 8, 20), WEST},
		{voxel(1, 1, 0, 2, 8, 20), EMPTY},
		{voxel(1, 1, 0, 8, 0, 20), NORTH},
		{voxel(1, 1, 0, 8, 1, 3), NORTH},
		// The floor comes first in its slab, the west wall before the north one.
		{voxel(1, 1, 0, 0, 0, 0), FLOOR},
		{voxel(1, 1, 0, 0, 0, 5), WEST},
		{voxel(2, 2, 0, 8, 8, 10), OBJECT},
		{voxel(2, 2, 0, 8, 8, 16), EMPTY},
		{voxel(2, 2, 0, 1, 8, 10), EMPTY},
		// The diagonal runs from the north-east corner to the south-west one.
		{voxel(3, 3, 0, 15, 0, 12), OBJECT},
		{voxel(3, 3, 0, 0, 15, 12), OBJECT},
		{voxel(3, 3, 0, 0, 0, 12), EMPTY},
		{voxel(0, 0, 1, 8, 8, 0), EMPTY},
		{Position(-1, 0, 0), OUTSIDE},
		{Position(0, 0, -1), OUTSIDE},
		{Position(64, 0, 0), OUTSIDE},
		{Position(0, 0, 48), OUTSIDE},
	};
	for (const Case &c : cases)
		EXPECT_EQ(engine().probeVoxel(c.voxel), c.expected) << c.voxel;
	// Unit shapes beyond the table are a data fault.
	EXPECT_EQ(b.getHeight(), 2);
}

TEST_F(EngineTest, UfoDoorsOpenLetEverythingThrough)
{
	Fixtures::BattleFixture::AsciiMap map;
	map.levels = {{"....", ".U..", "...."}};
	Battlefield &b = fixture->fromAscii(map);
	const Position from = voxel(0, 1, 0, 8, 8, 12), to = voxel(2, 1, 0, 8, 8, 12);
	EXPECT_EQ(engine().traceLine(from, to, false, nullptr, nullptr), WEST);
	b.tileAt(Position(1, 1, 0))->setFrame(MapTile::WEST_WALL, 1);
	EXPECT_EQ(engine().traceLine(from, to, false, nullptr, nullptr), EMPTY);
	b.tileAt(Position(1, 1, 0))->setFrame(MapTile::WEST_WALL, 7);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 0, 8, 12)), EMPTY);
	b.tileAt(Position(1, 1, 0))->setFrame(MapTile::WEST_WALL, 0);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 0, 8, 12)), WEST);
}

TEST_F(EngineTest, GravLiftsAreFloorsOnlyWhereTheyStart)
{
	// A lift with no shape of its own: only the rule makes it a floor.
	Fixtures::McdRecord lift;
	lift.lift = 1;
	MapDataSet *set = testSet("TESTLIFT", {Fixtures::McdRecord(), lift});
	Battlefield &b = open(1, 1, 3);
	const int index = b.dataSetIndex(set);
	for (int z = 0; z < 3; ++z)
		b.tileAt(Position(0, 0, z))->setPart(set->getRecord(1), 1, index, MapTile::FLOOR);
	EXPECT_EQ(engine().probeVoxel(voxel(0, 0, 0, 8, 8, 1)), FLOOR);
	EXPECT_EQ(engine().probeVoxel(voxel(0, 0, 0, 8, 8, 2)), EMPTY);
	// Above another lift cell it is the shaft.
	EXPECT_EQ(engine().probeVoxel(voxel(0, 0, 1, 8, 8, 0)), EMPTY);
	EXPECT_EQ(engine().probeVoxel(voxel(0, 0, 2, 8, 8, 1)), EMPTY);
	// Above an ordinary floor, or on the ground, a floor.
	fixture->setPart(Position(0, 0, 1), BattleFixture::SET_URBAN, Urban::UPPER_FLOOR);
	EXPECT_EQ(engine().probeVoxel(voxel(0, 0, 2, 8, 8, 1)), FLOOR);
	// Over nothing at all, neither.
	b.tileAt(Position(0, 0, 1))->setPart(nullptr, -1, -1, MapTile::FLOOR);
	EXPECT_EQ(engine().probeVoxel(voxel(0, 0, 2, 8, 8, 1)), EMPTY);
}

TEST_F(EngineTest, ALargeUnitSeenFromACellNotYetItsOwnShowsItsNearestPart)
{
	Fixtures::BattleFixture::AsciiMap map;
	map.levels = {{"......", "......", "......", "......", "......", "......"}};
	map.units = {{"STR_ROVER_CANNON", Position(0, 0, 0), 0}};
	Battlefield &b = fixture->fromAscii(map);
	CombatUnit *rover = b.getUnits()[0];
	ASSERT_EQ(rover->getSize(), 2);
	// Mid-step the cell ahead names the unit before its position moves there.
	b.tileAt(Position(4, 5, 0))->setUnit(rover);
	EXPECT_NO_THROW(engine().probeVoxel(voxel(4, 5, 0, 8, 8, 4)));
	EXPECT_EQ(engine().probeVoxel(voxel(4, 5, 0, 8, 8, 4)), engine().probeVoxel(voxel(1, 1, 0, 8, 8, 4)));
}

TEST_F(EngineTest, UnitsAndTheCellAboveThem)
{
	Fixtures::BattleFixture::AsciiMap map;
	map.levels = {{"...", "...", "..."}, {".  ", "   ", "   "}};
	map.units = {{"STR_PALID_SOLDIER", Position(0, 0, 0), 1}, {"STR_PALID_SOLDIER", Position(1, 1, 0), 1},
		{"STR_OSSUAN_SOLDIER", Position(2, 2, 0), 1}};
	Battlefield &b = fixture->fromAscii(map);
	CombatUnit *roofed = b.getUnits()[0], *open = b.getUnits()[1], *soldier = b.getUnits()[2];
	// A Palid stands 16 high from the floor; the voxel at its bottom is not its own.
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 7, 8, 0)), FLOOR);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 7, 8, 2)), UNIT);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 7, 8, 16)), UNIT);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 7, 8, 17)), EMPTY);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 0, 0, 8)), EMPTY);
	// Filters.
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 7, 8, 8), open), EMPTY);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 7, 8, 8), nullptr, true), EMPTY);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 7, 8, 8), nullptr, false, false, roofed), EMPTY);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 7, 8, 8), nullptr, false, false, open), UNIT);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 7, 8, 8), nullptr, false, true), EMPTY);
	open->setVisible(true);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 7, 8, 8), nullptr, false, true), UNIT);

	// An Ossuan floats 4 up and stands 24: its head is in the level above, found there only
	// through an open floor; the strict bottom is at 4.
	const int top = soldier->getFloatHeight() + soldier->currentHeight();
	ASSERT_GT(top, 24);
	EXPECT_EQ(engine().probeVoxel(voxel(2, 2, 0, 7, 8, soldier->getFloatHeight())), EMPTY);
	EXPECT_EQ(engine().probeVoxel(voxel(2, 2, 0, 7, 8, soldier->getFloatHeight() + 1)), UNIT);
	EXPECT_EQ(engine().probeVoxel(voxel(2, 2, 1, 7, 8, top - 24)), UNIT);
	EXPECT_EQ(engine().probeVoxel(voxel(2, 2, 1, 7, 8, top - 23)), EMPTY);
	// Under a floor the head is not reached from above.
	fixture->setPart(Position(2, 2, 1), BattleFixture::SET_URBAN, Urban::UPPER_FLOOR);
	EXPECT_EQ(engine().probeVoxel(voxel(2, 2, 1, 7, 8, top - 24)), EMPTY);
	fixture->setPart(Position(2, 2, 1), BattleFixture::SET_URBAN, Urban::NO_FLOOR);
	EXPECT_EQ(engine().probeVoxel(voxel(2, 2, 1, 7, 8, top - 24)), UNIT);
	// Kneeling, it is shorter.
	soldier->setKneeled(true);
	EXPECT_EQ(engine().probeVoxel(voxel(2, 2, 0, 7, 8, soldier->getFloatHeight() + 18)), UNIT);
	EXPECT_EQ(engine().probeVoxel(voxel(2, 2, 0, 7, 8, soldier->getFloatHeight() + 19)), EMPTY);
	// A raised floor lifts the unit on it: 8 voxels of floor, then 16 of Palid.
	fixture->setPart(Position(1, 1, 0), BattleFixture::SET_URBAN, Urban::RAISED_FLOOR);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 7, 8, 7)), OBJECT);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 7, 8, 8)), EMPTY);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 7, 8, 9)), UNIT);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 1, 7, 8, 0)), UNIT);
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 1, 7, 8, 1)), EMPTY);
}

TEST_F(EngineTest, LargeUnitsAreProbedByTheirQuarters)
{
	Fixtures::BattleFixture::AsciiMap map;
	map.levels = {{"....", "....", "....", "...."}};
	map.units = {{"STR_ROVER_CANNON", Position(1, 1, 0)}};
	Battlefield &b = fixture->fromAscii(map);
	(void)b;
	for (int cx = 1; cx <= 2; ++cx)
		for (int cy = 1; cy <= 2; ++cy)
			EXPECT_EQ(engine().probeVoxel(voxel(cx, cy, 0, 8, 8, 10)), UNIT) << cx << "," << cy;
	// The one-voxel margin of its shape.
	EXPECT_EQ(engine().probeVoxel(voxel(1, 1, 0, 0, 8, 10)), EMPTY);
	EXPECT_EQ(engine().probeVoxel(voxel(3, 1, 0, 8, 8, 10)), EMPTY);
}

TEST_F(EngineTest, VoxelLines)
{
	Battlefield &b = open(4, 4, 2);
	std::vector<Position> path;
	// Through the air of one cell: every stepped voxel, then -1.
	const Position a = voxel(1, 1, 1, 2, 3, 4), z = voxel(1, 1, 1, 12, 5, 9);
	EXPECT_EQ(engine().traceLine(a, z, true, &path, nullptr), EMPTY);
	ASSERT_EQ(path.size(), 11u);
	EXPECT_EQ(path.front(), a);
	EXPECT_EQ(path.back(), z);
	// Identical points: the one voxel.
	path.clear();
	EXPECT_EQ(engine().traceLine(a, a, true, &path, nullptr), EMPTY);
	EXPECT_EQ(path.size(), 1u);

	// From inside a wall: that wall at once, stored twice.
	fixture->setPart(Position(2, 1, 0), BattleFixture::SET_URBAN, Urban::BRICK_WEST);
	const Position inWall = voxel(2, 1, 0, 1, 8, 12);
	path.clear();
	EXPECT_EQ(engine().traceLine(inWall, voxel(3, 1, 0, 8, 8, 12), true, &path, nullptr), WEST);
	EXPECT_EQ(path, (std::vector<Position>{inWall, inWall}));

	// A stored line that hits ends with its impact twice; an unstored one holds only the impact.
	const Position from = voxel(0, 1, 0, 8, 8, 12), to = voxel(3, 1, 0, 8, 8, 12);
	path.clear();
	EXPECT_EQ(engine().traceLine(from, to, true, &path, nullptr), WEST);
	ASSERT_GE(path.size(), 2u);
	EXPECT_EQ(path.back(), voxel(2, 1, 0, 0, 8, 12));
	EXPECT_EQ(path[path.size() - 2], path.back());
	EXPECT_EQ(path.size(), 26u);
	path.clear();
	EXPECT_EQ(engine().traceLine(from, to, false, &path, nullptr), WEST);
	EXPECT_EQ(path, (std::vector<Position>{voxel(2, 1, 0, 0, 8, 12)}));
	EXPECT_EQ(engine().traceLine(to, from, false, nullptr, nullptr), WEST);

	// Off the map the line ends at the edge.
	EXPECT_EQ(engine().traceLine(voxel(3, 3, 1, 8, 8, 8), voxel(5, 3, 1, 8, 8, 8), false, nullptr, nullptr), OUTSIDE);
	(void)b;
}

TEST_F(EngineTest, ThinLinesDoNotSlipBetweenCorners)
{
	// Two pillars touching at a corner: the diagonal between them hits one.
	Battlefield &b = open(3, 3, 1);
	fixture->setPart(Position(1, 0, 0), BattleFixture::SET_URBAN, Urban::PILLAR);
	fixture->setPart(Position(0, 1, 0), BattleFixture::SET_URBAN, Urban::PILLAR);
	std::vector<Position> path;
	EXPECT_EQ(engine().traceLine(voxel(0, 0, 0, 8, 8, 12), voxel(1, 1, 0, 8, 8, 12), false, &path, nullptr), OBJECT);
	ASSERT_EQ(path.size(), 1u);
	EXPECT_EQ(path[0], Position(15, 16, 12));
	(void)b;
}

TEST_F(EngineTest, CellStepLines)
{
	Fixtures::BattleFixture::AsciiMap map;
	map.levels = {{"..........", "..........", "...W......", "...[......", "..........", ".....#....",
		"..........", "....c.....", "..........", ".........."}};
	Battlefield &b = fixture->fromAscii(map);
	(void)b;
	std::vector<Position> path;
	// At a wall: the sum of what stands in the way.
	EXPECT_EQ(engine().traceLine(Position(1, 3, 0), Position(6, 3, 0), true, &path, nullptr, false), 255);
	EXPECT_EQ(path.back(), Position(3, 3, 0));
	// A window lets sight through.
	path.clear();
	EXPECT_EQ(engine().traceLine(Position(1, 2, 0), Position(6, 2, 0), true, &path, nullptr, false), -1);
	EXPECT_EQ(path.back(), Position(6, 2, 0));
	EXPECT_EQ(path.size(), 6u);
	// At a big wall: -1, and the big wall's cell stored last.
	path.clear();
	EXPECT_EQ(engine().traceLine(Position(2, 5, 0), Position(8, 5, 0), true, &path, nullptr, false), -1);
	EXPECT_EQ(path.back(), Position(5, 5, 0));
	EXPECT_EQ(path.size(), 4u);
	// A low crate stops no sight.
	EXPECT_EQ(engine().traceLine(Position(1, 7, 0), Position(8, 7, 0), false, nullptr, nullptr, false), -1);
	// Up through the sky: nothing; down through a floor: the floor's sight block.
	EXPECT_EQ(engine().levelBlockage(b.tileAt(Position(0, 0, 0)), b.tileAt(Position(0, 0, 0)), 0), 0);
}

TEST_F(EngineTest, SightAroundCornersAndExplosionsAveraged)
{
	Battlefield &b = open(4, 4, 2);
	fixture->setPart(Position(1, 2, 0), BattleFixture::SET_URBAN, Urban::BRICK_NORTH);
	const MapTile *from = b.tileAt(Position(1, 2, 0)), *to = b.tileAt(Position(2, 1, 0));
	// North-east: the way through the north wall is shut, the way east and up is open.
	EXPECT_EQ(engine().stepBlockage(from, to, TileEngine::DT_NONE), 0);
	EXPECT_EQ(engine().stepBlockage(from, to, 3), 30);
	// Both ways shut.
	fixture->setPart(Position(2, 2, 0), BattleFixture::SET_URBAN, Urban::BRICK_NORTH);
	EXPECT_EQ(engine().stepBlockage(from, to, TileEngine::DT_NONE), 255);
	EXPECT_EQ(engine().stepBlockage(from, to, 3), 60);
	// Straight steps, other levels, cells that are no neighbours.
	EXPECT_EQ(engine().stepBlockage(from, b.tileAt(Position(1, 1, 0)), 0), 255);
	EXPECT_EQ(engine().stepBlockage(b.tileAt(Position(1, 1, 0)), from, 0), 255);
	EXPECT_EQ(engine().stepBlockage(from, b.tileAt(Position(3, 2, 0)), 0), 0);
	EXPECT_EQ(engine().stepBlockage(from, b.tileAt(Position(1, 2, 1)), 0), 0);
	EXPECT_EQ(engine().stepBlockage(from, nullptr, 0), 0);
	// Between levels: the floor of the level climbed into.
	fixture->setPart(Position(0, 0, 1), BattleFixture::SET_URBAN, Urban::UPPER_FLOOR);
	EXPECT_EQ(engine().levelBlockage(b.tileAt(Position(0, 0, 0)), b.tileAt(Position(0, 0, 1)), 0), 255);
	EXPECT_EQ(engine().levelBlockage(b.tileAt(Position(0, 0, 1)), b.tileAt(Position(0, 0, 0)), 0), 255);
	EXPECT_EQ(engine().levelBlockage(b.tileAt(Position(1, 1, 0)), b.tileAt(Position(1, 1, 1)), 0), 0);
	// Into another column: the step on the lower level, then the floors of the other column.
	EXPECT_EQ(engine().levelBlockage(b.tileAt(Position(1, 0, 0)), b.tileAt(Position(0, 0, 1)), 0), 255);
	EXPECT_EQ(engine().levelBlockage(b.tileAt(Position(1, 1, 0)), b.tileAt(Position(2, 1, 1)), 0), 0);
}

TEST_F(EngineTest, SmokeIsStoppedByWallsAndFloors)
{
	Fixtures::BattleFixture::AsciiMap map;
	map.levels = {{"[Uh#"}};
	Battlefield &b = fixture->fromAscii(map);
	const int smoke = 9;
	const MapTile *wall = b.tileAt(Position(0, 0, 0)), *door = b.tileAt(Position(1, 0, 0)),
				  *hedge = b.tileAt(Position(2, 0, 0)), *pillar = b.tileAt(Position(3, 0, 0));
	EXPECT_EQ(engine().partBlockage(wall, MapTile::WEST_WALL, smoke, -1), 256);
	EXPECT_EQ(engine().partBlockage(wall, MapTile::FLOOR, smoke, -1), 256);
	EXPECT_EQ(engine().partBlockage(door, MapTile::WEST_WALL, smoke, -1), 256);
	b.tileAt(Position(1, 0, 0))->setFrame(MapTile::WEST_WALL, 2);
	EXPECT_EQ(engine().partBlockage(door, MapTile::WEST_WALL, smoke, -1), 0);
	EXPECT_EQ(engine().partBlockage(door, MapTile::WEST_WALL, 0, -1), 0);
	// Objects with a direction: a hedge lets smoke through, a big wall does not.
	EXPECT_EQ(engine().partBlockage(hedge, MapTile::OBJECT, smoke, 2), 0);
	EXPECT_EQ(engine().partBlockage(hedge, MapTile::OBJECT, 3, 2), 10);
	EXPECT_EQ(engine().partBlockage(pillar, MapTile::OBJECT, smoke, 2), 256);
	EXPECT_EQ(engine().partBlockage(pillar, MapTile::OBJECT, 0, 2), 255);
	EXPECT_EQ(engine().partBlockage(pillar, MapTile::OBJECT, 0, 8), 255);
	EXPECT_EQ(engine().partBlockage(pillar, MapTile::OBJECT, 1, -1), 0);
	EXPECT_EQ(engine().partBlockage(nullptr, MapTile::OBJECT, 0, -1), 0);
	EXPECT_EQ(engine().partBlockage(pillar, 4, 0, -1), 0);
	EXPECT_EQ(engine().partBlockage(pillar, MapTile::WEST_WALL, 0, -1), 0);
}

TEST_F(EngineTest, WallsAlongEdgesAreOnlyCrossedOneWay)
{
	// A diagonal (big wall 2) is skipped when leaving; with a direction it stands.
	Battlefield &b = open(3, 3, 1);
	fixture->setPart(Position(1, 1, 0), BattleFixture::SET_URBAN, Urban::DIAGONAL_NE);
	const MapTile *diagonal = b.tileAt(Position(1, 1, 0));
	EXPECT_EQ(engine().partBlockage(diagonal, MapTile::OBJECT, 0, 1, true), 0);
	EXPECT_EQ(engine().partBlockage(diagonal, MapTile::OBJECT, 0, 1, false), 255);
	// Up and down pass beside every wall but a full block.
	EXPECT_EQ(engine().partBlockage(diagonal, MapTile::OBJECT, 0, 9, false), 0);
	// Stepping into the diagonal's cell meets its big wall.
	EXPECT_EQ(engine().stepBlockage(b.tileAt(Position(0, 1, 0)), diagonal, 0), -1);
	EXPECT_EQ(engine().stepBlockage(diagonal, b.tileAt(Position(2, 1, 0)), 0), 0);
}

TEST_F(EngineTest, Arcs)
{
	Fixtures::BattleFixture::AsciiMap map;
	map.levels = {{"......", "..[...", "......"}, {"      ", "      ", "      "}};
	Battlefield &b = fixture->fromAscii(map);
	(void)b;
	std::vector<Position> path;
	// Identical points: nothing traced.
	EXPECT_EQ(engine().traceArc(voxel(0, 1, 0, 8, 8, 10), voxel(0, 1, 0, 8, 8, 10), true, &path, nullptr, 1.0), -1);
	EXPECT_TRUE(path.empty());
	// Hitting the wall while still rising answers as if off the map.
	EXPECT_EQ(engine().traceArc(voxel(1, 1, 0, 5, 8, 6), voxel(5, 1, 0, 15, 8, 6), false, &path, nullptr, 3.0),
		OUTSIDE);
	ASSERT_EQ(path.size(), 1u);
	EXPECT_EQ(path[0].x / 16, 2);
	// High enough, it comes down on the floor behind the wall.
	path.clear();
	const int hit = engine().traceArc(voxel(0, 1, 0, 8, 8, 20), voxel(4, 1, 0, 8, 8, 1), true, &path, nullptr, 2.0);
	EXPECT_EQ(hit, FLOOR);
	ASSERT_GE(path.size(), 2u);
	EXPECT_GT(path.back().x / 16, 2);
	EXPECT_LE(path.back().z, 1);
	// An origin at height 0 traces nothing and answers -1 with the origin.
	path.clear();
	EXPECT_EQ(engine().traceArc(voxel(0, 0, 0, 8, 8, 0), voxel(4, 0, 0, 8, 8, 0), false, &path, nullptr, 1.0), -1);
	EXPECT_EQ(path, (std::vector<Position>{voxel(0, 0, 0, 8, 8, 0)}));
}

TEST_F(EngineTest, ShadowsAndVisibleVoxels)
{
	Fixtures::BattleFixture::AsciiMap map;
	map.levels = {{"..c#"}, {"    "}, {"    "}};
	Battlefield &b = fixture->fromAscii(map);
	(void)b;
	// Over an open floor the shadow lies on its top voxel; over a crate on the crate.
	EXPECT_EQ(engine().shadowHeight(voxel(0, 0, 2, 8, 8, 10)), 1);
	EXPECT_EQ(engine().shadowHeight(voxel(2, 0, 2, 8, 8, 10)), 15);
	EXPECT_EQ(engine().shadowHeight(voxel(2, 0, 0, 8, 8, 10)), 10);
	// The top three voxels of a level are always visible.
	EXPECT_TRUE(engine().isVoxelVisible(voxel(3, 0, 0, 8, 8, 21)));
	EXPECT_TRUE(engine().isVoxelVisible(voxel(3, 0, 0, 8, 8, 23)));
	// Inside the pillar an object hides the voxel; beside a low crate nothing does.
	EXPECT_FALSE(engine().isVoxelVisible(voxel(3, 0, 0, 8, 8, 10)));
	EXPECT_TRUE(engine().isVoxelVisible(voxel(2, 0, 0, 8, 8, 16)));
	EXPECT_FALSE(engine().isVoxelVisible(voxel(2, 0, 0, 8, 8, 2)));
	EXPECT_TRUE(engine().isVoxelVisible(voxel(0, 0, 0, 8, 8, 5)));
}

TEST_F(EngineTest, SoldiersAndAliensSeeThroughAWindowNotAWall)
{
	Fixtures::BattleFixture::AsciiMap map;
	map.levels = {{"..........", "..........", "...W......", "...[......", "..........", ".....#....",
		"..........", "..........", "..........", ".........."}, {}, {}};
	map.units = {{"SOLDIER", Position(1, 2, 0), 0, 2}, {"SOLDIER", Position(1, 3, 0), 0, 2},
		{"STR_PALID_SOLDIER", Position(6, 2, 0), 1, 6}, {"STR_PALID_LEADER", Position(6, 3, 0), 1, 6}};
	Battlefield &b = fixture->fromAscii(map);
	ASSERT_EQ(b.getWidth(), 10);
	ASSERT_EQ(b.getHeight(), 3);
	CombatUnit *a = b.getUnits()[0], *c = b.getUnits()[1], *watcher = b.getUnits()[2], *leader = b.getUnits()[3];
	a->setKneeled(true);
	c->setKneeled(true);
	const auto body = [](const CombatUnit *u)
	{ return Position(u->getPosition().x * 16 + 7, u->getPosition().y * 16 + 8, u->getFloatHeight() + 8); };
	// Through the window's pane, both ways.
	EXPECT_EQ(engine().traceLine(eyes(watcher), body(a), false, nullptr, watcher), UNIT);
	EXPECT_EQ(engine().traceLine(eyes(a), body(watcher), false, nullptr, a), UNIT);
	// Not through the wall.
	EXPECT_EQ(engine().traceLine(eyes(leader), body(c), false, nullptr, leader), WEST);
	EXPECT_EQ(engine().traceLine(eyes(c), body(leader), false, nullptr, c), WEST);
	// Without excluding itself, a line starts in its own body.
	EXPECT_EQ(engine().traceLine(eyes(watcher), body(a), false, nullptr, nullptr), UNIT);
	std::vector<Position> path;
	engine().traceLine(eyes(watcher), body(a), false, &path, nullptr);
	EXPECT_EQ(path[0].x / 16, 6);
}

TEST_F(EngineTest, AnArmourWithAShapeBeyondTheTableCannotJoin)
{
	TempDir rules;
	fixture->rules().loadFile(rules.write("mod.rul",
		"armors:\n  - type: STR_PALID_ARMOR\n    loftempsSet: [99]\n"));
	Battlefield &b = open(2, 2, 1);
	try
	{
		fixture->addUnit("STR_PALID_SOLDIER", 1, Position(0, 0, 0));
		FAIL() << "the unit joined";
	}
	catch (const Exception &e)
	{
		const std::string text = e.what();
		EXPECT_NE(text.find("STR_PALID_ARMOR"), std::string::npos) << text;
		EXPECT_NE(text.find("99"), std::string::npos) << text;
	}
	EXPECT_TRUE(b.getUnits().empty());
}

namespace
{

/// The voxel line step by step, every voxel probed: what the engine's faster walk must match.
int referenceLine(const TileEngine &engine, const Position &origin, const Position &target,
	const CombatUnit *excluded, bool onlyVisible, Position &impact)
{
	int x0 = origin.x, y0 = origin.y, z0 = origin.z, x1 = target.x, y1 = target.y, z1 = target.z;
	const bool swapXY = std::abs(y1 - y0) > std::abs(x1 - x0);
	if (swapXY)
	{
		std::swap(x0, y0);
		std::swap(x1, y1);
	}
	const bool swapXZ = std::abs(z1 - z0) > std::abs(x1 - x0);
	if (swapXZ)
	{
		std::swap(x0, z0);
		std::swap(x1, z1);
	}
	const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0), dz = std::abs(z1 - z0);
	const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1, sz = z1 >= z0 ? 1 : -1;
	int driftY = dx / 2, driftZ = dx / 2, y = y0, z = z0;
	const auto probe = [&](int x)
	{
		Position p(x, y, z);
		if (swapXZ)
			std::swap(p.x, p.z);
		if (swapXY)
			std::swap(p.x, p.y);
		impact = p;
		return engine.probeVoxel(p, excluded, false, onlyVisible);
	};
	for (int x = x0;; x += sx)
	{
		if (const int r = probe(x); r != -1)
			return r;
		driftY -= dy;
		driftZ -= dz;
		if (driftY < 0)
		{
			y += sy;
			driftY += dx;
			if (const int r = probe(x); r != -1)
				return r;
		}
		if (driftZ < 0)
		{
			z += sz;
			driftZ += dx;
			if (const int r = probe(x); r != -1)
				return r;
		}
		if (x == x1)
			return -1;
	}
}

}

TEST_F(EngineTest, FastLinesAgreeWithTheLineProbedVoxelByVoxel)
{
	// On the standard map with its units and on the town, lines anywhere, the map's edges
	// included, stored or not, with and without the filters.
	for (int map = 0; map < 2; ++map)
	{
		Battlefield &b = map == 0 ? fixture->standard() : fixture->large();
		std::mt19937 random(11);
		const int w = b.getWidth() * 16, l = b.getLength() * 16, h = b.getHeight() * 24;
		const auto pick = [&]()
		{
			return Position(int(random() % unsigned(w + 8)) - 4, int(random() % unsigned(l + 8)) - 4,
				int(random() % unsigned(h + 8)) - 4);
		};
		for (int n = 0; n < 4000; ++n)
		{
			Position from = pick(), to = pick();
			// Many short lines too, and some along the unit columns.
			if (n % 2 == 0)
				to = from + Position(int(random() % 60) - 30, int(random() % 60) - 30, int(random() % 30) - 15);
			const CombatUnit *excluded = n % 3 == 0 ? b.getUnits()[size_t(n) % b.getUnits().size()] : nullptr;
			const bool onlyVisible = n % 5 == 0;
			Position impact;
			const int expected = referenceLine(engine(), from, to, excluded, onlyVisible, impact);
			std::vector<Position> skipped, stored;
			ASSERT_EQ(engine().traceLine(from, to, false, &skipped, excluded, true, onlyVisible), expected)
				<< from << " " << to;
			ASSERT_EQ(engine().traceLine(from, to, true, &stored, excluded, true, onlyVisible), expected)
				<< from << " " << to;
			if (expected != EMPTY)
			{
				ASSERT_EQ(skipped, std::vector<Position>{impact}) << from << " " << to;
				ASSERT_EQ(stored.back(), impact);
			}
		}
	}
}

namespace
{

/// Whether traceArc gives what the arc as the rules draw it gives, every piece a line probed
/// voxel by voxel: the same result and the same last point.
::testing::AssertionResult arcAsTraced(const TileEngine &engine, const Position &from, const Position &to,
	const CombatUnit *excluded, double curvature)
{
	std::vector<Position> path;
	const int result = engine.traceArc(from, to, false, &path, excluded, curvature);
	const double ro = std::sqrt(double((to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y)
		+ (to.z - from.z) * (to.z - from.z)));
	int expected = -1;
	Position last = from, end = from;
	if (ro > 2.220446049250313e-16)
	{
		const double te = std::atan2(to.y - from.y, to.x - from.x), fi = std::acos((to.z - from.z) / ro);
		const double zA = std::sqrt(ro) * curvature, zK = 4 * zA / ro / ro;
		for (int i = 8; last.z > 0 && expected == -1; ++i)
		{
			const Position p(int(from.x + i * std::cos(te) * std::sin(fi)), int(from.y + i * std::sin(te) * std::sin(fi)),
				int(from.z + i * std::cos(fi) - zK * (i - ro / 2) * (i - ro / 2) + zA));
			Position impact;
			expected = referenceLine(engine, last, p, excluded, false, impact);
			if (expected != -1 && last.z < p.z)
				expected = OUTSIDE;
			end = last = p;
		}
	}
	if (result != expected)
		return ::testing::AssertionFailure() << from << " " << to << " " << curvature << ": " << result << ", traced "
											 << expected;
	if (ro > 2.220446049250313e-16 && !(path.back() == end))
		return ::testing::AssertionFailure() << from << " " << to << " " << curvature << ": ends at " << path.back()
											 << ", traced at " << end;
	return ::testing::AssertionSuccess();
}

/// Random arcs over the map, some from a unit's cell and excluding it, each against the arc
/// as the rules draw it: every piece a line probed voxel by voxel.
void compareArcs(const Battlefield &b, const TileEngine &engine, unsigned seed, int count)
{
	std::mt19937 random(seed);
	const int w = b.getWidth() * 16, l = b.getLength() * 16, h = b.getHeight() * 24;
	for (int n = 0; n < count; ++n)
	{
		Position from(int(random() % unsigned(w)), int(random() % unsigned(l)), 1 + int(random() % unsigned(h - 1)));
		const CombatUnit *excluded = nullptr;
		if (n % 4 == 0 && !b.getUnits().empty())
		{
			excluded = b.getUnits()[size_t(n / 4) % b.getUnits().size()];
			const Position &cell = excluded->getPosition();
			from = Position(cell.x * 16 + 8, cell.y * 16 + 8, cell.z * 24 + 1 + int(random() % 20));
		}
		// Short throws and long ones, some far off the map.
		Position to(from.x + int(random() % 320) - 160, from.y + int(random() % 320) - 160, int(random() % unsigned(h)));
		if (n % 7 == 0)
			to = Position(int(random() % unsigned(3 * w)) - w, int(random() % unsigned(3 * l)) - l, int(random() % 40));
		const double curvature = 0.5 + (n % 5) * 0.5;
		ASSERT_TRUE(arcAsTraced(engine, from, to, excluded, curvature));
	}
}

}

TEST_F(EngineTest, FastArcsAgreeWithArcsTracedVoxelByVoxel)
{
	Battlefield &b = fixture->standard();
	std::mt19937 random(5);
	for (int n = 0; n < 3000; ++n)
	{
		const Position from(int(random() % 160), int(random() % 160), 1 + int(random() % 60));
		const Position to(int(random() % 160), int(random() % 160), int(random() % 40));
		const double curvature = 0.5 + (n % 5) * 0.5;
		ASSERT_TRUE(arcAsTraced(engine(), from, to, nullptr, curvature));
	}
	(void)b;
}

TEST_F(EngineTest, FastArcsAgreeOnTheTownAsItChanges)
{
	// The town with its units, some arcs thrown from a unit's cell; again once walls have gone
	// and others have come and the units have moved.
	Battlefield &town = fixture->named("town");
	const TileEngine &engine = *town.getTileEngine();
	compareArcs(town, engine, 6, 1500);
	std::mt19937 random(8);
	for (int i = 0; i < town.getTileCount(); ++i)
	{
		MapTile *tile = town.getTile(i);
		if (random() % 12 == 0)
			tile->setPart(nullptr, -1, -1, int(random() % MapTile::PARTS));
		else if (random() % 24 == 0)
			fixture->setPart(tile->getPosition(), BattleFixture::SET_URBAN, Urban::BRICK_WEST);
	}
	for (CombatUnit *unit : town.getUnits())
	{
		const Position &at = unit->getPosition();
		unit->setPosition(Position((at.x + 7) % town.getWidth(), (at.y + 3) % town.getLength(), at.z));
	}
	town.placeUnitsOnTiles();
	compareArcs(town, engine, 7, 1500);
}

TEST_F(EngineTest, TheSharedMaps)
{
	Battlefield &open = fixture->named("open");
	EXPECT_EQ(open.getWidth(), 60);
	EXPECT_EQ(open.getHeight(), 4);
	EXPECT_NE(open.tileAt(Position(59, 59, 0))->partData(MapTile::FLOOR), nullptr);
	EXPECT_TRUE(open.tileAt(Position(30, 30, 1))->isEmpty());

	// The maze: one-cell corridors; the walk from start to end takes its thousand steps.
	Battlefield &maze = fixture->named("maze");
	const int size = maze.getWidth();
	const auto passable = [&](const Position &a, const Position &b)
	{
		// Only north walls divide the maze: between rows, in the cell further south.
		if (a.y == b.y)
			return true;
		const Position &south = a.y > b.y ? a : b;
		return maze.tileAt(south)->partData(MapTile::NORTH_WALL) == nullptr;
	};
	std::vector<int> distance(size_t(size * size), -1);
	std::vector<Position> queue{BattleFixture::mazeStart()};
	distance[0] = 0;
	for (size_t q = 0; q < queue.size(); ++q)
	{
		const Position at = queue[q];
		int open = 0;
		for (const Position &step : {Position(1, 0, 0), Position(-1, 0, 0), Position(0, 1, 0), Position(0, -1, 0)})
		{
			const Position next = at + step;
			if (next.x < 0 || next.y < 0 || next.x >= size || next.y >= size || !passable(at, next))
				continue;
			++open;
			int &d = distance[size_t(next.y * size + next.x)];
			if (d == -1)
			{
				d = distance[size_t(at.y * size + at.x)] + 1;
				queue.push_back(next);
			}
		}
		ASSERT_LE(open, 2) << at;
	}
	const Position end = BattleFixture::mazeEnd();
	EXPECT_EQ(distance[size_t(end.y * size + end.x)], BattleFixture::MAZE_STEPS);

	// The town has windows upstairs.
	Battlefield &town = fixture->named("town");
	int windows = 0;
	for (int i = 0; i < town.getTileCount(); ++i)
	{
		const MapTile *t = town.getTile(i);
		windows += t->getDataId(MapTile::WEST_WALL) == Urban::WINDOW_WEST ? 1 : 0;
		windows += t->getDataId(MapTile::NORTH_WALL) == Urban::WINDOW_NORTH ? 1 : 0;
	}
	EXPECT_EQ(windows, 24 * 8);
	EXPECT_THROW(fixture->named("nowhere"), std::invalid_argument);
	Fixtures::BattleFixture::AsciiMap bad;
	bad.levels = {{"..?"}};
	EXPECT_THROW(fixture->fromAscii(bad), std::invalid_argument);
}

TEST_F(EngineTest, KeptSightBlockageFollowsDoorsAndDestroyedWalls)
{
	Fixtures::BattleFixture::AsciiMap map;
	map.levels = {{"......", "..D...", "..U...", "..[..."}};
	Battlefield &b = fixture->fromAscii(map);
	const auto line = [&](int y) { return engine().traceLine(Position(0, y, 0), Position(5, y, 0), false, nullptr, nullptr, false); };
	EXPECT_EQ(line(1), 255);
	EXPECT_EQ(line(2), 255);
	EXPECT_EQ(line(3), 255);
	// The door opens, the UFO door slides open, the wall is blown away: the same lines pass.
	ASSERT_EQ(b.tileAt(Position(2, 1, 0))->tryOpenDoor(MapTile::WEST_WALL, nullptr, 0), MapTile::DOOR_OPENED);
	EXPECT_EQ(line(1), -1);
	b.tileAt(Position(2, 2, 0))->tryOpenDoor(MapTile::WEST_WALL, nullptr, 0);
	EXPECT_EQ(line(2), -1);
	for (int i = 0; i < 8; ++i)
		b.tileAt(Position(2, 2, 0))->animate();
	EXPECT_EQ(line(2), -1);
	b.tileAt(Position(2, 2, 0))->setFrame(MapTile::WEST_WALL, 0);
	EXPECT_EQ(line(2), 255);
	b.tileAt(Position(2, 3, 0))->destroyPart(MapTile::WEST_WALL, b);
	EXPECT_EQ(line(3), -1);
}

namespace
{

/// What a probe of terrain answers, read straight from the cell's parts and the shape table.
int terrainAt(const Battlefield &b, const std::vector<uint16_t> &shapes, const Position &v)
{
	if (v.x < 0 || v.y < 0 || v.z < 0 || v.x >= b.getWidth() * 16 || v.y >= b.getLength() * 16
		|| v.z >= b.getHeight() * 24)
		return OUTSIDE;
	const Position cell(v.x / 16, v.y / 16, v.z / 24);
	const MapTile *tile = b.tileAt(cell);
	const MapData *floor = tile->partData(MapTile::FLOOR);
	if (v.z % 24 < 2 && floor != nullptr && floor->isLift())
	{
		const MapData *lower = cell.z > 0 ? b.tileAt(cell - Position(0, 0, 1))->partData(MapTile::FLOOR) : nullptr;
		if (cell.z == 0 || (lower != nullptr && !lower->isLift()))
			return FLOOR;
	}
	for (int part = 0; part < MapTile::PARTS; ++part)
	{
		const MapData *data = tile->partData(part);
		if (data == nullptr || (data->isUfoDoor() && tile->getFrame(part) != 0))
			continue;
		const size_t shape = size_t(data->getLoftIndex((v.z % 24) / 2));
		if ((shapes.at(shape * 16 + size_t(v.y % 16)) >> (15 - v.x % 16)) & 1u)
			return part;
	}
	return EMPTY;
}

/// Whether a probe that meets units may find one in the voxel's cell.
bool unitNear(const Battlefield &b, const Position &v)
{
	const Position cell(v.x / 16, v.y / 16, v.z / 24);
	return b.tileAt(cell)->getUnit() != nullptr
		|| (cell.z > 0 && b.tileAt(cell - Position(0, 0, 1))->getUnit() != nullptr);
}

/// Random voxels of the map, a few just outside it, probed both ways against the parts.
void compareProbes(const Battlefield &b, const TileEngine &engine, unsigned seed, int count)
{
	std::mt19937 random(seed);
	const std::vector<uint16_t> &shapes = *engine.getVoxelShapes();
	for (int n = 0; n < count; ++n)
	{
		const Position v(int(random() % unsigned(b.getWidth() * 16 + 2)) - 1,
			int(random() % unsigned(b.getLength() * 16 + 2)) - 1, int(random() % unsigned(b.getHeight() * 24 + 2)) - 1);
		const int expected = terrainAt(b, shapes, v);
		ASSERT_EQ(engine.probeVoxel(v, nullptr, true), expected) << v;
		if (expected != OUTSIDE && (expected != EMPTY || !unitNear(b, v)))
		{
			ASSERT_EQ(engine.probeVoxel(v), expected) << v;
		}
	}
}

}

TEST_F(EngineTest, ProbesAgreeWithThePartsAsTheTerrainChanges)
{
	for (const char *name : {"standard", "town"})
	{
		SCOPED_TRACE(name);
		Battlefield &b = std::string(name) == "standard" ? fixture->standard() : fixture->named("town");
		const TileEngine &engine = *b.getTileEngine();
		compareProbes(b, engine, 1, 20000);
		// Open every UFO door, take away some walls and put others in, one cell at a time.
		std::mt19937 random(2);
		for (int i = 0; i < b.getTileCount(); ++i)
		{
			MapTile *tile = b.getTile(i);
			for (int part = 0; part < MapTile::PARTS; ++part)
			{
				const MapData *data = tile->partData(part);
				if (data != nullptr && data->isUfoDoor())
					tile->setFrame(part, 1);
			}
			if (random() % 16 == 0)
				tile->setPart(nullptr, -1, -1, int(random() % MapTile::PARTS));
			else if (random() % 32 == 0)
				fixture->setPart(tile->getPosition(), BattleFixture::SET_URBAN, Urban::BRICK_WEST);
		}
		compareProbes(b, engine, 3, 20000);
		// And the whole map changed at once.
		MapTile::terrainChanged();
		b.getTile(0)->setPart(nullptr, -1, -1, MapTile::FLOOR);
		compareProbes(b, engine, 4, 20000);
	}
}

TEST_F(EngineTest, ProbesFollowAUnitFromCellToCell)
{
	// A soldier walks into a street cell whose voxels every probe answered as air, and on.
	Battlefield &b = fixture->named("town");
	const TileEngine &engine = *b.getTileEngine();
	CombatUnit *unit = nullptr;
	for (CombatUnit *u : b.getUnits())
	{
		if (u->getSize() == 1 && u->getPosition().z == 0)
			unit = u;
	}
	ASSERT_NE(unit, nullptr);
	const Position home = unit->getPosition();
	Position street(-1, -1, -1);
	for (int i = 0; i < b.getTileCount() && street.x < 0; ++i)
	{
		const MapTile *tile = b.getTile(i);
		const Position &at = tile->getPosition();
		if (at.z == 0 && tile->getUnit() == nullptr && b.tileAt(at + Position(0, 0, 1))->getUnit() == nullptr
			&& terrainAt(b, *engine.getVoxelShapes(), voxel(at.x, at.y, 0, 8, 8, 10)) == EMPTY
			&& engine.probeVoxel(voxel(at.x, at.y, 0, 8, 8, 10)) == EMPTY)
			street = at;
	}
	ASSERT_GE(street.x, 0);
	const Position chest = voxel(street.x, street.y, 0, 8, 8, 10);
	compareProbes(b, engine, 9, 2000);
	EXPECT_EQ(engine.probeVoxel(chest), EMPTY);
	unit->setPosition(street);
	b.placeUnitsOnTiles();
	EXPECT_EQ(engine.probeVoxel(chest), UNIT);
	EXPECT_EQ(engine.probeVoxel(chest, unit), EMPTY);
	EXPECT_EQ(engine.probeVoxel(voxel(home.x, home.y, 0, 8, 8, 10)), terrainAt(b, *engine.getVoxelShapes(),
		voxel(home.x, home.y, 0, 8, 8, 10)));
	unit->setPosition(home);
	b.placeUnitsOnTiles();
	EXPECT_EQ(engine.probeVoxel(chest), EMPTY);
	EXPECT_EQ(engine.probeVoxel(voxel(home.x, home.y, 0, 8, 8, 10)), UNIT);
}
