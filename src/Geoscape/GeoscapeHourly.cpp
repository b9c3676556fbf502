#include <algorithm>
#include <cstdint>
#include <vector>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/Production.h"
#include "Campaign/Transfer.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "GeoscapeUpdates.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleManufacture.h"

namespace Orvane
{

namespace
{

/// The stores warning is drawn in this colour over this picture, the picture's palette taken
/// from this block.
const Uint8 StoresWarningColor = 241;
const char *const StoresWarningBackground = "BACK13.SCR";
const int StoresWarningBlock = 6;

}

void GeoscapeUpdates::runHourlyUpdate()
{
	std::vector<Base *> &bases = *_campaign.getBases();
	for (Base *base : bases)
		repairAndRearm(*base);
	bool delivered = false;
	for (Base *base : bases)
		delivered = advanceTransfers(*base) || delivered;
	// One notice covers every delivery of the hour.
	if (delivered)
		queue(ItemsArrivingNotice{});
	for (Base *base : bases)
		advanceProductions(*base);
}

void GeoscapeUpdates::repairAndRearm(Base &base)
{
	for (Craft *craft : *base.getCrafts())
	{
		const std::string status = craft->getStatus();
		if (status == Craft::REPAIRS)
		{
			const int64_t damage = int64_t(craft->getDamage()) - craft->getRules()->getRepairRate();
			craft->setDamage(static_cast<int>(std::max<int64_t>(0, damage)));
			// Rearming waits for the next hour.
			if (craft->getDamage() == 0)
				craft->setStatus(Craft::REARMING);
		}
		else if (status == Craft::REARMING)
		{
			const std::string missing = craft->rearm(&_rules);
			if (missing.empty())
				continue;
			queue(CraftErrorNotice{_language.lookup("STR_NOT_ENOUGH_ITEM_TO_REARM_CRAFT_AT_BASE")
					.withArg(_language.lookup(missing).text())
					.withArg(craft->getName(&_language))
					.withArg(base.getName(&_language))
					.text()});
		}
	}
}

bool GeoscapeUpdates::advanceTransfers(Base &base)
{
	bool delivered = false;
	for (Transfer *transfer : *base.getTransfers())
	{
		transfer->countDownHour(&base);
		// Those delivered earlier count on below 0 and are not news any more.
		delivered = delivered || transfer->getHours() == 0;
	}
	return delivered;
}

void GeoscapeUpdates::advanceProductions(Base &base)
{
	std::vector<std::pair<Production *, ProductionResult>> results;
	for (Production *production : *base.getProductions())
		results.emplace_back(production, production->advanceHour(&_campaign, &_rules, &base));
	for (const auto &[production, result] : results)
	{
		if (result == PRODUCTION_RUNNING)
			continue;
		const RuleManufacture *rule = production->getRules();
		const std::wstring name = rule != nullptr ? _language.lookup(rule->getName()).text() : std::wstring();
		// Taking it off the list gives its engineers back.
		base.removeProduction(production);
		delete production;
		queue(ProductionCompleteNotice{&base, name, static_cast<int>(result)});
	}
	// What this hour made counts against the space.
	if (Options::storageLimitsEnforced && base.storesOverfull())
	{
		queue(ErrorMessageNotice{_language.lookup("STR_STORAGE_EXCEEDED").withArg(base.getName(&_language)).text(),
			StoresWarningColor, StoresWarningBackground, StoresWarningBlock});
		queue(SellNotice{&base});
	}
}

}
