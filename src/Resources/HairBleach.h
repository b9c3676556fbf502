#pragma once
#include <SDL.h>

namespace Orvane
{

class Surface;

/// Recolours the hair of soldiers' unit frames: pixels above the threshold up to colour 111
/// move to the matching shade of the blond colour group.
class HairBleach
{
public:
	explicit HairBleach(Uint8 threshold) : _threshold(threshold) {}
	Uint8 operator()(Uint8 pixel) const;
	/// Applies it to the pixels of the rectangle [x0, x1) x [y0, y1), clipped to the surface.
	void apply(Surface &surface, int x0, int y0, int x1, int y1) const;

private:
	Uint8 _threshold;
};

}
