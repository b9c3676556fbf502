#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Base;
class RuleManufacture;
class Text;
class TextButton;
class TextList;
class Window;

/// What one unit of a manufacture rule needs: engineer hours, money, workshop space and
/// materials with what the base holds of them. Start opens the allocation of a new
/// production, and is there only while the base can pay for and hold the first unit.
class ManufactureStartState : public State
{
public:
	/// Built once: the pop-up has nothing to refresh.
	ManufactureStartState(Base *base, const RuleManufacture *rule);
	~ManufactureStartState() override;

	/// Funds above the unit cost, free workshop space and every material in store.
	static bool canStart(const Base &base, const RuleManufacture &rule, int funds);

	void onCancel(InputEvent *action);
	void onStart(InputEvent *action);

	TextButton *getStartButton() const { return _btnStart; }
	TextButton *getCancelButton() const { return _btnCancel; }
	TextList *getMaterials() const { return _lstMaterials; }
	Text *getMaterialsTitle() const { return _txtMaterials; }

private:
	Base *_base;
	const RuleManufacture *_rule;
	Window *_window;
	Text *_txtTitle, *_txtHours, *_txtCost, *_txtSpace, *_txtMaterials, *_txtItem, *_txtRequired, *_txtAvailable;
	TextButton *_btnCancel, *_btnStart;
	TextList *_lstMaterials;
};

}
