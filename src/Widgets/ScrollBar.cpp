/*
 * Draws a track and a thumb that mirror the list's scroll position, and turns drags back into
 * scroll calls on that list. Drawing computes the thumb rectangle, which a left press then reads
 * to find where the thumb was grabbed. The press sets the drag state, handle scrolls while it
 * lasts, and the release clears it. The track and the thumb are separate surfaces that have to be
 * moved, resized and recoloured with the bar.
 */
#include "ScrollBar.h"
#include <algorithm>
#include <cmath>
#include "Bevels.h"
#include "Engine/InputEvent.h"
#include "TextList.h"

namespace Orvane
{

ScrollBar::ScrollBar(int width, int height, int x, int y)
	: InteractiveSurface(width, height, x, y), _track(new Surface(width - 2, height, x + 1, y)),
	  _thumb(new Surface(width, height, x, y))
{
}

ScrollBar::~ScrollBar()
{
	delete _track;
	delete _thumb;
}

void ScrollBar::setX(int x)
{
	Surface::setX(x);
	_track->setX(x + 1);
	_thumb->setX(x);
}

void ScrollBar::setY(int y)
{
	Surface::setY(y);
	_track->setY(y);
	_thumb->setY(y);
}

void ScrollBar::setHeight(int height)
{
	Surface::setHeight(height);
	_track->setHeight(height);
	_thumb->setHeight(height);
}

void ScrollBar::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	Surface::setPalette(colors, firstcolor, ncolors);
	_track->setPalette(colors, firstcolor, ncolors);
	_thumb->setPalette(colors, firstcolor, ncolors);
}

void ScrollBar::draw()
{
	Surface::draw();
	drawTrack();
	drawThumb();
}

void ScrollBar::blit(Surface *surface)
{
	Surface::blit(surface);
	if (_visible && !_hidden)
	{
		_track->blit(surface);
		_thumb->blit(surface);
	}
	// Set after the blit so that the next one finds the surface due for drawing.
	_redraw = true;
}

void ScrollBar::drawTrack()
{
	_track->draw();
	if (_bg == nullptr)
		return;
	_track->copy(_bg);
	if (_contrast)
		_track->offset(-5, 1);
	else if (_list != nullptr && _list->getComboBox() != nullptr)
		_track->offset(1, 224);
	else
		_track->offset(-5, 224);
}

void ScrollBar::drawThumb()
{
	// Cleared first, so a bar without lines leaves no old rectangle for a press to hit.
	_thumbRect = {0, 0, 0, 0};
	const unsigned lines = _list == nullptr ? 0 : _list->getLines();
	_thumb->draw();
	// An empty list has no thumb to show (and no scale to compute).
	if (lines == 0)
		return;
	const double scale = static_cast<double>(getHeight()) / lines;
	const int tw = _thumb->getWidth();
	const int ty = static_cast<int>(std::floor(scale * _list->getScroll()));
	const int th = static_cast<int>(std::ceil(_list->getVisibleRows() * scale));
	_thumbRect.y = static_cast<Sint16>(ty);
	_thumbRect.w = static_cast<Uint16>(tw);
	_thumbRect.h = static_cast<Uint16>(th);

	const int c = _color;
	auto shade = [c](int step) { return static_cast<Uint8>(c + step); };
	Surface &s = *_thumb;
	s.lock();
	// The fills overlap on purpose: each later one covers most of the one before and leaves an
	// edge of it showing, so their order makes the bevel.
	Bevels::fill(s, {0, ty, tw - 1, th - 1}, shade(2));
	Bevels::fill(s, {1, ty + 1, tw - 1, th - 1}, shade(5));
	Bevels::fill(s, {1, ty + 1, tw - 2, th - 2}, shade(4));
	s.setPixel(0, ty, shade(1));
	s.setPixel(0, ty + th - 1, shade(4));
	s.setPixel(tw - 1, ty, shade(4));
	// The hollow centre is 6 pixels less high than the thumb, so a thumb of 6 or less stays solid.
	if (th > 6)
	{
		Bevels::fill(s, {2, ty + 2, tw - 5, th - 5}, shade(5));
		Bevels::fill(s, {3, ty + 3, tw - 5, th - 5}, shade(2));
		// The middle stays transparent: the track shows through.
		Bevels::fill(s, {3, ty + 3, tw - 6, th - 6}, 0);
		s.setPixel(tw - 3, ty + th - 3, shade(1));
		s.setPixel(2, ty + th - 3, shade(4));
		s.setPixel(tw - 3, ty + 2, shade(4));
	}
	s.unlock();
}

int ScrollBar::pointerY(const InputEvent *action) const
{
	return static_cast<int>(action->getAbsoluteMouseY() - getY());
}

void ScrollBar::handle(InputEvent *action, State *state)
{
	// Comes first, so that a press it passes on to onMousePress has already set the drag state
	// read below.
	InteractiveSurface::handle(action, state);
	const Uint8 type = action->getDetails()->type;
	if (!_pressed || _list == nullptr || (type != SDL_MOUSEMOTION && type != SDL_MOUSEBUTTONDOWN))
		return;
	const int height = getHeight();
	// The wanted top of the thumb. For a bar 100 high and a thumb of 20 it stays within 0 to 81.
	const int cursor = std::clamp(pointerY(action) + _offset, 0, std::max(0, height - _thumbRect.h + 1));
	const double line = static_cast<double>(_list->getLines()) / height * cursor;
	_list->scrollTo(static_cast<unsigned>(std::lround(line)));
}

void ScrollBar::onMousePress(InputEvent *action, State *state)
{
	InteractiveSurface::onMousePress(action, state);
	switch (action->getDetails()->button.button)
	{
	case SDL_BUTTON_LEFT:
	{
		const int y = pointerY(action);
		// A grab on the thumb keeps the grabbed point under the pointer: top 40 pressed at 45
		// gives -5. A press elsewhere centres the thumb on the pointer, so a thumb of 20 gives
		// -10.
		if (y >= _thumbRect.y && y < _thumbRect.y + _thumbRect.h)
			_offset = _thumbRect.y - y;
		else
			_offset = -(_thumbRect.h / 2);
		_pressed = true;
		break;
	}
	case SDL_BUTTON_WHEELUP:
		if (_list != nullptr)
			_list->scrollUp(false, true);
		break;
	case SDL_BUTTON_WHEELDOWN:
		if (_list != nullptr)
			_list->scrollDown(false, true);
		break;
	default:
		break;
	}
}

void ScrollBar::onMouseRelease(InputEvent *action, State *state)
{
	InteractiveSurface::onMouseRelease(action, state);
	if (action->getDetails()->button.button == SDL_BUTTON_LEFT)
	{
		_pressed = false;
		_offset = 0;
	}
}

}
