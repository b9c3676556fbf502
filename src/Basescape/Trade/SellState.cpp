/*
 * Plans a sale of soldiers, craft, staff and items and carries it out in one go. The constructor
 * fixes the rows in the order soldiers, craft, scientists, engineers, items, and the other methods
 * find a row's kind and object from its index, so those lists must not change while the screen is
 * open. The arrows lead to changeByValue, which keeps _quantities, _total and _spaceChange in
 * step, and on to updateRow, which redraws and decides whether OK may show. The base and the funds
 * change in onSellClick alone.
 */
#include "SellState.h"
#include "Engine/ClampToInt.h"
#include <algorithm>
#include <climits>
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Campaign/Transfer.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "PurchaseState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const int BACKGROUND_BLOCK = 0;

/// The store item a soldier's armour goes back into the stores as; empty for none.
std::string armourItem(const Soldier *soldier)
{
	// A soldier without armour and armour whose store item is STR_NONE both end as an empty name,
	// which sizeOf and store ignore.
	const std::string item = soldier->getArmor() != nullptr ? soldier->getArmor()->getStoreItem() : std::string();
	return item == "STR_NONE" ? std::string() : item;
}

/// The store size of an item; 0 for a name no item rule has.
double sizeOf(const Ruleset *rules, const std::string &type)
{
	const RuleItem *item = type.empty() ? nullptr : rules->getItem(type);
	return item != nullptr ? item->getSize() : 0.0;
}

/// Puts items back into the stores; a name no item rule has is not kept, as a saved game
/// would not keep it either.
void store(Base *base, const std::string &type, int quantity)
{
	if (quantity > 0 && !type.empty() && base->getRuleset()->getItem(type) != nullptr)
		base->getItems()->addItem(type, quantity);
}

}

