/*
 * Shows the in-game menu and opens the screen the player picks. The constructor lays out the
 * widgets, styles the buttons through one table and then adjusts them for the origin and for an
 * ironman campaign. The click handlers push the next screen with the same origin and leave this
 * menu below it, except for cancel, which pops the menu.
 */
#include "PauseState.h"
#include "AbandonGameState.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "ListLoadState.h"
#include "ListSaveState.h"
#include "OptionsBattlescapeState.h"
#include "OptionsGeoscapeState.h"
#include "OptionsVideoState.h"
#include "OriginStyle.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

PauseState::PauseState(ScreenOrigin origin) : State(false), _origin(origin)
{
	// In the 320-wide layout, 52 centres the 216-wide window, as (320 - 216) / 2; over the world
	// map it sits further left at 20. The offset of 18 centres the 180-wide buttons in the window.
	const int x = _origin == ScreenOrigin::WorldMap ? 20 : 52;
	_btnLoad = new TextButton(180, 18, x + 18, 52);
	_btnSave = new TextButton(180, 18, x + 18, 74);
	_btnAbandon = new TextButton(180, 18, x + 18, 96);
	_btnOptions = new TextButton(180, 18, x + 18, 122);
	_btnCancel = new TextButton(180, 18, x + 18, 150);
	_window = new Window(this, 216, 160, x, 20, POPUP_BOTH);
	_txtTitle = new Text(206, 17, x + 5, 32);

	OriginStyle::setPalette(*this, _origin, 0);

	add(_window);
	add(_btnLoad);
	add(_btnSave);
	add(_btnAbandon);
	add(_btnOptions);
	add(_btnCancel);
	add(_txtTitle);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	ResourcePack *pack = game->getResourcePack();
	_window->setColor(239);
	_window->setBackground(pack != nullptr ? pack->getSurface("BACK01.SCR") : nullptr);

	struct Entry
	{
		TextButton *button;
		const char *label;
		void (PauseState::*click)(InputEvent *);
	};
	const Entry entries[] = {
		{_btnLoad, "STR_LOAD_GAME", &PauseState::onLoadClick},
		{_btnSave, "STR_SAVE_GAME", &PauseState::onSaveClick},
		{_btnAbandon, "STR_ABANDON_GAME", &PauseState::onAbandonClick},
		{_btnOptions, "STR_GAME_OPTIONS", &PauseState::onOptionsClick},
		{_btnCancel, "STR_CANCEL_UC", &PauseState::onCancelClick},
	};
	for (const Entry &entry : entries)
	{
		entry.button->setColor(239);
		entry.button->setText(language->lookup(entry.label));
		entry.button->setClickHandler(InputHandler(entry.click), SDL_BUTTON_LEFT);
	}
	// The key that opened the menu closes it too.
	_btnCancel->setKeyPressHandler(InputHandler(&PauseState::onCancelClick), Options::keyCancel);
	if (_origin == ScreenOrigin::WorldMap)
		_btnCancel->setKeyPressHandler(InputHandler(&PauseState::onCancelClick), Options::keyGeoOptions);
	else if (_origin == ScreenOrigin::Battle)
		_btnCancel->setKeyPressHandler(InputHandler(&PauseState::onCancelClick), Options::keyBattleOptions);

	_txtTitle->setColor(239);
	_txtTitle->setAlign(1);
	_txtTitle->setBig();
	_txtTitle->setText(language->lookup("STR_OPTIONS_UC"));

	// Restyles the widgets after the loop and the title have set the menu colours.
	if (_origin == ScreenOrigin::Battle)
		applyBattlescapeTheme();

	const Campaign *campaign = game->getCampaign();
	// Must follow the button loop, which would otherwise put back the plain abandon label. Without
	// a campaign the buttons stay as they are.
	if (campaign != nullptr && campaign->isIronman())
	{
		_btnLoad->setVisible(false);
		_btnSave->setVisible(false);
		_btnAbandon->setText(language->lookup("STR_SAVE_AND_ABANDON_GAME"));
	}
}

PauseState::~PauseState() = default;

void PauseState::onLoadClick(InputEvent *)
{
	game->pushState(new ListLoadState(_origin));
}

void PauseState::onSaveClick(InputEvent *)
{
	game->pushState(new ListSaveState(_origin));
}

void PauseState::onAbandonClick(InputEvent *)
{
	game->pushState(new AbandonGameState(_origin));
}

void PauseState::onOptionsClick(InputEvent *)
{
	// Keeps the display settings before an options screen opens, since handlers there, such as the
	// display mode's, write to Options directly.
	Options::backupDisplay();
	// Elsewhere than over the world map or a battle, the video page comes first.
	if (_origin == ScreenOrigin::WorldMap)
		game->pushState(new OptionsGeoscapeState(_origin));
	else if (_origin == ScreenOrigin::Battle)
		game->pushState(new OptionsBattlescapeState(_origin));
	else
		game->pushState(new OptionsVideoState(_origin));
}

void PauseState::onCancelClick(InputEvent *)
{
	game->popState();
}

}
