/*
 * Tells the player that an undefended base was destroyed and carries out the consequences in two
 * stages. The constructor removes the retaliation as soon as the notice is made, while the base
 * itself stays until OK, since the message and the first stage both need it. Without a map neither
 * stage runs and the dialog only shows its text.
 */
#include "BaseDestroyedState.h"
#include "Campaign/Base.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Geoscape/BaseDestruction.h"
#include "Geoscape/GeoscapeState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

BaseDestroyedState::BaseDestroyedState(Base *base, GeoscapeState *map) : GeoscapeNoticeState(map, 7), _base(base)
{
	const Uint8 color = 133;
	addWindow(256, 160, 32, 20, POPUP_NONE, color, "BACK15.SCR");
	_btnOk = addButton(100, 20, 110, 142, color, "STR_OK");
	_txtMessage = addText(224, 48, 48, 76, color);
	centerAllSurfaces();

	_btnOk->setClickHandler(InputHandler(&BaseDestroyedState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&BaseDestroyedState::onOk), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&BaseDestroyedState::onOk), Options::keyCancel);

	_txtMessage->setBig();
	_txtMessage->setAlign(1);
	_txtMessage->setWordWrap(true);
	_txtMessage->setText(
		game->getLanguage()->lookup("STR_THE_ALIENS_HAVE_DESTROYED_THE_UNDEFENDED_BASE").withArg(_base->getName()).text());

	if (_map != nullptr)
		BaseDestruction::removeRetaliation(*game->getCampaign(), *_base, *_map, *_map);
}

BaseDestroyedState::~BaseDestroyedState() = default;

void BaseDestroyedState::onOk(InputEvent *)
{
	game->popState();
	// Once only: a second press may come before the notice is gone.
	Base *base = _base;
	// Cleared before the removal, with the local copy carrying the pointer on, so a repeated call
	// finds null and cannot remove the base twice.
	_base = nullptr;
	if (base != nullptr && _map != nullptr)
		BaseDestruction::removeBase(*game->getCampaign(), base, *_map, *_map);
}

}
