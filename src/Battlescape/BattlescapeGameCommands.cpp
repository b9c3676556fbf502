/*
 * Turns the player's clicks and commands on the battle map into queued states, with _currentAction
 * carrying the choice from one call to the next. A primary click feeds the targeting in progress,
 * or else selects a unit or starts a walk; the functions in links build the states, and a step
 * whose link is unset is skipped. The target and type are filled in before a link is called, as
 * the action is what it receives. Cancelling takes back one stage of this at a time, after which
 * the cursor is worked out again from the action. The reserve check at the end decides whether a
 * spend leaves enough time units for a reserved shot or kneel.
 */
#include "BattlescapeGame.h"
#include <SDL.h>
#include <algorithm>
#include "BattleScreen.h"
#include "BattleState.h"
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "Pathfinding.h"
#include "TileEngine.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

namespace
{

/// Kneeling down and getting up, in time units.
const int KNEEL_COST = 4, STAND_COST = 8;
/// The battle type of a mind probe.
const int BT_MIND_PROBE = 8;

bool ctrlHeld()
{
	// KMOD_CTRL is the mask of the left and the right key together, so either one counts.
	return (SDL_GetModState() & KMOD_CTRL) != 0;
}

}

// While a target is being chosen, the whole click belongs to the first half and returns at its
// end. With no unit selected it falls through even then, so that the click can still select one.
void BattlescapeGame::onPrimaryClick(const Position &position)
{
	CombatUnit *selected = _battle->getSelectedUnit();
	Pathfinding *pathfinding = _battle->getPathfinding();
	std::vector<Position> &markers = _screen->getWaypointMarkers();
	if (_currentAction.choosingTarget && selected != nullptr)
	{
		CombatUnit *actor = _currentAction.actor;
		const int kind = _currentAction.type;
		const RuleItem *weaponRule = _currentAction.weapon != nullptr ? _currentAction.weapon->getRules() : nullptr;
		// Mind probes and psionic attacks need an enemy the actor's side can see.
		CombatUnit *victim = _battle->getLiveUnitAt(position);
		const bool validVictim = victim != nullptr && actor != nullptr && victim->getFaction() != selected->getFaction()
			&& (victim->getFaction() == CombatUnit::FACTION_PLAYER || victim->isVisibleFlag());
		// Stricter than the visible flag above: a rule that needs a line of sight wants the victim
		// in the actor's own list. It reads through actor, so it may be called only after
		// validVictim has held.
		const auto seen = [&](const RuleItem *rule)
		{
			const std::vector<CombatUnit *> &visible = actor->getVisibleUnits();
			return rule == nullptr || !rule->isLOSRequired()
				|| std::find(visible.begin(), visible.end(), victim) != visible.end();
		};
		if (kind == UnitAction::LAUNCH_MISSILE)
		{
			_screen->showLaunchButton(true);
			// Waypoints and markers grow together, one entry per click; cancelAction relies on
			// this when it takes the last one off both.
			_currentAction.waypoints.push_back(position);
			markers.push_back(position);
		}
		else if (kind == UnitAction::USE_ITEM && weaponRule != nullptr && weaponRule->getBattleType() == BT_MIND_PROBE)
		{
			if (!validVictim)
				return;
			// The sight test comes before spendTU, so a probe without a line of sight costs
			// nothing.
			if (!seen(weaponRule))
				_screen->showWarning("STR_NO_LINE_OF_FIRE");
			else if (actor->spendTU(_currentAction.tuCost))
			{
				if (links.playSound)
					links.playSound(weaponRule->getHitSound());
				_screen->showMindProbe(victim);
				cancelAction(false);
			}
			else
				_screen->showWarning("STR_NOT_ENOUGH_TIME_UNITS");
		}
		else if (kind == UnitAction::PANIC_UNIT || kind == UnitAction::MIND_CONTROL)
		{
			if (!validVictim)
				return;
			// Remembers an item made for this attack alone, so that the end of the branch removes
			// that one and leaves a weapon the action already had.
			CombatItem *made = nullptr;
			if (_currentAction.weapon == nullptr)
			{
				const RuleItem *psi = _rules != nullptr ? _rules->getItem("ALIEN_PSI_WEAPON") : nullptr;
				if (psi == nullptr)
				{
					Log(LOG_WARNING) << "No item rule ALIEN_PSI_WEAPON: the psionic attack of unit " << actor->getId()
									 << " is not made";
					return;
				}
				made = new CombatItem(psi, _battle->getItemIdCounter());
				_battle->getItems().push_back(made);
				_currentAction.weapon = made;
			}
			// Worked out after the weapon is settled, because the cost depends on it.
			_currentAction.tuCost = actor->getActionTUs(kind, _currentAction.weapon);
			_currentAction.target = position;
			if (!seen(_currentAction.weapon->getRules()))
				_screen->showWarning("STR_NO_LINE_OF_FIRE");
			else
			{
				_screen->setCursorType(BattleScreen::CURSOR_NONE, 1);
				_currentAction.savedCameraOffset = _screen->getMapOffset();
				if (links.projectileFly)
					queueBack(links.projectileFly(this, _currentAction));
				// The infobox appears when the actor can afford the attack and resolvePsiAction
				// reports success; otherwise the click ends without a message.
				if (actor->getTU() >= _currentAction.tuCost && links.resolvePsiAction
					&& links.resolvePsiAction(_battle->getTileEngine(), _currentAction))
				{
					const std::string key =
						kind == UnitAction::PANIC_UNIT ? "STR_MORALE_ATTACK_SUCCESSFUL" : "STR_MIND_CONTROL_SUCCESSFUL";
					// Without a language the key itself is shown, widened from UTF-8.
					_screen->showInfobox(
						_language != nullptr ? _language->lookup(key).text() : Language::utf8ToWide(key));
					_screen->refreshUnitPanel();
				}
			}
			if (made != nullptr)
			{
				// Runs after a refused attack too. Clearing the weapon makes the next attempt
				// create a fresh item instead of using the discarded one.
				_battle->discardItem(made);
				_currentAction.weapon = nullptr;
			}
		}
		else
		{
			std::vector<Position> &aim = _currentAction.waypoints;
			// With confirmation on, the waypoint list holds the aim point. After a click on
			// (3,4,0), a click on (5,4,0) moves the mark and returns; a second click on (5,4,0)
			// matches the front entry and goes on to the shot.
			if (Options::battleConfirmFireMode && (aim.empty() || aim.front() != position))
			{
				// The first click marks the aim point; a second one on it fires.
				aim.assign(1, position);
				markers.assign(1, position);
				return;
			}
			_currentAction.target = position;
			_screen->setCursorType(BattleScreen::CURSOR_NONE, 1);
			if (Options::battleConfirmFireMode)
			{
				// Emptied before the states are made, so that the action they receive carries no
				// leftover aim point.
				aim.clear();
				markers.clear();
			}
			_currentAction.savedCameraOffset = _screen->getMapOffset();
			// The shot waits behind the turn towards the target.
			if (links.projectileFly)
				_states.push_back(links.projectileFly(this, _currentAction));
			// Made after the shot but put at the front, which gives the order turn, then shot.
			if (links.turn)
				queueFront(links.turn(this, _currentAction));
		}
		return;
	}

	_currentAction.actor = selected;
	CombatUnit *clicked = _battle->getLiveUnitAt(position);
	if (clicked != nullptr && clicked != selected
		&& (clicked->getFaction() == CombatUnit::FACTION_PLAYER || clicked->isVisibleFlag() || debugHandover))
	{
		// A unit of another side still uses up the click, so no walk towards it starts. One the
		// player cannot see does not get here: the click goes on as if the cell were empty.
		if (clicked->getFaction() == _battle->getSide())
		{
			_battle->setSelectedUnit(clicked);
			_screen->refreshUnitPanel();
			cancelAction(false);
			updateCursorForAction();
			// updateCursorForAction returns early while targeting is still on and then leaves the
			// actor alone, so it is set here in either case.
			_currentAction.actor = clicked;
		}
		return;
	}
	if (selected == nullptr || (_battle->getSide() != Battlefield::SIDE_PLAYER && !_battle->getDebugMode()))
		return;

	const bool ctrl = ctrlHeld();
	// A preview stands for one target and one state of Ctrl. If either differs it is dropped, and
	// the click then shows a new path instead of confirming the old one. This has to happen before
	// the target is overwritten below.
	const bool previewOn = Options::battleNewPreviewPath != 0;
	if (previewOn && (_currentAction.target != position || ctrl != pathfinding->isCtrlHeld()))
		pathfinding->hidePreview();
	_currentAction.running = false;
	// Units with a turret do not strafe. With the strafe option off, Ctrl neither strafes nor
	// runs, since running is derived from this flag.
	_currentAction.strafe = Options::strafe && ctrl && selected->getTurretType() == -1;
	if (_currentAction.strafe && TileEngine::tileDistance(selected->getPosition(), position) > 1)
	{
		// Ctrl on a far cell runs; on a neighbour it strafes.
		_currentAction.strafe = false;
		_currentAction.running = true;
	}
	_currentAction.target = position;
	// The result stays in the pathfinding object: firstStep reads it below, and -1 means there is
	// no way to go.
	pathfinding->findPath(selected, position, nullptr, 1000);
	if (previewOn)
	{
		if (pathfinding->firstStep() == -1)
			return;
		// The first click shows the path and returns. A second one on the same cell, with Ctrl
		// unchanged, finds it still shown, hides it and walks.
		if (!pathfinding->isPreviewShown())
		{
			// While the preview shows, no reservation counts as one for an automatic shot.
			pathfinding->showPreview(false,
				[this](CombatUnit *unit, int tu)
				{
					// hasTUBeyondReserve reads the member, so the reservation is swapped for the
					// call and put back before returning. Passing true keeps it from showing
					// warnings.
					const int kept = _tuReserved;
					if (_tuReserved == UnitAction::NONE)
						_tuReserved = UnitAction::AUTO_SHOT;
					const bool free = hasTUBeyondReserve(unit, tu, true);
					_tuReserved = kept;
					return free;
				});
			return;
		}
		pathfinding->hidePreview();
	}
	if (pathfinding->firstStep() != -1 && links.walk)
	{
		_screen->setCursorType(BattleScreen::CURSOR_NONE, 1);
		queueBack(links.walk(this, _currentAction));
	}
}