SellState::SellState(Base *base, int origin)
	: QuantityControls(true), _base(base), _origin(origin), _hasScientists(0), _hasEngineers(0), _total(0),
	  _spaceChange(0.0), _locked(false)
{
	const bool battle = origin == ORIGIN_BATTLE;
	_color = battle ? 239 : 218;
	_color2 = battle ? 138 : 208;
	_colorAmmo = 246;
	const bool spaceShown = Options::storageLimitsEnforced;
	// Capacity matters just while the option enforces it; otherwise overfull, and with it _locked,
	// stays false.
	const bool overfull = spaceShown && _base->storesOverfull();

	const Ruleset *rules = game->getRuleset();
	const Language *language = game->getLanguage();

	// The rows first: whether the stores can be brought within their capacity decides the buttons.
	for (Soldier *soldier : *_base->getSoldiers())
		if (soldier->getCraft() == nullptr)
			_soldiers.push_back(soldier);
	// Craft that are out get no row. Soldiers assigned to a craft were skipped above too; selling
	// their craft unassigns them.
	for (Craft *craft : *_base->getCrafts())
		if (craft->getStatus() != Craft::OUT)
			_crafts.push_back(craft);
	// Each flag is also a row count of 0 or 1, so that nonItemRows and getRowType can simply add
	// it.
	_hasScientists = _base->getScientists() > 0 ? 1 : 0;
	_hasEngineers = _base->getEngineers() > 0 ? 1 : 0;
	for (const std::string &type : rules->getItemsList())
	{
		const RuleItem *item = rules->getItem(type);
		// itemStock may count cargo and transfers as well, so an item with none in the stores can
		// still get a row.
		if (item == nullptr || itemStock(type) <= 0 || (item->isAlien() && !Options::canSellLiveAliens))
			continue;
		_items.push_back(type);
	}
	const int rows = nonItemRows() + static_cast<int>(_items.size());
	_quantities.assign(size_t(rows), 0);
	if (overfull)
	{
		// Only when selling what can be sold would fit: otherwise the player could never leave.
		double best = 0.0;
		// Just the rows that free space count: 10 items of size 0.5 add -5.0, while a soldier
		// whose armour would come back adds 0 instead of a positive amount.
		for (int row = 0; row < rows; ++row)
			best += std::min(0.0, getStock(row) * spaceOfOne(row));
		_locked = !_base->storesOverfull(best);
	}

	// The space figure takes up the line at 34, so the headings move down by 11 and the list
	// starts lower and is shorter.
	const int headingY = spaceShown ? 44 : 33;
	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	// When locked, Cancel stays hidden, so OK takes the width of both buttons.
	_btnOk = _locked ? new TextButton(288, 16, 16, 176) : new TextButton(148, 16, 8, 176);
	_btnCancel = new TextButton(148, 16, 164, 176);
	_txtTitle = new Text(310, 17, 5, 8);
	_txtSales = new Text(150, 9, 10, 24);
	_txtFunds = new Text(150, 9, 160, 24);
	_txtSpaceUsed = new Text(150, 9, 160, 34);
	_txtItem = new Text(130, 9, 10, headingY);
	_txtQuantity = new Text(54, 9, 126, headingY);
	_txtSell = new Text(96, 9, 180, headingY);
	_txtValue = new Text(40, 9, 260, headingY);
	_lstItems = new TextList(287, spaceShown ? 112 : 120, 8, spaceShown ? 55 : 44);

	setPalette(battle ? "PAL_GEOSCAPE" : "PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_btnCancel);
	add(_txtTitle);
	add(_txtSales);
	add(_txtFunds);
	add(_txtSpaceUsed);
	add(_txtItem);
	add(_txtQuantity);
	add(_txtSell);
	add(_txtValue);
	add(_lstItems);
	centerAllSurfaces();

	_window->setColor(_color);
	_window->setBackground(game->getResourcePack()->getSurface("BACK13.SCR"));

	_btnOk->setColor(_color);
	_btnOk->setText(language->lookup("STR_SELL_SACK"));
	_btnOk->setClickHandler(InputHandler(&SellState::onSellClick), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&SellState::onSellClick), Options::keyOk);
	// When locked, the screen opens with neither button; updateRow shows OK once the plan brings
	// the stores within capacity.
	_btnOk->setVisible(!_locked);

	_btnCancel->setColor(_color);
	_btnCancel->setText(language->lookup("STR_CANCEL"));
	_btnCancel->setClickHandler(InputHandler(&SellState::onCancelClick), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&SellState::onCancelClick), Options::keyCancel);
	_btnCancel->setVisible(!_locked);

	_txtTitle->setColor(_color);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_SELL_ITEMS_SACK_PERSONNEL"));

	for (Text *figure : {_txtSales, _txtFunds, _txtSpaceUsed})
	{
		figure->setColor(_color);
		figure->setSecondaryColor(_color2);
	}
	const Campaign *campaign = game->getCampaign();
	_txtSales->setText(language->lookup("STR_VALUE_OF_SALES").withArg(Text::formatFunding(_total)));
	_txtFunds->setText(language->lookup("STR_FUNDS").withArg(Text::formatFunding(campaign != nullptr ? campaign->getFunds() : 0)));
	_txtSpaceUsed->setVisible(spaceShown);
	_txtSpaceUsed->setText(language->lookup("STR_SPACE_USED")
			.withArg(PurchaseState::spaceFigure(_base->getUsedStores(), 0.0, _base->getAvailableStores())));

	_txtItem->setColor(_color);
	_txtItem->setText(language->lookup("STR_ITEM"));
	_txtQuantity->setColor(_color);
	_txtQuantity->setText(language->lookup("STR_QUANTITY_UC"));
	_txtSell->setColor(_color);
	_txtSell->setText(language->lookup("STR_SELL_SACK"));
	_txtValue->setColor(_color);
	_txtValue->setText(language->lookup("STR_VALUE"));

	_lstItems->setColor(_color);
	_lstItems->setArrowColumn(182, ARROW_VERTICAL);
	// The cells are name, stock left, planned quantity and price; updateRow rewrites cells 1 and 2
	// by these positions. The widths add up to the list's 287.
	_lstItems->setColumns(4, 156, 54, 24, 53);
	_lstItems->setSelectable(true);
	_lstItems->setBackground(_window);
	_lstItems->setLeftMargin(2);
	// The first arrow plans one more for sale and the second one fewer, and the wheel follows the
	// same pairing.
	setQuantityList(_lstItems, [this](Arrow arrow, int steps) { changeByValue(steps, arrow == Arrow::First ? 1 : -1); });

	for (int row = 0; row < rows; ++row)
	{
		std::wstring name;
		switch (getRowType(row))
		{
		case RowKind::Soldier:
			name = _soldiers[size_t(row)]->getDisplayName(true, 20);
			break;
		case RowKind::Craft:
			name = _crafts[size_t(row) - _soldiers.size()]->getName(language);
			break;
		case RowKind::Scientist:
			name = language->lookup("STR_SCIENTIST");
			break;
		case RowKind::Engineer:
			name = language->lookup("STR_ENGINEER");
			break;
		case RowKind::Item:
		{
			const RuleItem *item = itemRule(row);
			name = language->lookup(item->getName());
			if (PurchaseState::isAmmunition(item))
				name = L"  " + name;
			break;
		}
		}
		_lstItems->addRow(4, name, std::to_wstring(getStock(row)), std::wstring(L"0"), Text::formatFunding(getPrice(row)));
		const RuleItem *item = itemRule(row);
		if (item != nullptr && PurchaseState::isAmmunition(item))
			_lstItems->setRowColor(unsigned(row), _colorAmmo);
	}
}

