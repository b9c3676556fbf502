/*
 * Plays out the loss of control of a panicking or berserk unit, and puts items on the ground. The
 * unit's status is reset at once and its behaviour is queued as states: a flight, or turns
 * followed by shots or a throw, with a UnitPanicBState behind them. A fleeing unit first empties
 * its hands through dropItem, which also handles items new to the battle, the marking of drops for
 * the AI, ownership and the light of flares.
 */
#include "BattlescapeGame.h"
#include "BattleScreen.h"
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "Pathfinding.h"
#include "TileEngine.h"
#include "UnitPanicBState.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

namespace
{

const int BATTLE_TYPE_FIREARM = 1, BATTLE_TYPE_GRENADE = 4, BATTLE_TYPE_PROXIMITY = 5, BATTLE_TYPE_FLARE = 10;
/// A panicking unit flees when the draw (0-100) is at most this; above it, it freezes.
const int FLEE_CHANCE = 50;
/// How far a flight or a wild turn may aim, in cells, along x and along y.
const int PANIC_REACH = 5;
const int FLIGHT_TU_LIMIT = 1000;
const int BERSERK_RANDOM_TURNS = 4, BERSERK_MAX_SHOTS = 10;
const int PANIC_MORALE_GAIN = 15;

int battleType(const CombatItem *item)
{
	return item->getRules() != nullptr ? item->getRules()->getBattleType() : 0;
}

/// A point around the unit on its level; y is drawn before x.
Position randomPointNear(const CombatUnit *unit)
{
	const int dy = RNG::generate(-PANIC_REACH, PANIC_REACH);
	const int dx = RNG::generate(-PANIC_REACH, PANIC_REACH);
	return unit->getPosition() + Position(dx, dy, 0);
}

}

bool BattlescapeGame::handlePanickingUnit(CombatUnit *unit)
{
	// Kept in a local because the unit is set back to standing below, before the two cases are
	// told apart.
	const int status = unit->getStatus();
	if (status != CombatUnit::STATUS_PANICKING && status != CombatUnit::STATUS_BERSERK)
		return false;
	_visionCurrent = false;
	_battle->setSelectedUnit(unit);
	_screen->setCursorType(BattleScreen::CURSOR_NONE, 1);

	// Player units and visible ones are always announced; for the rest the option decides.
	if (unit->getFaction() == CombatUnit::FACTION_PLAYER || unit->getVisible() || !Options::noAlienPanicMessages)
	{
		_screen->centerOnPosition(unit->getPosition(), true);
		const std::string key = status == CombatUnit::STATUS_PANICKING ? "STR_HAS_PANICKED" : "STR_HAS_GONE_BERSERK";
		_screen->showInfobox(text(key, unit, unit->getName(_language, false)));
	}

	unit->setStatus(CombatUnit::STATUS_STANDING);
	// Both ends count, so 51 of the 101 values mean flight. The number is drawn for a berserk unit
	// as well, though only panic uses it.
	const int draw = RNG::generate(0, 100);
	UnitAction action;
	action.actor = unit;

	if (status == CombatUnit::STATUS_PANICKING)
	{
		if (draw <= FLEE_CHANCE)
		{
			// A fixed weapon stays in the hand, as dropItem refuses it.
			for (const char *hand : {"STR_RIGHT_HAND", "STR_LEFT_HAND"})
			{
				if (CombatItem *item = unit->getItem(hand))
					dropItem(unit->getPosition(), item, false, true);
			}
			unit->setCacheInvalid(true);
			action.type = UnitAction::WALK;
			action.target = randomPointNear(unit);
			// A point off the map gives no walk; the hands have been emptied by then all the same.
			if (_battle->tileAt(action.target) != nullptr)
			{
				if (Pathfinding *pathfinding = _battle->getPathfinding())
					pathfinding->findPath(unit, action.target, nullptr, FLIGHT_TU_LIMIT);
				if (links.walk)
					queueBack(links.walk(this, action));
			}
		}
	}
	else
	{
		action.type = UnitAction::TURN;
		for (int i = 0; i < BERSERK_RANDOM_TURNS; ++i)
		{
			action.target = randomPointNear(unit);
			if (links.turn)
				queueBack(links.turn(this, action));
		}
		// Turns to the units in sight come after the random ones. The target left by the last turn
		// is also where the unit fires or throws.
		for (const CombatUnit *seen : unit->getVisibleUnits())
		{
			action.target = seen->getPosition();
			if (links.turn)
				queueBack(links.turn(this, action));
		}
		if (_battle->tileAt(action.target) != nullptr)
		{
			CombatItem *weapon = unit->pickHandWeapon(true);
			action.weapon = weapon;
			const int type = weapon != nullptr ? battleType(weapon) : 0;
			if (type == BATTLE_TYPE_FIREARM)
			{
				action.type = UnitAction::SNAP_SHOT;
				const int cost = unit->getActionTUs(UnitAction::SNAP_SHOT, weapon);
				// With 60 time units and a cost of 15 this queues four shots. The limit of 10 also
				// ends the loop when a shot costs nothing.
				for (int shot = 0; shot < BERSERK_MAX_SHOTS && cost <= unit->getTU(); ++shot)
				{
					unit->spendTU(cost);
					if (links.projectileFly)
						queueBack(links.projectileFly(this, action));
				}
			}
			else if (type == BATTLE_TYPE_GRENADE)
			{
				// A fuse of 0 lets finishTurn set the grenade off once it lies on a tile; one
				// already primed keeps its count.
				if (weapon->getFuseTimer() == CombatItem::NOT_PRIMED)
					weapon->setFuseTimer(0);
				action.type = UnitAction::THROW;
				if (links.projectileFly)
					queueBack(links.projectileFly(this, action));
			}
		}
		// The shots were paid for to limit their number; the unit is then given its full time
		// units back.
		unit->setTU(unit->getStats().tu);
		action.type = UnitAction::NONE;
	}

	queueBack(new UnitPanicBState(this, unit));
	unit->changeMorale(PANIC_MORALE_GAIN);
	return true;
}

