/*
 * Checks nearlyEqual on pairs at and just beyond its fixed tolerance of 2^-52. The sum 0.1 + 0.2
 * misses 0.3 by about 5.6e-17 and passes, while twice the tolerance fails.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Engine/NearlyEqual.h"

using namespace Orvane;

namespace
{

TEST(NearlyEqual, AllowsADifferenceOfTwoToTheMinus52AndNoMore)
{
	const double eps = std::ldexp(1.0, -52);
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const struct
	{
		double a, b;
		bool equal;
	} cases[] = {
		{0.0, 0.0, true},
		{0.1 + 0.2, 0.3, true},
		{0.0, eps, true},
		{1.0, 1.0 + eps, true},
		{0.0, 2 * eps, false},
		{0.0, 1e-10, false},
		// One unit of the last place above 1: the same tolerance, whatever the size.
		{2.0, 2.0 + 2 * eps, false},
		{1000.0, std::nextafter(1000.0, 2000.0), false},
		{1e20, 1e20, true},
		{nan, nan, false},
		{nan, 0.0, false},
	};
	for (const auto &c : cases)
	{
		// Both orders are tried, since the answer must not depend on which value comes first.
		EXPECT_EQ(nearlyEqual(c.a, c.b), c.equal) << c.a << " and " << c.b;
		EXPECT_EQ(nearlyEqual(c.b, c.a), c.equal) << c.b << " and " << c.a;
	}
}

}
