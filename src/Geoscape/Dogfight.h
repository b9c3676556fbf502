#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Orvane
{

class Campaign;
class Craft;
class CraftProjectile;
class GlobeQueries;
class Ruleset;
class Ufo;

/// One air fight between a craft and the flying UFO it reached, with no widgets: the craft
/// and the UFO on a line, the distance between them in units of which 8 make a pixel of
/// the window's view. It runs on seven timers read from the clock it is handed, so that a
/// test can drive it on a clock of its own; it changes the campaign directly.
class Dogfight
{
public:
	enum Mode
	{
		STANDOFF,
		CAUTIOUS,
		STANDARD,
		AGGRESSIVE,
		DISENGAGE
	};
	static constexpr int START_DISTANCE = 640;
	static constexpr int STANDOFF_DISTANCE = 560;

	/// What the window does with the fight's events; every call is optional.
	struct Listener
	{
		virtual ~Listener() = default;
		/// A sound of the world map's set.
		virtual void playSound(int) {}
		/// The animation timer, before the status time-out and the hit flash move on.
		virtual void drawView() {}
		/// The craft took damage, and the damage blink timer fired.
		virtual void craftDamaged() {}
		virtual void blinkDamage() {}
	};

	/// A timer of the fight: fires at most once per tick, when its interval of the clock
	/// has passed, and never more often than every minimum milliseconds.
	class FightTimer
	{
	public:
		FightTimer(const std::function<uint32_t()> &clock, int interval, int minimum)
			: _clock(&clock), _interval(interval), _minimum(minimum)
		{
		}
		void start();
		void stop() { _running = false; }
		bool isRunning() const { return _running; }
		void setInterval(int interval) { _interval = interval; }
		/// The interval in use, at least the minimum.
		int getInterval() const;
		/// True when due, and then counts the next interval from now.
		bool due();

	private:
		const std::function<uint32_t()> *_clock;
		uint32_t _next = 0;
		int _interval, _minimum;
		bool _running = false;
	};

	/// The fight's start: 640 units apart in standoff. Sets the craft's in-interception flag,
	/// draws the UFO's fire and break-off intervals. speed is the option of the fight's pace.
	Dogfight(Campaign &campaign, const Ruleset &rules, const GlobeQueries &land, Craft &craft, Ufo &ufo,
		std::function<uint32_t()> clock, int speed);
	/// Clears the in-interception flag and deletes the shots.
	~Dogfight();
	Dogfight(const Dogfight &) = delete;
	Dogfight &operator=(const Dogfight &) = delete;

	void setListener(Listener *listener) { _listener = listener; }

	/// The step timer, then (unless minimised) the other six in their order.
	void tick();
	void step();
	void fireCraftWeapon(int slot);
	void fireUfoWeapon();
	void startUfoBreakOff();
	/// The steps of the animation timer that are not drawing: the status time-out, the hit
	/// flash and the shrinking of a falling UFO.
	void advanceAnimation();

	/// The player picks a mode; it is refused while the UFO is down, the craft destroyed or
	/// the UFO breaking off, but the picked mode stays the one the steps go by.
	void selectMode(Mode mode);
	/// False, with a status of why where there is one, when the fight cannot be minimised.
	bool minimize();
	void restore();
	/// Flips whether the slot's weapon fires; returns the new state.
	bool toggleWeapon(int slot);
	/// Starts the damage blink timer if it is not running.
	void startBlink() { if (!_blinkTimer.isRunning()) _blinkTimer.start(); }

	void showStatus(const std::string &key);
	void holdAtLongestRange();
	void holdAtShortestRange();
	/// Closes the fight (the craft's in-interception flag cleared).
	void close();

	Craft &getCraft() const { return _craft; }
	Ufo &getUfo() const { return _ufo; }
	int getDistance() const { return _distance; }
	void setDistance(int distance) { _distance = distance; }
	int getTargetDistance() const { return _targetDistance; }
	Mode getMode() const { return _mode; }
	int getTimeout() const { return _timeout; }
	void setTimeout(int timeout) { _timeout = timeout; }
	/// The key of the status line; empty once its time is out.
	const std::string &getStatus() const { return _status; }
	bool isEnding() const { return _end; }
	bool isUfoBreakingOff() const { return _ufoBreakingOff; }
	bool isUfoDestroyed() const { return _destroyUfo; }
	bool isCraftDestroyed() const { return _destroyCraft; }
	bool isMinimized() const { return _minimized; }
	bool isClosed() const { return _closed; }
	bool isWeaponEnabled(int slot) const { return slot == 1 ? _weapon1Enabled : _weapon2Enabled; }
	bool isHitAnimating() const { return _animatingHit; }
	int getUfoSize() const { return _ufoSize; }
	/// The picture of the UFO: its size class, falling away pattern by pattern once it is down.
	int getUfoPicture() const { return _ufoPicture; }
	int getInterceptionNumber() const { return _number; }
	void setInterceptionNumber(int number) { _number = number; }
	int getInterceptionsCount() const { return _count; }
	void setInterceptionsCount(int count) { _count = count; }
	const std::vector<CraftProjectile *> &getShots() const { return _shots; }
	/// Milliseconds per reload point.
	int getTimeScale() const { return _timeScale; }
	int getUfoFireInterval() const { return _ufoFireInterval; }
	const FightTimer &getUfoFireTimer() const { return _ufoFireTimer; }
	const FightTimer &getBreakOffTimer() const { return _breakOffTimer; }
	const FightTimer &getWeaponTimer(int slot) const { return slot == 1 ? _weapon1Timer : _weapon2Timer; }

	/// The UFO is down past half its damage; the craft is destroyed at its rule's damage.
	bool isUfoDown() const;
	bool isCraftWrecked() const;
	/// Percent to hit a UFO of that size class with that accuracy.
	static int hitChance(int sizeClass, int accuracy);
	/// The size class 0 to 4 of a UFO size word.
	static int sizeClass(const std::string &size);

private:
	Campaign &_campaign;
	const Ruleset &_rules;
	const GlobeQueries &_land;
	Craft &_craft;
	Ufo &_ufo;
	std::function<uint32_t()> _clock;
	Listener *_listener = nullptr;
	int _timeScale, _distance, _targetDistance, _timeout;
	int _ufoFireInterval = 0, _ufoSize, _ufoPicture, _number = 0, _count = 0;
	Mode _mode = STANDOFF;
	std::string _status;
	bool _end = false, _destroyUfo = false, _destroyCraft = false, _ufoBreakingOff = false;
	bool _weapon1Enabled = true, _weapon2Enabled = true, _minimized = false, _closed = false;
	bool _animatingHit = false, _downOutcomeDone = false;
	std::vector<CraftProjectile *> _shots;
	FightTimer _animationTimer, _stepTimer, _weapon1Timer, _weapon2Timer, _ufoFireTimer, _breakOffTimer, _blinkTimer;

	/// The UFO fire interval of a new draw, at least one reload point.
	int drawUfoFireInterval() const;
	void playSound(int index);
	/// The craft weapon of a slot the craft's rule has, or none.
	class CraftWeapon *weaponAt(int slot) const;
	bool missileInFlight() const;
	void moveShots(bool &missileFlying);
	/// The outcome of a UFO brought down, applied once.
	void ufoDown();
	void addPlayerScore(int points);
	void startRetaliation();
};

}