// Does nothing for a cell off the map or a fixed item. Set add for an item the battle does not
// list yet, and release to take it fully from its owner.
void BattlescapeGame::dropItem(const Position &position, CombatItem *item, bool add, bool release)
{
	MapTile *tile = _battle->tileAt(position);
	const RuleItem *rule = item->getRules();
	if (tile == nullptr || (rule != nullptr && rule->isFixed()))
		return;
	_visionCurrent = false;
	tile->addItem(item, _rules != nullptr ? _rules->getInventory("STR_GROUND") : nullptr);
	if (CombatUnit *body = item->getUnit())
		body->setPosition(position);

	// The mark is what findBestGroundItem looks for, so listed items dropped outside the player's
	// turn become candidates for the AI.
	if (add)
		_battle->getItems().push_back(item);
	else if (_battle->getSide() != Battlefield::SIDE_PLAYER)
		item->setDroppedOnAlienTurn(true);

	const int type = battleType(item);
	// Without release, grenades and proximity grenades keep their owner; other items lose it but
	// remember it as the previous one.
	if (release)
		item->moveToOwner(nullptr);
	else if (type != BATTLE_TYPE_GRENADE && type != BATTLE_TYPE_PROXIMITY)
	{
		// An item with no owner keeps the one it had before: a thrown item still names its thrower.
		if (item->getOwner() != nullptr)
			item->setPreviousOwner(item->getOwner());
		item->setOwner(nullptr);
	}

	if (TileEngine *engine = _battle->getTileEngine())
	{
		engine->dropToFloor(tile);
		if (type == BATTLE_TYPE_FLARE)
		{
			// Light is renewed before vision, since what units see depends on it.
			engine->applyTerrainLight();
			engine->updateVisionNear(position);
		}
	}
}

}