SellState::~SellState() = default;

int SellState::nonItemRows() const
{
	return static_cast<int>(_soldiers.size() + _crafts.size()) + _hasScientists + _hasEngineers;
}

SellState::RowKind SellState::getRowType(int row) const
{
	// With 2 soldiers, 1 craft, scientists and no engineers, rows 0 and 1 are soldiers, row 2 the
	// craft, row 3 the scientists, and items begin at row 4. A row past the end also comes out as
	// Item, so callers need a valid row.
	int first = static_cast<int>(_soldiers.size());
	if (row < first)
		return RowKind::Soldier;
	first += static_cast<int>(_crafts.size());
	if (row < first)
		return RowKind::Craft;
	if (_hasScientists != 0 && row == first)
		return RowKind::Scientist;
	first += _hasScientists;
	if (_hasEngineers != 0 && row == first)
		return RowKind::Engineer;
	return RowKind::Item;
}

int SellState::getItemIndex(int row) const
{
	// Negative for the rows before the items, which getItemType turns into an empty name.
	return row - nonItemRows();
}

std::string SellState::getItemType(int row) const
{
	const int index = getItemIndex(row);
	return index >= 0 && size_t(index) < _items.size() ? _items[size_t(index)] : std::string();
}

const RuleItem *SellState::itemRule(int row) const
{
	const std::string type = getItemType(row);
	// Null for any row that is not an item, which the colouring in updateRow relies on.
	return type.empty() ? nullptr : game->getRuleset()->getItem(type);
}

int64_t SellState::itemStock(const std::string &type) const
{
	int64_t stock = _base->getItems()->getItem(type);
	// After a battle with limits enforced, items in transfer and aboard craft can be sold as well;
	// removeItems takes them from the same three places.
	if (Options::storageLimitsEnforced && _origin == ORIGIN_BATTLE)
	{
		for (const Transfer *transfer : *_base->getTransfers())
			if (transfer->getType() == TRANSFER_ITEM && transfer->getItemId() == type)
				stock += transfer->getQuantity();
		for (const Craft *craft : *_base->getCrafts())
			stock += craft->getItems()->getItem(type);
	}
	return stock;
}

int SellState::getStock(int row) const
{
	switch (getRowType(row))
	{
	case RowKind::Soldier:
	case RowKind::Craft:
		// Each soldier and each craft has its own row, so the planned quantity there is 0 or 1.
		return 1;
	case RowKind::Scientist:
		return _base->getScientists();
	case RowKind::Engineer:
		return _base->getEngineers();
	case RowKind::Item:
		// The stock is summed in 64 bits and brought into the int range here, since planned
		// quantities are ints.
		return clampToInt(itemStock(getItemType(row)));
	}
	return 0;
}

int SellState::getPrice(int row) const
{
	switch (getRowType(row))
	{
	case RowKind::Craft:
		return _crafts[size_t(row) - _soldiers.size()]->getRules()->getCostSell();
	case RowKind::Item:
		// The constructor lists just types that have a rule, so for a valid item row the pointer
		// is not null.
		return itemRule(row)->getSellCost();
	default:
		// Soldiers, scientists and engineers bring in no money.
		return 0;
	}
}

