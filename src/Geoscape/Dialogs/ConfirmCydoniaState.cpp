/*
 * Puts a yes-or-no question before the final mission and turns a Yes into a running battle. onYes
 * closes the screens, then passes the result of makeLaunch to the BattleLaunch::start hook; onNo
 * just closes this dialog. Both check one flag, so the first answer stands.
 */
#include "ConfirmCydoniaState.h"
#include "Battlescape/MapGen/BattleLaunch.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 133, TEXT_COLOR = 138;

}

ConfirmCydoniaState::ConfirmCydoniaState(Craft *craft) : GeoscapeNoticeState(nullptr, 5), _craft(craft)
{
	addWindow(256, 160, 32, 20, POPUP_NONE, COLOR, "BACK12.SCR");
	_btnYes = addButton(80, 20, 70, 142, COLOR, "STR_YES");
	_btnNo = addButton(80, 20, 170, 142, COLOR, "STR_NO");
	Text *question = addText(224, 48, 48, 76, TEXT_COLOR);
	centerAllSurfaces();

	_btnYes->setClickHandler(InputHandler(&ConfirmCydoniaState::onYes), SDL_BUTTON_LEFT);
	_btnYes->setKeyPressHandler(InputHandler(&ConfirmCydoniaState::onYes), Options::keyOk);
	_btnNo->setClickHandler(InputHandler(&ConfirmCydoniaState::onNo), SDL_BUTTON_LEFT);
	_btnNo->setKeyPressHandler(InputHandler(&ConfirmCydoniaState::onNo), Options::keyCancel);

	question->setBig();
	question->setAlign(1);
	question->setWordWrap(true);
	question->setText(game->getLanguage()->lookup("STR_ARE_YOU_SURE_CYDONIA"));
}

ConfirmCydoniaState::~ConfirmCydoniaState() = default;

BattleLaunch ConfirmCydoniaState::makeLaunch(Craft &craft)
{
	BattleLaunch launch;
	launch.missionType = "STR_MARS_CYDONIA_LANDING";
	launch.alienRace = "STR_PALID";
	// The top of the 0 to 15 range that the landing dialog clamps its shade to, fixed here instead
	// of read from the globe.
	launch.worldShade = 15;
	launch.craft = &craft;
	launch.fromWorldMap = true;
	return launch;
}

void ConfirmCydoniaState::onYes(InputEvent *)
{
	// A second event before the dialog is gone would pop two more screens and start another
	// battle.
	if (_closed)
		return;
	_closed = true;
	game->popState();
	game->popState();
	// The hook may be unset. Both screens are closed by now, so the result is a logged error and
	// no battle.
	if (!BattleLaunch::start)
	{
		Log(LOG_ERROR) << "No battle map generator for the final mission";
		return;
	}
	BattleLaunch::start(*game, makeLaunch(*_craft));
}

void ConfirmCydoniaState::onNo(InputEvent *)
{
	if (_closed)
		return;
	_closed = true;
	game->popState();
}

}
