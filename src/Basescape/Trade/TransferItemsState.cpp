/*
 * Plans and carries out a transfer from _baseFrom to _baseTo. The constructor turns the sending
 * base's stock into rows in a fixed order, and the row number then indexes _available and
 * _selected. The arrows call increase and decrease, which move units between those two and keep
 * the totals of people, crafts, aliens, space and cost in step. Neither base changes until the
 * confirmation pop-up calls completeTransfer.
 */
#include "TransferItemsState.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/NearlyEqual.h"
#include "Engine/Options.h"
#include "Engine/Timer.h"
#include "FrontEnd/ErrorMessageState.h"
#include "PurchaseState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "TransferConfirmState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 218, BUTTON_COLOR = 246, SELECTED_COLOR = 208, AMMO_COLOR = 246, REFUSAL_COLOR = 241;
const int BACKGROUND_BLOCK = 0;
/// The globe's radius in the units the fares and travel times are reckoned in.
const double GLOBE_RADIUS = 51.2;

// Straight-line distance through the globe, not along its surface, with longitude and latitude in
// radians. Two bases on the equator a quarter turn apart are 51.2 * sqrt(2), about 72.4, from each
// other; the most possible is the diameter, 102.4.
double chordDistance(const Base *a, const Base *b)
{
	auto point = [](const Base *base, double out[3]) {
		const double lon = base->getLongitude(), lat = base->getLatitude();
		out[0] = GLOBE_RADIUS * std::cos(lat) * std::cos(lon);
		out[1] = GLOBE_RADIUS * std::cos(lat) * std::sin(lon);
		out[2] = -GLOBE_RADIUS * std::sin(lat);
	};
	double p[3], q[3];
	point(a, p);
	point(b, q);
	return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// Removes only the pointer, and does nothing when it is absent; the object lives on, so it can be
// handed to the other base.
template <class T>
void eraseOne(std::vector<T *> &list, const T *value)
{
	auto found = std::find(list.begin(), list.end(), value);
	if (found != list.end())
		list.erase(found);
}

}

