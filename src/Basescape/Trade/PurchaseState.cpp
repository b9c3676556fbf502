/*
 * Lets the player set quantities of personnel, craft and items for one base and turns them into
 * transfers on OK. Rows run in a fixed order, three for personnel, then craft, then items, so the
 * row number alone leads to kind, rule and price. increase() and decrease() change the current row
 * together with running totals for cost, people, craft and store space, and later increases are
 * measured against those totals. Funds and the base's transfers change only in onOkClick();
 * cancelling drops the choices with the screen.
 */
#include "PurchaseState.h"
#include "Engine/ClampToInt.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <iomanip>
#include <memory>
#include <sstream>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Campaign/Transfer.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/NearlyEqual.h"
#include "Engine/Options.h"
#include "Engine/Timer.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleCraft.h"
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

const Uint8 MAIN_COLOR = 218, BOUGHT_COLOR = 208, AMMO_COLOR = 246, REFUSAL_COLOR = 241;
const int BACKGROUND_BLOCK = 0;

// Without a campaign the funds are 0, so increase() refuses a row with a price above zero.
int currentFunds()
{
	const Campaign *campaign = State::game->getCampaign();
	return campaign != nullptr ? campaign->getFunds() : 0;
}

}

// Compares whole type names. The constructor asks this for items only, so an excluded item gets no
// row at all.
bool isPurchaseExcluded(const std::string &type)
{
	const std::vector<std::string> &excluded = Options::purchaseExclusions;
	return std::find(excluded.begin(), excluded.end(), type) != excluded.end();
}

// With 12.5 used, a change of 3 and 50 available this gives "12.5(+3.0):50"; a change of -2 gives
// "12.5(-2.0):50". Changes up to 0.05 either way are left out, which also hides the small
// remainders of adding and subtracting fractions. The used space is written before the switch to
// one fixed decimal, so it keeps the stream's default form.
std::wstring PurchaseState::spaceFigure(double used, double change, int available)
{
	std::wostringstream out;
	out << used;
	if (std::fabs(change) > 0.05)
	{
		out << L'(';
		if (change > 0.05)
			out << L'+';
		out << std::fixed << std::setprecision(1) << change << L')';
	}
	out << L':' << available;
	return out.str();
}

// Battle type 2 counts whatever its clip size, type 0 only with a clip size above zero. In this
// screen the answer affects indent and colour, not price or limits.
bool PurchaseState::isAmmunition(const RuleItem *item)
{
	return item->getBattleType() == 2 || (item->getBattleType() == 0 && item->getClipSize() > 0);
}

