#pragma once
#include <SDL.h>

namespace Orvane
{

/// The pixel rules of palette pictures drawn darker: a palette of 16 groups of 16 shades,
/// from the brightest (0) to the darkest (15) of each group.
class ShadedBlit
{
public:
	/// A pixel darkened by shade steps in its own colour group, at most to the group's
	/// darkest; a negative shade brightens it, at most to the group's brightest. Colour 0
	/// stays transparent.
	static Uint8 shadeKeepColour(Uint8 pixel, int shade)
	{
		if (pixel == 0)
			return 0;
		int level = (pixel & 15) + shade;
		level = level < 0 ? 0 : level > 15 ? 15 : level;
		return static_cast<Uint8>((pixel & 0xF0) | level);
	}
};

}
