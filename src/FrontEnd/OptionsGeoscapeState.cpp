#include "OptionsGeoscapeState.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Widgets/ComboBox.h"
#include "Widgets/Slider.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/ToggleTextButton.h"

namespace Orvane
{

OptionsGeoscapeState::OptionsGeoscapeState(ScreenOrigin origin) : OptionsBaseState(origin)
{
	markActiveTab(_tabs[TAB_GEOSCAPE]);
	Language *lang = game->getLanguage();
	auto label = [&](const char *key, int x, int y)
	{
		Text *text = new Text(114, 9, x, y);
		add(text);
		text->setColor(138);
		text->setText(lang->lookup(key));
	};
	auto slider = [&](int left, int right, int x, int y, int *option, const char *tooltip)
	{
		Slider *s = new Slider(104, 16, x, y);
		add(s);
		s->setColor(239);
		s->setRange(left, right);
		s->setValue(*option);
		s->onChange(&OptionsGeoscapeState::onSliderChange);
		setTooltipFor(s, tooltip);
		_sliders.push_back({s, option, s->getValue()});
	};
	auto toggle = [&](const char *key, int x, int y, bool *option, const char *tooltip)
	{
		ToggleTextButton *t = new ToggleTextButton(104, 16, x, y);
		add(t);
		t->setColor(239);
		t->setText(lang->lookup(key));
		t->setPressed(*option);
		t->setClickHandler(&OptionsGeoscapeState::onToggleClick, SDL_BUTTON_LEFT);
		setTooltipFor(t, tooltip);
		_toggles.push_back({t, option});
	};

	label("STR_SCROLL_SPEED", 94, 8);
	slider(100, 10, 94, 18, &Options::geoScrollSpeed, "STR_SCROLL_SPEED_GEO_DESC");
	label("STR_DOGFIGHT_SPEED", 206, 40);
	slider(40, 10, 206, 50, &Options::dogfightSpeed, "STR_DOGFIGHT_SPEED_DESC");
	label("STR_CLOCK_SPEED", 94, 40);
	slider(250, 10, 94, 50, &Options::geoClockSpeed, "STR_CLOCK_SPEED_DESC");
	label("STR_GLOBE_DETAILS", 94, 82);
	toggle("STR_GLOBE_COUNTRIES", 94, 92, &Options::globeDetail, "STR_GLOBE_COUNTRIES_DESC");
	toggle("STR_GLOBE_RADARS", 94, 110, &Options::globeRadarLines, "STR_GLOBE_RADARS_DESC");
	toggle("STR_GLOBE_FLIGHT_PATHS", 94, 128, &Options::globeFlightPaths, "STR_GLOBE_FLIGHT_PATHS_DESC");
	label("STR_USER_INTERFACE_OPTIONS", 206, 82);
	toggle("STR_SHOW_FUNDS", 206, 92, &Options::showFundsOnGeoscape, "STR_SHOW_FUNDS_DESC");
	label("STR_DRAG_SCROLL", 206, 8);
	_cbxDragScroll = new ComboBox(this, 104, 206, 18);
	add(_cbxDragScroll);
	_cbxDragScroll->setColor(239);
	_cbxDragScroll->setOptions({"STR_DISABLED", "STR_LEFT_MOUSE_BUTTON", "STR_MIDDLE_MOUSE_BUTTON", "STR_RIGHT_MOUSE_BUTTON"});
	// The value is a mouse button number; one the rows do not hold shows the first row.
	_cbxDragScroll->setSelected(Options::geoDragScrollButton >= 0 && Options::geoDragScrollButton <= 3
		? Options::geoDragScrollButton : 0);
	_cbxDragScroll->onChange(&OptionsGeoscapeState::onDragScrollChange);
	setTooltipFor(_cbxDragScroll, "STR_DRAG_SCROLL_DESC");

	centerAllSurfaces();
}

OptionsGeoscapeState::~OptionsGeoscapeState() = default;

void OptionsGeoscapeState::onSliderChange(InputEvent *)
{
	for (SliderOption &s : _sliders)
	{
		if (s.slider->getValue() != s.shown)
		{
			s.shown = s.slider->getValue();
			*s.option = s.shown;
		}
	}
}

void OptionsGeoscapeState::onToggleClick(InputEvent *)
{
	for (const ToggleOption &t : _toggles)
		*t.option = t.button->getPressed();
}

void OptionsGeoscapeState::onDragScrollChange(InputEvent *)
{
	Options::geoDragScrollButton = static_cast<int>(_cbxDragScroll->getSelected());
}

}
