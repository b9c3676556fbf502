/*
 * Reports that a craft has arrived and is patrolling, and offers a way to its order screen. OK
 * uses the base class's onClose; onRedirect swaps this notice for a GeoscapeCraftState, which gets
 * the craft and globe kept here.
 */
#include "CraftPatrolState.h"
#include "Campaign/Craft.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "GeoscapeCraftState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 239, BUTTON_COLOR = 133;

}

CraftPatrolState::CraftPatrolState(Craft *craft, Globe *globe)
	: GeoscapeNoticeState(nullptr, 4), _craft(craft), _globe(globe)
{
	addWindow(224, 168, 16, 16, POPUP_BOTH, COLOR, "BACK12.SCR");
	_btnOk = addButton(140, 12, 58, 144, BUTTON_COLOR, "STR_OK");
	_btnRedirect = addButton(140, 12, 58, 160, BUTTON_COLOR, "STR_REDIRECT_CRAFT");
	_txtDestination = addText(224, 64, 16, 48, COLOR);
	Text *patrolling = addText(224, 17, 16, 120, COLOR);
	centerAllSurfaces();

	_btnOk->setClickHandler(InputHandler(&CraftPatrolState::onClose), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&CraftPatrolState::onClose), Options::keyCancel);
	_btnRedirect->setClickHandler(InputHandler(&CraftPatrolState::onRedirect), SDL_BUTTON_LEFT);
	_btnRedirect->setKeyPressHandler(InputHandler(&CraftPatrolState::onRedirect), Options::keyOk);

	const Language *lang = game->getLanguage();
	const Target *destination = craft->getDestination();
	_txtDestination->setBig();
	_txtDestination->setAlign(1);
	_txtDestination->setWordWrap(true);
	// The names are put into the text here, so it does not change if the craft gets new orders
	// later. A craft without a destination gets an empty name.
	_txtDestination->setText(lang->lookup("STR_CRAFT_HAS_REACHED_DESTINATION")
			.withArg(craft->getName(lang))
			.withArg(destination != nullptr ? destination->getName(lang) : L""));
	patrolling->setBig();
	patrolling->setAlign(1);
	patrolling->setText(lang->lookup("STR_NOW_PATROLLING"));
}

CraftPatrolState::~CraftPatrolState() = default;

void CraftPatrolState::onRedirect(InputEvent *)
{
	// A second event would pop the orders screen just opened and push another.
	if (_closed)
		return;
	_closed = true;
	// The pop must come first, since it takes off the top screen; after the push it would remove
	// the new one.
	game->popState();
	// No waypoint goes along, so the last button there reads as Cancel and leaves the craft's
	// orders alone.
	game->pushState(new GeoscapeCraftState(_craft, _globe, nullptr));
}

}
