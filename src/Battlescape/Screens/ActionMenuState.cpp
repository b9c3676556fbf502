/*
 * Turns the item in a unit's hand into a list of possible actions, and a click on one into a
 * filled-in unit action. The constructor makes hidden entries, then reads the weapon's rules and
 * has addEntry reveal one for each action with its accuracy and cost. A click copies the entry's
 * action and cost into the shared action, then asks for a target, looks one up at once, opens a
 * further screen or leaves a refusal in resultMessage. The action is held by pointer, so it must
 * outlive the menu.
 */
#include "ActionMenuState.h"
#include "ActionMenuItem.h"
#include "MedikitState.h"
#include "PrimeGrenadeState.h"
#include "ScannerState.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/Pathfinding.h"
#include "Battlescape/TileEngine.h"
#include "Battlescape/UnitAction.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Rules/RuleItem.h"
#include "Widgets/Text.h"

namespace Orvane
{

namespace
{

// Compared with the plain int from RuleItem::getBattleType(), so a number that differs from the
// rules makes the entry silently disappear.
const int BT_FIREARM = 1, BT_MELEE = 3, BT_GRENADE = 4, BT_PROXIMITY = 5, BT_MEDIKIT = 6, BT_SCANNER = 7,
		  BT_MINDPROBE = 8, BT_PSIAMP = 9;
/// The damage type of a stun weapon.
const int DT_STUN = 6;

// Null without a game, a campaign or a battle, so callers have one pointer to test.
Battlefield *currentBattle()
{
	Campaign *campaign = State::game != nullptr ? State::game->getCampaign() : nullptr;
	return campaign != nullptr ? campaign->getBattle() : nullptr;
}

}

ActionMenuState::ActionMenuState(UnitAction *action, int x, int y) : State(false), _action(action)
{
	if (Battlefield *battle = currentBattle())
		battle->applyPalette(this);
	// All entries are made before the weapon is looked at, because resize and the click handler
	// walk the whole array without testing for null.
	for (int i = 0; i < ENTRIES; ++i)
	{
		_entries[size_t(i)] = new ActionMenuItem(i, x, y);
		add(_entries[size_t(i)]);
		_entries[size_t(i)]->setVisible(false);
		_entries[size_t(i)]->setClickHandler(InputHandler(&ActionMenuState::onEntryClick), SDL_BUTTON_LEFT);
	}

	const CombatItem *weapon = _action->weapon;
	if (weapon == nullptr)
		return;
	const RuleItem *rule = weapon->getRules();
	const int type = rule->getBattleType();
	// Entries fill up in the order of these calls. A loose firearm with three fire modes and a
	// melee cost gets throw at index 0, auto 1, snap 2, aimed 3 and hit 4.
	if (!rule->isFixed())
		addEntry(UnitAction::THROW, "STR_THROW");
	// A fuse timer of -1 is what offers priming; any other value, 0 included, leaves the entry
	// out.
	if ((type == BT_GRENADE || type == BT_PROXIMITY) && weapon->getFuseTimer() == -1)
		addEntry(UnitAction::PRIME_GRENADE, "STR_PRIME_GRENADE");
	if (type == BT_FIREARM)
	{
		const CombatItem *clip = weapon->getAmmoItem();
		// A waypoint rule on either the weapon or its loaded clip replaces the three ordinary
		// shots with the launch.
		if (rule->isWaypoint() || (clip != nullptr && clip->getRules()->isWaypoint()))
			addEntry(UnitAction::LAUNCH_MISSILE, "STR_LAUNCH_MISSILE");
		else
		{
			if (rule->getAccuracyAuto() != 0)
				addEntry(UnitAction::AUTO_SHOT, "STR_AUTO_SHOT");
			if (rule->getAccuracySnap() != 0)
				addEntry(UnitAction::SNAP_SHOT, "STR_SNAP_SHOT");
			if (rule->getAccuracyAimed() != 0)
				addEntry(UnitAction::AIMED_SHOT, "STR_AIMED_SHOT");
		}
	}
	// The melee cost heads this chain: a medi-kit or psi-amp with one gets the hit entry instead
	// of its own use. The firearm block above is separate, so a firearm can have shots and a hit.
	if (rule->getTUMelee() != 0)
	{
		const bool stun = type == BT_MELEE && rule->getDamageType() == DT_STUN;
		addEntry(UnitAction::HIT_MELEE, stun ? "STR_STUN" : "STR_HIT_MELEE");
	}
	else if (type == BT_MEDIKIT)
		addEntry(UnitAction::USE_ITEM, "STR_USE_MEDI_KIT");
	else if (type == BT_SCANNER)
		addEntry(UnitAction::USE_ITEM, "STR_USE_SCANNER");
	else if (type == BT_PSIAMP)
	{
		if (_action->actor != nullptr && _action->actor->getStats().psiSkill > 0)
		{
			addEntry(UnitAction::MIND_CONTROL, "STR_MIND_CONTROL");
			addEntry(UnitAction::PANIC_UNIT, "STR_PANIC_UNIT");
		}
	}
	else if (type == BT_MINDPROBE)
		addEntry(UnitAction::USE_ITEM, "STR_USE_MIND_PROBE");
}

// The cost is stored in the entry as a number besides its text, and onEntryClick takes that
// number, so the action carries the cost the menu displayed. Without an actor the accuracy is
// blank and the cost 0.
void ActionMenuState::addEntry(int kind, const std::string &name)
{
	if (_used >= ENTRIES)
		return;
	const CombatUnit *actor = _action->actor;
	const CombatItem *weapon = _action->weapon;
	const Language *lang = game->getLanguage();
	std::wstring accuracy;
	switch (kind)
	{
	case UnitAction::THROW:
	case UnitAction::AUTO_SHOT:
	case UnitAction::SNAP_SHOT:
	case UnitAction::AIMED_SHOT:
	case UnitAction::HIT_MELEE:
	case UnitAction::LAUNCH_MISSILE:
		if (actor != nullptr)
		{
			const int percent = kind == UnitAction::THROW ? int(actor->getThrowingAccuracy())
														  : actor->getFiringAccuracy(kind, weapon);
			accuracy = lang->lookup("STR_ACCURACY_SHORT").withArg(Text::formatPercentage(percent));
		}
		break;
	default:
		break;
	}
	const int tu = actor != nullptr ? actor->getActionTUs(kind, weapon) : 0;
	const std::wstring cost = lang->lookup("STR_TIME_UNITS_SHORT").withArg(tu);
	ActionMenuItem *entry = _entries[size_t(_used++)];
	entry->setEntry(kind, lang->lookup(name), accuracy, cost, tu);
	entry->setVisible(true);
}

// Callers go on reading _action afterwards, so popState has to leave this object alive until the
// handler returns.
void ActionMenuState::close()
{
	game->popState();
}

// Both places need a unit that takes fatal wounds. The search in front also writes the cell it
// finds into _action->target.
CombatUnit *ActionMenuState::findPatient()
{
	Battlefield *battle = currentBattle();
	CombatUnit *actor = _action->actor;
	if (battle == nullptr || actor == nullptr)
		return nullptr;
	for (CombatUnit *unit : battle->getUnits())
		if (unit != actor && unit->getPosition() == actor->getPosition()
			&& unit->getStatus() == CombatUnit::STATUS_UNCONSCIOUS && unit->takesFatalWounds())
			return unit;
	TileEngine *engine = battle->getTileEngine();
	if (engine == nullptr)
		return nullptr;
	engine->findMeleeTarget(actor->getDirection(), actor->getPosition(), actor, nullptr, &_action->target);
	const MapTile *tile = battle->tileAt(_action->target);
	if (tile != nullptr && tile->getUnit() != nullptr && tile->getUnit()->takesFatalWounds())
		return tile->getUnit();
	return nullptr;
}

void ActionMenuState::onEntryClick(InputEvent *action)
{
	Battlefield *battle = currentBattle();
	if (battle != nullptr && battle->getPathfinding() != nullptr && battle->getPathfinding()->isPreviewShown())
		battle->getPathfinding()->hidePreview();
	// The entries share one handler, so the sender's address tells which was clicked. Another
	// sender leaves the action unchanged.
	const ActionMenuItem *chosen = nullptr;
	for (const ActionMenuItem *entry : _entries)
		if (action->getSender() == entry)
			chosen = entry;
	if (chosen == nullptr)
		return;
	_action->type = chosen->getAction();
	_action->tuCost = chosen->getTimeUnits();
	const RuleItem *rule = _action->weapon->getRules();
	CombatUnit *actor = _action->actor;
	switch (_action->type)
	{
	case UnitAction::PRIME_GRENADE:
		// A proximity grenade needs no timer screen: its fuse is 0 at once. For other grenades the
		// timer screen goes on top of this menu, which stays on the stack.
		if (rule->getBattleType() == BT_PROXIMITY)
		{
			_action->primeFuse = 0;
			close();
		}
		else
			game->pushState(new PrimeGrenadeState(_action, false, nullptr));
		return;
	case UnitAction::USE_ITEM:
		if (rule->getBattleType() == BT_MEDIKIT)
		{
			CombatUnit *patient = findPatient();
			// The menu must go before the next screen is pushed, or popState would take off that
			// screen instead.
			close();
			if (patient != nullptr)
				game->pushState(new MedikitState(patient, _action));
			else
				_action->resultMessage = "STR_THERE_IS_NO_ONE_THERE";
			return;
		}
		if (rule->getBattleType() == BT_SCANNER)
		{
			close();
			// The scanner's cost is paid on opening; the medi-kit above opens without paying here.
			if (actor->spendTU(_action->tuCost))
				game->pushState(new ScannerState(_action));
			else
				_action->resultMessage = "STR_NOT_ENOUGH_TIME_UNITS";
			return;
		}
		break;
	case UnitAction::LAUNCH_MISSILE:
	{
		const CombatItem *clip = _action->weapon->getAmmoItem();
		// Time units are tested before ammunition, so a unit short of both is told about time
		// units. They are compared here, not spent. A clip size of -1 skips the count of rounds
		// left.
		if (actor->getTU() < _action->tuCost)
			_action->resultMessage = "STR_NOT_ENOUGH_TIME_UNITS";
		else if (clip == nullptr || (clip->getRules()->getClipSize() != -1 && clip->getAmmoQuantityRaw() == 0))
			_action->resultMessage = "STR_NO_AMMUNITION_LOADED";
		else
			_action->choosingTarget = true;
		close();
		return;
	}
	case 8:
	case UnitAction::HIT_MELEE:
	{
		TileEngine *engine = battle != nullptr ? battle->getTileEngine() : nullptr;
		if (engine == nullptr
			|| !engine->findMeleeTarget(actor->getDirection(), actor->getPosition(), actor, nullptr, &_action->target))
			_action->resultMessage = "STR_THERE_IS_NO_ONE_THERE";
		close();
		return;
	}
	default:
		break;
	}
	// Actions not settled above, such as the mind probe's, still need a target to be chosen.
	_action->choosingTarget = true;
	close();
}

void ActionMenuState::handle(InputEvent *action)
{
	State::handle(action);
	const SDL_Event *ev = action->getDetails();
	if ((ev->type == SDL_MOUSEBUTTONDOWN && ev->button.button == SDL_BUTTON_RIGHT)
		|| (ev->type == SDL_KEYDOWN
			&& (ev->key.keysym.sym == Options::keyCancel || ev->key.keysym.sym == Options::keyBattleUseLeftHand
				|| ev->key.keysym.sym == Options::keyBattleUseRightHand)))
	{
		// A choice made by this very event has already closed the menu.
		if (game->getStates().empty() || game->getStates().back() == this)
			close();
	}
}

// The entries follow the battle panel, which is centred and sits at the bottom: growth of 100 by
// 40 moves them 50 right and 40 down.
void ActionMenuState::resize(int &dX, int &dY)
{
	for (ActionMenuItem *entry : _entries)
	{
		entry->setX(entry->getX() + dX / 2);
		entry->setY(entry->getY() + dY);
	}
}

}
