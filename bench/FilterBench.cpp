// Display filters on UI-like frames: ms per frame and output pixels per second, beside a
// memset of the output size (the memory-write limit) and plain pixel repetition. Each
// filter row also gives its time over that memset's ("x_memset").
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>
#include "Engine/Filters/HqxFilter.h"
#include "Engine/Filters/ScaleFilter.h"

using namespace Orvane;

namespace
{

/// A frame like the game's screens: a stepped gradient background, framed windows with
/// rows of small glyphs, and a noisy picture area.
std::vector<uint8_t> uiFrame(int width, int height)
{
	// The generator below is a xorshift with a fixed start, so each run measures the same picture.
	// The start must not be zero, or the shifts and xors would give zero for ever.
	std::vector<uint8_t> frame(size_t(width) * height);
	uint32_t state = 2463534242u;
	auto next = [&]() {
		state ^= state << 13;
		state ^= state >> 17;
		state ^= state << 5;
		return state;
	};
	// The background index goes from 16 at the top to 31 at the bottom: with a height of 200, row
	// 100 gets 16 + 1600 / 200 = 24.
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
			frame[size_t(y) * width + x] = uint8_t(16 + y * 16 / height);
	// Clips at the right and bottom edges only, so x0 and y0 must not be negative.
	auto rect = [&](int x0, int y0, int w, int h, uint8_t colour) {
		for (int y = y0; y < y0 + h && y < height; ++y)
			for (int x = x0; x < x0 + w && x < width; ++x)
				frame[size_t(y) * width + x] = colour;
	};
	// Layout unit: 1 for a width of 320, 2 for 640. Below 320 it is 0 and only the gradient is
	// drawn. The glyph and picture loops do not clip, so the height must be at least 195 * s; the
	// picture area comes last and covers the windows from row 150 * s down.
	const int s = width / 320;
	// Two windows with a border and lines of text.
	for (int w = 0; w < 2; ++w)
	{
		const int x0 = (20 + w * 150) * s, y0 = (20 + w * 30) * s, ww = 130 * s, wh = 150 * s;
		rect(x0, y0, ww, wh, 200);
		rect(x0 + 2 * s, y0 + 2 * s, ww - 4 * s, wh - 4 * s, 210);
		for (int line = 0; line < 12; ++line)
			for (int c = 0; c < 18; ++c)
			{
				// One draw makes one glyph of 5 by 7 dots. That is 35 dots for 32 bits, so the
				// last three take bits 0 to 2 again. Each dot is s by s pixels, which gives both
				// frame sizes the same text, only larger in the second.
				const uint32_t glyph = next();
				for (int gy = 0; gy < 7 * s; ++gy)
					for (int gx = 0; gx < 5 * s; ++gx)
						if ((glyph >> (((gy / s) * 5 + gx / s) % 32)) & 1)
							frame[size_t(y0 + 6 * s + line * 11 * s + gy) * width + x0 + 6 * s + c * 6 * s + gx] =
								uint8_t(240 + line % 4);
			}
	}
	// A picture area of mixed colours, like terrain.
	for (int y = 150 * s; y < 195 * s; ++y)
		for (int x = 10 * s; x < 310 * s; ++x)
			frame[size_t(y) * width + x] = uint8_t(64 + next() % 8 + (x / (8 * s)) % 4 * 8);
	return frame;
}

// Each channel multiplies the index by an odd number modulo 256, so no two entries share a colour.
// Packed as 0x00RRGGBB: entry 1 is 37, 91, 53, or 0x255B35.
std::vector<uint32_t> palette()
{
	std::vector<uint32_t> colours(256);
	for (int i = 0; i < 256; ++i)
		colours[i] = uint32_t(((i * 37) & 0xFF) << 16 | ((i * 91) & 0xFF) << 8 | ((i * 13 + 40) & 0xFF));
	return colours;
}

// One picture in two forms, palette indexes and 32-bit colours, so that the 1-byte and 4-byte rows
// work on the same pixels.
struct Frame
{
	int width, height;
	std::vector<uint8_t> indexes;
	std::vector<uint32_t> colours;
};

// Both frames are built on the first call and kept, while the colours are filled in when a frame
// is first asked for. A width other than 320 gets the 640 frame. Callers fetch the frame before
// their timing loop, which keeps this work out of the results.
const Frame &frame(int width)
{
	static Frame small{320, 200, uiFrame(320, 200), {}}, large{640, 400, uiFrame(640, 400), {}};
	Frame &f = width == 320 ? small : large;
	if (f.colours.empty())
	{
		const std::vector<uint32_t> pal = palette();
		for (uint8_t i : f.indexes)
			f.colours.push_back(pal[i]);
	}
	return f;
}

void report(benchmark::State &state, const Frame &f, int factor, int bytesPerPixel)
{
	// The rate counter scales one iteration's pixels by the iteration count itself, so it gets a
	// single frame: 320x200 at factor 2 is 256,000. The byte total has to be multiplied here,
	// which is why this runs after the loop, when the count is complete.
	const double outPixels = double(f.width) * f.height * factor * factor;
	state.counters["outPix/s"] = benchmark::Counter(outPixels, benchmark::Counter::kIsIterationInvariantRate);
	state.SetBytesProcessed(int64_t(state.iterations() * outPixels * bytesPerPixel));
}

/// The fastest of a few memsets of an output of that size, in seconds.
double memsetSeconds(size_t bytes)
{
	// The vector zeroes its bytes, so the memory has already been written once before the first
	// timed memset.
	std::vector<uint8_t> out(bytes);
	double best = 1e30;
	for (int i = 0; i < 50; ++i)
	{
		const auto start = std::chrono::steady_clock::now();
		std::memset(out.data(), i, out.size());
		// Makes the compiler treat the buffer as read, or it could drop the memset as a dead
		// store.
		benchmark::ClobberMemory();
		best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
	}
	return best;
}

/// Runs one filter call per iteration and reports its mean time over the memset's.
template <typename Call>
void timed(benchmark::State &state, size_t outBytes, Call call)
{
	// Time is summed by hand because the ratio needs it inside this function, before the library
	// works out its own figures.
	std::chrono::steady_clock::duration spent{};
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		call();
		benchmark::ClobberMemory();
		spent += std::chrono::steady_clock::now() - start;
	}
	const double mean = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
	// The memset runs after the loop, outside the measured iterations. A mean is divided by a best
	// time: 2 ms over 0.5 ms gives 4.
	state.counters["x_memset"] = mean / memsetSeconds(outBytes);
}

