/*
 * Shows a notice with the craft's name as title and the low fuel message below it. Its two buttons
 * lead to the inherited handlers onClose and onOkFiveSeconds; the class adds no handling of its
 * own and leaves the craft unchanged.
 */
#include "LowFuelState.h"
#include "Campaign/Craft.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

LowFuelState::LowFuelState(Craft *craft, GeoscapeState *map) : GeoscapeNoticeState(map, 4), _craft(craft)
{
	addWindow(224, 120, 16, 40, POPUP_BOTH, 239, "BACK12.SCR");
	_btnOk = addButton(90, 18, 30, 120, 133, "STR_OK");
	_btnOk5Secs = addButton(90, 18, 136, 120, 133, "STR_OK_5_SECONDS");
	_txtTitle = addText(214, 17, 21, 60, 138);
	_txtMessage = addText(214, 17, 21, 90, 138);
	centerAllSurfaces();

	_btnOk->setClickHandler(InputHandler(&LowFuelState::onClose), SDL_BUTTON_LEFT);
	// Each key follows its own button: cancel closes plainly, while the OK key takes the
	// five-second choice.
	_btnOk->setKeyPressHandler(InputHandler(&LowFuelState::onClose), Options::keyCancel);
	_btnOk5Secs->setClickHandler(InputHandler(&LowFuelState::onOkFiveSeconds), SDL_BUTTON_LEFT);
	_btnOk5Secs->setKeyPressHandler(InputHandler(&LowFuelState::onOkFiveSeconds), Options::keyOk);

	const Language &language = *game->getLanguage();
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(_craft->getName(&language));

	_txtMessage->setAlign(1);
	_txtMessage->setText(language.lookup("STR_IS_LOW_ON_FUEL_RETURNING_TO_BASE"));
}

LowFuelState::~LowFuelState() = default;

}
