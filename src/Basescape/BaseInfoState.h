#pragma once
#include <array>
#include "Engine/State.h"

namespace Orvane
{

class Bar;
class Base;
class BasescapeState;
class MiniBaseView;
class Surface;
class Text;
class TextButton;
class TextEdit;

/// The overview of one base: its name, its free and total personnel, the space of every kind
/// in use against what its finished facilities provide, its defence and its radars, each as
/// a figure and a bar. The strip and the base keys switch to another base here and on the
/// base screen below alike; the buttons open the transfers in transit, the stores and the
/// monthly costs.
class BaseInfoState : public State
{
public:
	/// The figure rows, top to bottom.
	enum Row
	{
		SOLDIERS,
		ENGINEERS,
		SCIENTISTS,
		QUARTERS,
		STORES,
		LABORATORIES,
		WORKSHOPS,
		CONTAINMENT,
		HANGARS,
		DEFENSE,
		SHORT_RANGE,
		LONG_RANGE,
		ROWS
	};
	/// The three widgets of one figure row; none for a row the layout lacks.
	struct FigureRow
	{
		Text *label = nullptr;
		Text *value = nullptr;
		Bar *bar = nullptr;
	};

	/// Whether the alien containment row exists is settled here, once, by the option
	/// storageLimitsEnforced. The base screen below (may be none) follows every base switch.
	BaseInfoState(Base *base, BasescapeState *baseScreen);
	~BaseInfoState() override;

	/// Every figure read afresh from the base.
	void init() override;

	void onOk(InputEvent *action);
	void onTransfers(InputEvent *action);
	void onStores(InputEvent *action);
	void onMonthlyCosts(InputEvent *action);
	void onStripClick(InputEvent *action);
	void onStripKey(InputEvent *action);
	void onNameChange(InputEvent *action);

	Base *getBase() const { return _base; }
	const FigureRow &getRow(Row row) const { return _rows[row]; }
	Surface *getBackground() const { return _bg; }
	MiniBaseView *getStrip() const { return _mini; }
	TextEdit *getNameEdit() const { return _edtBase; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getTransfersButton() const { return _btnTransfers; }
	TextButton *getStoresButton() const { return _btnStores; }
	TextButton *getMonthlyCostsButton() const { return _btnMonthlyCosts; }

private:
	Base *_base;
	BasescapeState *_baseScreen;
	Surface *_bg;
	MiniBaseView *_mini;
	TextButton *_btnOk, *_btnTransfers, *_btnStores, *_btnMonthlyCosts;
	TextEdit *_edtBase;
	Text *_txtPersonnel, *_txtSpace;
	std::array<FigureRow, ROWS> _rows;

	/// Shows the base at that slot of the campaign's list, here and on the base screen.
	void switchTo(size_t slot);
	/// The value text "first:second" and the bar from 0 to second with first filled.
	void showPair(Row row, int first, int second);
	/// A single figure, the bar both full and as long as it.
	void showSingle(Row row, int figure);
};

}
