#pragma once
#include <vector>
#include "Position.h"
#include "ProjectileFlyBState.h"
#include "UnitAction.h"

namespace Orvane
{

class Battlefield;
class MapTile;
class ResourcePack;

/// One shot or thrown item in flight: its path, worked out from the actor's aim (a voxel
/// line for a shot, a parabola for a throw or an arcing shot, both scattered by accuracy),
/// and where along it the flight has got. The shot state moves it; the map view draws it.
class Projectile
{
public:
	/// At most this many scattered arcs are tried for a throw before its exact arc is taken.
	static constexpr int MAX_THROW_DRAWS = 100;

	/// A flight from the origin cell towards the target voxel. The pack tells whether the
	/// thrown item's floor frame exists; it may be none.
	Projectile(const ResourcePack *pack, Battlefield *battle, const UnitAction &action, const Position &origin,
		const Position &targetVoxel, int bulletSprite);

	/// What the battle controller knows at the moment of the shot: whether every panicking
	/// player unit has been dealt with this turn, and whether a Ctrl key is held.
	void setPlayerPanicDone(bool done) { _playerPanicDone = done; }
	void setCtrlHeld(bool held) { _ctrlHeld = held; }

	/// The path of a shot from the actor at the origin cell: the class it ends on, or -1
	/// when the shot is not taken (a player's first shot would hit something else first).
	int aimShot(double accuracy);
	/// The same from a voxel: a missile leaving a waypoint.
	int aimShotFrom(double accuracy, const Position &originVoxel);
	/// The path of a throw or an arcing shot: the class the arc was found to land on, or 5
	/// when no arc reaches the target.
	int aimThrow(double accuracy);
	/// Moves the target by the spread of the accuracy (a fraction, 1 for 100 %) at the
	/// target's distance, the weapon's ranges lowering it; an extended line then runs from
	/// the origin through the new target to the maximum range.
	void scatterTarget(const Position &origin, Position &target, double accuracy, bool keepRange,
		bool extendLine) const;
	/// The accuracy left to the action's weapon at a horizontal distance in voxels, outside
	/// its ranges; throws and melee strikes keep theirs.
	static double rangedAccuracy(const UnitAction &action, double accuracy, double distance);

	/// Moves on by the speed; false at the end of the path.
	bool advance();
	/// To the last point of the path.
	void skipToEnd();
	/// The point at the current one plus the offset; the current one when that lies outside
	/// the path; the target voxel while there is no path.
	Position getPosition(int offset = 0) const;

	/// The shot state's range and reach of a throw, under the names the aim code used first.
	static bool isThrowInRange(const UnitAction &action, const Position &originVoxel, const MapTile *target)
	{
		return ProjectileFlyBState::isThrowInRange(action, originVoxel, target);
	}
	static int throwReach(int strength, int weight, int height)
	{
		return ProjectileFlyBState::throwReach(strength, weight, height);
	}

	const UnitAction &getAction() const { return _action; }
	const Position &getOrigin() const { return _origin; }
	const Position &getTargetVoxel() const { return _targetVoxel; }
	const std::vector<Position> &getTrajectory() const { return _trajectory; }
	int getPositionIndex() const { return _position; }
	int getSpeed() const { return _speed; }
	int getBulletSprite() const { return _bulletSprite; }
	/// The frame of "FLOOROB.PCK" drawn for a thrown item; -1 for none.
	int getThrowSprite() const { return _throwSprite; }
	/// The bullet trail is drawn from its far end.
	bool isReversed() const { return _reversed; }

private:
	Battlefield *_battle;
	UnitAction _action;
	Position _origin, _targetVoxel;
	std::vector<Position> _trajectory;
	int _position;
	int _throwSprite;
	int _speed;
	int _bulletSprite;
	bool _reversed;
	bool _playerPanicDone, _ctrlHeld;

	/// Whether the friendly-fire guard lets a shot go whose test line hit that class at that
	/// voxel.
	bool guardAllows(int hit, const Position &impact) const;
};

}
