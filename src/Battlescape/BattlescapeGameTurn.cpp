/*
 * Ends a side's turn, deals with units that die or pass out, and sets off grenades on the ground.
 * finishTurn may run several times for one turn: as long as something is due to explode, it queues
 * that explosion and a null entry to be called again, and then stops. Once nothing is left it
 * moves the fuses on, counts the living, switches sides and checks for casualties. Explosions and
 * deaths go in right behind the front state, so they come before what was already waiting.
 */
#include "BattlescapeGame.h"
#include "BattleScreen.h"
#include "BattleState.h"
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "TileEngine.h"
#include "UnitDieBState.h"
#include "Rules/RuleItem.h"

namespace Orvane
{

namespace
{

const int BATTLE_TYPE_GRENADE = 4, BATTLE_TYPE_PROXIMITY = 5;

int battleType(const CombatItem *item)
{
	return item->getRules() != nullptr ? item->getRules()->getBattleType() : 0;
}

/// The middle of the cell at the height of what it carries: a raised surface lifts it.
Position explosionVoxel(const MapTile *tile)
{
	const Position &p = tile->getPosition();
	// A cell is 16 voxels wide and a level 24 high. Cell (2,3,1) with a surface level of -8 gives
	// (40, 56, 32): the negative level raises the point by 8.
	return Position(16 * p.x + 8, 16 * p.y + 8, 24 * p.z - tile->surfaceLevel());
}

}

void BattlescapeGame::finishTurn()
{
	// Brings back the player's own reservation. This and the resets below may be repeated when the
	// function runs again for the same turn.
	_tuReserved = _playerTuReserved;
	debugHandover = false;
	_currentAction.type = UnitAction::NONE;
	_currentAction.waypoints.clear();
	_screen->getWaypointMarkers().clear();
	_screen->showLaunchButton(false);
	_currentAction.choosingTarget = false;
	_aiSecondPass = false;
	_aiWatched = nullptr;

	TileEngine *engine = _battle->getTileEngine();
	// The link returns how many doors it closed, and the sound is played if there was at least
	// one.
	if (links.closeOpenUfoDoors && links.closeOpenUfoDoors(engine) > 0 && links.playSound)
		links.playSound(SOUND_UFO_DOORS_CLOSE);

	// One explosion at a time: the end of the turn runs again once it and its consequences
	// are over, and finds the next one.
	if (links.explosion)
	{
		for (int i = 0; i < _battle->getTileCount(); ++i)
		{
			MapTile *tile = _battle->getTile(i);
			for (CombatItem *item : tile->getItems())
			{
				if (battleType(item) == BATTLE_TYPE_GRENADE && item->getFuseTimer() == 0)
				{
					queueAfterFront(links.explosion(this, explosionVoxel(tile), item, item->getPreviousOwner(), nullptr));
					// Discarding may change the list being walked, so the function returns without
					// taking another item from it.
					_battle->discardItem(item);
					queueBack(nullptr);
					return;
				}
			}
		}
		// Looked for once no grenade is due. The explosion starts at the corner of the cell, not
		// at its middle.
		MapTile *detonation = links.findPendingDetonation ? links.findPendingDetonation(engine) : nullptr;
		if (detonation != nullptr)
		{
			const Position &p = detonation->getPosition();
			queueAfterFront(links.explosion(this, Position(16 * p.x, 16 * p.y, 24 * p.z), nullptr, nullptr, detonation));
			queueBack(nullptr);
			return;
		}
	}

	// Fuses move after the search above, and not on the neutral side's turn. A grenade at 1 drops
	// to 0 here and goes off the next time a turn ends; a proximity grenade at 0 waits for
	// triggerProximityGrenades.
	if (_battle->getSide() != Battlefield::SIDE_NEUTRAL)
	{
		for (CombatItem *item : _battle->getItems())
		{
			const int type = battleType(item);
			if ((type == BATTLE_TYPE_GRENADE || type == BATTLE_TYPE_PROXIMITY) && item->getFuseTimer() > 0)
				item->setFuseTimer(item->getFuseTimer() - 1);
		}
	}

	int liveHostile = 0, livePlayer = 0;
	// Counted before the side changes; these numbers decide below whether the battle is over.
	countLiveUnits(liveHostile, livePlayer, true);
	_battle->endTurn();

	// Read after endTurn, so this is the side whose turn begins.
	const int side = _battle->getSide();
	if (side == Battlefield::SIDE_PLAYER)
		updateCursorForAction();
	else
		_screen->setCursorType(BattleScreen::CURSOR_NONE, 1);

	// Wounds and burns of the new turn kill without a named cause.
	checkCasualties(nullptr, nullptr, false, false);
	if (engine != nullptr)
		engine->applyUnitLight();

	if (_battle->isObjectiveDestroyed())
	{
		_screen->finishBattle(false, livePlayer);
		return;
	}
	if (liveHostile > 0 && livePlayer > 0)
	{
		_screen->refreshUnitPanel();
		CombatUnit *selected = _battle->getSelectedUnit();
		if (selected != nullptr && (side == Battlefield::SIDE_PLAYER || _battle->getDebugMode()))
		{
			_screen->centerOnPosition(selected->getPosition(), true);
			updateCursorForAction();
		}
	}
	const bool complete = liveHostile == 0 || livePlayer == 0;
	// The neutral side's turn gets no screen of its own unless one of the two counts is zero.
	if ((side != Battlefield::SIDE_NEUTRAL || complete) && _endTurnQueued)
		_screen->showNextTurn();
	_endTurnQueued = false;
	// The new turn's light changes what the units see.
	_visionCurrent = false;
}

// Handles units without health and those stunned past it. A null killer means that nobody gets the
// kill or its morale.
void BattlescapeGame::checkCasualties(CombatItem *weapon, CombatUnit *killer, bool hiddenExplosion, bool terrainExplosion)
{
	// Indexed: a death state made here may not change the list, but stay safe if it does.
	std::vector<CombatUnit *> &units = _battle->getUnits();
	// A unit spins before it falls, still standing: one already dying is not killed again.
	auto dying = [this](const CombatUnit *unit) {
		// The queue itself is the record: a unit that already has a death state in it is passed
		// over.
		for (const BattleState *state : _states)
			if (const auto *death = dynamic_cast<const UnitDieBState *>(state); death != nullptr && death->getUnit() == unit)
				return true;
		return false;
	};
	for (size_t i = 0; i < units.size(); ++i)
	{
		CombatUnit *victim = units[i];
		const int status = victim->getStatus();
		if (dying(victim))
			continue;
		if (victim->getHealth() == 0 && status != CombatUnit::STATUS_DEAD && status != CombatUnit::STATUS_COLLAPSING)
		{
			const int leadership = _battle->moraleLossFactor(nullptr);
			if (killer != nullptr)
			{
				killer->setKills(killer->getKills() + 1);
				victim->setKilledBy(killer->getFaction());
				// Leadership counts for a killer on the player's side. At 120, killing an enemy
				// gives 120 * 20 / 100 = 24 and killing one of its own costs 2000 / 120 = 16; at
				// 100 both are 20.
				const int m = killer->getFaction() == CombatUnit::FACTION_PLAYER ? leadership : 100;
				const int victimSide = victim->getOriginalFaction(), killerSide = killer->getFaction();
				if ((victimSide == CombatUnit::FACTION_PLAYER && killerSide == CombatUnit::FACTION_HOSTILE)
					|| (victimSide == CombatUnit::FACTION_HOSTILE && killerSide == CombatUnit::FACTION_PLAYER))
					killer->changeMorale(m * 20 / 100);
				else if (victimSide == killer->getOriginalFaction())
					killer->changeMorale(-(2000 / m));
				else if (victimSide == CombatUnit::FACTION_NEUTRAL)
				{
					if (killer->getOriginalFaction() == CombatUnit::FACTION_PLAYER)
						killer->changeMorale(-(1000 / m));
					else
						killer->changeMorale(10);
				}
			}
			if (victim->getFaction() != CombatUnit::FACTION_NEUTRAL)
			{
				const bool hostileVictim = victim->getFaction() == CombatUnit::FACTION_HOSTILE;
				const int w = _battle->moraleLossFactor(victim);
				const int loser = hostileVictim ? 100 : leadership;
				const int winner = hostileVictim ? leadership : 100;
				// Morale moves for units in play that take up a single cell; larger ones are left
				// out.
				for (CombatUnit *unit : units)
				{
					if (unit->isOutOfPlay() || unit->getSize() != 1)
						continue;
					if (unit->getOriginalFaction() == victim->getOriginalFaction())
					{
						// Evaluated from left to right in whole numbers. Bravery 50 with w and
						// loser at 100 gives 6 * 100 * -200 / 100 / 100 = -12; higher bravery
						// shrinks the loss.
						unit->changeMorale((110 - unit->getStats().bravery) / 10 * w * -200 / loser / 100);
						if (hostileVictim && killer != nullptr)
							killer->setTurnsSinceSpotted(0);
					}
					else
						unit->changeMorale(winner * 10 / 100);
				}
			}
			// The weapon's damage type goes before the two explosion flags; with none of them it
			// stays 0, as for deaths from wounds.
			int damageType = 0;
			bool silent = false;
			if (weapon != nullptr && weapon->getRules() != nullptr)
				damageType = weapon->getRules()->getDamageType();
			else if (hiddenExplosion)
			{
				damageType = 3;
				silent = true;
			}
			else if (terrainExplosion)
				damageType = 3;
			if (links.unitDie)
				queueAfterFront(links.unitDie(this, victim, damageType, silent));
			else
				// Without the death animation the unit goes out of play at once, so that it is
				// not counted again.
				victim->setStatus(CombatUnit::STATUS_DEAD);
		}
		else if (victim->getStunlevel() >= victim->getHealth() && status != CombatUnit::STATUS_DEAD
			&& status != CombatUnit::STATUS_UNCONSCIOUS && status != CombatUnit::STATUS_COLLAPSING
			&& status != CombatUnit::STATUS_TURNING)
		{
			// A stun level equal to the health is enough: 30 against 30 brings the unit down. One
			// that is turning is left for a later check.
			if (links.unitDie)
				queueAfterFront(links.unitDie(this, victim, 6, true));
			else
				victim->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
		}
	}

	if (_battle->getSide() == Battlefield::SIDE_PLAYER)
	{
		// Done after the losses, so that a selected unit now out of play no longer offers the
		// button.
		const CombatUnit *selected = _battle->getSelectedUnit();
		_screen->showPsiButton(selected != nullptr && selected->getOriginalFaction() == CombatUnit::FACTION_HOSTILE
			&& selected->getStats().psiSkill > 0 && !selected->isOutOfPlay());
	}
}

void BattlescapeGame::countLiveUnits(int &liveHostile, int &livePlayer, bool convert)
{
	if (convert)
	{
		// Only the units there were when the tally began: a unit made by a conversion is not
		// converted again here, even when its own rule would turn it into something else.
		std::vector<CombatUnit *> &units = _battle->getUnits();
		// The limit is fixed before the loop, and the second test guards against a list that has
		// become shorter.
		const size_t before = units.size();
		for (size_t i = 0; i < before && i < units.size(); ++i)
		{
			CombatUnit *unit = units[i];
			if (unit->getHealth() > 0 && unit->getSpecab() == 3)
			{
				// Cleared before the conversion, so that a later count does not convert the same
				// unit again.
				unit->setSpecab(0);
				convertUnit(unit, unit->getSpawnUnit());
			}
		}
	}
	_battle->countLiveUnits(liveHostile, livePlayer);
}

// Sets off one proximity grenade at most and returns true if it did; others nearby need another
// call.
bool BattlescapeGame::triggerProximityGrenades(CombatUnit *unit)
{
	if (!links.explosion)
		return false;
	const int size = unit->getSize();
	const Position &at = unit->getPosition();
	// Goes through the cells the unit covers and the neighbours of each, on its own level. A unit
	// of size 2 at (5,5) reaches x and y from 4 to 7; overlapping cells are looked at more than
	// once.
	for (int x = size - 1; x >= 0; --x)
	{
		for (int y = size - 1; y >= 0; --y)
		{
			for (int dx = -1; dx <= 1; ++dx)
			{
				for (int dy = -1; dy <= 1; ++dy)
				{
					MapTile *tile = _battle->tileAt(Position(at.x + x + dx, at.y + y + dy, at.z));
					if (tile == nullptr)
						continue;
					for (CombatItem *item : tile->getItems())
					{
						if (battleType(item) == BATTLE_TYPE_PROXIMITY && item->getFuseTimer() == 0)
						{
							queueAfterFront(
								links.explosion(this, explosionVoxel(tile), item, item->getPreviousOwner(), nullptr));
							// Removed from the battle as soon as its explosion is queued, so a
							// further call does not find it again.
							_battle->discardItem(item);
							_screen->cacheUnit(unit);
							return true;
						}
					}
				}
			}
		}
	}
	return false;
}

}
