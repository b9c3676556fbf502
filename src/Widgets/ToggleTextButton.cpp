/*
 * Gives a text button a lasting pressed state by pointing its group at its own _selection. Clicks
 * and setPressed change _isPressed and _selection together, and draw turns that state into the
 * picture.
 */
#include "ToggleTextButton.h"
#include "Engine/InputEvent.h"

namespace Orvane
{

ToggleTextButton::ToggleTextButton(int width, int height, int x, int y) : TextButton(width, height, x, y)
{
	_group = &_selection;
	_redraw = true;
}

void ToggleTextButton::setPressed(bool pressed)
{
	if (_isPressed == pressed)
		return;
	_isPressed = pressed;
	_selection = pressed ? this : nullptr;
	_redraw = true;
}

void ToggleTextButton::setInvertColor(int color)
{
	_invertColor = color;
	_selection = nullptr;
	_redraw = true;
}

void ToggleTextButton::draw()
{
	// With an invert colour the group must name no button, so that the base class draws the raised
	// face and invert alone shows the press.
	if (_invertColor >= 0)
		_selection = nullptr;
	TextButton::draw();
	if (_invertColor >= 0 && _isPressed)
		invert(static_cast<Uint8>(_invertColor));
}

void ToggleTextButton::onMousePress(InputEvent *action, State *state)
{
	const Uint8 button = action->getDetails()->button.button;
	if (button == SDL_BUTTON_LEFT || button == SDL_BUTTON_RIGHT)
	{
		_isPressed = !_isPressed;
		_selection = _isPressed ? this : nullptr;
	}
	// No click sound, no radio group: only the screen's handlers.
	InteractiveSurface::onMousePress(action, state);
	draw();
}

}
