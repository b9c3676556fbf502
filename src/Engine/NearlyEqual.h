#pragma once
#include <cmath>

namespace Orvane
{

/// True when the two reals differ by at most 2^-52.
inline bool nearlyEqual(double a, double b)
{
	return std::fabs(a - b) <= 2.220446049250313e-16;
}

}
