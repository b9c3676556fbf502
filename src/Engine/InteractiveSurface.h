#pragma once
#include <map>
#include <SDL.h>
#include "MemberHandler.h"
#include "Surface.h"

namespace Orvane
{

class InputEvent;
class State;

/// A member function of a screen taking the event; called on the screen that passes the
/// event to the widget, which is the screen that owns the widget.
using InputHandler = MemberHandler<State, InputEvent *>;

/// A surface that reacts to the mouse and the keyboard: tracks hover and the buttons pressed
/// on it and turns raw events into enter, over, leave, press, release, click and key calls
/// of the handlers its screen registered.
class InteractiveSurface : public Surface
{
public:
	InteractiveSurface(int width, int height, int x = 0, int y = 0);
	~InteractiveSurface() override;

	/// Whether the widget reacts to the mouse button (0: any button).
	virtual bool hasHandlerFor(Uint8 button) const;
	virtual void handle(InputEvent *action, State *state);
	virtual void setFocus(bool focus);
	/// Lets go of every pressed button with a made-up left release; without a screen no
	/// handler runs, only the widget's own release behaviour.
	virtual void releaseButtons(State *state);
	virtual void onMousePress(InputEvent *action, State *state);
	virtual void onMouseRelease(InputEvent *action, State *state);
	virtual void onMouseClick(InputEvent *action, State *state);
	virtual void onMouseEnter(InputEvent *action, State *state);
	virtual void onMouseOver(InputEvent *action, State *state);
	virtual void onMouseLeave(InputEvent *action, State *state);
	virtual void onKeyPress(InputEvent *action, State *state);
	virtual void onKeyRelease(InputEvent *action, State *state);

	/// Button 0: whether any button is held on the widget.
	bool isButtonDown(Uint8 button) const;
	bool isHovered() const { return _hovered; }
	bool isFocused() const { return _focused; }
	/// Hiding the widget releases its buttons, so it does not stay pressed.
	void setVisible(bool visible);

	/// Handlers per mouse button (0: any button); an empty handler removes the entry.
	void setClickHandler(InputHandler handler, Uint8 button);
	void setPressHandler(InputHandler handler, Uint8 button);
	void setReleaseHandler(InputHandler handler, Uint8 button);
	/// Handlers per SDL key (-1: any key, even with modifiers held); an empty handler removes the entry.
	void setKeyPressHandler(InputHandler handler, int key);
	void setKeyReleaseHandler(InputHandler handler, int key);
	void setEnterHandler(InputHandler handler) { _enterHandler = handler; }
	void setOverHandler(InputHandler handler) { _overHandler = handler; }
	void setLeaveHandler(InputHandler handler) { _leaveHandler = handler; }
	/// List-button mode: buttons held while the mouse moves onto the widget press it.
	void setListButton(bool listButton) { _listButton = listButton; }

protected:
	Uint8 _buttonsPressed = 0;
	std::map<Uint8, InputHandler> _clickHandlers, _pressHandlers, _releaseHandlers;
	InputHandler _enterHandler, _overHandler, _leaveHandler;
	std::map<int, InputHandler> _keyPressHandlers, _keyReleaseHandlers;
	bool _hovered = false;
	bool _focused = true;
	bool _listButton = false;
};

}
