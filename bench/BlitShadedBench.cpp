#include <benchmark/benchmark.h>
#include "Engine/Surface.h"

using namespace Orvane;

// A 32 x 40 unit sprite shaded onto a 320 x 200 view, half of it off the view's edge.
static void BM_BlitShaded(benchmark::State &state)
{
	Surface sprite(32, 40);
	for (int y = 0; y < 40; ++y)
		for (int x = 0; x < 32; ++x)
			sprite.setPixel(x, y, static_cast<Uint8>((x + y) % 3 == 0 ? 0 : 0x20 | (x % 16)));
	Surface view(320, 200);
	const int newColor = static_cast<int>(state.range(0));
	for (auto _ : state)
	{
		sprite.blitShaded(&view, 100, 90, 2, false, newColor);
		sprite.blitShaded(&view, 304, 180, 2, false, newColor);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_BlitShaded)->Arg(0)->Arg(4);
