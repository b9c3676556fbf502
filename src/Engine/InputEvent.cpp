/*
 * Converts a mouse position in display pixels to base pixels, or to an offset from the handling
 * widget's corner; until setMouseAction supplies the positions, the four mouse conversions give
 * -1.
 */
#include "InputEvent.h"

namespace Orvane
{

InputEvent::InputEvent(SDL_Event *details, double xScale, double yScale, int topBlackBand, int leftBlackBand)
	: _details(details), _xScale(xScale), _yScale(yScale), _topBlackBand(topBlackBand), _leftBlackBand(leftBlackBand)
{
}

void InputEvent::setMouseAction(int mouseX, int mouseY, int surfaceX, int surfaceY)
{
	_mouseX = mouseX;
	_mouseY = mouseY;
	_surfaceX = surfaceX;
	_surfaceY = surfaceY;
}

double InputEvent::getAbsoluteMouseX() const
{
	if (_mouseX == -1)
		return -1.0;
	return _mouseX / _xScale;
}

double InputEvent::getAbsoluteMouseY() const
{
	if (_mouseY == -1)
		return -1.0;
	return _mouseY / _yScale;
}

double InputEvent::getRelativeMouseX() const
{
	if (_mouseX == -1)
		return -1.0;
	// The corner is in base pixels, so it is scaled up first: mouse 100, corner 30 and scale 2
	// give 40.
	return _mouseX - _surfaceX * _xScale;
}

double InputEvent::getRelativeMouseY() const
{
	if (_mouseY == -1)
		return -1.0;
	return _mouseY - _surfaceY * _yScale;
}

}
