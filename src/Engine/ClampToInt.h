#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Orvane
{

/// Narrows a sum worked out in wide integers to the int range, stopping at its ends
/// rather than wrapping round.
inline int clampToInt(int64_t value)
{
	return int(std::min<int64_t>(std::max<int64_t>(value, INT_MIN), INT_MAX));
}

}