TransferItemsState::TransferItemsState(Base *baseFrom, Base *baseTo)
	: QuantityControls(true), _baseFrom(baseFrom), _baseTo(baseTo), _hasScientists(false), _hasEngineers(false),
	  _totalCost(0), _personnel(0), _craftCount(0), _aliens(0), _itemSpace(0.0), _distance(0.0)
{
	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	_btnOk = new TextButton(148, 16, 8, 176);
	_btnCancel = new TextButton(148, 16, 164, 176);
	_txtTitle = new Text(310, 17, 5, 8);
	_txtItem = new Text(130, 9, 10, 24);
	_txtQuantity = new Text(50, 9, 150, 24);
	_txtAmountTransfer = new Text(60, 17, 200, 24);
	_txtAmountDestination = new Text(60, 17, 260, 24);
	_lstItems = new TextList(287, 120, 8, 44);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_btnCancel);
	add(_txtTitle);
	add(_txtItem);
	add(_txtQuantity);
	add(_txtAmountTransfer);
	add(_txtAmountDestination);
	add(_lstItems);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	const Ruleset *rules = game->getRuleset();

	_window->setColor(COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK13.SCR"));

	_btnOk->setColor(BUTTON_COLOR);
	_btnOk->setText(language->lookup("STR_TRANSFER"));
	_btnOk->setClickHandler(InputHandler(&TransferItemsState::onOkClick), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&TransferItemsState::onOkClick), Options::keyOk);

	_btnCancel->setColor(BUTTON_COLOR);
	_btnCancel->setText(language->lookup("STR_CANCEL"));
	_btnCancel->setClickHandler(InputHandler(&TransferItemsState::onCancelClick), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&TransferItemsState::onCancelClick), Options::keyCancel);

	_txtTitle->setColor(COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_TRANSFER"));

	const std::pair<Text *, const char *> headings[] = {{_txtItem, "STR_ITEM"}, {_txtQuantity, "STR_QUANTITY_UC"},
		{_txtAmountTransfer, "STR_AMOUNT_TO_TRANSFER"}, {_txtAmountDestination, "STR_AMOUNT_AT_DESTINATION"}};
	for (const auto &heading : headings)
	{
		heading.first->setColor(COLOR);
		heading.first->setText(language->lookup(heading.second));
	}
	_txtAmountTransfer->setWordWrap(true);
	_txtAmountDestination->setWordWrap(true);

	_lstItems->setColor(COLOR);
	_lstItems->setArrowColor(COLOR);
	_lstItems->setArrowColumn(193, ARROW_VERTICAL);
	_lstItems->setColumns(4, 162, 58, 40, 20);
	_lstItems->setSelectable(true);
	_lstItems->setBackground(_window);
	_lstItems->setLeftMargin(2);
	setQuantityList(_lstItems, [this](Arrow arrow, int steps) {
		if (arrow == Arrow::First)
			increase(steps);
		else
			decrease(steps);
	});

	// Soldiers assigned to a craft get no row of their own: sendCraft takes them along, and
	// increase counts them as the craft's crew.
	for (Soldier *soldier : *_baseFrom->getSoldiers())
	{
		if (soldier->getCraft() != nullptr)
			continue;
		_soldiers.push_back(soldier);
		_lstItems->addRow(4, soldier->getDisplayName(false, 20), std::wstring(L"1"), std::wstring(L"0"), std::wstring(L"0"));
	}
	for (Craft *craft : *_baseFrom->getCrafts())
	{
		// A craft in flight goes only with the option, and only when it can reach the new base.
		if (craft->getStatus() == Craft::OUT &&
			!(Options::canTransferCraftsWhileAirborne && craft->getFuel() >= craft->getFuelLimit(_baseTo)))
			continue;
		_crafts.push_back(craft);
		_lstItems->addRow(4, craft->getName(language), std::wstring(L"1"), std::wstring(L"0"), std::wstring(L"0"));
	}
	if (_baseFrom->getScientists() >= 1)
	{
		_hasScientists = true;
		_lstItems->addRow(4, std::wstring(language->lookup("STR_SCIENTIST")), std::to_wstring(_baseFrom->getScientists()),
			std::wstring(L"0"), std::to_wstring(_baseTo->getScientists()));
	}
	if (_baseFrom->getEngineers() >= 1)
	{
		_hasEngineers = true;
		_lstItems->addRow(4, std::wstring(language->lookup("STR_ENGINEER")), std::to_wstring(_baseFrom->getEngineers()),
			std::wstring(L"0"), std::to_wstring(_baseTo->getEngineers()));
	}
	for (const std::string &type : rules->getItemsList())
	{
		const int held = _baseFrom->getItems()->getItem(type);
		const RuleItem *item = rules->getItem(type);
		// Rows exist only for items in stock with a known rule, so increase and decrease can use
		// an item row's rule without a null check.
		if (held <= 0 || item == nullptr)
			continue;
		_items.push_back(type);
		std::wstring name = language->lookup(type);
		const bool ammunition = PurchaseState::isAmmunition(item);
		if (ammunition)
			name = L"  " + name;
		_lstItems->addRow(4, name, std::to_wstring(held), std::wstring(L"0"), std::to_wstring(_baseTo->getItems()->getItem(type)));
		if (ammunition)
			_lstItems->setRowColor(_lstItems->getRows() - 1, AMMO_COLOR);
	}
	// The lists and flags above must be complete by now, because quantityOf works out a row's kind
	// from them.
	const size_t rows = size_t(nonItemRows()) + _items.size();
	_selected.assign(rows, 0);
	_available.resize(rows);
	for (size_t row = 0; row < rows; ++row)
		_available[row] = quantityOf(int(row));

	_distance = chordDistance(_baseFrom, _baseTo);
}

TransferItemsState::~TransferItemsState() = default;

int TransferItemsState::nonItemRows() const
{
	return int(_soldiers.size() + _crafts.size()) + (_hasScientists ? 1 : 0) + (_hasEngineers ? 1 : 0);
}

// Walks the blocks in the order the constructor added them. With 3 soldiers, 2 crafts and both
// staff rows, rows 0 to 2 are soldiers, 3 and 4 crafts, 5 scientists, 6 engineers and 7 onward
// items. A row past the end also counts as an item, so getItemType checks the index too.
TransferKind TransferItemsState::getRowType(int row) const
{
	int first = int(_soldiers.size());
	if (row < first)
		return TRANSFER_SOLDIER;
	first += int(_crafts.size());
	if (row < first)
		return TRANSFER_CRAFT;
	if (_hasScientists && row == first)
		return TRANSFER_SCIENTIST;
	first += _hasScientists ? 1 : 0;
	if (_hasEngineers && row == first)
		return TRANSFER_ENGINEER;
	return TRANSFER_ITEM;
}

int TransferItemsState::getItemIndex(int row) const
{
	return row - nonItemRows();
}

std::string TransferItemsState::getItemType(int row) const
{
	const int index = getItemIndex(row);
	return getRowType(row) == TRANSFER_ITEM && index >= 0 && size_t(index) < _items.size() ? _items[size_t(index)] : std::string();
}