void BattlescapeGame::onSecondaryClick(const Position &position)
{
	// The action takes the new target and actor even when no unit is selected; just the turn is
	// left out.
	CombatUnit *selected = _battle->getSelectedUnit();
	_currentAction.target = position;
	_currentAction.actor = selected;
	// Ctrl turns only the turret.
	_currentAction.strafe = Options::strafe && ctrlHeld() && selected != nullptr && selected->getTurretType() > -1;
	if (selected != nullptr && links.turn)
		queueBack(links.turn(this, _currentAction));
}

// Returns true if the stance changed. Refusals come before any payment, and a unit that is no
// soldier or is floating is refused without a warning.
bool BattlescapeGame::toggleKneel(CombatUnit *unit)
{
	const bool kneeling = unit->isKneeled();
	const int cost = kneeling ? STAND_COST : KNEEL_COST;
	if (unit->getType() != "SOLDIER" || unit->isFloating())
		return false;
	// Kneeling is what a kneel reservation keeps the time units for.
	if (!(!kneeling && _kneelReserved) && !hasTUBeyondReserve(unit, cost, false))
		return false;
	// Still needed after the reserve check, which lets any cost through on the player's side when
	// nothing is reserved. A standing unit with 5 time units can kneel for 4, but could not get up
	// for 8.
	if (unit->getTU() < cost)
	{
		_screen->showWarning("STR_NOT_ENOUGH_TIME_UNITS");
		return false;
	}
	unit->spendTU(cost);
	// The stance changes before vision, drawing and reaction fire are dealt with, so that they
	// work with the new one.
	unit->setKneeled(!kneeling);
	unit->setCacheInvalid(true);
	TileEngine *engine = _battle->getTileEngine();
	if (engine != nullptr)
		engine->updateUnitVision(unit);
	_screen->cacheUnits();
	_screen->refreshUnitPanel();
	if (links.reactionFire)
		links.reactionFire(engine, unit);
	return true;
}

