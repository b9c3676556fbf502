/*
 * Builds a framed message with an OK button over the battle and pops itself once confirmed. The
 * constructor does nearly all the work: it takes the battle's palette, adds the widgets, centres
 * them and ties the click and both keys to btnOkClick. State::game must be set beforehand.
 */
#include "InfoboxOKState.h"
#include "Battlescape/Battlefield.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Widgets/Cursor.h"
#include "Widgets/Frame.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

namespace
{

/// The battle's palette, when the campaign holds a battle.
void applyBattlePalette(State *screen)
{
	const Campaign *campaign = State::game->getCampaign();
	if (campaign != nullptr && campaign->getBattle() != nullptr)
		campaign->getBattle()->applyPalette(screen);
}

}

InfoboxOKState::InfoboxOKState(const std::wstring &message) : State(false)
{
	// The parts are laid out to fit together: the text ends at 51 + 61 = 112, where the button
	// starts, and the button ends at 130, inside the frame's lower edge at 137.
	_frame = new Frame(261, 89, 30, 48);
	_btnOk = new TextButton(120, 18, 100, 112);
	_txtMessage = new Text(255, 61, 33, 51);

	applyBattlePalette(this);
	add(_frame);
	add(_btnOk);
	add(_txtMessage);
	centerAllSurfaces();

	_frame->setColor(99);
	_frame->setSecondaryColor(108);
	_frame->setThickness(3);
	_frame->setHighContrast(true);

	_btnOk->setColor(15);
	_btnOk->setHighContrast(true);
	// The caption keeps the small font's plain shades: tripled, its lower rows would take
	// the face's own colour and vanish.
	_btnOk->getTextWidget()->setHighContrast(false);
	_btnOk->setText(game->getLanguage()->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&InfoboxOKState::btnOkClick), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&InfoboxOKState::btnOkClick), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&InfoboxOKState::btnOkClick), Options::keyCancel);

	_txtMessage->setColor(15);
	_txtMessage->setBig();
	_txtMessage->setAlign(1);
	_txtMessage->setVerticalAlign(1);
	_txtMessage->setWordWrap(true);
	_txtMessage->setHighContrast(true);
	_txtMessage->setText(message);

	// The box waits for a click, so the pointer has to show even if it was hidden before.
	if (game->getCursor() != nullptr)
		game->getCursor()->setVisible(true);
}

InfoboxOKState::~InfoboxOKState() = default;

void InfoboxOKState::btnOkClick(InputEvent *)
{
	// Pops the top state, which is this box as long as nothing was pushed over it.
	game->popState();
}

}
