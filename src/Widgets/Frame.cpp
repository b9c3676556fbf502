/*
 * Draws nested border rings and fills what they leave; the setters only store a value and ask for
 * a redraw.
 */
#include "Frame.h"
#include "Bevels.h"

namespace Orvane
{

Frame::Frame(int width, int height, int x, int y) : Surface(width, height, x, y)
{
	_redraw = true;
}

void Frame::setColor(Uint8 color)
{
	_color = color;
	_redraw = true;
}

void Frame::setSecondaryColor(Uint8 color)
{
	_bg = color;
	_redraw = true;
}

void Frame::setThickness(int thickness)
{
	_thickness = thickness;
	_redraw = true;
}

void Frame::setHighContrast(bool contrast)
{
	_contrast = contrast;
	_redraw = true;
}

void Frame::draw()
{
	Surface::draw();
	const int m = _contrast ? 2 : 1;
	// High contrast doubles both the start offset and the step: colour 16 passes 19 and 1
	// normally, 22 and 2 in contrast.
	Bevels::Square inside = Bevels::drawRings(*this, {0, 0, getWidth(), getHeight()}, _color + 3 * m, m, _thickness);
	Bevels::fill(*this, inside, _bg);
}

}
