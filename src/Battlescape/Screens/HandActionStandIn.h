#pragma once
#include <string>
#include <vector>

namespace Orvane
{

class BattlescapeGame;
class BattlescapeState;
class CombatItem;
class CombatUnit;

/// Until the battle's action menu exists, the use-hand keys and buttons step through the
/// actions the hand's item offers, in the menu's order, each named with its accuracy and cost on
/// the tooltip line over the panel; the chosen one waits for its target as the menu's choice would, and
/// the next map click is the target. A press after the last action ends the targeting.
class HandActionStandIn
{
public:
	/// The kinds of action the unit can take with the item, in the menu's order: throw,
	/// the launch of a guided missile or the auto, snap and aimed shots the rule has an
	/// accuracy for, and the psionic attacks of a psi amp for a unit with psionic skill.
	static std::vector<int> kinds(const CombatUnit *unit, const CombatItem *item);
	/// The item's first kind becomes the controller's current action; false when it offers
	/// none.
	static bool begin(BattlescapeState &screen, BattlescapeGame &game, CombatUnit *unit, CombatItem *item);
	/// While the selected unit targets with the item in that hand: its next kind, or the end
	/// of the targeting after the last. False, changing nothing, for any other targeting.
	static bool next(BattlescapeState &screen, BattlescapeGame &game, CombatUnit *unit, const std::string &slot);

private:
	static void choose(BattlescapeState &screen, BattlescapeGame &game, int kind);
};

}
