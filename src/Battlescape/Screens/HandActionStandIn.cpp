/*
 * Steps the controller's current action through the kinds of use an item offers. kinds builds the
 * ordered list, begin takes its first entry, and next finds the current type in a fresh list and
 * moves one on or ends the targeting. Both hand the chosen kind to choose, which fills the shared
 * UnitAction and updates the markers, launch button, tooltip and cursor. The action's actor and
 * weapon must be set before choose runs.
 */
#include "HandActionStandIn.h"
#include <algorithm>
#include "BattlescapeState.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/UnitAction.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/TranslatedText.h"
#include "Rules/RuleItem.h"
#include "Widgets/Text.h"

namespace Orvane
{

namespace
{

const int BT_FIREARM = 1, BT_PSI_AMP = 9;

// Kinds without a case of their own read as the panic attack, so a kind added to kinds needs a
// case here.
const char *nameOf(int kind)
{
	switch (kind)
	{
	case UnitAction::THROW: return "STR_THROW";
	case UnitAction::AUTO_SHOT: return "STR_AUTO_SHOT";
	case UnitAction::SNAP_SHOT: return "STR_SNAP_SHOT";
	case UnitAction::AIMED_SHOT: return "STR_AIMED_SHOT";
	case UnitAction::LAUNCH_MISSILE: return "STR_LAUNCH_MISSILE";
	case UnitAction::MIND_CONTROL: return "STR_MIND_CONTROL";
	default: return "STR_PANIC_UNIT";
	}
}

}

// A firearm that is not fixed, with accuracies auto 0, snap 60 and aimed 110, gives throw, snap
// shot, aimed shot. A missing item or rule gives an empty list.
std::vector<int> HandActionStandIn::kinds(const CombatUnit *unit, const CombatItem *item)
{
	std::vector<int> found;
	const RuleItem *rule = item != nullptr ? item->getRules() : nullptr;
	if (rule == nullptr)
		return found;
	if (!rule->isFixed())
		found.push_back(UnitAction::THROW);
	if (rule->getBattleType() == BT_FIREARM)
	{
		const CombatItem *clip = item->getAmmoItem();
		// Either the weapon or its loaded clip can make it a guided launcher, and the launch then
		// replaces the three shots.
		if (rule->isWaypoint() || (clip != nullptr && clip->getRules() != nullptr && clip->getRules()->isWaypoint()))
			found.push_back(UnitAction::LAUNCH_MISSILE);
		else
		{
			if (rule->getAccuracyAuto() != 0)
				found.push_back(UnitAction::AUTO_SHOT);
			if (rule->getAccuracySnap() != 0)
				found.push_back(UnitAction::SNAP_SHOT);
			if (rule->getAccuracyAimed() != 0)
				found.push_back(UnitAction::AIMED_SHOT);
		}
	}
	else if (rule->getBattleType() == BT_PSI_AMP && unit != nullptr && unit->getStats().psiSkill > 0)
	{
		found.push_back(UnitAction::MIND_CONTROL);
		found.push_back(UnitAction::PANIC_UNIT);
	}
	return found;
}

// Waypoints, markers and the result message of the previous kind are dropped first, so they can't
// carry over into the new one. The cursor is updated last, once the type and the targeting flag
// are in place.
void HandActionStandIn::choose(BattlescapeState &screen, BattlescapeGame &game, int kind)
{
	UnitAction &action = game.getCurrentAction();
	CombatUnit *unit = action.actor;
	action.type = kind;
	action.tuCost = unit->getActionTUs(kind, action.weapon);
	action.choosingTarget = true;
	action.waypoints.clear();
	action.resultMessage.clear();
	screen.getWaypointMarkers().clear();
	screen.showLaunchButton(false);

	const Language *language = State::game->getLanguage();
	std::wstring readOut = language->lookup(nameOf(kind)).text();
	// Tests the shots as a range, so snap has to stay between auto and aimed in the enumeration.
	// The psionic attacks show their cost alone.
	if (kind == UnitAction::THROW || (kind >= UnitAction::AUTO_SHOT && kind <= UnitAction::AIMED_SHOT)
		|| kind == UnitAction::LAUNCH_MISSILE)
	{
		const int accuracy = kind == UnitAction::THROW ? int(unit->getThrowingAccuracy())
													   : unit->getFiringAccuracy(kind, action.weapon);
		readOut += L"  " + language->lookup("STR_ACCURACY_SHORT").withArg(Text::formatPercentage(accuracy)).text();
	}
	readOut += L"  " + language->lookup("STR_TIME_UNITS_SHORT").withArg(action.tuCost).text();
	screen.getTooltipLine()->setText(readOut);
	game.updateCursorForAction();
}

bool HandActionStandIn::begin(BattlescapeState &screen, BattlescapeGame &game, CombatUnit *unit, CombatItem *item)
{
	const std::vector<int> offered = kinds(unit, item);
	UnitAction &action = game.getCurrentAction();
	// The weapon is recorded even when nothing is offered; the actor and the type then stay as
	// they were.
	action.weapon = item;
	if (offered.empty() || unit == nullptr)
		return false;
	action.actor = unit;
	choose(screen, game, offered.front());
	return true;
}

bool HandActionStandIn::next(BattlescapeState &screen, BattlescapeGame &game, CombatUnit *unit, const std::string &slot)
{
	UnitAction &action = game.getCurrentAction();
	// The unit is tested for null before its hand is asked for the item.
	if (!action.choosingTarget || unit == nullptr || action.actor != unit || action.weapon == nullptr
		|| action.weapon != unit->getItem(slot))
		return false;
	const std::vector<int> offered = kinds(unit, action.weapon);
	// In a list of throw, snap, aimed, a current snap leads to aimed, and aimed leads to the end.
	// A type no longer offered also ends the targeting, and the check keeps the end iterator from
	// being advanced.
	auto at = std::find(offered.begin(), offered.end(), action.type);
	if (at != offered.end())
		++at;
	if (at == offered.end())
	{
		// Past the last action the hand is put down.
		action.waypoints.clear();
		screen.getWaypointMarkers().clear();
		screen.showLaunchButton(false);
		action.choosingTarget = false;
		action.type = UnitAction::NONE;
		screen.getTooltipLine()->setText(L"");
		game.updateCursorForAction();
		return true;
	}
	choose(screen, game, *at);
	return true;
}

}
