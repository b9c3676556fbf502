#include "LayoutEntry.h"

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
	const YAML::Node slotX = node["slotX"];
	_slotX = slotX ? slotX.as<int>() : 0;
	const YAML::Node slotY = node["slotY"];
	_slotY = slotY ? slotY.as<int>() : 0;
	const YAML::Node ammoItem = node["ammoItem"];
	_ammoItem = ammoItem && ammoItem.IsScalar() ? ammoItem.as<std::string>() : NO_AMMO;
	const YAML::Node fuseTimer = node["fuseTimer"];
	_fuseTimer = fuseTimer ? fuseTimer.as<int>() : NOT_PRIMED;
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
