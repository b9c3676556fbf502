#pragma once
#include "BattleState.h"

namespace Orvane
{

class CombatUnit;

/// Closes the handling of a panicking or berserk unit, queued behind its flight or its wild
/// fire: the unit stands again (unless it fell meanwhile) with no time units left.
class UnitPanicBState : public BattleState
{
public:
	/// The unit may be none.
	UnitPanicBState(BattlescapeGame *parent, CombatUnit *unit);

	void tick() override;

	CombatUnit *getUnit() const { return _unit; }

private:
	CombatUnit *_unit;
};

}
