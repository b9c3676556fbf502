/*
 * Checks that the counter turns added frames into a rate once a second, shows itself by its option
 * and draws in the colour set. Time comes from a tick source that reads the fixture's own
 * variable, so it passes only when a test adds to it.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <set>
#include "Engine/Options.h"
#include "Engine/Timer.h"
#include "Widgets/FpsCounter.h"

using namespace Orvane;

namespace
{

class FpsCounterTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Timer::setTickSource([this] { return now; });
	}
	void TearDown() override
	{
		// The source captures the fixture, so it must be taken out before the fixture is gone.
		Timer::setTickSource(nullptr);
		Options::fpsCounter = false;
	}
	uint32_t now = 5000;
};

}

TEST_F(FpsCounterTest, ShowsFramesPerSecondOfGameTime)
{
	FpsCounter counter;
	EXPECT_FALSE(counter.getVisible());
	counter.tick();
	// No frame drawn in the first second.
	now += 1000;
	counter.tick();
	EXPECT_EQ(0u, counter.getValue());
	for (int i = 0; i < 60; ++i)
		counter.addFrame();
	now += 1000;
	counter.tick();
	EXPECT_EQ(60u, counter.getValue());
	// Publishing the value also restarts the count, so each second is measured by itself.
	EXPECT_EQ(0, counter.getFrames());
	// Before the next second nothing changes.
	counter.addFrame();
	// One millisecond short of the second, the new frame is counted but the shown value stays.
	now += 999;
	counter.tick();
	EXPECT_EQ(60u, counter.getValue());
	EXPECT_EQ(1, counter.getFrames());
}

TEST_F(FpsCounterTest, VisibleByTheOption)
{
	Options::fpsCounter = true;
	FpsCounter counter;
	EXPECT_TRUE(counter.getVisible());
	EXPECT_EQ(15, counter.getWidth());
	EXPECT_EQ(5, counter.getHeight());
}

TEST_F(FpsCounterTest, DrawsItsNumberInTheColourGiven)
{
	FpsCounter counter;
	EXPECT_EQ(counter.getColor(), 252);
	const auto inks = [&counter]
	{
		counter.draw();
		std::set<int> found;
		for (int y = 0; y < counter.getHeight(); ++y)
			for (int x = 0; x < counter.getWidth(); ++x)
				if (counter.getPixel(x, y) != 0)
					found.insert(counter.getPixel(x, y));
		return found;
	};
	const std::set<int> normal = inks();
	counter.setColor(144);
	EXPECT_EQ(counter.getColor(), 144);
	const std::set<int> battle = inks();
	ASSERT_FALSE(battle.empty());
	// The shades must stay within the 16 entries that start at the colour.
	for (int ink : battle)
		EXPECT_TRUE(ink >= 144 && ink < 160) << ink;
	EXPECT_NE(normal, battle);
	// Going back to the first colour must give the first shades again, so colours replace each
	// other and do not add up.
	counter.setColor(252);
	EXPECT_EQ(inks(), normal);
}
