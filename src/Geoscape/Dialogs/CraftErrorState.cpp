/*
 * Shows a ready-made craft message with two ways to close it. The buttons use onClose and
 * onOkFiveSeconds from the base class, which also gets the map; this class adds just the layout
 * and the text.
 */
#include "CraftErrorState.h"
#include "Engine/Options.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

CraftErrorState::CraftErrorState(GeoscapeState *map, const std::wstring &message) : GeoscapeNoticeState(map, 4)
{
	addWindow(256, 160, 32, 20, POPUP_BOTH, 239, "BACK12.SCR");
	_btnOk = addButton(100, 18, 48, 150, 133, "STR_OK");
	_btnOk5Secs = addButton(100, 18, 172, 150, 133, "STR_OK_5_SECONDS");
	_txtMessage = addText(246, 96, 37, 42, 239);
	centerAllSurfaces();

	_btnOk->setClickHandler(InputHandler(&CraftErrorState::onClose), SDL_BUTTON_LEFT);
	// The cancel key belongs to plain OK and the OK key to the five-second button, so the two keys
	// do different things.
	_btnOk->setKeyPressHandler(InputHandler(&CraftErrorState::onClose), Options::keyCancel);
	_btnOk5Secs->setClickHandler(InputHandler(&CraftErrorState::onOkFiveSeconds), SDL_BUTTON_LEFT);
	_btnOk5Secs->setKeyPressHandler(InputHandler(&CraftErrorState::onOkFiveSeconds), Options::keyOk);

	_txtMessage->setBig();
	_txtMessage->setAlign(1);
	_txtMessage->setVerticalAlign(1);
	_txtMessage->setWordWrap(true);
	_txtMessage->setText(message);
}

CraftErrorState::~CraftErrorState() = default;

}