void BattlescapeGame::changeUnitLevel(CombatUnit *unit, int direction)
{
	// Any direction other than DIR_UP counts as down: from (3,4,1), up gives (3,4,2) and the rest
	// (3,4,0).
	_currentAction.target = unit->getPosition() + Position(0, 0, direction == Pathfinding::DIR_UP ? 1 : -1);
	_screen->setCursorType(BattleScreen::CURSOR_NONE, 1);
	CombatUnit *selected = _battle->getSelectedUnit();
	// Getting up comes before the path is sought because it takes time units. If it is refused,
	// the move is still tried.
	if (selected != nullptr && selected->isKneeled())
		toggleKneel(selected);
	if (_currentAction.actor == nullptr)
		_currentAction.actor = unit;
	// The walk copes with a move that cannot be made.
	_battle->getPathfinding()->findPath(_currentAction.actor, _currentAction.target, nullptr, 1000);
	if (links.walk)
		queueBack(links.walk(this, _currentAction));
}

void BattlescapeGame::launchAlongWaypoints()
{
	// Done ahead of the empty test, so the button and markers disappear even when there is nothing
	// to launch.
	_screen->showLaunchButton(false);
	_screen->getWaypointMarkers().clear();
	if (_currentAction.waypoints.empty())
		return;
	// The missile keeps the whole list; it heads for the first waypoint first.
	_currentAction.target = _currentAction.waypoints.front();
	_screen->setCursorType(BattleScreen::CURSOR_NONE, 1);
	_currentAction.savedCameraOffset = _screen->getMapOffset();
	if (links.projectileFly)
		_states.push_back(links.projectileFly(this, _currentAction));
	if (links.turn)
		queueFront(links.turn(this, _currentAction));
}

