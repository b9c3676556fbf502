#pragma once

namespace Orvane
{

class CombatItem;
class CombatUnit;
class RuleInventory;

/// A unit's inventory as the inventory screen shows it. The tests of where an item may go
/// need no widget: the squad's equipping runs them before any screen exists.
class Inventory
{
public:
	/// Whether the item, with its top-left cell at (x, y) of the section, would overlap an
	/// item already there: on the ground, the items of the unit's cell (none when it stands
	/// on none); elsewhere, what the unit carries in that section. The item never overlaps
	/// itself; whatever is already in a hand overlaps anything put into that hand.
	static bool overlapsItem(const CombatUnit *unit, const CombatItem *item, const RuleInventory *section, int x,
		int y);
};

}