// _firstItemRow starts at 3, after the personnel rows, and moves up by one for each craft row
// added below.
PurchaseState::PurchaseState(Base *base)
	: QuantityControls(true), _base(base), _firstItemRow(3), _totalCost(0), _personnelCount(0), _craftCount(0),
	  _itemSpace(0.0)
{
	// In this screen the option governs only the space line and the layout around it; increase()
	// tests the store space either way.
	const bool spaceShown = Options::storageLimitsEnforced;
	// Without the space line the headings and the list move up into its place.
	const int headingY = spaceShown ? 44 : 33;
	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	_btnOk = new TextButton(148, 16, 8, 176);
	_btnCancel = new TextButton(148, 16, 164, 176);
	_txtTitle = new Text(310, 17, 5, 8);
	_txtFunds = new Text(150, 9, 10, 24);
	_txtPurchases = new Text(150, 9, 160, 24);
	_txtSpaceUsed = new Text(150, 9, 160, 34);
	_txtItem = new Text(140, 9, 10, headingY);
	_txtCost = new Text(102, 9, 152, headingY);
	_txtQuantity = new Text(60, 9, 256, headingY);
	_lstItems = new TextList(287, spaceShown ? 112 : 120, 8, spaceShown ? 55 : 44);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_btnCancel);
	add(_txtTitle);
	add(_txtFunds);
	add(_txtPurchases);
	add(_txtSpaceUsed);
	add(_txtItem);
	add(_txtCost);
	add(_txtQuantity);
	add(_lstItems);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	const Ruleset *rules = game->getRuleset();
	const Campaign *campaign = game->getCampaign();

	_window->setColor(MAIN_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK13.SCR"));

	_btnOk->setColor(MAIN_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&PurchaseState::onOkClick), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&PurchaseState::onOkClick), Options::keyOk);

	_btnCancel->setColor(MAIN_COLOR);
	_btnCancel->setText(language->lookup("STR_CANCEL"));
	_btnCancel->setClickHandler(InputHandler(&PurchaseState::onCancelClick), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&PurchaseState::onCancelClick), Options::keyCancel);

	_txtTitle->setColor(MAIN_COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_PURCHASE_HIRE_PERSONNEL"));

	for (Text *figure : {_txtFunds, _txtPurchases, _txtSpaceUsed})
	{
		figure->setColor(MAIN_COLOR);
		figure->setSecondaryColor(BOUGHT_COLOR);
	}
	_txtFunds->setText(language->lookup("STR_CURRENT_FUNDS").withArg(Text::formatFunding(currentFunds())));
	_txtPurchases->setText(language->lookup("STR_COST_OF_PURCHASES").withArg(Text::formatFunding(_totalCost)));
	_txtSpaceUsed->setVisible(spaceShown);

	_txtItem->setColor(MAIN_COLOR);
	_txtItem->setText(language->lookup("STR_ITEM"));
	_txtCost->setColor(MAIN_COLOR);
	_txtCost->setText(language->lookup("STR_COST_PER_UNIT_UC"));
	_txtQuantity->setColor(MAIN_COLOR);
	_txtQuantity->setText(language->lookup("STR_QUANTITY_UC"));

	_lstItems->setColor(MAIN_COLOR);
	_lstItems->setArrowColumn(227, ARROW_VERTICAL);
	_lstItems->setColumns(4, 150, 55, 50, 28);
	_lstItems->setSelectable(true);
	_lstItems->setBackground(_window);
	_lstItems->setLeftMargin(2);
	// The list's first arrow raises the current row and the other lowers it, by the number of
	// steps handed over.
	setQuantityList(_lstItems, [this](Arrow arrow, int steps) {
		if (arrow == Arrow::First)
			increase(steps);
		else
			decrease(steps);
	});

	// The row passed in must be the number the new row will get, which is the size of _quantities
	// before the push. priceOf() is called here, so whatever it looks up for that row has to be in
	// place beforehand.
	auto addRow = [this](const std::wstring &name, int row, int inBase) {
		_lstItems->addRow(4, name, Text::formatFunding(priceOf(row)), std::to_wstring(inBase), std::wstring(L"0"));
		_quantities.push_back(0);
	};
	// These three rows must stay first and in this order, since getRowKind() knows them by the
	// numbers 0, 1 and 2.
	addRow(language->lookup("STR_SOLDIER"), 0, _base->getTotalSoldiers());
	addRow(language->lookup("STR_SCIENTIST"), 1, _base->getTotalScientists());
	addRow(language->lookup("STR_ENGINEER"), 2, _base->getTotalEngineers());

	for (const std::string &type : rules->getCraftsList())
	{
		const RuleCraft *craft = rules->getCraft(type);
		// A missing rule or a cost of zero gives no row, so priceOf() can use a craft row's rule
		// without testing it.
		if (craft == nullptr || craft->getCostBuy() == 0)
			continue;
		if (campaign == nullptr || !campaign->hasDiscoveredAll(craft->getRequirements()))
			continue;
		// The type and the new boundary come before addRow(). For the first craft, row 3, the
		// boundary is then 4 and the row counts as a craft; with the boundary still at 3 it would
		// be priced as an item that does not exist.
		_crafts.push_back(type);
		++_firstItemRow;
		addRow(language->lookup(type), static_cast<int>(_quantities.size()), _base->getCraftCount(type));
	}

	for (const std::string &type : rules->getItemsList())
	{
		const RuleItem *item = rules->getItem(type);
		if (item == nullptr || item->getBuyCost() == 0 || isPurchaseExcluded(type))
			continue;
		// Stored before addRow(), because the price of an item row is found through _items.
		_items.push_back(type);
		const bool ammunition = isAmmunition(item);
		const std::wstring name = language->lookup(item->getName());
		addRow(ammunition ? L"  " + name : name, static_cast<int>(_quantities.size()), _base->getItems()->getItem(type));
		// The row just added is the last one, hence the count less one.
		if (ammunition)
			_lstItems->setRowColor(_lstItems->getRows() - 1, AMMO_COLOR);
	}

	refreshSpace();
}

