/*
 * Pins down the rules of a Battlefield: how tiles are indexed, which units are linked to which
 * cells, how selection and turns move between the sides, and how items, module maps and terrain
 * records are handled. Tests on a plain Battlefield need no rules or terrain, while the BattleTest
 * ones build their battle through the fixture. The standard battle is shared ground for many of
 * them: units 0 to 2 are two soldiers and a rover, and the last unit is unconscious. Tests change
 * that state directly, by setting a side, status or rank, and then make the call under test, so
 * the order of statements matters.
 */
#include <gtest/gtest.h>
#include <sstream>
#include "Battlescape/BattleScreen.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/Pathfinding.h"
#include "Battlescape/RouteNode.h"
#include "Battlescape/TileEngine.h"
#include "BattleTestSupport.h"
#include "Campaign/Campaign.h"
#include "Engine/Exception.h"
#include "Engine/Options.h"
#include "RecordingBattleScreen.h"
#include "Rules/MapData.h"
#include "Rules/RuleInventory.h"
#include "Rules/MapDataSet.h"
#include "fixtures/UfoHullTerrain.h"
#include "fixtures/UrbanTerrain.h"
#include "Support/OptionGuard.h"

using namespace Orvane;
using Fixtures::BattleFixture;

TEST(BattlefieldBasics, NewBattleAndSearchOffsets)
{
	Battlefield battle;
	EXPECT_EQ(battle.getTurn(), 1);
	EXPECT_EQ(battle.getSide(), Battlefield::SIDE_PLAYER);
	EXPECT_EQ(battle.getMissionType(), "");
	EXPECT_EQ(battle.getTUReserved(), 0);
	EXPECT_EQ(battle.getSelectedUnit(), nullptr);
	// The offsets form an 11 by 11 square with x running fastest, so the index is (y + 5) * 11 +
	// (x + 5). The centre is 5 * 11 + 5 = 60 and the last corner is 10 * 11 + 10 = 120.
	const std::vector<Position> offsets = battle.searchOffsets();
	ASSERT_EQ(offsets.size(), 121u);
	EXPECT_EQ(offsets[0], Position(-5, -5, 0));
	EXPECT_EQ(offsets[1], Position(-4, -5, 0));
	EXPECT_EQ(offsets[60], Position(0, 0, 0));
	EXPECT_EQ(offsets[120], Position(5, 5, 0));
}

TEST(BattlefieldBasics, PositionsPrintAsTriples)
{
	std::ostringstream narrow;
	narrow << Position(3, 12, 0);
	EXPECT_EQ(narrow.str(), "(3,12,0)");
	// Printing has to work for both narrow and wide character streams, and a negative coordinate
	// keeps its sign.
	std::wostringstream wide;
	wide << Position(-1, 0, 2);
	EXPECT_EQ(wide.str(), L"(-1,0,2)");
}

TEST(BattlefieldBasics, TilesByPositionAndTheEdgesOfTheMap)
{
	Battlefield battle;
	battle.initMap(4, 3, 2);
	ASSERT_EQ(battle.getTileCount(), 24);
	// Index order: x fastest, then y, then the level.
	EXPECT_EQ(battle.getTile(13)->getPosition(), Position(1, 0, 1));
	// The index is z * 12 + y * 4 + x on this 4 by 3 map, so 1 * 12 + 0 * 4 + 1 = 13.
	EXPECT_EQ(battle.tileAt(Position(1, 0, 1)), battle.getTile(13));
	// Each position is one step off the map along a single axis. Checking the computed index alone
	// would not do: (4,0,0) gives 4, which is the valid tile (0,1,0), and (0,3,0) gives 12, which
	// is (0,0,1). Each axis needs its own bound.
	for (const Position &outside : {Position(-1, 0, 0), Position(4, 0, 0), Position(0, 3, 0), Position(0, 0, 2),
			 Position(0, 0, -1)})
	{
		EXPECT_EQ(battle.tileAt(outside), nullptr) << outside;
		EXPECT_EQ(battle.getLiveUnitAt(outside), nullptr) << outside;
	}
	EXPECT_EQ(battle.getLiveUnitAt(Position(0, 0, 0)), nullptr);
}

TEST(BattlefieldBasics, PaletteByDepth)
{
	Battlefield battle;
	EXPECT_EQ(battle.paletteName(), "PAL_BATTLESCAPE");
	battle.setDepth(3);
	EXPECT_EQ(battle.paletteName(), "PAL_BATTLESCAPE_3");
}

