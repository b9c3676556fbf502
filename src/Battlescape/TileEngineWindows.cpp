#include "Battlefield.h"
#include "MapTile.h"
#include "Rules/MapData.h"
#include "TileEngine.h"

namespace Orvane
{

int TileEngine::windowDirection(const Position &position) const
{
	// A wall that sight passes through, on each of the cell's four sides in turn.
	const struct
	{
		Position offset;
		int part, direction;
	} sides[] = {{Position(0, 0, 0), MapTile::NORTH_WALL, 0}, {Position(1, 0, 0), MapTile::WEST_WALL, 2},
		{Position(0, 1, 0), MapTile::NORTH_WALL, 4}, {Position(0, 0, 0), MapTile::WEST_WALL, 6}};
	for (const auto &side : sides)
	{
		const MapTile *tile = _battle->tileAt(position + side.offset);
		const MapData *wall = tile != nullptr ? tile->partData(side.part) : nullptr;
		if (wall != nullptr && wall->getBlock(DT_NONE) == 0)
			return side.direction;
	}
	return -1;
}

}
