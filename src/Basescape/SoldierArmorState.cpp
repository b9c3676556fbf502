/*
 * Offers the armours a soldier can wear now and swaps the chosen one with the one worn. The
 * constructor collects them from the rules and the base's stores into a vector that runs parallel
 * to the list rows, and a click uses the row number to find the armour again. Outside a set-up
 * game the swap also moves items in and out of the stores; in one, the stock stays untouched.
 */
#include "SoldierArmorState.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleArmor.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 213, LIST_COLOR = 208;
const int BACKGROUND_BLOCK = 4;
const size_t NAME_LIMIT = 20;
/// The store item of an armour that is no item: always at hand.
const char *const NO_ITEM = "STR_NONE";

// A months-passed value of -1 marks the set-up game. Without a campaign the answer is no, so the
// stores are then counted and changed as usual.
bool inSetupGame(const Campaign *campaign)
{
	return campaign != nullptr && campaign->getMonthsPassed() == -1;
}

}

SoldierArmorState::SoldierArmorState(Base *base, size_t index) : State(false), _base(base), _index(index)
{
	_window = new Window(this, 192, 120, 64, 40, POPUP_BOTH);
	_btnCancel = new TextButton(140, 16, 90, 136);
	_txtTitle = new Text(182, 16, 69, 48);
	_txtType = new Text(90, 9, 80, 72);
	_txtQuantity = new Text(70, 9, 177, 72);
	_lstArmor = new TextList(160, 40, 73, 88);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnCancel);
	add(_txtTitle);
	add(_txtType);
	add(_txtQuantity);
	add(_lstArmor);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	const Ruleset *rules = game->getRuleset();
	// An index outside the soldier list throws std::out_of_range here.
	const Soldier *soldier = _base->getSoldiers()->at(_index);

	_window->setColor(COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK14.SCR"));

	_btnCancel->setColor(COLOR);
	_btnCancel->setText(language->lookup("STR_CANCEL_UC"));
	_btnCancel->setClickHandler(InputHandler(&SoldierArmorState::onCancel), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&SoldierArmorState::onCancel), Options::keyCancel);

	_txtTitle->setColor(COLOR);
	_txtTitle->setAlign(1);
	_txtTitle->setWordWrap(true);
	_txtTitle->setText(language->lookup("STR_SELECT_ARMOR_FOR_SOLDIER").withArg(soldier->getDisplayName(false, NAME_LIMIT)));

	_txtType->setColor(COLOR);
	_txtType->setText(language->lookup("STR_TYPE"));
	_txtQuantity->setColor(COLOR);
	_txtQuantity->setText(language->lookup("STR_QUANTITY_UC"));

	_lstArmor->setColor(LIST_COLOR);
	_lstArmor->setArrowColor(COLOR);
	_lstArmor->setColumns(2, 112, 41);
	_lstArmor->setSelectable(true);
	_lstArmor->setBackground(_window);
	_lstArmor->setLeftMargin(8);
	_lstArmor->setClickHandler(InputHandler(&SoldierArmorState::onArmorClick), SDL_BUTTON_LEFT);

	const bool setup = inSetupGame(game->getCampaign());
	// Each armour listed adds exactly one entry to the vector and one row to the list, so row n is
	// always _armors[n]. Any new filter or sorting must treat both alike.
	for (const std::string &name : rules->getArmorsList())
	{
		const RuleArmor *armor = rules->getArmor(name);
		if (armor == nullptr)
			continue;
		const std::string item = armor->getStoreItem();
		// An armour with an empty item name counts as 0 and does not match NO_ITEM either, so it
		// is never offered.
		const int quantity = item.empty() ? 0 : _base->getItems()->getItem(item);
		if (quantity > 0)
		{
			_armors.push_back(armor);
			// In a set-up game armour is not used up, so a dash stands in place of the number; the
			// item must still be in stock to be listed.
			_lstArmor->addRow(2, std::wstring(language->lookup(armor->getType())),
				setup ? std::wstring(L"-") : std::to_wstring(quantity));
		}
		else if (item == NO_ITEM)
		{
			_armors.push_back(armor);
			_lstArmor->addRow(1, std::wstring(language->lookup(armor->getType())));
		}
	}
}

SoldierArmorState::~SoldierArmorState() = default;

void SoldierArmorState::onCancel(InputEvent *)
{
	game->popState();
}

void SoldierArmorState::onArmorClick(InputEvent *)
{
	const unsigned row = _lstArmor->getSelectedRow();
	// Both indexes are checked before use, and if either is out of range the click does nothing
	// and the screen stays open.
	if (row >= _armors.size() || _index >= _base->getSoldiers()->size())
		return;
	Soldier *soldier = (*_base->getSoldiers())[_index];
	const RuleArmor *chosen = _armors[row];
	if (!inSetupGame(game->getCampaign()))
	{
		ItemStock *stores = _base->getItems();
		// A soldier without armour is treated as wearing one that needs no item, so nothing is
		// returned.
		const std::string worn = soldier->getArmor() != nullptr ? soldier->getArmor()->getStoreItem() : NO_ITEM;
		// An armour that names no item at all has nothing to give back either.
		if (!worn.empty() && worn != NO_ITEM)
			stores->addItem(worn, 1);
		// The worn item goes back before the chosen one is taken, so picking the same armour again
		// changes nothing: a stock of 3 rises to 4 and falls back to 3.
		if (chosen->getStoreItem() != NO_ITEM)
			stores->removeItem(chosen->getStoreItem(), 1);
	}
	// The armour is replaced only after the old one's item has been read and returned above.
	soldier->setArmor(chosen);
	game->popState();
}

}
