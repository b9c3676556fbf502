#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "Campaign/Transfer.h"
#include "QuantityControls.h"

namespace Orvane
{

class Base;
class Craft;
class RuleItem;
class Soldier;
class Text;
class TextButton;
class TextList;
class Window;

/// What one base sends to another: its free soldiers, crafts, free scientists and engineers
/// and its stores, one row each. Every step is checked against the receiving base's quarters,
/// hangars, stores and containment, counting what the transfer already holds, and the cost
/// (by the distance between the bases) adds up as the player goes. Nothing leaves the base
/// before the confirmation carries the transfer out.
class TransferItemsState : public QuantityControls
{
public:
	TransferItemsState(Base *baseFrom, Base *baseTo);
	~TransferItemsState() override;

	/// Sends up to n more of the current row, as far as the receiving base has room.
	void increase(int n);
	/// Sends up to n fewer of the current row.
	void decrease(int n);
	/// Redraws the current row.
	void updateRow();

	/// What sending one of the current row costs.
	int getCost() const;
	/// How many of the current row the sending base holds.
	int getQuantity() const;
	/// The straight line between the two bases through the globe, from 0 to 102.4.
	double getDistance() const { return _distance; }
	/// The kind of a row, known by its index alone.
	TransferKind getRowType(int row) const;
	/// The position of an item row among the item rows.
	int getItemIndex(int row) const;

	void onOkClick(InputEvent *action);
	void onCancelClick(InputEvent *action);
	/// Carries the transfer out: the fare is paid, and everything chosen leaves the sending
	/// base for the receiving one.
	void completeTransfer();

	/// The hours any transfer between the two bases takes.
	int getHours() const;
	int64_t getTotalCost() const { return _totalCost; }
	int getSelected(int row) const { return valid(row) ? _selected[size_t(row)] : 0; }
	int getAvailable(int row) const { return valid(row) ? _available[size_t(row)] : 0; }
	/// The item type of an item row; empty for any other row.
	std::string getItemType(int row) const;
	Base *getDestination() const { return _baseTo; }

	TextList *getList() const { return _lstItems; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getCancelButton() const { return _btnCancel; }

private:
	Base *_baseFrom, *_baseTo;
	std::vector<int> _available, _selected;
	std::vector<Soldier *> _soldiers;
	std::vector<Craft *> _crafts;
	std::vector<std::string> _items;
	bool _hasScientists, _hasEngineers;
	int64_t _totalCost;
	int _personnel, _craftCount, _aliens;
	double _itemSpace;
	double _distance;

	Window *_window;
	TextButton *_btnOk, *_btnCancel;
	Text *_txtTitle, *_txtItem, *_txtQuantity, *_txtAmountTransfer, *_txtAmountDestination;
	TextList *_lstItems;

	bool valid(int row) const { return row >= 0 && size_t(row) < _selected.size(); }
	int nonItemRows() const;
	Craft *craftOf(int row) const;
	const RuleItem *itemRule(int row) const;
	/// The quantity of a row at the sending base.
	int quantityOf(int row) const;
	int costOf(int row) const;
	/// A craft in flight goes for nothing while the option lets it go at all.
	bool flightIsFree(const Craft *craft) const;
	/// The receiving base's quarters still free of its own people.
	int freeQuarters() const;
	void refuse(const std::string &key);
	/// Sends a crew member or a craft's pilot on: at once when the craft flies, else by transfer.
	void sendCraft(Craft *craft, int hours);
};

}