TEST(BattlefieldBasics, FallingUnitsAreListedOnce)
{
	Battlefield battle;
	CombatUnit *unit = reinterpret_cast<CombatUnit *>(&battle);
	EXPECT_TRUE(battle.queueFallingUnit(unit));
	EXPECT_TRUE(battle.getUnitsFalling());
	// Lowering the flag by hand shows that queueing the same unit again returns false, leaves the
	// list at one entry and does not raise the flag a second time.
	battle.setUnitsFalling(false);
	EXPECT_FALSE(battle.queueFallingUnit(unit));
	EXPECT_FALSE(battle.getUnitsFalling());
	EXPECT_EQ(battle.getFallingUnits().size(), 1u);
}

TEST_F(BattleTest, AnotherMapReplacesTheOldOneWithOrWithoutRouteNodes)
{
	Battlefield &b = fixture->newBattle(3, 3, 1);
	fixture->setPart(Position(1, 1, 0), BattleFixture::SET_URBAN, Fixtures::Urban::GRASS);
	// The new map is smaller but still contains (1,1,0), so the old grass would show there if
	// tiles were carried over. The list of terrain sets starts empty again too.
	b.initMap(2, 2, 1);
	ASSERT_EQ(b.getTileCount(), 4);
	EXPECT_TRUE(b.tileAt(Position(1, 1, 0))->isEmpty());
	EXPECT_TRUE(b.getMapDataSets().empty());

	// With a route node present, the next initMap must also empty the node list, since the nodes
	// describe positions on the map being replaced.
	b.getNodes().push_back(new RouteNode(0, Position(0, 0, 0), 0, 0, 0, 0, 0, 0));
	b.initMap(5, 5, 2);
	EXPECT_EQ(b.getTileCount(), 50);
	EXPECT_TRUE(b.getNodes().empty());
}

TEST_F(BattleTest, LargeUnitsAreLinkedToAllTheirCells)
{
	fixture->standard();
	CombatUnit *rover = unitOfType("STR_ROVER_CANNON");
	ASSERT_NE(rover, nullptr);
	// A large unit's position is the corner of its square with the lowest x and y. At (3,7) the
	// rover covers x 3 to 4 and y 7 to 8, and each of the four tiles points back to it.
	EXPECT_EQ(rover->getTile(), tile(3, 7, 0));
	for (int x = 3; x <= 4; ++x)
		for (int y = 7; y <= 8; ++y)
			EXPECT_EQ(tile(x, y, 0)->getUnit(), rover) << x << "," << y;

	// Moved and linked again, it leaves its old cells.
	rover->setPosition(Position(4, 8, 0));
	// Relinking must clear the old square before the new one counts. The rover now covers x 4 to 5
	// and y 8 to 9, so (3,7) and (4,7) become free, while (4,8) belongs to both squares and is now
	// its own tile.
	battle().placeUnitsOnTiles();
	EXPECT_EQ(tile(3, 7, 0)->getUnit(), nullptr);
	EXPECT_EQ(tile(4, 7, 0)->getUnit(), nullptr);
	EXPECT_EQ(tile(5, 9, 0)->getUnit(), rover);
	EXPECT_EQ(rover->getTile(), tile(4, 8, 0));
	// Looking up any covered cell finds the large unit, as here with the corner opposite its
	// position.
	EXPECT_EQ(battle().getLiveUnitAt(Position(5, 9, 0)), rover);
}

TEST_F(BattleTest, UnitsOutOfPlayAreNotLinkedAndPlayerUnitsAreSeen)
{
	fixture->standard();
	CombatUnit *stunned = battle().getUnits().back();
	ASSERT_EQ(stunned->getStatus(), CombatUnit::STATUS_UNCONSCIOUS);
	// An unconscious unit remains in the unit list but blocks no cell, so neither the tile nor the
	// live unit lookup reports it.
	EXPECT_EQ(tile(6, 8, 0)->getUnit(), nullptr);
	EXPECT_EQ(battle().getLiveUnitAt(Position(6, 8, 0)), nullptr);
	for (CombatUnit *unit : battle().getUnits())
		EXPECT_EQ(unit->isVisibleFlag(), unit->getFaction() == CombatUnit::FACTION_PLAYER);
	// The drone floats in the air of level 1.
	CombatUnit *drone = unitOfType("STR_SENTRY_DRONE");
	EXPECT_TRUE(drone->isFloating());
	EXPECT_EQ(drone->getStatus(), CombatUnit::STATUS_FLYING);
}

