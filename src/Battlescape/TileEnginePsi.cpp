/*
 * Resolves one psionic attack from a single roll, then trains both sides and applies either a
 * morale loss or a change of faction. Experience is given before the outcome is acted on, so a
 * failed attempt still teaches.
 */
#include "Battlefield.h"
#include "CombatUnit.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "MapTile.h"
#include "TileEngine.h"
#include "UnitAction.h"

namespace Orvane
{

// False means either an invalid attempt, which costs no roll and gives no experience, or a
// resisted one.
bool TileEngine::resolvePsiAction(const UnitAction &action)
{
	if (action.actor == nullptr || (action.type != UnitAction::MIND_CONTROL && action.type != UnitAction::PANIC_UNIT))
		return false;
	MapTile *tile = _battle->tileAt(action.target);
	CombatUnit *victim = tile != nullptr ? tile->getUnit() : nullptr;
	if (victim == nullptr)
		return false;
	CombatUnit *actor = action.actor;
	const UnitStats &own = actor->getStats(), &their = victim->getStats();
	const double attack = own.psiSkill * own.psiStrength / 50.0;
	const double defence = their.psiStrength + (their.psiSkill > 0 ? their.psiSkill / 5.0 + 10 : 10);
	const int distance = tileDistance(actor->getPosition(), action.target);
	const int roll = RNG::generate(0, 55);
	const bool control = action.type == UnitAction::MIND_CONTROL;
	// A tie fails. With skill 60 and strength 50 attack is 60; strength 40 and skill 30 defend
	// with 56. At distance 10 a roll of 20 makes 70: enough for panic, short of the 76 that
	// control needs.
	const bool success = roll + attack - distance > defence + (control ? 20 : 0);

	actor->addPsiSkillExp();
	if (success)
	{
		actor->addPsiSkillExp();
		actor->addPsiSkillExp();
	}
	if (Options::allowPsiStrengthImprovement)
	{
		victim->addPsiStrengthExp();
		if (!success)
		{
			victim->addPsiStrengthExp();
			victim->addPsiStrengthExp();
		}
	}
	if (!success)
		return false;

	if (!control)
	{
		// Bravery of 110 or more shrugs the panic off, which still counts as a success.
		if (110 - their.bravery > 0)
			victim->changeMorale(their.bravery - 110);
		return true;
	}

	// The faction changes first because unit light depends on it.
	victim->setFaction(actor->getFaction());
	updateVisionNear(victim->getPosition());
	applyUnitLight();
	victim->setTU(their.tu);
	victim->setDontReselect(false);
	victim->setStatus(CombatUnit::STATUS_STANDING);
	if (_battle->getSide() == Battlefield::SIDE_PLAYER && Options::battleAutoEnd && Options::allowPsionicCapture)
	{
		int liveHostile = 0, livePlayer = 0;
		// Counted after the change of faction, since this victim may have been the last opponent.
		_battle->countLiveUnits(liveHostile, livePlayer);
		if (liveHostile == 0 || livePlayer == 0)
		{
			// Nothing is left to fight: the battle ends with the turn.
			_battle->setSelectedUnit(nullptr);
			if (_controller.cancelAction)
				_controller.cancelAction();
			if (_controller.requestEndTurn)
				_controller.requestEndTurn();
		}
	}
	return true;
}

}
