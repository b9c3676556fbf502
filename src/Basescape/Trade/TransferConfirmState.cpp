/*
 * Shows the destination and the total fare of a planned transfer and asks for a final yes or no.
 * The plan stays in the TransferItemsState behind this pop-up, which is read once for the fare and
 * called again to carry it out. Cancel therefore returns to a plan that is still intact.
 */
#include "TransferConfirmState.h"
#include "Campaign/Base.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "TransferItemsState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 WINDOW_COLOR = 213, BUTTON_COLOR = 246, TEXT_COLOR = 218, TOTAL_COLOR = 241;
const int BACKGROUND_BLOCK = 6;

}

// The base passed in is the receiving one, since its name completes the title; the sending base is
// known only to the transfer list.
TransferConfirmState::TransferConfirmState(Base *base, TransferItemsState *transfer)
	: State(false), _base(base), _state(transfer)
{
	_window = new Window(this, 320, 80, 0, 60, POPUP_NONE);
	_btnCancel = new TextButton(128, 16, 176, 115);
	_btnOk = new TextButton(128, 16, 16, 115);
	_txtTitle = new Text(310, 17, 5, 75);
	_txtCost = new Text(60, 17, 110, 95);
	_txtTotal = new Text(100, 17, 170, 95);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnCancel);
	add(_btnOk);
	add(_txtTitle);
	add(_txtCost);
	add(_txtTotal);
	centerAllSurfaces();

	const Language *language = game->getLanguage();

	_window->setColor(WINDOW_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK13.SCR"));

	_btnCancel->setColor(BUTTON_COLOR);
	_btnCancel->setText(language->lookup("STR_CANCEL_UC"));
	_btnCancel->setClickHandler(InputHandler(&TransferConfirmState::onCancelClick), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&TransferConfirmState::onCancelClick), Options::keyCancel);

	_btnOk->setColor(BUTTON_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&TransferConfirmState::onOkClick), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&TransferConfirmState::onOkClick), Options::keyOk);

	_txtTitle->setColor(TEXT_COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_TRANSFER_ITEMS_TO").withArg(_base->getName(language)));

	_txtCost->setColor(TEXT_COLOR);
	_txtCost->setBig();
	_txtCost->setText(language->lookup("STR_COST"));

	_txtTotal->setColor(TOTAL_COLOR);
	_txtTotal->setBig();
	_txtTotal->setText(Text::formatFunding(_state->getTotalCost()));
}

TransferConfirmState::~TransferConfirmState() = default;

void TransferConfirmState::onOkClick(InputEvent *)
{
	// The transfer has to run first, while the list that holds the plan is still on the stack. The
	// three pops then remove this pop-up, the transfer list and the destination picker, in that
	// order.
	_state->completeTransfer();
	game->popState();
	game->popState();
	game->popState();
}

void TransferConfirmState::onCancelClick(InputEvent *)
{
	game->popState();
}

}
