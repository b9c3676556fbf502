/*
 * Runs one craft's fight with one UFO, without drawing it: a listener, if set, hears of sounds,
 * damage and frames. The window calls tick, which runs step on its own timer and then, unless
 * minimised, the animation, weapon and break-off timers. step moves the distance and the shots,
 * starts and stops the weapons, and settles the outcome; the player's orders only change the mode,
 * target distance and intervals it reads. Two fights on one UFO share its damage, hit frame and
 * shootingAt number, which says whose fight it fires in.
 */
#include "Dogfight.h"
#include <algorithm>
#include <limits>
#include "Campaign/AlienMission.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftProjectile.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/GlobeQueries.h"
#include "Campaign/Region.h"
#include "Campaign/Base.h"
#include "Campaign/Ufo.h"
#include "Engine/ClampToInt.h"
#include "Engine/RNG.h"
#include "Rules/MissionWave.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleUfo.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

namespace
{

const char *const RETALIATION = "STR_ALIEN_RETALIATION";
/// Sounds of the world map's set.
const int SOUND_UFO_FIRES = 8;
// Played both when a UFO shot hurts the craft and when the UFO comes down.
const int SOUND_HIT_OR_DOWN = 10;
const int SOUND_UFO_HIT = 12;
const int SOUND_CRAFT_LOST = 13;

// Adds to the current month, the last entry, making one if the list is empty. The sum is taken in
// 64 bits and clamped, so it cannot wrap.
void addTo(std::vector<int> &months, int points)
{
	if (months.empty())
		months.push_back(0);
	months.back() = clampToInt(int64_t(months.back()) + points);
}

}

// The first firing comes a whole interval after the start, as _next holds the beginning of the
// interval and not its end.
void Dogfight::FightTimer::start()
{
	_next = (*_clock)();
	_running = true;
}

// The minimum keeps a timer whose interval is still 0 from firing at each tick.
int Dogfight::FightTimer::getInterval() const
{
	return std::max(_interval, _minimum);
}

bool Dogfight::FightTimer::due()
{
	if (!_running)
		return false;
	const uint32_t now = (*_clock)();
	// The unsigned difference read as signed stays right when the 32-bit clock wraps around, and
	// is negative if the clock is still before _next.
	const int64_t passed = static_cast<int32_t>(now - _next);
	if (passed < getInterval())
		return false;
	_next += static_cast<uint32_t>(getInterval());
	// A late tick does not fire twice: the next interval counts from now.
	if (static_cast<int32_t>(now - _next) > 0)
		_next = now;
	return true;
}

// The time scale turns the rules' points into clock time: at speed 30 a point lasts 80. The
// weapon, fire and break-off timers get it as their minimum, so none of them is shorter than one
// point.
Dogfight::Dogfight(Campaign &campaign, const Ruleset &rules, const GlobeQueries &land, Craft &craft, Ufo &ufo,
	std::function<uint32_t()> clock, int speed)
	: _campaign(campaign), _rules(rules), _land(land), _craft(craft), _ufo(ufo), _clock(std::move(clock)),
	  _timeScale(std::max(1, speed + 50)), _distance(START_DISTANCE), _targetDistance(STANDOFF_DISTANCE),
	  _timeout(50), _ufoSize(sizeClass(ufo.getRules()->getSize())), _ufoPicture(_ufoSize), _status("STR_STANDOFF"),
	  _animationTimer(_clock, speed + 10, 1), _stepTimer(_clock, speed, 1), _weapon1Timer(_clock, 0, _timeScale),
	  _weapon2Timer(_clock, 0, _timeScale), _ufoFireTimer(_clock, 0, _timeScale), _breakOffTimer(_clock, 0, _timeScale),
	  _blinkTimer(_clock, 500, 1)
{
	_craft.setInDogfight(true);
	_animationTimer.start();
	_stepTimer.start();
	_ufoFireInterval = drawUfoFireInterval();
	_ufoFireTimer.setInterval(_ufoFireInterval);
	const int difficulty = _campaign.getDifficulty();
	const int b = _ufo.getRules()->getBreakOffTime();
	// A break-off time of 100 at difficulty 2 gives 70 to 170 points. At least one point is kept,
	// however high the difficulty.
	const int64_t points = int64_t(RNG::generate(0, std::max(0, b))) + b - 15 * difficulty;
	_breakOffTimer.setInterval(clampToInt(std::max<int64_t>(points, 1) * _timeScale));
}

