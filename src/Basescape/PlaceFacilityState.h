#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Base;
class BaseView;
class RuleBaseFacility;
class Text;
class TextButton;
class Window;

/// The placement of one new facility: its cost, building time and upkeep beside a grid of the
/// base with a selector of the facility's size. A click on the grid builds it there and pays,
/// or says why not; either way the player is back on the list of kinds.
class PlaceFacilityState : public State
{
public:
	PlaceFacilityState(Base *base, const RuleBaseFacility *rule);
	~PlaceFacilityState() override;

	void onGridClick(InputEvent *action);
	void onCancel(InputEvent *action);

	BaseView *getGrid() const { return _view; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getFacilityText() const { return _txtFacility; }
	Text *getCostText() const { return _txtCost; }
	Text *getTimeText() const { return _txtTime; }
	Text *getUpkeepText() const { return _txtMaintenance; }

protected:
	Base *_base;
	const RuleBaseFacility *_rule;
	Window *_window;
	BaseView *_view;
	TextButton *_btnCancel;
	Text *_txtFacility, *_txtCostLabel, *_txtCost, *_txtTimeLabel, *_txtTime, *_txtMaintenanceLabel, *_txtMaintenance;

	/// Pops this screen and shows the refusal over the list below.
	void refuse(const std::string &key);
	/// A facility of the rule at the hovered cell, appended to the base with the days left.
	void build(int days);
};

}
