#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "GeneratedBattleSupport.h"
#include "Battlescape/AlienBAIState.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/Pathfinding.h"
#include "Rules/RuleItem.h"

using namespace Orvane;

namespace
{

/// The controller over generated battles, with the program's own action states and minds.
struct ControllerBattleTest : GeneratedBattleTest
{
	/// Moves the unit to the cell at once.
	void place(CombatUnit *unit, const Position &to)
	{
		if (unit->getTile() != nullptr && unit->getTile()->getUnit() == unit)
			unit->getTile()->setUnit(nullptr);
		unit->setPosition(to);
		unit->setLastPosition(to);
		MapTile *tile = battle->tileAt(to);
		unit->setTile(tile);
		tile->setUnit(unit);
	}
	/// A cell on the ground level that the unit can leave only by one cell, and that cell:
	/// with another unit of its side there, it reaches nothing. False when the map has none.
	bool deadEnd(CombatUnit *unit, CombatUnit *blocker, Position &end, Position &way)
	{
		Pathfinding *pathfinding = battle->getPathfinding();
		const Position unitAt = unit->getPosition(), blockerAt = blocker->getPosition();
		bool found = false;
		for (int i = 0; i < battle->getTileCount() && !found; ++i)
		{
			const MapTile *tile = battle->getTile(i);
			if (tile->getPosition().z != 0 || tile->getUnit() != nullptr)
				continue;
			int exits = 0;
			Position out;
			for (int direction = 0; direction < 8; ++direction)
			{
				Position to;
				pathfinding->setUnit(unit);
				if (pathfinding->stepCost(tile->getPosition(), direction, &to, unit, nullptr, false)
					< Pathfinding::IMPOSSIBLE)
				{
					++exits;
					out = to;
				}
			}
			if (exits != 1 || battle->tileAt(out)->getUnit() != nullptr)
				continue;
			place(unit, tile->getPosition());
			place(blocker, out);
			found = pathfinding->reachableTiles(unit, unit->getTU()).size() == 1;
			if (found)
			{
				end = tile->getPosition();
				way = out;
			}
			place(blocker, blockerAt);
			place(unit, unitAt);
		}
		return found;
	}
	CombatUnit *otherAlien(const CombatUnit *than)
	{
		for (CombatUnit *unit : battle->getUnits())
		{
			if (unit != than && unit->getFaction() == CombatUnit::FACTION_HOSTILE && !unit->isOutOfPlay()
				&& unit->getSize() == 1)
				return unit;
		}
		return nullptr;
	}
	CombatUnit *armedAlien()
	{
		for (CombatUnit *unit : battle->getUnits())
		{
			const CombatItem *weapon = unit->pickHandWeapon(true);
			if (unit->getFaction() == CombatUnit::FACTION_HOSTILE && !unit->isOutOfPlay() && unit->getSize() == 1
				&& weapon != nullptr && weapon->getAmmoItem() != nullptr && weapon->getRules()->getBattleType() == 1)
				return unit;
		}
		return nullptr;
	}
};

// An alien in a dead end of a crash site at turn 20, a soldier it knows of standing in the only
// way out, both in thick smoke so that it cannot see him: in combat its walks towards firing
// positions run into the soldier at the first step and cost nothing, and as a shot may follow a
// walk, each grants it a further decision. Its turn ends all the same, and so does its side's.
TEST_F(ControllerBattleTest, AnAlienWhoseWayIsBlockedByASoldierItCannotSeeEndsItsTurn)
{
	ASSERT_TRUE(launch("STR_UFO_CRASH_RECOVERY", 7, [](QuickBattleSetup &setup) { setup.setDarkness(0); }));
	CombatUnit *alien = armedAlien();
	CombatUnit *soldier = firstUnit(CombatUnit::FACTION_PLAYER);
	ASSERT_NE(alien, nullptr);
	ASSERT_NE(soldier, nullptr);
	CombatUnit *blocker = otherAlien(alien);
	ASSERT_NE(blocker, nullptr);
	Position end, way;
	ASSERT_TRUE(deadEnd(alien, blocker, end, way));
	place(alien, end);
	place(soldier, way);
	for (const Position &p : {end, way})
		battle->tileAt(p)->setSmoke(15);
	battle->setTurn(20);
	soldier->setTurnsSinceSpotted(0);
	auto *mind = new AlienBAIState(battle, alien, nullptr);
	alien->replaceAIState(mind);
	mind->setMode(AlienBAIState::MODE_COMBAT);

	controller->requestEndTurn();
	if (battle->getSide() == Battlefield::SIDE_PLAYER)
		ASSERT_GE(runSide(10000), 0);
	ASSERT_EQ(battle->getSide(), Battlefield::SIDE_HOSTILE);
	// A hostile turn of this crash site takes some hundreds of frames.
	EXPECT_GE(runSide(5000), 0) << "the hostile turn does not end";
	EXPECT_NE(battle->getSide(), Battlefield::SIDE_HOSTILE);
	EXPECT_EQ(alien->getPosition(), end);
}

// A soldier's reaction to an alien waits as a turn and a shot; a blast in front of them kills
// him. Neither stands him up again: he stays dead, and dies once, also at the next turn.
TEST_F(ControllerBattleTest, ADeadUnitsQueuedTurnAndShotEndAtOnce)
{
	ASSERT_TRUE(launch("STR_UFO_GROUND_ASSAULT", 3));
	CombatUnit *soldier = firstUnit(CombatUnit::FACTION_PLAYER);
	CombatUnit *alien = armedAlien();
	ASSERT_NE(soldier, nullptr);
	ASSERT_NE(alien, nullptr);
	std::vector<int> deaths;
	const auto die = BattlescapeGame::links.unitDie;
	BattlescapeGame::links.unitDie = [&](BattlescapeGame *game, CombatUnit *unit, int type, bool silent)
	{
		deaths.push_back(unit->getId());
		return die(game, unit, type, silent);
	};
	controller->requestEndTurn();
	if (battle->getSide() == Battlefield::SIDE_PLAYER)
		ASSERT_GE(runSide(10000), 0);
	ASSERT_EQ(battle->getSide(), Battlefield::SIDE_HOSTILE);
	ASSERT_TRUE(runQueue(10000));
	deaths.clear();

	UnitAction reaction;
	reaction.actor = soldier;
	reaction.weapon = soldier->pickHandWeapon(true);
	ASSERT_NE(reaction.weapon, nullptr);
	reaction.type = UnitAction::SNAP_SHOT;
	reaction.target = alien->getPosition();
	reaction.choosingTarget = true;
	controller->queueBack(BattlescapeGame::links.turn(controller.get(), reaction));
	controller->queueBack(BattlescapeGame::links.projectileFly(controller.get(), reaction));
	auto *grenade = new CombatItem(rules().getItem("STR_ION_GRENADE"), battle->getItemIdCounter());
	battle->getItems().push_back(grenade);
	soldier->setHealth(5);
	const Position &at = soldier->getPosition();
	controller->queueFront(BattlescapeGame::links.explosion(
		controller.get(), Position(16 * at.x + 8, 16 * at.y + 8, 24 * at.z + 2), grenade, alien, nullptr));
	ASSERT_TRUE(runQueue(10000));

	EXPECT_EQ(soldier->getStatus(), CombatUnit::STATUS_DEAD);
	EXPECT_EQ(soldier->getHealth(), 0);
	EXPECT_EQ(std::count(deaths.begin(), deaths.end(), soldier->getId()), 1);
	for (int turns = 0; turns < 3 && battle->getSide() != Battlefield::SIDE_PLAYER && !screen.finished; ++turns)
		ASSERT_GE(runSide(20000), 0);
	ASSERT_EQ(battle->getSide(), Battlefield::SIDE_PLAYER);
	EXPECT_EQ(soldier->getStatus(), CombatUnit::STATUS_DEAD);
	EXPECT_EQ(std::count(deaths.begin(), deaths.end(), soldier->getId()), 1);
}

// At the start of a player's turn two soldiers panic; the floor under the second, on an upper
// level, has just gone. He falls like a standing soldier, and both panics are dealt with: the
// turn becomes the player's to command.
TEST_F(ControllerBattleTest, APanickingSoldierWhoseFloorIsGoneFallsAndTheTurnGoesOn)
{
	ASSERT_TRUE(launch("STR_TERROR_MISSION", 2));
	ASSERT_TRUE(runQueue(10000));
	std::vector<CombatUnit *> soldiers;
	for (CombatUnit *unit : battle->getUnits())
	{
		if (unit->getFaction() == CombatUnit::FACTION_PLAYER && !unit->isOutOfPlay() && unit->getSize() == 1)
			soldiers.push_back(unit);
	}
	ASSERT_GE(soldiers.size(), 2u);
	// A floor on the first level over an open floor on the ground.
	MapTile *upper = nullptr;
	for (int i = 0; i < battle->getTileCount() && upper == nullptr; ++i)
	{
		MapTile *tile = battle->getTile(i);
		const MapTile *below = battle->tileAt(tile->getPosition() - Position(0, 0, 1));
		if (tile->getPosition().z == 1 && tile->getUnit() == nullptr && tile->partData(MapTile::FLOOR) != nullptr
			&& tile->partData(MapTile::OBJECT) == nullptr && below->getUnit() == nullptr
			&& below->partData(MapTile::FLOOR) != nullptr && below->partData(MapTile::OBJECT) == nullptr)
			upper = tile;
	}
	ASSERT_NE(upper, nullptr);
	place(soldiers[1], upper->getPosition());
	// The floor burns away as the turn begins, and the gravity sets him falling; then the
	// soldiers' morale breaks.
	upper->setPart(nullptr, -1, -1, MapTile::FLOOR);
	battle->getTileEngine()->dropToFloor(upper);
	ASSERT_TRUE(battle->getUnitsFalling());
	for (CombatUnit *soldier : {soldiers[0], soldiers[1]})
		soldier->setStatus(CombatUnit::STATUS_PANICKING);
	controller->clearPlayerPanicDone();

	long frames = 0;
	while (frames < 20000 && !(controller->getPlayerPanicDone() && !controller->isBusy()))
	{
		frame();
		++frames;
	}
	EXPECT_TRUE(controller->getPlayerPanicDone());
	EXPECT_FALSE(controller->isBusy());
	EXPECT_EQ(soldiers[1]->getPosition().z, 0);
	// The flight of the first may have drawn fire; the second stood still, or ran.
	EXPECT_NE(soldiers[0]->getStatus(), CombatUnit::STATUS_PANICKING);
	EXPECT_EQ(soldiers[1]->getStatus(), CombatUnit::STATUS_STANDING);
	EXPECT_EQ(soldiers[1]->getTU(), 0);
}

}
