/*
 * Walks a unit along the path held by the battle's shared pathfinder, one frame or one eighth of a
 * turn per tick. A tick first stands a kneeling unit up, then advances a running step, and when
 * the unit stands it checks, pays for and begins the next step. New sightings, proximity grenades,
 * reaction fire or a lack of time units or energy end the walk early. Emptying the path is the
 * usual way to stop: the next look for a step finds none and closes the walk. A unit that loses
 * its footing drops on its own here, but is handed to the falling state if another unit is below.
 */
#include "UnitWalkBState.h"
#include <algorithm>
#include "BattleScreen.h"
#include "BattlescapeGame.h"
#include "Battlefield.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "Pathfinding.h"
#include "TileEngine.h"
#include "UnitFallBState.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"

namespace Orvane
{

namespace
{

/// Sight reaches the units closer than this, in cells, after each step.
const int LOOK_RADIUS = 100;

/// How far beyond the view's edges a unit still counts as drawn, in pixels.
const int MARGIN_LEFT = 48, MARGIN_RIGHT = 24, MARGIN_TOP = 56, MARGIN_BOTTOM = 12;

bool flies(const CombatUnit *unit)
{
	return unit->getMovementType() == Pathfinding::MOVE_FLY;
}

// A cell off the map holds nothing up.
bool supports(const MapTile *tile, const MapTile *below)
{
	return tile != nullptr && !tile->hasNoFloor(below);
}

}

UnitWalkBState::UnitWalkBState(BattlescapeGame *parent, const UnitAction &action) : BattleState(parent, action)
{
}

bool UnitWalkBState::isOnScreen(const BattleScreen *screen, CombatUnit *unit)
{
	// The margins widen the view on each side, edges included: a view 320 wide accepts x from -48
	// to 344, and one 200 high accepts y from -56 to 212.
	if (!unit->getVisible())
		return false;
	const Position p = screen->mapToScreen(unit->getPosition());
	return p.x >= -MARGIN_LEFT && p.x <= screen->getViewWidth() + MARGIN_RIGHT && p.y >= -MARGIN_TOP
		&& p.y <= screen->getViewHeight() + MARGIN_BOTTOM;
}

void UnitWalkBState::setStepSpeed(BattlescapeGame *game, const CombatUnit *unit)
{
	const int speed = unit->getFaction() == CombatUnit::FACTION_PLAYER ? Options::battleKeruSpeed
																	   : Options::battleAlienSpeed;
	// A negative setting becomes 0, since the cast would make it a huge interval.
	game->getScreen()->setStateInterval(unsigned(std::max(0, speed)));
}

void UnitWalkBState::playSound(int sound)
{
	if (BattlescapeGame::links.playSound)
		BattlescapeGame::links.playSound(sound);
}

bool UnitWalkBState::isDown(const CombatUnit *unit)
{
	// Health 0 counts as down even while the unit is still in play, and no unit at all counts as
	// down too, so callers may pass null.
	return unit == nullptr || unit->isOutOfPlay() || unit->getHealth() == 0;
}

void UnitWalkBState::start()
{
	_unit = _action.actor;
	// A walk queued for a unit that has gone down since (a blast in front of it) is over.
	if (isDown(_unit))
	{
		Pathfinding *pathfinding = _parent->getBattle()->getPathfinding();
		// The pathfinder is shared, so a path planned for another unit is left alone.
		if (pathfinding != nullptr && _unit != nullptr && pathfinding->getUnit() == _unit)
			pathfinding->clearPath();
		_parent->popState();
		return;
	}
	// The baseline for spottedNewUnits: a count that differs from it later means the walk has
	// revealed someone.
	_unitsSpottedAtStart = _unit->getUnitsSpottedThisTurn().size();
	setStepSpeed(_parent, _unit);
	Battlefield *battle = _parent->getBattle();
	_pathfinding = battle->getPathfinding();
	_tileEngine = battle->getTileEngine();
	_target = _action.target;
	if (Options::traceAI && Logger::logThreshold >= LOG_INFO)
	{
		Log(LOG_INFO) << "Walking from: " << _unit->getPosition() << "," << " to " << _target;
	}
	// The walk opens with a turn when the first step leads elsewhere than the unit faces, as with
	// facing 2 and a first step of 4. The flag makes turning count those eighths.
	const int first = _pathfinding->firstStep();
	if (!_action.strafe && first != -1 && first != _unit->getDirection())
		_beforeFirstStep = true;
}

void UnitWalkBState::cancel()
{
	// Only the path is emptied, so a step under way is completed before nextStep finds no further
	// step and ends the walk.
	if (_parent->getBattle()->getSide() == Battlefield::SIDE_PLAYER && _parent->getPlayerPanicDone())
		_pathfinding->clearPath();
}

void UnitWalkBState::redraw()
{
	_unit->setCacheInvalid(true);
	_parent->getScreen()->cacheUnit(_unit);
}

void UnitWalkBState::cacheWalker()
{
	BattleScreen *screen = _parent->getScreen();
	// A negative face direction means there is no strafing direction to draw.
	if (!_pathfinding->isStrafing() || _unit->getFaceDirection() < 0)
	{
		screen->cacheUnit(_unit);
		return;
	}
	// Drawn facing the way it walks; it keeps looking where it looked.
	const int direction = _unit->getDirection(), target = _unit->getTargetDirection(),
			  turret = _unit->getDirectionTurret(), face = _unit->getFaceDirection();
	_unit->setDirection(face);
	_unit->setTargetDirection(face);
	_unit->setDirectionTurret(face);
	screen->cacheUnit(_unit);
	// All three directions go back at once, because turning and sight must work with where the
	// unit really looks.
	_unit->setDirection(direction);
	_unit->setTargetDirection(target);
	_unit->setDirectionTurret(turret);
}

// Callers must return right after this, as the state has been popped. It charges nothing for the
// step given up.
void UnitWalkBState::stopAndPop()
{
	_pathfinding->clearPath();
	redraw();
	_parent->popState();
}

bool UnitWalkBState::spottedNewUnits() const
{
	// Sightings do not stop a falling unit, an action told to ignore them, or a unit running
	// before the player's panic phase is done.
	return !_falling && !_action.ignoreNewSightings && _parent->getPlayerPanicDone()
		&& _unit->getUnitsSpottedThisTurn().size() != _unitsSpottedAtStart;
}

void UnitWalkBState::tick()
{
	const bool onScreen = isOnScreen(_parent->getScreen(), _unit);
	if (_unit->isKneeled())
	{
		// Up first; the walk goes on next time.
		if (_parent->toggleKneel(_unit))
		{
			_unit->setCacheInvalid(true);
			if (_tileEngine != nullptr)
				_tileEngine->updateUnitVision(_unit);
			_parent->getScreen()->cacheUnit(_unit);
		}
		else
		{
			_action.resultMessage = "STR_NOT_ENOUGH_TIME_UNITS";
			_pathfinding->clearPath();
			_parent->popState();
		}
		return;
	}
	if (_unit->isOutOfPlay())
	{
		_pathfinding->clearPath();
		_parent->popState();
		return;
	}
	const int status = _unit->getStatus();
	if (status == CombatUnit::STATUS_WALKING || status == CombatUnit::STATUS_FLYING)
	{
		// False means the walk was popped or the falling state was put in front, so nothing more
		// may be done this tick.
		if (!moving(onScreen))
			return;
	}
	// Read again because moving may have finished the step, in which case the next one begins in
	// the same tick. A turn that moving has just started waits for the next tick, which is why the
	// earlier status is compared too.
	const int now = _unit->getStatus();
	if (now == CombatUnit::STATUS_STANDING || now == CombatUnit::STATUS_PANICKING)
		nextStep(onScreen);
	else if (now == CombatUnit::STATUS_TURNING && status == CombatUnit::STATUS_TURNING)
		turning();
}

void UnitWalkBState::movementSound(bool onScreen)
{
	if (!onScreen
		|| (_unit->getFaction() != CombatUnit::FACTION_PLAYER && !_unit->isVisibleFlag()
			&& !_parent->getBattle()->getDebugMode()))
		return;
	// A step is divided into eight phases. This runs before the frame is advanced, so the phase is
	// the one the previous tick left.
	const int phase = _unit->getWalkPhase() % 8;
	if (_unit->getMoveSound() != -1)
	{
		// A unit with its own sound plays it once per step and makes no footsteps.
		if (phase == 0)
			playSound(_unit->getMoveSound());
		return;
	}
	if (_unit->getStatus() == CombatUnit::STATUS_WALKING)
	{
		const MapTile *tile = _unit->getTile();
		const int kind = tile != nullptr
			? tile->footstepSound(_parent->getBattle()->tileAt(tile->getPosition() + Position(0, 0, -1)))
			: 0;
		// Kind 0 is silent. The others have a pair of sounds, one for each footfall: kind 3 plays
		// offset 6 at phase 3 and offset 7 at phase 7.
		if (kind != 0 && phase == 3)
			playSound(SOUND_FOOTSTEPS + 2 * kind);
		else if (kind != 0 && phase == 7)
			playSound(SOUND_FOOTSTEPS + 1 + 2 * kind);
	}
	else if (phase == 1 && !_falling)
		playSound(SOUND_FLYING);
}

// Plays one frame of the step and moves the unit's hold on the map cells when its position
// changes. Once the unit stands it runs the effects of arriving, in an order that matters: fire,
// light, sight, grenades, new sightings, reaction fire. Returns false when the walk must not go on
// this tick.
bool UnitWalkBState::moving(bool onScreen)
{
	Battlefield *battle = _parent->getBattle();
	BattleScreen *screen = _parent->getScreen();
	const Position start = _unit->getPosition();
	MapTile *below = battle->tileAt(start + Position(0, 0, -1));
	const MapTile *destination = battle->tileAt(_unit->getDestination());
	const CombatUnit *occupant = destination != nullptr ? destination->getUnit() : nullptr;
	// A unit's own cell does not block it, as a large unit's destination can lie inside its
	// present body.
	if (occupant == nullptr || occupant == _unit)
	{
		movementSound(onScreen);
		_unit->advanceStep(below, onScreen);
	}
	else if (!_falling)
	{
		// Someone stepped in first: the step is given up where the unit stands.
		_unit->faceTowards(_unit->getDestination(), _unit->getTurretType() != -1);
		_pathfinding->clearPath();
		if (_unit->getStatus() != CombatUnit::STATUS_TURNING)
		{
			_unit->setStatus(CombatUnit::STATUS_STANDING);
			_unit->setWalkPhase(0);
		}
	}

	const int size = _unit->getSize();
	const Position position = _unit->getPosition();
	bool noSupport = true;
	if (position != _unit->getLastPosition())
	{
		// This pass looks for footing, where one held cell is enough, and releases the old cells
		// that still name this unit.
		for (int x = size - 1; x >= 0; --x)
		{
			for (int y = size - 1; y >= 0; --y)
			{
				const Position offset(x, y, 0);
				if (supports(battle->tileAt(position + offset), battle->tileAt(position + offset + Position(0, 0, -1)))
					|| flies(_unit))
					noSupport = false;
				MapTile *left = battle->tileAt(_unit->getLastPosition() + offset);
				if (left != nullptr && left->getUnit() == _unit)
					left->setUnit(nullptr);
			}
		}
		// Taking the new cells needs its own pass: a size 2 unit stepping from x 5 to x 4 keeps
		// column 5, which a joint pass would take and then clear.
		for (int x = size - 1; x >= 0; --x)
		{
			for (int y = size - 1; y >= 0; --y)
			{
				const Position offset(x, y, 0);
				MapTile *tile = battle->tileAt(position + offset);
				_unit->setTile(tile);
				const MapTile *under = battle->tileAt(position + offset + Position(0, 0, -1));
				if (under != nullptr)
					_unit->updateFloatingState(under);
				else
					_unit->setFloating(false);
				if (tile != nullptr)
					tile->setUnit(_unit);
			}
		}
	}

	// A fall begins only between whole steps, above level 0, and for a unit that cannot fly.
	_falling = noSupport && position.z != 0 && !supports(_unit->getTile(), below) && !flies(_unit)
		&& _unit->getWalkPhase() % 8 == 0;
	if (_falling)
	{
		for (int x = size - 1; x >= 0; --x)
		{
			for (int y = size - 1; y >= 0; --y)
			{
				const MapTile *under = battle->tileAt(position + Position(x, y, -1));
				if (under != nullptr && under->getUnit() != nullptr && under->getUnit() != _unit)
				{
					// Landing on a unit is the falling state's work.
					_falling = false;
					// The step at the head of the path is given up, and the unit joins the falling
					// list before the state that works through that list is queued.
					_pathfinding->dequeueStep();
					battle->queueFallingUnit(_unit);
					_parent->queueFront(new UnitFallBState(_parent));
					return false;
				}
			}
		}
	}

	// The view follows a unit of another side only while its visible flag is set, so unseen
	// movement does not pull the camera along.
	if (!isOnScreen(screen, _unit) && _unit->getFaction() != CombatUnit::FACTION_PLAYER && _unit->isVisibleFlag())
		screen->centerOnPosition(position, true);
	// Kept within the map's levels: with a height of 4 the view level stays between 0 and 3.
	screen->setViewLevel(std::min(std::max(position.z, 0), battle->getHeight() - 1));
	screen->drawMap();

	if (_unit->getStatus() == CombatUnit::STATUS_STANDING)
	{
		screen->refreshUnitPanel();
		if (_unit->getSpecab() == 2 && _unit->getTile() != nullptr)
		{
			// A burning unit sets its ground alight.
			_unit->getTile()->catchFire(1);
			if (_tileEngine != nullptr)
			{
				const Position voxel(position.x * 16 + 8, position.y * 16 + 8,
					position.z * 24 - _unit->getTile()->surfaceLevel());
				_tileEngine->applyHit(voxel, _unit->getStats().strength, 2, _unit);
			}
		}
		if (_tileEngine != nullptr)
			_tileEngine->applyUnitLight();
		// Hidden before the sight updates below, so that being seen from the new position decides
		// whether it shows.
		if (_unit->getFaction() != CombatUnit::FACTION_PLAYER)
			_unit->setVisible(false);
		if (_tileEngine != nullptr)
		{
			for (CombatUnit *other : battle->getUnits())
			{
				if (TileEngine::tileDistance(other->getPosition(), position) < LOOK_RADIUS)
					_tileEngine->updateUnitVision(other);
			}
		}
		// Noted before the grenades are triggered, so that only sightings made by the step itself
		// count.
		const bool spotted = spottedNewUnits();
		if (_parent->triggerProximityGrenades(_unit))
		{
			_parent->popState();
			return false;
		}
		if (spotted)
		{
			stopAndPop();
			return false;
		}
		if (!_falling && BattlescapeGame::links.reactionFire && BattlescapeGame::links.reactionFire(_tileEngine, _unit))
		{
			stopAndPop();
			return false;
		}
	}
	else if (onScreen)
		cacheWalker();
	return true;
}

// Checks the step in stages and pays only when all have passed. The step stays at the head of the
// path until then, so a return for a turn or an opening door simply tries the same step again on a
// later tick.
void UnitWalkBState::nextStep(bool onScreen)
{
	Battlefield *battle = _parent->getBattle();
	// Steps nobody can watch run without delay.
	if (!onScreen && !battle->getDebugMode())
		_parent->getScreen()->setStateInterval(0);
	else
		setStepSpeed(_parent, _unit);

	int direction = _pathfinding->firstStep();
	if (_falling)
		direction = Pathfinding::DIR_DOWN;
	else if (direction == -1)
	{
		endOfPath();
		return;
	}
	if (_pathfinding->isStrafing())
		_unit->setFaceDirection(_unit->getDirection());

	const Position position = _unit->getPosition();
	Position destination;
	int surcharge = 0;
	// Besides the cost, the call fills in the destination and the part of the cost that is a
	// surcharge.
	int cost = _pathfinding->stepCost(position, direction, &destination, _unit, nullptr, false, &surcharge);
	if (destination == position)
	{
		// A step that leads nowhere (a fall onto what holds the unit up) would be taken again
		// every tick, for nothing: the walk ends where the unit stands.
		_falling = false;
		_pathfinding->clearPath();
		stopAndPop();
		return;
	}
	const MapTile *destinationTile = battle->tileAt(destination);
	// Hostile units are kept out of fire by a surcharge in the plan, not by what they pay.
	if (_unit->getFaction() == CombatUnit::FACTION_HOSTILE && destinationTile != nullptr
		&& destinationTile->getFire() > 0)
		cost = std::max(0, cost - surcharge);
	if (_falling)
		cost = 0;
	int energy = cost;
	if (_action.running)
	{
		// Running trades time for energy, both rounded down. A step costing 5 takes 3 time units;
		// its energy goes from 5 to 7, and half of that, 3, is what is paid.
		cost = int(cost * 0.75);
		energy = int(energy * 1.5);
	}
	// Vertical directions are numbered from DIR_UP on, and they take no energy.
	if (direction >= Pathfinding::DIR_UP)
		energy = 0;

	const bool playerDone = _parent->getPlayerPanicDone();
	if (cost > _unit->getTU())
	{
		// An impossible step stops the walk without a message, since more time units would not
		// help.
		if (playerDone && cost < Pathfinding::IMPOSSIBLE)
			_action.resultMessage = "STR_NOT_ENOUGH_TIME_UNITS";
		stopAndPop();
		return;
	}
	if (energy / 2 > _unit->getEnergy())
	{
		if (playerDone)
			_action.resultMessage = "STR_NOT_ENOUGH_ENERGY";
		stopAndPop();
		return;
	}
	if (playerDone && !_parent->hasTUBeyondReserve(_unit, cost, false))
	{
		// The next tick finds no path and ends the walk.
		_pathfinding->clearPath();
		redraw();
		return;
	}
	const bool level = direction < Pathfinding::DIR_UP;
	// Strafing skips this and steps sideways without turning first.
	if (level && direction != _unit->getDirection() && !_pathfinding->isStrafing())
	{
		_unit->setTargetDirection(direction);
		_unit->setStatus(CombatUnit::STATUS_TURNING);
		redraw();
		return;
	}
	if (level && _tileEngine != nullptr)
	{
		const int door = _tileEngine->openDoorForUnit(_unit, false, direction);
		// A UFO door has to finish opening before the unit passes, so the walk waits here with
		// nothing paid. An ordinary door lets it through in the same tick.
		if (door == MapTile::UFO_DOOR_STILL_OPENING)
			return;
		if (door == MapTile::DOOR_OPENED)
			playSound(SOUND_DOOR);
		else if (door == MapTile::UFO_DOOR_OPENING)
		{
			playSound(SOUND_UFO_DOOR);
			return;
		}
	}
	if (!_falling)
	{
		const int size = _unit->getSize();
		for (int x = size - 1; x >= 0; --x)
		{
			for (int y = size - 1; y >= 0; --y)
			{
				const Position offset(x, y, 0);
				const MapTile *tile = battle->tileAt(destination + offset);
				const MapTile *under = battle->tileAt(destination + offset + Position(0, 0, -1));
				const CombatUnit *there = tile != nullptr ? tile->getUnit() : nullptr;
				const CombatUnit *lower = under != nullptr ? under->getUnit() : nullptr;
				// A unit one level down also blocks if its top comes too high. Float height 2,
				// height 22 and surface level -3 add up to 27, which is compared with the reach.
				const bool blocked = (there != nullptr && there != _unit)
					|| (lower != nullptr && lower != _unit
						&& lower->getFloatHeight() + lower->currentHeight() - under->surfaceLevel() > TALL_UNIT_REACH);
				if (blocked)
				{
					_action.tuCost = 0;
					stopAndPop();
					return;
				}
			}
		}
	}
	const int step = _pathfinding->dequeueStep();
	// A falling unit keeps the downward direction whatever the path held.
	if (!_falling)
		direction = step;
	_unit->setTU(_unit->getTU() - cost);
	_unit->setEnergy(_unit->getEnergy() - energy / 2);
	_unit->beginStep(direction, destination, battle->tileAt(position + Position(0, 0, -1)), onScreen);
	// Later turns are no longer counted towards the cost of turning before the first step.
	_beforeFirstStep = false;
	if (onScreen)
		cacheWalker();
}

void UnitWalkBState::turning()
{
	// Counts the eighths turned so far. If the second eighth reveals a unit, 2 time units are
	// spent; if nothing shows, the count is never charged.
	if (_beforeFirstStep)
		++_preMovementCost;
	_unit->turnStep(false);
	if (_tileEngine != nullptr)
		_tileEngine->updateUnitVision(_unit);
	const bool spotted = spottedNewUnits();
	redraw();
	// A unit charging a target is not stopped by what its turn reveals.
	if (spotted && !_action.ignoreNewSightings && _unit->getChargeTarget() == nullptr && !_falling)
	{
		// Only a turn that shows something is paid before the first step.
		if (_beforeFirstStep)
			_unit->spendTU(_preMovementCost);
		if (Options::traceAI && Logger::logThreshold >= LOG_INFO)
		{
			Log(LOG_INFO) << "Egads! A turn reveals new units! I must pause!";
		}
		// The planned turn about is dropped with the rest of the path, so it cannot be applied to
		// a later walk.
		_unit->setTurnAroundAfterMove(false);
		_pathfinding->clearPath();
		_unit->setStatus(CombatUnit::STATUS_STANDING);
		redraw();
		_parent->popState();
	}
}

void UnitWalkBState::endOfPath()
{
	_action.tuCost = 0;
	if (_unit->getFaction() == CombatUnit::FACTION_PLAYER)
	{
		// A unit that ran in panic has spent its turn.
		if (!_parent->getPlayerPanicDone())
			_unit->setTU(0);
	}
	else
	{
		int facing = _action.endFacing;
		if (_action.endsUnitTurn)
			_unit->setDontReselect(true);
		// A charge decides the final facing ahead of a planned turn about, and the strike is
		// queued only if the target can be reached from here.
		if (CombatUnit *charged = _unit->getChargeTarget())
		{
			facing = TileEngine::directionBetween(_unit->getPosition(), charged->getPosition());
			Position reached;
			if (_tileEngine != nullptr
				&& _tileEngine->findMeleeTarget(facing, _unit->getPosition(), _unit, charged, &reached))
			{
				UnitAction strike;
				strike.type = UnitAction::HIT_MELEE;
				strike.actor = _unit;
				strike.target = charged->getPosition();
				// The weapon is picked first because the cost of the strike depends on it.
				strike.weapon = _unit->pickHandWeapon(true);
				strike.tuCost = _unit->getActionTUs(UnitAction::HIT_MELEE, strike.weapon);
				strike.choosingTarget = true;
				_unit->setChargeTarget(nullptr);
				if (BattlescapeGame::links.projectileFly)
					_parent->queueBack(BattlescapeGame::links.projectileFly(_parent, strike));
			}
		}
		else if (_unit->getTurnAroundAfterMove())
		{
			_unit->setTurnAroundAfterMove(false);
			// Half a turn is four eighths: facing 6 gives 10, which is brought back to 2 below.
			facing = _unit->getDirection() + 4;
			_unit->setDontReselect(true);
		}
		// A facing of -1 means the unit keeps looking where it does.
		if (facing != -1)
		{
			if (facing > 7)
				facing -= 8;
			if (facing != _unit->getDirection())
			{
				_unit->setTargetDirection(facing);
				_unit->setStatus(CombatUnit::STATUS_TURNING);
			}
			// Done at once, free of time units.
			while (_unit->getStatus() == CombatUnit::STATUS_TURNING)
			{
				// Sight is updated after each eighth, so the unit also sees what it sweeps past on
				// the way round.
				_unit->turnStep(false);
				if (_tileEngine != nullptr)
					_tileEngine->updateUnitVision(_unit);
			}
		}
	}
	_unit->setCacheInvalid(true);
	if (_tileEngine != nullptr)
	{
		_tileEngine->applyUnitLight();
		_tileEngine->updateUnitVision(_unit);
	}
	_parent->getScreen()->cacheUnit(_unit);
	if (!_falling)
		_parent->popState();
}

}