Dogfight::~Dogfight()
{
	for (CraftProjectile *shot : _shots)
		delete shot;
	_craft.setInDogfight(false);
}

// Gives 0 to 4, with unknown sizes counted as the largest. hitChance divides by 5 minus this, so a
// class of 5 must not be added.
int Dogfight::sizeClass(const std::string &size)
{
	if (size == "STR_VERY_SMALL")
		return 0;
	if (size == "STR_SMALL")
		return 1;
	if (size == "STR_MEDIUM_UC")
		return 2;
	if (size == "STR_LARGE")
		return 3;
	return 4;
}

// A percentage, rounded to the nearest by the added 100. Accuracy 60 gives 48 against class 0 and
// 120 against class 4, where a hit is certain.
int Dogfight::hitChance(int sizeClass, int accuracy)
{
	return ((300 / (5 - sizeClass) + 100) * accuracy + 100) / 200;
}

// Reload 20 at difficulty 2 gives r = 18, so 18 to 36 points. The result is raised to at least one
// point.
int Dogfight::drawUfoFireInterval() const
{
	// A reload at or below the difficulty would fire on every frame.
	const int r = _ufo.getRules()->getReload() - _campaign.getDifficulty();
	const int64_t points = int64_t(RNG::generate(0, std::max(0, r))) + r;
	return clampToInt(std::max<int64_t>(points, 1) * _timeScale);
}

// Down means more than half the maximum damage, in whole numbers: with a maximum of 75, 37 still
// flies and 38 is down. ufoDown tells a crash from destruction.
bool Dogfight::isUfoDown() const
{
	return _ufo.getDamage() > _ufo.getRules()->getDamageMax() / 2;
}

bool Dogfight::isCraftWrecked() const
{
	return _craft.getDamage() >= _craft.getRules()->getDamageMax();
}

void Dogfight::playSound(int index)
{
	if (_listener != nullptr)
		_listener->playSound(index);
}

// Slots count from 1. Null stands for a slot the craft's rule does not have, one past the list, or
// an empty mount, so callers must check.
CraftWeapon *Dogfight::weaponAt(int slot) const
{
	const size_t i = static_cast<size_t>(slot - 1);
	const std::vector<CraftWeapon *> &weapons = *_craft.getWeapons();
	if (slot < 1 || slot > _craft.getRules()->getWeapons() || i >= weapons.size())
		return nullptr;
	return weapons[i];
}

void Dogfight::showStatus(const std::string &key)
{
	_status = key;
	_timeout = 50;
}

// Only weapons with ammunition count, and the standoff distance is used when none is left. Ranges
// are in units of 8 distance points: 60 holds the craft at 480.
void Dogfight::holdAtLongestRange()
{
	int longest = 0;
	for (int slot = 1; slot <= 2; ++slot)
		if (const CraftWeapon *w = weaponAt(slot); w != nullptr && w->getAmmo() > 0)
			longest = std::max(longest, w->getRules()->getRange());
	_targetDistance = longest > 0 ? longest * 8 : STANDOFF_DISTANCE;
}

// At the shorter range both loaded weapons reach the UFO. The largest int marks that no loaded
// weapon was found.
void Dogfight::holdAtShortestRange()
{
	int shortest = std::numeric_limits<int>::max();
	for (int slot = 1; slot <= 2; ++slot)
		if (const CraftWeapon *w = weaponAt(slot); w != nullptr && w->getAmmo() > 0)
			shortest = std::min(shortest, w->getRules()->getRange());
	_targetDistance = shortest != std::numeric_limits<int>::max() ? clampToInt(int64_t(shortest) * 8) : STANDOFF_DISTANCE;
}

