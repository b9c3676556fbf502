#pragma once
#include <SDL.h>

namespace Orvane
{

class InteractiveSurface;

/// One window-system event on its way to the widgets, with what they need to read the
/// mouse in base pixels: the display's scale factors and black bands, and the mouse and
/// widget positions filled in by the widget that handles it.
class InputEvent
{
public:
	InputEvent(SDL_Event *details, double xScale, double yScale, int topBlackBand, int leftBlackBand);

	SDL_Event *getDetails() const { return _details; }
	double getXScale() const { return _xScale; }
	double getYScale() const { return _yScale; }
	int getTopBlackBand() const { return _topBlackBand; }
	int getLeftBlackBand() const { return _leftBlackBand; }
	/// Mouse position in display pixels without the black bands, -1 when the event has none.
	int getMouseX() const { return _mouseX; }
	int getMouseY() const { return _mouseY; }
	InteractiveSurface *getSender() const { return _sender; }
	void setSender(InteractiveSurface *sender) { _sender = sender; }
	void setMouseAction(int mouseX, int mouseY, int surfaceX, int surfaceY);

	/// Mouse position in base pixels, -1 when the event has none.
	double getAbsoluteMouseX() const;
	double getAbsoluteMouseY() const;
	/// Mouse position in display pixels from the handling widget's corner, -1 when none.
	double getRelativeMouseX() const;
	double getRelativeMouseY() const;

private:
	SDL_Event *_details;
	double _xScale, _yScale;
	int _topBlackBand, _leftBlackBand;
	int _mouseX = -1, _mouseY = -1;
	int _surfaceX = -1, _surfaceY = -1;
	InteractiveSurface *_sender = nullptr;
};

}