TEST_F(BattleTest, SelectionStep)
{
	fixture->standard();
	Battlefield &b = battle();
	CombatUnit *first = b.getUnits()[0], *second = b.getUnits()[1], *rover = b.getUnits()[2];
	// The inventory case below depends on this: starting from the second soldier, the walk must
	// pass over the rover and wrap to the first.
	ASSERT_FALSE(rover->hasInventory());

	// The three flags are passed to selectNextUnit in this order. The field marked names the one
	// unit flagged against reselection before the call, or nullptr when none is.
	struct Case
	{
		const char *what;
		CombatUnit *selected;
		int direction;
		bool skipMarked, markCurrent, needInventory;
		CombatUnit *marked;
		CombatUnit *expected;
	};
	const Case cases[] = {
		{"none selected: the first", nullptr, 1, false, false, false, nullptr, first},
		{"none selected, backwards: the last", nullptr, -1, false, false, false, nullptr, rover},
		{"forwards", first, 1, false, false, false, nullptr, second},
		{"backwards wraps", first, -1, false, false, false, nullptr, rover},
		{"needs an inventory", second, 1, false, false, true, nullptr, first},
		{"skips the marked", nullptr, 1, true, false, false, first, second},
		{"a marked unit counts without skipping", nullptr, 1, false, false, false, first, first},
		{"marks the current one", first, 1, true, true, false, nullptr, second},
	};
	for (const Case &c : cases)
	{
		// Every flag is set afresh for each case, so a mark left by an earlier call cannot affect
		// the next one.
		for (CombatUnit *unit : b.getUnits())
			unit->setDontReselect(unit == c.marked);
		b.setSelectedUnit(c.selected);
		EXPECT_EQ(b.selectNextUnit(c.direction, c.skipMarked, c.markCurrent, c.needInventory), c.expected) << c.what;
		EXPECT_EQ(b.getSelectedUnit(), c.expected) << c.what;
	}
	// This reads what the last case left behind. That case flags nobody beforehand, so the mark on
	// the first soldier can only come from markCurrent. A case added after it would reset the
	// flag.
	EXPECT_TRUE(first->getDontReselect());
}

TEST_F(BattleTest, SelectionWithNoOtherUnitKeepsTheCurrentUnlessItIsMarked)
{
	fixture->standard();
	Battlefield &b = battle();
	CombatUnit *first = b.getUnits()[0];
	// With one live player unit left, the walk returns to where it began. That unit is still a
	// valid answer, even when marked, unless marked units are to be skipped; then the result is
	// nullptr and the selection is cleared.
	b.getUnits()[1]->setStatus(CombatUnit::STATUS_DEAD);
	b.getUnits()[2]->setStatus(CombatUnit::STATUS_DEAD);
	b.setSelectedUnit(first);
	EXPECT_EQ(b.selectNextUnit(1, true, false, false), first);
	first->setDontReselect(true);
	EXPECT_EQ(b.selectNextUnit(1, false, false, false), first);
	EXPECT_EQ(b.selectNextUnit(1, true, false, false), nullptr);
	EXPECT_EQ(b.getSelectedUnit(), nullptr);
	first->setStatus(CombatUnit::STATUS_DEAD);
	EXPECT_EQ(b.selectNextUnit(1, false, false, false), nullptr);

	// A battle with no units at all must return nullptr as well, rather than walk an empty list.
	Battlefield empty;
	EXPECT_EQ(empty.selectNextUnit(1, false, false, false), nullptr);
}

TEST_F(BattleTest, TheSidesTakeTurnsAndTheSelectionComesBack)
{
	fixture->standard();
	Battlefield &b = battle();
	CombatUnit *second = b.getUnits()[1];
	b.setSelectedUnit(second);

	// Ending the player's turn stores the selected unit before the hostile side picks its own. The
	// stored unit is what the player gets back two calls later.
	b.endTurn();
	EXPECT_EQ(b.getSide(), Battlefield::SIDE_HOSTILE);
	EXPECT_EQ(b.getLastSelectedUnit(), second);
	ASSERT_NE(b.getSelectedUnit(), nullptr);
	EXPECT_EQ(b.getSelectedUnit()->getFaction(), CombatUnit::FACTION_HOSTILE);
	for (CombatUnit *unit : b.getUnits())
		EXPECT_EQ(unit->isVisibleFlag(), unit->getFaction() == CombatUnit::FACTION_PLAYER) << unit->getType();

	b.endTurn();
	EXPECT_EQ(b.getSide(), Battlefield::SIDE_NEUTRAL);
	// The walk that finds the neutral side a unit runs again when its turn starts.
	EXPECT_EQ(b.getSelectedUnit()->getType(), "FEMALE_CIVILIAN");
	EXPECT_EQ(b.getTurn(), 1);

	// The turn number goes up only as play returns to the player, so the hostile and neutral
	// phases still belong to turn 1.
	b.endTurn();
	EXPECT_EQ(b.getSide(), Battlefield::SIDE_PLAYER);
	EXPECT_EQ(b.getTurn(), 2);
	EXPECT_EQ(b.getSelectedUnit(), second);
}

