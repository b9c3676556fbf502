#pragma once
#include "BattleState.h"

namespace Orvane
{

class CombatUnit;

/// Ends a unit's part in the battle: it spins to face south-east, plays its armour's collapse
/// frames and screams, then either turns into its spawn unit or leaves its items and its
/// corpse on the ground, tells the player of the loss of one of the player's units and, with
/// the auto-end option, ends the turn once a side has no one left standing.
class UnitDieBState : public BattleState
{
public:
	/// The direction the fall faces.
	static constexpr int FALL_DIRECTION = 3;
	/// Milliseconds between ticks: collapsing, and spinning to the fall direction.
	static constexpr unsigned COLLAPSE_INTERVAL = 100, SPIN_INTERVAL = 33;
	/// Screams of the battle set: the men's, then the women's.
	static constexpr int MALE_SCREAM_FIRST = 41, MALE_SCREAM_LAST = 43, FEMALE_SCREAM_FIRST = 44,
		FEMALE_SCREAM_LAST = 46;

	/// A unit at 0 health (or knocked out) by a damage type: high explosive, or a unit already
	/// lying unconscious, drops to its last frame at once; any other starts the spin.
	UnitDieBState(BattlescapeGame *parent, CombatUnit *unit, int damageType, bool noSound);

	void tick() override;

	CombatUnit *getUnit() const { return _unit; }
	/// The facing the unit had when it began to fall; -1 after an instant collapse.
	int getStartDirection() const { return _startDirection; }

private:
	CombatUnit *_unit;
	int _damageType;
	bool _noSound;
	int _startDirection = -1;

	/// The armour's collapse frames, at least one: a mod's zero would never end the fall.
	int deathFrames() const;
	/// One frame further; on the last the unit lies dead or unconscious.
	void advanceFall();
	void playDeathSound() const;
	void dropInventoryAndCorpse();
	/// The pop-ups of a fallen player unit, and the end of the turn when a side is gone.
	void notify();
};

}
