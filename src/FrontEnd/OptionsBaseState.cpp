/*
 * Holds what the option tabs share: the frame with tab buttons, OK, Cancel and defaults, the
 * tooltip line, and helpers that build labelled controls. A derived constructor runs after the
 * frame exists, marks its own tab and adds its controls. Changing tabs replaces the screen but
 * leaves the edited values in Options, so OK and Cancel act on the edits of all tabs together. OK
 * tries the display mode, saves, and then restarts, returns to the origin or asks for
 * confirmation; Cancel loads the saved file again.
 */
#include "OptionsBaseState.h"
#include <SDL.h>
#include "Engine/Exception.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "Resources/Audio/AdlibPlayer.h"
#include "Resources/ResourcePack.h"
#include "Widgets/ComboBox.h"
#include "Widgets/Slider.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/ToggleTextButton.h"
#include "Widgets/Window.h"
#include "OptionsConfirmState.h"
#include "OptionsDefaultsState.h"
#include "OptionsAdvancedState.h"
#include "OptionsAudioState.h"
#include "OptionsBattlescapeState.h"
#include "OptionsControlsState.h"
#include "OptionsGeoscapeState.h"
#include "OptionsModsState.h"
#include "OptionsVideoState.h"
#include "OriginStyle.h"

namespace Orvane
{

// Hooks that build the screens to return to. Any of them may be unset, so each is tested before it
// is called.
OptionsBaseState::Openers OptionsBaseState::openers;

namespace
{

std::wstring tr(const std::string &key)
{
	return State::game->getLanguage()->lookup(key);
}

// Gives null without a resource pack, so the options can be built before one is loaded.
Surface *background()
{
	ResourcePack *pack = State::game->getResourcePack();
	return pack != nullptr ? pack->getSurface("BACK01.SCR") : nullptr;
}

/// The options take the palette of the screen they were opened from.
}

// Builds the screen for a tab without showing it; the caller pushes it. Null means that there is
// no screen for the tab.
State *OptionsBaseState::createTab(Tab tab, ScreenOrigin origin)
{
	switch (tab)
	{
	case TAB_VIDEO:
		return new OptionsVideoState(origin);
	case TAB_AUDIO:
		// With audio muted the tab that queries the mixer is not built at all.
		if (Options::audioMuted)
			return new OptionsNoAudioState(origin);
		return new OptionsAudioState(origin);
	case TAB_CONTROLS:
		return new OptionsControlsState(origin);
	case TAB_GEOSCAPE:
		return new OptionsGeoscapeState(origin);
	case TAB_BATTLESCAPE:
		return new OptionsBattlescapeState(origin);
	case TAB_ADVANCED:
		return new OptionsAdvancedState(origin);
	case TAB_MODS:
		return new OptionsModsState(origin);
	default:
		// Tabs this build does not have yet.
		return nullptr;
	}
}

OptionsBaseState::OptionsBaseState(ScreenOrigin origin) : _origin(origin)
{
	_window = new Window(this, 320, 200, 0, 0);
	// The order must follow the Tab values, because onTabPress casts a button's index to Tab.
	static const char *const TAB_KEYS[TAB_COUNT] = {"STR_VIDEO", "STR_AUDIO", "STR_CONTROLS",
		"STR_GEOSCAPE_UC", "STR_BATTLESCAPE_UC", "STR_ADVANCED", "STR_MODS"};
	// The seventh tab starts at 8 + 20 * 6 = 128 and ends at 144, just above the tooltip at 148,
	// which in turn ends at 173 above the buttons at 176.
	for (int i = 0; i < TAB_COUNT; ++i)
		_tabs[i] = new TextButton(80, 16, 8, 8 + 20 * i);
	_btnOk = new TextButton(100, 16, 8, 176);
	_btnCancel = new TextButton(100, 16, 110, 176);
	_btnDefault = new TextButton(100, 16, 212, 176);
	_txtTooltip = new Text(305, 25, 8, 148);

	OriginStyle::setPalette(*this, _origin, 0);

	add(_window);
	for (TextButton *tab : _tabs)
		add(tab);
	add(_btnOk);
	add(_btnCancel);
	add(_btnDefault);
	add(_txtTooltip);

	_window->setColor(133);
	_window->setBackground(background());

	for (int i = 0; i < TAB_COUNT; ++i)
	{
		_tabs[i]->setColor(133);
		_tabs[i]->setText(tr(TAB_KEYS[i]));
		_tabs[i]->setGroup(&_group);
		_tabs[i]->setPressHandler(&OptionsBaseState::onTabPress, SDL_BUTTON_LEFT);
	}
	// Mods change what is loaded, which only the main menu can start again.
	_tabs[TAB_MODS]->setVisible(_origin == ScreenOrigin::MainMenu);

	_btnOk->setColor(133);
	_btnOk->setText(tr("STR_OK"));
	_btnOk->setClickHandler(&OptionsBaseState::onOk, SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(&OptionsBaseState::onOk, Options::keyOk);

	_btnCancel->setColor(133);
	_btnCancel->setText(tr("STR_CANCEL"));
	_btnCancel->setClickHandler(&OptionsBaseState::onCancel, SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(&OptionsBaseState::onCancel, Options::keyCancel);

	_btnDefault->setColor(133);
	_btnDefault->setText(tr("STR_RESTORE_DEFAULTS"));
	_btnDefault->setClickHandler(&OptionsBaseState::onRestoreDefaults, SDL_BUTTON_LEFT);

	_txtTooltip->setColor(133);
	_txtTooltip->setWordWrap(true);
}

OptionsBaseState::~OptionsBaseState() = default;

// Sets the group pointer directly, without a button press, so the tabs are redrawn here to show
// which one is active. Derived constructors call it because the base constructor does not know
// which tab it is building.
void OptionsBaseState::markActiveTab(TextButton *button)
{
	_group = button;
	for (TextButton *tab : _tabs)
		tab->draw();
}

// The key is stored on the control itself, so one pair of handlers serves all controls by asking
// the event's sender for it.
void OptionsBaseState::setTooltipFor(InteractiveSurface *control, const std::string &key)
{
	control->setTooltip(key);
	control->setEnterHandler(&OptionsBaseState::showTooltip);
	control->setLeaveHandler(&OptionsBaseState::clearTooltip);
}

Text *OptionsBaseState::addLabel(const std::string &key, int x, int y)
{
	Text *text = new Text(114, 9, x, y);
	add(text);
	text->setColor(138);
	text->setText(tr(key));
	return text;
}

// The range is set before the value, and the change handler is attached last, so that the starting
// value does not count as a change by the player.
Slider *OptionsBaseState::addSlider(int x, int y, int from, int to, int value, InputHandler onChange,
	const std::string &tooltip)
{
	Slider *slider = new Slider(104, 16, x, y);
	add(slider);
	slider->setColor(239);
	slider->setRange(from, to);
	slider->setValue(value);
	slider->onChange(onChange);
	setTooltipFor(slider, tooltip);
	return slider;
}

// A slider tied directly to an integer option. The option pointer is kept and written to later, so
// the integer must live as long as this screen.
Slider *OptionsBaseState::addOptionSlider(int x, int y, int from, int to, int *option, const std::string &tooltip)
{
	Slider *slider = addSlider(x, y, from, to, *option, &OptionsBaseState::onSliderChange, tooltip);
	// What the slider reports is remembered, not *option, so if the slider limits the value the
	// option is still not overwritten until the player moves it.
	_sliders.push_back({slider, option, slider->getValue()});
	return slider;
}

// Appends copies of the matching definitions to the three vectors, in the order of
// Options::optionDefs. The vectors are not cleared, so a second call with the same ones would list
// each setting twice.
void OptionsBaseState::sortOptions(bool keys, std::vector<OptionDef> &general, std::vector<OptionDef> &geoscape,
	std::vector<OptionDef> &battlescape)
{
	for (const OptionDef &def : Options::optionDefs)
	{
		// With keys true only key bindings pass, with keys false only the other types. A
		// definition without a description key is left out, as is one whose category is none of
		// the three below.
		if ((def.getType() == OPTION_KEY) != keys || def.getDescriptionKey().empty())
			continue;
		if (def.getCategoryKey() == "STR_GENERAL")
			general.push_back(def);
		else if (def.getCategoryKey() == "STR_GEOSCAPE")
			geoscape.push_back(def);
		else if (def.getCategoryKey() == "STR_BATTLESCAPE")
			battlescape.push_back(def);
	}
}

void OptionsBaseState::onSliderChange(InputEvent *)
{
	// The handler serves all option sliders, so the one that moved is found by comparison: with 40
	// remembered and 45 on the slider, 45 is remembered and written to its option.
	for (SliderOption &s : _sliders)
	{
		if (s.slider->getValue() != s.shown)
		{
			s.shown = s.slider->getValue();
			*s.option = s.shown;
		}
	}
}

ToggleTextButton *OptionsBaseState::addToggle(const std::string &key, int x, int y, bool pressed,
	InputHandler onClick, const std::string &tooltip)
{
	ToggleTextButton *toggle = new ToggleTextButton(104, 16, x, y);
	add(toggle);
	toggle->setColor(239);
	toggle->setText(tr(key));
	toggle->setPressed(pressed);
	toggle->setClickHandler(onClick, SDL_BUTTON_LEFT);
	setTooltipFor(toggle, tooltip);
	return toggle;
}

ComboBox *OptionsBaseState::addComboBox(int x, int y, const std::vector<std::string> &rows, int value,
	InputHandler onChange, const std::string &tooltip)
{
	ComboBox *box = new ComboBox(this, 104, x, y);
	add(box);
	box->setColor(239);
	box->setOptions(rows);
	// The value is a row index. With three rows a stored 5 or -1 selects row 0.
	box->setSelected(value >= 0 && static_cast<size_t>(value) < rows.size() ? static_cast<unsigned>(value) : 0);
	box->onChange(onChange);
	setTooltipFor(box, tooltip);
	return box;
}

void OptionsBaseState::showTooltip(InputEvent *action)
{
	// The key is remembered so that clearTooltip can tell whose text is on display.
	_currentTooltip = action->getSender()->getTooltip();
	_txtTooltip->setText(tr(_currentTooltip));
}

void OptionsBaseState::clearTooltip(InputEvent *action)
{
	// The mouse may already have entered the next control, whose tooltip must stay.
	if (action->getSender()->getTooltip() == _currentTooltip)
	{
		_currentTooltip.clear();
		_txtTooltip->setText(L"");
	}
}

void OptionsBaseState::init()
{
	State::init();
	// Only a battle needs its own look; a derived init that adds rows calls this one first.
	if (_origin == ScreenOrigin::Battle)
		applyBattlescapeTheme();
}

void OptionsBaseState::resize(int &dX, int &dY)
{
	// Makes the pending size equal to the current one, so that a resized window does not count as
	// a requested change of mode when OK is pressed.
	Options::pendingDisplayWidth = Options::displayWidth;
	Options::pendingDisplayHeight = Options::displayHeight;
	recenter(dX, dY);
}

// Goes back to the screen the options were opened from. If the hook for it is unset, the screens
// are left as they are.
void OptionsBaseState::reopenOrigin(ScreenOrigin origin)
{
	switch (origin)
	{
	case ScreenOrigin::MainMenu:
		if (openers.mainMenu)
			game->setState(openers.mainMenu());
		break;
	case ScreenOrigin::WorldMap:
		if (openers.geoscape)
			game->setState(openers.geoscape());
		break;
	case ScreenOrigin::Battle:
		// The world map is set first so that it lies beneath the battle screen pushed afterwards.
		if (openers.geoscape)
			game->setState(openers.geoscape());
		// No battle screen over a campaign without a battle.
		if (State *screen = openers.battlescape ? openers.battlescape() : nullptr)
			game->pushState(screen);
		break;
	}
}

void OptionsBaseState::buildQuestion(State *question, ScreenOrigin origin, Uint8 color, Window *window,
	TextButton *yes, InputHandler onYes, TextButton *no, InputHandler onNo, std::initializer_list<Text *> texts)
{
	OriginStyle::setPalette(*question, origin, 0);
	OriginStyle::setUpQuestion(*question, color, window, yes, onYes, no, onNo, texts);
}

void OptionsBaseState::onTabPress(InputEvent *action)
{
	for (int i = 0; i < TAB_COUNT; ++i)
	{
		if (action->getSender() != _tabs[i])
			continue;
		// The tab is built before the current screen is popped, so a tab without a screen leaves
		// this one in place. _origin is read here too, and no member is touched after the pop.
		State *tab = createTab(static_cast<Tab>(i), _origin);
		if (tab == nullptr)
			return;
		game->popState();
		game->pushState(tab);
		return;
	}
}

namespace
{

// Brings both scales from one set of values to another; onOk goes from current to pending,
// restoreSavedOptions from pending to the loaded ones. The last argument is true in just one of
// the two calls: for the battle scale when the origin is a battle, otherwise for the world-map
// scale.
void applyScales(ScreenOrigin origin, int &battleFrom, int battleTo, int &geoFrom, int geoTo)
{
	Screen::updateScale(battleFrom, battleTo, Options::baseXBattlescape, Options::baseYBattlescape,
		origin == ScreenOrigin::Battle);
	Screen::updateScale(geoFrom, geoTo, Options::baseXGeoscape, Options::baseYGeoscape,
		origin != ScreenOrigin::Battle);
}

// Compares the size and the drawing options but not the scales, so a change of scale alone needs
// no confirmation. The test is symmetric and does not depend on which set holds the running mode.
bool displayUnchanged()
{
	return Options::displayWidth == Options::pendingDisplayWidth
		&& Options::displayHeight == Options::pendingDisplayHeight
		&& Options::useOpenGL == Options::pendingUseOpenGL
		&& Options::useScaleFilter == Options::pendingUseScaleFilter
		&& Options::useHQXFilter == Options::pendingUseHQXFilter
		&& Options::useOpenGLShader == Options::pendingUseOpenGLShader;
}

/// The volumes reach the mixer through the game, the Adlib music through its player.
void applyAudio()
{
	State::game->setVolume(Options::uiVolume);
	AdlibPlayer::setMusicVolume(Options::musicVolume);
	AdlibPlayer::setAlwaysLoop(Options::musicAlwaysLoop);
}

/// Puts back what options.cfg holds, as far as the open display is concerned too.
void restoreSavedOptions(ScreenOrigin origin)
{
	// A rate, format or other change may have asked for a reload; the request goes together with
	// the change. The file has to be loaded before the steps below, as they all read Options.
	Options::reloadRequested = false;
	Options::load("options");
	SDL_WM_GrabInput(Options::captureMouse ? SDL_GRAB_ON : SDL_GRAB_OFF);
	applyScales(origin, Options::pendingBattlescapeScale, Options::battlescapeScale,
		Options::pendingGeoscapeScale, Options::geoscapeScale);
	applyAudio();
}

}

void OptionsBaseState::onOk(InputEvent *)
{
	// applyScales may change the base resolution, so the old size is kept to work out the shift: a
	// width going from 320 to 400 passes 80 to recenter.
	const int oldWidth = Options::baseXResolution;
	const int oldHeight = Options::baseYResolution;
	applyScales(_origin, Options::battlescapeScale, Options::pendingBattlescapeScale,
		Options::geoscapeScale, Options::pendingGeoscapeScale);
	recenter(Options::baseXResolution - oldWidth, Options::baseYResolution - oldHeight);
	// The pending mode has to be switched in before resetDisplay opens the display.
	Options::switchDisplay();

	// The file is written only once the display took the new mode, so that a mode the
	// system refuses is never the one the next start opens with.
	try
	{
		game->getScreen()->resetDisplay(true);
	}
	catch (const Exception &e)
	{
		Log(LOG_ERROR) << e.what();
		// Taken before the restore, because the screen is laid out for the failed size and must be
		// moved by the difference to the restored one.
		const int failedWidth = Options::baseXResolution;
		const int failedHeight = Options::baseYResolution;
		restoreSavedOptions(_origin);
		// The saved display is the one that was running before.
		game->getScreen()->resetDisplay(true);
		recenter(Options::baseXResolution - failedWidth, Options::baseYResolution - failedHeight);
		// No control carries this key, so clearTooltip does not wipe the message when the mouse
		// leaves the OK button; it stays until another tooltip replaces it. Returning here keeps
		// the options open and skips the save.
		_currentTooltip = "STR_DISPLAY_MODE_FAILED";
		_txtTooltip->setText(tr(_currentTooltip));
		return;
	}
	Options::save("options");
	// A configured language that is not installed is not switched to; the game picks one instead.
	if (Language::isInstalled(Options::language))
		game->switchLanguage(Options::language);
	else
		game->chooseLanguage();
	SDL_WM_GrabInput(Options::captureMouse ? SDL_GRAB_ON : SDL_GRAB_OFF);
	applyAudio();

	// A reload comes first and skips the confirmation. It needs the main menu as origin and a
	// start-up hook; without either, the display check decides between going straight back and
	// asking whether to keep the new mode.
	if (Options::reloadRequested && _origin == ScreenOrigin::MainMenu && openers.startUp)
		game->setState(openers.startUp());
	else if (displayUnchanged())
		reopenOrigin(_origin);
	else
		game->pushState(new OptionsConfirmState(_origin));
}

void OptionsBaseState::onCancel(InputEvent *)
{
	// The edits went straight into Options, so popping the screen alone would leave them in force.
	restoreSavedOptions(_origin);
	game->popState();
}

void OptionsBaseState::onRestoreDefaults(InputEvent *)
{
	// The question lies on top of this screen and is given a pointer to it, so this screen must
	// stay alive beneath it.
	game->pushState(new OptionsDefaultsState(_origin, this));
}

}
