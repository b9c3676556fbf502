#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Text;
class TextButton;
class TextList;
class Window;

/// What one base costs each month: the rent of its crafts, the salaries of its people and
/// the upkeep of its facilities, with the total; and the organisation's monthly income.
/// Filled once, when it opens.
class MonthlyCostsState : public State
{
public:
	explicit MonthlyCostsState(Base *base);
	~MonthlyCostsState() override;

	void onOk(InputEvent *action);

	TextList *getCraftList() const { return _lstCrafts; }
	TextList *getSalaryList() const { return _lstSalaries; }
	TextList *getMaintenanceList() const { return _lstMaintenance; }
	TextList *getTotalList() const { return _lstTotal; }
	Text *getIncome() const { return _txtIncome; }
	TextButton *getOkButton() const { return _btnOk; }

private:
	Base *_base;
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle, *_txtCost, *_txtQuantity, *_txtTotal, *_txtRental, *_txtSalaries, *_txtIncome;
	TextList *_lstCrafts, *_lstSalaries, *_lstMaintenance, *_lstTotal;
};

}
