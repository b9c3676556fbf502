/*
 * Builds SDL events by hand and feeds them to a State, so that input handling can be tested
 * without a mouse or keyboard. The free functions fill in an SDL_Event; RecordingScreen::send
 * wraps it in an InputEvent and passes it to State::handle. A test registers the screen's
 * recording methods as handlers on its widgets, and each call then adds a line to log, so the log
 * shows both which handlers ran and in what order.
 */
#pragma once
#include <map>
#include <string>
#include <vector>
#include <SDL.h>
#include "Engine/InputEvent.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/State.h"

namespace Orvane
{
namespace Testing
{

inline SDL_Event mouseEvent(Uint8 type, int x, int y, Uint8 button = 0)
{
	// SDL_Event is a union; zeroing it gives the fields that are not set here a defined value.
	SDL_Event ev = {};
	ev.type = type;
	ev.button.type = type;
	ev.button.button = button;
	// Motion events are filled through the button member too, because SDL 1.2 keeps x and y at the
	// same place in both. A negative coordinate wraps in 16 bits: -1 becomes 65535.
	ev.button.x = static_cast<Uint16>(x);
	ev.button.y = static_cast<Uint16>(y);
	return ev;
}

inline SDL_Event motion(int x, int y) { return mouseEvent(SDL_MOUSEMOTION, x, y); }
inline SDL_Event buttonDown(Uint8 button, int x, int y) { return mouseEvent(SDL_MOUSEBUTTONDOWN, x, y, button); }
inline SDL_Event buttonUp(Uint8 button, int x, int y) { return mouseEvent(SDL_MOUSEBUTTONUP, x, y, button); }

inline SDL_Event keyEvent(Uint8 type, int sym, int mod = KMOD_NONE)
{
	SDL_Event ev = {};
	ev.type = type;
	ev.key.type = type;
	ev.key.keysym.sym = static_cast<SDLKey>(sym);
	ev.key.keysym.mod = static_cast<SDLMod>(mod);
	return ev;
}

/// A screen whose handlers write what reached them, and from which widget, into a log.
class RecordingScreen : public State
{
public:
	std::vector<std::string> log;

	InteractiveSurface *addWidget(const std::string &name, int width, int height, int x, int y)
	{
		InteractiveSurface *widget = new InteractiveSurface(width, height, x, y);
		names[widget] = name;
		add(widget);
		return widget;
	}

	/// Hands one event to the screen as the main loop would.
	void send(SDL_Event ev, double scale = 1.0, int topBand = 0, int leftBand = 0)
	{
		// The action points to the local copy of the event, so a handler must not keep either
		// beyond the call. One scale serves both axes.
		InputEvent action(&ev, scale, scale, topBand, leftBand);
		handle(&action);
	}

	void press(InputEvent *action) { recordButton("press", action); }
	void pressAny(InputEvent *action) { recordButton("press-any", action); }
	void release(InputEvent *action) { recordButton("release", action); }
	void click(InputEvent *action) { recordButton("click", action); }
	void clickAny(InputEvent *action) { recordButton("click-any", action); }
	void enter(InputEvent *action) { record("enter", action); }
	void over(InputEvent *action) { record("over", action); }
	void leave(InputEvent *action) { record("leave", action); }
	void key(InputEvent *action) { recordKey("key", action); }
	void keyAny(InputEvent *action) { recordKey("key-any", action); }
	void keyUp(InputEvent *action) { recordKey("key-up", action); }

private:
	std::map<InteractiveSurface *, std::string> names;

	std::string sender(InputEvent *action)
	{
		auto i = names.find(action->getSender());
		// A sender that did not come from addWidget, or no sender at all, is logged as a dash.
		return i == names.end() ? "-" : i->second;
	}
	void record(const std::string &what, InputEvent *action) { log.push_back(what + " " + sender(action)); }
	void recordButton(const std::string &what, InputEvent *action)
	{
		// A left press on a widget named box reads "press box 1".
		log.push_back(what + " " + sender(action) + " " + std::to_string(action->getDetails()->button.button));
	}
	void recordKey(const std::string &what, InputEvent *action)
	{
		// The key is logged as its number, so SDLK_a appears as 97.
		log.push_back(what + " " + sender(action) + " " + std::to_string(action->getDetails()->key.keysym.sym));
	}
};

using Log = std::vector<std::string>;

}
}