void Dogfight::selectMode(Mode mode)
{
	// Stored even when the order has no other effect, because step still reads the mode when it
	// closes the fight.
	_mode = mode;
	if (isUfoDown() || _destroyCraft || _ufoBreakingOff)
		return;
	auto reload = [this](int slot, int points) {
		if (weaponAt(slot) == nullptr)
			return;
		(slot == 1 ? _weapon1Timer : _weapon2Timer).setInterval(clampToInt(int64_t(points) * _timeScale));
	};
	auto attack = [&](const char *key, int (RuleCraftWeapon::*points)() const) {
		showStatus(key);
		// Takes back an earlier order to disengage, which had set _end.
		_end = false;
		for (int slot = 1; slot <= 2; ++slot)
			if (const CraftWeapon *w = weaponAt(slot))
				reload(slot, (w->getRules()->*points)());
		// Every attack order gives the UFO its whole time again before it breaks off.
		_breakOffTimer.start();
	};
	switch (mode)
	{
	case STANDOFF:
		showStatus("STR_STANDOFF");
		_end = false;
		_targetDistance = STANDOFF_DISTANCE;
		break;
	case CAUTIOUS:
		attack("STR_CAUTIOUS_ATTACK", &RuleCraftWeapon::getReloadCautious);
		// The distance is chosen after the order is taken and is looked up again by step when a
		// weapon runs dry.
		holdAtLongestRange();
		break;
	case STANDARD:
		attack("STR_STANDARD_ATTACK", &RuleCraftWeapon::getReloadStandard);
		holdAtShortestRange();
		break;
	case AGGRESSIVE:
		attack("STR_AGGRESSIVE_ATTACK", &RuleCraftWeapon::getReloadAggressive);
		_targetDistance = 64;
		break;
	case DISENGAGE:
		showStatus("STR_DISENGAGING");
		// Set at once, so step closes the fight as soon as the distance passes START_DISTANCE;
		// until then another order can still cancel it.
		_end = true;
		_targetDistance = 800;
		_breakOffTimer.stop();
		break;
	}
}

bool Dogfight::minimize()
{
	if (isUfoDown() || _destroyCraft || _ufoBreakingOff)
		return false;
	if (_distance < STANDOFF_DISTANCE)
	{
		showStatus("STR_MINIMISE_AT_STANDOFF_RANGE_ONLY");
		return false;
	}
	_minimized = true;
	// It stays stopped after restore, until the next attack order starts it.
	_breakOffTimer.stop();
	return true;
}

void Dogfight::restore()
{
	_minimized = false;
}

// Returns the new state. A disabled weapon's timer may keep running; fireCraftWeapon does the
// check.
bool Dogfight::toggleWeapon(int slot)
{
	bool &enabled = slot == 1 ? _weapon1Enabled : _weapon2Enabled;
	enabled = !enabled;
	return enabled;
}

// A fight numbered 0 must not match, as 0 in shootingAt means that nobody is under fire. The
// window finds out through _closed, and later ticks do nothing.
void Dogfight::close()
{
	// The UFO's fire is free for another window on it.
	if (_number != 0 && _ufo.getShootingAt() == _number)
		_ufo.setShootingAt(0);
	_craft.setInDogfight(false);
	_closed = true;
}

void Dogfight::tick()
{
	if (_closed)
		return;
	if (_stepTimer.due())
		step();
	// step may have closed the fight, and no shot may be fired after that.
	if (_closed)
		return;
	if (!_minimized)
	{
		if (_animationTimer.due())
		{
			if (_listener != nullptr)
				_listener->drawView();
			advanceAnimation();
		}
		// Weapon timers are not asked while minimised; being overdue on return, they fire once and
		// not once for each interval missed.
		if (_weapon1Timer.due())
			fireCraftWeapon(1);
		if (_weapon2Timer.due())
			fireCraftWeapon(2);
		if (_ufoFireTimer.due())
			fireUfoWeapon();
		if (_breakOffTimer.due())
			startUfoBreakOff();
		if (_blinkTimer.due() && _listener != nullptr)
			_listener->blinkDamage();
	}
	else if (_craft.getDestination() != &_ufo || _ufo.getStatus() == Ufo::LANDED)
	{
		// Checked on each tick, without waiting for the next step.
		close();
	}
}

// Counts the status message down by frames. The same count keeps a decided fight open, as step
// closes it only when it reaches 0.
void Dogfight::advanceAnimation()
{
	if (_timeout == 0)
		_status.clear();
	else
		--_timeout;
	bool hitEnded = false;
	if (_animatingHit && _ufo.getHitFrame() >= 1)
	{
		_ufo.setHitFrame(_ufo.getHitFrame() - 1);
		if (_ufo.getHitFrame() == 0)
		{
			_animatingHit = false;
			hitEnded = true;
		}
	}
	// The falling UFO shrinks by one picture a frame, but not in the frame that ended the hit
	// flash.
	if (isUfoDown() && _ufo.getHitFrame() == 0 && !hitEnded)
		--_ufoPicture;
}