// Tries the stages in order: path preview, running state, last waypoint, targeting itself. The
// first that applies ends the call with true; force skips the running state.
bool BattlescapeGame::cancelAction(bool force)
{
	Pathfinding *pathfinding = _battle->getPathfinding();
	if (pathfinding != nullptr && pathfinding->isPreviewShown())
	{
		pathfinding->hidePreview();
		// With path previews switched off, hiding a leftover one does not use up the cancel.
		if (Options::battleNewPreviewPath != 0)
			return true;
	}
	if (!_states.empty() && !force)
	{
		// A null entry is the end-of-turn mark that requestEndTurn queues, and there is nothing in
		// it to cancel.
		if (_states.front() == nullptr)
			return false;
		_states.front()->cancel();
		return true;
	}
	if (!_currentAction.choosingTarget)
		return false;
	std::vector<Position> &markers = _screen->getWaypointMarkers();
	// With three waypoints set, three cancels remove them from the last to the first, and a fourth
	// leaves targeting.
	if (_currentAction.type == UnitAction::LAUNCH_MISSILE && !_currentAction.waypoints.empty())
	{
		// One waypoint per cancel; the launch button goes with the last.
		_currentAction.waypoints.pop_back();
		if (!markers.empty())
			markers.pop_back();
		if (_currentAction.waypoints.empty())
			_screen->showLaunchButton(false);
		return true;
	}
	if (Options::battleConfirmFireMode && !_currentAction.waypoints.empty())
	{
		_currentAction.waypoints.pop_back();
		if (!markers.empty())
			markers.pop_back();
		return true;
	}
	// Cleared before the cursor is updated, which would otherwise pick a targeting cursor again.
	_currentAction.choosingTarget = false;
	_currentAction.type = UnitAction::NONE;
	updateCursorForAction();
	return true;
}

void BattlescapeGame::requestEndTurn()
{
	cancelAction(false);
	if (_endTurnQueued)
		return;
	// The null entry goes to the back, behind the states already waiting. The flag keeps a second
	// request from adding another; finishTurn leaves it set when it stops for an explosion and
	// clears it once the turn has changed.
	_endTurnQueued = true;
	queueBack(nullptr);
}

