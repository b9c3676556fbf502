/*
 * Turns the transfers whose hours have run down to 0 into rows of a notice and removes them from
 * their bases. The constructor sets up the widgets and then calls listArrivals, which hands
 * arrived items to resupplyCrafts before it writes the row and deletes the transfer. _base is
 * overwritten at each arrival, so it ends as the base of the last row, which onGoToBase opens.
 * Building this screen therefore changes the campaign: weapons are set to rearm, vehicles gain
 * rounds and the stores shrink.
 */
#include "ItemsArrivingState.h"
#include <algorithm>
#include <cstdint>
#include <string>
#include "BaseScreenOpeners.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Transfer.h"
#include "Campaign/Vehicle.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Geoscape/GeoscapeState.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"

namespace Orvane
{

ItemsArrivingState::ItemsArrivingState(GeoscapeState *map) : GeoscapeNoticeState(map, 6)
{
	const Uint8 color = 133;
	addWindow(320, 184, 0, 8, POPUP_BOTH, color, "BACK13.SCR");
	_btnOk = addButton(142, 16, 16, 166, color, "STR_OK");
	_btnGoToBase = addButton(142, 16, 162, 166, color, "STR_GO_TO_BASE");
	Text *title = addText(310, 17, 5, 18, color);
	Text *item = addText(114, 9, 16, 34, color);
	Text *quantity = addText(54, 9, 152, 34, color);
	Text *destination = addText(112, 9, 212, 34, color);
	_lstTransfers = new TextList(271, 112, 14, 50);
	add(_lstTransfers);
	centerAllSurfaces();

	_btnOk->setClickHandler(InputHandler(&ItemsArrivingState::onClose), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&ItemsArrivingState::onClose), Options::keyCancel);
	_btnGoToBase->setClickHandler(InputHandler(&ItemsArrivingState::onGoToBase), SDL_BUTTON_LEFT);
	_btnGoToBase->setKeyPressHandler(InputHandler(&ItemsArrivingState::onGoToBase), Options::keyOk);

	const Language &language = *game->getLanguage();
	title->setBig();
	title->setAlign(1);
	title->setText(language.lookup("STR_ITEMS_ARRIVING"));
	item->setText(language.lookup("STR_ITEM"));
	quantity->setText(language.lookup("STR_QUANTITY_UC"));
	destination->setText(language.lookup("STR_DESTINATION_UC"));

	_lstTransfers->setColor(138);
	_lstTransfers->setArrowColor(color);
	_lstTransfers->setColumns(3, 155, 41, 98);
	_lstTransfers->setSelectable(true);
	_lstTransfers->setBackground(_window);
	_lstTransfers->setLeftMargin(2);

	// Comes last because it adds rows, which need the list and its columns in place.
	listArrivals();
}

ItemsArrivingState::~ItemsArrivingState() = default;

void ItemsArrivingState::listArrivals()
{
	const Language &language = *game->getLanguage();
	for (Base *base : *game->getCampaign()->getBases())
	{
		std::vector<Transfer *> &transfers = *base->getTransfers();
		// The loop head has no step: erase already returns the next element, and another step
		// would skip a transfer or run past the end.
		for (auto i = transfers.begin(); i != transfers.end();)
		{
			Transfer *transfer = *i;
			if (transfer->getHours() != 0)
			{
				++i;
				continue;
			}
			_base = base;
			if (transfer->getType() == TRANSFER_ITEM)
				resupplyCrafts(*base, *transfer);
			_lstTransfers->addRow(3, transfer->getDisplayName(&language), std::to_wstring(transfer->getQuantity()),
				base->getName(&language));
			// The vector holds plain pointers, so erase alone would not free the transfer. It goes
			// only after the row has read its name and quantity.
			delete transfer;
			i = transfers.erase(i);
		}
	}
}

void ItemsArrivingState::resupplyCrafts(Base &base, const Transfer &transfer)
{
	const std::string type = transfer.getItemId();
	const RuleItem *rule = game->getRuleset()->getItem(type);
	// Without a rule for the item there is no clip size to fill vehicles by.
	if (rule == nullptr)
		return;
	ItemStock &stores = *base.getItems();
	// Vehicles share what arrived, and only what is still in the stores of it.
	int64_t left = std::min(transfer.getItemQuantity(), stores.getItem(type));
	for (Craft *craft : *base.getCrafts())
	{
		// The status matters for the weapons only; the vehicles further down are refilled whatever
		// the craft is doing.
		if (craft->getStatus() == Craft::READY)
		{
			for (CraftWeapon *weapon : *craft->getWeapons())
			{
				if (weapon == nullptr || weapon->getRules() == nullptr || weapon->getRules()->getClipItem() != type ||
					weapon->getAmmo() >= weapon->getRules()->getAmmoMax())
					continue;
				// No rounds are taken from the stores here, the weapon is just marked. The loop
				// goes on after the status change, so a second weapon using the same clips is
				// marked too.
				weapon->setRearming(true);
				craft->setStatus(Craft::REARMING);
			}
		}
		for (Vehicle *vehicle : *craft->getVehicles())
		{
			// -1 stands for rounds without end: nothing to fill.
			if (vehicle->getRules() == nullptr || vehicle->getAmmo() == -1)
				continue;
			const std::vector<std::string> &ammo = vehicle->getRules()->getCompatibleAmmo();
			if (std::find(ammo.begin(), ammo.end(), type) == ammo.end())
				continue;
			const int64_t room = int64_t(rule->getClipSize()) - vehicle->getAmmo();
			// With a clip size of 20, 12 rounds aboard and 5 left, room is 8 and taken is 5, so
			// the next vehicle finds nothing left. A full vehicle has room 0 and is skipped.
			const int64_t taken = std::min(room, left);
			if (taken <= 0)
				continue;
			vehicle->setAmmo(static_cast<int>(vehicle->getAmmo() + taken));
			// Stores and left go down by the same amount; as left began no higher than the stock,
			// the vehicles can't ask for more than was there.
			stores.removeItem(type, static_cast<int>(taken));
			left -= taken;
		}
	}
}

void ItemsArrivingState::onGoToBase(InputEvent *)
{
	// Nothing listed, or the base gone since: there is no base to open.
	const std::vector<Base *> &bases = *game->getCampaign()->getBases();
	if (_base == nullptr || std::find(bases.begin(), bases.end(), _base) == bases.end())
		return;
	if (_map != nullptr)
		_map->resetTimeSpeed();
	game->popState();
	// Without a world map the base screen is opened with a null globe.
	if (BaseScreenOpeners::openBaseScreen)
		game->pushState(BaseScreenOpeners::openBaseScreen(_base, _map != nullptr ? _map->getGlobe() : nullptr));
	else
		Log(LOG_INFO) << "The base screen cannot be opened from here: the notice only closes";
}

}