void Dogfight::fireCraftWeapon(int slot)
{
	if (!isWeaponEnabled(slot))
		return;
	CraftWeapon *weapon = weaponAt(slot);
	if (weapon == nullptr)
		return;
	// An empty weapon makes no shot. Its timer is stopped by step, once no missile of the craft is
	// flying.
	if (weapon->getAmmo() - 1 < 0)
	{
		weapon->setAmmo(0);
		return;
	}
	weapon->setAmmo(weapon->getAmmo() - 1);
	CraftProjectile *shot = weapon->fire();
	shot->setDirection(CraftProjectile::AWAY);
	shot->setPosition(0);
	shot->setHorizontalPosition(slot == 1 ? -1 : 1);
	// The list owns the shot from here on; moveShots or the destructor deletes it.
	_shots.push_back(shot);
	playSound(weapon->getRules()->getSound());
}

void Dogfight::fireUfoWeapon()
{
	// A new interval is drawn for each shot, so the UFO's fire has no steady rhythm.
	_ufoFireInterval = drawUfoFireInterval();
	_ufoFireTimer.setInterval(_ufoFireInterval);
	showStatus("STR_UFO_RETURN_FIRE");
	// The UFO's beam has no weapon rule: a blank one, with every field set below.
	static const RuleCraftWeapon beam("");
	auto *shot = new CraftProjectile(&beam);
	shot->setType(5);
	shot->setGlobalType(CraftProjectile::BEAM);
	shot->setState(8);
	shot->setAccuracy(60);
	shot->setDamage(_ufo.getRules()->getPower());
	shot->setDirection(CraftProjectile::TOWARD);
	shot->setHorizontalPosition(0);
	shot->setPosition(_distance - _ufo.getRules()->getRadius() / 2);
	_shots.push_back(shot);
	playSound(SOUND_UFO_FIRES);
}

// Only begins the attempt: step compares the speeds and clears the flag again if the craft can
// keep up.
void Dogfight::startUfoBreakOff()
{
	if (isUfoDown() || _destroyCraft)
		return;
	_ufo.setSpeed(_ufo.getRules()->getSpeedMax());
	_ufoBreakingOff = true;
}

bool Dogfight::missileInFlight() const
{
	return std::any_of(_shots.begin(), _shots.end(), [](const CraftProjectile *p) {
		return p->getDirection() == CraftProjectile::AWAY && p->getGlobalType() != CraftProjectile::BEAM &&
			!p->toBeRemoved();
	});
}

// Moves each shot, settles those that arrive and then deletes the spent ones. missileFlying is set
// while a missile of the craft can still matter, which delays the end of the fight.
void Dogfight::moveShots(bool &missileFlying)
{
	for (CraftProjectile *p : _shots)
	{
		p->move();
		if (p->getDirection() == CraftProjectile::AWAY)
		{
			const bool beam = p->getGlobalType() == CraftProjectile::BEAM;
			// A missile arrives by position, while a beam also counts as arrived when it has run
			// out and marked itself for removal.
			const bool reached = p->getPosition() >= _distance || (beam && p->toBeRemoved());
			if (reached && !isUfoDown() && !p->getMissed())
			{
				if (RNG::generate(0, 99) < hitChance(_ufoSize, p->getAccuracy()))
				{
					// From half to full damage: 70 gives 35 to 70.
					const int damage = RNG::generate(p->getDamage() / 2, p->getDamage());
					_ufo.setDamage(clampToInt(int64_t(_ufo.getDamage()) + damage));
					// The UFO was not down before this hit, so this craft gets the credit, which
					// ufoDown checks before it scores.
					if (isUfoDown())
					{
						_ufo.setShotDownByCraftId(_craft.getId());
						_ufoBreakingOff = false;
						_ufo.setSpeed(0);
					}
					// A flash already running is not restarted, whichever fight began it.
					if (_ufo.getHitFrame() == 0)
					{
						_animatingHit = true;
						_ufo.setHitFrame(3);
					}
					showStatus("STR_UFO_HIT");
					playSound(SOUND_UFO_HIT);
					p->remove();
				}
				else if (beam)
					p->remove();
				else
					p->setMissed(true);
			}
			if (!beam && !p->toBeRemoved())
			{
				// A missile that missed flies on until its range is used up: with range 60 it goes
				// at position 480.
				if (p->getPosition() / 8 >= p->getRange())
					p->remove();
				else if (!isUfoDown())
					missileFlying = true;
			}
		}
		else if (p->getDirection() == CraftProjectile::TOWARD)
		{
			const bool beam = p->getGlobalType() == CraftProjectile::BEAM;
			if (!beam || p->toBeRemoved())
			{
				if (RNG::generate(0, 99) < p->getAccuracy())
				{
					const int damage = RNG::generate(0, _ufo.getRules()->getPower());
					// A draw of 0 passes without message, sound or damage.
					if (damage != 0)
					{
						_craft.setDamage(clampToInt(int64_t(_craft.getDamage()) + damage));
						if (_listener != nullptr)
							_listener->craftDamaged();
						showStatus("STR_INTERCEPTOR_DAMAGED");
						playSound(SOUND_HIT_OR_DOWN);
						// A cautious craft pulls back once half its damage is taken, without
						// leaving the mode.
						if (_mode == CAUTIOUS && _craft.getDamagePercentage() >= 50)
							_targetDistance = STANDOFF_DISTANCE;
					}
				}
				p->remove();
			}
		}
	}
	// Deleting waits for a second pass, as erasing in the loop above would break its iteration.
	for (auto i = _shots.begin(); i != _shots.end();)
	{
		CraftProjectile *p = *i;
		if (p->toBeRemoved() || (p->getMissed() && p->getPosition() <= 0))
		{
			delete p;
			i = _shots.erase(i);
		}
		else
			++i;
	}
}