double SellState::spaceOfOne(int row) const
{
	const Ruleset *rules = game->getRuleset();
	switch (getRowType(row))
	{
	case RowKind::Item:
		// Negative means space freed and positive means space taken: selling an item of size 0.5
		// gives -0.5.
		return -itemRule(row)->getSize();
	case RowKind::Craft:
	{
		// Its weapons and their loaded rounds come back into the stores; its cargo is
		// counted in the stores already.
		double space = 0.0;
		for (const CraftWeapon *weapon : *_crafts[size_t(row) - _soldiers.size()]->getWeapons())
		{
			// A null entry is a weapon slot with nothing mounted.
			if (weapon == nullptr)
				continue;
			space += sizeOf(rules, weapon->getRules()->getLauncherItem());
			const std::string clip = weapon->getRules()->getClipItem();
			// A launcher of size 1.0 with 4 clips loaded at 0.5 each gives 1.0 + 2.0 = 3.0 more
			// space used.
			if (!clip.empty() && rules->getItem(clip) != nullptr)
				space += weapon->getClipsLoaded(rules) * sizeOf(rules, clip);
		}
		return space;
	}
	case RowKind::Soldier:
		// The soldier's armour returns to the stores, so dismissing one can use space but never
		// frees any.
		return sizeOf(rules, armourItem(_soldiers[size_t(row)]));
	default:
		return 0.0;
	}
}

void SellState::changeByValue(int n, int direction)
{
	// The row comes from the last press on the list and is -1 before the first one.
	const int row = getCurrentRow();
	if (n < 1 || row < 0 || size_t(row) >= _quantities.size())
		return;
	int &quantity = _quantities[size_t(row)];
	if (direction > 0)
	{
		const int stock = getStock(row);
		if (quantity >= stock)
			return;
		// Cut down before it is added, so a right click's INT_MAX cannot overflow: a stock of 7
		// with 2 planned leaves n at 5.
		n = std::min(n, stock - quantity);
		direction = 1;
	}
	else
	{
		if (quantity <= 0)
			return;
		n = std::min(n, quantity);
		direction = -1;
	}
	quantity += n * direction;
	// Both totals move by the same signed count as the quantity. Five more at a price of 200 and
	// size 0.5 add 1000 and -2.5; taking two of them back adds -400 and +1.0.
	_total += int64_t(getPrice(row)) * n * direction;
	_spaceChange += double(n) * direction * spaceOfOne(row);
	updateRow();
}

void SellState::updateRow()
{
	const Language *language = game->getLanguage();
	const int row = getCurrentRow();
	// Without a valid row just the totals and the OK button are brought up to date.
	if (row >= 0 && size_t(row) < _quantities.size())
	{
		const unsigned r = unsigned(row);
		const int quantity = _quantities[r];
		_lstItems->setCellText(r, 2, std::to_wstring(quantity));
		_lstItems->setCellText(r, 1, std::to_wstring(int64_t(getStock(row)) - quantity));
		const RuleItem *item = itemRule(row);
		// The colour for a planned sale comes before the ammunition colour, which returns once the
		// quantity is back at 0.
		_lstItems->setRowColor(r, quantity > 0 ? _color2 : item != nullptr && PurchaseState::isAmmunition(item) ? _colorAmmo : _color);
	}
	_txtSales->setText(language->lookup("STR_VALUE_OF_SALES").withArg(Text::formatFunding(_total)));
	_txtSpaceUsed->setText(language->lookup("STR_SPACE_USED")
			.withArg(PurchaseState::spaceFigure(_base->getUsedStores(), _spaceChange, _base->getAvailableStores())));

	// Stores that were over capacity with no plan to fit keep OK, so that the player can leave.
	const bool escape = Options::storageLimitsEnforced && !_locked && _base->storesOverfull();
	if (Options::storageLimitsEnforced && !escape)
	{
		// Judges the stores as they would be after the sale, so OK comes and goes with each step
		// of the plan.
		const bool fits = !_base->storesOverfull(_spaceChange);
		// Checked before setVisible, while getVisible still tells the old state, so the button is
		// released only when it goes from shown to hidden.
		if (!fits && _btnOk->getVisible())
			_btnOk->releaseButtons(this);
		_btnOk->setVisible(fits);
	}
}

