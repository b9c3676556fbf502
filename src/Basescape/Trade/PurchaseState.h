#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "QuantityControls.h"

namespace Orvane
{

class Base;
class RuleItem;
class Text;
class TextButton;
class TextList;
class Window;

/// Whether the player's options leave the item type out of the purchase list.
bool isPurchaseExcluded(const std::string &type);

/// Hiring soldiers, scientists and engineers and buying crafts and items for one base. Each
/// step is checked against the funds, the living space, the hangars and the stores, counting
/// what the purchase already holds; OK pays for everything and sends it to the base as
/// transfers, Cancel changes nothing.
class PurchaseState : public QuantityControls
{
public:
	/// The rows' kinds follow from their index: personnel first, then crafts, then items.
	enum class RowKind
	{
		Soldier,
		Scientist,
		Engineer,
		Craft,
		Item
	};

	explicit PurchaseState(Base *base);
	~PurchaseState() override;

	/// Buys or hires up to n more of the current row, as far as money and room allow.
	void increase(int n);
	/// Buys or hires up to n fewer of the current row.
	void decrease(int n);
	/// The price of one of the current row.
	int getPrice() const;
	/// Redraws the current row, the cost and the space figure.
	void updateRow();

	void onOkClick(InputEvent *action);
	void onCancelClick(InputEvent *action);

	RowKind getRowKind(int row) const;
	int getQuantity(int row) const { return row >= 0 && size_t(row) < _quantities.size() ? _quantities[size_t(row)] : 0; }
	int64_t getTotalCost() const { return _totalCost; }
	double getItemSpace() const { return _itemSpace; }
	/// The item type of an item row; empty for any other row.
	std::string getItemType(int row) const;

	TextList *getList() const { return _lstItems; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getFundsText() const { return _txtFunds; }
	Text *getCostText() const { return _txtPurchases; }
	Text *getSpaceText() const { return _txtSpaceUsed; }
	Text *getItemHeading() const { return _txtItem; }

	/// The stores figure of the trade screens: the space used, the planned change once it is
	/// more than a twentieth, and the space there is, as in 12.5(+3.0):50.
	static std::wstring spaceFigure(double used, double change, int available);
	/// Clips and craft ammunition, which the trade lists indent and colour apart.
	static bool isAmmunition(const RuleItem *item);

private:
	Base *_base;
	std::vector<std::string> _crafts, _items;
	std::vector<int> _quantities;
	size_t _firstItemRow;
	int64_t _totalCost;
	int _personnelCount, _craftCount;
	double _itemSpace;

	Window *_window;
	TextButton *_btnOk, *_btnCancel;
	Text *_txtTitle, *_txtFunds, *_txtPurchases, *_txtSpaceUsed, *_txtItem, *_txtCost, *_txtQuantity;
	TextList *_lstItems;

	/// The item rule of an item row; none for any other row.
	const RuleItem *itemRule(int row) const;
	int priceOf(int row) const;
	void refuse(const std::string &key);
	void refreshSpace();
};

}
