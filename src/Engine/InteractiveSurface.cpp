/*
 * Turns raw mouse and key events into calls of the handlers registered on a widget. handle is the
 * way in: it updates the hover state first, then the button mask, which depends on it, and last
 * passes on keys if the widget has the focus. Each step goes through a virtual on... method, whose
 * version here looks up the handler by button or key and runs it on the given screen. A click is a
 * release over the widget of a button whose press the mask had recorded.
 */
#include "InteractiveSurface.h"
#include "InputEvent.h"
#include "State.h"

namespace Orvane
{

namespace
{

/// Either Shift, either Ctrl, either Alt: key shortcuts do not fire while one is held.
const int shortcutBlockingModifiers = KMOD_LSHIFT | KMOD_RSHIFT | KMOD_LCTRL | KMOD_RCTRL | KMOD_LALT | KMOD_RALT;

/// The mask bit of a mouse button; 0 for numbers the 8-bit mask cannot hold.
Uint8 buttonBit(Uint8 button)
{
	// Button 1 gives 1 and button 3 gives 4. Number 0 would shift by -1, which is undefined; the 0
	// returned instead makes the mask tests in handle ignore such buttons.
	if (button < 1 || button > 8)
		return 0;
	return static_cast<Uint8>(1u << (button - 1));
}

/// The any-button (or any-key) handler, then the own one. Copies are called, since a
/// handler may change the widget's handlers while it runs.
template <class Key>
void callHandlers(const std::map<Key, InputHandler> &handlers, Key any, Key own, InputEvent *action, State *state, bool ownAllowed = true)
{
	if (state == nullptr)
		return;
	InputHandler anyHandler, ownHandler;
	auto i = handlers.find(any);
	if (i != handlers.end())
		anyHandler = i->second;
	// When the event's own key equals the any key, the same handler would be found twice; this
	// keeps it to one call.
	if (own != any && ownAllowed)
	{
		auto j = handlers.find(own);
		if (j != handlers.end())
			ownHandler = j->second;
	}
	if (anyHandler)
		anyHandler(*state, action);
	if (ownHandler)
		ownHandler(*state, action);
}

template <class Key>
void store(std::map<Key, InputHandler> &handlers, InputHandler handler, Key key)
{
	// An empty handler is erased, not stored, because hasAny takes the mere presence of an entry
	// as proof of a handler.
	if (handler)
		handlers[key] = handler;
	else
		handlers.erase(key);
}

template <class Key>
bool hasAny(const std::map<Key, InputHandler> &a, const std::map<Key, InputHandler> &b, const std::map<Key, InputHandler> &c, Key key)
{
	return a.count(key) != 0 || b.count(key) != 0 || c.count(key) != 0;
}

}

InteractiveSurface::InteractiveSurface(int width, int height, int x, int y) : Surface(width, height, x, y, 8)
{
}

InteractiveSurface::~InteractiveSurface() = default;

bool InteractiveSurface::isButtonDown(Uint8 button) const
{
	// Handled apart because buttonBit(0) is 0 and would make the answer false whatever is held.
	if (button == 0)
		return _buttonsPressed != 0;
	return (_buttonsPressed & buttonBit(button)) != 0;
}

void InteractiveSurface::setVisible(bool visible)
{
	Surface::setVisible(visible);
	if (!visible)
		releaseButtons(nullptr);
}

void InteractiveSurface::handle(InputEvent *action, State *state)
{
	if (!_visible || _hidden)
		return;
	action->setSender(this);
	SDL_Event *ev = action->getDetails();
	if (ev->type == SDL_MOUSEMOTION || ev->type == SDL_MOUSEBUTTONDOWN || ev->type == SDL_MOUSEBUTTONUP)
	{
		// Motion and button events keep x and y at the same place of the union.
		action->setMouseAction(ev->button.x - action->getLeftBlackBand(), ev->button.y - action->getTopBlackBand(), getX(), getY());
	}
	if (action->getMouseX() != -1)
	{
		double mx = action->getAbsoluteMouseX();
		double my = action->getAbsoluteMouseY();
		// The right and bottom edges are outside, so widgets placed edge to edge never both claim
		// the mouse: at x 10 with width 20, x 29.5 is inside and 30 is not.
		bool inside = mx >= getX() && mx < getX() + getWidth() && my >= getY() && my < getY() + getHeight();
		if (inside)
		{
			if (!_hovered)
			{
				_hovered = true;
				onMouseEnter(action, state);
			}
			if (_listButton && ev->type == SDL_MOUSEMOTION)
			{
				// SDL's mask puts button n at bit n - 1, as buttonBit does, so it can be stored
				// directly. This runs on each motion inside the widget, not just on entry, so a
				// held button sends its press again and again.
				_buttonsPressed = SDL_GetMouseState(nullptr, nullptr);
				for (Uint8 b = 1; b <= 7; ++b)
				{
					if ((_buttonsPressed & buttonBit(b)) != 0)
					{
						// The handlers are looked up by button.button, which a motion event lacks,
						// so the number is written there; in SDL's union that overwrites the
						// motion's own state data.
						ev->button.button = b;
						onMousePress(action, state);
					}
				}
			}
			onMouseOver(action, state);
		}
		else
		{
			if (_hovered)
			{
				_hovered = false;
				onMouseLeave(action, state);
			}
			if (_listButton && ev->type == SDL_MOUSEMOTION)
			{
				// Buttons 1 to 7 each get a release on every motion outside, held or not, so
				// release handlers of a list button must cope with calls that had no press before
				// them.
				for (Uint8 b = 1; b <= 7; ++b)
				{
					_buttonsPressed &= static_cast<Uint8>(~buttonBit(b));
					ev->button.button = b;
					onMouseRelease(action, state);
				}
			}
		}
	}
	if (ev->type == SDL_MOUSEBUTTONDOWN)
	{
		Uint8 bit = buttonBit(ev->button.button);
		// A press counts only over the widget, and a second press without a release between is
		// ignored.
		if (_hovered && bit != 0 && (_buttonsPressed & bit) == 0)
		{
			_buttonsPressed |= bit;
			onMousePress(action, state);
		}
	}
	else if (ev->type == SDL_MOUSEBUTTONUP)
	{
		Uint8 bit = buttonBit(ev->button.button);
		// The release reaches the widget that took the press even if the mouse has left it since;
		// the click needs the mouse still there. The bit is cleared first, so isButtonDown is
		// already false for this button in both handlers.
		if ((_buttonsPressed & bit) != 0)
		{
			_buttonsPressed &= static_cast<Uint8>(~bit);
			onMouseRelease(action, state);
			if (_hovered)
				onMouseClick(action, state);
		}
	}
	if (_focused)
	{
		if (ev->type == SDL_KEYDOWN)
			onKeyPress(action, state);
		else if (ev->type == SDL_KEYUP)
			onKeyRelease(action, state);
	}
}

void InteractiveSurface::setFocus(bool focus)
{
	_focused = focus;
}

void InteractiveSurface::releaseButtons(State *state)
{
	if (_buttonsPressed == 0)
		return;
	// Cleared before the release call, so a handler that calls this method again returns at once
	// instead of recursing.
	_buttonsPressed = 0;
	SDL_Event ev = {};
	ev.type = SDL_MOUSEBUTTONUP;
	ev.button.type = SDL_MOUSEBUTTONUP;
	ev.button.button = SDL_BUTTON_LEFT;
	// The zero scales are harmless while no mouse position is set, since the conversions then
	// return -1 before dividing. The event lives on the stack, so no handler may keep a pointer to
	// it.
	InputEvent action(&ev, 0.0, 0.0, 0, 0);
	onMouseRelease(&action, state);
}

bool InteractiveSurface::hasHandlerFor(Uint8 button) const
{
	if (hasAny<Uint8>(_clickHandlers, _pressHandlers, _releaseHandlers, 0))
		return true;
	if (button == 0)
		return false;
	return hasAny<Uint8>(_clickHandlers, _pressHandlers, _releaseHandlers, button);
}

void InteractiveSurface::onMousePress(InputEvent *action, State *state)
{
	callHandlers<Uint8>(_pressHandlers, 0, action->getDetails()->button.button, action, state);
}

void InteractiveSurface::onMouseRelease(InputEvent *action, State *state)
{
	callHandlers<Uint8>(_releaseHandlers, 0, action->getDetails()->button.button, action, state);
}

void InteractiveSurface::onMouseClick(InputEvent *action, State *state)
{
	callHandlers<Uint8>(_clickHandlers, 0, action->getDetails()->button.button, action, state);
}

void InteractiveSurface::onMouseEnter(InputEvent *action, State *state)
{
	if (_enterHandler && state != nullptr)
		_enterHandler(*state, action);
}

void InteractiveSurface::onMouseOver(InputEvent *action, State *state)
{
	if (_overHandler && state != nullptr)
		_overHandler(*state, action);
}

void InteractiveSurface::onMouseLeave(InputEvent *action, State *state)
{
	if (_leaveHandler && state != nullptr)
		_leaveHandler(*state, action);
}

void InteractiveSurface::onKeyPress(InputEvent *action, State *state)
{
	const SDL_keysym &key = action->getDetails()->key.keysym;
	// With Ctrl+S the any-key handler (-1) runs but the one for S does not. Caps Lock and Num Lock
	// are not in the mask and block nothing.
	callHandlers<int>(_keyPressHandlers, -1, key.sym, action, state, (key.mod & shortcutBlockingModifiers) == 0);
}

void InteractiveSurface::onKeyRelease(InputEvent *action, State *state)
{
	const SDL_keysym &key = action->getDetails()->key.keysym;
	callHandlers<int>(_keyReleaseHandlers, -1, key.sym, action, state, (key.mod & shortcutBlockingModifiers) == 0);
}

void InteractiveSurface::setClickHandler(InputHandler handler, Uint8 button)
{
	store<Uint8>(_clickHandlers, handler, button);
}

void InteractiveSurface::setPressHandler(InputHandler handler, Uint8 button)
{
	store<Uint8>(_pressHandlers, handler, button);
}

void InteractiveSurface::setReleaseHandler(InputHandler handler, Uint8 button)
{
	store<Uint8>(_releaseHandlers, handler, button);
}

void InteractiveSurface::setKeyPressHandler(InputHandler handler, int key)
{
	store<int>(_keyPressHandlers, handler, key);
}

void InteractiveSurface::setKeyReleaseHandler(InputHandler handler, int key)
{
	store<int>(_keyReleaseHandlers, handler, key);
}

}
