/*
 * Shows one message in the battle's palette and leaves for the debriefing on a click on OK or on
 * the OK or cancel key.
 */
#include "AliensCrashState.h"
#include "BattlescapeState.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 255;

}

AliensCrashState::AliensCrashState() : State(true)
{
	_window = new Window(this, 256, 160, 32, 20, POPUP_NONE);
	_btnOk = new TextButton(120, 18, 100, 154);
	_txtMessage = new Text(246, 80, 37, 50);

	setPalette("PAL_BATTLESCAPE");
	add(_window);
	add(_btnOk);
	add(_txtMessage);
	// Comes after the three add calls, since it moves the surfaces the state already holds.
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	ResourcePack *pack = game->getResourcePack();
	_window->setColor(COLOR);
	_window->setHighContrast(true);
	// Without a resource pack the window simply has no background picture.
	_window->setBackground(pack != nullptr ? pack->getSurface("TAC00.SCR") : nullptr);

	_btnOk->setColor(COLOR);
	_btnOk->setHighContrast(true);
	_btnOk->setText(language->lookup("STR_OK").text());
	_btnOk->setClickHandler(InputHandler(&AliensCrashState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&AliensCrashState::onOk), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&AliensCrashState::onOk), Options::keyCancel);

	_txtMessage->setColor(COLOR);
	_txtMessage->setBig();
	_txtMessage->setHighContrast(true);
	_txtMessage->setAlign(1);
	_txtMessage->setVerticalAlign(1);
	_txtMessage->setWordWrap(true);
	_txtMessage->setText(language->lookup("STR_ALL_ALIENS_KILLED_IN_CRASH").text());
}

AliensCrashState::~AliensCrashState() = default;

void AliensCrashState::onOk(InputEvent *)
{
	// This screen must leave first: showDebriefing may push a screen, which a later popState would
	// remove instead, and it also tests whether the stack is empty.
	game->popState();
	BattlescapeState::showDebriefing();
}

}
