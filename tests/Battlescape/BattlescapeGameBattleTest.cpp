#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "GeneratedBattleSupport.h"
#include "Battlescape/AlienBAIState.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/Pathfinding.h"
#include "Rules/MapData.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"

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
	{
		ASSERT_GE(runSide(10000), 0);
	}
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
	{
		ASSERT_GE(runSide(10000), 0);
	}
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

// With the option battleAutoEnd a soldier beside a landed UFO's objective, its power source,
// destroys it: with shots from a heavy weapon until one breaks it, or with a grenade thrown
// next to it that goes off as it lands. The shot that did it is the last of the turn, the turn
// ends and so does the battle, the objective counted.
TEST_F(ControllerBattleTest, WithAutoEndAShotOrAGrenadeThatDestroysTheObjectiveEndsTheBattle)
{
	const bool autoEnd = Options::battleAutoEnd, instant = Options::battleInstantGrenade;
	for (const bool grenade : {false, true})
	{
		SCOPED_TRACE(grenade ? "grenade" : "shot");
		ASSERT_TRUE(launch("STR_UFO_GROUND_ASSAULT", 3));
		Options::battleAutoEnd = true;
		Options::battleInstantGrenade = true;
		ASSERT_TRUE(runQueue(10000));
		MapTile *objective = nullptr;
		for (int i = 0; i < battle->getTileCount() && objective == nullptr; ++i)
		{
			const MapData *data = battle->getTile(i)->partData(MapTile::OBJECT);
			if (data != nullptr && data->getSpecialType() == 14)
				objective = battle->getTile(i);
		}
		ASSERT_NE(objective, nullptr);
		// The open cell beside it, inside the UFO.
		MapTile *beside = nullptr;
		for (int direction = 0; direction < 8 && beside == nullptr; direction += 2)
		{
			MapTile *cell = battle->tileAt(objective->getPosition() + Pathfinding::directionVector(direction));
			if (cell != nullptr && cell->getUnit() == nullptr && cell->partData(MapTile::OBJECT) == nullptr
				&& cell->partData(MapTile::FLOOR) != nullptr)
				beside = cell;
		}
		ASSERT_NE(beside, nullptr);
		CombatUnit *soldier = firstUnit(CombatUnit::FACTION_PLAYER);
		place(soldier, beside->getPosition());
		soldier->setTU(255);
		battle->setSelectedUnit(soldier);
		const RuleItem *rule = rules().getItem(grenade ? "STR_ION_GRENADE" : "STR_ION_CANNON");
		auto *weapon = new CombatItem(rule, battle->getItemIdCounter());
		battle->getItems().push_back(weapon);
		weapon->moveToOwner(soldier);
		weapon->setSlot(rules().getInventory("STR_LEFT_HAND"));
		UnitAction &action = controller->getCurrentAction();
		action.actor = soldier;
		action.weapon = weapon;
		if (grenade)
		{
			action.type = UnitAction::PRIME_GRENADE;
			action.primeFuse = 0;
			action.tuCost = soldier->getActionTUs(UnitAction::PRIME_GRENADE, weapon);
			controller->doUntargetedAction();
			ASSERT_EQ(weapon->getFuseTimer(), 0);
			action.type = UnitAction::THROW;
			action.tuCost = soldier->getActionTUs(UnitAction::THROW, weapon);
			action.choosingTarget = true;
			controller->onPrimaryClick(beside->getPosition());
			ASSERT_TRUE(runQueue(10000));
		}
		else
		{
			auto *cell = new CombatItem(rules().getItem("STR_ION_CANNON_CELL"), battle->getItemIdCounter());
			battle->getItems().push_back(cell);
			weapon->setAmmoItem(cell);
			for (int shot = 0; shot < 20 && !battle->isObjectiveDestroyed(); ++shot)
			{
				action.type = UnitAction::SNAP_SHOT;
				action.tuCost = soldier->getActionTUs(UnitAction::SNAP_SHOT, weapon);
				action.choosingTarget = true;
				controller->onPrimaryClick(objective->getPosition());
				ASSERT_TRUE(runQueue(10000));
			}
		}
		EXPECT_TRUE(battle->isObjectiveDestroyed());
		EXPECT_FALSE(controller->getCurrentAction().choosingTarget);
		// The states still queued run, then the turn ends; the battle ends with it.
		for (int n = 0; n < 1000 && !screen.finished; ++n)
			frame();
		EXPECT_TRUE(screen.finished);
		EXPECT_TRUE(battle->isObjectiveDestroyed());
		Options::battleAutoEnd = autoEnd;
		Options::battleInstantGrenade = instant;
	}
}

// A soldier's mind control and panic attacks at a seen alien, with a psi focus: each is
// resolved once, and then nothing is left to aim; the soldier stands, the cursor selects.
TEST_F(ControllerBattleTest, AfterAPsionicAttackThePlayerIsNoLongerTargeting)
{
	int resolved = 0;
	BattlescapeGame::links.resolvePsiAction = [&resolved](TileEngine *engine, UnitAction &action)
	{
		++resolved;
		return engine->resolvePsiAction(action);
	};
	for (const int kind : {UnitAction::MIND_CONTROL, UnitAction::PANIC_UNIT})
	{
		SCOPED_TRACE(kind);
		ASSERT_TRUE(launch("STR_UFO_GROUND_ASSAULT", 3));
		ASSERT_TRUE(runQueue(10000));
		CombatUnit *soldier = firstUnit(CombatUnit::FACTION_PLAYER);
		CombatUnit *alien = armedAlien();
		ASSERT_NE(alien, nullptr);
		alien->setVisible(true);
		battle->setSelectedUnit(soldier);
		auto *focus = new CombatItem(rules().getItem("STR_PSI_FOCUS"), battle->getItemIdCounter());
		battle->getItems().push_back(focus);
		focus->moveToOwner(soldier);
		focus->setSlot(rules().getInventory("STR_LEFT_HAND"));
		UnitAction &action = controller->getCurrentAction();
		action.actor = soldier;
		action.weapon = focus;
		action.type = kind;
		action.tuCost = soldier->getActionTUs(kind, focus);
		action.choosingTarget = true;
		controller->updateCursorForAction();
		ASSERT_EQ(screen.getCursorType(), BattleScreen::CURSOR_PSI);
		resolved = 0;
		const int tu = soldier->getTU(), cost = action.tuCost;
		controller->onPrimaryClick(alien->getPosition());
		ASSERT_TRUE(controller->isBusy());
		ASSERT_TRUE(runQueue(10000));
		EXPECT_EQ(resolved, 1);
		EXPECT_EQ(soldier->getTU(), tu - cost);
		EXPECT_EQ(controller->getCurrentAction().type, UnitAction::NONE);
		EXPECT_FALSE(controller->getCurrentAction().choosingTarget);
		EXPECT_EQ(screen.getCursorType(), BattleScreen::CURSOR_SELECT);
		EXPECT_EQ(soldier->getStatus(), CombatUnit::STATUS_STANDING);
	}
}

}
