/*
 * Draws a bordered panel and, for a pop-up, grows it to full size. The constructor hides such a
 * window and starts its timer; the first tick hides the rest of the screen and reveals the window.
 * The timer then calls popup, which enlarges _popupStep and finally shows the other surfaces
 * again. draw scales the panel by that fraction.
 */
#include "Window.h"
#include <cfloat>
#include <cmath>
#include <SDL_mixer.h>
#include "Bevels.h"
#include "Engine/State.h"
#include "Engine/Timer.h"
#include "Resources/Audio/Sound.h"

namespace Orvane
{

Sound *Window::soundPopup[3] = {nullptr, nullptr, nullptr};

void Window::setSoundPopup(int i, Sound *sound)
{
	if (i >= 0 && i < 3)
		soundPopup[i] = sound;
}

Window::Window(State *state, int width, int height, int x, int y, WindowPopup popup)
	: Surface(width, height, x, y), _dx(-x), _dy(-y), _popup(popup), _popupStep(0.0), _timer(new Timer(10)),
	  _state(state)
{
	_timer->onTimer(SurfaceHandler(&Window::popup));
	if (_popup == POPUP_NONE)
	{
		_popupStep = 1.0;
	}
	else
	{
		_hidden = true;
		_timer->start();
		if (_state != nullptr)
		{
			// The screens below stay drawn while the window grows.
			_fullScreen = _state->isFullScreen();
			if (_fullScreen)
				_state->setFullScreen(false);
		}
	}
	_redraw = true;
}

Window::~Window()
{
	delete _timer;
}

void Window::setColor(Uint8 color)
{
	_color = color;
	_redraw = true;
}

void Window::setBackground(Surface *background)
{
	_bg = background;
	_redraw = true;
}

void Window::setHighContrast(bool contrast)
{
	_contrast = contrast;
	_redraw = true;
}

void Window::setThinBorder()
{
	_thinBorder = true;
	_redraw = true;
}

void Window::tick()
{
	if (_hidden && _popupStep < 1.0)
	{
		if (_state != nullptr)
		{
			// The loop hides this window too if the screen lists it, so the window is revealed
			// only afterwards.
			for (Surface *surface : _state->getSurfaces())
				surface->setHidden(true);
		}
		_hidden = false;
	}
	_timer->tick(nullptr, this);
}

void Window::popup()
{
	// The step is zero only before the first growth, so the sound plays once per opening.
	if (std::fabs(_popupStep) < DBL_EPSILON)
	{
		if (Sound *sound = soundPopup[SDL_GetTicks() % 3])
			sound->play(Mix_GroupAvailable(0));
	}
	if (_popupStep < 1.0)
	{
		_popupStep += 0.05;
		_redraw = true;
		return;
	}
	if (_state != nullptr)
	{
		if (_fullScreen)
			_state->setFullScreen(true);
		for (Surface *surface : _state->getSurfaces())
			surface->setHidden(false);
	}
	// Drops the rounding error that repeated additions of 0.05 can leave.
	_popupStep = 1.0;
	_timer->stop();
	_redraw = true;
}

void Window::draw()
{
	Surface::draw();
	const int m = _contrast ? 2 : 1;
	const int width = getWidth(), height = getHeight();

	Bevels::Square square = {0, 0, width, height};
	if (_popup == POPUP_HORIZONTAL || _popup == POPUP_BOTH)
	{
		// Centres the visible part: at step 0.5 a width of 320 gives x 80 and w 160.
		square.x = static_cast<int>((width - width * _popupStep) * 0.5);
		square.w = static_cast<int>(width * _popupStep);
	}
	if (_popup == POPUP_VERTICAL || _popup == POPUP_BOTH)
	{
		square.y = static_cast<int>((height - height * _popupStep) * 0.5);
		square.h = static_cast<int>(height * _popupStep);
	}

	if (_thinBorder)
		square = Bevels::drawBevel(*this, square, _color, m);
	else
		square = Bevels::drawRings(*this, square, _color + 3 * m, m, 5);

	// An empty square would make the crop rectangle mean "the whole picture".
	if (_bg != nullptr && square.w > 0 && square.h > 0)
	{
		SDL_Rect *crop = _bg->getCrop();
		// _dx is minus the x the window was made at, so subtracting it adds that x back: made at
		// 20 with an inner edge at 5, the crop starts at 25.
		crop->x = static_cast<Sint16>(square.x - _dx);
		crop->y = static_cast<Sint16>(square.y - _dy);
		crop->w = static_cast<Uint16>(square.w);
		crop->h = static_cast<Uint16>(square.h);
		_bg->setX(square.x);
		_bg->setY(square.y);
		_bg->blit(this);
	}
}

}
