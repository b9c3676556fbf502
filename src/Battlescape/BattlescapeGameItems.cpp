/*
 * Lets an AI unit fetch items from the ground and carries out actions that need no target on the
 * map. For the AI, the best item is chosen by attraction against distance and then judged again
 * for use, room and distance; a unit on the item's cell takes it, one elsewhere has its action
 * turned into a walk there. Taking checks time units and room, then leaves the choice of slot to
 * stowItem, which goes by battle type. The untargeted actions work on _currentAction and normally
 * end by resetting its type, the unit panel and the cursor.
 */
#include <algorithm>
#include "BattleScreen.h"
#include "Battlefield.h"
#include "BattlescapeGame.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "TileEngine.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

namespace
{

const int BATTLE_TYPE_FIREARM = 1, BATTLE_TYPE_CLIP = 2, BATTLE_TYPE_MELEE = 3, BATTLE_TYPE_GRENADE = 4,
	BATTLE_TYPE_PROXIMITY = 5, BATTLE_TYPE_MEDIKIT = 6, BATTLE_TYPE_SCANNER = 7, BATTLE_TYPE_MIND_PROBE = 8;
/// The cells of an inventory, as the AI counts its room.
const int INVENTORY_CELLS = 25;
const int PICK_UP_TU = 6;
/// An item is worth a walk when its attraction beats twice its distance by more than this.
const int WORTH_MARGIN = 5;
const int BELT_COLUMNS = 4;

int cellsOf(const CombatItem *item)
{
	const RuleItem *rule = item->getRules();
	return rule->getInventoryWidth() * rule->getInventoryHeight();
}

// Counts area and not shape: a 2 by 3 weapon and a single-cell clip leave 25 - 7 = 18. Enough
// cells therefore do not promise a slot; stowItem has the last word.
int freeCells(const CombatUnit *unit)
{
	int used = 0;
	for (const CombatItem *item : unit->getInventory())
		used += cellsOf(item);
	return INVENTORY_CELLS - used;
}

bool lists(const std::vector<std::string> &names, const std::string &name)
{
	return std::find(names.begin(), names.end(), name) != names.end();
}

/// Whether the unit carries an item of the battle type that the test accepts.
template <typename Test>
bool carries(const CombatUnit *unit, int battleType, Test test)
{
	for (const CombatItem *item : unit->getInventory())
	{
		if (item->getRules()->getBattleType() == battleType && test(item))
			return true;
	}
	return false;
}

}

// Leaves the action unchanged unless a walk is wanted, so the caller can go on with its own plan.
void BattlescapeGame::pickUpItemForAi(UnitAction &action)
{
	CombatUnit *actor = action.actor;
	if (actor == nullptr || actor->getRank() == "STR_LIVE_TERRORIST")
		return;
	CombatItem *item = findBestGroundItem(action);
	if (item == nullptr || !isItemWorthTaking(item, action))
		return;
	// Not null here, as findBestGroundItem passes over items without a tile.
	MapTile *tile = item->getTile();
	if (tile->getPosition() == actor->getPosition())
	{
		// A clip, or a weapon that came without one, wants loading.
		if (takeItemFromGround(item, action) == 0 && item->getAmmoItem() == nullptr)
			actor->reloadFromInventory();
		return;
	}
	// A cell held by another unit still in play is not walked to; one whose unit is out of play
	// is.
	const CombatUnit *there = tile->getUnit();
	if (there == nullptr || there->isOutOfPlay())
	{
		action.type = UnitAction::WALK;
		action.target = tile->getPosition();
	}
}

CombatItem *BattlescapeGame::findBestGroundItem(const UnitAction &action) const
{
	CombatItem *best = nullptr;
	// Starting from 0 rules out an item whose quotient rounds down to 0. On a tie the earlier item
	// in the list stays.
	int bestWorth = 0;
	for (CombatItem *item : _battle->getItems())
	{
		const RuleInventory *slot = item->getSlot();
		if (item->getTile() == nullptr || slot == nullptr || slot->getId() != "STR_GROUND"
			|| !item->isDroppedOnAlienTurn() || item->getRules() == nullptr || item->getRules()->getAttraction() == 0)
			continue;
		const int distance = TileEngine::tileDistance(action.actor->getPosition(), item->getTile()->getPosition());
		// The added 1 keeps the divisor above zero on the unit's own cell. An attraction of 20 at
		// distance 3 gives 20 / 7 = 2, so an attraction of 5 underfoot, 5 / 1 = 5, beats it.
		const int worth = item->getRules()->getAttraction() / (2 * distance + 1);
		if (worth > bestWorth)
		{
			best = item;
			bestWorth = worth;
		}
	}
	return best;
}

bool BattlescapeGame::isItemWorthTaking(const CombatItem *item, const UnitAction &action) const
{
	CombatUnit *actor = action.actor;
	const RuleItem *rule = item->getRules();
	// Stays 0 while the actor sees any unit, and the final test then fails at every distance:
	// nothing is collected in sight of others.
	int worth = 0;
	if (actor->getVisibleUnits().empty())
	{
		worth = rule->getAttraction();
		const int type = rule->getBattleType();
		if (!rule->isWaypoint() && type != BATTLE_TYPE_CLIP && item->getAmmoItem() == nullptr)
		{
			// An empty weapon is only worth it with a clip for it at hand.
			if (!carries(actor, BATTLE_TYPE_CLIP,
					[rule](const CombatItem *clip) { return lists(rule->getCompatibleAmmo(), clip->getRules()->getType()); }))
				return false;
		}
		else if (type == BATTLE_TYPE_CLIP)
		{
			// A clip is worth taking if a firearm the actor carries lists it as ammunition.
			if (!carries(actor, BATTLE_TYPE_FIREARM,
					[rule](const CombatItem *weapon)
					{ return lists(weapon->getRules()->getCompatibleAmmo(), rule->getType()); }))
				return false;
		}
	}
	if (worth > 0 && freeCells(actor) < cellsOf(item))
		return false;
	const int distance = TileEngine::tileDistance(actor->getPosition(), item->getTile()->getPosition());
	// With an attraction of 20, distance 7 leaves 20 - 14 = 6 and passes; distance 8 leaves 4 and
	// fails.
	return worth - 2 * distance > WORTH_MARGIN;
}

