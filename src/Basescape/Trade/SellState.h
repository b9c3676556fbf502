#pragma once
#include <cstdint>
#include <string>
#include <vector>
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

/// Selling items and crafts of one base and sacking its personnel. Nothing changes before
/// OK, which carries out the whole plan and adds the proceeds to the funds. When the stores
/// are over capacity as it opens (and their limits are enforced), the player can leave only
/// by a plan that brings them within it, as long as one exists.
class SellState : public QuantityControls
{
public:
	/// Opened from the base screens or the world map.
	static constexpr int ORIGIN_BASE = 1;
	/// Opened after a battle: the world map's look, and what is still on its way or on the
	/// crafts can be sold too.
	static constexpr int ORIGIN_BATTLE = 2;

	/// The kinds of rows, by the codes they are known by.
	enum class RowKind
	{
		Soldier = 0,
		Craft = 1,
		Item = 2,
		Scientist = 3,
		Engineer = 4
	};

	SellState(Base *base, int origin);
	~SellState() override;

	/// Sells n more (direction +1) or n fewer (direction -1) of the current row, within its
	/// stock and 0.
	void changeByValue(int n, int direction);
	/// Redraws the current row, the value, the space figure and the OK button.
	void updateRow();

	RowKind getRowType(int row) const;
	/// The position of an item row among the item rows.
	int getItemIndex(int row) const;
	/// How many of the row can be sold.
	int getStock(int row) const;
	/// What one of the row fetches.
	int getPrice(int row) const;

	void onSellClick(InputEvent *action);
	void onCancelClick(InputEvent *action);

	int getQuantity(int row) const { return row >= 0 && size_t(row) < _quantities.size() ? _quantities[size_t(row)] : 0; }
	int64_t getTotal() const { return _total; }
	double getSpaceChange() const { return _spaceChange; }
	/// The item type of an item row; empty for any other row.
	std::string getItemType(int row) const;
	/// Whether the stores were over capacity at opening with a plan that fits, so that
	/// only such a plan lets the player leave.
	bool isLocked() const { return _locked; }
	int getOrigin() const { return _origin; }
	Base *getBase() const { return _base; }

	TextList *getList() const { return _lstItems; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getSalesText() const { return _txtSales; }
	Text *getFundsText() const { return _txtFunds; }
	Text *getSpaceText() const { return _txtSpaceUsed; }
	Text *getItemHeading() const { return _txtItem; }
	Uint8 getMainColor() const { return _color; }
	Uint8 getSecondColor() const { return _color2; }
	Uint8 getAmmoColor() const { return _colorAmmo; }

private:
	Base *_base;
	int _origin;
	std::vector<int> _quantities;
	std::vector<Soldier *> _soldiers;
	std::vector<Craft *> _crafts;
	std::vector<std::string> _items;
	int _hasScientists, _hasEngineers;
	int64_t _total;
	double _spaceChange;
	bool _locked;
	Uint8 _color, _color2, _colorAmmo;

	Window *_window;
	TextButton *_btnOk, *_btnCancel;
	Text *_txtTitle, *_txtSales, *_txtFunds, *_txtSpaceUsed, *_txtItem, *_txtQuantity, *_txtSell, *_txtValue;
	TextList *_lstItems;

	int nonItemRows() const;
	const RuleItem *itemRule(int row) const;
	/// The stock of an item: the stores, and after a battle with enforced limits also what
	/// is on its way to the base or loaded on its crafts.
	int64_t itemStock(const std::string &type) const;
	/// The change of used store space that selling one of the row brings.
	double spaceOfOne(int row) const;
	/// Takes the quantity of the item from the stores, then the crafts' cargo, then the
	/// transfers to the base.
	void removeItems(const std::string &type, int quantity);
	void sellCraft(Craft *craft);
};

}