// Arguments: source width (320 or 640), factor, bytes per pixel.

void Memset(benchmark::State &state)
{
	// Only the frame's size is used: 320x200 at factor 3 and 4 bytes fills 2,304,000 bytes.
	const Frame &f = frame(int(state.range(0)));
	const int k = int(state.range(1)), bpp = int(state.range(2));
	std::vector<uint8_t> out(size_t(f.width) * f.height * k * k * bpp);
	for (auto _ : state)
	{
		std::memset(out.data(), int(state.iterations() & 0xFF), out.size());
		benchmark::ClobberMemory();
	}
	report(state, f, k, bpp);
}

// Widens each source row once, then copies the finished row k - 1 times. dst must hold width * k
// by height * k pixels and not overlap src. With width 320 and k 3, source row 1 starts at 3 * 960
// = 2880, and its pixel 5 fills columns 15 to 17.
template <typename T>
void repeat(const T *src, int width, int height, T *dst, int k)
{
	const size_t outWidth = size_t(width) * k;
	for (int y = 0; y < height; ++y)
	{
		T *row = dst + size_t(y) * k * outWidth;
		const T *in = src + size_t(y) * width;
		for (int x = 0; x < width; ++x)
			for (int i = 0; i < k; ++i)
				row[x * k + i] = in[x];
		for (int i = 1; i < k; ++i)
			std::memcpy(row + i * outWidth, row, outWidth * sizeof(T));
	}
}

void Nearest(benchmark::State &state)
{
	const Frame &f = frame(int(state.range(0)));
	const int k = int(state.range(1)), bpp = int(state.range(2));
	std::vector<uint8_t> out(size_t(f.width) * f.height * k * k * bpp);
	for (auto _ : state)
	{
		// The byte buffer is sized for either depth; a depth other than 1 is handled as 32-bit.
		if (bpp == 1)
			repeat(f.indexes.data(), f.width, f.height, out.data(), k);
		else
			repeat(f.colours.data(), f.width, f.height, reinterpret_cast<uint32_t *>(out.data()), k);
		benchmark::ClobberMemory();
	}
	report(state, f, k, bpp);
}

void Scale(benchmark::State &state)
{
	const Frame &f = frame(int(state.range(0)));
	const int k = int(state.range(1)), bpp = int(state.range(2));
	std::vector<uint8_t> out(size_t(f.width) * f.height * k * k * bpp);
	const void *src = bpp == 1 ? static_cast<const void *>(f.indexes.data()) : f.colours.data();
	// A factor other than 2 or 3 selects the 4x filter.
	auto filter = k == 2 ? ScaleFilter::scale2x : k == 3 ? ScaleFilter::scale3x : ScaleFilter::scale4x;
	timed(state, out.size(), [&] {
		// Pitches are in bytes: width 320, factor 2 and 4 bytes give 2560 for the output and 1280
		// for the source.
		filter(out.data(), unsigned(f.width * k * bpp), src, unsigned(f.width * bpp), unsigned(bpp), unsigned(f.width),
			unsigned(f.height));
	});
	report(state, f, k, bpp);
}

void Hq(benchmark::State &state)
{
	// Done ahead of the timed calls, so the table's cost is not counted as filtering.
	HqxFilter::initYuvTable();
	const Frame &f = frame(int(state.range(0)));
	const int k = int(state.range(1));
	std::vector<uint32_t> out(size_t(f.width) * f.height * k * k);
	auto filter = k == 2 ? HqxFilter::hq2x : k == 3 ? HqxFilter::hq3x : HqxFilter::hq4x;
	// Source comes first and output second, the reverse of the ScaleFilter call; the pitches are
	// in bytes here too.
	timed(state, out.size() * sizeof(uint32_t),
		[&] { filter(f.colours.data(), f.width * 4, out.data(), f.width * k * 4, f.width, f.height); });
	report(state, f, k, 4);
}

// Gives 12 rows with the 8-bit depth and 6 without. Hq goes without because it reads 32-bit
// colours only and ignores the third argument.
void sizes(benchmark::internal::Benchmark *b, bool with8Bit)
{
	b->Unit(benchmark::kMillisecond);
	for (int width : {320, 640})
		for (int k : {2, 3, 4})
		{
			if (with8Bit)
				b->Args({width, k, 1});
			b->Args({width, k, 4});
		}
}

}

BENCHMARK(Memset)->Apply([](benchmark::internal::Benchmark *b) { sizes(b, true); });
BENCHMARK(Nearest)->Apply([](benchmark::internal::Benchmark *b) { sizes(b, true); });
BENCHMARK(Scale)->Apply([](benchmark::internal::Benchmark *b) { sizes(b, true); });
BENCHMARK(Hq)->Apply([](benchmark::internal::Benchmark *b) { sizes(b, false); });
