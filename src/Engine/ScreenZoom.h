#pragma once
#include <SDL.h>

namespace Orvane
{

class OpenGL;

/// The display's scaling of the render surface into the window: the pixel-art filters when
/// they are chosen and the sizes fit, else nearest neighbour with step tables kept between
/// frames.
class ScreenZoom
{
public:
	enum class Filter
	{
		Hq2x,
		Hq3x,
		Hq4x,
		Scale2x,
		Scale3x,
		Scale4x,
		NearestNeighbour
	};

	/// The routine that scales a source into a destination, from the filter options, the
	/// pixel sizes (bytes) and the sizes: the hq filters need 32-bit pixels on both sides, both
	/// kinds an exact factor of 2, 3 or 4 on both axes.
	static Filter chooseFilter(int sourceBytes, int destinationBytes, int sourceWidth, int sourceHeight,
		int destinationWidth, int destinationHeight);

	/// Presents src on dst inside the four black bands: through the OpenGL output when one is
	/// given, else scaled in software.
	static void flipWithZoom(OpenGL *glOutput, SDL_Surface *src, SDL_Surface *dst, int top, int bottom, int left,
		int right);
	/// Scales the whole of src into the whole of dst; -1 when the step tables cannot grow.
	static int zoomSurface(SDL_Surface *src, SDL_Surface *dst);
};

}