TEST_F(BattleTest, TheNeutralSideIsSkippedOnlyWhenTheWalkFindsNobody)
{
	fixture->standard();
	Battlefield &b = battle();
	// No live neutral unit remains, so what happens after the hostile turn depends only on whether
	// a unit is selected at that moment.
	for (CombatUnit *unit : b.getUnits())
	{
		if (unit->getFaction() == CombatUnit::FACTION_NEUTRAL)
			unit->setStatus(CombatUnit::STATUS_DEAD);
	}
	// With an alien still selected the walk comes back to it: the neutral side plays.
	b.setSide(Battlefield::SIDE_HOSTILE);
	b.setSelectedUnit(unitOfType("STR_PALID_LEADER"));
	b.endTurn();
	EXPECT_EQ(b.getSide(), Battlefield::SIDE_NEUTRAL);
	EXPECT_EQ(b.getTurn(), 1);

	// With nobody selected the next turn starts at once.
	b.setSide(Battlefield::SIDE_HOSTILE);
	// Clearing the selection is the only difference from the case above, yet one endTurn now
	// passes the neutral side, reaches the player and raises the turn to 2.
	b.setSelectedUnit(nullptr);
	b.endTurn();
	EXPECT_EQ(b.getSide(), Battlefield::SIDE_PLAYER);
	EXPECT_EQ(b.getTurn(), 2);
	EXPECT_EQ(b.getSelectedUnit(), b.getUnits()[0]);
}

TEST_F(BattleTest, ANewTurnWithoutLivePlayerUnitsEndsWithNoSelection)
{
	fixture->standard();
	Battlefield &b = battle();
	for (CombatUnit *unit : b.getUnits())
	{
		if (unit->getFaction() == CombatUnit::FACTION_PLAYER)
			unit->setStatus(CombatUnit::STATUS_DEAD);
	}
	b.setSide(Battlefield::SIDE_NEUTRAL);
	// A civilian is selected beforehand, so the nullptr at the end shows that the old selection is
	// dropped and not carried into the player's turn.
	b.setSelectedUnit(unitOfType("FEMALE_CIVILIAN"));
	b.endTurn();
	EXPECT_EQ(b.getSide(), Battlefield::SIDE_PLAYER);
	EXPECT_EQ(b.getSelectedUnit(), nullptr);
}

TEST_F(BattleTest, TurnsSinceSpottedGrowsToItsCapAndCheatingClearsThePlayers)
{
	fixture->standard();
	Battlefield &b = battle();
	CombatUnit *alien = unitOfType("STR_PALID_SOLDIER"), *soldier = b.getUnits()[0];
	// One step below the cap: the first new turn takes it from 254 to 255 and the second leaves it
	// there. The soldier's counter rises from 3 to 4 in the same step.
	alien->setTurnsSinceSpotted(254);
	soldier->setTurnsSinceSpotted(3);
	// Starting from the neutral side means that a single endTurn begins a new player turn, which
	// is when the counters move.
	b.setSide(Battlefield::SIDE_NEUTRAL);
	b.endTurn();
	EXPECT_FALSE(b.isCheating());
	EXPECT_EQ(alien->getTurnsSinceSpotted(), 255);
	EXPECT_EQ(soldier->getTurnsSinceSpotted(), 4);
	b.setSide(Battlefield::SIDE_NEUTRAL);
	b.endTurn();
	EXPECT_EQ(alien->getTurnsSinceSpotted(), 255);

	// From turn 20 on the aliens know where the player's units are.
	b.setTurn(19);
	b.setSide(Battlefield::SIDE_NEUTRAL);
	b.endTurn();
	EXPECT_EQ(b.getTurn(), 20);
	EXPECT_TRUE(b.isCheating());
	// Cheating resets the counters of player units only; the alien stays at its cap.
	EXPECT_EQ(soldier->getTurnsSinceSpotted(), 0);
	EXPECT_EQ(alien->getTurnsSinceSpotted(), 255);
}

TEST_F(BattleTest, FewerThanTwoLiveAliensStartCheating)
{
	fixture->standard();
	Battlefield &b = battle();
	int live = 0;
	for (CombatUnit *unit : b.getUnits())
	{
		// The conditions short-circuit, so live++ runs only for units of hostile origin that are
		// still in play. The first sees 0 and survives, and the later ones see 1 or more and are
		// killed.
		if (unit->getOriginalFaction() == CombatUnit::FACTION_HOSTILE && !unit->isOutOfPlay() && live++ > 0)
			unit->setStatus(CombatUnit::STATUS_DEAD);
	}
	int hostile = 0, player = 0;
	b.countLiveUnits(hostile, player);
	EXPECT_EQ(hostile, 1);
	EXPECT_EQ(player, 3);
	// One step from the player's side to the hostile one is enough to start cheating, long before
	// turn 20.
	b.endTurn();
	EXPECT_TRUE(b.isCheating());
}