PurchaseState::~PurchaseState() = default;

// With two craft on sale _firstItemRow is 5: rows 3 and 4 are craft, and from 5 on they are items.
// Numbers outside the list get a kind too, a negative one as soldier and one past the end as item,
// so callers check the range first.
PurchaseState::RowKind PurchaseState::getRowKind(int row) const
{
	if (row <= 0)
		return RowKind::Soldier;
	if (row == 1)
		return RowKind::Scientist;
	if (row == 2)
		return RowKind::Engineer;
	return size_t(row) < _firstItemRow ? RowKind::Craft : RowKind::Item;
}

// Gives an empty string for any row that is not an item. With the first item at row 5, row 6 leads
// to the second entry of _items.
std::string PurchaseState::getItemType(int row) const
{
	if (row < 0 || size_t(row) < _firstItemRow || size_t(row) - _firstItemRow >= _items.size())
		return std::string();
	return _items[size_t(row) - _firstItemRow];
}

// Null for personnel and craft rows, which updateRow() relies on when it picks a colour.
const RuleItem *PurchaseState::itemRule(int row) const
{
	const std::string type = getItemType(row);
	return type.empty() ? nullptr : game->getRuleset()->getItem(type);
}

// Personnel cost twice the rule's figure. The doubling is done in 64 bits because a cost of
// 1500000000 would give 3000000000, more than an int holds.
int PurchaseState::priceOf(int row) const
{
	const Ruleset *rules = game->getRuleset();
	switch (getRowKind(row))
	{
	case RowKind::Soldier:
		return clampToInt(2 * int64_t(rules->getCostSoldier()));
	case RowKind::Scientist:
		return clampToInt(2 * int64_t(rules->getCostScientist()));
	case RowKind::Engineer:
		return clampToInt(2 * int64_t(rules->getCostEngineer()));
	case RowKind::Craft:
		// Three personnel rows come before the craft, so row 4 is the second entry of _crafts.
		return rules->getCraft(_crafts[size_t(row) - 3])->getCostBuy();
	case RowKind::Item:
		return itemRule(row)->getBuyCost();
	}
	return 0;
}

// With no valid current row the price is 0.
int PurchaseState::getPrice() const
{
	const int row = getCurrentRow();
	return row >= 0 && size_t(row) < _quantities.size() ? priceOf(row) : 0;
}

void PurchaseState::refuse(const std::string &key)
{
	// Stopped before the message opens, so that a held arrow does not go on asking for more and
	// raise further refusals.
	getArrowTimer(Arrow::First)->stop();
	game->pushState(new ErrorMessageState(game->getLanguage()->lookup(key), _palette, REFUSAL_COLOR, "BACK13.SCR", BACKGROUND_BLOCK));
}

