#include <benchmark/benchmark.h>
#include <chrono>
#include "Resources/Video/FlcDecoder.h"
#include "fixtures/FlcWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

const int Width = 320, Height = 200, Frames = 600;

/// A 600-frame animation: a scrolling gradient, a bouncing box and a noisy band, with
/// the palette turning every 50 frames.
std::string makeVideo()
{
	FlcWriter writer(Width, Height, 40);
	std::vector<uint8_t> pixels(static_cast<size_t>(Width) * Height);
	uint32_t seed = 1;
	for (int f = 0; f < Frames; ++f)
	{
		for (int y = 0; y < Height; ++y)
			for (int x = 0; x < Width; ++x)
				pixels[y * Width + x] = static_cast<uint8_t>((x + f) / 8 + y / 25 * 16);
		const int bx = (f * 3) % (Width - 40), by = (f * 2) % (Height - 30);
		for (int y = by; y < by + 30; ++y)
			for (int x = bx; x < bx + 40; ++x)
				pixels[y * Width + x] = 250;
		for (int y = 180; y < 190; ++y)
			for (int x = 0; x < Width; ++x)
				pixels[y * Width + x] = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
		std::vector<FlcColour> colours;
		if (f % 50 == 0)
			for (int i = 0; i < 256; ++i)
				colours.push_back({static_cast<uint8_t>(i + f), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)});
		writer.picture(pixels, colours);
	}
	return writer.str();
}

void BM_FlcDecode320x200(benchmark::State &state)
{
	const std::string video = makeVideo();
	FlcDecoder decoder(video, "bench.flc");
	std::chrono::steady_clock::duration spent{};
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		decoder.rewind();
		for (int f = 0; f < Frames; ++f)
			decoder.readFrame();
		benchmark::DoNotOptimize(decoder.getPixels().data());
		spent += std::chrono::steady_clock::now() - start;
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(video.size()));
	state.counters["us_per_frame"] =
		std::chrono::duration<double, std::micro>(spent).count() / (static_cast<double>(state.iterations()) * Frames);
	state.counters["file_bytes"] = static_cast<double>(video.size());
}

}

BENCHMARK(BM_FlcDecode320x200)->Unit(benchmark::kMillisecond);
