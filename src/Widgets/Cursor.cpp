/*
 * Paints an arrow-shaped pointer from lines in neighbouring palette colours and moves it on mouse
 * motion.
 */
#include "Cursor.h"
#include "Engine/InputEvent.h"
#include <cmath>
#include <SDL_gfxPrimitives.h>

namespace Orvane
{

Cursor::Cursor(int width, int height, int x, int y) : Surface(width, height, x, y)
{
}

void Cursor::setColor(Uint8 color)
{
	_color = color;
	_redraw = true;
}

void Cursor::handle(InputEvent *action)
{
	const SDL_Event *event = action->getDetails();
	if (event->type != SDL_MOUSEMOTION)
		return;
	// The black band comes off before the scaling: window x 100 with a band of 20 and a scale of 2
	// gives 40. Rounding down keeps a pointer just inside the band at -1 instead of 0.
	setX(static_cast<int>(std::floor((event->motion.x - action->getLeftBlackBand()) / action->getXScale())));
	setY(static_cast<int>(std::floor((event->motion.y - action->getTopBlackBand()) / action->getYScale())));
}

void Cursor::draw()
{
	Surface::draw();
	const int width = getWidth(), height = getHeight();
	const SDL_Palette *palette = _surface->format->palette;
	lock();
	for (int i = 0; i < 4; ++i)
	{
		// Opaque black, kept when the surface has no palette to look the shade up in.
		Uint32 rgba = 0xFF;
		if (palette != nullptr)
		{
			const SDL_Color &color = palette->colors[static_cast<Uint8>(_color + i)];
			rgba = (Uint32(color.r) << 24) | (Uint32(color.g) << 16) | (Uint32(color.b) << 8) | 0xFF;
		}
		lineColor(_surface, i, 2 * i, i, height - 1 - i, rgba);
		lineColor(_surface, i, 2 * i, width - 1 - i, width - 1, rgba);
	}
	if (width > 4 && height > 8)
		setPixel(4, 8, static_cast<Uint8>(_color + 3));
	unlock();
}

}
