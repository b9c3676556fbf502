/*
 * Keeps an integer value and the matching fraction of the track, and places the thumb from that
 * fraction. Dragging runs the other way: handle turns the pointer into a fraction, then into a
 * value, and setValue puts the thumb back on the place of that value. The labels, track and thumb
 * are surfaces in the same coordinates as the slider, so each has to follow when it moves.
 * Pressing starts a drag and releasing the left button ends it.
 */
#include "Slider.h"
#include <algorithm>
#include <cmath>
#include "Engine/InputEvent.h"
#include "Frame.h"
#include "Text.h"
#include "TextButton.h"

namespace Orvane
{

Slider::Slider(int width, int height, int x, int y) : InteractiveSurface(width, height, x, y)
{
	_minus = new Text(_textness, height - 2, x - 1, y);
	_plus = new Text(_textness, height - 2, x + width - _textness, y);
	for (Text *label : {_minus, _plus})
	{
		label->setAlign(1);
		label->setVerticalAlign(1);
	}
	_minus->setText(L"-");
	_plus->setText(L"+");
	// A slider 100 wide at x 10 gets a track 84 wide at x 18, with 8 pixels left at each side for
	// the labels.
	_track = new Frame(width - 2 * _textness, _thickness, x + _textness, y + (height - _thickness) / 2);
	_track->setThickness(_thickness);
	_thumb = new TextButton(10, height, x, y);
	// Needs the track and the thumb to exist, and must come before setValue, which places the
	// thumb between these limits.
	setLimits();
	setValue(0);
}

Slider::~Slider()
{
	delete _track;
	delete _minus;
	delete _plus;
	delete _thumb;
}

void Slider::setLimits()
{
	_minX = _track->getX();
	// The thumb's left edge stops one thumb width before the track's end: a track of 84 at 18 with
	// a thumb of 10 gives limits 18 and 92.
	_maxX = _track->getX() + _track->getWidth() - _thumb->getWidth();
}

void Slider::placeThumb()
{
	_thumb->setX(static_cast<int>(std::floor(_pos * (_maxX - _minX) + _minX)));
}

void Slider::setValue(int value)
{
	// The bounds are put in order because a range may run backwards, and clamp needs the lower one
	// first. With 100 at the left and 0 at the right, a value of 25 gives the fraction 0.75.
	_value = std::clamp(value, std::min(_min, _max), std::max(_min, _max));
	// Both ends equal: a single value, shown at the left end.
	_pos = _max == _min ? 0.0 : static_cast<double>(_value - _min) / (_max - _min);
	placeThumb();
}

void Slider::setRange(int left, int right)
{
	_min = left;
	_max = right;
	// Setting the value again clamps it to the new ends and recomputes the fraction, which depends
	// on them.
	setValue(_value);
}

void Slider::setColor(Uint8 color)
{
	_minus->setColor(color);
	_plus->setColor(color);
	_track->setColor(color);
	_thumb->setColor(color);
}

void Slider::setHighContrast(bool contrast)
{
	_minus->setHighContrast(contrast);
	_plus->setHighContrast(contrast);
	_track->setHighContrast(contrast);
	_thumb->setHighContrast(contrast);
}

void Slider::setFonts(Font *big, Font *small, Language *lang)
{
	_minus->setFonts(big, small, lang);
	_plus->setFonts(big, small, lang);
	_thumb->setFonts(big, small, lang);
}

void Slider::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	Surface::setPalette(colors, firstcolor, ncolors);
	_minus->setPalette(colors, firstcolor, ncolors);
	_plus->setPalette(colors, firstcolor, ncolors);
	_track->setPalette(colors, firstcolor, ncolors);
	_thumb->setPalette(colors, firstcolor, ncolors);
}

void Slider::setX(int x)
{
	Surface::setX(x);
	_minus->setX(x - 1);
	_plus->setX(x + getWidth() - _textness);
	_track->setX(x + _textness);
	// Only after the track has moved, since the limits come from its place. The stored fraction
	// then puts the thumb back without touching the value.
	setLimits();
	placeThumb();
}

void Slider::setY(int y)
{
	Surface::setY(y);
	_minus->setY(y);
	_plus->setY(y);
	_thumb->setY(y);
	_track->setY(y + (getHeight() - _thickness) / 2);
}

void Slider::blit(Surface *surface)
{
	Surface::blit(surface);
	if (!_visible || _hidden)
		return;
	_minus->blit(surface);
	_plus->blit(surface);
	_track->blit(surface);
	_thumb->blit(surface);
}

void Slider::handle(InputEvent *action, State *state)
{
	InteractiveSurface::handle(action, state);
	const Uint8 type = action->getDetails()->type;
	if (!_pressed || (type != SDL_MOUSEMOTION && type != SDL_MOUSEBUTTONDOWN))
		return;
	// The thumb's wanted left edge. The inner max keeps the bounds in order when the track is
	// narrower than the thumb.
	const int x = std::clamp(static_cast<int>(action->getAbsoluteMouseX()) + _offsetX, _minX, std::max(_minX, _maxX));
	const double fraction = _maxX == _minX ? 0.0 : static_cast<double>(x - _minX) / (_maxX - _minX);
	// Rounds to a whole value, and the thumb snaps to it. With limits 18 and 92 and a range of 0
	// to 3, x 55 is the fraction 0.5, so the value becomes 2 and the thumb lands at 67.
	setValue(_min + static_cast<int>(std::lround(fraction * (_max - _min))));
	// Called even when the value came out the same as before.
	if (_change && state != nullptr)
		_change(*state, action);
}

void Slider::onMousePress(InputEvent *action, State *state)
{
	InteractiveSurface::onMousePress(action, state);
	if (action->getDetails()->button.button != SDL_BUTTON_LEFT)
		return;
	_pressed = true;
	const int px = static_cast<int>(action->getAbsoluteMouseX());
	// Pressing on the thumb keeps the grabbed point under the pointer; pressing beside it centres
	// the thumb there.
	if (px >= _thumb->getX() && px < _thumb->getX() + _thumb->getWidth())
		_offsetX = _thumb->getX() - px;
	else
		_offsetX = -(_thumb->getWidth() / 2);
}

void Slider::onMouseRelease(InputEvent *action, State *state)
{
	InteractiveSurface::onMouseRelease(action, state);
	if (action->getDetails()->button.button == SDL_BUTTON_LEFT)
	{
		_pressed = false;
		_offsetX = 0;
	}
}

}