int BattlescapeGame::takeItemFromGround(CombatItem *item, const UnitAction &action)
{
	CombatUnit *actor = action.actor;
	if (actor->getTU() < PICK_UP_TU)
		return TAKE_NO_TU;
	if (freeCells(actor) < cellsOf(item))
		return TAKE_NO_ROOM;
	// Read before the item is stowed, so the removal below does not depend on what the move does
	// to the item's tile.
	MapTile *tile = item->getTile();
	if (!stowItem(item, action))
		return TAKE_NO_PLACE;
	// Paid once the item has found a place; the failures above cost nothing.
	actor->spendTU(PICK_UP_TU);
	if (tile != nullptr)
		tile->removeItem(item);
	return TAKE_DONE;
}

// Returns false when the place for this battle type is taken or the type has none.
bool BattlescapeGame::stowItem(CombatItem *item, const UnitAction &action)
{
	CombatUnit *actor = action.actor;
	// Returns true every time, so that it can follow a test for a free slot in one expression; it
	// does not check the slot itself.
	const auto place = [this, actor, item](const char *section, int column)
	{
		item->moveToOwner(actor);
		item->setSlot(_rules != nullptr ? _rules->getInventory(section) : nullptr);
		item->setSlotX(column);
		item->setSlotY(0);
		return true;
	};
	const auto toBelt = [&]()
	{
		// Tries the first row of the belt alone, from column 0 to 3.
		for (int column = 0; column < BELT_COLUMNS; ++column)
		{
			if (actor->getItem("STR_BELT", column, 0) == nullptr)
				return place("STR_BELT", column);
		}
		return false;
	};
	switch (item->getRules()->getBattleType())
	{
	case BATTLE_TYPE_FIREARM:
	case BATTLE_TYPE_MELEE:
		return actor->getItem("STR_RIGHT_HAND") == nullptr && place("STR_RIGHT_HAND", 0);
	case BATTLE_TYPE_CLIP:
		// An unloaded weapon in the right hand decides the clip's fate. With a loaded weapon or an
		// empty hand, the clip goes to the belt.
		if (CombatItem *weapon = actor->getItem("STR_RIGHT_HAND"))
		{
			// An incompatible clip goes nowhere rather than onto the belt.
			if (weapon->getAmmoItem() == nullptr)
				return weapon->setAmmoItem(item) == CombatItem::AMMO_LOADED;
		}
		return toBelt();
	case BATTLE_TYPE_GRENADE:
	case BATTLE_TYPE_PROXIMITY:
		return toBelt();
	case BATTLE_TYPE_MEDIKIT:
	case BATTLE_TYPE_SCANNER:
		return actor->getItem("STR_BACK_PACK", 0, 0) == nullptr && place("STR_BACK_PACK", 0);
	case BATTLE_TYPE_MIND_PROBE:
		return actor->getItem("STR_LEFT_HAND") == nullptr && place("STR_LEFT_HAND", 0);
	default:
		return false;
	}
}

void BattlescapeGame::doUntargetedAction()
{
	UnitAction &action = _currentAction;
	if (action.choosingTarget)
	{
		updateCursorForAction();
		return;
	}
	action.savedCameraOffset = Position(0, 0, -1);
	CombatUnit *actor = action.actor;
	// Shows a waiting message once, clearing it, and tells whether there was one.
	const auto showResult = [this, &action]()
	{
		if (action.resultMessage.empty())
			return false;
		_screen->showWarning(action.resultMessage);
		action.resultMessage.clear();
		return true;
	};
	switch (action.type)
	{
	case UnitAction::PRIME_GRENADE:
		// A negative fuse leaves the grenade as it is, with no cost and no message.
		if (action.primeFuse >= 0 && actor != nullptr && action.weapon != nullptr)
		{
			if (actor->getTU() < action.tuCost)
				_screen->showWarning("STR_NOT_ENOUGH_TIME_UNITS");
			else
			{
				actor->spendTU(action.tuCost);
				_screen->showWarning("STR_GRENADE_IS_ACTIVATED");
				action.weapon->setFuseTimer(action.primeFuse);
			}
		}
		break;
	case UnitAction::USE_ITEM:
	case UnitAction::LAUNCH_MISSILE:
		showResult();
		// A stimulant may have brought someone round.
		_battle->wakeOneUnconsciousUnit();
		break;
	case UnitAction::HIT_MELEE:
		// A waiting message takes the place of the strike: no time units are spent and no state is
		// queued.
		if (showResult())
			break;
		if (actor != nullptr && actor->getTU() >= action.tuCost)
		{
			actor->spendTU(action.tuCost);
			// The strike's own states carry on from here.
			if (links.projectileFly)
			{
				queueBack(links.projectileFly(this, action));
				// Skips the reset below, so the action keeps its melee type while the queued state
				// runs.
				return;
			}
		}
		else
			_screen->showWarning("STR_NOT_ENOUGH_TIME_UNITS");
		break;
	default:
		break;
	}
	action.type = UnitAction::NONE;
	_screen->refreshUnitPanel();
	updateCursorForAction();
}

}