// Works in two passes. The first asks whether one more unit is possible and, if not, refuses with
// the reason. The second cuts the request down to what fits, without a message: asking for 100
// when 7 fit adds 7.
void PurchaseState::increase(int n)
{
	const int row = getCurrentRow();
	if (n < 1 || row < 0 || size_t(row) >= _quantities.size())
		return;
	const RowKind kind = getRowKind(row);
	const int64_t price = priceOf(row), funds = currentFunds();
	// Differences are taken in 64 bits and may be negative when the base is over its capacity, in
	// which case the tests below refuse.
	const int64_t freeQuarters = int64_t(_base->getAvailableQuarters()) - _base->getTotalScientists() -
		_base->getTotalEngineers() - _base->getTotalSoldiers();
	const int64_t freeHangars = int64_t(_base->getAvailableHangars()) - _base->getUsedHangars();
	const double freeStores = _base->getAvailableStores() - _base->getUsedStores();
	const RuleItem *item = kind == RowKind::Item ? itemRule(row) : nullptr;
	const double size = item != nullptr ? item->getSize() : 0.0;
	const bool personnel = kind == RowKind::Soldier || kind == RowKind::Scientist || kind == RowKind::Engineer;

	// Spending everything is allowed: a price of 500 on top of 1500 passes with funds of 2000.
	if (price + _totalCost > funds)
		return refuse("STR_NOT_ENOUGH_MONEY");
	// _personnelCount covers all three personnel rows, so soldiers already chosen leave less room
	// for scientists and engineers.
	if (personnel && freeQuarters < _personnelCount + 1)
		return refuse("STR_NOT_ENOUGH_LIVING_SPACE");
	if (kind == RowKind::Craft && freeHangars < _craftCount + 1)
		return refuse("STR_NO_FREE_HANGARS_FOR_PURCHASE");
	if (item != nullptr && freeStores < size + _itemSpace)
		return refuse("STR_NOT_ENOUGH_STORE_SPACE");

	int &quantity = _quantities[size_t(row)];
	// Keeps the quantity within an int. Each limit that follows can only lower the steps. With
	// funds of 2000, 500 already spent and a price of 300, money allows 5 more.
	int64_t steps = std::min<int64_t>(n, int64_t(INT_MAX) - quantity);
	// A free or paying row has no bound by money: only what keeps the funds after OK an int.
	if (price > 0)
		steps = std::min(steps, (funds - _totalCost) / price);
	else if (price < 0)
		steps = std::min(steps, (_totalCost - (funds - INT_MAX)) / -price);
	if (personnel)
		steps = std::min(steps, freeQuarters - _personnelCount);
	if (kind == RowKind::Craft)
		steps = std::min(steps, freeHangars - _craftCount);
	// Items of practically no size skip this limit, which would otherwise divide by zero.
	if (item != nullptr && !nearlyEqual(size, 0.0))
	{
		// The added 0.05 makes up for inexact fractions: 0.3 free divided by a size of 0.1 comes
		// out just under 3 and would be cut to 2, while 0.35 gives 3. The bound is capped before
		// the cast because converting a double too large for the integer type is undefined.
		const double bound = (freeStores - _itemSpace + 0.05) / size;
		// Also a negative size, whose bound is below one step.
		steps = bound >= 1.0 ? std::min(steps, int64_t(std::min(bound, double(INT_MAX)))) : 0;
	}
	// Reached without a message, for instance when the quantity already stands at the largest int.
	if (steps < 1)
		return;

	if (personnel)
		_personnelCount += int(steps);
	else if (kind == RowKind::Craft)
		_craftCount += int(steps);
	else
		_itemSpace += double(steps) * size;
	// The count or space above, the quantity and the cost all move by the same steps. decrease()
	// undoes the same set, so a change to one method needs its counterpart in the other.
	quantity += int(steps);
	_totalCost += steps * price;
	updateRow();
}

void PurchaseState::decrease(int n)
{
	const int row = getCurrentRow();
	if (n < 1 || row < 0 || size_t(row) >= _quantities.size())
		return;
	int &quantity = _quantities[size_t(row)];
	if (quantity <= 0)
		return;
	// Asking for 10 less when 4 are chosen takes away 4. Lowering a quantity has no other limits
	// to meet and refuses nothing.
	const int steps = std::min(n, quantity);
	switch (getRowKind(row))
	{
	case RowKind::Soldier:
	case RowKind::Scientist:
	case RowKind::Engineer:
		_personnelCount -= steps;
		break;
	case RowKind::Craft:
		_craftCount -= steps;
		break;
	case RowKind::Item:
		_itemSpace -= double(steps) * itemRule(row)->getSize();
		break;
	}
	quantity -= steps;
	// The price is read again from the same rule that increase() used, which brings the cost back
	// to what it was.
	_totalCost -= int64_t(steps) * priceOf(row);
	updateRow();
}

