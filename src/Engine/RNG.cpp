#include "RNG.h"
#include "Logger.h"
#include <ctime>

namespace Orvane
{
namespace RNG
{

namespace
{
	uint64_t state = static_cast<uint64_t>(std::time(nullptr));
	const uint64_t MULTIPLIER = 2685821657736338717ULL;
}

uint64_t next()
{
	state ^= state >> 12;
	state ^= state << 25;
	state ^= state >> 27;
	return state * MULTIPLIER;
}

int generate(int min, int max)
{
	uint64_t output = next();
	if (max < min)
	{
		// Rule data can ask for this; the range is empty, so the lower bound is the answer.
		Log(LOG_WARNING) << "RNG::generate called with max " << max << " below min " << min;
		return min;
	}
	// Width in 64 bits so that the full 32-bit range does not overflow.
	uint64_t n = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min) + 1);
	return static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(output % n)));
}

double scaleReal(uint64_t output, double min, double max)
{
	long double u = static_cast<long double>(output);
	return static_cast<double>(min + u / (18446744073709551616.0L / (static_cast<long double>(max) - min)));
}

double generateReal(double min, double max)
{
	return scaleReal(next(), min, max);
}

bool percent(int value)
{
	return generate(0, 99) < value;
}

uint64_t getSeed()
{
	return state;
}

void setSeed(uint64_t newState)
{
	state = newState;
}

}
}
