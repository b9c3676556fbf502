/*
 * Shows a button for each of the nine sections and pushes the list of the one clicked on top of
 * this menu, so closing that list comes back here. Button i and section name i belong together
 * throughout: the constructor labels them by that number, and the click handler, shared by the
 * nine, finds the number again from the event's sender.
 */
#include "AlmanorStartState.h"
#include "Almanor.h"
#include "AlmanorSelectState.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

AlmanorStartState::AlmanorStartState() : State(false)
{
	_window = new Window(this, 256, 180, 32, 10, POPUP_BOTH);
	_txtTitle = new Text(224, 17, 48, 33);
	// Buttons 12 pixels high stand 13 apart, at 50, 63 and so on to 154; the last ends at 166,
	// which leaves one pixel before OK at 167.
	for (int i = 0; i < 9; ++i)
		_btnSections[i] = new TextButton(224, 12, 48, 50 + 13 * i);
	_btnOk = new TextButton(224, 12, 48, 167);

	setPalette("PAL_GEOSCAPE", 0);

	add(_window);
	add(_txtTitle);
	for (TextButton *button : _btnSections)
		add(button);
	add(_btnOk);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(239);
	_window->setBackground(game->getResourcePack()->getSurface("BACK01.SCR"));

	_txtTitle->setColor(138);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_ALMANOR"));

	for (int i = 0; i < 9; ++i)
	{
		_btnSections[i]->setColor(133);
		_btnSections[i]->setText(language->lookup(Almanor::SECTION_NAMES[i]));
		_btnSections[i]->setClickHandler(InputHandler(&AlmanorStartState::onSectionClick), SDL_BUTTON_LEFT);
	}

	_btnOk->setColor(133);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&AlmanorStartState::onOkClick), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&AlmanorStartState::onOkClick), Options::keyCancel);
	// The key that opened the encyclopaedia closes it again.
	_btnOk->setKeyPressHandler(InputHandler(&AlmanorStartState::onOkClick), Options::keyGeoAlmanor);
}

AlmanorStartState::~AlmanorStartState() = default;

void AlmanorStartState::onSectionClick(InputEvent *action)
{
	for (int i = 0; i < 9; ++i)
	{
		// A sender that is none of the section buttons opens nothing.
		if (action->getSender() == _btnSections[i])
		{
			game->pushState(new AlmanorSelectState(Almanor::SECTION_NAMES[i]));
			return;
		}
	}
}

void AlmanorStartState::onOkClick(InputEvent *)
{
	game->popState();
}

}
