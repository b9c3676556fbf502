#pragma once
#include <functional>
#include "BattleState.h"
#include "Position.h"

namespace Orvane
{

class CombatItem;
class CombatUnit;
class MapTile;
class Projectile;
class ResourcePack;

/// Carries out every action that sends something from a unit to a map position: snap, aimed
/// and automatic shots, guided missiles along their waypoints, throws, melee strikes and the
/// psionic attacks. It checks the action (and says why not), picks the voxel to aim at, flies
/// the projectile the map view draws, and at the impact queues the explosion, drops the thrown
/// item, fires a shell's further pellets, repeats a burst and hands a missile on to its next
/// leg. Time units are booked by the controller when the state pops.
class ProjectileFlyBState : public BattleState
{
public:
	/// Sounds of the battle set: a thrown item lands, an item is thrown.
	static constexpr int SOUND_ITEM_LANDS = 38, SOUND_THROW = 39;
	/// Draws of a pellet whose line is refused before the pellet is given up.
	static constexpr int MAX_PELLET_DRAWS = 10;
	/// The interval of the controller's state-step timer while a projectile flies.
	static constexpr unsigned FLIGHT_INTERVAL = 16;
	/// Where the projectiles' thrown-item frames come from; empty or none draws no item.
	static std::function<const ResourcePack *()> resources;

	/// A shot leaving from the cell given (a missile's later leg leaves its waypoint).
	ProjectileFlyBState(BattlescapeGame *parent, const UnitAction &action, const Position &origin);
	/// A shot leaving from the actor's cell.
	ProjectileFlyBState(BattlescapeGame *parent, const UnitAction &action);
	/// A projectile still in flight goes with the state.
	~ProjectileFlyBState() override;

	/// The checks, the aim and the first projectile; a second call does nothing.
	void start() override;
	/// One step of the flight, or the next shot of a burst, or the end.
	void tick() override;
	/// The projectile in flight lands at once, with the camera brought to it when needed.
	void cancel() override;

	/// Makes and aims the projectile; false when the state has ended itself.
	bool fireProjectile();
	/// The strike of a melee action, at the unit on the action's target cell.
	void meleeStrike();

	/// Whether a throw of the action from the origin voxel reaches the target cell; true for
	/// anything but a throw.
	static bool isThrowInRange(const UnitAction &action, const Position &originVoxel, const MapTile *target);
	/// How far, in voxels, a thrower of that strength throws an item of that weight from that
	/// height above the ground: a flight in steps of 8 voxels. A strength below 1 throws as 1.
	static int throwReach(int strength, int weight, int height);

	/// The voxel a missile leg starts from, instead of the usual one out of the origin cell;
	/// (-1, -1, -1) for none.
	void setOriginVoxel(const Position &voxel) { _originVoxel = voxel; }
	/// The missile leg's target cell is its own origin cell.
	void setSameTileLaunch(bool same) { _sameTileLaunch = same; }

	const Position &getOrigin() const { return _origin; }
	const Position &getOriginVoxel() const { return _originVoxel; }
	const Position &getTargetVoxel() const { return _targetVoxel; }
	bool isSameTileLaunch() const { return _sameTileLaunch; }
	/// The class the last projectile ended on; -1 none.
	int getImpact() const { return _impact; }
	CombatItem *getAmmo() const { return _ammo; }
	CombatItem *getThrownItem() const { return _thrownItem; }
	Projectile *getProjectile() const { return _projectile; }

private:
	CombatUnit *_unit = nullptr;
	CombatItem *_ammo = nullptr;
	CombatItem *_thrownItem = nullptr;
	Position _origin;
	Position _targetVoxel{0, 0, 0};
	Position _originVoxel{-1, -1, -1};
	int _impact = 0;
	bool _started = false;
	bool _sameTileLaunch = false;
	Projectile *_projectile = nullptr;

	/// Ends the state with the language key as the action's result.
	void fail(const char *key);
	/// The voxel aimed at, from the kind and the target cell's contents.
	Position aimVoxel(const MapTile *target) const;
	/// One round of the ammunition is used up; an emptied clip leaves the battle.
	void spendRound();
	/// The projectile leaves the map view and goes.
	void dropProjectile();
	/// The camera goes back to where it was when the shot started.
	void restoreCamera();
	/// The impact of a shot that did not leave the map: explosion, pellets, fire, the AI told.
	void hitTarget();
	/// The further pellets of a shotgun shell.
	void firePellets(int pellets);
	/// A new projectile of this shot's action, with the controller's view of the shot.
	Projectile *newProjectile(int bulletSprite) const;
	int bulletSprite() const;
	/// The actor is shown in its aiming posture.
	void showAiming();
};

}
