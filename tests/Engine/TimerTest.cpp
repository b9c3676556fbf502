/*
 * Runs Timer against a clock moved by hand to pin down when it fires, how it catches up after a
 * delay and how game time follows real time. A test starts a timer, advances fakeTicks and calls
 * tick with a state and a surface, whose callbacks log or count their calls. The tick source, the
 * slow-down factor and the frame-skip limit are static and thus shared by all timers, so the
 * fixture sets up the clock before each test and restores these settings afterwards.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Engine/Options.h"
#include "Engine/State.h"
#include "Engine/Surface.h"
#include "Engine/Timer.h"

using namespace Orvane;

namespace
{

// It is a global so that the captureless lambdas given to setTickSource can read it.
uint32_t fakeTicks = 0;

/// Drives the game clock by hand and puts the clock settings back afterwards.
class TimerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		savedOption = Options::maxFrameSkip;
		fakeTicks = 1000;
		Timer::setTickSource([] { return fakeTicks; });
		Timer::slowDownFactor = 1;
	}
	void TearDown() override
	{
		Options::maxFrameSkip = savedOption;
		// Timer holds a limit of its own, which constructing a timer takes over from the option,
		// so both have to be restored.
		Timer::maxFrameSkip = savedOption;
		Timer::slowDownFactor = 1;
		Timer::setTickSource(nullptr);
	}
	int savedOption = 0;
};

class TimedScreen : public State
{
public:
	// Must be set before stopOnFire is used, since the callback stops the timer through it.
	Timer *timer = nullptr;
	bool stopOnFire = false;
	std::vector<uint32_t> fired;
	void onTimer()
	{
		// Logs the raw tick count and not the game time, so the slow-down test sees real
		// milliseconds.
		fired.push_back(fakeTicks);
		if (stopOnFire)
			timer->stop();
	}
};

class TimedSurface : public Surface
{
public:
	TimedSurface() : Surface(1, 1) {}
	int fired = 0;
	void onTimer() { ++fired; }
};

}

TEST_F(TimerTest, FiresAfterTheIntervalAndCountsOnFromTheFiringTick)
{
	TimedScreen screen;
	Timer timer(100);
	timer.onTimer(&TimedScreen::onTimer);
	uint32_t start = fakeTicks;
	timer.start();
	for (int i = 0; i < 8; ++i)
	{
		fakeTicks += 30;
		timer.tick(&screen, nullptr);
	}
	// 120 is the fourth tick; from there the next interval ends at 220, reached at 240.
	EXPECT_EQ(screen.fired, (std::vector<uint32_t>{start + 120, start + 240}));
}

TEST_F(TimerTest, FrameSkippingCatchesUpToTheLimit)
{
	struct Case
	{
		int maxFrameSkip;
		bool frameSkipping;
		size_t stateCalls;
	};
	// Three whole intervals of 100 fit into the 350 ms, so three calls are the most that can be
	// due. The limit counts the extra calls after the first: 0 allows one, 1 two, 2 three, and 8
	// is no longer reached. Without frame skipping there is one call whatever the limit.
	const Case cases[] = {{8, true, 3}, {0, true, 1}, {2, true, 3}, {1, true, 2}, {8, false, 1}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "maxFrameSkip " << c.maxFrameSkip << " frameSkipping " << c.frameSkipping);
		Options::maxFrameSkip = c.maxFrameSkip;
		TimedScreen screen;
		TimedSurface surface;
		Timer timer(100, c.frameSkipping);
		EXPECT_EQ(Timer::maxFrameSkip, c.maxFrameSkip);
		timer.onTimer(&TimedScreen::onTimer);
		timer.onTimer(&TimedSurface::onTimer);
		timer.start();
		fakeTicks += 350;
		timer.tick(&screen, &surface);
		EXPECT_EQ(screen.fired.size(), c.stateCalls);
		// The surface callback runs once per tick, however many state calls were caught up.
		EXPECT_EQ(surface.fired, 1);
		// Missed intervals are dropped: the next one counts from this tick.
		fakeTicks += 99;
		// The 50 ms left over from 350 are not credited: 99 ms later nothing fires, and one more
		// completes the interval.
		timer.tick(&screen, &surface);
		EXPECT_EQ(screen.fired.size(), c.stateCalls);
		fakeTicks += 1;
		timer.tick(&screen, &surface);
		EXPECT_EQ(screen.fired.size(), c.stateCalls + 1);
	}
}

TEST_F(TimerTest, NegativeFrameSkipRunsOnlyTheSurfaceCallback)
{
	TimedScreen screen;
	TimedSurface surface;
	Timer timer(50);
	// Has to come after the timer is constructed, since the constructor would overwrite it with
	// the option's value.
	Timer::maxFrameSkip = -1;
	timer.onTimer(&TimedScreen::onTimer);
	timer.onTimer(&TimedSurface::onTimer);
	timer.start();
	fakeTicks += 60;
	timer.tick(&screen, &surface);
	EXPECT_TRUE(screen.fired.empty());
	EXPECT_EQ(surface.fired, 1);
}

TEST_F(TimerTest, StoppedTimerReadsZeroAndDoesNotFire)
{
	TimedScreen screen;
	Timer timer(10);
	timer.onTimer(&TimedScreen::onTimer);
	EXPECT_EQ(timer.getTime(), 0u);
	timer.start();
	fakeTicks += 25;
	EXPECT_EQ(timer.getTime(), 25u);
	timer.stop();
	EXPECT_FALSE(timer.isRunning());
	EXPECT_EQ(timer.getTime(), 0u);
	fakeTicks += 25;
	timer.tick(&screen, nullptr);
	EXPECT_TRUE(screen.fired.empty());
}

TEST_F(TimerTest, CallbackThatStopsItsTimerEndsTheTick)
{
	Options::maxFrameSkip = 8;
	TimedScreen screen;
	TimedSurface surface;
	Timer timer(100, true);
	screen.timer = &timer;
	screen.stopOnFire = true;
	timer.onTimer(&TimedScreen::onTimer);
	timer.onTimer(&TimedSurface::onTimer);
	timer.start();
	fakeTicks += 350;
	timer.tick(&screen, &surface);
	// Three calls were due, but stopping in the first one ends the catching up and also keeps the
	// surface callback from running.
	EXPECT_EQ(screen.fired.size(), 1u);
	EXPECT_EQ(surface.fired, 0);
}

TEST_F(TimerTest, SlowDownStretchesGameTime)
{
	TimedScreen screen;
	Timer timer(100);
	timer.onTimer(&TimedScreen::onTimer);
	timer.start();
	uint32_t start = fakeTicks;
	// At a fifth of the speed, the interval of 100 game milliseconds takes 500 real ones.
	Timer::slowDownFactor = 5;
	for (int i = 0; i < 100; ++i)
	{
		fakeTicks += 10;
		timer.tick(&screen, nullptr);
	}
	// Ten real milliseconds are 160 sixteenths, two game milliseconds: no rounding is lost.
	EXPECT_EQ(screen.fired, (std::vector<uint32_t>{start + 500, start + 1000}));
	// Going back to full speed does not make the clock jump.
	uint32_t before = Timer::gameTicks();
	Timer::slowDownFactor = 1;
	fakeTicks += 10;
	EXPECT_EQ(Timer::gameTicks(), before + 10);
}

TEST_F(TimerTest, ClockAndTimersRunOnThroughTheTickCountWrap)
{
	fakeTicks = 0xFFFFFF00u;
	Timer::setTickSource([] { return fakeTicks; });
	TimedScreen screen;
	Timer timer(100);
	timer.onTimer(&TimedScreen::onTimer);
	timer.start();
	uint32_t before = Timer::gameTicks();
	// 0x100 ms in, the tick count wraps to 0.
	for (int i = 0; i < 40; ++i)
	{
		fakeTicks += 10;
		timer.tick(&screen, nullptr);
	}
	EXPECT_EQ(Timer::gameTicks(), before + 400);
	// The entries are raw counts 100, 200, 300 and 400 ms after the start. The third passes the
	// wrap: 0xFFFFFF00 + 0x12C leaves 0x2C.
	EXPECT_EQ(screen.fired, (std::vector<uint32_t>{0xFFFFFF64u, 0xFFFFFFC8u, 0x2Cu, 0x90u}));
		fakeTicks += 30;
	EXPECT_EQ(timer.getTime(), 30u);
}

TEST_F(TimerTest, SlowedClockStepsEvenlyOverTheTickCountWrap)
{
	struct Case
	{
		int factor;
		uint32_t realStep, gameStep;
	};
	// Each real step is a whole number of game milliseconds, such as 10 / 5 = 2. None of the
	// factors divides 2^32, so a remainder lost at the wrap would show as an uneven step.
	const Case cases[] = {{5, 10, 2}, {15, 15, 1}, {7, 7, 1}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.factor);
		// The wrap is 32 ms away, so with steps of 10, 15 or 7 it falls within the ten steps
		// below.
		fakeTicks = 0xFFFFFFE0u;
		Timer::setTickSource([] { return fakeTicks; });
		Timer::slowDownFactor = c.factor;
		uint32_t previous = Timer::gameTicks();
		for (int i = 0; i < 10; ++i)
		{
			fakeTicks += c.realStep;
			uint32_t now = Timer::gameTicks();
			// The unsigned difference stays right even where the game clock itself wraps.
			EXPECT_EQ(now - previous, c.gameStep) << "at tick count " << fakeTicks;
			previous = now;
		}
	}
}
