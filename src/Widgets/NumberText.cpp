/*
 * Renders a number from digit surfaces that the constructor builds once, plain and outlined. The
 * digits are made with low colour values, and draw lays them side by side and then shifts the
 * whole surface to the chosen colour. Setters only mark the surface for redrawing.
 */
#include "NumberText.h"
#include <string>

namespace Orvane
{

namespace
{

/// Rows of the ten digits, top to bottom; '#' is a lit pixel.
const char *const DIGITS[10][5] = {
	{"###", "#.#", "#.#", "#.#", "###"},
	{".#.", "##.", ".#.", ".#.", "###"},
	{"###", "..#", "###", "#..", "###"},
	{"###", "..#", "###", "..#", "###"},
	{"#.#", "#.#", "###", "..#", "..#"},
	{"###", "#..", "###", "..#", "###"},
	{"###", "#..", "###", "#.#", "###"},
	{"###", "..#", "..#", "..#", "..#"},
	{"###", "#.#", "###", "#.#", "###"},
	{"###", "#.#", "###", "..#", "###"},
};

// One copy of a digit inside its 5 by 7 outlined version: where it goes and the shade it is
// blitted with. Offsets 0 to 2 keep a 3 by 5 digit within that size.
struct Stamp
{
	int x, y, shade;
};

/// The outline first, darkest at the corners, then the digit itself on top.
const Stamp OUTLINE[] = {
	{0, 0, 11}, {2, 0, 11}, {0, 2, 11}, {2, 2, 11},
	{0, 1, 8}, {1, 0, 8}, {2, 1, 8}, {1, 2, 8},
	{1, 1, 0},
};

}

NumberText::NumberText(int width, int height, int x, int y) : Surface(width, height, x, y)
{
	for (int digit = 0; digit < 10; ++digit)
	{
		_chars[digit] = new Surface(3, 5);
		for (int row = 0; row < 5; ++row)
		{
			for (int column = 0; column < 3; ++column)
			{
				if (DIGITS[digit][row][column] == '#')
					_chars[digit]->setPixel(column, row, 1);
			}
		}
		_borderedChars[digit] = new Surface(5, 7);
		for (const Stamp &stamp : OUTLINE)
			_chars[digit]->blitShaded(_borderedChars[digit], stamp.x, stamp.y, stamp.shade);
	}
}

NumberText::~NumberText()
{
	for (int digit = 0; digit < 10; ++digit)
	{
		delete _chars[digit];
		delete _borderedChars[digit];
	}
}

void NumberText::setValue(unsigned value)
{
	_value = value;
	_redraw = true;
}

void NumberText::setColor(Uint8 color)
{
	_color = color;
	_redraw = true;
}

void NumberText::setBordered(bool bordered)
{
	_bordered = bordered;
	_redraw = true;
}

void NumberText::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	Surface::setPalette(colors, firstcolor, ncolors);
	for (int digit = 0; digit < 10; ++digit)
	{
		// Each digit surface has to follow the palette, or its blit onto this one would work from
		// other colours.
		_chars[digit]->setPalette(colors, firstcolor, ncolors);
		_borderedChars[digit]->setPalette(colors, firstcolor, ncolors);
	}
}

void NumberText::draw()
{
	Surface::draw();
	int x = 0;
	for (char c : std::to_string(_value))
	{
		Surface *glyph = _bordered ? _borderedChars[c - '0'] : _chars[c - '0'];
		// A repeated digit, as in 11, reuses the same surface; that works because it is blitted
		// before it moves again.
		glyph->setX(x);
		glyph->setY(0);
		glyph->blit(this);
		// Steps by 4 pixels in both styles, so four plain digits fill 15 pixels. Outlined digits
		// are 5 wide and share one column with their neighbour.
		x += _chars[0]->getWidth() + 1;
	}
	if (_color != 0)
		offset(_color);
}

}
