#pragma once
#include <cstdint>
#include <functional>
#include "MemberHandler.h"

namespace Orvane
{

class State;
class Surface;

/// A member function of a screen, called when its timer fires.
using StateHandler = MemberHandler<State>;
/// A member function of a surface, called when its timer fires.
using SurfaceHandler = MemberHandler<Surface>;

/// Calls a member function of its owner each time an interval of the game clock has passed.
/// Owners advance it from their own tick, so it stands still while nobody ticks it.
class Timer
{
public:
	/// Divides the passing of game time (a debug key cycles it through 1, 5 and 15).
	static int slowDownFactor;
	/// Intervals a frame-skipping timer may catch up in one tick beyond the first.
	static int maxFrameSkip;

	/// The game clock in milliseconds; follows the tick source, slowed by slowDownFactor.
	static uint32_t gameTicks();
	/// Replaces the millisecond source of the game clock (SDL_GetTicks when empty) and
	/// restarts the clock, so that its next reading is a first one.
	static void setTickSource(std::function<uint32_t()> source);

	Timer(int interval, bool frameSkipping = false);

	void start();
	void stop();
	bool isRunning() const { return _running; }
	/// Game time since the start or the last firing; 0 while stopped.
	uint32_t getTime() const;
	void setInterval(int interval) { _interval = interval; }
	void onTimer(StateHandler handler) { _stateCallback = handler; }
	void onTimer(SurfaceHandler handler) { _surfaceCallback = handler; }
	/// Fires when due: the state callback on state (several times when catching up),
	/// the surface callback once on surface.
	void tick(State *state, Surface *surface);

private:
	uint32_t _startTime = 0;
	uint32_t _nextTime = 0;
	int _interval;
	bool _running = false;
	bool _frameSkipping;
	StateHandler _stateCallback;
	SurfaceHandler _surfaceCallback;
};

}
