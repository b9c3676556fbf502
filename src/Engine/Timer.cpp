#include "Timer.h"
#include <SDL.h>
#include "Game.h"
#include "Options.h"
#include "State.h"

namespace Orvane
{

int Timer::slowDownFactor = 1;
int Timer::maxFrameSkip = 0;

namespace
{

struct GameClock
{
	std::function<uint32_t()> source;
	bool started = false;
	uint64_t count = 0;
	uint32_t previous = 0;
};

GameClock &clock()
{
	static GameClock c;
	return c;
}

uint32_t readSource()
{
	GameClock &c = clock();
	return c.source ? c.source() : SDL_GetTicks();
}

/// How far a is past b on the 32-bit millisecond circle; negative when a lies before b.
/// Both clocks wrap after about 49.7 days, and plain differences would then freeze timers.
int64_t elapsed(uint32_t a, uint32_t b)
{
	return static_cast<int32_t>(a - b);
}

/// Only a timer of the top screen may catch up. The game object keeps the stack; until one
/// exists, a screen that ticks its timers is the top screen.
bool isTopScreen(const State *state)
{
	return State::game == nullptr || State::game->isTopState(state);
}

}

uint32_t Timer::gameTicks()
{
	GameClock &c = clock();
	uint32_t now = readSource();
	if (!c.started)
	{
		c.started = true;
		c.count = static_cast<uint64_t>(now) * 16;
		c.previous = now;
	}
	// The difference is taken on the 32-bit tick count so that its wrap is a normal step.
	uint64_t passed = static_cast<uint64_t>(static_cast<uint32_t>(now - c.previous)) * 16;
	c.count += passed / static_cast<uint64_t>(slowDownFactor);
	c.previous = now;
	return static_cast<uint32_t>(c.count / 16);
}

void Timer::setTickSource(std::function<uint32_t()> source)
{
	GameClock &c = clock();
	c.source = std::move(source);
	c.started = false;
	c.count = 0;
	c.previous = 0;
}

Timer::Timer(int interval, bool frameSkipping) : _interval(interval), _frameSkipping(frameSkipping)
{
	maxFrameSkip = Options::maxFrameSkip;
}

void Timer::start()
{
	_startTime = _nextTime = gameTicks();
	_running = true;
}

void Timer::stop()
{
	_running = false;
}

uint32_t Timer::getTime() const
{
	if (!_running)
		return 0;
	return gameTicks() - _startTime;
}

void Timer::tick(State *state, Surface *surface)
{
	uint32_t now = gameTicks();
	if (!_running || elapsed(now, _nextTime) < _interval)
		return;
	if (maxFrameSkip >= 0)
	{
		int catchUps = 0;
		while (_running)
		{
			if (elapsed(now, _nextTime) < _interval)
				break;
			if (state != nullptr && _stateCallback)
				_stateCallback(*state);
			_nextTime += static_cast<uint32_t>(_interval);
			if (state == nullptr || !_frameSkipping || !isTopScreen(state))
				break;
			if (++catchUps > maxFrameSkip)
				break;
		}
	}
	if (_running && surface != nullptr && _surfaceCallback)
		_surfaceCallback(*surface);
	_startTime = gameTicks();
	if (elapsed(_startTime, _nextTime) > 0)
		_nextTime = _startTime;
}

}
