/*
 * Brings down what a cell holds when nothing bears it. The unit goes first, judged by its whole
 * footprint; the items then look for their own level from this one cell, so the two can come to
 * rest at different heights. A conscious unit gets a step to carry out, while an unconscious one
 * is moved at once. The tile returned is where the items land, not the unit.
 */
#include <vector>
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "TileEngine.h"

namespace Orvane
{

namespace
{

const int DIR_DOWN = 9, MOVE_FLY = 1;

bool supports(Battlefield &battle, const Position &cell)
{
	const MapTile *tile = battle.tileAt(cell);
	return tile != nullptr && !tile->hasNoFloor(battle.tileAt(cell - Position(0, 0, 1)));
}

}

MapTile *TileEngine::dropToFloor(MapTile *tile)
{
	if (tile == nullptr)
		return nullptr;
	CombatUnit *unit = tile->getUnit();
	if (tile->getItems().empty() && unit == nullptr)
		return tile;

	if (unit != nullptr)
	{
		const Position from = unit->getPosition();
		const int size = unit->getSize();
		// Level 0 is the lowest a unit can come to: nothing lies below the map.
		int level = from.z;
		// One supported cell holds the whole body: a unit of size 2 at level 3 stops at level 1 if
		// any of its four cells finds support there.
		while (level > 0)
		{
			bool held = false;
			for (int x = 0; x < size && !held; ++x)
				for (int y = 0; y < size && !held; ++y)
					held = supports(*_battle, Position(from.x + x, from.y + y, level));
			if (held)
				break;
			--level;
		}
		if (level != from.z)
		{
			const MapTile *below = _battle->tileAt(from - Position(0, 0, 1));
			if (unit->getHealth() > 0 && unit->getStunlevel() < unit->getHealth())
			{
				if (unit->getMovementType() == MOVE_FLY)
				{
					unit->beginStep(unit->getDirection(), from, below, true);
					unit->setStatus(CombatUnit::STATUS_STANDING);
				}
				else
				{
					// The step covers one level however far down support lies, and the unit is
					// queued for the rest of the fall.
					unit->beginStep(DIR_DOWN, from - Position(0, 0, 1), below, true);
					_battle->queueFallingUnit(unit);
				}
			}
			else
			{
				for (int x = size - 1; x >= 0; --x)
					for (int y = size - 1; y >= 0; --y)
					{
						MapTile *covered = _battle->tileAt(from + Position(x, y, 0));
						if (covered != nullptr && covered->getUnit() == unit)
							covered->setUnit(nullptr);
					}
				unit->setPosition(Position(from.x, from.y, level));
				unit->setLastPosition(from);
			}
		}
	}

	Position rest = tile->getPosition();
	while (rest.z > 0 && !supports(*_battle, rest))
		--rest.z;
	MapTile *landing = _battle->tileAt(rest);
	for (CombatItem *item : tile->getItems())
	{
		CombatUnit *body = item->getUnit();
		if (body != nullptr && body->getPosition() == tile->getPosition())
		{
			// Saved before the move overwrites it.
			body->setLastPosition(body->getPosition());
			body->setPosition(rest);
		}
		if (landing != tile)
		{
			landing->getItems().push_back(item);
			item->setTile(landing);
		}
	}
	// With landing equal to tile nothing was copied, and clearing would lose the items.
	if (landing != tile)
		tile->getItems().clear();
	return landing;
}

}
