#include "UnitTurnBState.h"
#include "BattleScreen.h"
#include "BattlescapeGame.h"
#include "Battlefield.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "TileEngine.h"
#include "UnitWalkBState.h"
#include "Engine/RNG.h"

namespace Orvane
{

UnitTurnBState::UnitTurnBState(BattlescapeGame *parent, const UnitAction &action) : BattleState(parent, action)
{
}

void UnitTurnBState::start()
{
	_unit = _action.actor;
	_action.tuCost = 0;
	// A turn queued for a unit that has gone down since (a reaction behind a blast) is over.
	if (UnitWalkBState::isDown(_unit))
	{
		_parent->popState();
		return;
	}
	UnitWalkBState::setStepSpeed(_parent, _unit);
	_turret = _unit->getTurretType() != -1 && (_action.choosingTarget || _action.strafe);
	_unit->faceTowards(_action.target, _turret);
	if (_unit->getStatus() == CombatUnit::STATUS_TURNING)
		return;
	if (_action.type == UnitAction::NONE)
	{
		// Turning to where the unit already looks works the door in front of it.
		TileEngine *engine = _parent->getBattle()->getTileEngine();
		const int door = engine != nullptr ? engine->openDoorForUnit(_unit, true, -1) : MapTile::DOOR_NONE;
		if (door == MapTile::DOOR_OPENED)
			UnitWalkBState::playSound(SOUND_DOOR);
		else if (door == MapTile::UFO_DOOR_OPENING)
			UnitWalkBState::playSound(RNG::generate(SOUND_UFO_DOOR, SOUND_UFO_DOOR_OTHER));
		else if (door == MapTile::DOOR_NO_TU)
			_action.resultMessage = "STR_NOT_ENOUGH_TIME_UNITS";
	}
	_parent->popState();
}

void UnitTurnBState::tick()
{
	Battlefield *battle = _parent->getBattle();
	const bool ownSide = _unit->getFaction() == battle->getSide();
	// Turns made in another side's turn, such as reaction turns, are free.
	const int cost = ownSide ? 1 : 0;
	const bool playerDone = _parent->getPlayerPanicDone();
	if (ownSide && playerDone && !_action.choosingTarget && !_parent->hasTUBeyondReserve(_unit, cost, false))
	{
		_unit->setStatus(CombatUnit::STATUS_STANDING);
		_parent->popState();
		return;
	}
	if (_unit->getTU() >= cost)
	{
		_unit->setTU(_unit->getTU() - cost);
		const size_t spotted = _unit->getUnitsSpottedThisTurn().size();
		_unit->turnStep(_turret);
		if (TileEngine *engine = battle->getTileEngine())
			engine->updateUnitVision(_unit);
		_unit->setCacheInvalid(true);
		_parent->getScreen()->cacheUnit(_unit);
		// The player's own turn stops where it shows a unit.
		if (ownSide && playerDone && _action.type == UnitAction::NONE
			&& _unit->getUnitsSpottedThisTurn().size() > spotted)
			_unit->setStatus(CombatUnit::STATUS_STANDING);
		if (_unit->getStatus() == CombatUnit::STATUS_STANDING)
			_parent->popState();
	}
	else if (playerDone)
	{
		_action.resultMessage = "STR_NOT_ENOUGH_TIME_UNITS";
		_unit->setStatus(CombatUnit::STATUS_STANDING);
		_parent->popState();
	}
}

}
