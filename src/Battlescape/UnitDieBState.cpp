/*
 * Takes a unit from standing to lying dead or unconscious, then off the battle map. The
 * constructor either runs the whole fall at once or prepares an animated one, in which ticks first
 * turn the unit step by step to the fall direction and then advance its fall frames. Once the unit
 * is out of play, the tick replaces it with its spawn unit or drops its items and corpse, pops the
 * state and calls notify. Progress between ticks lives in the unit's own direction, status and
 * fall phase.
 */
#include "UnitDieBState.h"
#include "BattleScreen.h"
#include "Battlefield.h"
#include "BattlescapeGame.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "RouteNode.h"
#include "TileEngine.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Engine/TranslatedText.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

namespace
{

// DAMAGE_NONE stands for a death without a hit, which notify reports as a fatal wound;
// DAMAGE_HIGH_EXPLOSIVE skips the spin and the animated fall.
const int DAMAGE_NONE = 0, DAMAGE_HIGH_EXPLOSIVE = 3;
const int BATTLE_TYPE_CORPSE = 11;
const int SPECAB_DIES_WHEN_STUNNED = 1;
const int GENDER_MALE = 0, GENDER_FEMALE = 1;
/// Route nodes closer than this (squared, in cells) to a dying alien are no longer patrolled.
const int NO_PATROL_RADIUS_SQUARED = 4;
const Position NOWHERE(-1, -1, -1);

/// The gendered text with the unit's name; the key and the name without a language.
std::wstring unitText(const BattlescapeGame *game, const std::string &key, const CombatUnit *unit)
{
	const Language *language = game->getLanguage();
	const std::wstring name = unit->getName(language, false);
	if (language == nullptr)
		return Language::utf8ToWide(key) + L" " + name;
	return language->lookupGendered(key, unit->getGender()).withArg(name).text();
}

/// The item standing for the unit's body (the one it left when it fell unconscious), or none.
CombatItem *bodyItemOf(Battlefield *battle, const CombatUnit *unit)
{
	// Several items can point to one unit, since a large one leaves a corpse item on each cell;
	// the first in the battle's list is returned.
	for (CombatItem *item : battle->getItems())
	{
		if (item->getUnit() == unit)
			return item;
	}
	return nullptr;
}

}

UnitDieBState::UnitDieBState(BattlescapeGame *parent, CombatUnit *unit, int damageType, bool noSound)
	: BattleState(parent, UnitAction()), _unit(unit), _damageType(damageType), _noSound(noSound)
{
	BattleScreen *screen = _parent->getScreen();
	// An unconscious unit comes here again when it dies of its wounds: the collapse is rerun in
	// one go, and advanceFall then finds no health left and makes it dead.
	if (_damageType == DAMAGE_HIGH_EXPLOSIVE || _unit->getStatus() == CombatUnit::STATUS_UNCONSCIOUS)
	{
		_unit->setStatus(CombatUnit::STATUS_COLLAPSING);
		_unit->setFallPhase(0);
		_unit->setCacheInvalid(true);
		while (_unit->getStatus() == CombatUnit::STATUS_COLLAPSING)
			advanceFall();
	}
	else
	{
		if (_unit->getFaction() == CombatUnit::FACTION_PLAYER)
			screen->setUnitDying(true);
		screen->setStateInterval(COLLAPSE_INTERVAL);
		// Kept so that a spawn unit can turn to the way this one faced before the spin changed it.
		_startDirection = _unit->getDirection();
		if (_startDirection != FALL_DIRECTION)
			screen->setStateInterval(SPIN_INTERVAL);
	}

	_unit->forgetVisibleTiles();
	_unit->getVisibleUnits().clear();

	if (_unit->getFaction() == CombatUnit::FACTION_HOSTILE)
	{
		const Position &at = _unit->getPosition();
		for (RouteNode *node : _parent->getBattle()->getNodes())
		{
			const Position d = node->getPosition() - at;
			// With a limit of 4, a node offset by (1, 1, 1) gives 3 and is marked, while one two
			// cells away along an axis gives 4 and is not. The flag is added to the node's other
			// type bits, and a stunned alien marks nodes just as a killed one does.
			if (d.x * d.x + d.y * d.y + d.z * d.z < NO_PATROL_RADIUS_SQUARED)
				node->setType(node->getType() | RouteNode::TYPE_NO_PATROL);
		}
	}
}

// At least 1, even without armour or with a count of zero, so that a fall has a last frame to stop
// on.
int UnitDieBState::deathFrames() const
{
	const RuleArmor *armor = _unit->getArmorRule();
	const int frames = armor != nullptr ? armor->getDeathFrames() : 1;
	return frames > 0 ? frames : 1;
}

