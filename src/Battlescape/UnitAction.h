#pragma once
#include <string>
#include <vector>
#include "Position.h"

namespace Orvane
{

class CombatItem;
class CombatUnit;

/// One unit's action, as the player's commands and the AI fill it in and every action state
/// keeps a copy of it: the kind, who acts with which item, where, at what cost, and the
/// flags the states and the AI read. Copies share the unit and the item and have their own
/// waypoints and message.
struct UnitAction
{
	/// Kinds of action. Kind 8 has no name: nothing makes it, and the costs and the accuracy
	/// treat it as a melee strike. The three shot kinds also name a reservation of time units.
	static constexpr int NONE = 0, TURN = 1, WALK = 2, PRIME_GRENADE = 3, THROW = 4, AUTO_SHOT = 5, SNAP_SHOT = 6,
		AIMED_SHOT = 7, HIT_MELEE = 9, USE_ITEM = 10, LAUNCH_MISSILE = 11, MIND_CONTROL = 12, PANIC_UNIT = 13,
		RETHINK = 14;

	int type = NONE;
	CombatUnit *actor = nullptr;
	CombatItem *weapon = nullptr;
	Position target;
	/// A missile's waypoints in the order clicked; or the one aim point that waits for a
	/// confirming click.
	std::vector<Position> waypoints;
	int tuCost = 0;
	/// The player is choosing the target of the action on the map.
	bool choosingTarget = false;
	/// Turns of fuse that priming gives; below 0 none was chosen.
	int primeFuse = 0;
	/// A language key the states leave for the player; empty for none.
	std::string resultMessage;
	bool strafe = false;
	bool running = false;
	int aiDifficulty = 0;
	/// Shots of the current automatic burst already fired.
	int burstShotsFired = 0;
	/// The camera's map offset when the shot started; z -1 when none was kept.
	Position savedCameraOffset{0, 0, -1};
	bool ignoreNewSightings = false;
	/// Direction 0-7 an AI walk turns to at its end; -1 for none.
	int endFacing = -1;
	bool endsUnitTurn = false;
	int decisionCount = 0;
};

}
