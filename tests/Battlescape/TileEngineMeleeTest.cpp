/*
 * Tests which unit a melee strike reaches and which cells a blast marks as dangerous, on small
 * maps drawn as text. Each scene is built with fixture->fromAscii; the engine's answer, a found
 * cell or the set of flagged cells, is then compared with the expected one. Units are looked up by
 * their place in the scene's list, so the order of the placements matters, and after a redraw the
 * pointers are fetched again.
 */
#include <gtest/gtest.h>
#include <set>
#include "BattleTestSupport.h"
#include "Battlescape/TileEngine.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

struct TileEngineMeleeTest : BattleTest
{
	TileEngine &engine() { return *battle().getTileEngine(); }
	/// The cells of the level whose danger flag is set.
	std::set<std::pair<int, int>> dangerous(int z)
	{
		std::set<std::pair<int, int>> marked;
		for (int y = 0; y < battle().getLength(); ++y)
			for (int x = 0; x < battle().getWidth(); ++x)
				if (tile(x, y, z)->getDanger())
					marked.insert({x, y});
		return marked;
	}
};

}

TEST_F(TileEngineMeleeTest, AStrikeReachesTheUnitAheadOrTheWantedOneAndNotThroughAWall)
{
	// The soldier at (1, 1) has one alien to the east, one to the south and one to the north-west;
	// nobody stands north.
	fixture->fromAscii({{{".....", "..[..", "....."}},
		{{"SOLDIER", {1, 1, 0}, 0, 2}, {"STR_PALID_SOLDIER", {2, 1, 0}, 1, 6}, {"STR_PALID_SOLDIER", {1, 2, 0}, 1, 0},
			{"STR_PALID_SOLDIER", {0, 0, 0}, 1, 3}},
		{}});
	CombatUnit *soldier = battle().getUnits()[0], *south = battle().getUnits()[2], *northWest = battle().getUnits()[3];
	Position at(-1, -1, -1);
	// East lies behind the wall of (2, 1).
	EXPECT_FALSE(engine().findMeleeTarget(2, soldier->getPosition(), soldier, nullptr, &at));
	EXPECT_TRUE(engine().findMeleeTarget(4, soldier->getPosition(), soldier, nullptr, &at));
	EXPECT_EQ(at, Position(1, 2, 0));
	EXPECT_TRUE(engine().findMeleeTarget(4, soldier->getPosition(), soldier, south, nullptr));
	// An alien does stand to the south, but it is not the wanted one, so the strike finds nothing.
	EXPECT_FALSE(engine().findMeleeTarget(4, soldier->getPosition(), soldier, northWest, nullptr));
	EXPECT_TRUE(engine().findMeleeTarget(7, soldier->getPosition(), soldier, northWest, &at));
	EXPECT_EQ(at, Position(0, 0, 0));
	EXPECT_FALSE(engine().findMeleeTarget(0, soldier->getPosition(), soldier, nullptr, nullptr));
	for (int direction : {-1, 8, 9})
		EXPECT_FALSE(engine().findMeleeTarget(direction, soldier->getPosition(), soldier, nullptr, nullptr));
}

TEST_F(TileEngineMeleeTest, AStrikeReachesUpAndDownASlope)
{
	// A stair at (1, 2) climbs to the roof at (1, 1, 1); above the stair the roof is open.
	fixture->fromAscii({{{"...", "...", ".S."}, {"...", "...", ". ."}},
		{{"SOLDIER", {1, 2, 0}, 0, 0}, {"STR_PALID_SOLDIER", {1, 1, 1}, 1, 4}}, {}});
	CombatUnit *soldier = battle().getUnits()[0], *alien = battle().getUnits()[1];
	Position at;
	EXPECT_TRUE(engine().findMeleeTarget(0, soldier->getPosition(), soldier, alien, &at));
	EXPECT_EQ(at, Position(1, 1, 1));
	EXPECT_TRUE(engine().findMeleeTarget(4, alien->getPosition(), alien, soldier, &at));
	EXPECT_EQ(at, Position(1, 2, 0));

	// Off the stair neither reaches the other.
	fixture->fromAscii({{{"...", "...", "..."}, {"...", "...", ". ."}},
		{{"SOLDIER", {1, 2, 0}, 0, 0}, {"STR_PALID_SOLDIER", {1, 1, 1}, 1, 4}}, {}});
	soldier = battle().getUnits()[0];
	alien = battle().getUnits()[1];
	// With no wanted unit given, a miss here means that no unit at all is found.
	EXPECT_FALSE(engine().findMeleeTarget(0, soldier->getPosition(), soldier, nullptr, nullptr));
	EXPECT_FALSE(engine().findMeleeTarget(4, alien->getPosition(), alien, nullptr, nullptr));
}

TEST_F(TileEngineMeleeTest, TheDangerZoneOfRadiusTwoSpansMinusTwoToOneAndWallsShelterCellsButUnitsDoNot)
{
	fixture->fromAscii({{{".......", ".......", ".......", ".......", ".......", ".......", "......."}},
		{{"SOLDIER", {2, 3, 0}}}, {}});
	engine().markDangerZone({3, 3, 0}, 2);
	std::set<std::pair<int, int>> expected;
	// The upper bound is left out, and the circle drops five of the sixteen cells: (-2, -1) gives
	// 5, above 4, while (-2, 0) gives exactly 4 and stays.
	for (int i = -2; i < 2; ++i)
		for (int j = -2; j < 2; ++j)
			if (i * i + j * j <= 4)
				expected.insert({3 + i, 3 + j});
	EXPECT_EQ(dangerous(0), expected);
	EXPECT_EQ(dangerous(0).count({5, 3}), 0u);
	EXPECT_EQ(dangerous(0).count({1, 3}), 1u);

	// A wall west of (2, 3) shelters (1, 3); at the map's corner the zone is cut off.
	fixture->fromAscii({{{".......", ".......", ".......", "..[....", "......."}}, {}, {}});
	engine().markDangerZone({3, 3, 0}, 2);
	EXPECT_EQ(dangerous(0).count({1, 3}), 0u);
	EXPECT_EQ(dangerous(0).count({2, 3}), 1u);
	fixture->fromAscii({{{"...", "..."}}, {}, {}});
	engine().markDangerZone({0, 0, 0}, 2);
	// Offsets run from -2 to 1 and the negative ones fall off the map; (2, 0) exists but lies past
	// the upper bound.
	EXPECT_EQ(dangerous(0), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
	// A centre off the 3 by 2 map only has to return without a fault; nothing is compared
	// afterwards.
	engine().markDangerZone({9, 9, 0}, 2);
}
