/*
 * Drives the opening and closing of doors on small battles drawn as text maps, judging the engine
 * by its result codes, by the state of the cells and by the time units left to the unit. fromAscii
 * lays out the map and its units, then openDoorForUnit picks a wall from the direction passed in,
 * or from the unit's own facing when that is -1. A normal door shows as open by an object in its
 * cell, a UFO door by the frame of its wall, hence two separate helpers. Later tests give the
 * engine a ControllerLink that holds time units back, and call closeOpenUfoDoors as the end of a
 * turn does.
 */
#include <gtest/gtest.h>
#include "BattleTestSupport.h"
#include "Battlescape/TileEngine.h"
#include "Battlescape/UnitAction.h"
#include "fixtures/UfoHullTerrain.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

struct TileEngineDoorsTest : BattleTest
{
	// Looked up on each call and not kept, since a test may lay out several battles and a stored
	// reference could belong to an earlier one.
	TileEngine &engine() { return *battle().getTileEngine(); }
	/// Whether the normal door that stood in the part of the cell has swung open.
	bool opened(const Position &at) { return tile(at.x, at.y, at.z)->getDataId(MapTile::OBJECT) != -1; }
	// Looks at level 0 only. For a UFO door 0 is shut, 1 has just started to open, and
	// UFO_DOOR_OPEN_FRAME is fully open.
	int frame(int x, int y, int part) { return tile(x, y, 0)->getFrame(part); }
};

}

