#pragma once
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class SaveNode;

class CombatUnit;
class MapTile;
class RuleInventory;
class RuleItem;

/// One item in a battle: carried by a unit, lying on a cell or loaded into a weapon. The
/// battle owns every item; units and cells only point at them.
class CombatItem
{
public:
	/// Results of setAmmoItem.
	static constexpr int AMMO_LOADED = 0, AMMO_ALREADY_LOADED = -1, AMMO_REFUSED = -2;
	/// The fuse of a grenade that is not primed.
	static constexpr int NOT_PRIMED = -1;

	/// A new item of the rule (or none) with the counter's id; the counter goes up by one.
	CombatItem(const RuleItem *rule, int *idCounter);

	/// Reads the item's own keys; a missing or unreadable key keeps its value.
	void load(const SaveNode &node);
	/// Writes the record, a map, into the emitter.
	void save(YAML::Emitter &out) const;
	YAML::Node save() const;

	/// Rounds left; 255 for a rule of unlimited rounds.
	int getAmmoQuantity() const;
	/// Hands the item from its owner (or none) to the unit (or none).
	void moveToOwner(CombatUnit *unit);
	/// With no other item: whether the item's cells hold (x, y); with one: whether the other
	/// item, placed with its top-left cell at (x, y), would overlap this one.
	bool coversCell(int x, int y, const CombatItem *other) const;
	/// Loads a clip, or unloads with none; one of the AMMO_ results.
	int setAmmoItem(CombatItem *clip);

	int getId() const { return _id; }
	const RuleItem *getRules() const { return _rules; }
	void setRules(const RuleItem *rules) { _rules = rules; }
	CombatUnit *getOwner() const { return _owner; }
	void setOwner(CombatUnit *owner) { _owner = owner; }
	CombatUnit *getPreviousOwner() const { return _previousOwner; }
	void setPreviousOwner(CombatUnit *owner) { _previousOwner = owner; }
	/// The unit a corpse or an unconscious body stands for.
	CombatUnit *getUnit() const { return _unit; }
	void setUnit(CombatUnit *unit) { _unit = unit; }
	MapTile *getTile() const { return _tile; }
	void setTile(MapTile *tile) { _tile = tile; }
	RuleInventory *getSlot() const { return _slot; }
	void setSlot(RuleInventory *slot) { _slot = slot; }
	int getSlotX() const { return _inventoryX; }
	void setSlotX(int x) { _inventoryX = x; }
	int getSlotY() const { return _inventoryY; }
	void setSlotY(int y) { _inventoryY = y; }
	/// The clip in a weapon; a weapon that powers itself names itself.
	CombatItem *getAmmoItem() const { return _ammoItem; }
	int getFuseTimer() const { return _fuseTimer; }
	void setFuseTimer(int turns) { _fuseTimer = turns; }
	int getAmmoQuantityRaw() const { return _ammoQuantity; }
	void setAmmoQuantity(int quantity) { _ammoQuantity = quantity; }
	int getPainKillerQuantity() const { return _painKiller; }
	void setPainKillerQuantity(int quantity) { _painKiller = quantity; }
	int getHealQuantity() const { return _heal; }
	void setHealQuantity(int quantity) { _heal = quantity; }
	int getStimulantQuantity() const { return _stimulant; }
	void setStimulantQuantity(int quantity) { _stimulant = quantity; }
	bool isPlayerProperty() const { return _playerProperty; }
	void setPlayerProperty(bool property) { _playerProperty = property; }
	bool isDroppedOnAlienTurn() const { return _droppedOnAlienTurn; }
	void setDroppedOnAlienTurn(bool dropped) { _droppedOnAlienTurn = dropped; }

private:
	int _id;
	const RuleItem *_rules;
	CombatUnit *_owner, *_previousOwner, *_unit;
	MapTile *_tile;
	RuleInventory *_slot;
	int _inventoryX, _inventoryY;
	CombatItem *_ammoItem;
	int _fuseTimer, _ammoQuantity;
	int _painKiller, _heal, _stimulant;
	bool _playerProperty, _droppedOnAlienTurn;
};

}