Craft *TransferItemsState::craftOf(int row) const
{
	return getRowType(row) == TRANSFER_CRAFT ? _crafts[size_t(row) - _soldiers.size()] : nullptr;
}

const RuleItem *TransferItemsState::itemRule(int row) const
{
	const std::string type = getItemType(row);
	return type.empty() ? nullptr : game->getRuleset()->getItem(type);
}

// The sending base's whole holding, planned units included. A soldier or craft row stands for one
// individual, hence 1.
int TransferItemsState::quantityOf(int row) const
{
	switch (getRowType(row))
	{
	case TRANSFER_ITEM:
		return _baseFrom->getItems()->getItem(getItemType(row));
	case TRANSFER_SCIENTIST:
		return _baseFrom->getScientists();
	case TRANSFER_ENGINEER:
		return _baseFrom->getEngineers();
	default:
		return 1;
	}
}

int TransferItemsState::getQuantity() const
{
	return valid(getCurrentRow()) ? quantityOf(getCurrentRow()) : 0;
}

// The fare for one unit: the distance times 1 for an item, 25 for a craft or 5 for a person,
// rounded down after multiplying. A distance of 72.5 gives 72, 1812 and 362.
int TransferItemsState::costOf(int row) const
{
	double fare = 5.0;
	switch (getRowType(row))
	{
	case TRANSFER_ITEM:
		fare = 1.0;
		break;
	case TRANSFER_CRAFT:
		fare = 25.0;
		break;
	default:
		break;
	}
	return static_cast<int>(std::floor(fare * _distance));
}

int TransferItemsState::getCost() const
{
	return valid(getCurrentRow()) ? costOf(getCurrentRow()) : 0;
}

// Six hours plus one for each 10 units of distance, rounded down: 72.5 gives 13.25, so 13. The
// longest chord, 102.4, gives 16.
int TransferItemsState::getHours() const
{
	return static_cast<int>(std::floor(_distance / 10.0 + 6.0));
}

// Both increase and decrease must ask this, or taking a flying craft off the plan would subtract a
// fare that was never added.
bool TransferItemsState::flightIsFree(const Craft *craft) const
{
	return Options::canTransferCraftsWhileAirborne && craft->getStatus() == Craft::OUT;
}

// Places left before this plan is counted, so callers compare it with _personnel. It is negative
// when the destination is already overfull, and increase then refuses any person.
int TransferItemsState::freeQuarters() const
{
	return int(int64_t(_baseTo->getAvailableQuarters()) - _baseTo->getTotalScientists() - _baseTo->getTotalEngineers() -
		_baseTo->getTotalSoldiers());
}

// Stops the adding arrow's timer before the message opens, so that a held button doesn't go on
// calling increase and stacking up messages.
void TransferItemsState::refuse(const std::string &key)
{
	getArrowTimer(Arrow::First)->stop();
	game->pushState(new ErrorMessageState(game->getLanguage()->lookup(key), _palette, REFUSAL_COLOR, "BACK13.SCR", BACKGROUND_BLOCK));
}

