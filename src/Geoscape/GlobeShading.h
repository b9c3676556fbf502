#pragma once
#include <cstdint>

namespace Orvane
{

class GameClock;
class LandMap;

/// The light of the globe, with no window: the sun's direction at a moment of the campaign
/// clock, the shade of a pixel under it, and the texture and light level at a point, which
/// a landing craft's battle takes.

/// A unit vector in the globe's view coordinates: x right, y down, z towards the viewer.
struct SunDirection
{
	double x, y, z;
};

/// The shade for an index of -120 to 120 (minus 250 times the cosine between a surface
/// normal and the sun): 0 on the lit side rising to 34 on the night side.
int16_t globeShade(int index);
/// The same table as an array: entry i + 120 for the index i.
const int16_t *globeShadeTable();

/// How far the sun stands north (negative) or south of the equator, for a part of the year
/// counted from 0 at the start of January: -0.261 at its northernmost, late June.
double seasonFactor(double yearFraction);

/// Where the sun shines from onto a view centred on the point: at 12:00 it stands over
/// longitude 0, and with seasons on it moves north in the middle of the year.
SunDirection computeSunDirection(const GameClock &clock, double lon, double lat, bool seasons);

/// The colour of a globe pixel lit by the sun: ocean (192-223) becomes 192 plus its shade,
/// land darkens by a third of it within its group of 16, colour 0 becomes the shade alone.
/// The shade is that of the normal, less the noise.
uint8_t shadeGlobePixel(const SunDirection &sun, uint8_t color, double nx, double ny, double nz, int noise);

/// The light level at a point, 0 (day) to 15 (night).
int globeLightLevel(const GameClock &clock, double lon, double lat, bool seasons);

struct TextureAndShade
{
	/// The texture of the land polygon there; -1 over water.
	int texture;
	/// The light level, 0 to 15.
	int shade;
};
TextureAndShade getTextureAndShadeAt(const LandMap &land, const GameClock &clock, double lon, double lat, bool seasons);

}