// Rewrites the total, then the quantity cell and colour of the current row. The bought colour wins
// over the ammunition colour, which comes back once the quantity is 0 again.
void PurchaseState::updateRow()
{
	const int row = getCurrentRow();
	_txtPurchases->setText(game->getLanguage()->lookup("STR_COST_OF_PURCHASES").withArg(Text::formatFunding(_totalCost)));
	if (row >= 0 && size_t(row) < _quantities.size())
	{
		const unsigned r = unsigned(row);
		const int quantity = _quantities[r];
		_lstItems->setCellText(r, 3, std::to_wstring(quantity));
		const RuleItem *item = itemRule(row);
		_lstItems->setRowColor(r, quantity > 0 ? BOUGHT_COLOR : item != nullptr && isAmmunition(item) ? AMMO_COLOR : MAIN_COLOR);
	}
	refreshSpace();
}

// The text is kept up to date even while the line is hidden.
void PurchaseState::refreshSpace()
{
	const std::wstring figure = spaceFigure(_base->getUsedStores(), _itemSpace, _base->getAvailableStores());
	_txtSpaceUsed->setText(game->getLanguage()->lookup("STR_SPACE_USED").withArg(figure));
}

void PurchaseState::onOkClick(InputEvent *)
{
	Campaign *campaign = game->getCampaign();
	const Ruleset *rules = game->getRuleset();
	// With no campaign there is nothing to book into, so OK just closes the screen.
	if (campaign == nullptr)
	{
		game->popState();
		return;
	}
	// Everything is made before anything is booked, so that a rule set that cannot make a
	// soldier leaves the campaign as it was.
	std::vector<std::unique_ptr<Transfer>> arriving;
	for (size_t row = 0; row < _quantities.size(); ++row)
	{
		const int quantity = _quantities[row];
		if (quantity <= 0)
			continue;
		const int r = static_cast<int>(row);
		switch (getRowKind(r))
		{
		case RowKind::Soldier:
			// Each soldier gets a transfer of their own, while scientists and engineers travel as
			// one transfer with a count. Three soldiers and five scientists make four transfers.
			for (int i = 0; i < quantity; ++i)
			{
				arriving.push_back(std::make_unique<Transfer>(rules->getTimePersonnel()));
				arriving.back()->setSoldier(rules->genSoldier(campaign));
			}
			break;
		case RowKind::Scientist:
			arriving.push_back(std::make_unique<Transfer>(rules->getTimePersonnel()));
			arriving.back()->setScientists(quantity);
			break;
		case RowKind::Engineer:
			arriving.push_back(std::make_unique<Transfer>(rules->getTimePersonnel()));
			arriving.back()->setEngineers(quantity);
			break;
		case RowKind::Craft:
		{
			const RuleCraft *rule = rules->getCraft(_crafts[row - 3]);
			for (int i = 0; i < quantity; ++i)
			{
				// Each craft takes its own id from the campaign. Soldiers are on row 0 and
				// therefore made earlier, so a failure there comes before any craft id is used up.
				auto *craft = new Craft(rule, _base, campaign->takeNextId(rule->getType()));
				craft->setStatus(Craft::REFUELLING);
				arriving.push_back(std::make_unique<Transfer>(rule->getTransferTime()));
				arriving.back()->setCraft(craft);
			}
			break;
		}
		case RowKind::Item:
		{
			const RuleItem *item = itemRule(r);
			// One transfer carries the whole quantity of an item type and takes that item's own
			// transfer time.
			arriving.push_back(std::make_unique<Transfer>(item->getTransferTime()));
			arriving.back()->setItems(item->getType(), quantity);
			break;
		}
		}
	}
	// Taken once for the whole order. A total below zero, possible with negative prices, adds to
	// the funds instead.
	campaign->changeFunds(-_totalCost);
	// release() gives up the local ownership; otherwise the transfers would be deleted with the
	// vector while the base still listed them.
	for (std::unique_ptr<Transfer> &transfer : arriving)
		_base->getTransfers()->push_back(transfer.release());
	game->popState();
}

void PurchaseState::onCancelClick(InputEvent *)
{
	game->popState();
}

}