void Dogfight::step()
{
	// 1: the craft turned away or must go home.
	if (_craft.getDestination() != &_ufo || _craft.getLowFuel())
	{
		close();
		return;
	}
	// 2: a minimised fight follows on the globe.
	if (_minimized)
	{
		if (isUfoDown())
		{
			close();
			return;
		}
		// The craft first goes to full speed; only if the UFO is still faster does it break away.
		if (_ufo.getSpeed() > _craft.getSpeed())
		{
			_craft.setSpeed(_craft.getRules()->getSpeedMax());
			if (_ufo.getSpeed() > _craft.getSpeed())
				_ufoBreakingOff = true;
		}
	}
	// Gathers the reasons to end during this step. It becomes _end at the bottom, after the
	// closing check, so the fight closes in a later step at the earliest.
	bool decided = false;
	// 3: a UFO at full speed may outrun the craft.
	if (_ufo.getSpeed() == _ufo.getRules()->getSpeedMax())
	{
		_craft.setSpeed(_craft.getRules()->getSpeedMax());
		if (_ufo.getSpeed() > _craft.getSpeed())
		{
			_ufoBreakingOff = true;
			decided = true;
			showStatus("STR_UFO_OUTRUNNING_INTERCEPTOR");
		}
		else
			_ufoBreakingOff = false;
	}
	bool missileFlying = false;
	if (!_minimized)
	{
		// 4: the distance.
		int change = 0;
		if (_ufoBreakingOff)
			change = 4;
		else if (!isUfoDown() && !_destroyCraft)
		{
			// Backing off stops exactly at the target, while closing in goes by 2 and may pass it
			// by 1: 65 with target 64 goes to 63, then back to 64.
			if (_distance < _targetDistance)
				change = std::min(4, _targetDistance - _distance);
			else if (_distance > _targetDistance)
				change = -2;
		}
		if (!_ufoBreakingOff)
		{
			// Missiles keep their place relative to the UFO.
			for (CraftProjectile *p : _shots)
				if (p->getDirection() == CraftProjectile::AWAY && p->getGlobalType() != CraftProjectile::BEAM)
					p->setPosition(p->getPosition() + change);
		}
		// Moved before the shots, so they are measured against the new distance.
		_distance += change;

		// 5: the shots.
		moveShots(missileFlying);

		// 6: the craft's weapons.
		for (int slot = 1; slot <= 2; ++slot)
		{
			CraftWeapon *w = weaponAt(slot);
			if (w == nullptr)
				continue;
			FightTimer &timer = slot == 1 ? _weapon1Timer : _weapon2Timer;
			const int reach = w->getRules()->getRange() * 8;
			const bool passive = _mode == STANDOFF || _mode == DISENGAGE;
			if (!timer.isRunning())
			{
				if (_distance <= reach && w->getAmmo() > 0 && !passive && !isUfoDown() && !_destroyCraft)
				{
					// The first shot goes at once; the timer, started with it, brings the next
					// ones.
					timer.start();
					fireCraftWeapon(slot);
				}
			}
			else if (_distance > reach || (w->getAmmo() == 0 && !missileFlying) || passive || isUfoDown() ||
				_destroyCraft)
			{
				timer.stop();
				// With the weapon dry and its last missile gone, the distance is chosen again for
				// the weapon that still has ammunition.
				if (w->getAmmo() == 0 && !_destroyCraft)
				{
					if (_mode == CAUTIOUS)
						holdAtLongestRange();
					else if (_mode == STANDARD)
						holdAtShortestRange();
				}
			}
		}

		// 7: the UFO's fire; with two windows on it, one takes its fire at a time.
		const int ufoReach = _ufo.getRules()->getRange() * 8;
		if (!_ufoFireTimer.isRunning())
		{
			// Fires only if no other fight has the UFO's fire, and claims it by number before the
			// first shot.
			if (_distance <= ufoReach && !isUfoDown() && !_destroyCraft && _ufo.getShootingAt() == 0)
			{
				_ufo.setShootingAt(_number);
				_ufoFireTimer.start();
				fireUfoWeapon();
			}
		}
		else if (_distance > ufoReach || isUfoDown() || _destroyCraft)
		{
			// A running timer means this fight holds the claim, so it can be dropped without
			// comparing numbers.
			_ufo.setShootingAt(0);
			_ufoFireTimer.stop();
		}
	}

	// 8: closing.
	const bool away = (_distance > START_DISTANCE || _minimized) && (_mode == DISENGAGE || _ufoBreakingOff);
	// Waits until the last message has been shown in full.
	const bool over = _timeout == 0 && (isUfoDown() || _destroyCraft);
	if (_end && (away || over))
	{
		if (_ufoBreakingOff)
		{
			_ufo.moveStep();
			_craft.setDestination(&_ufo);
		}
		// Sends the craft home after a destroyed UFO or an order to disengage. A UFO crashed on
		// land stays its destination, so it can go on to the site.
		if (!_destroyCraft && (_destroyUfo || _mode == DISENGAGE))
			_craft.setDestination(_craft.getBase());
		close();
		return;
	}

	// 9: the outcome.
	if (!_end)
	{
		if (_distance > START_DISTANCE && _ufoBreakingOff)
			decided = true;
		if (isCraftWrecked())
		{
			decided = true;
			// Shown and sounded once, however long a missile still flies.
			if (!_destroyCraft)
			{
				showStatus("STR_INTERCEPTOR_DESTROYED");
				// The message gets 50 + 30 = 80 frames before the window may close.
				_timeout += 30;
				playSound(SOUND_CRAFT_LOST);
				_destroyCraft = true;
				if (_ufo.getShootingAt() == _number)
					_ufo.setShootingAt(0);
				_ufoFireTimer.stop();
				_weapon1Timer.stop();
				_weapon2Timer.stop();
			}
		}
		if (isUfoDown())
		{
			decided = true;
			ufoDown();
		}
		if (_ufo.getStatus() == Ufo::LANDED)
		{
			decided = true;
			_timeout += 30;
			if (_ufo.getShootingAt() == _number)
				_ufo.setShootingAt(0);
			_ufoFireTimer.stop();
			_weapon1Timer.stop();
			_weapon2Timer.stop();
		}
	}
	// 10.
	if (decided && !missileFlying)
		_end = true;
}

