#include <algorithm>
#include <cmath>
#include <vector>
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "Projectile.h"
#include "Rules/MapData.h"
#include "Rules/RuleItem.h"
#include "TileEngine.h"
#include "UnitAction.h"

namespace Orvane
{

namespace
{

const int CELL = 16, LEVEL = 24;

/// Where a shot leaves a cell, in voxels from its north-west corner, by the direction to
/// the target: a one-cell unit holds the weapon in its right or left hand, a larger unit
/// shoots from the middle of its side (times its size).
const int RIGHT_HAND_X[8] = {9, 15, 15, 13, 8, 1, 1, 3}, RIGHT_HAND_Y[8] = {1, 3, 9, 15, 15, 13, 7, 1};
const int LEFT_HAND_X[8] = {7, 13, 15, 15, 9, 3, 1, 1}, LEFT_HAND_Y[8] = {1, 1, 7, 13, 15, 15, 9, 3};
const int LARGE_X[8] = {8, 14, 15, 14, 8, 2, 1, 2}, LARGE_Y[8] = {1, 2, 8, 14, 15, 14, 8, 2};

Position cellOf(const Position &voxel)
{
	return Position(voxel.x / CELL, voxel.y / CELL, voxel.z / LEVEL);
}

}

Position TileEngine::shotOriginVoxel(const UnitAction &action, const Position *cell) const
{
	const CombatUnit *actor = action.actor;
	if (cell == nullptr && actor == nullptr)
		return Position();
	const Position c = cell != nullptr ? *cell : actor->getPosition();
	Position voxel(c.x * CELL, c.y * CELL, c.z * LEVEL);
	if (actor == nullptr || (action.type == UnitAction::LAUNCH_MISSILE && actor->getPosition() != c))
		return Position(voxel.x + 8, voxel.y + 8, voxel.z + 16);

	const MapTile *tile = _battle->tileAt(c);
	voxel.z += actor->currentHeight() + actor->getFloatHeight() - (tile != nullptr ? tile->surfaceLevel() : 0);
	voxel.z -= action.type == UnitAction::THROW ? 3 : 4;
	const int ceiling = (c.z + 1) * LEVEL;
	if (voxel.z >= ceiling)
	{
		// Kept below a closed ceiling, and below the top of the map.
		const MapTile *above = _battle->tileAt(c + Position(0, 0, 1));
		const MapData *floor = above != nullptr ? above->partData(MapTile::FLOOR) : nullptr;
		if (above == nullptr || (floor != nullptr && !floor->isNoFloor()))
			voxel.z = ceiling - 5;
	}

	const int size = actor->getSize();
	const int direction = directionBetween(c, action.target);
	const int *offsetX = RIGHT_HAND_X, *offsetY = RIGHT_HAND_Y;
	if (size > 1)
	{
		offsetX = LARGE_X;
		offsetY = LARGE_Y;
	}
	else if (action.weapon != nullptr && action.weapon->getOwner() != nullptr
		&& action.weapon->getOwner()->getItem("STR_LEFT_HAND") == action.weapon
		&& !action.weapon->getRules()->isTwoHanded())
	{
		offsetX = LEFT_HAND_X;
		offsetY = LEFT_HAND_Y;
	}
	voxel.x += offsetX[direction] * size;
	voxel.y += offsetY[direction] * size;
	return voxel;
}

bool TileEngine::findThrowArc(const UnitAction &action, const Position &originVoxel, const Position &targetVoxel,
	double &curvature, int &voxelClass) const
{
	const MapTile *target = _battle->tileAt(action.target);
	double tried = 0.5;
	if (action.type == UnitAction::THROW)
	{
		if (action.actor == nullptr || action.weapon == nullptr)
			return false;
		const int strength = action.actor->getStats().strength;
		if (strength <= 0)
			return false;
		// A weightless item is thrown like the lightest one.
		const double weight = std::max(1, action.weapon->getRules()->getWeight());
		tried = std::max(0.48, 1.73 / std::sqrt(std::sqrt(strength / weight)) + (action.actor->isKneeled() ? 0.1 : 0));
		// An item never comes to rest inside a solid object.
		if (target != nullptr && target->partTUCost(MapTile::OBJECT, 0) == 255)
			return false;
	}
	if (!Projectile::isThrowInRange(action, originVoxel, target))
		return false;

	const Position landing = cellOf(targetVoxel);
	std::vector<Position> end;
	end.reserve(2);
	for (; tried < 5.0; tried += 0.5)
	{
		end.clear();
		const int found = traceArc(originVoxel, targetVoxel, false, &end, action.actor, tried);
		if (found != VOXEL_OUTSIDE && !end.empty() && cellOf(end.back()) == landing)
		{
			voxelClass = found;
			curvature = tried;
			return true;
		}
	}
	return false;
}

}
