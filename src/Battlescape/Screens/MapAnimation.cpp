/*
 * Advances the battle's shared animation step and keeps a ready-drawn image of each unit part, so
 * that drawing the map need not rebuild units. A unit is redrawn only while its cache is flagged
 * invalid: one of two scratch sprites composes it, and the pixels are copied into the surface held
 * by the unit. The animation step forces this for constantly animated armour and also moves the
 * opening doors. The walking offset is computed separately, from the unit's walk phase and the
 * ground heights, and changes nothing.
 */
#include "MapAnimation.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Engine/Logger.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleArmor.h"
#include "UnitSprite.h"

namespace Orvane
{

namespace
{

// Screen steps for directions 0 to 7, with y counted upwards; the walking offset therefore negates
// it.
const int stepX[8] = {1, 1, 1, 0, -1, -1, -1, 0};
const int stepY[8] = {1, 0, -1, -1, -1, 0, 1, 1};

// Copies the overlap of both surfaces row by row, since their pitches may differ. It counts one
// byte per pixel, so both must be 8-bit.
void copyPixels(const Surface &from, Surface &to)
{
	const SDL_Surface *src = from.getSurface();
	SDL_Surface *dst = to.getSurface();
	const int width = std::min(src->w, dst->w), height = std::min(src->h, dst->h);
	for (int y = 0; y < height; ++y)
		std::memcpy(static_cast<Uint8 *>(dst->pixels) + y * dst->pitch,
			static_cast<const Uint8 *>(src->pixels) + y * src->pitch, static_cast<size_t>(width));
}

}

// The second sprite is twice as wide, for units that are aiming.
MapAnimation::MapAnimation(Battlefield *battle, ResourcePack *pack, int spriteWidth, int spriteHeight)
	: _battle(battle), _pack(pack), _spriteWidth(spriteWidth), _spriteHeight(spriteHeight), _animFrame(0),
	  _palette()
{
	const bool underwater = battle->getDepth() != 0;
	_sprite = std::make_unique<UnitSprite>(spriteWidth, spriteHeight, 0, 0, underwater);
	_aimingSprite = std::make_unique<UnitSprite>(spriteWidth * 2, spriteHeight, 0, 0, underwater);
}

// Defined here, where UnitSprite is a complete type, as deleting the two sprites requires.
MapAnimation::~MapAnimation() = default;

// Merges the given range into the stored palette, cut off at 256 colours, and hands on the whole
// table. Images that cacheUnit creates later start with this copy.
void MapAnimation::setPalette(const SDL_Color *colors, int firstcolor, int ncolors)
{
	for (int i = 0; i < ncolors && firstcolor + i < 256; ++i)
		_palette[firstcolor + i] = colors[i];
	_sprite->setPalette(_palette);
	_aimingSprite->setPalette(_palette);
}

void MapAnimation::animate()
{
	_animFrame = (_animFrame + 1) % FRAMES;
	MapTile::advanceAnimation();
	// Doors that started to open since the last step; all of them after more changes than
	// the journal keeps.
	const auto learn = [this](MapTile *tile)
	{
		// A tile can be reported more than once; listing it twice would advance its doors twice in
		// one step.
		if (tile != nullptr && tile->hasMovingDoor()
			&& std::find(_movingDoors.begin(), _movingDoors.end(), tile) == _movingDoors.end())
			_movingDoors.push_back(tile);
	};
	if (!MapTile::changesSince(MapTile::TERRAIN, _terrainSeen, [&](const Position &p) { learn(_battle->tileAt(p)); }))
	{
		_movingDoors.clear();
		for (int i = 0; i < _battle->getTileCount(); ++i)
			learn(_battle->getTile(i));
	}
	for (size_t i = 0; i < _movingDoors.size();)
	{
		// Erasing moves the next tile into slot i, so the index advances only when the tile stays.
		if (_movingDoors[i]->animateDoors())
			++i;
		else
			_movingDoors.erase(_movingDoors.begin() + std::ptrdiff_t(i));
	}
	// Taken after the doors have moved, so the next step reads only changes made after this point.
	_terrainSeen = MapTile::terrainRevision();
	for (CombatUnit *unit : _battle->getUnits())
	{
		const RuleArmor *armor = unit->getArmorRule();
		if (armor != nullptr && armor->getConstantAnimation())
		{
			// Without the flag cacheUnit would return at once and the picture would stand still.
			unit->setCacheInvalid(true);
			cacheUnit(unit);
		}
	}
}

void MapAnimation::cacheUnits()
{
	for (CombatUnit *unit : _battle->getUnits())
		cacheUnit(unit);
}

void MapAnimation::cacheUnit(CombatUnit *unit)
{
	if (!unit->isCacheInvalid())
		return;
	const RuleArmor *armor = unit->getArmorRule();
	const bool aiming = unit->getStatus() == CombatUnit::STATUS_AIMING;
	UnitSprite &sprite = aiming ? *_aimingSprite : *_sprite;
	const int width = sprite.getWidth();
	const int size = unit->getSize();
	// A unit of size 1 has one image, one of size 2 has four; the cap keeps the part index within
	// the unit's cache.
	const int parts = std::min(size <= 1 ? 1 : size * 2, CombatUnit::CACHE_FRAMES);

	// Data that cannot be drawn leaves empty images, reported once for each armour.
	SpriteSet *sheet = nullptr;
	bool drawable = armor != nullptr;
	if (drawable)
	{
		const int routine = armor->getDrawingRoutine();
		if (routine < 0 || routine >= UnitSprite::ROUTINES)
		{
			drawable = false;
			if (_badRoutine.insert(armor).second)
			{
				Log(LOG_WARNING) << "Armor " << armor->getType() << " names drawing routine " << routine
								 << ", which does not exist: its units are not drawn";
			}
		}
		else if ((sheet = _pack->getSpriteSet(armor->getSpriteSheet())) == nullptr)
		{
			drawable = false;
			if (_missingSheet.insert(armor).second)
			{
				Log(LOG_WARNING) << "Armor " << armor->getType() << ": sprite sheet " << armor->getSpriteSheet()
								 << " not found: its units are not drawn";
			}
		}
	}
	if (drawable)
		sprite.setSurfaces(sheet, _pack->getSpriteSet("HANDOB.PCK"), _pack->getSpriteSet("HANDOB2.PCK"));

	for (int part = 0; part < parts; ++part)
	{
		Surface *image = unit->getCache(part);
		if (image == nullptr)
		{
			image = new Surface(_spriteWidth, _spriteHeight);
			image->setPalette(_palette);
			unit->setCache(part, image);
		}
		// The same image serves both poses, so its width changes when the unit starts or stops
		// aiming.
		if (image->getWidth() != width)
			image->setWidth(width);
		// Clears the previous pose; for a unit that cannot be drawn, this blank image is the
		// result.
		SDL_FillRect(image->getSurface(), nullptr, 0);
		if (!drawable)
			continue;
		sprite.setBattleUnit(unit, part);
		sprite.setBattleItem(unit->getItem("STR_RIGHT_HAND"));
		sprite.setBattleItem(unit->getItem("STR_LEFT_HAND"));
		sprite.setAnimationFrame(_animFrame);
		sprite.draw();
		copyPixels(sprite, *image);
	}
	// Also reached when nothing could be drawn, so such a unit is not tried again until it is next
	// invalidated.
	unit->setCacheInvalid(false);
}

Position MapAnimation::calculateWalkingOffset(const CombatUnit *unit) const
{
	Position offset(0, 0, 0);
	// Brings any direction into 0 to 7, negative ones included: -1 becomes 7.
	const int dir = ((unit->getDirection() % 8) + 8) % 8;
	const int phase = unit->getWalkPhase();
	const int size = unit->getSize();
	const int status = unit->getStatus();
	const bool vertical = unit->getVerticalDirection() != 0;

	int half = dir % 2 == 0 ? 4 : 8;
	int end = dir % 2 == 0 ? 8 : 16;
	if (size > 1)
	{
		// A large unit changes cells where its four pictures are drawn in the right order.
		switch (dir)
		{
		case 1: half = 5; break;
		case 2: case 3: case 4: half = 1; break;
		case 5: half = 12; break;
		// Directions 0, 6 and 7 never reach the switch: the offset counts from the old cell for
		// the whole step.
		default: half = end; break;
		}
	}
	if (vertical)
	{
		half = 4;
		end = 8;
	}

	if (status == CombatUnit::STATUS_WALKING || status == CombatUnit::STATUS_FLYING)
	{
		if (!vertical)
		{
			// Before the switch the offset grows away from the old cell; after it, it shrinks
			// towards zero at the new one. For a small unit in direction 2, phase 3 gives (6, 3)
			// and phase 4 gives (-8, -4).
			const int q = phase < half ? phase : phase - end;
			offset.x = stepX[dir] * q * 2;
			offset.y = -stepY[dir] * q;
		}
		const Position &position = unit->getPosition(), &destination = unit->getDestination();
		const Position &last = unit->getLastPosition();
		int from, to;
		if (phase < half)
		{
			from = getTerrainLevel(position, size);
			to = getTerrainLevel(destination, size);
			if (destination.z < position.z)
				to += (position.z - destination.z) * LEVEL_HEIGHT;
			else if (destination.z > position.z)
				to = std::abs(to) + (position.z - destination.z) * LEVEL_HEIGHT;
		}
		else
		{
			// From the switch on, heights are relative to the new cell, so the level difference
			// moves from the end height to the start height.
			from = getTerrainLevel(last, size);
			to = getTerrainLevel(destination, size);
			if (destination.z < last.z)
				from += (destination.z - last.z) * LEVEL_HEIGHT;
			else if (destination.z > last.z)
				from = (destination.z - last.z) * LEVEL_HEIGHT - std::abs(from);
		}
		// Blends linearly from start to end height: from 0 to -8 over 8 phases, phase 2 gives -2,
		// two pixels up.
		offset.y += (end - phase) * from / end + to * phase / end;
	}
	else
	{
		offset.y += getTerrainLevel(unit->getPosition(), size);
		// The double-width aiming picture stays centred on its cell.
		if (status == CombatUnit::STATUS_AIMING && unit->getArmorRule() != nullptr
			&& unit->getArmorRule()->hasAimingShift())
			offset.x = -16;
	}
	return offset;
}

// Levels are zero or negative, and the most negative, which is the highest ground, counts for the
// whole footprint: 0, -8, 0 and -4 give -8. Cells without a tile are skipped, leaving 0 if there
// are none.
int MapAnimation::getTerrainLevel(const Position &position, int size) const
{
	int lowest = 0;
	for (int x = 0; x < size; ++x)
	{
		for (int y = 0; y < size; ++y)
		{
			if (const MapTile *tile = _battle->tileAt(Position(position.x + x, position.y + y, position.z)))
				lowest = std::min(lowest, tile->surfaceLevel());
		}
	}
	return lowest;
}

}
