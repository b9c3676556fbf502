/*
 * Works out the voxel path of one shot or throw and then steps along it. An aim method has to run
 * first: it fills the trajectory, either from a straight line to a scattered target or from an arc
 * that is redrawn until it lands well, and its result tells the shot state what the path ends on.
 * After that, one index into the trajectory is the whole state of the flight. The aim methods
 * overwrite the stored target voxel, so it may differ from the one given at construction. The
 * guard's two flags must be set before aiming, because the test line consults them.
 */
#include "Projectile.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "TileEngine.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Engine/SpriteSet.h"
#include "Resources/ResourcePack.h"
#include "Rules/MapData.h"
#include "Rules/RuleItem.h"

namespace Orvane
{

namespace
{

const int CELL = 16, LEVEL = 24;

// A cell is 16 voxels wide and long and 24 high, and the division drops the remainder: voxel (40,
// 23, 50) lies in cell (2, 1, 2).
Position cellOf(const Position &voxel)
{
	return Position(voxel.x / CELL, voxel.y / CELL, voxel.z / LEVEL);
}

}

Projectile::Projectile(const ResourcePack *pack, Battlefield *battle, const UnitAction &action, const Position &origin,
	const Position &targetVoxel, int bulletSprite)
	: _battle(battle), _action(action), _origin(origin), _targetVoxel(targetVoxel), _position(0), _throwSprite(-1),
	  // A speed of 0 or less from the options file would never land.
	  _speed(std::max(1, Options::battleFireSpeed)), _bulletSprite(bulletSprite), _reversed(false),
	  _playerPanicDone(true), _ctrlHeld(false)
{
	// The weapon's own bullet speed goes before its clip's, and a thrown item keeps the base
	// speed. The value is added and may be negative, hence the floor of 1: a base of 6 with -10
	// still moves one point per call, where 0 would keep advance from reaching the end.
	const RuleItem *rule = action.weapon != nullptr ? action.weapon->getRules() : nullptr;
	if (rule != nullptr)
	{
		if (action.type == UnitAction::THROW)
		{
			// The sprite stays at -1 unless the set holds the frame, so the view is not given a
			// number it cannot draw.
			const SpriteSet *set = pack != nullptr ? pack->getSpriteSet("FLOOROB.PCK") : nullptr;
			if (set != nullptr && set->getFrame(rule->getFloorSprite()) != nullptr)
				_throwSprite = rule->getFloorSprite();
		}
		else if (rule->getBulletSpeed() != 0)
			_speed = std::max(1, _speed + rule->getBulletSpeed());
		else
		{
			const CombatItem *clip = action.weapon->getAmmoItem();
			const RuleItem *clipRule = clip != nullptr ? clip->getRules() : nullptr;
			if (clipRule != nullptr && clipRule->getBulletSpeed() != 0)
				_speed = std::max(1, _speed + clipRule->getBulletSpeed());
		}
	}
	// The target in voxels against the origin in cells: only the drawing order hangs on it.
	_reversed = (targetVoxel.x - origin.x) + (targetVoxel.y - origin.y) >= 0;
}

int Projectile::aimShot(double accuracy)
{
	return aimShotFrom(accuracy, _battle->getTileEngine()->shotOriginVoxel(_action, &_origin));
}

bool Projectile::guardAllows(int hit, const Position &impact) const
{
	// The shot state counts a shot before it builds the projectile, so the first shot of a burst
	// reads 1 here and the later ones pass unchecked.
	const CombatUnit *actor = _action.actor;
	if (actor == nullptr || actor->getFaction() != CombatUnit::FACTION_PLAYER || _action.burstShotsFired != 1
		|| (_ctrlHeld && Options::forceFire) || !_playerPanicDone || _action.type == UnitAction::LAUNCH_MISSILE)
		return true;
	Position hitCell = cellOf(impact);
	if (hit == TileEngine::VOXEL_UNIT)
	{
		// A unit below with its head in the cell.
		const MapTile *tile = _battle->tileAt(hitCell);
		if (tile != nullptr && tile->getUnit() == nullptr)
			--hitCell.z;
	}
	const Position &target = _action.target;
	if (hitCell == target || !_action.resultMessage.empty())
		return true;
	// The walls that bound the target cell count as the target.
	if (hit == TileEngine::VOXEL_NORTHWALL)
		return hitCell.y - 1 == target.y;
	if (hit == TileEngine::VOXEL_WESTWALL)
		return hitCell.x - 1 == target.x;
	if (hit == TileEngine::VOXEL_UNIT)
	{
		// A unit can stand on more than one cell, so a hit on another part of the unit in the
		// target cell is accepted. The null check keeps two empty cells from passing as the same
		// unit.
		const MapTile *hitTile = _battle->tileAt(hitCell), *targetTile = _battle->tileAt(target);
		return hitTile != nullptr && targetTile != nullptr && hitTile->getUnit() != nullptr
			&& hitTile->getUnit() == targetTile->getUnit();
	}
	return false;
}

int Projectile::aimShotFrom(double accuracy, const Position &originVoxel)
{
	const TileEngine &engine = *_battle->getTileEngine();
	// A test line first: a player's shot that would hit something else than its target
	// before it is fired is not taken.
	_trajectory.clear();
	// The test follows the exact line, before scatter. When it hits nothing there is nothing to
	// guard, and the shot goes on.
	const int test = engine.traceLine(originVoxel, _targetVoxel, false, &_trajectory, _action.actor);
	if (test != TileEngine::VOXEL_EMPTY && !_trajectory.empty() && !guardAllows(test, _trajectory.back()))
	{
		_trajectory.clear();
		return -1;
	}
	_trajectory.clear();

	bool extend = true;
	if (_action.type == UnitAction::LAUNCH_MISSILE)
	{
		const CombatUnit *actor = _action.actor;
		// A missile ignores the accuracy passed in and uses a fixed one.
		accuracy = actor != nullptr && actor->getFaction() == CombatUnit::FACTION_PLAYER ? 0.6 : 0.55;
		// A missile on its way to a further waypoint stops at this one.
		extend = _action.waypoints.size() <= 1;
	}
	// This moves the stored target itself, so aiming the same projectile again would add a second
	// spread to the first.
	scatterTarget(originVoxel, _targetVoxel, accuracy, false, extend);
	return engine.traceLine(originVoxel, _targetVoxel, true, &_trajectory, _action.actor);
}

int Projectile::aimThrow(double accuracy)
{
	const TileEngine &engine = *_battle->getTileEngine();
	const Position &t = _action.target;
	const Position originVoxel = engine.shotOriginVoxel(_action, nullptr);
	const MapTile *tile = _battle->tileAt(t);
	// Two voxels above the surface in the middle of the cell. Raised ground has a negative surface
	// level: on level 1 with -8, z becomes 24 + 2 + 8 = 34.
	_targetVoxel = Position(t.x * CELL + 8, t.y * CELL + 8, t.z * LEVEL + 2 - (tile != nullptr ? tile->surfaceLevel() : 0));
	if (_action.type != UnitAction::THROW && tile != nullptr)
	{
		// An arcing shot aims at the middle of the unit there, also of one standing below
		// with its head in the cell.
		const CombatUnit *unit = tile->getUnit();
		const MapData *floor = tile->partData(MapTile::FLOOR);
		if (unit == nullptr && t.z > 0 && (floor == nullptr || floor->isNoFloor()))
		{
			const MapTile *below = _battle->tileAt(t - Position(0, 0, 1));
			unit = below != nullptr ? below->getUnit() : nullptr;
		}
		if (unit != nullptr)
			_targetVoxel.z = unit->getFloatHeight() + unit->currentHeight() / 2 + _targetVoxel.z - 2;
	}

	// The arc is solved once, for the exact target. The scattered draws reuse its curvature, and
	// its landing class is what the caller gets, even if the scattered arc comes down on something
	// else.
	double curvature = 0;
	int found = TileEngine::VOXEL_OUTSIDE;
	if (!engine.findThrowArc(_action, originVoxel, _targetVoxel, curvature, found))
		return TileEngine::VOXEL_OUTSIDE;

	// Scattered arcs are drawn until one neither hits something on its way up nor leaves a
	// thrown item inside a solid object; past the limit the exact arc, which lands.
	const auto restsInSolid = [this]()
	{
		if (_action.type != UnitAction::THROW || _trajectory.empty())
			return false;
		const MapTile *end = _battle->tileAt(cellOf(_trajectory.back()));
		return end != nullptr && end->partTUCost(MapTile::OBJECT, 0) == 255;
	};
	for (int draw = 0; draw < MAX_THROW_DRAWS; ++draw)
	{
		Position scattered = _targetVoxel;
		scatterTarget(originVoxel, scattered, accuracy, true, false);
		// The scatter travels as an offset while the target stays exact, so each draw starts
		// afresh instead of drifting further away.
		const Position delta = scattered - _targetVoxel;
		_trajectory.clear();
		const int landed = engine.traceArc(originVoxel, _targetVoxel, true, &_trajectory, _action.actor, curvature,
			delta.x, delta.y, delta.z);
		if (landed != TileEngine::VOXEL_OUTSIDE && !restsInSolid())
			return found;
	}
	// The last rejected arc is still stored and has to go before the exact one is written.
	_trajectory.clear();
	engine.traceArc(originVoxel, _targetVoxel, true, &_trajectory, _action.actor, curvature);
	return found;
}

double Projectile::rangedAccuracy(const UnitAction &action, double accuracy, double distance)
{
	const RuleItem *rule = action.weapon != nullptr ? action.weapon->getRules() : nullptr;
	if (rule == nullptr || action.type == UnitAction::THROW || action.type == UnitAction::HIT_MELEE)
		return accuracy;
	int upper = rule->getAimRange();
	if (Options::battleRangeAccuracy && action.type == UnitAction::AUTO_SHOT)
		upper = rule->getAutoRange();
	else if (Options::battleRangeAccuracy && action.type == UnitAction::SNAP_SHOT)
		upper = rule->getSnapRange();
	const int lower = rule->getMinRange();
	// Ranges count in cells and the dropoff in percent per cell. With an upper range of 20 and a
	// dropoff of 2, 400 voxels are 25 cells, so 0.7 falls by 0.1 to 0.6.
	const double cells = distance / CELL;
	double penalty = 0;
	if (cells < lower)
		penalty = (lower - cells) * rule->getDropoff() / 100;
	else if (cells > upper)
		penalty = (cells - upper) * rule->getDropoff() / 100;
	return std::max(0.0, accuracy - penalty);
}

void Projectile::scatterTarget(const Position &origin, Position &target, double accuracy, bool keepRange,
	bool extendLine) const
{
	const double distance = std::sqrt(double(target.x - origin.x) * (target.x - origin.x)
		+ double(target.y - origin.y) * (target.y - origin.y));
	double maxRange = keepRange ? distance : 16000;
	if (_action.type == UnitAction::HIT_MELEE)
		maxRange = 46;
	accuracy = rangedAccuracy(_action, accuracy, distance);

	// The spread grows with the distance, more with the cross axis and the height.
	const int ax = std::abs(origin.x - target.x), ay = std::abs(origin.y - target.y), az = std::abs(origin.z - target.z);
	const int xyShift = ax / 2 <= ay ? ax / 4 + ay : (ax + ay) / 2;
	const int zShift = xyShift <= az ? xyShift / 2 + az : xyShift + az / 2;
	// With an accuracy of 0.6 and zShift 160, a roll of 90 gives 30 + 50 = 80 and a deviation of
	// 64, so x and y move by up to 32 either way. A roll of 40 gives -10, which the floor turns
	// into 1, leaving almost no spread.
	int deviation = static_cast<int>(RNG::generate(0, 100) - accuracy * 100);
	deviation += deviation >= 0 ? 50 : 10;
	deviation = std::max(1, zShift * deviation / 200);

	target.x += RNG::generate(0, deviation) - deviation / 2;
	target.y += RNG::generate(0, deviation) - deviation / 2;
	target.z += RNG::generate(0, deviation / 2) / 2 - deviation / 8;

	if (extendLine)
	{
		// On past the aim point, until something stops the shot.
		const double dx = target.x - origin.x, dy = target.y - origin.y, dz = target.z - origin.z;
		// Both angles are taken from the scattered target, so the line keeps its direction and
		// just its length changes to maxRange.
		const double rotation = std::atan2(dy, dx), tilt = std::atan2(dz, std::sqrt(dx * dx + dy * dy));
		target.x = static_cast<int>(origin.x + maxRange * std::cos(rotation) * std::cos(tilt));
		target.y = static_cast<int>(origin.y + maxRange * std::sin(rotation) * std::cos(tilt));
		target.z = static_cast<int>(origin.z + maxRange * std::sin(tilt));
	}
}

bool Projectile::advance()
{
	// Past the end the index steps back onto the last point. Ten points at speed 4 give 4, 8, then
	// 9 with false; an empty path stays at 0.
	for (int step = 0; step < _speed; ++step)
	{
		++_position;
		if (_position >= int(_trajectory.size()))
		{
			_position = std::max(0, _position - 1);
			return false;
		}
	}
	return true;
}

void Projectile::skipToEnd()
{
	if (!_trajectory.empty())
		_position = int(_trajectory.size()) - 1;
}

Position Projectile::getPosition(int offset) const
{
	if (_trajectory.empty())
		return _targetVoxel;
	const int i = _position + offset;
	if (i >= 0 && i < int(_trajectory.size()))
		return _trajectory[size_t(i)];
	return _trajectory[size_t(_position)];
}

}
