/*
 * Carries one item's inventory place, ammunition and fuse to and from a save. Saving leaves out
 * values equal to their defaults and loading puts those defaults back before it reads, so the two
 * must agree on them.
 */
#include "LayoutEntry.h"
#include <climits>
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

namespace
{

const char *const NO_AMMO = "NONE";
const int NOT_PRIMED = -1;

}

LayoutEntry::LayoutEntry(const std::string &itemType, const std::string &slot, int slotX, int slotY,
	const std::string &ammoItem, int fuseTimer)
	: _itemType(itemType), _slot(slot), _slotX(slotX), _slotY(slotY), _ammoItem(ammoItem), _fuseTimer(fuseTimer)
{
}

LayoutEntry::~LayoutEntry() = default;

void LayoutEntry::load(const SaveNode &node)
{
	// Unlike the fields below, the item type and slot have no default: an absent key keeps the
	// current value.
	if (const SaveNode &itemType = node["itemType"])
		_itemType = itemType.as<std::string>();
	if (const SaveNode &slot = node["slot"])
		_slot = slot.as<std::string>();
	_slotX = 0;
	readKeyNotNegative(node, "slotX", _slotX);
	_slotY = 0;
	readKeyNotNegative(node, "slotY", _slotY);
	const SaveNode &ammoItem = node["ammoItem"];
	_ammoItem = ammoItem && ammoItem.IsScalar() ? ammoItem.as<std::string>() : NO_AMMO;
	_fuseTimer = NOT_PRIMED;
	readKeyInRange(node, "fuseTimer", _fuseTimer, NOT_PRIMED, INT_MAX);
}

void LayoutEntry::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	writeKey(out, "itemType", _itemType);
	writeKey(out, "slot", _slot);
	if (_slotX != 0)
		writeKey(out, "slotX", _slotX);
	if (_slotY != 0)
		writeKey(out, "slotY", _slotY);
	if (_ammoItem != NO_AMMO)
		writeKey(out, "ammoItem", _ammoItem);
	// A fuse of 0 is a real value and is written; only negative ones, such as NOT_PRIMED, are left
	// out.
	if (_fuseTimer >= 0)
		writeKey(out, "fuseTimer", _fuseTimer);
	out << YAML::EndMap;
}

}
