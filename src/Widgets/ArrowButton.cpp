/*
 * Draws a bevelled arrow and turns mouse input into scrolling of an attached list. A left press
 * starts a timer and tick drives it, so scroll runs repeatedly until the left button is released.
 * Right clicks and the wheel act on the list directly. Without a list, mouse events get only the
 * base class's handling.
 */
#include "ArrowButton.h"
#include "Bevels.h"
#include "Engine/InputEvent.h"
#include "Engine/Timer.h"
#include "ScrollableList.h"

namespace Orvane
{

namespace
{

using Bevels::Square;

/// Rows of height 1, each next one a pixel right, dy down and 2 narrower, while wider than 1.
void rows(Surface &s, int x, int y, int width, int dy, Uint8 color)
{
	// Width 9 gives rows of 9, 7, 5 and 3. The loop stops at width 1, so callers draw the
	// one-pixel tip themselves.
	for (; width > 1; ++x, y += dy, width -= 2)
		Bevels::fill(s, {x, y, width, 1}, color);
}

/// Columns of width 2, each next one dx across, a pixel up and 2 taller, while lower than 5.
void columns(Surface &s, int x, int y, int dx, Uint8 color)
{
	// Draws heights 1 and 3 only; callers add the closing column of height 5.
	for (int height = 1; height < 5; x += dx, --y, height += 2)
		Bevels::fill(s, {x, y, 2, height}, color);
}

}

ArrowButton::ArrowButton(ArrowShape shape, int width, int height, int x, int y)
	: ImageButton(width, height, x, y), _shape(shape), _timer(new Timer(50))
{
	_timer->onTimer(SurfaceHandler(&ArrowButton::scroll));
	_redraw = true;
}

void ArrowButton::setShape(ArrowShape shape)
{
	_shape = shape;
	_redraw = true;
}

ArrowButton::~ArrowButton()
{
	// The timer belongs to the button; the list does not and is left alone.
	delete _timer;
}

void ArrowButton::setColor(Uint8 color)
{
	ImageButton::setColor(color);
	_redraw = true;
}

bool ArrowButton::isScrolling() const
{
	return _timer->isRunning();
}

void ArrowButton::tick()
{
	// The timer advances only here, so a held button scrolls nothing unless tick keeps being
	// called.
	_timer->tick(nullptr, this);
}

void ArrowButton::draw()
{
	Surface::draw();
	const int c = _color, w = getWidth(), h = getHeight();
	const Uint8 e = static_cast<Uint8>(c + 1), f = static_cast<Uint8>(c + 3);
	lock();
	// Each fill covers part of the one before: c + 2 stays visible on the top and left edges, c +
	// 5 on the right and bottom ones, and c + 4 as the face. The three corner pixels are set
	// afterwards.
	Bevels::fill(*this, {0, 0, w - 1, h - 1}, static_cast<Uint8>(c + 2));
	Bevels::fill(*this, {1, 1, w - 1, h - 1}, static_cast<Uint8>(c + 5));
	Bevels::fill(*this, {1, 1, w - 2, h - 2}, static_cast<Uint8>(c + 4));
	setPixel(0, 0, static_cast<Uint8>(c + 1));
	setPixel(0, h - 1, static_cast<Uint8>(c + 4));
	setPixel(w - 1, 0, static_cast<Uint8>(c + 4));

	switch (_shape)
	{
	case ARROW_LARGE_UP:
		// A 3 by 3 stem, then rows at y 7 to 4 narrowing to the tip at (6, 3).
		Bevels::fill(*this, {5, 8, 3, 3}, e);
		rows(*this, 2, 7, 9, -1, e);
		Bevels::fill(*this, {6, 3, 1, 1}, e);
		break;
	case ARROW_LARGE_DOWN:
		Bevels::fill(*this, {5, 3, 3, 3}, e);
		rows(*this, 2, 6, 9, 1, e);
		Bevels::fill(*this, {6, 10, 1, 1}, e);
		break;
	case ARROW_SMALL_UP:
		// The small arrows are drawn twice, first in the darker f, then smaller in e, so that f
		// remains as an edge.
		rows(*this, 1, 5, 9, -1, f);
		Bevels::fill(*this, {5, 1, 1, 1}, f);
		rows(*this, 2, 5, 7, -1, e);
		Bevels::fill(*this, {5, 2, 1, 1}, e);
		break;
	case ARROW_SMALL_DOWN:
		rows(*this, 1, 2, 9, 1, f);
		Bevels::fill(*this, {5, 6, 1, 1}, f);
		rows(*this, 2, 2, 7, 1, e);
		Bevels::fill(*this, {5, 5, 1, 1}, e);
		break;
	case ARROW_SMALL_LEFT:
		columns(*this, 2, 4, 2, f);
		Bevels::fill(*this, {6, 2, 1, 5}, f);
		columns(*this, 3, 4, 2, e);
		Bevels::fill(*this, {7, 2, 1, 5}, e);
		break;
	case ARROW_SMALL_RIGHT:
		columns(*this, 7, 4, -2, f);
		Bevels::fill(*this, {4, 2, 1, 5}, f);
		columns(*this, 6, 4, -2, e);
		Bevels::fill(*this, {3, 2, 1, 5}, e);
		break;
	default:
		break;
	}
	unlock();
}

bool ArrowButton::hasHandlerFor(Uint8 button) const
{
	// With a list attached, left and right are claimed whether or not a handler was registered for
	// them.
	if (_list != nullptr)
		return button == SDL_BUTTON_LEFT || button == SDL_BUTTON_RIGHT;
	return ImageButton::hasHandlerFor(button);
}

void ArrowButton::onMousePress(InputEvent *action, State *state)
{
	ImageButton::onMousePress(action, state);
	if (_list == nullptr)
		return;
	switch (action->getDetails()->button.button)
	{
	case SDL_BUTTON_LEFT:
		// Starts for every shape, so isScrolling can be true on a small arrow although scroll then
		// moves nothing.
		_timer->start();
		break;
	case SDL_BUTTON_WHEELUP:
		_list->scrollUp(false, true);
		break;
	case SDL_BUTTON_WHEELDOWN:
		_list->scrollDown(false, true);
		break;
	default:
		break;
	}
}

void ArrowButton::onMouseRelease(InputEvent *action, State *state)
{
	ImageButton::onMouseRelease(action, state);
	// Only the left button ends the hold; releasing another one leaves the timer running.
	if (_list != nullptr && action->getDetails()->button.button == SDL_BUTTON_LEFT)
		_timer->stop();
}

void ArrowButton::onMouseClick(InputEvent *action, State *state)
{
	ImageButton::onMouseClick(action, state);
	if (_list == nullptr || action->getDetails()->button.button != SDL_BUTTON_RIGHT)
		return;
	if (_shape == ARROW_LARGE_UP)
		_list->scrollUp(true, false);
	else if (_shape == ARROW_LARGE_DOWN)
		_list->scrollDown(true, false);
}

void ArrowButton::scroll()
{
	if (_list == nullptr)
		return;
	if (_shape == ARROW_LARGE_UP)
		_list->scrollUp(false, false);
	else if (_shape == ARROW_LARGE_DOWN)
		_list->scrollDown(false, false);
}

}
