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

/// Whether catching fire would draw a chance at all: something that burns is there.
bool mayCatchFire(const MapTile &tile)
{
	const MapData *burning = tile.partData(MapTile::OBJECT) != nullptr ? tile.partData(MapTile::OBJECT)
																		: tile.partData(MapTile::FLOOR);
	return burning != nullptr && burning->getFlammability() != UNBURNABLE;
}

/// Tiles lie in one array in index order.
const auto byIndex = [](const MapTile *a, const MapTile *b) { return a < b; };

}

void Battlefield::addSmoke(MapTile &tile, int smoke)
{
	// The first contribution of a step is held to 1..15; later ones are summed freely and
	// averaged by the tile's new-turn effects.
	if (tile.getOverlaps() == 0)
	{
		tile.setSmoke(std::clamp(tile.getSmoke() + smoke, 1, MAX_SMOKE));
		_smokeReceivers.push_back(&tile);
	}
	else
		tile.setSmoke(tile.getSmoke() + smoke);
	tile.setAnimationOffset(drawAnimationOffset());
	tile.addOverlap();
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
			// The walls are asked only about a neighbour that could burn at all.
			if (next == nullptr || !mayCatchFire(*next) || !openBetween(tile, *next, DAMAGE_INCENDIARY))
				continue;
			const bool wasBurning = next->getFire() != 0;
			next->catchFire(tile.getSmoke());
			// A new fire smokes at once.
			if (!wasBurning && next->getFire() != 0 && next->getSmoke() > 0)
				_litTiles.push_back(next);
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
			if (next != nullptr && next->getFire() == 0 && (next->getSmoke() == 0 || next->getOverlaps() != 0)
				&& openBetween(tile, *next, DAMAGE_SMOKE))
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
		if (next != nullptr && next->getFire() == 0 && openBetween(tile, *next, DAMAGE_SMOKE))
			addSmoke(*next, smoke);
	}
}

void Battlefield::spreadFireAndSmoke()
{
	// One pass over the map finds what burns and what smokes; everything after works on
	// those lists, in tile index order.
	_burningTiles.clear();
	_smokingTiles.clear();
	_litTiles.clear();
	_smokeReceivers.clear();
	for (MapTile &tile : _tiles)
	{
		if (tile.getFire() > 0)
			_burningTiles.push_back(&tile);
		if (tile.getSmoke() > 0)
			_smokingTiles.push_back(&tile);
	}
	// A tile that catches fire on the way has overlaps 1, so it would be left alone this turn
	// even if it were in the list.
	for (MapTile *tile : _burningTiles)
	{
		if (tile->getOverlaps() == 0)
			burnDown(*tile);
	}

	// The smoking list as it stands after the fires: less those that went out, with the new
	// fires, taken before anything drifts.
	if (!_litTiles.empty())
	{
		std::sort(_litTiles.begin(), _litTiles.end(), byIndex);
		const size_t before = _smokingTiles.size();
		_smokingTiles.insert(_smokingTiles.end(), _litTiles.begin(), _litTiles.end());
		std::inplace_merge(_smokingTiles.begin(), _smokingTiles.begin() + long(before), _smokingTiles.end(), byIndex);
		_smokingTiles.erase(std::unique(_smokingTiles.begin(), _smokingTiles.end()), _smokingTiles.end());
	}
	_smokingTiles.erase(std::remove_if(_smokingTiles.begin(), _smokingTiles.end(),
							[](const MapTile *tile) { return tile->getSmoke() <= 0; }),
		_smokingTiles.end());
	for (MapTile *tile : _smokingTiles)
		driftSmoke(*tile);

	if (!_burningTiles.empty() || !_smokingTiles.empty())
	{
		// Every tile that smokes now either smoked after the fires or received smoke since:
		// marked, then visited in index order.
		_turnMarks.resize(_tiles.size());
		for (const std::vector<MapTile *> *list : {&_smokingTiles, &_smokeReceivers})
		{
			for (const MapTile *tile : *list)
				_turnMarks[size_t(tile - _tiles.data())] = 1;
		}
		for (size_t i = 0; i < _turnMarks.size(); ++i)
		{
			if (_turnMarks[i] == 0)
				continue;
			_turnMarks[i] = 0;
			if (_tiles[i].getSmoke() != 0)
				_tiles[i].applyNewTurnEffects();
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
