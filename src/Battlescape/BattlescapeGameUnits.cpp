/*
 * Settles the panic of player units one at a time, and swaps a unit for a newly made hostile one
 * of another type. The swap looks up the unit and armour rules before it changes the battle, so an
 * unknown name leaves everything as it was. After that the order matters: the old unit dies, drops
 * what it carries and gives up its cell, and then the new one is listed, placed, given a mind and
 * armed. Sight is worked out again last, when the cell already holds its new occupant.
 */
#include "BattlescapeGame.h"
#include <algorithm>
#include "BattleScreen.h"
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "TileEngine.h"
#include "Engine/Exception.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleUnit.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

// Stops at the first unit for which handlePanickingUnit answers true and returns false; true means
// a full pass found no such unit. Each call starts again from the head of the list.
bool BattlescapeGame::handlePlayerPanic()
{
	for (CombatUnit *unit : _battle->getUnits())
	{
		// Both factions must be the player's, so a unit that is only for now on the player's side,
		// or has been taken from it, is passed over.
		if (unit->getFaction() == CombatUnit::FACTION_PLAYER
			&& unit->getOriginalFaction() == CombatUnit::FACTION_PLAYER && handlePanickingUnit(unit))
			return false;
	}
	return true;
}

CombatUnit *BattlescapeGame::convertUnit(CombatUnit *unit, const std::string &type)
{
	const RuleUnit *rule = _rules != nullptr ? _rules->getUnit(type) : nullptr;
	if (rule == nullptr)
	{
		Log(LOG_WARNING) << "Unit " << unit->getId() << " cannot turn into " << type << ": no such unit";
		return nullptr;
	}
	const RuleArmor *armor = _rules->getArmor(rule->getArmor());
	if (armor == nullptr)
	{
		Log(LOG_WARNING) << "Unit " << unit->getId() << " cannot turn into " << type << ": no armour "
						 << rule->getArmor();
		return nullptr;
	}
	// The built-in weapon is named after the race without its language-key prefix.
	const std::string race = rule->getRace();
	// STR_SNAKE gives SNAKE_WEAPON. A race of four characters or fewer gives plain _WEAPON; the
	// length test also keeps substr from throwing on a name shorter than four.
	const std::string weaponName = (race.size() > 4 ? race.substr(4) : std::string()) + "_WEAPON";
	const RuleItem *weaponRule = _rules->getItem(weaponName);
	if (weaponRule == nullptr)
	{
		Log(LOG_WARNING) << "Unit " << unit->getId() << " turns into " << type << " without a weapon: no item "
						 << weaponName;
	}

	_visionCurrent = false;
	_screen->showPsiButton(false);
	std::vector<CombatItem *> &items = _battle->getItems();
	// The loop ends right after the discard, so it does not matter to the iteration if discardItem
	// changes this same list.
	for (CombatItem *item : items)
	{
		if (item->getUnit() == unit)
		{
			_battle->discardItem(item);
			break;
		}
	}
	unit->setHealth(0);
	unit->setStatus(CombatUnit::STATUS_DEAD);
	if (Options::battleNotifyDeath && unit->getFaction() == CombatUnit::FACTION_PLAYER
		&& unit->getOriginalFaction() == CombatUnit::FACTION_PLAYER)
		_screen->showInfobox(text("STR_HAS_BEEN_KILLED", unit, unit->getName(_language, false)));

	// What it carried falls where it stood.
	MapTile *tile = unit->getTile();
	// The owner is cleared with setOwner because moveToOwner would erase from the very list being
	// walked; the list is emptied in one go afterwards.
	for (CombatItem *item : unit->getInventory())
	{
		dropItem(unit->getPosition(), item, false, false);
		item->setPreviousOwner(unit);
		item->setOwner(nullptr);
	}
	unit->getInventory().clear();
	// The cell is cleared only if it still names this unit, so another occupant is not wiped out.
	if (tile != nullptr && tile->getUnit() == unit)
		tile->setUnit(nullptr);
	unit->setTile(nullptr);
	unit->setFloating(false);

	std::vector<CombatUnit *> &units = _battle->getUnits();
	// Above every id in use and among the ids of rule-made units, so that a save reads the
	// new unit back from its rule and never as a soldier.
	int id = CombatUnit::FIRST_RULE_UNIT_ID;
	for (const CombatUnit *other : units)
		id = std::max(id, other->getId() + 1);
	auto *born = new CombatUnit(rule, CombatUnit::FACTION_HOSTILE, id, armor, _difficulty);
	if (_difficulty == 0)
	{
		// Whole-number halves: a side of 15 drops to 7.
		for (int side = 0; side < CombatUnit::SIDES; ++side)
			born->setArmor(side, born->getArmor(side) / 2);
	}
	try
	{
		_battle->addUnit(born);
	}
	catch (const Exception &e)
	{
		Log(LOG_ERROR) << "Unit " << unit->getId() << " cannot turn into " << type << ": " << e.what();
		return nullptr;
	}
	const MapTile *below = _battle->tileAt(unit->getPosition() - Position(0, 0, 1));
	born->setPosition(unit->getPosition());
	if (tile != nullptr)
	{
		tile->setUnit(born);
		born->setTile(tile);
		born->updateFloatingState(below);
	}
	// Facing and target agree, so turnStep finds no turn left to make.
	born->setDirection(3);
	born->setTargetDirection(3);
	born->setDirectionTurret(3);
	born->setCacheInvalid(true);
	// The constructor filled the time units; at zero, spendTU refuses any positive cost until
	// startTurn fills them again.
	born->setTU(0);
	_screen->cacheUnit(born);
	if (links.makeMind)
		born->replaceAIState(links.makeMind(_battle, born));
	if (weaponRule != nullptr)
	{
		// Three links are needed: moveToOwner lists the weapon with the unit, the slot lets
		// getItem find it in the right hand, and the battle's list holds it because the battle
		// owns the items.
		auto *weapon = new CombatItem(weaponRule, _battle->getItemIdCounter());
		weapon->moveToOwner(born);
		weapon->setSlot(_rules->getInventory("STR_RIGHT_HAND"));
		items.push_back(weapon);
	}
	if (TileEngine *engine = _battle->getTileEngine())
	{
		engine->updateVisionNear(born->getPosition());
		engine->dropToFloor(tile);
	}
	if (unit->getFaction() == CombatUnit::FACTION_PLAYER)
		born->setVisible(true);
	return born;
}

}
