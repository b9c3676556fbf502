/*
 * Works out a base's defence fire as a state machine that returns one display step per call and
 * applies the damage to the UFO as it goes. A facility takes three calls, ANNOUNCE, FIRE and
 * RESOLVE. Callers repeat nextStep() until isOver() and then read the outcome from the UFO's
 * status.
 */
#include "BaseDefenseSequence.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Ufo.h"
#include "Engine/RNG.h"
#include "Rules/RuleBaseFacility.h"

namespace Orvane
{

BaseDefenseSequence::BaseDefenseSequence(Base &base, Ufo &ufo) : _base(base), _ufo(ufo)
{
	for (const BaseFacility *facility : *base.getFacilities())
		if (facility->isFinished() && facility->getRules()->isGravShield())
			++_gravShieldCount;
	_defenceCount = static_cast<int>(base.getDefenses().size());
}

BaseDefenseSequence::Step BaseDefenseSequence::nextStep()
{
	Step step;
	if (_stepCount == -1)
		return step;
	++_stepCount;
	if (_stepCount == 1)
	{
		step.showInit = true;
		return step;
	}
	// Handled before the shots are counted, so a UFO destroyed by the last defence of a pass is
	// reported and not repelled by a shield.
	switch (_action)
	{
	case REPORT_DESTROYED:
		step.newRow = {"STR_UFO_DESTROYED", ""};
		step.sound = UFO_DESTROYED_SOUND;
		_action = FINISH;
		return step;
	case FINISH:
		step.showOk = true;
		_stepCount = -1;
		return step;
	default:
		break;
	}
	// With two defences, one shield and a UFO that survives, call 1 shows the opening line, calls
	// 2 to 7 are the first pass, 8 adds the shield row, 9 to 14 are the second pass, 15 returns an
	// empty step and 16 shows OK.
	if (_shotsThisPass == _defenceCount)
	{
		if (_shieldPasses == _gravShieldCount)
		{
			_action = FINISH;
			return step;
		}
		step.newRow = {"STR_GRAV_SHIELD_REPELS_UFO", "", ""};
		// The shield row counts too, or later cells would be written one row too high.
		++_currentRow;
		++_shieldPasses;
		_shotsThisPass = 0;
		return step;
	}
	// The list as set up when the attack began; nothing changes it while the screen shows.
	const std::vector<BaseFacility *> &defences = _base.getDefenses();
	if (static_cast<size_t>(_shotsThisPass) >= defences.size())
	{
		_action = FINISH;
		return step;
	}
	const RuleBaseFacility &facility = *defences[static_cast<size_t>(_shotsThisPass)]->getRules();
	switch (_action)
	{
	case ANNOUNCE:
		step.newRow = {facility.getType(), "", ""};
		++_currentRow;
		_action = FIRE;
		break;
	case FIRE:
		step.row = _currentRow;
		step.column = 1;
		step.cell = "STR_FIRING";
		step.sound = facility.getFireSound();
		_action = RESOLVE;
		break;
	default:
		step.row = _currentRow;
		step.column = 2;
		if (RNG::percent(facility.getHitRatio()))
		{
			step.cell = "STR_HIT";
			step.sound = facility.getHitSound();
			_ufo.setDamage(_ufo.getDamage() + facility.getDefenseValue());
		}
		else
		{
			step.cell = "STR_MISSED";
		}
		++_shotsThisPass;
		_action = _ufo.getStatus() == Ufo::DESTROYED ? REPORT_DESTROYED : ANNOUNCE;
		break;
	}
	return step;
}

}
