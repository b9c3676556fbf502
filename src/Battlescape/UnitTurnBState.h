#pragma once
#include "BattleState.h"

namespace Orvane
{

class CombatUnit;

/// Turns a unit towards the action's target one eighth of a turn per step, paying a time unit
/// for each eighth in its own side's turn. The player's plain turn command aimed where the unit
/// already looks opens the door in front of it instead.
class UnitTurnBState : public BattleState
{
public:
	/// Sounds of the battle set: a door, and the two UFO door sounds.
	static constexpr int SOUND_DOOR = 3, SOUND_UFO_DOOR = 20, SOUND_UFO_DOOR_OTHER = 21;

	UnitTurnBState(BattlescapeGame *parent, const UnitAction &action);

	void start() override;
	void tick() override;

private:
	CombatUnit *_unit = nullptr;
	/// Only the turret turns.
	bool _turret = false;
};

}
