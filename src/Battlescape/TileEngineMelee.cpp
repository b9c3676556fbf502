/*
 * Answers two questions about the cells around a position: whom a melee attacker can strike, and
 * which cells a blast endangers. Both turn cells into voxels, 16 to a cell sideways and 24 to a
 * level, and let a line test decide. Surface levels are negative upwards, so subtracting one
 * raises the point.
 */
#include "Battlefield.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "Pathfinding.h"
#include "Rules/MapData.h"
#include "TileEngine.h"

namespace Orvane
{

// The first victim with a clear aim point wins, tried from each cell of the attacker's body. A
// null wanted accepts any unit; target may be null and is written only on success.
bool TileEngine::findMeleeTarget(int direction, const Position &position, const CombatUnit *attacker,
	const CombatUnit *wanted, Position *target) const
{
	if (direction < 0 || direction > 7)
		return false;
	const Position step = Pathfinding::directionVector(direction);
	const Position up(0, 0, 1);
	const int size = attacker->getSize();
	for (int x = 0; x < size; ++x)
	{
		for (int y = 0; y < size; ++y)
		{
			const Position origin = position + Position(x, y, 0);
			const MapTile *from = _battle->tileAt(origin);
			const MapTile *to = _battle->tileAt(origin + step);
			if (from == nullptr || to == nullptr)
				continue;
			const MapTile *above = _battle->tileAt(to->getPosition() + up);
			const MapTile *below = _battle->tileAt(to->getPosition() - up);
			const MapTile *struck = to;
			// High on a slope the attacker reaches into the level above, unless that opens
			// onto the cell beneath.
			const MapData *aboveFloor = above != nullptr ? above->partData(MapTile::FLOOR) : nullptr;
			// The comparison is strict: a surface of -16 reaches up, -15 does not.
			if (from->surfaceLevel() < -15 && above != nullptr
				&& (to->surfaceLevel() == -24 || (aboveFloor != nullptr && !aboveFloor->isNoFloor())))
				struck = above;
			// Over the top of a slope below, the strike reaches down to it.
			else if (below != nullptr && to->hasNoFloor(below) && to->getUnit() == nullptr
				&& below->surfaceLevel() < -15)
				struck = below;
			const CombatUnit *victim = struck->getUnit();
			if (victim == nullptr || (wanted != nullptr && victim != wanted))
				continue;
			// Strikes start 4 voxels under the attacker's top: on level 1, with height 18, no
			// float and surface -8, z is 24 + 18 + 8 - 4 = 46.
			const Position voxel(origin.x * 16 + 8, origin.y * 16 + 8,
				origin.z * 24 + attacker->currentHeight() + attacker->getFloatHeight() - from->surfaceLevel() - 4);
			Position aim;
			if (findUnitAimPoint(voxel, nullptr, &aim, struck, attacker))
			{
				if (target != nullptr)
					*target = struck->getPosition();
				return true;
			}
		}
	}
	return false;
}

// Marks cells of one level and clears no earlier mark; off the map it does nothing.
void TileEngine::markDangerZone(const Position &position, int radius)
{
	MapTile *centre = _battle->tileAt(position);
	if (centre == nullptr)
		return;
	centre->setDanger(true);
	const Position origin(position.x * 16 + 8, position.y * 16 + 8, position.z * 24 + 12 - centre->surfaceLevel());
	// Units never shelter a cell: a unit both excluded and the only one that counts leaves
	// none to hit.
	const CombatUnit *none = _battle->getUnits().empty() ? nullptr : _battle->getUnits().front();
	for (int i = -radius; i < radius; ++i)
	{
		for (int j = -radius; j < radius; ++j)
		{
			// The centre is already marked, and corners outside the circle drop out: with radius
			// 3, offset (2, 2) gives 8 and stays, (-3, -1) gives 10 and goes.
			if ((i == 0 && j == 0) || i * i + j * j > radius * radius)
				continue;
			MapTile *tile = _battle->tileAt(position + Position(i, j, 0));
			if (tile == nullptr)
				continue;
			const Position end((position.x + i) * 16 + 8, (position.y + j) * 16 + 8,
				position.z * 24 + 12 - tile->surfaceLevel());
			if (traceLine(origin, end, false, nullptr, none, true, false, none) == VOXEL_EMPTY)
				tile->setDanger(true);
		}
	}
}

}
