/*
 * Tells the player that a UFO is no longer tracked, from its name alone, and closes on the button
 * or on either of two keys.
 */
#include "UfoLostState.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

UfoLostState::UfoLostState(const std::wstring &name) : GeoscapeNoticeState(nullptr, 7), _name(name)
{
	const Uint8 color = 133;
	addWindow(192, 104, 32, 48, POPUP_BOTH, color, "BACK15.SCR");
	_btnOk = addButton(60, 12, 98, 112, color, "STR_OK");
	_txtTitle = addText(160, 32, 48, 72, color);
	centerAllSurfaces();

	_btnOk->setClickHandler(InputHandler(&UfoLostState::onClose), SDL_BUTTON_LEFT);
	// Both the OK and the cancel key close the pop-up, since there is nothing to choose.
	_btnOk->setKeyPressHandler(InputHandler(&UfoLostState::onClose), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&UfoLostState::onClose), Options::keyCancel);

	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	// The name and the message share one text, split by a line break.
	_txtTitle->setText(_name + L'\n' + game->getLanguage()->lookup("STR_TRACKING_LOST").text());
}

UfoLostState::~UfoLostState() = default;

}
