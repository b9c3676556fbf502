/*
 * Shows the scanner's radar between two full-size pictures and redraws it on a timer until the
 * player leaves. The constructor prepares the display, stacks the surfaces and starts the timer;
 * tick() drives the timer, which calls animate() and so the view. Every way out runs through
 * onExitClick(), which restores the display before popping the state.
 */
#include "ScannerState.h"
#include "InfoScreens.h"
#include "ScannerView.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/UnitAction.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Options.h"
#include "Engine/Timer.h"
#include "Resources/ResourcePack.h"

namespace Orvane
{

// The action must not be null, since its actor is read here.
ScannerState::ScannerState(UnitAction *action) : _action(action), _timer(new Timer(ANIMATION_INTERVAL))
{
	InfoScreens::maximize();
	Campaign *campaign = game->getCampaign();
	Battlefield *battle = campaign != nullptr ? campaign->getBattle() : nullptr;
	if (InfoScreens::leavesBattleVisible())
		_fullScreen = false;
	ResourcePack *pack = game->getResourcePack();
	_under = new Surface(320, 200, 0, 0);
	_view = new ScannerView(pack != nullptr ? pack->getSpriteSet("DETBLOB.DAT") : nullptr, battle, _action->actor);
	_frame = new InteractiveSurface(320, 200, 0, 0);
	if (battle != nullptr)
		battle->applyPalette(this);
	// The order of adding is the order of stacking: the frame comes last, lies over the radar and
	// receives the clicks.
	add(_under);
	add(_view);
	add(_frame);
	centerAllSurfaces();
	InfoScreens::drawPicture("DETBORD2.PCK", _under);
	InfoScreens::drawPicture("DETBORD.PCK", _frame);
	_frame->setClickHandler(InputHandler(&ScannerState::onExitClick), SDL_BUTTON_LEFT);
	_frame->setKeyPressHandler(InputHandler(&ScannerState::onExitClick), Options::keyCancel);
	// Gives the radar a picture before the first timer interval has passed.
	_view->draw();
	_timer->onTimer(StateHandler(&ScannerState::animate));
	_timer->start();
}

ScannerState::~ScannerState()
{
	delete _timer;
}

void ScannerState::handle(InputEvent *action)
{
	State::handle(action);
	const SDL_Event *ev = action->getDetails();
	// State::handle() may already have closed this screen. Unless it is still on top, a second
	// exit would pop the state beneath it.
	if (ev->type == SDL_MOUSEBUTTONDOWN && ev->button.button == SDL_BUTTON_RIGHT && !game->getStates().empty()
		&& game->getStates().back() == this)
		onExitClick(nullptr);
}

void ScannerState::tick()
{
	State::tick();
	_timer->tick(this, nullptr);
}

void ScannerState::onExitClick(InputEvent *)
{
	InfoScreens::restore();
	game->popState();
}

void ScannerState::animate()
{
	_view->animate();
}

}
