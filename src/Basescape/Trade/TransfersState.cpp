/*
 * Builds a pop-up from fixed coordinates and fills it from the base's transfer list, all in the
 * constructor. The rows hold text made at that moment, so a change to the transfers shows up only
 * when a new state is built. The one action left to the player is closing it.
 */
#include "TransfersState.h"
#include <string>
#include "Campaign/Base.h"
#include "Campaign/Transfer.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 246, LIST_COLOR = 218;
const int BACKGROUND_BLOCK = 6;

}

TransfersState::TransfersState(Base *base) : State(false), _base(base)
{
	// The window covers y 8 to 192 and the button y 166 to 182, so moving one means moving the
	// other by hand.
	_window = new Window(this, 320, 184, 0, 8, POPUP_BOTH);
	_btnOk = new TextButton(288, 16, 16, 166);
	_txtTitle = new Text(278, 17, 21, 18);
	_txtItem = new Text(114, 9, 16, 34);
	_txtQuantity = new Text(54, 9, 152, 34);
	_txtArrival = new Text(112, 9, 212, 34);
	_lstTransfers = new TextList(273, 112, 14, 50);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_txtTitle);
	add(_txtItem);
	add(_txtQuantity);
	add(_txtArrival);
	add(_lstTransfers);
	// Comes after the last add(), so that no widget is missed when the group is centred.
	centerAllSurfaces();

	const Language *language = game->getLanguage();

	_window->setColor(COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK13.SCR"));

	_btnOk->setColor(COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&TransfersState::onOk), SDL_BUTTON_LEFT);
	// Both keys share the button's handler, because there is nothing here to accept or to discard.
	_btnOk->setKeyPressHandler(InputHandler(&TransfersState::onOk), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&TransfersState::onOk), Options::keyCancel);

	_txtTitle->setColor(COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_TRANSFERS"));

	const std::pair<Text *, const char *> headings[] = {
		{_txtItem, "STR_ITEM"}, {_txtQuantity, "STR_QUANTITY_UC"}, {_txtArrival, "STR_ARRIVAL_TIME_HOURS"}};
	for (const auto &heading : headings)
	{
		heading.first->setColor(COLOR);
		heading.first->setText(language->lookup(heading.second));
	}

	_lstTransfers->setColor(LIST_COLOR);
	_lstTransfers->setArrowColor(COLOR);
	_lstTransfers->setColumns(3, 155, 75, 46);
	_lstTransfers->setSelectable(true);
	_lstTransfers->setBackground(_window);
	_lstTransfers->setLeftMargin(2);

	// A base that expects nothing leaves the headings above an empty list.
	for (const Transfer *transfer : *_base->getTransfers())
	{
		_lstTransfers->addRow(3, transfer->getDisplayName(language), std::to_wstring(transfer->getQuantity()),
			std::to_wstring(transfer->getHours()));
	}
}

TransfersState::~TransfersState() = default;

void TransfersState::onOk(InputEvent *)
{
	game->popState();
}

}