// Scores the first country and the first region that contain the UFO. Either may be missing, and
// overlapping areas are not paid twice.
void Dogfight::addPlayerScore(int points)
{
	const double lon = _ufo.getLongitude(), lat = _ufo.getLatitude();
	for (Country *country : *_campaign.getCountries())
	{
		if (country->getRules()->containsPoint(lon, lat))
		{
			addTo(country->getActivityKeru(), points);
			break;
		}
	}
	for (Region *region : *_campaign.getRegions())
	{
		if (region->getRules()->containsPoint(lon, lat))
		{
			addTo(region->getActivityKeru(), points);
			break;
		}
	}
}

void Dogfight::startRetaliation()
{
	const int difficulty = _campaign.getDifficulty();
	// Goes on in 4 + 4 * difficulty cases of 100: 4 at difficulty 0, 20 at difficulty 4.
	if (RNG::generate(0, 99) < 96 - 4 * difficulty)
		return;
	AlienMission *mission = _ufo.getMission();
	std::string region;
	// At difficulty 0 half the cases strike the region of the UFO's mission and at 4 only 26 of
	// 100; the others strike the region of the craft's base.
	if (RNG::generate(0, 99) < 50 - 6 * difficulty)
	{
		if (mission != nullptr)
			region = mission->getRegion();
	}
	else if (const Base *base = _craft.getBase())
	{
		// A base in no region brings no retaliation.
		if (const Region *r = _campaign.findRegionAt(base->getLongitude(), base->getLatitude()))
			region = r->getRules()->getType();
	}
	if (region.empty())
		return;
	const std::vector<AlienMission *> &missions = _campaign.getAlienMissions();
	// A region has one retaliation at a time.
	if (std::any_of(missions.begin(), missions.end(), [&region](const AlienMission *m) {
			return m->getRules() != nullptr && m->getRules()->getType() == RETALIATION && m->getRegion() == region;
		}))
		return;
	const RuleAlienMission *rule = _rules.getAlienMission(RETALIATION);
	if (rule == nullptr || rule->getWaveCount() == 0)
		return;
	const uint32_t t = rule->getWave(0).timer;
	// Half to one and a half times the first wave's timer, in multiples of 30: 9000 gives 4500 to
	// 13500.
	const uint32_t countdown = (uint32_t(RNG::generate(0, int(std::min<uint32_t>(t / 30, INT32_MAX)))) + (t / 30) / 2) * 30;
	AlienMission::start(_campaign, _rules, *rule, region, mission != nullptr ? mission->getRace() : std::string(),
		countdown);
}

