/*
 * Turns mouse clicks on the inventory into item moves. A left click picks up, puts down, stacks or
 * loads; with Ctrl it sends the item straight to another section; a right click lets go of the
 * held item, primes a grenade or leaves the screen. These paths share _heldItem and _stackCounts,
 * the item count of each ground cell, which has to follow items on and off the ground. Space and
 * ammunition are tested first, time units are spent next and the item moves last, so a refused
 * move costs nothing.
 */
#include <algorithm>
#include <cmath>
#include <SDL.h>
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/State.h"
#include "Inventory.h"
#include "PrimeGrenadeState.h"
#include "Resources/Audio/Sound.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "WarningMessage.h"

namespace Orvane
{

namespace
{

// The slot width serves both directions below, so the sums need cells as high as they are wide.
const int CELL = RuleInventory::SLOT_W;
const int FIREARM = 1, MELEE = 3, GRENADE = 4, PROXIMITY_GRENADE = 5, MIND_PROBE = 8, PSI_AMP = 9, BODY = 11;

// An item in no section counts as not on the ground.
bool onGround(const CombatItem *item)
{
	return item->getSlot() != nullptr && item->getSlot()->getType() == RuleInventory::GROUND;
}

bool ctrlHeld()
{
	return (SDL_GetModState() & KMOD_CTRL) != 0;
}

/// Where a quick move from the ground sends the item.
std::string quickTarget(const RuleItem *rule)
{
	// Other types go by height: a grenade 1 cell high is sent to the belt, an item 3 cells high to
	// the backpack. The caller tries further sections when this one has no room.
	switch (rule->getBattleType())
	{
	case FIREARM:
		return "STR_RIGHT_HAND";
	case MELEE:
	case MIND_PROBE:
	case PSI_AMP:
	case BODY:
		return "STR_LEFT_HAND";
	default:
		return rule->getInventoryHeight() < 3 ? "STR_BELT" : "STR_BACK_PACK";
	}
}

}

void Inventory::warn(const std::string &key)
{
	// The key is kept rather than the translation, so getLastWarning does not depend on the
	// language. Before setFonts has given a language, the strip shows the key itself.
	_lastWarning = key;
	_warning->showMessage(_lang != nullptr ? std::wstring(_lang->lookup(key)) : std::wstring(key.begin(), key.end()));
}

void Inventory::playSound(int index) const
{
	Sound *sound = _pack != nullptr ? _pack->getSound("BATTLE.CAT", index) : nullptr;
	if (sound != nullptr)
		sound->play();
}

bool Inventory::payMove(const CombatItem *item, const RuleInventory *target)
{
	if (!_movesCostTimeUnits)
		return true;
	// An item that lies in no section has no distance to pay for, so its move costs 0.
	const int cost = item->getSlot() != nullptr ? item->getSlot()->getMoveCost(target) : 0;
	if (_unit->spendTU(cost))
		return true;
	warn("STR_NOT_ENOUGH_TIME_UNITS");
	return false;
}

RuleInventory *Inventory::sectionById(const std::string &id) const
{
	for (RuleInventory *section : _sectionList)
	{
		if (section->getId() == id)
			return section;
	}
	return nullptr;
}

std::vector<std::pair<int, int>> Inventory::placementCells(const RuleInventory *section) const
{
	std::vector<std::pair<int, int>> cells;
	switch (section->getType())
	{
	case RuleInventory::HAND:
		cells.emplace_back(0, 0);
		break;
	case RuleInventory::GROUND:
	{
		// The cells start at the scrolled column: with 20 columns scrolled away the first one is
		// (20, 0). At least one column is offered, but a section too low for a full row gives no
		// cells.
		const int columns = std::max(1, (WIDTH - section->getX()) / CELL);
		const int rows = std::max(0, (HEIGHT - section->getY()) / CELL);
		for (int r = 0; r < rows; ++r)
			for (int c = 0; c < columns; ++c)
				cells.emplace_back(_groundScrollColumn + c, r);
		break;
	}
	default:
		// Row by row, whatever order the rules list the slots in.
		for (const RuleSlot &slot : section->getSlots())
			cells.emplace_back(slot.x, slot.y);
		// Sorts by row, then by column: slots listed as (1,0), (0,1), (0,0) are tried as (0,0),
		// (1,0), (0,1).
		std::stable_sort(cells.begin(), cells.end(), [](const std::pair<int, int> &a, const std::pair<int, int> &b) {
			return a.second != b.second ? a.second < b.second : a.first < b.first;
		});
		break;
	}
	return cells;
}

// Fails without touching the item when the section or the unit is null, when no cell takes the
// item or when the time units do not suffice. The warning keeps the caller's text unless payment
// was the obstacle.
bool Inventory::autoPlace(RuleInventory *section, CombatItem *item, std::string &warning)
{
	if (section == nullptr || _unit == nullptr)
		return false;
	const int cost = item->getSlot() != nullptr ? item->getSlot()->getMoveCost(section) : 0;
	for (const auto &cell : placementCells(section))
	{
		if (overlapsItem(_unit, item, section, cell.first, cell.second)
			|| !section->itemFits(item->getRules(), cell.first, cell.second))
			continue;
		// Payment is the last test because spendTU takes the units when it succeeds; asked
		// earlier, it would charge for cells that turn out to be taken.
		if (_movesCostTimeUnits && !_unit->spendTU(cost))
		{
			warning = "STR_NOT_ENOUGH_TIME_UNITS";
			continue;
		}
		placeItem(item, section, cell.first, cell.second);
		playSound(DROP_SOUND);
		drawContents();
		return true;
	}
	return false;
}

bool Inventory::unloadHeldWeapon()
{
	CombatItem *weapon = _heldItem;
	if (weapon == nullptr || _unit == nullptr)
		return false;
	CombatItem *clip = weapon->getAmmoItem();
	// A weapon that uses no ammunition, or is its own, ends the attempt silently; the notice is
	// for one that could hold a clip.
	if (clip == nullptr && !weapon->getRules()->getCompatibleAmmo().empty())
		warn("STR_NO_AMMUNITION_LOADED");
	if (clip == nullptr || clip == weapon)
		return false;
	// Both hands are needed, one for the clip and one for the weapon. The weapon itself may
	// already be in a hand, so it does not count as an obstacle.
	for (const CombatItem *item : _unit->getInventory())
	{
		if (item != weapon && item->getSlot() != nullptr && item->getSlot()->getType() == RuleInventory::HAND)
		{
			warn("STR_BOTH_HANDS_MUST_BE_EMPTY");
			return false;
		}
	}
	RuleInventory *left = sectionById("STR_LEFT_HAND"), *right = sectionById("STR_RIGHT_HAND");
	if (left == nullptr || right == nullptr)
		return false;
	if (_movesCostTimeUnits && !_unit->spendTU(UNLOAD_COST))
	{
		warn("STR_NOT_ENOUGH_TIME_UNITS");
		return false;
	}
	// A loaded clip belongs to no one, whatever section it was filed under (a clip loaded at
	// deployment keeps the right hand's): the unit takes it before it goes to the hand.
	if (clip->getOwner() != _unit)
		clip->moveToOwner(_unit);
	placeItem(clip, left, 0, 0);
	placeItem(weapon, right, 0, 0);
	weapon->setAmmoItem(nullptr);
	setHeldItem(nullptr);
	return true;
}

void Inventory::onMouseClick(InputEvent *action, State *state)
{
	const Uint8 button = action->getDetails()->button.button;
	// Mouse positions are made relative to this widget, which is what sectionAt and the held
	// picture work with.
	const int px = static_cast<int>(std::floor(action->getAbsoluteMouseX())) - getX();
	const int py = static_cast<int>(std::floor(action->getAbsoluteMouseY())) - getY();
	if (button == SDL_BUTTON_LEFT)
	{
		if (_unit == nullptr)
			return;
		// The held picture follows the pointer even when no motion came before the click.
		_heldPicture->setX(px - _heldPicture->getWidth() / 2);
		_heldPicture->setY(py - _heldPicture->getHeight() / 2);
		if (_heldItem == nullptr)
			pickUp(px, py, ctrlHeld());
		else
			dropHeld(px, py);
	}
	else if (button == SDL_BUTTON_RIGHT)
	{
		if (_heldItem != nullptr)
		{
			// It was taken off its stack when picked up.
			if (onGround(_heldItem))
				++_stackCounts[{_heldItem->getSlotX(), _heldItem->getSlotY()}];
			setHeldItem(nullptr);
		}
		else if (!_outsideBattleScreen || Options::includePrimeStateInSavedLayout)
		{
			// With nothing held, the right button closes the top screen while moves cost time
			// units and primes grenades while they are free.
			if (_movesCostTimeUnits)
			{
				if (State::game != nullptr)
					State::game->popState();
			}
			else
				togglePriming(px, py);
		}
	}
	// Called last, so that whatever the base class does with the click finds the move finished.
	InteractiveSurface::onMouseClick(action, state);
}

void Inventory::pickUp(int x, int y, bool quick)
{
	RuleInventory *section = sectionAt(x, y);
	if (section == nullptr)
		return;
	// sectionAt leaves out the scrolled columns, while items store their full column: visible cell
	// 3 with 20 columns scrolled away is column 23.
	if (section->getType() == RuleInventory::GROUND)
		x += _groundScrollColumn;
	CombatItem *item = _unit->getItemBySlot(section, x, y);
	// A weapon that is part of its unit never leaves it, by either kind of pick-up.
	if (item == nullptr || item->getRules()->isFixed())
		return;
	if (!quick)
	{
		setHeldItem(item);
		if (item->getFuseTimer() >= 0)
			warn("STR_GRENADE_IS_ACTIVATED");
		return;
	}
	quickMove(item);
}

void Inventory::quickMove(CombatItem *item)
{
	if (_ground == nullptr)
		return;
	// Towards the ground the item is paid for and put at (0, 0) as a stopgap, whatever lies there.
	if (!onGround(item))
	{
		if (!payMove(item, _ground))
			return;
		placeItem(item, _ground, 0, 0);
		playSound(DROP_SOUND);
		// The layout finds the item its real cell.
		layOutGround(false);
		return;
	}
	// The cell is noted and the count lowered before autoPlace, which redraws the contents on
	// success and changes the item's position. If no section takes the item, the count is put
	// back.
	const std::pair<int, int> cell(item->getSlotX(), item->getSlotY());
	auto count = _stackCounts.find(cell);
	if (count != _stackCounts.end() && count->second > 0)
		--count->second;
	std::string warning = "STR_NOT_ENOUGH_SPACE";
	bool placed = autoPlace(sectionById(quickTarget(item->getRules())), item, warning);
	// A section's move cost depends on the target, so one that is cheaper or roomier may still
	// accept the item after the preferred one refused.
	for (size_t i = 0; !placed && i < _sectionList.size(); ++i)
	{
		if (_sectionList[i]->getType() != RuleInventory::GROUND)
			placed = autoPlace(_sectionList[i], item, warning);
	}
	if (!placed)
	{
		++_stackCounts[cell];
		warn(warning);
	}
}

void Inventory::dropHeld(int px, int py)
{
	const RuleItem *rule = _heldItem->getRules();
	// Finds the middle of the item's top-left cell. An item smaller than a hand is centred in the
	// held picture, so one that is a cell narrower starts CELL / 2 further in, plus CELL / 2 to
	// reach the cell's middle.
	int x = _heldPicture->getX() + CELL / 2 + (RuleInventory::HAND_W - rule->getInventoryWidth()) * CELL / 2;
	int y = _heldPicture->getY() + CELL / 2 + (RuleInventory::HAND_H - rule->getInventoryHeight()) * CELL / 2;
	RuleInventory *section = sectionAt(x, y);
	if (section != nullptr)
	{
		const bool ground = section->getType() == RuleInventory::GROUND;
		if (ground)
			x += _groundScrollColumn;
		CombatItem *occupant = _unit->getItemBySlot(section, x, y);
		const bool stackable = ground && occupant != nullptr && stacksWith(occupant, _heldItem);
		// The held item keeps its old cell until it is placed, so it can be its own occupant when
		// put back where it was. Any other occupant that it cannot stack with is treated as a
		// weapon to load.
		if (occupant == nullptr || occupant == _heldItem || stackable)
		{
			if (!overlapsItem(_unit, _heldItem, section, x, y) && section->itemFits(rule, x, y))
			{
				if (!payMove(_heldItem, section))
					return;
				placeItem(_heldItem, section, x, y);
				if (ground)
					++_stackCounts[{x, y}];
				setHeldItem(nullptr);
				playSound(DROP_SOUND);
			}
			else if (stackable)
				joinStack(section, occupant);
		}
		else
			loadInto(occupant);
		return;
	}
	// Off every section at the picture's corner: the pointer itself may be on a ground stack.
	section = sectionAt(px, py);
	if (section == nullptr || section->getType() != RuleInventory::GROUND)
		return;
	CombatItem *occupant = _unit->getItemBySlot(section, px + _groundScrollColumn, py);
	if (occupant != nullptr && stacksWith(occupant, _heldItem))
		joinStack(section, occupant);
}

void Inventory::joinStack(RuleInventory *ground, CombatItem *occupant)
{
	if (!payMove(_heldItem, ground))
		return;
	// The occupant's own top-left cell is used, not the one clicked, because the stack counts are
	// kept by top-left cell.
	const int x = occupant->getSlotX(), y = occupant->getSlotY();
	placeItem(_heldItem, ground, x, y);
	++_stackCounts[{x, y}];
	setHeldItem(nullptr);
	playSound(DROP_SOUND);
}

void Inventory::loadInto(CombatItem *weapon)
{
	const std::vector<std::string> &ammo = weapon->getRules()->getCompatibleAmmo();
	// An occupant that takes no ammunition is no weapon to load, so the click does nothing and the
	// item stays held.
	if (ammo.empty())
		return;
	if (std::find(ammo.begin(), ammo.end(), _heldItem->getRules()->getType()) == ammo.end())
	{
		warn("STR_WRONG_AMMUNITION_FOR_THIS_WEAPON");
		return;
	}
	if (weapon->getAmmoItem() != nullptr)
	{
		warn("STR_WEAPON_IS_ALREADY_LOADED");
		return;
	}
	if (_movesCostTimeUnits && !_unit->spendTU(LOAD_COST))
	{
		warn("STR_NOT_ENOUGH_TIME_UNITS");
		return;
	}
	CombatItem *clip = _heldItem;
	// Off the ground or out of the unit's hands: a loaded clip lies nowhere of its own.
	placeItem(clip, nullptr, 0, 0);
	weapon->setAmmoItem(clip);
	setHeldItem(nullptr);
	playSound(LOAD_SOUND);
	if (onGround(weapon))
		layOutGround(false);
}

void Inventory::togglePriming(int x, int y)
{
	if (_unit == nullptr)
		return;
	RuleInventory *section = sectionAt(x, y);
	if (section == nullptr)
		return;
	if (section->getType() == RuleInventory::GROUND)
		x += _groundScrollColumn;
	CombatItem *item = _unit->getItemBySlot(section, x, y);
	if (item == nullptr)
		return;
	const int type = item->getRules()->getBattleType();
	if (type != GRENADE && type != PROXIMITY_GRENADE)
		return;
	// A fuse of -1 means not primed, and 0 or more means primed. A proximity grenade needs no
	// delay and gets 0 at once; an ordinary one opens a screen that is handed the item.
	if (item->getFuseTimer() >= 0)
	{
		item->setFuseTimer(-1);
		warn("STR_GRENADE_IS_DEACTIVATED");
	}
	else if (type == PROXIMITY_GRENADE)
	{
		item->setFuseTimer(0);
		warn("STR_GRENADE_IS_ACTIVATED");
	}
	else if (State::game != nullptr)
		State::game->pushState(new PrimeGrenadeState(nullptr, true, item));
	drawContents();
}

}
