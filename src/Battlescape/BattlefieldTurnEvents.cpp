#include "Battlefield.h"
#include <algorithm>
#include "CombatItem.h"
#include "CombatUnit.h"
#include "Engine/RNG.h"
#include "MapTile.h"
#include "Pathfinding.h"
#include "Rules/MapData.h"
#include "TileEngine.h"

namespace Orvane
{

namespace
{

/// North, east, south and west.
const int SPREAD_DIRECTIONS[] = {0, 2, 4, 6};
const int DAMAGE_INCENDIARY = 2, DAMAGE_SMOKE = 9;
const int FULL_HEIGHT = -24;
const int MAX_SMOKE = 15;
/// A part of this flammability or armour never burns away.
const int UNBURNABLE = 255;

int drawAnimationOffset()
{
	return RNG::generate(0, 3);
}

bool burnable(const MapData *part)
{
	return part != nullptr && part->getFlammability() != UNBURNABLE && part->getArmor() != UNBURNABLE;
}

/// One smoke contribution: the first of a step is held to 1..15, later ones are summed freely
/// and averaged by the tile's new-turn effects.
void addSmoke(MapTile &tile, int smoke)
{
	if (tile.getOverlaps() == 0)
		tile.setSmoke(std::clamp(tile.getSmoke() + smoke, 1, MAX_SMOKE));
	else
		tile.setSmoke(tile.getSmoke() + smoke);
	tile.setAnimationOffset(drawAnimationOffset());
	tile.addOverlap();
}

}

bool Battlefield::openBetween(const MapTile &from, const MapTile &to, int damageType) const
{
	return _tileEngine == nullptr || _tileEngine->stepBlockage(&from, &to, damageType) == 0;
}

void Battlefield::burnDown(MapTile &tile)
{
	tile.setFire(tile.getFire() - 1);
	tile.setAnimationOffset(drawAnimationOffset());
	if (tile.getFire() > 0)
	{
		for (int direction : SPREAD_DIRECTIONS)
		{
			MapTile *next = tileAt(tile.getPosition() + Pathfinding::directionVector(direction));
			if (next != nullptr && openBetween(tile, *next, DAMAGE_INCENDIARY))
				next->catchFire(tile.getSmoke());
		}
		return;
	}
	tile.setSmoke(0);
	tile.setAnimationOffset(drawAnimationOffset());
	// What burned goes: a burnable object takes its floor with it; a bare floor burns alone.
	bool objective = false;
	if (const MapData *object = tile.partData(MapTile::OBJECT))
	{
		if (burnable(object))
		{
			objective = tile.destroyPart(MapTile::OBJECT, *this);
			objective = tile.destroyPart(MapTile::FLOOR, *this) || objective;
		}
	}
	else if (burnable(tile.partData(MapTile::FLOOR)))
		objective = tile.destroyPart(MapTile::FLOOR, *this);
	// Set directly: a fire ends no battle by itself.
	if (objective)
		_objectiveDestroyed = true;
	if (_tileEngine != nullptr)
		_tileEngine->dropToFloor(&tile);
}

void Battlefield::driftSmoke(MapTile &tile)
{
	const Position &at = tile.getPosition();
	if (tile.getFire() == 0)
	{
		tile.setSmoke(tile.getSmoke() - 1);
		tile.setAnimationOffset(drawAnimationOffset());
		const int smoke = tile.getSmoke();
		if (smoke <= 0)
			return;
		for (int direction : SPREAD_DIRECTIONS)
		{
			MapTile *next = tileAt(at + Pathfinding::directionVector(direction));
			// Smouldering smoke only joins smoke that this step has already fed.
			if (next != nullptr && openBetween(tile, *next, DAMAGE_SMOKE) && next->getFire() == 0
				&& (next->getSmoke() == 0 || next->getOverlaps() != 0))
				addSmoke(*next, smoke);
		}
		return;
	}
	const int smoke = tile.getSmoke() / 2;
	MapTile *above = tileAt(at + Position(0, 0, 1));
	if (above != nullptr && above->getFire() == 0 && tile.surfaceLevel() != FULL_HEIGHT)
	{
		const MapData *floor = above->partData(MapTile::FLOOR);
		if (floor == nullptr || floor->isNoFloor())
			addSmoke(*above, smoke);
	}
	for (int direction : SPREAD_DIRECTIONS)
	{
		MapTile *next = tileAt(at + Pathfinding::directionVector(direction));
		if (next != nullptr && openBetween(tile, *next, DAMAGE_SMOKE) && next->getFire() == 0)
			addSmoke(*next, smoke);
	}
}

void Battlefield::spreadFireAndSmoke()
{
	const int cells = int(_tiles.size());
	// Walking the map in order visits the same tiles as a list taken first: a tile that
	// catches fire on the way has overlaps 1 and is left alone this turn anyway.
	bool burning = false;
	for (int i = 0; i < cells; ++i)
	{
		MapTile &tile = _tiles[size_t(i)];
		if (tile.getFire() <= 0)
			continue;
		burning = true;
		if (tile.getOverlaps() == 0)
			burnDown(tile);
	}

	// Smoke that arrives on the way must not drift again in the same step: the list is taken
	// before anything drifts.
	_smokingTiles.clear();
	for (MapTile &tile : _tiles)
	{
		if (tile.getSmoke() > 0)
			_smokingTiles.push_back(&tile);
	}
	for (MapTile *tile : _smokingTiles)
		driftSmoke(*tile);

	if (burning || !_smokingTiles.empty())
	{
		for (MapTile &tile : _tiles)
		{
			if (tile.getSmoke() != 0)
				tile.applyNewTurnEffects();
		}
		if (_tileEngine != nullptr)
			_tileEngine->applyTerrainLight();
	}
	wakeOneUnconsciousUnit();
}

void Battlefield::wakeOneUnconsciousUnit()
{
	for (CombatUnit *unit : _units)
	{
		if (unit->getSize() != 1)
			continue;
		Position place = unit->getPosition();
		if (place == Position(-1, -1, -1))
		{
			// A body carried: the unit wakes beside whoever carries it.
			for (const CombatItem *item : _items)
			{
				if (item->getUnit() == unit && item->getOwner() != nullptr)
					place = item->getOwner()->getPosition();
			}
		}
		if (unit->getStatus() != CombatUnit::STATUS_UNCONSCIOUS || unit->getStunlevel() >= unit->getHealth()
			|| unit->getHealth() <= 0)
			continue;
		if (!placeUnitNear(unit, place))
			continue;
		unit->turnStep(false);
		unit->setKneeled(false);
		unit->setCacheInvalid(true);
		if (_tileEngine != nullptr)
		{
			_tileEngine->updateUnitVision(unit);
			_tileEngine->applyUnitLight();
		}
		for (CombatItem *item : _items)
		{
			if (item->getUnit() == unit)
			{
				discardItem(item);
				break;
			}
		}
		return;
	}
}

}
