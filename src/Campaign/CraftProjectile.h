#pragma once

namespace Orvane
{

class RuleCraftWeapon;

/// One shot of a craft weapon on its way through an interception window.
class CraftProjectile
{
public:
	/// Shot kinds: a travelling shot and a beam.
	static constexpr int TRAVELLING = 0;
	static constexpr int BEAM = 1;
	/// Directions along the window's axis.
	static constexpr int AWAY = 1;
	static constexpr int TOWARD = 2;

	/// A shot of the weapon's kind, not yet placed; a type above 3 is a beam.
	explicit CraftProjectile(const RuleCraftWeapon *weapon);
	/// One step: a travelling shot flies on and stops exactly at its range, a beam fades.
	void move();

	int getType() const { return _type; }
	void setType(int type) { _type = type; }
	int getGlobalType() const { return _globalType; }
	void setGlobalType(int globalType) { _globalType = globalType; }
	int getSpeed() const { return _speed; }
	void setSpeed(int speed) { _speed = speed; }
	int getDirection() const { return _direction; }
	void setDirection(int direction) { _direction = direction; }
	int getPosition() const { return _position; }
	void setPosition(int position) { _position = position; }
	int getHorizontalPosition() const { return _horizontalPosition; }
	void setHorizontalPosition(int position) { _horizontalPosition = position; }
	int getState() const { return _state; }
	void setState(int state) { _state = state; }
	int getAccuracy() const { return _accuracy; }
	void setAccuracy(int accuracy) { _accuracy = accuracy; }
	int getDamage() const { return _damage; }
	void setDamage(int damage) { _damage = damage; }
	int getRange() const { return _range; }
	void setRange(int range) { _range = range; }
	bool toBeRemoved() const { return _toBeRemoved; }
	void remove() { _toBeRemoved = true; }
	bool getMissed() const { return _missed; }
	void setMissed(bool missed) { _missed = missed; }
	int getDistanceCovered() const { return _distanceCovered; }

private:
	int _type, _globalType, _speed, _direction, _position, _horizontalPosition, _state;
	int _accuracy, _damage, _range;
	bool _toBeRemoved, _missed;
	int _distanceCovered;
};

}
