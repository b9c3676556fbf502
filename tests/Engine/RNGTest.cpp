/*
 * Checks the random generator through its one global state, which setSeed writes, getSeed reads
 * and next advances. Some tests replay a seed to compare a derived result with the raw output, and
 * a named SeedGuard local puts the old state back when a test ends.
 */
#include <gtest/gtest.h>
#include "Engine/RNG.h"

using namespace Orvane;

namespace
{
struct SeedGuard
{
	uint64_t saved = RNG::getSeed();
	~SeedGuard() { RNG::setSeed(saved); }
};
}

TEST(RNG, StepFromOne)
{
	SeedGuard guard;
	RNG::setSeed(1);
	uint64_t out = RNG::next();
	EXPECT_EQ(RNG::getSeed(), 33554433ULL);
	// The output is the new state times a constant, wrapped to 64 bits, while getSeed returns the
	// state before that multiplication, here 2^25 + 1.
	EXPECT_EQ(out, 33554433ULL * 2685821657736338717ULL);
}

TEST(RNG, GenerateRanges)
{
	SeedGuard guard;
	RNG::setSeed(12345);
	for (int i = 0; i < 1000; ++i)
	{
		int v = RNG::generate(-3, 3);
		EXPECT_GE(v, -3);
		EXPECT_LE(v, 3);
	}
	uint64_t before = RNG::getSeed();
	EXPECT_EQ(RNG::generate(5, 5), 5);
	// A range of one value still uses up a step.
	EXPECT_NE(RNG::getSeed(), before);
	// The full 32-bit range must not overflow its width.
	RNG::generate(INT32_MIN, INT32_MAX);
}

TEST(RNG, GenerateMatchesModulo)
{
	SeedGuard guard;
	RNG::setSeed(99);
	uint64_t out = RNG::next();
	RNG::setSeed(99);
	EXPECT_EQ(RNG::generate(10, 19), 10 + static_cast<int>(out % 10));
}

TEST(RNG, ReversedRangeGivesMin)
{
	SeedGuard guard;
	RNG::setSeed(7);
	EXPECT_EQ(RNG::generate(10, 3), 10);
	EXPECT_EQ(RNG::generate(0, -1), 0);
}

TEST(RNG, PercentBounds)
{
	SeedGuard guard;
	RNG::setSeed(4242);
	for (int i = 0; i < 200; ++i)
	{
		EXPECT_FALSE(RNG::percent(0));
		EXPECT_TRUE(RNG::percent(100));
	}
	RNG::setSeed(77);
	uint64_t out = RNG::next();
	RNG::setSeed(77);
	EXPECT_EQ(RNG::percent(50), static_cast<int>(out % 100) < 50);
}

TEST(RNG, RealScaling)
{
	EXPECT_DOUBLE_EQ(RNG::scaleReal(1ULL << 63, 0.0, 1.0), 0.5);
	EXPECT_DOUBLE_EQ(RNG::scaleReal(0, 2.0, 4.0), 2.0);
	SeedGuard guard;
	RNG::setSeed(5);
	for (int i = 0; i < 100; ++i)
	{
		double v = RNG::generateReal(-1.0, 1.0);
		EXPECT_GE(v, -1.0);
		EXPECT_LE(v, 1.0);
	}
}

TEST(RNG, ZeroStateStaysZero)
{
	SeedGuard guard;
	RNG::setSeed(0);
	// A zero state yields 0, and 3 + 0 % 7 = 3.
	EXPECT_EQ(RNG::generate(3, 9), 3);
	EXPECT_EQ(RNG::getSeed(), 0u);
}
