/*
 * Draws a gauge as overlapping filled rectangles, with widths found as value times scale. The
 * setters only store a value and request a redraw; draw does the rest, and its order of fills
 * decides what stays visible.
 */
#include "Bar.h"

namespace Orvane
{

namespace
{

/// Widths are 16-bit in SDL rectangles.
Uint16 width16(double width)
{
	// Going through long long makes a width above 65535 wrap (65540 becomes 4) instead of being an
	// undefined conversion from double.
	return static_cast<Uint16>(static_cast<long long>(width));
}

void fill(SDL_Surface *surface, Uint16 width, int y, int height, Uint8 color)
{
	SDL_Rect area = {0, static_cast<Sint16>(y), width, static_cast<Uint16>(height > 0 ? height : 0)};
	SDL_FillRect(surface, &area, color);
}

}

Bar::Bar(int width, int height, int x, int y) : Surface(width, height, x, y)
{
}

void Bar::setColor(Uint8 color)
{
	_color = color;
	_redraw = true;
}

void Bar::setSecondaryColor(Uint8 color)
{
	_color2 = color;
	_redraw = true;
}

void Bar::setScale(double scale)
{
	_scale = scale;
	_redraw = true;
}

void Bar::setMax(double max)
{
	_max = max;
	_redraw = true;
}

void Bar::setValue(double value)
{
	_value = value < 0 ? 0 : value;
	_redraw = true;
}

void Bar::setValue2(double value)
{
	_value2 = value < 0 ? 0 : value;
	_redraw = true;
}

void Bar::setInvert(bool invert)
{
	_invert = invert;
	_redraw = true;
}

void Bar::draw()
{
	Surface::draw();
	const int height = getHeight();
	const Uint8 light = static_cast<Uint8>(_color + 4);
	// With max 100 and scale 0.5 this is 51 wide. The next fill blanks 50 columns between the top
	// and bottom rows, leaving those rows and the right column as outline.
	fill(_surface, static_cast<Uint16>(width16(_max * _scale) + 1), 0, height, _invert ? _color : light);
	fill(_surface, width16(_max * _scale), 1, height - 2, 0);
	fill(_surface, width16(_value * _scale), 1, height - 2, _invert ? light : _color);
	fill(_surface, width16(_value2 * _scale), 1, height - 2, _invert ? static_cast<Uint8>(_color2 + 4) : _color2);
}

}