TEST_F(BattleTest, LiveUnitTallyCountsControlledUnitsForTheirMasters)
{
	fixture->standard();
	Battlefield &b = battle();
	b.getUnits()[0]->setFaction(CombatUnit::FACTION_HOSTILE);
	CombatUnit *alien = unitOfType("STR_PALID_SOLDIER");
	alien->setFaction(CombatUnit::FACTION_PLAYER);
	int hostile = 0, player = 0;
	b.countLiveUnits(hostile, player);
	// Five live aliens, the unconscious one not counted, plus the controlled soldier.
	EXPECT_EQ(hostile, 6);
	// The controlled soldier leaves the player's count, 3 - 1 = 2, but the alien under player
	// control is not added to it.
	EXPECT_EQ(player, 2);
	// With this option on, the alien under player control no longer counts as hostile, which
	// brings that tally from 6 down to 5.
	OptionGuard<bool> capture(Options::allowPsionicCapture, true);
	b.countLiveUnits(hostile, player);
	EXPECT_EQ(hostile, 5);
}

TEST_F(BattleTest, MoraleFactorOfRank)
{
	fixture->standard();
	Battlefield &b = battle();
	CombatUnit *first = b.getUnits()[0], *second = b.getUnits()[1];
	// The first soldier gets the lowest rank used here, so the second one's rank decides the
	// factor in each case.
	first->setRankInt(-1);
	struct Case
	{
		int rank, senior, own;
	};
	// With nullptr the factor depends on the senior unit's rank alone; passing the unit itself
	// adds a share for its own rank. Rank 3 gives 115, then 115 + 15 = 130, and rank 5 gives 150,
	// then 150 + 25 = 175. Ranks below 2 or above 5 leave it at 100.
	const Case cases[] = {{-1, 100, 100}, {0, 100, 100}, {1, 100, 100}, {2, 110, 120}, {3, 115, 130}, {4, 125, 150},
		{5, 150, 175}, {6, 100, 100}};
	for (const Case &c : cases)
	{
		second->setRankInt(c.rank);
		EXPECT_EQ(b.moraleLossFactor(nullptr), c.senior) << c.rank;
		EXPECT_EQ(b.moraleLossFactor(second), c.own) << c.rank;
	}
	EXPECT_EQ(b.moraleLossFactor(unitOfType("STR_PALID_LEADER")), 100);
	// Equal ranks: the earlier unit is the senior one.
	first->setRankInt(2);
	second->setRankInt(2);
	EXPECT_EQ(b.seniorPlayerUnit(), first);
	first->setStatus(CombatUnit::STATUS_DEAD);
	EXPECT_EQ(b.seniorPlayerUnit(), second);
	// With everybody dead there is no senior unit, and the factor must fall back to 100 instead of
	// reading a rank.
	for (CombatUnit *unit : b.getUnits())
		unit->setStatus(CombatUnit::STATUS_DEAD);
	EXPECT_EQ(b.seniorPlayerUnit(), nullptr);
	EXPECT_EQ(b.moraleLossFactor(nullptr), 100);
}

TEST_F(BattleTest, ModuleMapsOfWholeAndPartBlocks)
{
	Fixtures::McdRecord module;
	module.objectType = 3;
	module.baseModule = 1;
	// Record 0 is a plain filler, so the module is record 1, the number passed to setPart along
	// with set place 0.
	MapDataSet *set = testSet("TESTBASE", {Fixtures::McdRecord(), module});
	// Puts the module on the top level, the one buildModuleMap reads.
	const auto place = [set](Battlefield &b, int x, int y)
	{ b.tileAt(Position(x, y, b.getHeight() - 1))->setPart(set->getRecord(1), 1, 0, MapTile::OBJECT); };

	Battlefield &b = fixture->newBattle(60, 60, 2);
	place(b, 1, 1);
	place(b, 5, 2);
	place(b, 9, 9);
	place(b, 55, 55);
	// On the lower level a module part counts for nothing.
	b.tileAt(Position(15, 5, 0))->setPart(set->getRecord(1), 1, 0, MapTile::OBJECT);
	b.buildModuleMap();
	auto &map = b.getModuleMap();
	ASSERT_EQ(map.size(), 6u);
	ASSERT_EQ(map[0].size(), 6u);
	// Cells cover 10 by 10 tiles and are indexed by x, then y. The parts at (1,1), (5,2) and (9,9)
	// share cell [0][0], and both numbers of the pair hold their count, 3. A cell without modules
	// holds -1 twice, as [1][0] does despite the part on the level below.
	EXPECT_EQ(map[0][0], std::make_pair(3, 3));
	EXPECT_EQ(map[1][0], std::make_pair(-1, -1));
	EXPECT_EQ(map[5][5], std::make_pair(1, 1));

	// 25 x 20: two by two blocks; the half block beyond x 20 has no cell.
	Battlefield &odd = fixture->newBattle(25, 20, 1);
	// At x 22 the block number is 22 / 10 = 2, past the last column, so this part must be ignored
	// rather than written out of range. The one at (5,15) lands in [0][1].
	place(odd, 22, 5);
	place(odd, 5, 15);
	odd.buildModuleMap();
	auto &oddMap = odd.getModuleMap();
	ASSERT_EQ(oddMap.size(), 2u);
	ASSERT_EQ(oddMap[0].size(), 2u);
	EXPECT_EQ(oddMap[0][1], std::make_pair(1, 1));
	EXPECT_EQ(oddMap[1][0], std::make_pair(-1, -1));
	EXPECT_EQ(oddMap[1][1], std::make_pair(-1, -1));
}

