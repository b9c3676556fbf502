#include <cstdlib>
#include <gtest/gtest.h>
#include "Support/TempDir.h"
#include "Engine/Logger.h"

int main(int argc, char **argv)
{
	// Headless unless the caller chose a driver (the window tests run under Xvfb with x11).
	setenv("SDL_VIDEODRIVER", "dummy", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	// Keep the log out of the working folder; tests that check the log set their own path.
	static Orvane::TempDir logDir;
	Orvane::Logger::logFilePath() = logDir.path() + "orvane.log";
	::testing::InitGoogleTest(&argc, argv);
	return RUN_ALL_TESTS();
}