// Adds up to n units of the current row, cut down to what is left and what the destination can
// still take. Each refusal returns before any total is altered, so the plan stays as it was.
void TransferItemsState::increase(int n)
{
	const int row = getCurrentRow();
	if (!valid(row) || n <= 0 || getQuantity() <= _selected[size_t(row)])
		return;
	const TransferKind kind = getRowType(row);
	const int left = getQuantity() - _selected[size_t(row)];
	const int quarters = freeQuarters();
	const RuleItem *item = itemRule(row);
	int m = 0;
	switch (kind)
	{
	case TRANSFER_SOLDIER:
	case TRANSFER_SCIENTIST:
	case TRANSFER_ENGINEER:
		if (int64_t(_personnel) + 1 > quarters)
			return refuse("STR_NO_FREE_ACCOMODATION");
		// With 10 free places, 8 people planned, 20 left in the row and n at 5, the result is 2.
		m = std::min({n, left, quarters - _personnel});
		_personnel += m;
		break;
	// A craft brings its crew and cargo, so it needs a hangar, quarters and store space together.
	// With 10 free places and 4 people planned, a crew of 8 makes 12 and is refused. The cargo
	// counts toward _itemSpace even when limits are not enforced.
	case TRANSFER_CRAFT:
	{
		const Craft *craft = craftOf(row);
		const double cargo = craft->getItems()->getTotalSize(game->getRuleset());
		if (int64_t(_craftCount) + 1 > int64_t(_baseTo->getAvailableHangars()) - _baseTo->getUsedHangars())
			return refuse("STR_NO_FREE_HANGARS_FOR_TRANSFER");
		if (int64_t(craft->getNumSoldiers()) + _personnel > quarters)
			return refuse("STR_NO_FREE_ACCOMODATION_CREW");
		if (Options::storageLimitsEnforced && _baseTo->storesOverfull(cargo + _itemSpace))
			return refuse("STR_NOT_ENOUGH_STORE_SPACE_FOR_CRAFT");
		m = 1;
		_craftCount += 1;
		_personnel += craft->getNumSoldiers();
		_itemSpace += cargo;
		break;
	}
	case TRANSFER_ITEM:
		if (!item->isAlien())
		{
			if (_baseTo->storesOverfull(item->getSize() + _itemSpace))
				return refuse("STR_NOT_ENOUGH_STORE_SPACE");
			m = std::min(n, left);
			if (!nearlyEqual(item->getSize(), 0.0))
			{
				const double space = _baseTo->getAvailableStores() - _baseTo->getUsedStores() - _itemSpace;
				// The 0.05 absorbs rounding: for size 0.4 and a space computed as 1.1999, plain
				// division would truncate to 2, while 1.2499 / 0.4 gives 3. The quotient stays a
				// double until it is known to be below m, so a huge one can't overflow an int.
				const double fit = std::trunc((space + 0.05) / item->getSize());
				if (fit < m)
					m = static_cast<int>(std::max(fit, 0.0));
			}
			_itemSpace += m * item->getSize();
		}
		else
		{
			// With limits on, aliens held and planned both count: 10 places, 6 used and 3 planned
			// leave room for 1. With limits off, n and the stock decide, and the destination only
			// needs some containment at all.
			const int64_t room = Options::storageLimitsEnforced
				? int64_t(_baseTo->getAvailableContainment()) - _aliens - _baseTo->getUsedContainment()
				: INT_MAX;
			const bool full = Options::storageLimitsEnforced ? room < 1 : _baseTo->getAvailableContainment() < 1;
			if (full)
				return refuse("STR_NO_ALIEN_CONTAINMENT_FOR_TRANSFER");
			m = static_cast<int>(std::min<int64_t>({int64_t(n), int64_t(left), room}));
			_aliens += m;
		}
		break;
	}
	if (m <= 0)
		return;
	_available[size_t(row)] -= m;
	_selected[size_t(row)] += m;
	if (kind == TRANSFER_CRAFT)
	{
		if (!flightIsFree(craftOf(row)))
			_totalCost += getCost();
	}
	else
		_totalCost += int64_t(getCost()) * m;
	updateRow();
}

// Mirrors increase with the same amounts and fare rule, so taking everything back returns the
// counts and the cost to 0. The plan only shrinks, so no capacity is checked.
void TransferItemsState::decrease(int n)
{
	const int row = getCurrentRow();
	if (!valid(row) || n <= 0 || _selected[size_t(row)] <= 0)
		return;
	const TransferKind kind = getRowType(row);
	const int m = std::min(n, _selected[size_t(row)]);
	switch (kind)
	{
	case TRANSFER_SOLDIER:
	case TRANSFER_SCIENTIST:
	case TRANSFER_ENGINEER:
		_personnel -= m;
		break;
	case TRANSFER_CRAFT:
	{
		const Craft *craft = craftOf(row);
		_craftCount -= 1;
		_personnel -= craft->getNumSoldiers();
		_itemSpace -= craft->getItems()->getTotalSize(game->getRuleset());
		break;
	}
	case TRANSFER_ITEM:
	{
		const RuleItem *item = itemRule(row);
		if (item->isAlien())
			_aliens -= m;
		else
			_itemSpace -= m * item->getSize();
		break;
	}
	}
	_available[size_t(row)] += m;
	_selected[size_t(row)] -= m;
	if (kind != TRANSFER_CRAFT || !flightIsFree(craftOf(row)))
		_totalCost -= int64_t(getCost()) * m;
	updateRow();
}

// Leaves the destination column alone, since nothing has arrived there yet. The colour of a chosen
// row wins over the ammunition colour, which returns when the amount drops to 0.
void TransferItemsState::updateRow()
{
	const int row = getCurrentRow();
	if (!valid(row))
		return;
	const unsigned r = unsigned(row);
	_lstItems->setCellText(r, 1, std::to_wstring(_available[r]));
	_lstItems->setCellText(r, 2, std::to_wstring(_selected[r]));
	const RuleItem *item = itemRule(row);
	_lstItems->setRowColor(r, _selected[r] > 0 ? SELECTED_COLOR
		: item != nullptr && PurchaseState::isAmmunition(item) ? AMMO_COLOR : COLOR);
}

