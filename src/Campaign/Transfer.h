#pragma once
#include <string>
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"

namespace Orvane
{

class Soldier;
class Craft;
class Base;
class Ruleset;
class Campaign;
class Language;

enum TransferKind
{
	TRANSFER_SOLDIER = 0,
	TRANSFER_CRAFT = 1,
	TRANSFER_ITEM = 2,
	TRANSFER_SCIENTIST = 3,
	TRANSFER_ENGINEER = 4
};

/// One delivery on its way to a base. It owns its soldier or craft until delivery.
class Transfer
{
public:
	explicit Transfer(int hours);
	~Transfer();
	Transfer(const Transfer &) = delete;
	Transfer &operator=(const Transfer &) = delete;

	/// False when the rules lack the craft or item it carries; the caller then
	/// deletes the transfer (and with it anything it read).
	bool load(const SaveNode &node, Base *base, const Ruleset *rules, Campaign *campaign);
	void save(YAML::Emitter &out) const;

	TransferKind getType() const;
	int getQuantity() const;
	/// What the transfer lists show for it.
	std::wstring getDisplayName(const Language *language) const;
	/// One hour of travel; on arrival the contents go to the base.
	void countDownHour(Base *base);

	int getHours() const { return _hours; }
	Soldier *getSoldier() const { return _soldier; }
	void setSoldier(Soldier *soldier) { _soldier = soldier; }
	Craft *getCraft() const { return _craft; }
	void setCraft(Craft *craft) { _craft = craft; }
	std::string getItemId() const { return _itemId; }
	void setItems(const std::string &id, int quantity) { _itemId = id; _itemQty = quantity; }
	int getItemQuantity() const { return _itemQty; }
	int getScientists() const { return _scientists; }
	void setScientists(int scientists) { _scientists = scientists; }
	int getEngineers() const { return _engineers; }
	void setEngineers(int engineers) { _engineers = engineers; }
	bool isDelivered() const { return _delivered; }

private:
	int _hours;
	Soldier *_soldier;
	Craft *_craft;
	std::string _itemId;
	int _itemQty, _scientists, _engineers;
	bool _delivered;
	/// Set once the soldier or craft belongs to the base; a transfer read as delivered
	/// from a save still owns what it read.
	bool _handedOver;
};

}
