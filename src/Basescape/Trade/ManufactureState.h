#pragma once
#include <string>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Production;
class Text;
class TextButton;
class TextList;
class Window;

/// The manufacture of one base: its productions with their engineers, units, unit cost and
/// time left, and the free engineers and workshop space. A production's row opens its
/// allocation; New Production lists what the base can start.
class ManufactureState : public State
{
public:
	explicit ManufactureState(Base *base);
	~ManufactureState() override;

	/// Rows and figures are read afresh every time the screen is back on top; the funds
	/// stay as they were when the screen opened.
	void init() override;
	void refreshList();

	void onNewProduction(InputEvent *action);
	void onOk(InputEvent *action);
	void onSelectProduction(InputEvent *action);

	/// The cells of a production's row after its name and engineers: units ("$" first
	/// when it sells) and the days and hours left.
	static std::wstring unitsCell(const Production &production);
	static std::wstring timeLeftCell(const Production &production);

	TextList *getList() const { return _lstManufacture; }
	TextButton *getNewProductionButton() const { return _btnNew; }
	TextButton *getOkButton() const { return _btnOk; }
	Text *getFreeEngineers() const { return _txtAvailable; }
	Text *getAllocatedEngineers() const { return _txtAllocated; }
	Text *getFreeSpace() const { return _txtSpace; }
	Text *getFunds() const { return _txtFunds; }

private:
	Base *_base;
	Window *_window;
	TextButton *_btnNew, *_btnOk;
	Text *_txtTitle, *_txtAvailable, *_txtAllocated, *_txtSpace, *_txtFunds, *_txtItem, *_txtEngineers, *_txtProduced,
		*_txtCost, *_txtTimeLeft;
	TextList *_lstManufacture;
};

}
