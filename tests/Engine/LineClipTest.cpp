/*
 * Clips lines against the square from 0 to 100 and compares the return value and the end points,
 * which clipLine changes in place. The line from (-10, 50) to (50, -10) follows x + y = 40, so it
 * is cut to (0, 40) and (40, 0).
 */
#include <gtest/gtest.h>
#include "Engine/LineClip.h"

using namespace Orvane;

namespace
{
// `result` is 0 for a line wholly outside, whose coordinates must then come back unchanged.
struct ClipCase
{
	double in[4];
	int result;
	double out[4];
};
}

TEST(LineClip, Cases)
{
	const ClipCase cases[] = {
		{{-50, 50, 150, 50}, 1, {0, 50, 100, 50}},
		{{-10, -10, -5, 200}, 0, {-10, -10, -5, 200}},
		{{-10, 50, 50, -10}, 1, {0, 40, 40, 0}},
		{{-20, 90, 20, 130}, 0, {-20, 90, 20, 130}},
		{{0, 10, 0, 20}, 1, {0, 10, 0, 20}},
		{{10, 10, 90, 80}, 1, {10, 10, 90, 80}},
		{{-10, -10, 110, 110}, 1, {0, 0, 100, 100}},
		{{50, 50, 50, 250}, 1, {50, 50, 50, 100}},
	};
	for (const ClipCase &c : cases)
	{
		LineClip clip(0, 100, 0, 100);
		double v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
		EXPECT_EQ(clip.clipLine(v[0], v[1], v[2], v[3]), c.result) << c.in[0] << "," << c.in[1];
		for (int i = 0; i < 4; ++i)
			EXPECT_NEAR(v[i], c.out[i], 1e-9) << "case " << c.in[0] << "," << c.in[1] << " value " << i;
	}
}
