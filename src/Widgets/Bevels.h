#pragma once
#include <algorithm>
#include <SDL.h>
#include "Engine/Surface.h"

namespace Orvane
{
namespace Bevels
{

/// A rectangle in surface pixels; sides of 0 or less cover nothing.
struct Square
{
	int x, y, w, h;
};

/// Fills the part of the square that lies on the surface.
inline void fill(Surface &surface, const Square &square, Uint8 color)
{
	if (square.w <= 0 || square.h <= 0)
		return;
	SDL_Rect area = {static_cast<Sint16>(square.x), static_cast<Sint16>(square.y), static_cast<Uint16>(square.w),
					 static_cast<Uint16>(square.h)};
	SDL_FillRect(surface.getSurface(), &area, color);
}

/// The raised two-pixel bevel of buttons and thin window borders: light edges c + m and
/// c + 2m at the top left, dark edges c + 5m and c + 4m at the bottom right, face c + 3m.
/// Returns the square left after the last step.
inline Square drawBevel(Surface &surface, Square square, int color, int m)
{
	int shade = color + m;
	for (int i = 0; i < 5; ++i)
	{
		fill(surface, square, static_cast<Uint8>(shade));
		if (i % 2 == 0)
		{
			++square.x;
			++square.y;
		}
		--square.w;
		--square.h;
		switch (i)
		{
		case 0:
			shade = color + 5 * m;
			surface.setPixel(square.w, 0, static_cast<Uint8>(shade));
			break;
		case 1:
			shade = color + 2 * m;
			break;
		case 2:
			shade = color + 4 * m;
			surface.setPixel(square.w + 1, 1, static_cast<Uint8>(shade));
			break;
		case 3:
			shade = color + 3 * m;
			break;
		}
	}
	return square;
}

/// Nested one-pixel rings, shade stepping by -m over the outer half of the thickness and by
/// +m over the rest; returns the square left inside. A side that has begun never shrinks
/// below one pixel, and an empty one stays empty.
inline Square drawRings(Surface &surface, Square square, int shade, int m, int thickness)
{
	auto shrink = [](int side) { return side <= 0 ? side : std::max(side - 2, 1); };
	for (int i = 0; i < thickness; ++i)
	{
		fill(surface, square, static_cast<Uint8>(shade));
		shade += i < thickness / 2 ? -m : m;
		++square.x;
		++square.y;
		square.w = shrink(square.w);
		square.h = shrink(square.h);
	}
	return square;
}

}
}
