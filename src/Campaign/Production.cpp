/*
 * Turns engineer-hours into finished units for one run at a base. Progress is a single running
 * total of hours, and the count of finished units is derived from it by division. Each hour adds
 * the work, hands over what it finished, then pays for the unit begun next. Payment thus runs one
 * unit ahead of delivery, and the first unit's charge has to come from outside advanceHour, which
 * charges only after a delivery.
 */
#include "Production.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include "Base.h"
#include "Campaign.h"
#include "Craft.h"
#include "CraftWeapon.h"
#include "Engine/Options.h"
#include "ItemStock.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleManufacture.h"
#include "Rules/Ruleset.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

namespace
{
const char *const CRAFT_CATEGORY = "STR_CRAFT";

}

Production::Production(const RuleManufacture *rule, int amount)
	: _rule(rule), _amount(amount), _infinite(false), _timeSpent(0), _engineers(0), _sell(false)
{
}

void Production::load(const SaveNode &node)
{
	readKeyNotNegative(node, "assigned", _engineers);
	readKeyNotNegative(node, "spent", _timeSpent);
	readKeyNotNegative(node, "amount", _amount);
	readKey(node, "infinite", _infinite);
	readKey(node, "sell", _sell);
	// Endless runs were once stored as the largest amount.
	if (_amount == INT_MAX)
	{
		// This comes after the keys are read, so it overrides a stored "sell" of false. With
		// _infinite set, advanceHour no longer limits the run by the amount.
		_amount = 999;
		_infinite = true;
		_sell = true;
	}
}

void Production::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	writeKey(out, "item", _rule->getName());
	writeKey(out, "assigned", _engineers);
	writeKey(out, "spent", _timeSpent);
	writeKey(out, "amount", _amount);
	writeKey(out, "infinite", _infinite);
	if (_sell)
		writeKey(out, "sell", _sell);
	out << YAML::EndMap;
}

int Production::unitsAfter(int timeSpent) const
{
	const int time = _rule->getManufactureTime();
	// Only whole units count: at 10 hours a unit, 29 hours give 2, and the other 9 stay in the
	// total toward the third.
	return time > 0 ? timeSpent / time : 0;
}

bool Production::haveEnoughMaterials(const Base *base) const
{
	for (const auto &need : _rule->getRequiredItems())
		if (base->getItems()->getItem(need.first) < need.second)
			return false;
	return true;
}

// Checks neither funds nor stock; advanceHour tests both before it calls this.
void Production::chargeNextUnit(Base *base, Campaign *campaign) const
{
	campaign->changeFunds(-int64_t(_rule->getManufactureCost()));
	for (const auto &need : _rule->getRequiredItems())
		base->getItems()->removeItem(need.first, need.second);
}

void Production::deliverUnit(Campaign *campaign, const Ruleset *rules, Base *base) const
{
	for (const auto &made : _rule->getProducedItems())
	{
		if (_rule->getCategory() == CRAFT_CATEGORY)
		{
			// A craft type the rules lack builds nothing rather than a craft without a rule.
			if (const RuleCraft *craftRule = rules->getCraft(made.first))
			{
				auto craft = std::make_unique<Craft>(craftRule, base, campaign->takeNextId(made.first));
				craft->setStatus(Craft::REFUELLING);
				base->getCrafts()->push_back(craft.release());
			}
			// Only the first product of a craft rule is built, as one craft whatever its count.
			return;
		}
		const RuleItem *item = rules->getItem(made.first);
		if (item && item->getBattleType() == 0)
		{
			// Craft equipment: ready crafts that use it start taking it on.
			for (Craft *craft : *base->getCrafts())
			{
				// Tested once, before the weapons: the first match turns the craft REARMING, yet
				// its later weapons are still marked.
				if (craft->getStatus() != Craft::READY)
					continue;
				for (CraftWeapon *weapon : *craft->getWeapons())
				{
					if (weapon && weapon->getRules()->getClipItem() == made.first
						&& weapon->getAmmo() < weapon->getRules()->getAmmoMax())
					{
						weapon->setRearming(true);
						craft->setStatus(Craft::REARMING);
					}
				}
			}
			// A second pass, so a craft just set to REARMING is no longer READY and does not
			// switch to refuelling.
			for (Craft *craft : *base->getCrafts())
			{
				if (craft->getStatus() == Craft::READY && craft->getRules()->getRefuelItem() == made.first
					&& craft->getFuelPercentage() < 100)
					craft->setStatus(Craft::REFUELLING);
			}
		}
		if (!_sell)
			base->getItems()->addItem(made.first, made.second);
		else if (item)
			campaign->changeFunds(int64_t(item->getSellCost()) * made.second);
	}
}

ProductionResult Production::advanceHour(Campaign *campaign, const Ruleset *rules, Base *base)
{
	const int before = unitsAfter(_timeSpent);
	_timeSpent = int(int64_t(_timeSpent) + _engineers);
	const int after = unitsAfter(_timeSpent);

	if (before < after)
	{
		// A finite run stops at its amount: with 5 ordered, 3 done before and 7 after, count is 2;
		// an endless run would get 4.
		const int count = _infinite ? after - before : std::min(_amount, after) - before;
		for (int delivered = 1;; ++delivered)
		{
			deliverUnit(campaign, rules, base);
			// Without the option an hour delivers one unit, however much work was done.
			if (!Options::canManufactureMoreItemsPerHour || delivered >= count)
				break;
			if (campaign->getFunds() < _rule->getManufactureCost())
				return PRODUCTION_NO_MONEY;
			if (!haveEnoughMaterials(base))
				return PRODUCTION_NO_MATERIALS;
			chargeNextUnit(base, campaign);
		}
	}

	const int done = unitsAfter(_timeSpent);
	// Tested before any charge, so a completed run does not pay for a unit it will never make.
	if (done >= _amount && !_infinite)
		return PRODUCTION_COMPLETE;
	// Pays for the unit now in progress; an hour that finished nothing charges nothing.
	if (before < done)
	{
		if (campaign->getFunds() < _rule->getManufactureCost())
			return PRODUCTION_NO_MONEY;
		if (!haveEnoughMaterials(base))
			return PRODUCTION_NO_MATERIALS;
		chargeNextUnit(base, campaign);
	}
	return PRODUCTION_RUNNING;
}

}