void BattlescapeGame::updateCursorForAction()
{
	if (_currentAction.choosingTarget)
	{
		int kind;
		switch (_currentAction.type)
		{
		case UnitAction::THROW: kind = BattleScreen::CURSOR_THROW; break;
		case UnitAction::USE_ITEM:
		case UnitAction::MIND_CONTROL:
		case UnitAction::PANIC_UNIT: kind = BattleScreen::CURSOR_PSI; break;
		case UnitAction::LAUNCH_MISSILE: kind = BattleScreen::CURSOR_WAYPOINT; break;
		default: kind = BattleScreen::CURSOR_AIM; break;
		}
		_screen->setCursorType(kind, 1);
		return;
	}
	// Outside targeting the actor follows the selection. With nobody selected the cursor stays as
	// it was.
	_currentAction.actor = _battle->getSelectedUnit();
	if (_currentAction.actor != nullptr)
		_screen->setCursorType(BattleScreen::CURSOR_SELECT, _currentAction.actor->getSize());
}

// Tells whether spending tu respects the reservation. With checkOnly no warning is shown, and a
// reservation that is already out of reach yields false instead of being ignored.
bool BattlescapeGame::hasTUBeyondReserve(CombatUnit *unit, int tu, bool checkOnly)
{
	const int side = _battle->getSide();
	if (side != Battlefield::SIDE_PLAYER)
	{
		if (side == Battlefield::SIDE_NEUTRAL)
			return tu <= unit->getTU();
		const int full = unit->getStats().tu;
		int needed = tu;
		// Other sides reserve a share of the full time units, not a weapon's real cost. With 52 in
		// full, integer division gives 20 for an automatic, 17 for a snap and 26 for an aimed
		// shot.
		switch (_tuReserved)
		{
		case UnitAction::AUTO_SHOT: needed += 2 * (full / 5); break;
		case UnitAction::SNAP_SHOT: needed += full / 3; break;
		case UnitAction::AIMED_SHOT: needed += full / 2; break;
		default: break;
		}
		return needed <= unit->getTU();
	}

	// The slower hand weapon sets what a shot costs.
	const CombatItem *weapon = unit->pickHandWeapon(false);
	int reserved = _tuReserved;
	// A cost of 0 means the weapon lacks that kind of shot, so the reservation moves on from
	// automatic to snap to aimed.
	if (reserved == UnitAction::AUTO_SHOT && unit->getActionTUs(UnitAction::AUTO_SHOT, weapon) == 0)
		reserved = UnitAction::SNAP_SHOT;
	if (reserved == UnitAction::SNAP_SHOT && unit->getActionTUs(UnitAction::SNAP_SHOT, weapon) == 0)
		reserved = UnitAction::AIMED_SHOT;
	const bool shotReserved = reserved == UnitAction::AUTO_SHOT || reserved == UnitAction::SNAP_SHOT
		|| reserved == UnitAction::AIMED_SHOT;
	const int kneel = _kneelReserved && unit->getType() == "SOLDIER" ? 4 : 0;
	if (!shotReserved && !_kneelReserved)
		return true;
	const int shot = shotReserved ? unit->getActionTUs(reserved, weapon) : 0;
	// With 50 time units, a snap shot at 15 and a kneel at 4, a spend of 31 passes and 32 fails.
	// With 18 left, the 19 reserved are out of reach already, which the next test handles.
	if (shot + kneel + tu <= unit->getTU())
		return true;
	// A reservation that can no longer be kept is ignored.
	if (shot + kneel > unit->getTU())
		return !checkOnly;
	if (!checkOnly)
	{
		if (kneel != 0)
			_screen->showWarning(shotReserved ? "STR_TIME_UNITS_RESERVED_FOR_KNEELING_AND_FIRING"
											  : "STR_TIME_UNITS_RESERVED_FOR_KNEELING");
		else if (reserved == UnitAction::AUTO_SHOT)
			_screen->showWarning("STR_TIME_UNITS_RESERVED_FOR_AUTO_SHOT");
		else if (reserved == UnitAction::SNAP_SHOT)
			_screen->showWarning("STR_TIME_UNITS_RESERVED_FOR_SNAP_SHOT");
		else
			_screen->showWarning("STR_TIME_UNITS_RESERVED_FOR_AIMED_SHOT");
	}
	return false;
}

}
