/*
 * Keeps the state of one battle item: who holds it, where it sits, and its rounds, clip, fuse and
 * medical charges. Its links to other objects are bare pointers, saved as ids or names, while
 * loading restores only the plain values. moveToOwner keeps the owner pointer and the unit's
 * inventory in step, which setOwner alone does not do. A weapon that needs no ammunition names
 * itself as its clip, and code that follows the clip has to allow for that.
 */
#include "CombatItem.h"
#include <algorithm>
#include "CombatUnit.h"
#include "MapTile.h"
#include "Position.h"
#include "YamlKeep.h"
#include "Campaign/YamlWrite.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"

namespace Orvane
{

namespace
{

const int BT_FIREARM = 1, BT_AMMO = 2, BT_MELEE = 3, BT_MEDIKIT = 6;

}

CombatItem::CombatItem(const RuleItem *rule, int *idCounter)
	: _id(*idCounter), _rules(rule), _owner(nullptr), _previousOwner(nullptr), _unit(nullptr), _tile(nullptr),
	  _slot(nullptr), _inventoryX(0), _inventoryY(0), _ammoItem(nullptr), _fuseTimer(NOT_PRIMED), _ammoQuantity(0),
	  _painKiller(0), _heal(0), _stimulant(0), _playerProperty(false), _droppedOnAlienTurn(false)
{
	if (rule != nullptr)
	{
		if (rule->getBattleType() == BT_AMMO)
			_ammoQuantity = rule->getClipSize();
		else if (rule->getBattleType() == BT_MEDIKIT)
		{
			_painKiller = rule->getPainKillerQuantity();
			_heal = rule->getHealQuantity();
			_stimulant = rule->getStimulantQuantity();
		}
	}
	++*idCounter;
	// A weapon that takes no ammunition fires from itself.
	if (rule != nullptr && (rule->getBattleType() == BT_FIREARM || rule->getBattleType() == BT_MELEE)
		&& rule->getCompatibleAmmo().empty())
	{
		_ammoQuantity = rule->getClipSize();
		// Pointing at itself makes the weapon count as loaded: setAmmoItem then refuses any
		// change, and a unit's reload passes it over.
		_ammoItem = this;
	}
}

// The id and the links to owner, unit, slot, cell and clip are written by save but not read here,
// since the record holds no pointers to set them from.
void CombatItem::load(const SaveNode &node)
{
	readOrKeep(node, "inventoryX", _inventoryX);
	readOrKeep(node, "inventoryY", _inventoryY);
	readOrKeep(node, "ammoqty", _ammoQuantity);
	readOrKeep(node, "painKiller", _painKiller);
	readOrKeep(node, "heal", _heal);
	readOrKeep(node, "stimulant", _stimulant);
	readOrKeep(node, "fuseTimer", _fuseTimer);
	readOrKeep(node, "droppedOnAlienTurn", _droppedOnAlienTurn);
}

// A missing link is written as -1, a missing slot as the text NULL and a missing cell as (-1, -1,
// -1). A self-powered weapon writes its own id as ammoItem.
void CombatItem::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	writeKey(out, "id", _id);
	writeKey(out, "type", _rules != nullptr ? _rules->getType() : std::string());
	writeKey(out, "owner", _owner != nullptr ? _owner->getId() : -1);
	writeKey(out, "unit", _unit != nullptr ? _unit->getId() : -1);
	writeKey(out, "inventoryslot", _slot != nullptr ? _slot->getId() : std::string("NULL"));
	writeKey(out, "inventoryX", _inventoryX);
	writeKey(out, "inventoryY", _inventoryY);
	writeKey(out, "position", _tile != nullptr ? _tile->getPosition() : Position(-1, -1, -1));
	writeKey(out, "ammoqty", _ammoQuantity);
	writeKey(out, "ammoItem", _ammoItem != nullptr ? _ammoItem->getId() : -1);
	writeKey(out, "painKiller", _painKiller);
	writeKey(out, "heal", _heal);
	writeKey(out, "stimulant", _stimulant);
	writeKey(out, "fuseTimer", _fuseTimer);
	if (_droppedOnAlienTurn)
		writeKey(out, "droppedOnAlienTurn", true);
	out << YAML::EndMap;
}

YAML::Node CombatItem::save() const
{
	return recordNode([this](YAML::Emitter &out) { save(out); });
}

int CombatItem::getAmmoQuantity() const
{
	// A clip size of -1 means unlimited, whatever count is stored; getAmmoQuantityRaw still gives
	// the stored count.
	if (_rules != nullptr && _rules->getClipSize() == -1)
		return 255;
	return _ammoQuantity;
}

void CombatItem::moveToOwner(CombatUnit *unit)
{
	// An item without an owner takes the receiver as its previous owner. The erase below then
	// removes an entry the receiver may already have, so the item is not listed twice.
	_previousOwner = _owner != nullptr ? _owner : unit;
	_owner = unit;
	if (_previousOwner != nullptr)
	{
		std::vector<CombatItem *> &items = _previousOwner->getInventory();
		auto i = std::find(items.begin(), items.end(), this);
		if (i != items.end())
			items.erase(i);
	}
	if (unit != nullptr)
		unit->getInventory().push_back(this);
}

// An item of 2 by 3 at (1, 0) holds columns 1 to 2 and rows 0 to 2. Another placed at (3, 0) only
// touches it, as 3 < 1 + 2 fails.
bool CombatItem::coversCell(int x, int y, const CombatItem *other) const
{
	// An item never blocks its own move to a cell it partly covers now.
	if (other == this)
		return false;
	// One item fills a hand whatever its size, so the coordinates do not count.
	if (_slot != nullptr && _slot->getType() == RuleInventory::HAND)
		return true;
	const int width = _rules->getInventoryWidth(), height = _rules->getInventoryHeight();
	if (other == nullptr)
		return x >= _inventoryX && x < _inventoryX + width && y >= _inventoryY && y < _inventoryY + height;
	const int otherWidth = other->_rules->getInventoryWidth(), otherHeight = other->_rules->getInventoryHeight();
	return x < _inventoryX + width && _inventoryX < x + otherWidth && y < _inventoryY + height
		&& _inventoryY < y + otherHeight;
}

// The order of the tests decides the result: a self-powered weapon refuses even unloading, null
// empties any other weapon, and a loaded weapon must be emptied before it takes a new clip. Only
// the pointer changes here; the clip's owner is left to the caller.
int CombatItem::setAmmoItem(CombatItem *clip)
{
	if (_ammoItem == this)
		return AMMO_REFUSED;
	if (clip == nullptr)
	{
		_ammoItem = nullptr;
		return AMMO_LOADED;
	}
	if (_ammoItem != nullptr)
		return AMMO_ALREADY_LOADED;
	for (const std::string &type : _rules->getCompatibleAmmo())
	{
		if (type == clip->getRules()->getType())
		{
			_ammoItem = clip;
			return AMMO_LOADED;
		}
	}
	return AMMO_REFUSED;
}

}
