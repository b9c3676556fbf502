/*
 * Shows a window with one message and one OK button; a left click, the OK key and the cancel key
 * all lead to the same handler, which pops the state and so returns to the one beneath.
 */
#include "NoContainmentState.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

NoContainmentState::NoContainmentState() : State(true)
{
	_window = new Window(this, 320, 200, 0, 0);
	_btnOk = new TextButton(120, 18, 100, 174);
	_txtTitle = new Text(220, 64, 50, 8);

	setPalette("PAL_GEOSCAPE", 0);
	add(_window);
	add(_btnOk);
	add(_txtTitle);
	centerAllSurfaces();

	const Language &language = *game->getLanguage();
	_window->setColor(239);
	_window->setBackground(game->getResourcePack()->getSurface("BACK01.SCR"));
	_btnOk->setColor(133);
	_btnOk->setText(language.lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&NoContainmentState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&NoContainmentState::onOk), Options::keyOk);
	// The cancel key shares the handler of OK, since the notice offers no choice and there is
	// nothing to undo.
	_btnOk->setKeyPressHandler(InputHandler(&NoContainmentState::onOk), Options::keyCancel);
	_txtTitle->setColor(133);
	_txtTitle->setSecondaryColor(133);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setWordWrap(true);
	_txtTitle->setText(language.lookup("STR_ALIEN_DIES_NO_ALIEN_CONTAINMENT_FACILITY"));
}

NoContainmentState::~NoContainmentState() = default;

void NoContainmentState::onOk(InputEvent *)
{
	game->popState();
}

}
