/*
 * Builds the world-map tab and ties its controls to Options. Sliders and toggles are each kept
 * together with a pointer to their option, so one shared handler can serve all the toggles. The
 * drag scroll box has its own handler, which stores the selected row as the value.
 */
#include "OptionsGeoscapeState.h"
#include "Engine/Options.h"
#include "Widgets/ComboBox.h"
#include "Widgets/TextButton.h"
#include "Widgets/ToggleTextButton.h"

namespace Orvane
{

OptionsGeoscapeState::OptionsGeoscapeState(ScreenOrigin origin) : OptionsBaseState(origin)
{
	markActiveTab(_tabs[TAB_GEOSCAPE]);
	// Sets a toggle's starting state from the option and records the pair; a further on/off
	// setting needs only one more call.
	auto toggle = [&](const char *key, int x, int y, bool *option, const char *tooltip)
	{
		_toggles.push_back(
			{addToggle(key, x, y, *option, &OptionsGeoscapeState::onToggleClick, tooltip), option});
	};

	addLabel("STR_SCROLL_SPEED", 94, 8);
	// The sliders on this tab all run downwards, here from 100 to 10, so the stored number shrinks
	// towards the far end.
	addOptionSlider(94, 18, 100, 10, &Options::geoScrollSpeed, "STR_SCROLL_SPEED_GEO_DESC");
	addLabel("STR_DOGFIGHT_SPEED", 206, 40);
	addOptionSlider(206, 50, 40, 10, &Options::dogfightSpeed, "STR_DOGFIGHT_SPEED_DESC");
	addLabel("STR_CLOCK_SPEED", 94, 40);
	addOptionSlider(94, 50, 250, 10, &Options::geoClockSpeed, "STR_CLOCK_SPEED_DESC");
	addLabel("STR_GLOBE_DETAILS", 94, 82);
	toggle("STR_GLOBE_COUNTRIES", 94, 92, &Options::globeDetail, "STR_GLOBE_COUNTRIES_DESC");
	toggle("STR_GLOBE_RADARS", 94, 110, &Options::globeRadarLines, "STR_GLOBE_RADARS_DESC");
	toggle("STR_GLOBE_FLIGHT_PATHS", 94, 128, &Options::globeFlightPaths, "STR_GLOBE_FLIGHT_PATHS_DESC");
	addLabel("STR_USER_INTERFACE_OPTIONS", 206, 82);
	toggle("STR_SHOW_FUNDS", 206, 92, &Options::showFundsOnGeoscape, "STR_SHOW_FUNDS_DESC");
	addLabel("STR_DRAG_SCROLL", 206, 8);
	// The value is a mouse button number.
	_cbxDragScroll = addComboBox(206, 18,
		{"STR_DISABLED", "STR_LEFT_MOUSE_BUTTON", "STR_MIDDLE_MOUSE_BUTTON", "STR_RIGHT_MOUSE_BUTTON"},
		Options::geoDragScrollButton, &OptionsGeoscapeState::onDragScrollChange, "STR_DRAG_SCROLL_DESC");

	centerAllSurfaces();
}

OptionsGeoscapeState::~OptionsGeoscapeState() = default;

void OptionsGeoscapeState::onToggleClick(InputEvent *)
{
	// Writes every pair and not just the clicked one; the others get the value they already show.
	for (const ToggleOption &t : _toggles)
		*t.option = t.button->getPressed();
}

void OptionsGeoscapeState::onDragScrollChange(InputEvent *)
{
	// Row 0 stores 0 for disabled and row 3 stores 3, SDL's right button.
	Options::geoDragScrollButton = static_cast<int>(_cbxDragScroll->getSelected());
}

}
