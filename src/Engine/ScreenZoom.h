#pragma once
#include <cstdint>
#include <SDL.h>
#include "Screen.h"

namespace Orvane
{

/// The display's scaling of the render surface into the window: the pixel-art filters when
/// they are chosen and the sizes fit, else nearest neighbour with step tables kept between
/// frames.
class ScreenZoom
{
public:
	/// The pixel-art filters, filled in by the filter code; a missing one is never chosen.
	struct Filters
	{
		void (*hqInit)() = nullptr;
		/// hq2x, hq3x, hq4x: source, source pitch, destination, destination pitch (bytes),
		/// source width and height.
		void (*hq[3])(const uint32_t *, int, uint32_t *, int, int, int) = {nullptr, nullptr, nullptr};
		/// Scale2x, Scale3x, Scale4x: destination, its pitch, source, its pitch, bytes per
		/// pixel, source width and height.
		void (*scale[3])(void *, unsigned, const void *, unsigned, unsigned, unsigned, unsigned) = {
			nullptr, nullptr, nullptr};
	};
	static Filters filters;

	/// Presents src on dst inside the four black bands: through the OpenGL output when it is
	/// on, else scaled in software.
	static void flipWithZoom(Screen::GlOutput *glOutput, SDL_Surface *src, SDL_Surface *dst, int top, int bottom,
		int left, int right);
	/// Scales the whole of src into the whole of dst; -1 when the step tables cannot grow.
	static int zoomSurface(SDL_Surface *src, SDL_Surface *dst);
};

}
