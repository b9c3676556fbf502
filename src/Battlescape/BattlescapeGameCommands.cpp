#include "BattlescapeGame.h"
#include "BattleScreen.h"
#include "BattleState.h"
#include "Battlefield.h"
#include "CombatUnit.h"
#include "Pathfinding.h"
#include "Engine/Options.h"

namespace Orvane
{

bool BattlescapeGame::cancelAction(bool force)
{
	Pathfinding *pathfinding = _battle->getPathfinding();
	if (pathfinding != nullptr && pathfinding->isPreviewShown())
	{
		pathfinding->hidePreview();
		if (Options::battleNewPreviewPath != 0)
			return true;
	}
	if (!_states.empty() && !force)
	{
		if (_states.front() == nullptr)
			return false;
		_states.front()->cancel();
		return true;
	}
	if (!_currentAction.choosingTarget)
		return false;
	std::vector<Position> &markers = _screen->getWaypointMarkers();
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
	_currentAction.actor = _battle->getSelectedUnit();
	if (_currentAction.actor != nullptr)
		_screen->setCursorType(BattleScreen::CURSOR_SELECT, _currentAction.actor->getSize());
}

bool BattlescapeGame::hasTUBeyondReserve(CombatUnit *unit, int tu, bool checkOnly)
{
	const int side = _battle->getSide();
	if (side != Battlefield::SIDE_PLAYER)
	{
		if (side == Battlefield::SIDE_NEUTRAL)
			return tu <= unit->getTU();
		const int full = unit->getStats().tu;
		int needed = tu;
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
