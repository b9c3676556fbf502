#pragma once
#include <cmath>
#include <limits>

namespace Orvane
{

/// Whether two values differ by at most the double epsilon (2 to the power -52), whatever
/// their size. Never for a value that is not a number.
inline bool nearlyEqual(double a, double b)
{
	return std::fabs(a - b) <= std::numeric_limits<double>::epsilon();
}

}