void Dogfight::ufoDown()
{
	// While a missile flies on, the steps come back here; the outcome is the fight's once.
	if (_downOutcomeDone)
		return;
	_downOutcomeDone = true;
	AlienMission *mission = _ufo.getMission();
	if ((_ufo.getStatus() == Ufo::CRASHED || _ufo.getStatus() == Ufo::DESTROYED) && mission != nullptr &&
		mission->getRules() != nullptr && mission->getNextWave() != mission->getRules()->getWaveCount())
	{
		// Losing the UFO delays the mission's next wave by 12000 to 13440. The sum is capped at
		// the largest multiple of 30 that fits 32 bits.
		const uint64_t delay = uint64_t(RNG::generate(0, 48) + 400) * 30;
		mission->setSpawnCountdown(uint32_t(std::min<uint64_t>(uint64_t(mission->getSpawnCountdown()) + delay,
			std::numeric_limits<uint32_t>::max() / 30 * 30)));
	}
	startRetaliation();
	_breakOffTimer.stop();
	// Another craft's fight may have brought the UFO down; this one then shows no message and adds
	// no score, so the points are given once.
	const bool ours = _ufo.getShotDownByCraftId() == _craft.getId();
	const int score = _ufo.getRules()->getScore();
	if (_ufo.getDamage() < _ufo.getRules()->getDamageMax())
	{
		if (ours)
		{
			showStatus("STR_UFO_CRASH_LANDS");
			playSound(SOUND_HIT_OR_DOWN);
			addPlayerScore(score);
		}
		// On land the wreck becomes a site for 24 to 96 hours; over water nothing is left, so the
		// UFO counts as destroyed.
		if (_land.isPointOverLand(_ufo.getLongitude(), _ufo.getLatitude()))
		{
			_ufo.setSecondsRemaining(uint32_t(RNG::generate(24, 96)) * 3600);
			_ufo.setAltitude("STR_GROUND");
			// The second fight on the same UFO must not number the site again.
			if (_ufo.getCrashId() == 0)
				_ufo.setCrashId(_campaign.takeNextId("STR_CRASH_SITE"));
		}
		else
		{
			_ufo.setStatus(Ufo::DESTROYED);
			_destroyUfo = true;
		}
	}
	else
	{
		if (ours)
		{
			// Destroying the UFO outright pays twice the score of a crash.
			addPlayerScore(clampToInt(int64_t(score) * 2));
			showStatus("STR_UFO_DESTROYED");
			playSound(SOUND_HIT_OR_DOWN);
		}
		_destroyUfo = true;
	}
	_timeout += 30;
	if (!ours)
	{
		// Without a message of its own this window stays open longer, and the hit flash is set to
		// show the fall.
		_timeout += 50;
		_ufo.setHitFrame(3);
	}
}

}