TEST_F(BattleTest, DebugRevealAndHide)
{
	fixture->standard();
	Battlefield &b = battle();
	// The cache flags are cleared before each call, so a raised flag shows that the call itself
	// asked for the units to be redrawn.
	for (CombatUnit *unit : b.getUnits())
		unit->setCacheInvalid(false);
	b.revealAll();
	EXPECT_TRUE(b.getDebugMode());
	EXPECT_TRUE(tile(9, 9, 2)->isDiscovered(0) && tile(9, 9, 2)->isDiscovered(1) && tile(9, 9, 2)->isDiscovered(2));
	EXPECT_TRUE(b.getUnits()[0]->isCacheInvalid());
	for (CombatUnit *unit : b.getUnits())
		unit->setCacheInvalid(false);
	b.resetTileVisibility();
	EXPECT_FALSE(tile(9, 9, 2)->isDiscovered(2));
	EXPECT_TRUE(b.getUnits()[0]->isCacheInvalid());
}

TEST_F(BattleTest, WithAutoEndADestroyedObjectiveDropsTheActionAndEndsTheTurnAndTheBattle)
{
	fixture->standard();
	Battlefield &b = battle();
	RecordingBattleScreen screen;
	b.setBattleScreen(&screen);
	const BattlescapeGame::Links links = BattlescapeGame::links;
	// The links are static and outlive this test, so they are saved, emptied and put back at the
	// end. The checks in between are all EXPECT, which carry on after a failure, so the restore is
	// still reached.
	BattlescapeGame::links = BattlescapeGame::Links();
	// Both passes share one battle, and the order matters: the pass without auto-end leaves the
	// player's side in play, while the other one ends the turn.
	for (const bool autoEnd : {false, true})
	{
		SCOPED_TRACE(autoEnd);
		OptionGuard<bool> guard(Options::battleAutoEnd, autoEnd);
		BattlescapeGame game(&b, &screen);
		screen.game = &game;
		screen.calls.clear();
		b.setSelectedUnit(b.getUnits()[0]);
		UnitAction &aim = game.getCurrentAction();
		aim.actor = b.getUnits()[0];
		aim.type = UnitAction::AIMED_SHOT;
		aim.choosingTarget = true;
		b.markObjectiveDestroyed(true);
		EXPECT_TRUE(b.isObjectiveDestroyed());
		// The pending shot is dropped only with auto-end on; otherwise the player goes on aiming.
		EXPECT_EQ(aim.choosingTarget, !autoEnd);
		// With nothing running the turn ends at once, and the battle with it.
		EXPECT_EQ(b.getSide(), autoEnd ? Battlefield::SIDE_HOSTILE : Battlefield::SIDE_PLAYER);
		EXPECT_EQ(screen.callsTo("finishBattle").size(), autoEnd ? 1u : 0u);
		if (!autoEnd)
		{
			EXPECT_EQ(b.getSelectedUnit(), b.getUnits()[0]);
		}
		b.markObjectiveDestroyed(false);
		// The game lives for one pass only, so the screen must let go of it before it is
		// destroyed.
		screen.game = nullptr;
	}
	BattlescapeGame::links = links;
	// The screen is local to this test and the battle belongs to the fixture, so the pointer is
	// cleared before the screen goes out of scope.
	b.setBattleScreen(nullptr);
}

TEST_F(BattleTest, DiscardedItemsLeaveTheirPlacesButKeepTheirLinks)
{
	fixture->standard();
	Battlefield &b = battle();
	CombatUnit *carrier = b.getUnits()[1];
	CombatItem *grenade = carrier->getItem("STR_BELT", 0, 0);
	ASSERT_NE(grenade, nullptr);
	const size_t items = b.getItems().size();
	// Discarding moves the item from the battle's list to the discarded one and empties its belt
	// slot, but the item itself still names its owner. The same split holds for an item on the
	// ground, which leaves the tile's list yet keeps its tile.
	b.discardItem(grenade);
	EXPECT_EQ(carrier->getItem("STR_BELT", 0, 0), nullptr);
	EXPECT_EQ(grenade->getOwner(), carrier);
	EXPECT_EQ(b.getItems().size(), items - 1);
	ASSERT_EQ(b.getDiscardedItems().size(), 1u);

	MapTile *flare = tile(4, 5, 0);
	CombatItem *lying = flare->getItems().at(0);
	b.discardItem(lying);
	EXPECT_TRUE(flare->getItems().empty());
	EXPECT_EQ(lying->getTile(), flare);
	EXPECT_EQ(b.getDiscardedItems().size(), 2u);
}

