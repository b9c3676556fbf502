#pragma once
#include <cstdint>

namespace Orvane
{

class SpriteSet;
class Surface;

/// Drawing from the base pictures ("BASEBITS.PCK"), whose frame numbers come from the rules
/// and from mods: a frame the set does not hold is left out, with one warning per number.
namespace BaseBits
{
	/// Frames of the set that the base screens name themselves.
	enum Frame : int
	{
		GROUND = 0,
		LINK_HORIZONTAL = 7,
		LINK_VERTICAL = 8,
		FIRST_CRAFT = 33,
		CREW = 38,
		ITEMS = 39,
		TANK = 40,
		EMPTY_SLOT = 41,
		FIRST_RANK = 42,
		FIRST_CRAFT_WEAPON = 48
	};

	/// Blits the frame onto target with its top-left corner at (x, y); false when the set
	/// is missing or has no such frame (numbers outside the int range included).
	bool draw(const SpriteSet *set, int64_t frame, Surface *target, int x, int y);
}

}
