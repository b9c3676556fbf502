#pragma once
#include <cstdint>

namespace Orvane
{

/// The one random generator of the game: xorshift64*, seeded from the clock at start-up
/// and saved with the campaign so that a loaded game continues the same sequence.
namespace RNG
{
	/// One step of the generator: advances the state and returns the scrambled output.
	uint64_t next();
	/// An integer from min to max, both included. A reversed range gives min.
	int generate(int min, int max);
	/// A real number from min up to max.
	double generateReal(double min, double max);
	/// True with a chance of value percent.
	bool percent(int value);
	uint64_t getSeed();
	void setSeed(uint64_t state);
	/// Maps one generator output onto [min, max) as generateReal does.
	double scaleReal(uint64_t output, double min, double max);
}

}
