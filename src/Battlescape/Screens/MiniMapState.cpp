/*
 * Shows the overhead map in a screen of its own and ties its buttons, wheel and keys to the battle
 * camera. The camera holds the view level; this state keeps no copy, so each level change goes to
 * the camera first and then redraws the view and the number. A timer, run from tick, drives the
 * view's pulse. The constructor maximizes the display and onClose restores it.
 */
#include "MiniMapState.h"
#include <string>
#include "Camera.h"
#include "InfoScreens.h"
#include "MiniMapView.h"
#include "Battlescape/Battlefield.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Options.h"
#include "Engine/Timer.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"

namespace Orvane
{

MiniMapState::MiniMapState(Camera *camera, Battlefield *battle)
	: _camera(camera), _battle(battle), _timer(new Timer(ANIMATION_INTERVAL))
{
	InfoScreens::maximize();
	ResourcePack *pack = game->getResourcePack();
	_bg = new Surface(320, 200, 0, 0);
	// Without a resource pack the view gets no cell pictures and stays empty.
	_view = new MiniMapView(pack != nullptr ? pack->getSpriteSet("SCANG.DAT") : nullptr, _camera, _battle);
	_btnLevelUp = new InteractiveSurface(18, 20, 24, 62);
	_btnLevelDown = new InteractiveSurface(18, 20, 24, 88);
	_btnOk = new InteractiveSurface(32, 32, 275, 145);
	_txtLevel = new Text(20, 25, 281, 75);
	if (_battle != nullptr)
		_battle->applyPalette(this);
	for (Surface *s : std::initializer_list<Surface *>{_bg, _view, _btnLevelUp, _btnLevelDown, _btnOk, _txtLevel})
		add(s);
	centerAllSurfaces();

	if (InfoScreens::leavesBattleVisible())
	{
		// The fill must come before the border picture, which would otherwise be painted over in
		// the middle.
		_fullScreen = false;
		SDL_Rect middle = {46, 14, 223, 151};
		SDL_FillRect(_bg->getSurface(), &middle, 255);
	}
	InfoScreens::drawPicture("SCANBORD.PCK", _bg);

	_btnLevelUp->setClickHandler(InputHandler(&MiniMapState::onLevelUp), SDL_BUTTON_LEFT);
	_btnLevelDown->setClickHandler(InputHandler(&MiniMapState::onLevelDown), SDL_BUTTON_LEFT);
	_btnOk->setClickHandler(InputHandler(&MiniMapState::onClose), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&MiniMapState::onClose), Options::keyCancel);
	// The battle map key closes the screen as the cancel key does.
	_btnOk->setKeyPressHandler(InputHandler(&MiniMapState::onClose), Options::keyBattleMap);
	_view->setClickHandler(InputHandler(&MiniMapState::onClose), SDL_BUTTON_RIGHT);
	_txtLevel->setBig();
	_txtLevel->setColor(64);
	_txtLevel->setHighContrast(true);
	showLevel();
	_timer->onTimer(StateHandler(&MiniMapState::animate));
	_timer->start();
	_view->draw();
}

MiniMapState::~MiniMapState()
{
	// The timer is not among the added surfaces, so it is deleted here.
	delete _timer;
}

void MiniMapState::showLevel()
{
	_txtLevel->setText(std::to_wstring(_camera != nullptr ? _camera->getViewLevel() : 0));
}

void MiniMapState::handle(InputEvent *action)
{
	State::handle(action);
	const SDL_Event *ev = action->getDetails();
	// The button field of the event is valid only for button events, so other types leave first.
	// The wheel arrives as button presses.
	if (ev->type != SDL_MOUSEBUTTONDOWN)
		return;
	if (ev->button.button == SDL_BUTTON_WHEELUP)
		onLevelUp(action);
	else if (ev->button.button == SDL_BUTTON_WHEELDOWN)
		onLevelDown(action);
}

void MiniMapState::tick()
{
	State::tick();
	// The timer fires only when ticked; without this call the pulse would stand still.
	_timer->tick(this, nullptr);
}

void MiniMapState::onLevelUp(InputEvent *)
{
	if (_camera == nullptr)
		return;
	// Only the level: unlike the battle screen's buttons the picture is not moved with it.
	_camera->showLevel(_camera->getViewLevel() + 1);
	_view->draw();
	// The number is read back from the camera, so it shows the level the camera actually took.
	showLevel();
}

void MiniMapState::onLevelDown(InputEvent *)
{
	if (_camera == nullptr)
		return;
	_camera->showLevel(_camera->getViewLevel() - 1);
	_view->draw();
	showLevel();
}

void MiniMapState::onClose(InputEvent *)
{
	// Several inputs can ask to close. Once this state is off the top, a further call does
	// nothing, so restore and popState run once.
	if (game->getStates().empty() || game->getStates().back() != this)
		return;
	InfoScreens::restore();
	game->popState();
}

void MiniMapState::animate()
{
	_view->animate();
}

}
