#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvane
{

/// Whether two values differ only by rounding: by at most one unit of the last place of the
/// larger (of 1 near zero). Never for a value that is not a number.
inline bool nearlyEqual(double a, double b)
{
	return std::fabs(a - b) <= std::numeric_limits<double>::epsilon() * std::max({1.0, std::fabs(a), std::fabs(b)});
}

}
