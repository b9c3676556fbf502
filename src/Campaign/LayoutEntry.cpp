#include "LayoutEntry.h"
#include <climits>
#include "YamlRead.h"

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

void LayoutEntry::load(const YAML::Node &node)
{
	if (const YAML::Node itemType = node["itemType"])
		_itemType = itemType.as<std::string>();
	if (const YAML::Node slot = node["slot"])
		_slot = slot.as<std::string>();
	_slotX = 0;
	readKeyNotNegative(node, "slotX", _slotX);
	_slotY = 0;
	readKeyNotNegative(node, "slotY", _slotY);
	const YAML::Node ammoItem = node["ammoItem"];
	_ammoItem = ammoItem && ammoItem.IsScalar() ? ammoItem.as<std::string>() : NO_AMMO;
	_fuseTimer = NOT_PRIMED;
	readKeyInRange(node, "fuseTimer", _fuseTimer, NOT_PRIMED, INT_MAX);
}

YAML::Node LayoutEntry::save() const
{
	YAML::Node node;
	node["itemType"] = _itemType;
	node["slot"] = _slot;
	if (_slotX != 0)
		node["slotX"] = _slotX;
	if (_slotY != 0)
		node["slotY"] = _slotY;
	if (_ammoItem != NO_AMMO)
		node["ammoItem"] = _ammoItem;
	if (_fuseTimer >= 0)
		node["fuseTimer"] = _fuseTimer;
	return node;
}

}
