#pragma once
#include "BattleState.h"
#include "Position.h"

namespace Orvane
{

class BattleScreen;
class CombatUnit;
class Pathfinding;
class TileEngine;

/// Moves a unit along the path the pathfinding planned, one cell a step: it stands up first,
/// turns where the path bends, opens doors, pays each step's time units and energy, drops
/// through open air, hands a fall onto another unit to the falling state, and stops when the
/// time units, the energy or the reservation run out, the way is blocked, new units come into
/// sight, reaction fire or a proximity grenade interrupts it, or the player cancels.
class UnitWalkBState : public BattleState
{
public:
	/// Sounds of the battle set: a door opens, a flyer's hum, a UFO door, and the first of
	/// the footstep pairs (two a kind of ground).
	static constexpr int SOUND_DOOR = 3, SOUND_FLYING = 15, SOUND_UFO_DOOR = 20, SOUND_FOOTSTEPS = 22;
	/// A unit below whose top reaches more voxels than this above its floor fills the cell above.
	static constexpr int TALL_UNIT_REACH = 27;

	UnitWalkBState(BattlescapeGame *parent, const UnitAction &action);

	void start() override;
	/// Ends the walk after the step under way, while the player is in play.
	void cancel() override;
	void tick() override;

	/// Whether the unit is drawn: the player's or a seen unit within the view, widened so a
	/// unit stepping in from its edges counts.
	static bool isOnScreen(const BattleScreen *screen, CombatUnit *unit);
	/// The step speed of the unit's side, from the options.
	static void setStepSpeed(BattlescapeGame *game, const CombatUnit *unit);
	/// Plays a sound of the battle's set.
	static void playSound(int sound);
	/// Whether the unit is out of play, or at 0 health and on its way there: a walk or turn
	/// of it ends as it starts.
	static bool isDown(const CombatUnit *unit);

private:
	Position _target;
	CombatUnit *_unit = nullptr;
	Pathfinding *_pathfinding = nullptr;
	TileEngine *_tileEngine = nullptr;
	/// The unit drops through open air: each step goes straight down, free.
	bool _falling = false;
	/// The walk starts with a turn that has not been paid for.
	bool _beforeFirstStep = false;
	size_t _unitsSpottedAtStart = 0;
	/// Eighth turns made before the first step.
	int _preMovementCost = 0;

	/// A step under way; false when the tick is over.
	bool moving(bool onScreen);
	void nextStep(bool onScreen);
	void turning();
	void endOfPath();
	/// Footsteps, the flyer's hum or the unit's own sound at their frames of the step.
	void movementSound(bool onScreen);
	/// Whether the walker has seen units it had not when the walk began.
	bool spottedNewUnits() const;
	void redraw();
	/// The unit's frames, a strafing unit drawn as facing its path.
	void cacheWalker();
	/// Ends the walk: the path is dropped and the unit drawn again.
	void stopAndPop();
};

}
