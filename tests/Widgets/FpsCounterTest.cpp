#include <gtest/gtest.h>
#include <cstdint>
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
	EXPECT_EQ(0, counter.getFrames());
	// Before the next second nothing changes.
	counter.addFrame();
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
