/*
 * Works out day and night on the globe. The clock and a view centre give a sun direction; a
 * pixel's normal is compared with it, and the result picks a shade from a table built once, which
 * darkens the pixel's colour. The light level at a point takes the same path without noise.
 */
#include "GlobeShading.h"
#include <algorithm>
#include <array>
#include <cmath>
#include "Campaign/GameClock.h"
#include "LandMap.h"

namespace Orvane
{

namespace
{

const double PI = 3.141592653589793;

/// The shade by index + 120: flat at both ends, one step per index through the terminator.
std::array<int16_t, 241> buildGlobeShadeTable()
{
	struct Band
	{
		int last;
		int16_t value;
	};
	// The first band whose last index is not below i wins, so both lists must stay ascending: -50
	// passes over -67 and takes 1 from -49.
	const Band bands[] = {{-67, 0}, {-49, 1}, {-34, 2}, {-23, 3}, {-16, 4}, {-12, 5}, {-10, 6}};
	const Band upper[] = {{10, 25}, {13, 26}, {18, 27}, {26, 28}, {38, 29}, {54, 30}, {74, 31}, {86, 32}, {98, 33}, {120, 34}};
	std::array<int16_t, 241> table{};
	for (int i = -120; i <= 120; ++i)
	{
		int16_t value = 0;
		if (i >= -9 && i <= 8)
		{
			value = static_cast<int16_t>(i + 16);
		}
		else if (i < -9)
		{
			for (const Band &b : bands)
			{
				if (i <= b.last)
				{
					value = b.value;
					break;
				}
			}
		}
		else
		{
			for (const Band &b : upper)
			{
				if (i <= b.last)
				{
					value = b.value;
					break;
				}
			}
		}
		table[static_cast<size_t>(i + 120)] = value;
	}
	return table;
}

/// Filled once at program start, before any globe exists.
const std::array<int16_t, 241> shadeTable = buildGlobeShadeTable();

const int daysBefore[2][12] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
							   {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};

/// The light levels of the shades 0 to 31.
const int lightLevels[32] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 11, 11, 12, 12, 13, 13, 14, 15, 15};

}

int16_t globeShade(int index)
{
	return shadeTable[static_cast<size_t>(std::clamp(index, -120, 120) + 120)];
}

const int16_t *globeShadeTable()
{
	return shadeTable.data();
}

double seasonFactor(double yearFraction)
{
	double o = yearFraction - 0.219;
	if (o < 0)
		o += 1;
	return -0.261 * std::sin(2 * PI * o);
}

SunDirection computeSunDirection(const GameClock &clock, double lon, double lat, bool seasons)
{
	// Shifted by 18 hours so that 12:00 counts as 6, a quarter turn: at longitude 0 alpha is then
	// pi/2 and the sun faces the equator.
	const int hours = ((clock.getHour() + 18) % 24 + 24) % 24;
	const double t = clock.getSecond() + 60.0 * clock.getMinute() + 3600.0 * hours;
	const double alpha = lon + (t / 86400) * 2 * PI;

	double e = 0;
	if (seasons)
	{
		const int year = clock.getYear();
		const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
		const int month = std::clamp(clock.getMonth(), 1, 12);
		const double d = daysBefore[leap ? 1 : 0][month - 1] + clock.getDay() - 1 +
			(clock.getSecond() + 60.0 * clock.getMinute() + 3600.0 * clock.getHour()) / 86400;
		e = seasonFactor(d / (leap ? 366 : 365));
	}
	// The equatorial part shrinks as the tilt grows, so the sum does not have length 1 until it is
	// divided below.
	const double w = 1 - std::fabs(e);
	const double sinLat = std::sin(lat), cosLat = std::cos(lat), sinAlpha = std::sin(alpha);
	const double x = w * std::cos(alpha);
	const double y = w * -sinLat * sinAlpha + e * cosLat;
	const double z = w * cosLat * sinAlpha + e * sinLat;
	const double length = std::sqrt(x * x + y * y + z * z);
	return {x / length, y / length, z / length};
}

uint8_t shadeGlobePixel(const SunDirection &sun, uint8_t color, double nx, double ny, double nz, int noise)
{
	const double dx = nx - sun.x, dy = ny - sun.y, dz = nz - sun.z;
	// For unit vectors the squared distance is 2 - 2cos, so v is -250cos: -250 facing the sun, 0
	// at right angles, 250 turned away.
	const double v = (dx * dx + dy * dy + dz * dz - 2) * 125;
	// Not-a-number counts as lit.
	int h = -31;
	if (v > 120)
		h = 50;
	else if (v >= -110)
		h = shadeTable[static_cast<size_t>(static_cast<int>(v) + 120)];
	// The night value of 50 leaves room for noise: up to 19 still gives the full 31.
	h -= noise;
	const bool ocean = color >= 192 && color < 224;
	if (h <= 0)
		return ocean ? 192 : color;
	const int q = std::min(31, h);
	if (ocean)
		return static_cast<uint8_t>(192 + q);
	if (color == 0)
		return static_cast<uint8_t>(q);
	// The cap keeps land in its group of 16: colour 42 with q 31 would reach 52 and stops at 47.
	return static_cast<uint8_t>(std::min(color + q / 3, (color & 0xF0) + 15));
}

int globeLightLevel(const GameClock &clock, double lon, double lat, bool seasons)
{
	const SunDirection sun = computeSunDirection(clock, lon, lat, seasons);
	// Colour 0 gives back the bare shade, 0 to 31, which can index the levels: a sun on the
	// horizon gives 16, level 7.
	return lightLevels[shadeGlobePixel(sun, 0, 0.0, 0.0, 1.0, 0) & 31];
}

TextureAndShade getTextureAndShadeAt(const LandMap &land, const GameClock &clock, double lon, double lat, bool seasons)
{
	return {land.getTextureAt(lon, lat), globeLightLevel(clock, lon, lat, seasons)};
}

}