void UnitDieBState::advanceFall()
{
	_unit->setFallPhase(_unit->getFallPhase() + 1);
	if (_unit->getFallPhase() >= deathFrames())
	{
		// Steps back to the last valid frame, which stays on show. With 3 frames the phase goes 0,
		// 1, 2; the third call reaches 3, returns to 2 and settles the status from the remaining
		// health.
		_unit->setFallPhase(_unit->getFallPhase() - 1);
		_unit->setStatus(_unit->getHealth() > 0 ? CombatUnit::STATUS_UNCONSCIOUS : CombatUnit::STATUS_DEAD);
	}
	_unit->setCacheInvalid(true);
}

void UnitDieBState::tick()
{
	BattleScreen *screen = _parent->getScreen();
	// A unit that already lies (an instant collapse) does not get up to spin.
	if (_unit->getDirection() != FALL_DIRECTION && _damageType != DAMAGE_HIGH_EXPLOSIVE && _startDirection != -1)
	{
		// One step of 45 degrees, wrapping from 7 to 0. The step that reaches the fall direction
		// also switches to the slower or faster pace of the collapse, so the next tick starts the
		// fall.
		const int target = (_unit->getDirection() + 1) % 8;
		_unit->setTargetDirection(target);
		if (target != _unit->getDirection())
			_unit->setStatus(CombatUnit::STATUS_TURNING);
		_unit->turnStep(false);
		if (target == FALL_DIRECTION)
			screen->setStateInterval(COLLAPSE_INTERVAL);
	}
	else
	{
		switch (_unit->getStatus())
		{
		case CombatUnit::STATUS_COLLAPSING:
			advanceFall();
			break;
		case CombatUnit::STATUS_DEAD:
		case CombatUnit::STATUS_UNCONSCIOUS:
			break;
		default:
			// First tick after the spin: the fall starts at frame 0, with the scream. Later ticks
			// find the collapsing status and only advance it.
			_unit->setStatus(CombatUnit::STATUS_COLLAPSING);
			_unit->setFallPhase(0);
			_unit->setCacheInvalid(true);
			if (!_noSound)
				playDeathSound();
			break;
		}
	}

	// The unit it stood for, drawn again even after it has been replaced.
	CombatUnit *unit = _unit;
	if (_unit->isOutOfPlay())
	{
		// A blast victim fell in the constructor and never passed the branch that starts the fall,
		// so its sound is played here.
		if (!_noSound && _damageType == DAMAGE_HIGH_EXPLOSIVE && _unit->getStatus() != CombatUnit::STATUS_UNCONSCIOUS)
			playDeathSound();
		// Must come before the corpse and the messages, which both read the status to tell a death
		// from a knockout.
		if (_unit->getStatus() == CombatUnit::STATUS_UNCONSCIOUS && _unit->getSpecab() == SPECAB_DIES_WHEN_STUNNED)
		{
			_unit->setHealth(0);
			_unit->setStatus(CombatUnit::STATUS_DEAD);
		}
		screen->setUnitDying(false);
		if (_unit->getTurnsSinceSpotted() < 255)
			_unit->setTurnsSinceSpotted(255);

		CombatUnit *born = nullptr;
		if (!_unit->getSpawnUnit().empty())
			born = _parent->convertUnit(_unit, _unit->getSpawnUnit());
		if (born != nullptr)
		{
			if (_startDirection >= 0 && _startDirection <= 7)
			{
				born->setTargetDirection(_startDirection);
				if (_startDirection != born->getDirection())
					born->setStatus(CombatUnit::STATUS_TURNING);
			}
		}
		else
			// Also when the spawn unit is unknown: the unit must not stay on its cell, armed.
			dropInventoryAndCorpse();

		if (TileEngine *engine = _parent->getBattle()->getTileEngine())
			engine->applyUnitLight();
		_parent->popState();
		notify();
	}
	screen->cacheUnit(unit);
}

void UnitDieBState::notify()
{
	BattleScreen *screen = _parent->getScreen();
	// Goes by the original faction, so a mind-controlled soldier is still reported, and a
	// controlled alien is not. A unit that turns into another gets no message.
	if (_unit->getOriginalFaction() == CombatUnit::FACTION_PLAYER && _unit->getSpawnUnit().empty())
	{
		if (_unit->getStatus() == CombatUnit::STATUS_UNCONSCIOUS)
			screen->showInfoboxOK(unitText(_parent, "STR_HAS_BECOME_UNCONSCIOUS", _unit));
		else if (_unit->getSize() == 1)
		{
			if (_damageType == DAMAGE_NONE)
				screen->showInfoboxOK(unitText(_parent, "STR_HAS_DIED_FROM_A_FATAL_WOUND", _unit));
			else if (Options::battleNotifyDeath)
				screen->showInfobox(unitText(_parent, "STR_HAS_BEEN_KILLED", _unit));
		}
	}

	Battlefield *battle = _parent->getBattle();
	if (battle->getSide() == Battlefield::SIDE_PLAYER && Options::battleAutoEnd)
	{
		int liveHostile = 0, livePlayer = 0;
		_parent->countLiveUnits(liveHostile, livePlayer, false);
		if (liveHostile == 0 || livePlayer == 0)
		{
			battle->setSelectedUnit(nullptr);
			_parent->cancelAction(true);
			_parent->requestEndTurn();
		}
	}
}

