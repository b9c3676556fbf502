/*
 * Turns the state of the running battle into PNG pictures for debugging. Each picture is first
 * built as a flat buffer of RGB bytes, row by row from the top, and then handed to one shared
 * writer. The voxel slices and the view from a unit's eyes take a hit code from the tile engine,
 * add one, split units by side and look the result up in a colour table. The exposure map is drawn
 * on an SDL surface first, because it needs letters and lines, and copied into such a buffer
 * afterwards.
 */
#include <SDL_gfxPrimitives.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include <lodepng.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/Pathfinding.h"
#include "Battlescape/TileEngine.h"
#include "BattlescapeState.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Rules/MapData.h"

namespace Orvane
{

namespace
{

struct Rgb8
{
	Uint8 r, g, b;
};

/// By hit code: nothing, floor, west wall, north wall, object, hostile unit, outside, unused,
/// player unit, neutral unit.
constexpr Rgb8 VIEW_COLOURS[] = {{0, 0, 0}, {224, 224, 224}, {192, 224, 255}, {255, 224, 192}, {128, 255, 128},
	{192, 0, 255}, {0, 0, 0}, {255, 255, 255}, {224, 192, 0}, {255, 64, 128}};
// Same order as the table above, but empty space and outside are white here. Both tables need ten
// entries, since codes up to 9 index them unchecked.
constexpr Rgb8 SLICE_COLOURS[] = {{255, 255, 255}, {224, 224, 224}, {128, 160, 255}, {255, 160, 128}, {128, 255, 128},
	{192, 0, 255}, {255, 255, 255}, {255, 255, 255}, {224, 192, 0}, {255, 64, 128}};
// These are the engine's results plus one, so that -1 for no hit becomes index 0. The player and
// neutral codes are put in by refineUnitHit.
constexpr int CODE_NOTHING = 0, CODE_FLOOR = 1, CODE_WEST_WALL = 2, CODE_NORTH_WALL = 3, CODE_OBJECT = 4,
			  CODE_UNIT = 5, CODE_OUTSIDE = 6, CODE_PLAYER = 8, CODE_NEUTRAL = 9;
constexpr int MAX_PICTURE_NUMBER = 999;

/// The unit a voxel of a unit belongs to: on its cell, or the one below (a unit reaches up
/// into the next level).
const CombatUnit *unitAtVoxel(const Battlefield *battle, const Position &voxel)
{
	// A cell is 16 by 16 voxels and 24 high: voxel (37, 20, 50) lies in cell (2, 1, 2).
	const Position cell(voxel.x / 16, voxel.y / 16, voxel.z / 24);
	if (const MapTile *tile = battle->tileAt(cell); tile != nullptr && tile->getUnit() != nullptr)
		return tile->getUnit();
	const MapTile *below = battle->tileAt(cell - Position(0, 0, 1));
	return below != nullptr ? below->getUnit() : nullptr;
}

// Hostile units, and a hit whose unit was not found, keep the general unit code.
int refineUnitHit(int code, const CombatUnit *unit)
{
	if (code != CODE_UNIT || unit == nullptr)
		return code;
	if (unit->getFaction() == CombatUnit::FACTION_PLAYER)
		return CODE_PLAYER;
	if (unit->getFaction() == CombatUnit::FACTION_NEUTRAL)
		return CODE_NEUTRAL;
	return code;
}

// The intensity must stay within 0 to 1, or the product no longer fits a byte. A channel of 224 at
// 0.81 gives 181.
void put(std::vector<unsigned char> &pixels, const Rgb8 &colour, double intensity)
{
	pixels.push_back((unsigned char)std::lround(colour.r * intensity));
	pixels.push_back((unsigned char)std::lround(colour.g * intensity));
	pixels.push_back((unsigned char)std::lround(colour.b * intensity));
}

// The buffer must hold width * height * 3 bytes, without alpha or row padding. A failure is only
// logged, so callers go on regardless.
void writePng(const std::string &path, const std::vector<unsigned char> &pixels, unsigned width, unsigned height)
{
	const unsigned error = lodepng::encode(path, pixels, width, height, LCT_RGB, 8);
	if (error != 0)
	{
		Log(LOG_ERROR) << "Saving to PNG failed: " << lodepng_error_text(error);
	}
}

/// A part of the cell that stops a flyer, but for an open door and a wall along one edge.
bool blocks(const MapTile *tile, int part)
{
	const MapData *data = tile->partData(part);
	if (data == nullptr || data->getTUCost(Pathfinding::MOVE_FLY) != 255)
		return false;
	if (data->isUfoDoor() && tile->getFrame(part) == 7)
		return false;
	return !(data->getTerrainLevel() >= 0 && data->getBigWall() >= 4);
}

// Stricter than blocks: an open UFO door or a big wall gets no exemption here.
bool wallBlocksFlyers(const MapTile *tile, int part)
{
	const MapData *data = tile->partData(part);
	return data != nullptr && data->getTUCost(Pathfinding::MOVE_FLY) == 255;
}

}

// The folder is joined as it stands, so it must end with its separator. With 000 and 001 taken,
// the result ends in 002.
std::string firstFreePictureName(const std::string &folder, const std::string &prefix)
{
	for (int n = 0; n <= MAX_PICTURE_NUMBER; ++n)
	{
		char number[8];
		std::snprintf(number, sizeof(number), "%03d", n);
		const std::string path = folder + prefix + number + ".png";
		if (!PlatformFiles::fileExists(path))
			return path;
	}
	Log(LOG_ERROR) << "No free number for " << prefix << " pictures in " << folder << ": nothing written";
	return std::string();
}

// The names are fixed, so a new run overwrites the slices of the last one.
void BattlescapeState::saveVoxelSlices()
{
	const TileEngine *engine = _battle->getTileEngine();
	if (engine == nullptr)
		return;
	const int width = _battle->getWidth() * 16, length = _battle->getLength() * 16;
	std::vector<unsigned char> pixels;
	pixels.reserve(size_t(width) * size_t(length) * 3);
	// A level is 24 voxels high and a slice is taken every two, hence 12 per level. Slice 13 is at
	// height 26, in the second level.
	for (int k = 0; k < 12 * _battle->getHeight(); ++k)
	{
		pixels.clear();
		for (int y = 0; y < length; ++y)
			for (int x = 0; x < width; ++x)
			{
				const Position voxel(x, y, 2 * k);
				int code = engine->probeVoxel(voxel) + 1;
				if (code == CODE_UNIT)
					code = refineUnitHit(code, unitAtVoxel(_battle, voxel));
				double intensity = 1.0;
				// Darkening the last voxel of a cell on both axes draws the cell grid; where the
				// lines cross, the factor is 0.81.
				if (x % 16 == 15)
					intensity *= 0.9;
				if (y % 16 == 15)
					intensity *= 0.9;
				put(pixels, SLICE_COLOURS[code], intensity);
			}
		char name[24];
		std::snprintf(name, sizeof(name), "voxel%02d.png", k);
		writePng(Options::getUserFolder() + name, pixels, unsigned(width), unsigned(length));
	}
}

// Casts one ray per pixel of a 512 by 512 picture. The file name is settled first, so no rays are
// traced when there is none to be had.
void BattlescapeState::saveFirstPersonView()
{
	const CombatUnit *unit = _battle->getSelectedUnit();
	const TileEngine *engine = _battle->getTileEngine();
	if (unit == nullptr || engine == nullptr)
		return;
	const std::string path = firstFreePictureName(Options::getUserFolder(), "fpslook");
	if (path.empty())
		return;
	const bool debug = _battle->getDebugMode();
	const Position eye = engine->eyeVoxel(unit);
	// A direction step is an eighth of a turn. The half turn added here is undone by the signs in
	// the target formula: direction 0 looks towards smaller y.
	const double base = (unit->getDirection() + 4) * 0.25 * M_PI;
	std::vector<unsigned char> pixels;
	pixels.reserve(512 * 512 * 3);
	std::vector<Position> hit;
	// Row 0 looks about 63 degrees up, r = 0 is the horizon and the last row looks about 81
	// degrees down. The columns span 90 degrees.
	for (int r = -224; r < 288; ++r)
	{
		const double a = r / 640.0 * M_PI + M_PI / 2;
		const double s = std::sin(a);
		const int tz = eye.z - int(std::cos(a) * -1024);
		for (int c = -256; c < 256; ++c)
		{
			const double b = c * (1.0 / 1024) * M_PI + base;
			// The factor s shortens the horizontal reach as the ray tilts, which keeps its length
			// near 1024 voxels in all directions.
			const Position target(eye.x - int(std::sin(b) * 1024 * s), eye.y - int(std::cos(b) * -1024 * s), tz);
			// The vector is reused, and a point left from an earlier ray would be taken for this
			// one's hit.
			hit.clear();
			int code = engine->traceLine(eye, target, false, &hit, unit, true, !debug) + 1;
			double intensity = 0.0;
			if (code != CODE_NOTHING && code != CODE_OUTSIDE && !hit.empty())
			{
				const Position h = hit.front();
				const MapTile *tile = _battle->tileAt(Position(h.x / 16, h.y / 16, h.z / 24));
				// Outside debug mode, terrain the player has not discovered stays black. Units are
				// not tested, so they show whenever a ray reports them.
				bool seen = true;
				if (!debug && tile != nullptr)
				{
					if (code == CODE_WEST_WALL)
						seen = tile->isDiscovered(0);
					else if (code == CODE_NORTH_WALL)
						seen = tile->isDiscovered(1);
					else if (code == CODE_FLOOR || code == CODE_OBJECT)
						seen = tile->isDiscovered(2);
				}
				if (code == CODE_UNIT)
					code = refineUnitHit(code, unitAtVoxel(_battle, h));
				if (seen)
				{
					const double dx = h.x - eye.x, dy = h.y - eye.y, dz = h.z - eye.z;
					const double distance = std::clamp(std::sqrt(dx * dx + dy * dy + dz * dz), 1.0, 1000.0);
					// Brightness falls with the logarithm of the distance: about 0.51 at 100
					// voxels and 0.05 at 1000. Below roughly 8 voxels it exceeds 1, hence the cap
					// further down.
					intensity = (1000 - 140 * std::log(distance)) / 700;
					if (h.x % 16 == 15)
						intensity *= 0.9;
					if (h.y % 16 == 15)
						intensity *= 0.9;
					if (h.z % 24 == 23)
						intensity *= 0.9;
					intensity = std::min(intensity, 1.0);
					int light = 0;
					if (tile != nullptr)
						light = std::max({0, tile->getLight(0), tile->getLight(1), tile->getLight(2)});
					// Light of 15 or more leaves the colour as it is; light 5 gives shade 10 and a
					// factor of 6/16. Darkness still keeps 1/16.
					const int shade = light < 15 ? 15 - light : 0;
					intensity *= (16 - shade) / 16.0;
				}
			}
			// Stands outside the hit test because misses must add their black pixel too, or the
			// following pixels would shift.
			put(pixels, VIEW_COLOURS[code], intensity);
		}
	}
	writePng(path, pixels, 512, 512);
}

// Draws each cell as 8 by 8 pixels; undiscovered cells stay black.
void BattlescapeState::saveAIMap()
{
	const CombatUnit *unit = _battle->getSelectedUnit();
	if (unit == nullptr)
		return;
	const Uint32 start = SDL_GetTicks();
	const int z = unit->getPosition().z;
	const int width = 8 * _battle->getWidth(), length = 8 * _battle->getLength();
	SDL_Surface *picture =
		SDL_CreateRGBSurface(SDL_SWSURFACE, width, length, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0);
	if (picture == nullptr)
	{
		Log(LOG_ERROR) << "No picture for the exposure map: " << SDL_GetError();
		return;
	}
	SDL_FillRect(picture, nullptr, 0);
	Log(LOG_INFO) << "unit = " << unit->getId();
	for (int x = 0; x < _battle->getWidth(); ++x)
		for (int y = 0; y < _battle->getLength(); ++y)
		{
			const MapTile *tile = _battle->tileAt(Position(x, y, z));
			if (tile == nullptr || !tile->isDiscovered(2))
				continue;
			SDL_Rect square{Sint16(8 * x), Sint16(8 * y), 8, 8};
			const Sint16 px = Sint16(8 * x), py = Sint16(8 * y);
			if (!blocks(tile, MapTile::FLOOR) && !blocks(tile, MapTile::OBJECT))
			{
				SDL_FillRect(picture, &square, SDL_MapRGB(picture->format, 255, 0, 32));
				characterRGBA(picture, px, py, '*', 127, 127, 127, 127);
			}
			else if (tile->getUnit() == nullptr)
			{
				SDL_FillRect(picture, &square, SDL_MapRGB(picture->format, 80, 80, 80));
			}
			const MapTile *looked = tile;
			// Walks down from the unit's level to the first unit, or to whatever would stop a
			// fall. Capital letters mark units on the level itself, small ones those further down.
			for (int o = z;;)
			{
				looked = _battle->tileAt(Position(x, y, o));
				if (looked == nullptr)
					break;
				if (const CombatUnit *found = looked->getUnit())
				{
					const bool lower = o < z;
					switch (found->getFaction())
					{
					case CombatUnit::FACTION_PLAYER:
						characterRGBA(picture, px, py, lower ? 'x' : 'X', 255, 255, 127, 255);
						break;
					case CombatUnit::FACTION_HOSTILE:
						characterRGBA(picture, px, py, lower ? 'a' : 'A', 64, 128, 192, 255);
						break;
					default:
						characterRGBA(picture, px, py, lower ? 'c' : 'C', 255, 127, 127, 255);
						break;
					}
					break;
				}
				if (o == 0)
					break;
				const MapTile *below = _battle->tileAt(Position(x, y, o - 1));
				if (below != nullptr)
				{
					const MapData *floor = below->partData(MapTile::FLOOR), *object = below->partData(MapTile::OBJECT);
					// Terrain levels are negative heights: floor and object adding up to -24, such
					// as -8 and -16, fill the cell below, so the walk ends on top of it.
					const int filled = (floor != nullptr ? floor->getTerrainLevel() : 0)
						+ (object != nullptr ? object->getTerrainLevel() : 0);
					if (filled == -24)
						break;
				}
				const MapData *floor = looked->partData(MapTile::FLOOR);
				if (floor != nullptr && !floor->isNoFloor())
					break;
				--o;
			}
			// The walls are read from the cell where the walk ended. If that one does not exist,
			// the starting cell stands in, as the wall test needs a valid tile.
			if (looked == nullptr)
				looked = tile;
			if (wallBlocksFlyers(looked, MapTile::NORTH_WALL))
				lineRGBA(picture, px, py, Sint16(px + 8), py, 80, 80, 80, 255);
			if (wallBlocksFlyers(looked, MapTile::WEST_WALL))
				lineRGBA(picture, px, py, px, Sint16(py + 8), 80, 80, 80, 255);
		}
	const std::string label = "z = " + std::to_string(z);
	stringRGBA(picture, 12, 12, label.c_str(), 0, 0, 0, 127);

	std::vector<unsigned char> pixels;
	pixels.reserve(size_t(width) * size_t(length) * 3);
	SDL_LockSurface(picture);
	for (int y = 0; y < length; ++y)
		for (int x = 0; x < width; ++x)
		{
			// The pitch counts bytes and may include padding, so it is divided by the 4 bytes of a
			// pixel instead of using the width.
			const Uint32 value = static_cast<const Uint32 *>(picture->pixels)[y * (picture->pitch / 4) + x];
			Uint8 r, g, b;
			SDL_GetRGB(value, picture->format, &r, &g, &b);
			pixels.push_back(r);
			pixels.push_back(g);
			pixels.push_back(b);
		}
	SDL_UnlockSurface(picture);
	SDL_FreeSurface(picture);
	const std::string path = firstFreePictureName(Options::getUserFolder(), "AIExposure");
	if (!path.empty())
		writePng(path, pixels, unsigned(width), unsigned(length));
	Log(LOG_INFO) << "saveAIMap() completed in " << SDL_GetTicks() - start << "ms.";
}

}
