#include <vector>
#include "Battlefield.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "Rules/MapData.h"
#include "TileEngine.h"

namespace Orvane
{

namespace
{

/// A wall part of a cell beside the one the unit covers.
struct DoorCheck
{
	int dx, dy, part;
};

/// The walls a unit facing the direction reaches from the cell (x, y) of its body, in the
/// order they are tried; a right-click reaches a few more round a diagonal corner. Returns
/// how many were written.
int doorChecks(int direction, int x, int y, bool rightClick, DoorCheck (&out)[8])
{
	constexpr int W = MapTile::WEST_WALL, N = MapTile::NORTH_WALL;
	int n = 0;
	const auto add = [&](int dx, int dy, int part) { out[n++] = DoorCheck{dx, dy, part}; };
	switch (direction)
	{
	case 0:
		add(0, 0, N);
		if (x != 0)
			add(0, -1, W);
		break;
	case 1:
		add(0, 0, N);
		add(1, -1, W);
		if (rightClick)
		{
			add(1, 0, W);
			add(1, 0, N);
		}
		break;
	case 2:
		add(1, 0, W);
		break;
	case 3:
		if (y == 0)
			add(1, 1, W);
		if (x == 0)
			add(1, 1, N);
		if (rightClick)
		{
			add(1, 0, W);
			add(0, 1, N);
		}
		break;
	case 4:
		add(0, 1, N);
		break;
	case 5:
		add(0, 0, W);
		add(-1, 1, N);
		if (rightClick)
		{
			add(0, 1, W);
			add(0, 1, N);
		}
		break;
	case 6:
		add(0, 0, W);
		if (y != 0)
			add(-1, 0, N);
		break;
	case 7:
		add(0, 0, W);
		add(0, 0, N);
		if (x != 0)
			add(-1, -1, W);
		if (y != 0)
			add(-1, -1, N);
		if (rightClick)
		{
			add(0, -1, W);
			add(-1, 0, N);
		}
		break;
	default:
		break;
	}
	return n;
}

}

int TileEngine::openDoorForUnit(CombatUnit *unit, bool rightClick, int direction)
{
	const int size = unit->getSize();
	// Standing high on a stair or a ramp, the unit reaches the doors of the level above.
	const MapTile *own = _battle->tileAt(unit->getPosition());
	const int zOffset = own != nullptr && own->surfaceLevel() < -12 ? 1 : 0;
	if (size > 1 && rightClick)
		return MapTile::DOOR_NONE;
	if (direction == -1)
		direction = unit->getDirection();

	const int reserved = _controller.reservedKind ? _controller.reservedKind() : _battle->getTUReserved();
	int door = MapTile::DOOR_NONE, cost = 0;
	MapTile *found = nullptr;
	int foundPart = 0;
	for (int x = 0; x < size && door == MapTile::DOOR_NONE; ++x)
	{
		for (int y = 0; y < size && door == MapTile::DOOR_NONE; ++y)
		{
			const Position cell = unit->getPosition() + Position(x, y, zOffset);
			if (_battle->tileAt(cell) == nullptr)
				continue;
			DoorCheck checks[8];
			const int count = doorChecks(direction, x, y, rightClick, checks);
			for (int i = 0; i < count && door == MapTile::DOOR_NONE; ++i)
			{
				MapTile *tile = _battle->tileAt(cell + Position(checks[i].dx, checks[i].dy, 0));
				if (tile == nullptr)
					continue;
				door = tile->tryOpenDoor(checks[i].part, unit, reserved);
				if (door != MapTile::DOOR_NONE)
				{
					found = tile;
					foundPart = checks[i].part;
					if (door == MapTile::UFO_DOOR_OPENING)
						openUfoDoorRow(tile->getPosition(), foundPart);
				}
			}
			if (door == MapTile::DOOR_OPENED && rightClick)
			{
				// The open form stands in the other wall's slot.
				const int other = foundPart == MapTile::NORTH_WALL ? MapTile::WEST_WALL : MapTile::NORTH_WALL;
				cost = found->partTUCost(other, unit->getMovementType());
			}
			else if (door == MapTile::UFO_DOOR_OPENING || door == MapTile::DOOR_NO_TU)
				cost = found->partTUCost(foundPart, unit->getMovementType());
		}
	}

	if (cost != 0)
	{
		if (_controller.hasTUBeyondReserve && !_controller.hasTUBeyondReserve(unit, cost))
			return DOOR_RESERVED;
		if (unit->getTU() < cost)
			return MapTile::DOOR_NO_TU;
		// A door left shut for want of time units costs nothing.
		if (door == MapTile::DOOR_NO_TU)
			return door;
		unit->setTU(unit->getTU() - cost);
		updateVisionNear(unit->getPosition());
		// Those the unit sees look back through the opened door.
		const std::vector<CombatUnit *> seen = unit->getVisibleUnits();
		for (CombatUnit *other : seen)
			updateUnitVision(other);
	}
	return door;
}

void TileEngine::openUfoDoorRow(const Position &position, int part)
{
	const Position step = part == MapTile::WEST_WALL ? Position(0, 1, 0) : Position(1, 0, 0);
	for (const Position &along : {step, Position(0, 0, 0) - step})
	{
		for (Position at = position + along;; at += along)
		{
			MapTile *tile = _battle->tileAt(at);
			const MapData *data = tile != nullptr ? tile->partData(part) : nullptr;
			if (data == nullptr || !data->isUfoDoor())
				break;
			tile->tryOpenDoor(part, nullptr, 0);
		}
	}
}

int TileEngine::closeOpenUfoDoors()
{
	int closed = 0;
	const Position north(0, -1, 0), west(-1, 0, 0);
	for (int i = 0; i < _battle->getTileCount(); ++i)
	{
		MapTile *tile = _battle->getTile(i);
		const CombatUnit *unit = tile->getUnit();
		if (unit != nullptr && unit->getSize() > 1)
		{
			// A large unit standing across the doorway holds it open.
			const MapTile *n = _battle->tileAt(tile->getPosition() + north);
			const MapTile *w = _battle->tileAt(tile->getPosition() + west);
			if ((tile->ufoDoorOpen(MapTile::NORTH_WALL) && n != nullptr && n->getUnit() == unit)
				|| (tile->ufoDoorOpen(MapTile::WEST_WALL) && w != nullptr && w->getUnit() == unit))
				continue;
		}
		bool any = false;
		for (int part = 0; part < MapTile::PARTS; ++part)
		{
			if (tile->ufoDoorOpen(part))
			{
				tile->setFrame(part, 0);
				any = true;
			}
		}
		if (any)
			++closed;
	}
	return closed;
}

}
