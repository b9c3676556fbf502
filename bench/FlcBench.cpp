// Decoding speed of whole films: a synthetic FLC whose every pixel changes each frame
// (word delta), and the sample data's introduction (an FLI, byte delta).
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include "Resources/Video/FlcDecoder.h"
#include "fixtures/FlcWriter.h"
#include "fixtures/IntroWriter.h"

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

/// The sample introduction's bytes, written to a scratch folder and read back.
std::string sampleIntro()
{
	namespace fs = std::filesystem;
	const fs::path folder = fs::temp_directory_path() / ("orvane-flcbench-" + std::to_string(getpid()));
	writeIntroFilm(folder.string());
	std::ifstream in(folder / "UFOINTRO" / "UFOINT.FLI", std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	fs::remove_all(folder);
	return bytes.str();
}

/// Decodes every frame of the film per iteration; reports microseconds per frame.
void decodeAll(benchmark::State &state, const std::string &video, const std::string &name)
{
	FlcDecoder decoder(video, name);
	const int frames = decoder.getFrames();
	std::chrono::steady_clock::duration spent{};
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		decoder.rewind();
		for (int f = 0; f < frames; ++f)
			decoder.readFrame();
		benchmark::DoNotOptimize(decoder.getPixels().data());
		spent += std::chrono::steady_clock::now() - start;
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(video.size()));
	state.counters["us_per_frame"] =
		std::chrono::duration<double, std::micro>(spent).count() / (static_cast<double>(state.iterations()) * frames);
	state.counters["file_bytes"] = static_cast<double>(video.size());
	state.counters["frames"] = frames;
}

void BM_FlcDecode320x200(benchmark::State &state)
{
	decodeAll(state, makeVideo(), "bench.flc");
}

void BM_FlcDecodeSampleIntro(benchmark::State &state)
{
	decodeAll(state, sampleIntro(), "UFOINT.FLI");
}

}

BENCHMARK(BM_FlcDecode320x200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlcDecodeSampleIntro)->Unit(benchmark::kMillisecond);