TEST_F(BattleTest, GroundItemsScatterOverTheStoragePositions)
{
	fixture->standard();
	Battlefield &b = battle();
	MapTile *pile = tile(5, 5, 0);
	// This must be a copy, as scattering takes the items out of the pile's own list.
	const std::vector<CombatItem *> items = pile->getItems();
	ASSERT_EQ(items.size(), 2u);
	// Carried items on the same cell stay: one is put in a belt slot here.
	CombatItem *carried = fixture->addItem("STR_FLARE", nullptr, "");
	pile->addItem(carried, fixture->rules().getInventory("STR_BELT"));

	// Drawing twice from a seed and then setting the same seed again predicts the picks. It relies
	// on scatterGroundItems making one draw from 0 to 2 per ground item, in list order; an extra
	// draw or another order would change the expected tiles.
	RNG::setSeed(99);
	const int firstPick = RNG::generate(0, 2), secondPick = RNG::generate(0, 2);
	RNG::setSeed(99);
	b.scatterGroundItems(pile);
	const auto &storage = b.getStoragePositions();
	EXPECT_EQ(items[0]->getTile(), b.tileAt(storage[firstPick]));
	EXPECT_EQ(items[1]->getTile(), b.tileAt(storage[secondPick]));
	ASSERT_EQ(pile->getItems().size(), 1u);
	EXPECT_EQ(pile->getItems()[0], carried);
	EXPECT_EQ(items[0]->getSlot()->getId(), "STR_GROUND");

	// Without storage positions nothing moves.
	MapTile *now = items[0]->getTile();
	// An empty list leaves no index to draw, so the call must return without touching the items.
	b.getStoragePositions().clear();
	b.scatterGroundItems(now);
	EXPECT_EQ(items[0]->getTile(), now);
}

TEST_F(BattleTest, LoadedMapsLinkTheirPartsAndPatchTheirSets)
{
	fixture->standard();
	Battlefield &b = battle();
	// As a saved battle arrives: record numbers and set places, no records, sets unloaded.
	int parts = 0;
	for (int i = 0; i < b.getTileCount(); ++i)
	{
		MapTile *t = b.getTile(i);
		for (int p = 0; p < MapTile::PARTS; ++p)
		{
			if (t->partData(p) != nullptr)
			{
				// Drops the record pointer but keeps the record number and set place, which are
				// all that loading has to work from.
				t->setPart(nullptr, t->getDataId(p), t->getDataSetIndex(p), p);
				++parts;
			}
		}
	}
	// Guards against a fixture with hardly any parts, where the checks below would pass without
	// testing much.
	ASSERT_GT(parts, 100);
	for (MapDataSet *set : b.getMapDataSets())
		set->unloadData();

	b.loadMapResources(fixture->rules(), &fixture->pack());
	for (int i = 0; i < b.getTileCount(); ++i)
	{
		MapTile *t = b.getTile(i);
		for (int p = 0; p < MapTile::PARTS; ++p)
		{
			// A data id of -1 marks an empty place, which has no record to link.
			if (t->getDataId(p) == -1)
				continue;
			ASSERT_NE(t->partData(p), nullptr) << t->getPosition() << " part " << p;
			// The part must be the very record held by the set, not an equal copy, so a patch to
			// the set reaches every tile that uses it.
			EXPECT_EQ(t->partData(p),
				b.getMapDataSets()[size_t(t->getDataSetIndex(p))]->getRecord(size_t(t->getDataId(p))));
		}
	}
	EXPECT_NE(b.getPathfinding(), nullptr);
	EXPECT_NE(b.getTileEngine(), nullptr);
	EXPECT_TRUE(b.getTileEngine()->getPersonalLights());
	// One path node per tile: 10 * 10 * 3 = 300.
	EXPECT_EQ(b.getPathfinding()->getNodeCount(), 300u);
	// The rule set's patch: the hedge takes 6 time units to cross, not the file's 4.
	EXPECT_EQ(tile(6, 4, 0)->partTUCost(MapTile::OBJECT, 0), 6);
	EXPECT_EQ(tile(6, 4, 0)->partData(MapTile::OBJECT)->getArmor(), 40);
}

