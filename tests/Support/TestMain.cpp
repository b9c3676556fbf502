#include <cstdlib>
#include <gtest/gtest.h>
#include "Support/TempDir.h"
#include "Engine/Logger.h"
#include "Engine/RNG.h"

namespace
{

/// Every test starts from the same random state, so that a run that fails fails again: the
/// program seeds from the clock, which made rare rolls come and go between runs.
struct FixedRandomState : ::testing::EmptyTestEventListener
{
	void OnTestStart(const ::testing::TestInfo &) override { Orvane::RNG::setSeed(0x5eed); }
};

}

int main(int argc, char **argv)
{
	// Headless unless the caller chose a driver (the window tests run under Xvfb with x11).
	setenv("SDL_VIDEODRIVER", "dummy", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	// Keep the log out of the working folder; tests that check the log set their own path.
	static Orvane::TempDir logDir;
	Orvane::Logger::logFilePath() = logDir.path() + "orvane.log";
	::testing::InitGoogleTest(&argc, argv);
	::testing::UnitTest::GetInstance()->listeners().Append(new FixedRandomState);
	return RUN_ALL_TESTS();
}
