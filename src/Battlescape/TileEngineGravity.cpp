#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "TileEngine.h"

namespace Orvane
{

namespace
{

/// Whether nothing holds up what stands in the cell: no floor that bears weight, and no
/// full-height object in the cell below acting as one. Level 0 always holds, so that
/// nothing falls off the bottom of the map.
bool unsupported(const Battlefield &battle, const Position &cell)
{
	if (cell.z <= 0)
		return false;
	const MapTile *tile = battle.tileAt(cell);
	return tile != nullptr && tile->hasNoFloor(battle.tileAt(cell - Position(0, 0, 1)));
}

}

MapTile *TileEngine::dropToFloor(MapTile *tile)
{
	if (tile == nullptr)
		return nullptr;
	CombatUnit *unit = tile->getUnit();
	if (unit == nullptr && tile->getItems().empty())
		return tile;

	if (unit != nullptr)
	{
		const Position start = unit->getPosition();
		const int size = unit->getSize();
		int level = start.z;
		while (level > 0)
		{
			bool falls = true;
			for (int x = 0; x < size && falls; ++x)
			{
				for (int y = 0; y < size && falls; ++y)
					falls = unsupported(*_battle, Position(start.x + x, start.y + y, level));
			}
			if (!falls)
				break;
			--level;
		}
		if (level != start.z)
		{
			const Position down(0, 0, -1);
			const MapTile *below = _battle->tileAt(start + down);
			if (unit->getHealth() > 0 && unit->getStunlevel() < unit->getHealth())
			{
				if (unit->getMovementType() == 1)
				{
					// A flyer holds its height: a step in place, then it stands in the air.
					unit->beginStep(unit->getDirection(), start, below, true);
					unit->setStatus(CombatUnit::STATUS_STANDING);
				}
				else
				{
					// One level a step; the fall state carries on from there.
					unit->beginStep(9, start + down, below, true);
					_battle->queueFallingUnit(unit);
				}
			}
			else
			{
				for (int x = size - 1; x >= 0; --x)
				{
					for (int y = size - 1; y >= 0; --y)
					{
						MapTile *covered = _battle->tileAt(start + Position(x, y, 0));
						if (covered != nullptr && covered->getUnit() == unit)
							covered->setUnit(nullptr);
					}
				}
				const Position landed(start.x, start.y, level);
				unit->setLastPosition(start);
				unit->setPosition(landed);
				unit->setTile(_battle->tileAt(landed));
			}
		}
	}

	const Position from = tile->getPosition();
	Position landing = from;
	while (unsupported(*_battle, landing))
		landing.z--;
	MapTile *rest = _battle->tileAt(landing);
	std::vector<CombatItem *> &items = tile->getItems();
	for (CombatItem *item : items)
	{
		// A body carries along the unconscious (or dead) unit lying in it.
		CombatUnit *body = item->getUnit();
		if (body != nullptr && body->getPosition() == from)
		{
			body->setLastPosition(from);
			body->setPosition(landing);
			if (body->getTile() != nullptr)
				body->setTile(rest);
		}
		if (rest != tile)
			rest->addItem(item, item->getSlot());
	}
	if (rest != tile)
		items.clear();
	return rest;
}

}
