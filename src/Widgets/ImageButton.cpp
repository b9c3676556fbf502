/*
 * Shows a pressed or selected state by inverting the button's own pixels, which a second inversion
 * undoes. Each state change must therefore invert exactly once, and the flags and the shared group
 * pointer keep track of that.
 */
#include "ImageButton.h"
#include "Engine/InputEvent.h"

namespace Orvane
{

ImageButton::ImageButton(int width, int height, int x, int y) : InteractiveSurface(width, height, x, y)
{
}

ImageButton::~ImageButton() = default;

void ImageButton::setGroup(ImageButton **group)
{
	_group = group;
	if (_group != nullptr && *_group == this)
		invert(static_cast<Uint8>(_color + 3));
}

void ImageButton::toggle(bool pressed)
{
	// Without this return, a repeated call with the same state would flip the picture back.
	if (pressed == _toggled)
		return;
	_toggled = pressed;
	invert(static_cast<Uint8>(_color + 3));
}

void ImageButton::onMousePress(InputEvent *action, State *state)
{
	const Uint8 button = action->getDetails()->button.button;
	if (_group != nullptr)
	{
		if (button == SDL_BUTTON_LEFT)
		{
			// Inverting the old selection again restores its picture.
			if (ImageButton *old = *_group)
				old->invert(static_cast<Uint8>(old->_color + 3));
			*_group = this;
			// Pressing the button already selected inverts it twice, so it still shows selected.
			invert(static_cast<Uint8>(_color + 3));
		}
	}
	else if (!_inverted && isButtonDown(0) && hasHandlerFor(button))
	{
		// Remembered so that the release undoes this inversion and no other.
		_inverted = true;
		invert(static_cast<Uint8>(_color + 3));
	}
	InteractiveSurface::onMousePress(action, state);
}

void ImageButton::onMouseRelease(InputEvent *action, State *state)
{
	if (_inverted && hasHandlerFor(action->getDetails()->button.button))
	{
		_inverted = false;
		invert(static_cast<Uint8>(_color + 3));
	}
	InteractiveSurface::onMouseRelease(action, state);
}

}
