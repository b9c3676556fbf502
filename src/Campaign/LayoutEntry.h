#pragma once
#include <string>
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"

namespace Orvane
{

/// Where one item sat in a soldier's inventory, so the next mission can hand it back there.
class LayoutEntry
{
public:
	LayoutEntry(const std::string &itemType, const std::string &slot, int slotX, int slotY,
		const std::string &ammoItem, int fuseTimer);
	virtual ~LayoutEntry();

	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;

	const std::string &getItemType() const { return _itemType; }
	const std::string &getSlot() const { return _slot; }
	int getSlotX() const { return _slotX; }
	int getSlotY() const { return _slotY; }
	/// The loaded ammunition's type, or "NONE".
	std::string getAmmoItem() const { return _ammoItem; }
	/// The fuse of a primed grenade, or -1.
	int getFuseTimer() const { return _fuseTimer; }

private:
	std::string _itemType, _slot;
	int _slotX, _slotY;
	std::string _ammoItem;
	int _fuseTimer;
};

}
