/*
 * Pins the volume curve to seven samples: 0 and 128 stay put, 64 drops to 29.
 */
#include <gtest/gtest.h>
#include "Engine/Game.h"

using namespace Orvane;

TEST(GameVolumeTest, CurveKeepsTheEndsAndLowersTheMiddle)
{
	const int in[] = {0, 1, 32, 64, 96, 127, 128};
	const int out[] = {0, 0, 10, 29, 64, 125, 128};
	for (size_t i = 0; i < sizeof(in) / sizeof(in[0]); ++i)
		EXPECT_EQ(out[i], Game::volumeCurve(in[i])) << in[i];
}
