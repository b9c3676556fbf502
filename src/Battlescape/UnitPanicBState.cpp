/*
 * Works in a single tick: time units go to zero even for a unit out of play, and the state pops
 * before the cursor is refreshed.
 */
#include "UnitPanicBState.h"
#include "BattlescapeGame.h"
#include "CombatUnit.h"

namespace Orvane
{

UnitPanicBState::UnitPanicBState(BattlescapeGame *parent, CombatUnit *unit)
	: BattleState(parent, UnitAction()), _unit(unit)
{
}

void UnitPanicBState::tick()
{
	if (_unit != nullptr)
	{
		if (!_unit->isOutOfPlay())
			_unit->setStatus(CombatUnit::STATUS_STANDING);
		_unit->setTU(0);
	}
	_parent->popState();
	_parent->updateCursorForAction();
}

}
