/*
 * Plays the drop of the battle's falling units, one frame of each per tick, sharing the list with
 * the units pushed out of their way. A tick gathers the cells and units below a unit about to
 * drop, advances its running step, moves its hold on the map cells and pushes the waiting units
 * aside, then starts the next drop or lands it. Landed and knocked-out units leave the list, and
 * the state pops itself once the list is empty. Panic is swapped for standing meanwhile and given
 * back through the held list.
 */
#include "UnitFallBState.h"
#include <algorithm>
#include "BattleScreen.h"
#include "BattlescapeGame.h"
#include "Battlefield.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "Pathfinding.h"
#include "TileEngine.h"
#include "UnitWalkBState.h"
#include "Engine/Options.h"

namespace Orvane
{

namespace
{

bool flies(const CombatUnit *unit)
{
	return unit->getMovementType() == Pathfinding::MOVE_FLY;
}

template <typename T>
bool contains(const std::vector<T *> &list, const T *item)
{
	return std::find(list.begin(), list.end(), item) != list.end();
}

const Position DOWN(0, 0, -1);

}

UnitFallBState::UnitFallBState(BattlescapeGame *parent) : BattleState(parent, UnitAction())
{
}

bool UnitFallBState::supports(const MapTile *tile, const MapTile *below)
{
	return tile != nullptr && !tile->hasNoFloor(below);
}

void UnitFallBState::start()
{
	_tileEngine = _parent->getBattle()->getTileEngine();
	// The interval follows the side whose turn it is, since units of both sides can fall in the
	// same tick. A negative setting becomes 0 before the cast, which would otherwise turn it into
	// a huge interval.
	const int speed =
		_parent->getBattle()->getSide() == Battlefield::SIDE_PLAYER ? Options::battleKeruSpeed : Options::battleAlienSpeed;
	_parent->getScreen()->setStateInterval(unsigned(std::max(0, speed)));
}

bool UnitFallBState::fallsOn(CombatUnit *unit, bool unsupported, const MapTile *below) const
{
	// True only between whole steps (walk phase 0, 8, 16) and above level 0, where there is still
	// a level to drop to.
	return unsupported && unit->getPosition().z != 0 && !supports(unit->getTile(), below) && !flies(unit)
		&& unit->getWalkPhase() % 8 == 0;
}

void UnitFallBState::tick()
{
	Battlefield *battle = _parent->getBattle();
	BattleScreen *screen = _parent->getScreen();
	std::vector<CombatUnit *> &falling = battle->getFallingUnits();
	// Cells granted to pushed units during this tick's steps.
	std::vector<MapTile *> escapes;
	// By index: pushed units join the list while it is walked.
	for (size_t i = 0; i < falling.size();)
	{
		CombatUnit *unit = falling[i];
		if (unit->getStatus() == CombatUnit::STATUS_TURNING)
			unit->setStatus(CombatUnit::STATUS_STANDING);
		// Stun equal to health is enough: at 30 health, 30 stun takes the unit off the list and 29
		// does not. The erase moves the next unit into slot i, so the index stays.
		if (unit->getHealth() == 0 || unit->getStunlevel() >= unit->getHealth())
		{
			falling.erase(falling.begin() + std::ptrdiff_t(i));
			releasePanic(unit);
			continue;
		}
		holdPanic(unit);
		const bool onScreen = UnitWalkBState::isOnScreen(screen, unit);
		const MapTile *below = battle->tileAt(unit->getPosition() + DOWN);
		const int size = unit->getSize();

		// One held cell keeps the whole body up: a unit of size 2 with a floor under one of its
		// four cells does not fall.
		bool unsupported = true;
		for (int x = size - 1; x >= 0; --x)
		{
			for (int y = size - 1; y >= 0; --y)
			{
				const Position cell = unit->getPosition() + Position(x, y, 0);
				if (supports(battle->tileAt(cell), battle->tileAt(cell + DOWN)) || flies(unit))
					unsupported = false;
			}
		}
		if (fallsOn(unit, unsupported, below))
		{
			for (int x = size - 1; x >= 0; --x)
			{
				for (int y = size - 1; y >= 0; --y)
				{
					if (MapTile *into = battle->tileAt(unit->getPosition() + Position(x, y, -1)))
						_tilesToFallInto.push_back(into);
				}
			}
			// A unit already stepping aside is on its way out, not waiting to be moved again.
			for (MapTile *into : _tilesToFallInto)
			{
				CombatUnit *there = into->getUnit();
				// A large unit below covers several of these cells but must be queued only once.
				if (there == nullptr || there == unit || contains(_unitsToMove, there))
					continue;
				holdPanic(there);
				if (there->getStatus() == CombatUnit::STATUS_STANDING)
					_unitsToMove.push_back(there);
			}
		}

		const int status = unit->getStatus();
		if (status == CombatUnit::STATUS_WALKING || status == CombatUnit::STATUS_FLYING)
		{
			unit->advanceStep(below, true);
			screen->cacheUnit(unit);
		}
		// Asked again because the step just advanced may have changed the position and the walk
		// phase.
		const bool dropsOn = fallsOn(unit, unsupported, below);

		if (unit->getPosition() != unit->getLastPosition())
		{
			// All old cells are released before new ones are taken. A pushed unit of size 2
			// stepping from x 5 to x 4 holds column 5 before and after; one mixed pass would take
			// it and then clear it.
			for (int x = size - 1; x >= 0; --x)
			{
				for (int y = size - 1; y >= 0; --y)
				{
					MapTile *left = battle->tileAt(unit->getLastPosition() + Position(x, y, 0));
					if (left != nullptr && left->getUnit() == unit)
						left->setUnit(nullptr);
				}
			}
			// Counting down makes the cell at the unit's own position the last one given to
			// setTile.
			for (int x = size - 1; x >= 0; --x)
			{
				for (int y = size - 1; y >= 0; --y)
				{
					const Position cell = unit->getPosition() + Position(x, y, 0);
					MapTile *tile = battle->tileAt(cell);
					unit->setTile(tile);
					if (tile != nullptr)
					{
						unit->updateFloatingState(battle->tileAt(cell + DOWN));
						tile->setUnit(unit);
					}
					else
						unit->setFloating(false);
				}
			}
			// Only a unit knocked out below it is a casualty the falling unit is answerable for.
			if (!_unitsToMove.empty())
			{
				pushAside(onScreen, escapes);
				_parent->checkCasualties(nullptr, unit, false, false);
			}
		}

		if (unit->getStatus() == CombatUnit::STATUS_STANDING)
		{
			if (dropsOn)
			{
				unit->beginStep(Pathfinding::DIR_DOWN, unit->getPosition() + DOWN, below, true);
				screen->cacheUnit(unit);
			}
			else
			{
				land(unit);
				// Landing may have changed the list; find the unit again.
				const auto at = std::find(falling.begin(), falling.end(), unit);
				if (at != falling.end())
				{
					// The erased unit's slot now holds the next unit, so the loop goes on without
					// advancing i.
					i = size_t(at - falling.begin());
					falling.erase(at);
					releasePanic(unit);
					continue;
				}
				releasePanic(unit);
			}
		}
		++i;
	}
	if (falling.empty())
	{
		_tilesToFallInto.clear();
		_unitsToMove.clear();
		// A unit left waiting below that nothing landed on panics on where it stands.
		while (!_heldStatus.empty())
			releasePanic(_heldStatus.back().first);
		_parent->popState();
	}
}

// Safe to repeat each tick: once held, the unit is standing, so a second call returns early and
// adds no second entry.
void UnitFallBState::holdPanic(CombatUnit *unit)
{
	const int status = unit->getStatus();

	if (status != CombatUnit::STATUS_PANICKING && status != CombatUnit::STATUS_BERSERK)
		return;
	_heldStatus.emplace_back(unit, status);
	unit->setStatus(CombatUnit::STATUS_STANDING);
}

void UnitFallBState::releasePanic(CombatUnit *unit)
{
	for (auto held = _heldStatus.begin(); held != _heldStatus.end(); ++held)
	{
		if (held->first != unit)
			continue;
		// A unit that died or left play keeps its present status, but its entry still goes, or the
		// emptying loop in tick would never end.
		if (!unit->isOutOfPlay() && unit->getHealth() > 0)
			unit->setStatus(held->second);
		_heldStatus.erase(held);
		return;
	}
}

// Tries directions 0 to 7 for each waiting unit and takes the first in which its whole body fits.
// A unit with no such direction is knocked out on the spot.
void UnitFallBState::pushAside(bool onScreen, std::vector<MapTile *> &escapes)
{
	Battlefield *battle = _parent->getBattle();
	Pathfinding *pathfinding = battle->getPathfinding();
	// The walls are judged for the pushed unit; the planned path's mover is put back.
	CombatUnit *mover = pathfinding->getUnit();
	const int movement = pathfinding->getMovementType();
	// A copy is walked because each unit is erased from the member list as soon as it is dealt
	// with.
	const std::vector<CombatUnit *> waiting = _unitsToMove;
	for (CombatUnit *pushed : waiting)
	{
		pathfinding->setUnit(pushed);
		pathfinding->setMovementType(pushed->getMovementType());
		const int size = pushed->getSize();
		bool escaped = false;
		for (int direction = 0; direction < 8 && !escaped; ++direction)
		{
			const Position step = Pathfinding::directionVector(direction);
			bool free = true;
			for (int x = size - 1; x >= 0 && free; --x)
			{
				for (int y = size - 1; y >= 0 && free; --y)
				{
					const Position body = pushed->getPosition() + Position(x, y, 0);
					MapTile *to = battle->tileAt(body + step);
					// Every cell of the body must exist, lie outside the landing cells and this
					// tick's granted ones, be empty or the unit's own, be reachable past the walls
					// and hold the unit up unless it flies.
					free = to != nullptr && !contains(_tilesToFallInto, to) && !contains(escapes, to)
						&& (to->getUnit() == nullptr || to->getUnit() == pushed)
						&& !pathfinding->stepBlocked(battle->tileAt(body), direction, pushed)
						&& (supports(to, battle->tileAt(body + step + DOWN)) || flies(pushed));
				}
			}
			if (!free || !battle->queueFallingUnit(pushed))
				continue;
			escaped = true;
			// The pushed unit does not occupy these cells yet, so they are recorded to keep a
			// second unit from being sent into them this tick.
			for (int x = size - 1; x >= 0; --x)
			{
				for (int y = size - 1; y >= 0; --y)
				{
					if (MapTile *to = battle->tileAt(pushed->getPosition() + step + Position(x, y, 0)))
						escapes.push_back(to);
				}
			}
			pushed->beginStep(
				direction, pushed->getPosition() + step, battle->tileAt(pushed->getPosition() + DOWN), onScreen);
		}
		if (!escaped)
		{
			BattlescapeGame *game = _parent;
			pushed->fallUnconscious([game](CombatUnit *unit, const std::string &type)
				{ return game->convertUnit(unit, type); });
		}
		_unitsToMove.erase(std::find(_unitsToMove.begin(), _unitsToMove.end(), pushed));
	}
	pathfinding->setUnit(mover);
	pathfinding->setMovementType(movement);
}

void UnitFallBState::land(CombatUnit *unit)
{
	BattleScreen *screen = _parent->getScreen();
	MapTile *tile = unit->getTile();
	if (unit->getSpecab() == 2 && tile != nullptr)
	{
		tile->catchFire(1);
		if (_tileEngine != nullptr)
		{
			// A cell is 16 voxels wide and 24 high, and the hit goes to its centre at ground
			// height: cell (3, 5, 1) with surface level -4 gives (56, 88, 28).
			const Position p = unit->getPosition();
			_tileEngine->applyHit(Position(16 * p.x + 8, 16 * p.y + 8, 24 * p.z - tile->surfaceLevel()),
				unit->getStats().strength, 2, unit);
		}
	}
	if (_tileEngine != nullptr)
		_tileEngine->applyUnitLight();
	unit->setCacheInvalid(true);
	screen->cacheUnit(unit);
	if (_tileEngine != nullptr)
		_tileEngine->updateUnitVision(unit);
	_parent->triggerProximityGrenades(unit);
	// Reaction fire that reports true also discards the planned path.
	if (BattlescapeGame::links.reactionFire && BattlescapeGame::links.reactionFire(_tileEngine, unit))
		_parent->getBattle()->getPathfinding()->clearPath();
}

}