void SellState::removeItems(const std::string &type, int quantity)
{
	ItemStock *stores = _base->getItems();
	const int held = stores->getItem(type);
	if (held >= quantity)
	{
		stores->removeItem(type, quantity);
		return;
	}
	// What the stores lack is taken from the craft and then from transfers. Selling 10 with 4 in
	// the stores and 3 aboard leaves 3 to take, so a transfer of 5 keeps 2.
	int remaining = quantity - held;
	stores->removeItem(type, held);
	for (Craft *craft : *_base->getCrafts())
	{
		if (remaining <= 0)
			break;
		const int loaded = craft->getItems()->getItem(type);
		if (loaded <= 0)
			continue;
		const int taken = std::min(loaded, remaining);
		craft->getItems()->removeItem(type, taken);
		remaining -= taken;
	}
	std::vector<Transfer *> &transfers = *_base->getTransfers();
	for (auto it = transfers.begin(); it != transfers.end() && remaining > 0;)
	{
		Transfer *transfer = *it;
		if (transfer->getType() != TRANSFER_ITEM || transfer->getItemId() != type)
		{
			++it;
			continue;
		}
		const int carried = transfer->getQuantity();
		// Strictly less, so a transfer that is used up exactly is deleted below and not kept with
		// a quantity of 0.
		if (remaining < carried)
		{
			transfer->setItems(type, carried - remaining);
			remaining = 0;
			break;
		}
		remaining -= carried;
		delete transfer;
		// erase returns the next element, so the iterator is advanced by hand just for the
		// transfers that are skipped.
		it = transfers.erase(it);
	}
}

void SellState::sellCraft(Craft *craft)
{
	const Ruleset *rules = game->getRuleset();
	for (const CraftWeapon *weapon : *craft->getWeapons())
	{
		if (weapon == nullptr)
			continue;
		// Equipment and cargo go to the stores first, since they can no longer be read once the
		// craft is deleted.
		store(_base, weapon->getRules()->getLauncherItem(), 1);
		store(_base, weapon->getRules()->getClipItem(), weapon->getClipsLoaded(rules));
	}
	for (const auto &cargo : craft->getItems()->getContents())
		store(_base, cargo.first, cargo.second);
	// Soldiers and the facility that point at the craft have to let go of it before the delete, or
	// they would keep a dangling pointer.
	for (Soldier *soldier : *_base->getSoldiers())
		if (soldier->getCraft() == craft)
			soldier->setCraft(nullptr);
	for (BaseFacility *facility : *_base->getFacilities())
	{
		if (facility->getCraft() == craft)
		{
			facility->setCraft(nullptr);
			break;
		}
	}
	std::vector<Craft *> &crafts = *_base->getCrafts();
	crafts.erase(std::remove(crafts.begin(), crafts.end(), craft), crafts.end());
	delete craft;
}

void SellState::onSellClick(InputEvent *)
{
	if (Campaign *campaign = game->getCampaign())
		campaign->changeFunds(_total);
	// Rows run upwards, so craft are sold before items and their cargo is already in the stores
	// when removeItems looks there. The row lists are the screen's own, so removing soldiers or
	// craft from the base does not shift any index.
	for (size_t row = 0; row < _quantities.size(); ++row)
	{
		const int quantity = _quantities[row];
		if (quantity <= 0)
			continue;
		const int r = static_cast<int>(row);
		switch (getRowType(r))
		{
		case RowKind::Soldier:
		{
			Soldier *soldier = _soldiers[row];
			std::vector<Soldier *> &soldiers = *_base->getSoldiers();
			soldiers.erase(std::remove(soldiers.begin(), soldiers.end(), soldier), soldiers.end());
			// The armour's item is read from the soldier, so this has to come before the delete.
			store(_base, armourItem(soldier), 1);
			delete soldier;
			break;
		}
		case RowKind::Craft:
			sellCraft(_crafts[row - _soldiers.size()]);
			break;
		case RowKind::Item:
			removeItems(getItemType(r), quantity);
			break;
		case RowKind::Scientist:
			// changeByValue kept the quantity within the stock, so the count does not drop below
			// 0.
			_base->setScientists(_base->getScientists() - quantity);
			break;
		case RowKind::Engineer:
			_base->setEngineers(_base->getEngineers() - quantity);
			break;
		}
	}
	game->popState();
}

void SellState::onCancelClick(InputEvent *)
{
	// The plan lives in this screen alone, so closing it leaves nothing to undo.
	game->popState();
}

}
