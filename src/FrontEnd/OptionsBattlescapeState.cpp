/*
 * Builds the battle tab from the values now in Options and writes every change straight back to
 * them. The sliders do this through the option pointer handed to addOptionSlider, while the
 * toggles and boxes go through the handlers below. Those handlers ignore the event and read the
 * widgets again, so what the controls show is what gets stored.
 */
#include "OptionsBattlescapeState.h"
#include "Engine/Options.h"
#include "Widgets/ComboBox.h"
#include "Widgets/TextButton.h"
#include "Widgets/ToggleTextButton.h"

namespace Orvane
{

OptionsBattlescapeState::OptionsBattlescapeState(ScreenOrigin origin) : OptionsBaseState(origin)
{
	markActiveTab(_tabs[TAB_BATTLESCAPE]);
	addLabel("STR_EDGE_SCROLL", 94, 8);
	addLabel("STR_DRAG_SCROLL", 206, 8);
	addLabel("STR_SCROLL_SPEED", 94, 40);
	addOptionSlider(94, 50, 2, 20, &Options::battleScrollSpeed, "STR_SCROLL_SPEED_BATTLE_DESC");
	addLabel("STR_FIRE_SPEED", 206, 40);
	addOptionSlider(206, 50, 1, 20, &Options::battleFireSpeed, "STR_FIRE_SPEED_DESC");
	addLabel("STR_PLAYER_MOVEMENT_SPEED", 94, 72);
	// The range is given from 40 down to 1, the reverse of the two sliders above, so the stored
	// number falls as the slider moves towards its end.
	addOptionSlider(94, 82, 40, 1, &Options::battleKeruSpeed, "STR_PLAYER_MOVEMENT_SPEED_DESC");
	addLabel("STR_COMPUTER_MOVEMENT_SPEED", 206, 72);
	addOptionSlider(206, 82, 40, 1, &Options::battleAlienSpeed, "STR_COMPUTER_MOVEMENT_SPEED_DESC");
	addLabel("STR_PATH_PREVIEW", 94, 100);
	// The option is a pair of bits, 1 for arrows and 2 for cost: a stored 3 starts with both
	// toggles pressed, a stored 2 with the cost alone.
	_btnArrows = addToggle("STR_PATH_ARROWS", 94, 110, (Options::battleNewPreviewPath & 1) != 0,
		&OptionsBattlescapeState::onPathPreviewClick, "STR_PATH_ARROWS_DESC");
	_btnCost = addToggle("STR_PATH_TIME_UNIT_COST", 94, 128, (Options::battleNewPreviewPath & 2) != 0,
		&OptionsBattlescapeState::onPathPreviewClick, "STR_PATH_TIME_UNIT_COST_DESC");
	addLabel("STR_USER_INTERFACE_OPTIONS", 206, 100);
	_btnTooltips = addToggle("STR_TOOLTIPS", 206, 110, Options::battleTooltips,
		&OptionsBattlescapeState::onToggleClick, "STR_TOOLTIPS_DESC");
	_btnDeaths = addToggle("STR_DEATH_NOTIFICATIONS", 206, 128, Options::battleNotifyDeath,
		&OptionsBattlescapeState::onToggleClick, "STR_DEATH_NOTIFICATIONS_DESC");

	// The boxes come last so that an opened list covers the controls below it.
	_cbxEdgeScroll = addComboBox(94, 18, {"STR_DISABLED", "STR_TRIGGER_SCROLL", "STR_AUTO_SCROLL"},
		Options::battleEdgeScroll, &OptionsBattlescapeState::onEdgeScrollChange, "STR_EDGE_SCROLL_DESC");
	// The row index is the stored value. After 0 for disabled, rows 1 to 3 match SDL's numbers for
	// the left, middle and right button, so the rows must keep this order.
	_cbxDragScroll = addComboBox(206, 18,
		{"STR_DISABLED", "STR_LEFT_MOUSE_BUTTON", "STR_MIDDLE_MOUSE_BUTTON", "STR_RIGHT_MOUSE_BUTTON"},
		Options::battleDragScrollButton, &OptionsBattlescapeState::onDragScrollChange, "STR_DRAG_SCROLL_DESC");

	centerAllSurfaces();
}

OptionsBattlescapeState::~OptionsBattlescapeState() = default;

void OptionsBattlescapeState::onPathPreviewClick(InputEvent *)
{
	// The value is rebuilt from both toggles: arrows alone give 1, cost alone 2, both 3 and
	// neither 0.
	Options::battleNewPreviewPath = (_btnArrows->getPressed() ? 1 : 0) + (_btnCost->getPressed() ? 2 : 0);
}

void OptionsBattlescapeState::onToggleClick(InputEvent *)
{
	// Both toggles share this handler; the one that was not clicked just writes back what it
	// shows.
	Options::battleTooltips = _btnTooltips->getPressed();
	Options::battleNotifyDeath = _btnDeaths->getPressed();
}

void OptionsBattlescapeState::onEdgeScrollChange(InputEvent *)
{
	Options::battleEdgeScroll = static_cast<int>(_cbxEdgeScroll->getSelected());
}

void OptionsBattlescapeState::onDragScrollChange(InputEvent *)
{
	Options::battleDragScrollButton = static_cast<int>(_cbxDragScroll->getSelected());
}

}
