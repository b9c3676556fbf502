#include "OptionsBattlescapeState.h"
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

namespace
{

/// The row of a value that indexes a box; a value the rows do not hold shows the first.
unsigned boxRow(int value, int rows)
{
	return value >= 0 && value < rows ? static_cast<unsigned>(value) : 0;
}

}

OptionsBattlescapeState::OptionsBattlescapeState(ScreenOrigin origin) : OptionsBaseState(origin)
{
	markActiveTab(_tabs[TAB_BATTLESCAPE]);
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
		s->onChange(&OptionsBattlescapeState::onSliderChange);
		setTooltipFor(s, tooltip);
		_sliders.push_back({s, option, s->getValue()});
	};
	auto toggle = [&](const char *key, int x, int y, bool pressed, InputHandler handler, const char *tooltip)
	{
		ToggleTextButton *t = new ToggleTextButton(104, 16, x, y);
		add(t);
		t->setColor(239);
		t->setText(lang->lookup(key));
		t->setPressed(pressed);
		t->setClickHandler(handler, SDL_BUTTON_LEFT);
		setTooltipFor(t, tooltip);
		return t;
	};

	label("STR_EDGE_SCROLL", 94, 8);
	label("STR_DRAG_SCROLL", 206, 8);
	label("STR_SCROLL_SPEED", 94, 40);
	slider(2, 20, 94, 50, &Options::battleScrollSpeed, "STR_SCROLL_SPEED_BATTLE_DESC");
	label("STR_FIRE_SPEED", 206, 40);
	slider(1, 20, 206, 50, &Options::battleFireSpeed, "STR_FIRE_SPEED_DESC");
	label("STR_PLAYER_MOVEMENT_SPEED", 94, 72);
	slider(40, 1, 94, 82, &Options::battleKeruSpeed, "STR_PLAYER_MOVEMENT_SPEED_DESC");
	label("STR_COMPUTER_MOVEMENT_SPEED", 206, 72);
	slider(40, 1, 206, 82, &Options::battleAlienSpeed, "STR_COMPUTER_MOVEMENT_SPEED_DESC");
	label("STR_PATH_PREVIEW", 94, 100);
	_btnArrows = toggle("STR_PATH_ARROWS", 94, 110, (Options::battleNewPreviewPath & 1) != 0,
		&OptionsBattlescapeState::onPathPreviewClick, "STR_PATH_ARROWS_DESC");
	_btnCost = toggle("STR_PATH_TIME_UNIT_COST", 94, 128, (Options::battleNewPreviewPath & 2) != 0,
		&OptionsBattlescapeState::onPathPreviewClick, "STR_PATH_TIME_UNIT_COST_DESC");
	label("STR_USER_INTERFACE_OPTIONS", 206, 100);
	_btnTooltips = toggle("STR_TOOLTIPS", 206, 110, Options::battleTooltips,
		&OptionsBattlescapeState::onToggleClick, "STR_TOOLTIPS_DESC");
	_btnDeaths = toggle("STR_DEATH_NOTIFICATIONS", 206, 128, Options::battleNotifyDeath,
		&OptionsBattlescapeState::onToggleClick, "STR_DEATH_NOTIFICATIONS_DESC");

	// The boxes come last so that an opened list covers the controls below it.
	_cbxEdgeScroll = new ComboBox(this, 104, 94, 18);
	add(_cbxEdgeScroll);
	_cbxEdgeScroll->setColor(239);
	_cbxEdgeScroll->setOptions({"STR_DISABLED", "STR_TRIGGER_SCROLL", "STR_AUTO_SCROLL"});
	_cbxEdgeScroll->setSelected(boxRow(Options::battleEdgeScroll, 3));
	_cbxEdgeScroll->onChange(&OptionsBattlescapeState::onEdgeScrollChange);
	setTooltipFor(_cbxEdgeScroll, "STR_EDGE_SCROLL_DESC");

	_cbxDragScroll = new ComboBox(this, 104, 206, 18);
	add(_cbxDragScroll);
	_cbxDragScroll->setColor(239);
	_cbxDragScroll->setOptions({"STR_DISABLED", "STR_LEFT_MOUSE_BUTTON", "STR_MIDDLE_MOUSE_BUTTON", "STR_RIGHT_MOUSE_BUTTON"});
	_cbxDragScroll->setSelected(boxRow(Options::battleDragScrollButton, 4));
	_cbxDragScroll->onChange(&OptionsBattlescapeState::onDragScrollChange);
	setTooltipFor(_cbxDragScroll, "STR_DRAG_SCROLL_DESC");

	centerAllSurfaces();
}

OptionsBattlescapeState::~OptionsBattlescapeState() = default;

void OptionsBattlescapeState::onSliderChange(InputEvent *)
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

void OptionsBattlescapeState::onPathPreviewClick(InputEvent *)
{
	Options::battleNewPreviewPath = (_btnArrows->getPressed() ? 1 : 0) + (_btnCost->getPressed() ? 2 : 0);
}

void OptionsBattlescapeState::onToggleClick(InputEvent *)
{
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
