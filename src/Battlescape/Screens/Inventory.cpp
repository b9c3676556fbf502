#include "Inventory.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Rules/RuleInventory.h"

namespace Orvane
{

bool Inventory::overlapsItem(const CombatUnit *unit, const CombatItem *item, const RuleInventory *section, int x,
	int y)
{
	if (section->getType() == RuleInventory::GROUND)
	{
		const MapTile *tile = unit->getTile();
		if (tile == nullptr)
			return false;
		for (const CombatItem *other : tile->getItems())
		{
			if (other->coversCell(x, y, item))
				return true;
		}
		return false;
	}
	for (const CombatItem *other : unit->getInventory())
	{
		if (other->getSlot() == section && other->coversCell(x, y, item))
			return true;
	}
	return false;
}

}
