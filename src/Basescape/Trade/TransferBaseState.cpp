/*
 * Lists the campaign's bases other than the sending one and opens the transfer list toward the
 * base the player clicks. The constructor builds the widgets and fills _bases and _lstBases side
 * by side, so a row number in the list is also an index into _bases. onBaseClick relies on that
 * match to find the destination. The sending base itself stays unchanged here; it is only handed
 * on to TransferItemsState.
 */
#include "TransferBaseState.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Region.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleRegion.h"
#include "TransferItemsState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 213, FUNDS_COLOR = 208, LIST_COLOR = 241;
const int BACKGROUND_BLOCK = 4;

}

TransferBaseState::TransferBaseState(Base *base) : State(true), _base(base)
{
	_window = new Window(this, 280, 140, 20, 30, POPUP_NONE);
	_btnCancel = new TextButton(264, 16, 28, 146);
	_txtTitle = new Text(270, 17, 25, 38);
	_txtFunds = new Text(250, 9, 30, 54);
	_txtName = new Text(130, 17, 28, 64);
	_txtArea = new Text(130, 17, 160, 64);
	_lstBases = new TextList(248, 64, 28, 80);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnCancel);
	add(_txtTitle);
	add(_txtFunds);
	add(_txtName);
	add(_txtArea);
	add(_lstBases);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	const Campaign *campaign = game->getCampaign();

	_window->setColor(COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK13.SCR"));

	_btnCancel->setColor(COLOR);
	_btnCancel->setText(language->lookup("STR_CANCEL"));
	_btnCancel->setClickHandler(InputHandler(&TransferBaseState::onCancel), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&TransferBaseState::onCancel), Options::keyCancel);

	_txtTitle->setColor(COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_SELECT_DESTINATION_BASE"));

	_txtFunds->setColor(COLOR);
	_txtFunds->setSecondaryColor(FUNDS_COLOR);
	_txtFunds->setText(language->lookup("STR_CURRENT_FUNDS").withArg(Text::formatFunding(campaign != nullptr ? campaign->getFunds() : 0)));

	_txtName->setColor(COLOR);
	_txtName->setBig();
	_txtName->setText(language->lookup("STR_NAME"));
	_txtArea->setColor(COLOR);
	_txtArea->setBig();
	_txtArea->setText(language->lookup("STR_AREA"));

	_lstBases->setColor(LIST_COLOR);
	_lstBases->setArrowColor(COLOR);
	_lstBases->setColumns(2, 130, 116);
	_lstBases->setSelectable(true);
	_lstBases->setBackground(_window);
	_lstBases->setLeftMargin(2);
	_lstBases->setClickHandler(InputHandler(&TransferBaseState::onBaseClick), SDL_BUTTON_LEFT);

	// Without a campaign the screen still opens, showing funds of 0 and an empty list, and Cancel
	// is all that is left to do.
	if (campaign == nullptr)
		return;
	for (Base *other : *campaign->getBases())
	{
		if (other == _base)
			continue;
		// A base outside every region gets an empty area cell but can still be chosen.
		const Region *region = campaign->findRegionAt(other->getLongitude(), other->getLatitude());
		const std::wstring area = region != nullptr ? std::wstring(language->lookup(region->getRules()->getType())) : L"";
		// Both lists must grow together, and only for bases that pass the check above; a skipped
		// base that took a row would shift every later click to the wrong destination.
		_bases.push_back(other);
		_lstBases->addRow(2, other->getName(language), area);
		_lstBases->setCellColor(unsigned(_bases.size() - 1), 1, COLOR);
	}
}

TransferBaseState::~TransferBaseState() = default;

void TransferBaseState::onBaseClick(InputEvent *)
{
	const unsigned row = _lstBases->getSelectedRow();
	// A selected row beyond the list, as when there are no other bases, opens nothing.
	if (row < _bases.size())
		game->pushState(new TransferItemsState(_base, _bases[row]));
}

void TransferBaseState::onCancel(InputEvent *)
{
	game->popState();
}

}