TEST_F(BattleTest, LoadingAMapWithAPartBeyondItsSetFails)
{
	fixture->standard();
	Battlefield &b = battle();
	tile(0, 0, 0)->setPart(nullptr, 200, BattleFixture::SET_URBAN, MapTile::FLOOR);
	// The message is checked as well as the type: it has to name both the record and the set, so
	// that a broken map can be traced.
	try
	{
		b.loadMapResources(fixture->rules(), &fixture->pack());
		FAIL() << "no error";
	}
	catch (const Exception &e)
	{
		EXPECT_NE(std::string(e.what()).find("record 200 of terrain set URBAN"), std::string::npos) << e.what();
	}
	// This overwrites the bad record on the same tile, so the second error comes from the set
	// place alone: 7, where the battle has three sets.
	tile(0, 0, 0)->setPart(nullptr, 1, 7, MapTile::FLOOR);
	EXPECT_THROW(b.loadMapResources(fixture->rules(), &fixture->pack()), Exception);
}

TEST_F(BattleTest, TheCampaignOwnsItsBattle)
{
	Battlefield &first = fixture->newBattle(2, 2, 1);
	EXPECT_EQ(fixture->campaign().getBattle(), &first);
	// A new battle takes the place of the old one in the campaign, so the reference to the first
	// is not used from here on.
	fixture->newBattle(3, 3, 1);
	EXPECT_EQ(fixture->campaign().getBattle()->getWidth(), 3);
	fixture->campaign().setBattle(nullptr);
	EXPECT_EQ(fixture->campaign().getBattle(), nullptr);
}

TEST_F(BattleTest, TheStandardFixture)
{
	// Other tests rely on these numbers, such as the map size, the unit order and the three
	// storage positions, so a change to the fixture shows up here first.
	Battlefield &b = fixture->standard();
	EXPECT_EQ(b.getWidth(), 10);
	EXPECT_EQ(b.getLength(), 10);
	EXPECT_EQ(b.getHeight(), 3);
	ASSERT_EQ(b.getMapDataSets().size(), 3u);
	EXPECT_EQ(b.getMapDataSets()[1]->getName(), "URBAN");
	EXPECT_EQ(b.getUnits().size(), 11u);
	ASSERT_EQ(b.getNodes().size(), 6u);
	EXPECT_EQ(b.getNodes()[2]->getSegment(), RouteNode::SEGMENT_UFO);
	// A node has five link places, and -1 fills the unused ones.
	EXPECT_EQ(b.getNodes()[0]->getLinks(), (std::vector<int>{1, -1, -1, -1, -1}));
	EXPECT_EQ(b.getStoragePositions().size(), 3u);
	EXPECT_EQ(b.getUnits()[0]->getId(), 1);
	EXPECT_EQ(b.getUnits()[1]->getId(), 2);
	EXPECT_GE(b.getUnits()[2]->getId(), CombatUnit::FIRST_RULE_UNIT_ID);
	// Item ids follow the counter.
	for (size_t i = 0; i < b.getItems().size(); ++i)
		EXPECT_EQ(b.getItems()[i]->getId(), int(i));
	// Ids start at 0 and have no gaps, so the counter equals the number of items and is the next
	// free id.
	EXPECT_EQ(*b.getItemIdCounter(), int(b.getItems().size()));
}

TEST_F(BattleTest, TheLargeFixture)
{
	Battlefield &b = fixture->large();
	int used = 0;
	for (int i = 0; i < b.getTileCount(); ++i)
		used += b.getTile(i)->isEmpty() ? 0 : 1;
	EXPECT_EQ(used, BattleFixture::LARGE_TILES_IN_USE);
	EXPECT_EQ(b.getUnits().size(), 34u);
	EXPECT_EQ(b.getItems().size(), size_t(BattleFixture::LARGE_ITEMS));
	EXPECT_EQ(b.getNodes().size(), size_t(BattleFixture::LARGE_NODES));
	// Indexed directly by faction; the three totals add up to the 34 units, 12 + 16 + 6.
	int sides[3] = {};
	for (CombatUnit *unit : b.getUnits())
	{
		++sides[unit->getFaction()];
		ASSERT_NE(unit->getTile(), nullptr) << unit->getType();
		EXPECT_EQ(unit->getTile()->getUnit(), unit);
		// Every unit stands where it can: on a floor or hovering.
		const MapTile *below = b.tileAt(unit->getPosition() - Position(0, 0, 1));
		// For a unit on level 0 the position below is off the map, so below is nullptr there and
		// hasNoFloor has to accept that.
		EXPECT_FALSE(unit->getTile()->hasNoFloor(below)) << unit->getType() << " " << unit->getPosition();
		EXPECT_EQ(unit->getTile()->partData(MapTile::OBJECT), nullptr) << unit->getPosition();
	}
	EXPECT_EQ(sides[0], 12);
	EXPECT_EQ(sides[1], 16);
	EXPECT_EQ(sides[2], 6);
	for (RouteNode *node : b.getNodes())
	{
		ASSERT_NE(b.tileAt(node->getPosition()), nullptr);
		// Only the upper bound is checked, since unused links are negative.
		for (int link : node->getLinks())
			EXPECT_LT(link, BattleFixture::LARGE_NODES);
	}
}
