/*
 * Carries one delivery from its order to the base and keeps it in the save meanwhile. Each call of
 * countDownHour takes an hour off, and the one that reaches 0 passes the contents to the base.
 * Soldier and craft are owned pointers until then, while items and staff are mere counts added to
 * the base's own. Kind, quantity and name are worked out from whichever content is set.
 */
#include "Transfer.h"
#include "Base.h"
#include "Craft.h"
#include "Engine/Language.h"
#include "ItemStock.h"
#include "Rules/RuleCraft.h"
#include "Rules/Ruleset.h"
#include "Soldier.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

Transfer::Transfer(int hours)
	: _hours(hours), _soldier(nullptr), _craft(nullptr), _itemQty(0), _scientists(0), _engineers(0), _delivered(false),
	  _handedOver(false)
{
}

Transfer::~Transfer()
{
	if (!_handedOver)
	{
		delete _soldier;
		delete _craft;
	}
}

bool Transfer::load(const SaveNode &node, Base *base, const Ruleset *rules, Campaign *campaign)
{
	readKeyNotNegative(node, "hours", _hours);
	if (const SaveNode &soldier = node["soldier"])
	{
		// Frees what an earlier load or setSoldier left here. The rules given to the constructor
		// only make a valid object for load to fill.
		delete _soldier;
		_soldier = new Soldier(rules->getSoldier("KERU"), rules->getArmor("STR_NONE_UC"), nullptr, 0);
		_soldier->load(soldier, campaign, rules);
	}
	if (const SaveNode &craft = node["craft"])
	{
		const RuleCraft *rule = rules->getCraft(craft["type"].as<std::string>(""));
		if (!rule)
			return false;
		// A craft in transfer has no destination: one a save gives it is not resolved.
		const SaveNode record = craft.without("dest");
		delete _craft;
		_craft = new Craft(rule, base, 0);
		_craft->load(record, rules, nullptr);
	}
	if (const SaveNode &item = node["itemId"])
	{
		_itemId = item.as<std::string>();
		if (!rules->getItem(_itemId))
			return false;
	}
	readKeyNotNegative(node, "itemQty", _itemQty);
	readKeyNotNegative(node, "scientists", _scientists);
	readKeyNotNegative(node, "engineers", _engineers);
	readKey(node, "delivered", _delivered);
	return true;
}

void Transfer::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	writeKey(out, "hours", _hours);
	// The first content found is the only one written, so a transfer is meant to carry a single
	// kind.
	if (_soldier)
	{
		beginKey(out, "soldier");
		_soldier->save(out);
	}
	else if (_craft)
	{
		beginKey(out, "craft");
		_craft->save(out);
	}
	else if (_itemQty != 0)
	{
		writeKey(out, "itemId", _itemId);
		writeKey(out, "itemQty", _itemQty);
	}
	else if (_scientists != 0)
	{
		writeKey(out, "scientists", _scientists);
	}
	else if (_engineers != 0)
	{
		writeKey(out, "engineers", _engineers);
	}
	if (_delivered)
		writeKey(out, "delivered", true);
	out << YAML::EndMap;
}

// Items come last as the fallback, so an empty transfer also counts as TRANSFER_ITEM.
TransferKind Transfer::getType() const
{
	if (_soldier)
		return TRANSFER_SOLDIER;
	if (_craft)
		return TRANSFER_CRAFT;
	if (_scientists != 0)
		return TRANSFER_SCIENTIST;
	if (_engineers != 0)
		return TRANSFER_ENGINEER;
	return TRANSFER_ITEM;
}

// A soldier or a craft has no count of its own and falls through to 1.
int Transfer::getQuantity() const
{
	if (_itemQty != 0)
		return _itemQty;
	if (_scientists != 0)
		return _scientists;
	if (_engineers != 0)
		return _engineers;
	return 1;
}

std::wstring Transfer::getDisplayName(const Language *language) const
{
	switch (getType())
	{
	case TRANSFER_SOLDIER:
		return _soldier->getDisplayName(false, 20);
	case TRANSFER_CRAFT:
		return _craft->getName(language);
	case TRANSFER_SCIENTIST:
		return language->lookup("STR_SCIENTISTS").text();
	case TRANSFER_ENGINEER:
		return language->lookup("STR_ENGINEERS").text();
	case TRANSFER_ITEM:
		break;
	}
	return language->lookup(_itemId).text();
}

void Transfer::countDownHour(Base *base)
{
	// Only the step from 1 to 0 delivers; a later call goes on to -1 and returns below.
	_hours = int(int64_t(_hours) - 1);
	if (_hours != 0)
		return;
	// Handed over once only: the base owns them from then on.
	if (_soldier && !_handedOver)
		base->getSoldiers()->push_back(_soldier);
	if (_craft && !_handedOver)
	{
		// The craft joins the base and takes over its place before checkup runs, so checkup sees
		// it at home.
		base->getCrafts()->push_back(_craft);
		_craft->setBase(base);
		_craft->setLongitude(base->getLongitude());
		_craft->setLatitude(base->getLatitude());
		_craft->checkup();
	}
	// From here the destructor leaves both alone; without this the base would hold deleted
	// objects.
	_handedOver = _soldier || _craft;
	if (_itemQty != 0)
		base->getItems()->addItem(_itemId, _itemQty);
	if (_scientists != 0)
		base->setScientists(int(int64_t(base->getScientists()) + _scientists));
	if (_engineers != 0)
		base->setEngineers(int(int64_t(base->getEngineers()) + _engineers));
	_delivered = true;
}

}