void TransferItemsState::onOkClick(InputEvent *)
{
	game->pushState(new TransferConfirmState(_baseTo, this));
}

// Two pops leave both this list and the destination picker beneath it.
void TransferItemsState::onCancelClick(InputEvent *)
{
	game->popState();
	game->popState();
}

// In flight, the craft and its crew change base at once; on the ground, the craft and each crew
// member get a Transfer of the same duration, so that they arrive together.
void TransferItemsState::sendCraft(Craft *craft, int hours)
{
	const bool flying = craft->getStatus() == Craft::OUT;
	// Collected first, because the next loop erases from the base's list, which would invalidate
	// the iterators of a loop still walking it.
	std::vector<Soldier *> crew;
	for (Soldier *soldier : *_baseFrom->getSoldiers())
		if (soldier->getCraft() == craft)
			crew.push_back(soldier);
	for (Soldier *soldier : crew)
	{
		soldier->setPsiTraining(false);
		if (flying)
			_baseTo->getSoldiers()->push_back(soldier);
		else
		{
			auto *transfer = new Transfer(hours);
			transfer->setSoldier(soldier);
			_baseTo->getTransfers()->push_back(transfer);
		}
		eraseOne(*_baseFrom->getSoldiers(), soldier);
	}
	if (flying)
	{
		const bool returning = craft->getDestination() == _baseFrom;
		_baseTo->getCrafts()->push_back(craft);
		craft->setBase(_baseTo);
		// The list admits a flying craft only with fuel at or above this limit, so the equal case
		// is caught here and must head for the new base now. With fuel to spare, a craft that was
		// going home is redirected, and one bound elsewhere keeps its destination.
		if (craft->getFuel() <= craft->getFuelLimit(_baseTo))
		{
			craft->setLowFuel(true);
			craft->setDestination(_baseTo);
		}
		else if (returning)
		{
			craft->setLowFuel(false);
			craft->setDestination(_baseTo);
		}
	}
	else
	{
		auto *transfer = new Transfer(hours);
		transfer->setCraft(craft);
		_baseTo->getTransfers()->push_back(transfer);
	}
	for (BaseFacility *facility : *_baseFrom->getFacilities())
	{
		if (facility->getCraft() == craft)
		{
			facility->setCraft(nullptr);
			break;
		}
	}
	eraseOne(*_baseFrom->getCrafts(), craft);
}

// Without a campaign the charge is skipped but the goods still go. Rows stay valid while the
// base's own lists shrink, because _soldiers, _crafts and _items are separate copies. _selected is
// not cleared, so the list must be closed afterwards, as the pop-up does.
void TransferItemsState::completeTransfer()
{
	const int hours = getHours();
	if (Campaign *campaign = game->getCampaign())
		campaign->changeFunds(-_totalCost);
	for (size_t row = 0; row < _selected.size(); ++row)
	{
		const int quantity = _selected[row];
		if (quantity <= 0)
			continue;
		const int r = int(row);
		switch (getRowType(r))
		{
		case TRANSFER_SOLDIER:
		{
			Soldier *soldier = _soldiers[row];
			soldier->setPsiTraining(false);
			auto *transfer = new Transfer(hours);
			transfer->setSoldier(soldier);
			_baseTo->getTransfers()->push_back(transfer);
			eraseOne(*_baseFrom->getSoldiers(), soldier);
			break;
		}
		case TRANSFER_CRAFT:
			sendCraft(_crafts[row - _soldiers.size()], hours);
			break;
		// Staff leave the sending base's count now and are held by the Transfer as a number, not
		// as individuals.
		case TRANSFER_SCIENTIST:
		{
			_baseFrom->setScientists(_baseFrom->getScientists() - quantity);
			auto *transfer = new Transfer(hours);
			transfer->setScientists(quantity);
			_baseTo->getTransfers()->push_back(transfer);
			break;
		}
		case TRANSFER_ENGINEER:
		{
			_baseFrom->setEngineers(_baseFrom->getEngineers() - quantity);
			auto *transfer = new Transfer(hours);
			transfer->setEngineers(quantity);
			_baseTo->getTransfers()->push_back(transfer);
			break;
		}
		case TRANSFER_ITEM:
		{
			const std::string type = getItemType(r);
			_baseFrom->getItems()->removeItem(type, quantity);
			auto *transfer = new Transfer(hours);
			transfer->setItems(type, quantity);
			_baseTo->getTransfers()->push_back(transfer);
			break;
		}
		}
	}
}

}