void UnitDieBState::playDeathSound() const
{
	if (!BattlescapeGame::links.playSound)
		return;
	const std::string &type = _unit->getType();
	// The unit's own sound is the fallback; soldiers and civilians get a random scream by gender
	// instead, and -1 means silence.
	int sound = _unit->getDeathSound();
	if ((type == "SOLDIER" && _unit->getGender() == GENDER_MALE) || type == "MALE_CIVILIAN")
		sound = RNG::generate(MALE_SCREAM_FIRST, MALE_SCREAM_LAST);
	else if ((type == "SOLDIER" && _unit->getGender() == GENDER_FEMALE) || type == "FEMALE_CIVILIAN")
		sound = RNG::generate(FEMALE_SCREAM_FIRST, FEMALE_SCREAM_LAST);
	if (sound != -1)
		BattlescapeGame::links.playSound(sound);
}

void UnitDieBState::dropInventoryAndCorpse()
{
	Battlefield *battle = _parent->getBattle();
	_parent->getScreen()->showPsiButton(false);
	const Position at = _unit->getPosition();
	if (at != NOWHERE)
	{
		// The old body item goes first, or the unit would be represented by it and by the new
		// corpse as well.
		if (CombatItem *body = bodyItemOf(battle, _unit))
			battle->discardItem(body);
	}

	const RuleArmor *armor = _unit->getArmorRule();
	const int size = _unit->getSize();
	const bool selfDestructs = Options::weaponSelfDestruction
		&& _unit->getOriginalFaction() == CombatUnit::FACTION_HOSTILE
		&& _unit->getStatus() != CombatUnit::STATUS_UNCONSCIOUS;
	CombatItem *fixedWeapon = nullptr;
	if (!selfDestructs && size == 1)
	{
		for (CombatItem *item : _unit->getInventory())
		{
			_parent->dropItem(at, item, false, false);
			// A fixed weapon keeps its owner and returns to the inventory after the clearing
			// below; other items lose their owner but remember it as the previous one.
			if (item->getRules() != nullptr && item->getRules()->isFixed())
				fixedWeapon = item;
			else
			{
				item->setPreviousOwner(_unit);
				item->setOwner(nullptr);
			}
		}
	}
	_unit->getInventory().clear();
	if (fixedWeapon != nullptr)
		_unit->getInventory().push_back(fixedWeapon);
	_unit->setTile(nullptr);
	_unit->setFloating(false);

	const Ruleset *rules = _parent->getRules();
	const std::vector<std::string> noCorpse;
	const std::vector<std::string> &corpse = armor != nullptr ? armor->getCorpseBattlescape() : noCorpse;
	// Looks up the corpse item for one cell of the unit, and logs a warning when the armour's list
	// is too short or names an unknown item.
	const auto corpseRule = [&](size_t index) -> const RuleItem *
	{
		const RuleItem *rule = index < corpse.size() && rules != nullptr ? rules->getItem(corpse[index]) : nullptr;
		if (rule == nullptr)
		{
			Log(LOG_WARNING) << "Armour " << (armor != nullptr ? armor->getType() : std::string("(none)"))
							 << " names no known corpse item for cell " << index << ": unit " << _unit->getId()
							 << " leaves none there";
		}
		return rule;
	};

	if (at == NOWHERE)
	{
		// Carried as a body: the body becomes the corpse.
		CombatItem *body = bodyItemOf(battle, _unit);
		if (body == nullptr || body->getRules() == nullptr || body->getRules()->getBattleType() != BATTLE_TYPE_CORPSE)
			return;
		const RuleItem *rule = corpse.empty() || rules == nullptr ? nullptr : rules->getItem(corpse.front());
		if (rule != nullptr && rule->getBattleType() == BATTLE_TYPE_CORPSE)
			body->setRules(rule);
		return;
	}

	for (int i = 0; i < size; ++i)
	{
		for (int j = 0; j < size; ++j)
		{
			const Position cell(at.x + j, at.y + i, at.z);
			MapTile *tile = battle->tileAt(cell);
			// Clears the cell only if this unit still holds it, so another unit standing there is
			// left alone.
			if (tile != nullptr && tile->getUnit() == _unit)
				tile->setUnit(nullptr);
			// Corpse parts are listed row by row: for size 2, the cell at x + 0, y + 1 takes index
			// 1 * 2 + 0 = 2.
			const RuleItem *rule = corpseRule(size_t(i * size + j));
			if (rule == nullptr)
				continue;
			auto *item = new CombatItem(rule, battle->getItemIdCounter());
			// This link is how bodyItemOf later finds the body of an unconscious unit.
			item->setUnit(_unit);
			if (tile == nullptr)
			{
				// Off the map nothing is dropped; the battle keeps the item all the same.
				battle->getItems().push_back(item);
				battle->discardItem(item);
				continue;
			}
			_parent->dropItem(cell, item, true, false);
		}
	}
}

}
