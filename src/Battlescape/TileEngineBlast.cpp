/*
 * Applies damage from single hits and from explosions to the map and the units on it. A hit
 * settles one voxel: it may break a map part or hurt a unit. An explosion sends rays out from a
 * cell, each losing strength by distance and by what stands in its way. High explosive works in
 * two passes: the rays hurt units, destroy items and arm cells, and then the armed cells break
 * their terrain, so the rays meet the map as it stood before the blast. Scratch arrays kept
 * between blasts are made stale by raising one shared stamp. Cells left armed afterwards are found
 * by findPendingDetonation and set off with detonateTile.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "Pathfinding.h"
#include "TileEngine.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Rules/MapData.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleItem.h"

namespace Orvane
{

namespace
{

const int CELL = 16, LEVEL = 24;
const int DT_SMOKE = 9;
// Compared with getSpecab(), so the values must match its numbering. The first makes a felled unit
// queue a blast, the second keeps incendiary blasts from setting the unit alight.
const int SPECAB_EXPLODES = 1, SPECAB_BURNS_FLOOR = 2;
const int ACTION_UNNAMED_MELEE = 8, ACTION_HIT_MELEE = 9;
const char *const BASE_DEFENSE = "STR_BASE_DEFENSE";

/// The directions of the explosion's rays: elevations -90 to 90 degrees by 5, and within
/// each the azimuths 0 to 360 by 3, both ends included.
constexpr int ELEVATIONS = 37, AZIMUTHS = 121, RAYS = ELEVATIONS * AZIMUTHS;
struct Ray
{
	double x, y, z;
};
// Built once, on the first call. Azimuth 360 repeats azimuth 0, and the rays at either pole
// practically coincide, so spreadExplosion has to cope with reaching a cell many times.
const std::array<Ray, RAYS> &rays()
{
	static const std::array<Ray, RAYS> table = []()
	{
		std::array<Ray, RAYS> t{};
		const double degree = M_PI / 180.0;
		for (int e = 0; e < ELEVATIONS; ++e)
		{
			const double fi = (-90 + 5 * e) * degree;
			for (int a = 0; a < AZIMUTHS; ++a)
			{
				const double te = 3 * a * degree;
				t[size_t(e * AZIMUTHS + a)] = {std::sin(te) * std::cos(fi), std::cos(te) * std::cos(fi), std::sin(fi)};
			}
		}
		return t;
	}();
	return table;
}

// Extra strength a ray loses when it changes level, on top of the usual 10 per step. The option is
// clamped first, so out-of-range settings act as 0 or 3. At 0 the loss of 1000 stops any ray of
// ordinary strength at its own level.
int levelLoss()
{
	switch (std::clamp(Options::battleExplosionHeight, 0, 3))
	{
	case 0: return 1000;
	case 1: return 30;
	case 2: return 10;
	default: return 5;
	}
}

/// The part that burns in a cell: its object, else its floor.
const MapData *burningPart(const MapTile *tile)
{
	const MapData *object = tile->partData(MapTile::OBJECT);
	return object != nullptr ? object : tile->partData(MapTile::FLOOR);
}

// Exactly the condition under which burningPart returns a record, so test it before using that
// result.
bool hasFloorOrObject(const MapTile *tile)
{
	return tile->partData(MapTile::FLOOR) != nullptr || tile->partData(MapTile::OBJECT) != nullptr;
}

void redrawAnimation(MapTile *tile)
{
	tile->setAnimationOffset(RNG::generate(0, 3));
}

/// The number of the part's twelve voxel layers that have a shape.
int volumeOf(const MapData *data)
{
	int volume = 0;
	for (int layer = 0; layer < 12; ++layer)
		volume += data->getLoftIndex(layer) != 0 ? 1 : 0;
	return volume;
}

/// Whether destroying the record leads, form after form, back to a record already met:
/// such a record must not arm its cell, or the cell would be set off for ever.
bool onDeathCycle(const MapData *data)
{
	const MapDataSet *set = data->getDataset();
	if (set == nullptr)
		return false;
	const MapData *form = data;
	// The step limit exceeds the number of records, so a chain returning to its start is found
	// before the loop ends. With 5 -> 7 -> 5, record 5 gives true on the second step; a record 3
	// leading into that pair gives false.
	for (size_t steps = 0; steps <= set->getSize(); ++steps)
	{
		const int next = form->getDeathTile();
		if (next == 0 || size_t(next) >= set->getSize())
			return false;
		form = set->getRecord(size_t(next));
		if (form == data)
			return true;
	}
	// The chain runs into a cycle that does not hold this record.
	return false;
}

}

// Caches the blockage between two neighbouring cells for the current blast. The slot is the source
// cell times 27 plus the step, so each coordinate may change by at most one: a step of (1, 0, 0)
// uses slot 2 + 3 + 9 = 14. The damage type is not part of the key, so the stamp must change
// before a blast of another type.
int TileEngine::blastBlockage(int fromIndex, const MapTile *from, const MapTile *to, int damageType)
{
	const Position d = to->getPosition() - from->getPosition();
	BlastStep &entry = _blastSteps[size_t(fromIndex) * 27 + size_t((d.x + 1) + (d.y + 1) * 3 + (d.z + 1) * 9)];
	if (entry.stamp != _blastStamp)
	{
		entry.value = stepBlockage(from, to, damageType) + levelBlockage(from, to, damageType);
		entry.stamp = _blastStamp;
	}
	return entry.value;
}

void TileEngine::lowerModuleCount(const Position &cell)
{
	auto &modules = _battle->getModuleMap();
	const size_t bx = size_t(cell.x / 10), by = size_t(cell.y / 10);
	// The sign is tested on the cell itself because division rounds towards zero: -5 / 10 is 0 and
	// would count against the first block.
	if (cell.x < 0 || cell.y < 0 || bx >= modules.size() || by >= modules[bx].size())
		return;
	int &standing = modules[bx][by].second;
	if (standing > 0)
		--standing;
}

// Returns the unit in the cell that was hit, even if terrain took the damage, or the unit from the
// cell below if that one was struck. Outside the map it returns null and changes nothing.
CombatUnit *TileEngine::applyHit(const Position &voxel, int power, int damageType, CombatUnit *attacker)
{
	const Position cell(voxel.x / CELL, voxel.y / CELL, voxel.z / LEVEL);
	// Negative voxels are refused before the division result is used, since -5 / 16 would land in
	// cell 0.
	MapTile *tile = voxel.x < 0 || voxel.y < 0 || voxel.z < 0 ? nullptr : _battle->tileAt(cell);
	if (tile == nullptr)
		return nullptr;
	CombatUnit *result = tile->getUnit();
	const int part = probeVoxel(voxel, attacker);

	if (part >= VOXEL_FLOOR && part <= VOXEL_OBJECT)
	{
		// Terrain takes a quarter to three quarters of the power: 60 gives 15 to 45. The voxel
		// class also serves as the part index, so the two numberings must agree.
		const int damage = RNG::generate(power / 4, power * 3 / 4);
		const MapData *data = tile->partData(part);
		if (data != nullptr)
		{
			if (_battle->getMissionType() == BASE_DEFENSE && part == MapTile::OBJECT && damage >= data->getArmor()
				&& data->isBaseModule())
				lowerModuleCount(cell);
			if (damage >= data->getArmor() && tile->destroyPart(part, *_battle))
				_battle->markObjectiveDestroyed(true);
		}
	}
	else if (part == VOXEL_UNIT)
	{
		// A spread of 50 turns a power of 60 into 30 to 90, a spread of 100 into 0 to 120.
		const int spread = damageType == DT_HIGH_EXPLOSIVE || Options::VETHDamage ? 50 : 100;
		const int damage = RNG::generate((100 - spread) * power / 100, (100 + spread) * power / 100);
		CombatUnit *unit = tile->getUnit();
		int verticalOffset = 0;
		if (unit == nullptr)
		{
			// A tall unit can reach into the cell above its own, where the tile holds no unit; the
			// hit is then passed down to it.
			const MapTile *below = _battle->tileAt(cell - Position(0, 0, 1));
			if (below != nullptr && below->getUnit() != nullptr)
			{
				unit = below->getUnit();
				verticalOffset = LEVEL;
				result = unit;
			}
		}
		if (unit != nullptr)
		{
			// Measured from the middle of the unit's footprint: a unit of size 2 has its centre 16
			// voxels in from its corner.
			const Position &at = unit->getPosition();
			const int size = unit->getSize();
			const Position relative(voxel.x - (CELL * at.x + 8 * size), voxel.y - (CELL * at.y + 8 * size),
				voxel.z - (LEVEL * at.z + unit->getFloatHeight() - tile->surfaceLevel()) - verticalOffset);
			const int woundsBefore = unit->totalFatalWounds();
			const int done = unit->takeDamage(relative, damage, damageType, false);
			if (attacker != nullptr && unit->getFaction() != CombatUnit::FACTION_PLAYER
				&& unit->totalFatalWounds() > woundsBefore)
				unit->setKilledBy(attacker->getFaction());

			// Lower bravery costs more morale. With bravery 50 the factor is 6, so 30 damage takes
			// 18 morale; for the player's side a loss factor of 120 would reduce that to 15.
			const int factor = (110 - unit->getStats().bravery) / 10;
			const int scale = unit->getFaction() == CombatUnit::FACTION_PLAYER ? _battle->moraleLossFactor(nullptr) : 100;
			unit->changeMorale(-((done * factor) / 10 * 100 / scale));

			if (unit->getSpecab() == SPECAB_EXPLODES && !unit->isOutOfPlay()
				&& (unit->getHealth() == 0 || unit->getStunlevel() >= unit->getHealth()) && damageType != DT_STUN
				&& damageType != DT_HIGH_EXPLOSIVE
				&& std::find(_deathBlastUnits.begin(), _deathBlastUnits.end(), unit->getId()) == _deathBlastUnits.end())
			{
				// Every further pellet before the casualties are counted would queue another.
				_deathBlastUnits.push_back(unit->getId());
				if (_blastHooks.queueDeathBlast)
					_blastHooks.queueDeathBlast(Position(CELL * at.x, CELL * at.y, LEVEL * at.z), unit);
			}

			// Without a hook the action counts as 0, which is neither melee kind. Sides are judged
			// by original faction, so a unit that has changed sides still counts for the one it
			// started on.
			const int action = _blastHooks.currentActionKind ? _blastHooks.currentActionKind() : 0;
			if (unit->getOriginalFaction() == CombatUnit::FACTION_HOSTILE && attacker != nullptr
				&& attacker->getOriginalFaction() == CombatUnit::FACTION_PLAYER && damageType != DT_NONE
				&& action != ACTION_UNNAMED_MELEE && action != ACTION_HIT_MELEE)
				attacker->addFiringExp();
		}
	}

	dropToFloor(tile);
	applySunLight();
	applyTerrainLight();
	updateVisionNear(cell);
	return result;
}

// Refreshes light and vision once, after the whole blast. A caller that uses spreadExplosion
// directly has to do this itself.
void TileEngine::castExplosion(const Position &centre, int power, int damageType, int radius, CombatUnit *attacker)
{
	spreadExplosion(centre, power, damageType, radius, attacker);
	applySunLight();
	applyTerrainLight();
	updateVisionNear(Position(centre.x / CELL, centre.y / CELL, centre.z / LEVEL));
}

void TileEngine::spreadExplosion(const Position &centre, int power, int damageType, int radius, CombatUnit *attacker)
{
	// The blast starts from the middle of the cell, so where in the cell the centre voxel lies
	// makes no difference.
	const double cx = centre.x / CELL + 0.5, cy = centre.y / CELL + 0.5, cz = centre.z / LEVEL + 0.5;
	const Position centreCell{int(cx), int(cy), int(cz)};
	const int start = damageType == DT_INCENDIARY ? power / 2 + 1 : power + 1;
	const int loss = levelLoss();
	const bool incendiary = damageType == DT_INCENDIARY, explosive = damageType == DT_HIGH_EXPLOSIVE;
	const int spread = explosive || Options::VETHDamage ? 50 : 100;

	const size_t cells = size_t(_battle->getTileCount());
	if (_blastMarks.size() != cells)
	{
		_blastMarks.assign(cells, 0);
		_blastSteps.assign(cells * 27, BlastStep{0, 0});
	}
	// Raising the stamp invalidates all marks and cached steps without clearing them. Zero means
	// never used, so when the counter wraps both arrays are wiped and counting restarts at 1.
	if (++_blastStamp == 0)
	{
		std::fill(_blastMarks.begin(), _blastMarks.end(), 0u);
		std::fill(_blastSteps.begin(), _blastSteps.end(), BlastStep{0, 0});
		_blastStamp = 1;
	}
	_blastCells.clear();

	for (const Ray &ray : rays())
	{
		const MapTile *previous = _battle->tileAt(centreCell);
		int previousIndex = previous != nullptr ? _battle->tileIndex(centreCell) : -1;
		// working is the strength a cell receives, rayPower what is left once the blockage on the
		// way in is paid. From 61, a step with blockage 15 gives working 51 and rayPower 21: the
		// cell is hit with 51, and the next step starts from 21. If rayPower drops to zero or
		// below, the cell is not hit at all.
		int working = start, rayPower = start;
		for (int l = 0; rayPower > 0 && l <= radius; ++l)
		{
			const Position cell(int(std::floor(cx + l * ray.x)), int(std::floor(cy + l * ray.y)),
				int(std::floor(cz + l * ray.z)));
			if (!_battle->inside(cell))
				break;
			const int index = _battle->tileIndex(cell);
			MapTile *tile = _battle->getTile(index);
			if (l > 0)
			{
				working -= 10;
				if (cell.z != previous->getPosition().z)
					working -= loss;
				if (incendiary && Pathfinding::vectorDirection(previous->getPosition() - cell) % 2 == 1)
					working -= 5;
				rayPower = working - 2 * blastBlockage(previousIndex, previous, tile, damageType);
			}
			if (rayPower > 0)
			{
				// Terrain keeps the strongest ray that reaches the cell, while units and items
				// below are dealt with once, at the strength of the first ray to arrive.
				if (explosive && working > tile->getExplosive())
					tile->setExplosive(working);
				if (_blastMarks[size_t(index)] != _blastStamp)
				{
					_blastMarks[size_t(index)] = _blastStamp;
					_blastCells.push_back(index);
					blastCell(tile, working, spread, damageType, centreCell, cz, attacker);
				}
			}
			working = rayPower;
			previous = tile;
			previousIndex = index;
		}
	}

	// Terrain breaks only after the last ray, because the cached blockages assume it still stands.
	// The cell above is settled too, as its floor may have gone.
	if (explosive)
	{
		// In map order, as the cells lie in the battle.
		std::sort(_blastCells.begin(), _blastCells.end());
		for (const int index : _blastCells)
		{
			MapTile *tile = _battle->getTile(index);
			if (detonateTile(tile))
				_battle->markObjectiveDestroyed(true);
			dropToFloor(tile);
			dropToFloor(_battle->tileAt(tile->getPosition() + Position(0, 0, 1)));
		}
	}
}

void TileEngine::blastCell(MapTile *tile, int working, int spread, int damageType, const Position &centreCell,
	double cz, CombatUnit *attacker)
{
	const int low = (100 - spread) * working / 100, high = (100 + spread) * working / 100;
	const Position &at = tile->getPosition();
	CombatUnit *unit = tile->getUnit();
	const int woundsBefore = unit != nullptr ? unit->totalFatalWounds() : 0;
	const bool near = tileDistance(at, centreCell) < 2;
	switch (damageType)
	{
	case DT_INCENDIARY:
		// A cell already on fire is left as it is. Less flammable material smokes more:
		// flammability 100 gives 5, and 20 gives 13, cut to 12.
		if (!tile->isEmpty() && tile->getFire() == 0 && hasFloorOrObject(tile))
		{
			const MapData *burning = burningPart(tile);
			tile->setFire(burning->getFuel() + 1);
			redrawAnimation(tile);
			tile->setSmoke(std::clamp(15 - burning->getFlammability() / 10, 1, 12));
			redrawAnimation(tile);
		}
		if (unit != nullptr && unit->getArmorRule() != nullptr)
		{
			const float modifier = unit->getArmorRule()->getDamageModifier(DT_INCENDIARY);
			if (modifier > 0)
			{
				unit->takeDamage(Position(0, 0, 12 - tile->surfaceLevel()), RNG::generate(5, 10), DT_INCENDIARY, true);
				// A modifier of 1 gives a burn of 0 to 5. It replaces the unit's present fire only
				// when larger, so a blast never shortens it.
				const int burn = RNG::generate(0, int(modifier * 5));
				if (unit->getFire() < burn && unit->getSpecab() != SPECAB_BURNS_FLOOR)
					unit->setFire(burn);
			}
		}
		break;
	case DT_HIGH_EXPLOSIVE:
	{
		if (unit != nullptr)
		{
			const Position relative = near ? Position(0, 0, 0)
				: Position(centreCell.x - at.x, centreCell.y - at.y, int(cz + 5) - at.z);
			unit->takeDamage(relative, RNG::generate(low, high), DT_HIGH_EXPLOSIVE, false);
		}
		auto &items = tile->getItems();
		// Items are tested against the strength itself, not a damage roll. Discarding one changes
		// this list, so the scan restarts from the front; it ends because discarded items leave
		// the list. An unconscious unit dies with the item that stands for it.
		for (auto it = items.begin(); it != items.end();)
		{
			CombatItem *item = *it;
			if (item->getRules() == nullptr || item->getRules()->getArmor() >= working)
			{
				++it;
				continue;
			}
			if (CombatUnit *body = item->getUnit(); body != nullptr && body->getStatus() == CombatUnit::STATUS_UNCONSCIOUS)
			{
				body->setHealth(0);
				body->setStatus(CombatUnit::STATUS_DEAD);
			}
			_battle->discardItem(item);
			it = items.begin();
		}
		break;
	}
	case DT_STUN:
		if (unit != nullptr)
		{
			const Position relative = near ? Position(0, 0, 0)
				: Position(centreCell.x - at.x, centreCell.y - at.y, centreCell.z - at.z);
			unit->takeDamage(relative, RNG::generate(low, high), DT_STUN, false);
		}
		for (CombatItem *item : tile->getItems())
		{
			if (CombatUnit *body = item->getUnit())
				body->takeDamage(Position(0, 0, 0), RNG::generate(low, high), DT_STUN, false);
		}
		break;
	case DT_SMOKE:
		if (tile->getSmoke() < 10 && tile->surfaceLevel() > -LEVEL)
		{
			RNG::generate(0, 3);
			tile->setFire(0);
			tile->setSmoke(RNG::generate(7, 15));
			redrawAnimation(tile);
		}
		break;
	default:
		break;
	}
	// Experience is earned for a unit of another faction in the cell whatever the damage type,
	// even if it took no damage. Credit for a kill needs a new fatal wound from this blast.
	if (attacker != nullptr && unit != nullptr && unit->getFaction() != attacker->getFaction())
	{
		attacker->addFiringExp();
		if (unit->getFaction() != CombatUnit::FACTION_PLAYER && unit->totalFatalWounds() > woundsBefore)
			unit->setKilledBy(attacker->getFaction());
	}
}

// Breaks the terrain around and inside an armed cell and returns whether an objective was
// destroyed. The charge is cleared first, so that a charge set while parts break is kept for a
// later call.
bool TileEngine::detonateTile(MapTile *tile)
{
	if (tile == nullptr)
		return false;
	const int explosive = tile->getExplosive();
	tile->setExplosive(0);
	if (explosive == 0)
		return false;

	const Position &at = tile->getPosition();
	struct Target
	{
		MapTile *tile;
		int part;
	};
	// The cell's east and south sides are the west and north walls of its neighbours, and its
	// ceiling is the floor above. The order matters: entries from index 4 on are treated as the
	// cell's own and give smoke and fire.
	const Target targets[7] = {{_battle->tileAt(at + Position(0, 0, 1)), MapTile::FLOOR},
		{_battle->tileAt(at + Position(1, 0, 0)), MapTile::WEST_WALL},
		{_battle->tileAt(at + Position(0, 1, 0)), MapTile::NORTH_WALL}, {tile, MapTile::FLOOR},
		{tile, MapTile::WEST_WALL}, {tile, MapTile::NORTH_WALL}, {tile, MapTile::OBJECT}};

	const auto fuelOf = [](const MapTile *cell, int &flammability, int &fuel)
	{
		const MapData *burning = burningPart(cell);
		flammability = burning != nullptr ? burning->getFlammability() : 255;
		fuel = burning != nullptr ? burning->getFuel() + 1 : 1;
	};
	int flammability, fuel;
	fuelOf(tile, flammability, fuel);
	tile->setSmoke(std::clamp(tile->getSmoke() + RNG::generate(0, 2), 1, 15));
	redrawAnimation(tile);

	bool objective = false;
	for (int pair = 0; pair < 7; ++pair)
	{
		MapTile *cell = targets[pair].tile;
		const int part = targets[pair].part;
		if (cell == nullptr || cell->partData(part) == nullptr)
			continue;
		const bool own = pair >= 4;
		// Each target faces the full charge, and each form it turns into takes twice its armour
		// from it. A charge of 51 breaks armour 20 with 11 left, then fails against a next form of
		// armour 10.
		int remaining = explosive;
		// The forms met so far: a cycle of destroyed forms stops at the first one met again.
		std::array<const MapData *, 8> metSmall{};
		std::vector<const MapData *> metMore;
		size_t met = 0;
		const auto seen = [&](const MapData *data)
		{
			for (size_t i = 0; i < std::min(met, metSmall.size()); ++i)
				if (metSmall[i] == data)
					return true;
			return std::find(metMore.begin(), metMore.end(), data) != metMore.end();
		};
		while (const MapData *data = cell->partData(part))
		{
			if (seen(data))
				break;
			if (met < metSmall.size())
				metSmall[met] = data;
			else
				metMore.push_back(data);
			++met;
			remaining -= 2 * data->getArmor();
			if (remaining < 0)
				break;
			if (own)
			{
				tile->setFire(0);
				redrawAnimation(tile);
				const int volume = volumeOf(data);
				// A full volume of 12 gives 7 to 15 smoke, an empty shape 1 to 3. Smoke already
				// thicker than the roll stays.
				const int smoke = RNG::generate(0, volume / 2 + 2) + volume / 2 + 1;
				if (smoke > tile->getSmoke())
				{
					tile->setSmoke(std::min(smoke, 15));
					redrawAnimation(tile);
				}
			}
			if (part == MapTile::OBJECT && _battle->getMissionType() == BASE_DEFENSE && data->isBaseModule())
				lowerModuleCount(at);
			// Destroying a part may arm the cell. For a form that leads back to itself the former
			// charge is restored; otherwise the new one waits for a later detonation.
			const int armed = cell->getExplosive();
			if (cell->destroyPart(part, *_battle))
				objective = true;
			if (onDeathCycle(data))
				cell->setExplosive(armed);
			if (cell->partData(part) != nullptr)
				fuelOf(cell, flammability, fuel);
		}
		// Fire needs strength left over beyond twice the flammability: with flammability 20, 41
		// ignites and 40 does not. A part that withstood the blast leaves a negative remainder, so
		// it starts no fire.
		if (own && 2 * flammability < remaining && hasFloorOrObject(tile))
		{
			tile->setFire(fuel);
			redrawAnimation(tile);
			tile->setSmoke(std::clamp(15 - flammability / 10, 1, 12));
			redrawAnimation(tile);
		}
	}
	return objective;
}

// Returns the first armed cell in map order, or null when none is left. Since detonateTile clears
// the charge it uses, the two can be called in turn to work through chained blasts.
MapTile *TileEngine::findPendingDetonation()
{
	for (int i = 0; i < _battle->getTileCount(); ++i)
	{
		MapTile *tile = _battle->getTile(i);
		if (tile->getExplosive() != 0)
			return tile;
	}
	return nullptr;
}

}