// A lower-case d is a door in the north wall of its cell, a D one in the west wall. So facing
// north (0) the soldier needs a d in its own cell, while facing east (2) it needs a D in the next
// cell, (2, 1). Diagonals try walls of more than one cell, and some of those answer to a right
// click alone: for direction 1 a D at (2, 1) gives DOOR_NONE without it and DOOR_OPENED with it.
TEST_F(TileEngineDoorsTest, EachFacingTriesItsOwnWallsAndARightClickReachesRoundTheCorner)
{
	// A soldier at (1, 1) of level 0, alone with one door; S raises its cell onto a stair.
	const struct
	{
		// Levels from the ground up, each a list of rows by y with one character per x.
		std::vector<std::vector<std::string>> levels;
		int direction;
		bool rightClick;
		// When this is DOOR_NONE the door position is left at its default and no cell is checked.
		int result;
		Position door;
	} cases[] = {
		{{{"....", ".d.."}}, 0, false, MapTile::DOOR_OPENED, {1, 1, 0}},
		{{{"..D.", "...."}}, 1, false, MapTile::DOOR_OPENED, {2, 0, 0}},
		{{{"....", "..D."}}, 1, false, MapTile::DOOR_NONE, {}},
		{{{"....", "..D."}}, 1, true, MapTile::DOOR_OPENED, {2, 1, 0}},
		{{{"....", "..d."}}, 1, true, MapTile::DOOR_OPENED, {2, 1, 0}},
		{{{"....", "..D."}}, 2, false, MapTile::DOOR_OPENED, {2, 1, 0}},
		{{{"....", "....", "..D."}}, 3, false, MapTile::DOOR_OPENED, {2, 2, 0}},
		{{{"....", "....", "..d."}}, 3, false, MapTile::DOOR_OPENED, {2, 2, 0}},
		{{{"....", "....", ".d.."}}, 3, false, MapTile::DOOR_NONE, {}},
		{{{"....", "....", ".d.."}}, 3, true, MapTile::DOOR_OPENED, {1, 2, 0}},
		{{{"....", "....", ".d.."}}, 4, false, MapTile::DOOR_OPENED, {1, 2, 0}},
		{{{"....", "....", "d..."}}, 5, false, MapTile::DOOR_OPENED, {0, 2, 0}},
		{{{"....", "....", ".D.."}}, 5, true, MapTile::DOOR_OPENED, {1, 2, 0}},
		{{{"....", ".D.."}}, 6, false, MapTile::DOOR_OPENED, {1, 1, 0}},
		{{{"....", ".d.."}}, 7, false, MapTile::DOOR_OPENED, {1, 1, 0}},
		{{{".D..", "...."}}, 7, false, MapTile::DOOR_NONE, {}},
		{{{".D..", "...."}}, 7, true, MapTile::DOOR_OPENED, {1, 0, 0}},
		{{{"....", "d..."}}, 7, true, MapTile::DOOR_OPENED, {0, 1, 0}},
		{{{"....", ".D.."}}, 2, true, MapTile::DOOR_NONE, {}},
		// Direction -1 is the body's own (north, as placed).
		{{{"....", ".d.."}}, -1, false, MapTile::DOOR_OPENED, {1, 1, 0}},
		// High on a stair the unit reaches the door of the level above, and only that one.
		{{{"....", ".S.."}, {"....", ".d.."}}, 0, false, MapTile::DOOR_OPENED, {1, 1, 1}},
		{{{"....", ".d.."}, {"....", ".d.."}}, 0, false, MapTile::DOOR_OPENED, {1, 1, 0}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(::testing::Message() << "direction " << c.direction << (c.rightClick ? " right-click" : "")
												<< " door " << c.door);
		// A fresh map for each case, so that a door opened or time units spent in one cannot
		// affect the next.
		fixture->fromAscii({c.levels, {{"SOLDIER", {1, 1, 0}}}, {}});
		CombatUnit *soldier = battle().getUnits().front();
		const int tu = soldier->getTU();
		EXPECT_EQ(engine().openDoorForUnit(soldier, c.rightClick, c.direction), c.result);
		if (c.result == MapTile::DOOR_OPENED)
		{
			EXPECT_TRUE(opened(c.door));
		}
		// None of these doors has another wall beside it: nothing to pay.
		EXPECT_EQ(soldier->getTU(), tu);
	}
}

TEST_F(TileEngineDoorsTest, ADiagonalFacingOpensItsOwnNorthWallBeforeTheDoorAhead)
{
	fixture->fromAscii({{{"..D.", ".d.."}}, {{"SOLDIER", {1, 1, 0}, 0, 1}}, {}});
	CombatUnit *soldier = battle().getUnits().front();
	EXPECT_EQ(engine().openDoorForUnit(soldier, false, -1), MapTile::DOOR_OPENED);
	EXPECT_TRUE(opened({1, 1, 0}));
	EXPECT_FALSE(opened({2, 0, 0}));
	// The same call again: the north wall's door is already open, so the search moves on to the
	// west door of (2, 0).
	EXPECT_EQ(engine().openDoorForUnit(soldier, false, -1), MapTile::DOOR_OPENED);
	EXPECT_TRUE(opened({2, 0, 0}));
}

TEST_F(TileEngineDoorsTest, HighOnAStairTheDoorOfItsOwnLevelIsOutOfReach)
{
	fixture->fromAscii({{{"....", ".S.."}, {"....", "...."}}, {{"SOLDIER", {1, 1, 0}}}, {}});
	// The stair already takes the map's one character for (1, 1), so the door has to be added to
	// the cell afterwards.
	fixture->setPart({1, 1, 0}, BattleFixture::SET_URBAN, Fixtures::Urban::DOOR_NORTH);
	CombatUnit *soldier = battle().getUnits().front();
	EXPECT_EQ(engine().openDoorForUnit(soldier, false, 0), MapTile::DOOR_NONE);
	// A door that swings open leaves its wall part at -1, so the unchanged id proves that this one
	// stayed shut.
	EXPECT_EQ(tile(1, 1, 0)->getDataId(MapTile::NORTH_WALL), Fixtures::Urban::DOOR_NORTH);
}

TEST_F(TileEngineDoorsTest, ALargeUnitOpensDoorsAlongItsSideButNeverByRightClick)
{
	fixture->fromAscii({{{"....", "....", ".D.."}}, {{"STR_ROVER_CANNON", {1, 1, 0}}}, {}});
	CombatUnit *rover = battle().getUnits().front();
	ASSERT_EQ(rover->getSize(), 2);
	// Tried while the door is still shut, so the refusal can only come from the right click; the
	// same facing without it succeeds below.
	EXPECT_EQ(engine().openDoorForUnit(rover, true, 6), MapTile::DOOR_NONE);
	EXPECT_FALSE(opened({1, 2, 0}));
	// The door lies along its second row.
	EXPECT_EQ(engine().openDoorForUnit(rover, false, 6), MapTile::DOOR_OPENED);
	EXPECT_TRUE(opened({1, 2, 0}));
}

TEST_F(TileEngineDoorsTest, WalkingThroughADoorCostsNothingHereARightClickPaysTheOtherWallAndAUfoDoorItsOwn)
{
	// West doors at (1, 1) and (1, 2); the second cell has a north door as well.
	fixture->fromAscii({{{"....", ".D..", ".D..", ".U.."}},
		{{"SOLDIER", {1, 1, 0}, 0, 6}, {"SOLDIER", {1, 2, 0}, 0, 6}, {"SOLDIER", {1, 3, 0}, 0, 6}}, {}});
	fixture->setPart({1, 2, 0}, BattleFixture::SET_URBAN, Fixtures::Urban::DOOR_NORTH);
	CombatUnit *walker = battle().getUnits()[0], *clicker = battle().getUnits()[1], *ufo = battle().getUnits()[2];
	walker->setTU(40);
	clicker->setTU(40);
	ufo->setTU(40);

	EXPECT_EQ(engine().openDoorForUnit(walker, false, -1), MapTile::DOOR_OPENED);
	EXPECT_EQ(walker->getTU(), 40);
	// The clicker's cell holds a north door beside the west one, and that second wall is what
	// costs 4: 40 - 4 = 36. The walker, with a single door in its cell, kept all 40.
	EXPECT_EQ(engine().openDoorForUnit(clicker, true, -1), MapTile::DOOR_OPENED);
	EXPECT_TRUE(opened({1, 2, 0}));
	EXPECT_EQ(clicker->getTU(), 36);
	EXPECT_EQ(engine().openDoorForUnit(ufo, false, -1), MapTile::UFO_DOOR_OPENING);
	EXPECT_EQ(frame(1, 3, MapTile::WEST_WALL), 1);
	EXPECT_EQ(ufo->getTU(), 36);
	// Still opening, then open: neither is paid again.
	EXPECT_EQ(engine().openDoorForUnit(ufo, false, -1), MapTile::UFO_DOOR_STILL_OPENING);
	// Puts the door in its last frame by hand, in place of the animation that would bring it
	// there.
	tile(1, 3, 0)->setFrame(MapTile::WEST_WALL, MapTile::UFO_DOOR_OPEN_FRAME);
	EXPECT_EQ(engine().openDoorForUnit(ufo, false, -1), MapTile::DOOR_NONE);
	EXPECT_EQ(ufo->getTU(), 36);
}

TEST_F(TileEngineDoorsTest, WithoutTheTimeUnitsOrWithThemReservedTheDoorStaysShutAndNothingIsPaid)
{
	fixture->fromAscii({{{"....", ".U.."}}, {{"SOLDIER", {1, 1, 0}, 0, 6}}, {}});
	CombatUnit *soldier = battle().getUnits().front();
	// One less than the 4 that the UFO door costs.
	soldier->setTU(3);
	EXPECT_EQ(engine().openDoorForUnit(soldier, false, -1), MapTile::DOOR_NO_TU);
	EXPECT_EQ(soldier->getTU(), 3);
	EXPECT_EQ(frame(1, 1, MapTile::WEST_WALL), 0);

	// A controller that keeps the door's cost back.
	int asked = 0;
	TileEngine::ControllerLink link;
	// The callback gets the unit and the door's cost, and answering false refuses the door. It
	// refers to locals of this test, so the engine must not ask it after the test has ended.
	link.hasTUBeyondReserve = [&](CombatUnit *unit, int tu)
	{
		++asked;
		EXPECT_EQ(unit, soldier);
		EXPECT_EQ(tu, 4);
		return false;
	};
	engine().setControllerLink(link);
	// The unit still has only 3 time units, yet the answer is no longer DOOR_NO_TU: the
	// controller's refusal takes precedence over the shortage.
	EXPECT_EQ(engine().openDoorForUnit(soldier, false, -1), TileEngine::DOOR_RESERVED);
	EXPECT_EQ(asked, 1);
	soldier->setTU(40);
	// With 40 time units the door is affordable, so this refusal is the controller's alone.
	EXPECT_EQ(engine().openDoorForUnit(soldier, false, -1), TileEngine::DOOR_RESERVED);
	EXPECT_EQ(soldier->getTU(), 40);
}

TEST_F(TileEngineDoorsTest, AUfoDoorOpensItsWholeRowUpToTheFirstGap)
{
	// West doors down x = 3 (y 0-3, then a gap, then y 5); north doors along y = 7 (x 0-2).
	fixture->fromAscii({{{"...U", "...U", "...U", "...U", "....", "...U", "....", "uuu."}},
		{{"SOLDIER", {2, 1, 0}, 0, 2}, {"SOLDIER", {1, 6, 0}, 0, 4}}, {}});
	CombatUnit *west = battle().getUnits()[0], *north = battle().getUnits()[1];
	// The soldier faces (3, 1), the second door of the row, so the opening has to spread both
	// ways: up to y = 0 and down to y = 3.
	EXPECT_EQ(engine().openDoorForUnit(west, false, -1), MapTile::UFO_DOOR_OPENING);
	for (int y = 0; y < 4; ++y)
		EXPECT_EQ(frame(3, y, MapTile::WEST_WALL), 1) << y;
	// The empty cell at y = 4 ends the row, so the door beyond it stays shut although it is in the
	// same column.
	EXPECT_EQ(frame(3, 5, MapTile::WEST_WALL), 0);
	EXPECT_EQ(frame(0, 7, MapTile::NORTH_WALL), 0);
	EXPECT_EQ(engine().openDoorForUnit(north, false, -1), MapTile::UFO_DOOR_OPENING);
	for (int x = 0; x < 3; ++x)
		EXPECT_EQ(frame(x, 7, MapTile::NORTH_WALL), 1) << x;
}

TEST_F(TileEngineDoorsTest, ALargeUnitStandingInAUfoDoorKeepsItOpenAtTheEndOfTheTurn)
{
	fixture->fromAscii({{{"...U", "...U", "...U", "...U"}},
		{{"SOLDIER", {2, 0, 0}, 0, 2}, {"STR_SENTRY_DRONE", {2, 2, 0}, 1, 2}}, {}});
	CombatUnit *soldier = battle().getUnits()[0], *drone = battle().getUnits()[1];
	ASSERT_EQ(drone->getSize(), 2);
	ASSERT_EQ(engine().openDoorForUnit(soldier, false, -1), MapTile::UFO_DOOR_OPENING);
	// Leaves one door fully open and the others in their first frame, so that closing is tried on
	// both states.
	tile(3, 1, 0)->setFrame(MapTile::WEST_WALL, MapTile::UFO_DOOR_OPEN_FRAME);
	// The soldier in the doorway at (3, 0) holds nothing; the drone across (2-3, 2-3) does.
	soldier->setPosition({3, 0, 0});
	// Brings the cells' units in line with the soldier's new position, since closing goes by the
	// unit found in the cell.
	battle().placeUnitsOnTiles();
	// The result counts the doors shut: (3, 0) and (3, 1).
	EXPECT_EQ(engine().closeOpenUfoDoors(), 2);
	EXPECT_EQ(frame(3, 0, MapTile::WEST_WALL), 0);
	EXPECT_EQ(frame(3, 1, MapTile::WEST_WALL), 0);
	EXPECT_EQ(frame(3, 2, MapTile::WEST_WALL), 1);
	EXPECT_EQ(frame(3, 3, MapTile::WEST_WALL), 1);
	EXPECT_EQ(engine().closeOpenUfoDoors(), 0);
	// Once the drone has left, they shut too.
	for (int x = 2; x < 4; ++x)
		for (int y = 2; y < 4; ++y)
			tile(x, y, 0)->setUnit(nullptr);
	// Only the cells were cleared and the drone's own position is unchanged, which shows that the
	// cells decide whether a door is held.
	EXPECT_EQ(engine().closeOpenUfoDoors(), 2);
	EXPECT_EQ(frame(3, 3, MapTile::WEST_WALL), 0);
}

TEST_F(TileEngineDoorsTest, TheControllersReservationKeepsTheTimeUnitsOfItsShotBack)
{
	fixture->fromAscii({{{"....", ".U.."}}, {{"SOLDIER", {1, 1, 0}, 0, 6}}, {}});
	CombatUnit *soldier = battle().getUnits().front();
	CombatItem *pistol = fixture->addItem("STR_SIDEARM", soldier, "STR_RIGHT_HAND");
	fixture->loadItem(pistol, "STR_SIDEARM_MAG");
	const int snap = soldier->getActionTUs(UnitAction::SNAP_SHOT, pistol);
	// With a snap shot costing nothing, snap + 3 would be too little for the door itself, and the
	// refusal below would prove nothing about the reservation.
	ASSERT_GT(snap, 0);
	int kind = UnitAction::SNAP_SHOT;
	TileEngine::ControllerLink link;
	// Reads the local at each call, so changing kind later takes effect without setting the link
	// again.
	link.reservedKind = [&]() { return kind; };
	engine().setControllerLink(link);
	// Enough for the door, not for the door and the snap shot: the door stays shut, unpaid.
	soldier->setTU(snap + 3);
	// The door's 4 would leave snap - 1, one short of the shot. The result is DOOR_NO_TU here,
	// unlike the DOOR_RESERVED of a refusing hasTUBeyondReserve.
	EXPECT_EQ(engine().openDoorForUnit(soldier, false, -1), MapTile::DOOR_NO_TU);
	EXPECT_EQ(soldier->getTU(), snap + 3);
	EXPECT_EQ(frame(1, 1, MapTile::WEST_WALL), 0);
	kind = UnitAction::NONE;
	// Nothing is reserved now, so the same time units suffice: snap + 3 - 4 = snap - 1.
	EXPECT_EQ(engine().openDoorForUnit(soldier, false, -1), MapTile::UFO_DOOR_OPENING);
	EXPECT_EQ(soldier->getTU(), snap - 1);
}
