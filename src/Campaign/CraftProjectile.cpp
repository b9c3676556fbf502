/*
 * Carries one shot of a craft weapon step by step: a travelling shot covers distance, a beam
 * halves its state from 8 and goes on the third step.
 */
#include "CraftProjectile.h"
#include "Rules/RuleCraftWeapon.h"

namespace Orvane
{

CraftProjectile::CraftProjectile(const RuleCraftWeapon *weapon)
	: _type(weapon->getProjectileType()), _globalType(TRAVELLING), _speed(weapon->getProjectileSpeed()),
	  _direction(0), _position(0), _horizontalPosition(0), _state(0), _accuracy(weapon->getAccuracy()),
	  _damage(weapon->getDamage()), _range(weapon->getRange()), _toBeRemoved(false), _missed(false),
	  _distanceCovered(0)
{
	if (_type > 3)
	{
		_globalType = BEAM;
		_state = 8;
	}
}

void CraftProjectile::move()
{
	if (_globalType == TRAVELLING)
	{
		int step = _speed;
		// With range 20 and speed 30, a shot at 150 moves only 10, to 160, and is marked missed on
		// the step after that.
		if (_distanceCovered / 8 < _range && (_distanceCovered + _speed) / 8 >= _range)
			step = _range * 8 - _distanceCovered;
		if (_distanceCovered / 8 >= _range)
			_missed = true;
		if (_direction == AWAY)
			_position += step;
		else if (_direction == TOWARD)
			_position -= step;
		_distanceCovered += step;
	}
	else if (_globalType == BEAM)
	{
		_state /= 2;
		if (_state == 1)
			_toBeRemoved = true;
	}
}

}
