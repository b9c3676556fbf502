// Ten seconds of music through the OPL2 model, chip for chip against the emulators of the
// AdPlug library when it is installed (they serve only as yardsticks here).
#include <benchmark/benchmark.h>
#include "Resources/Audio/OplEmulator.h"
#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#ifdef ORVANE_BENCH_ADPLUG
#include <adplug/emuopl.h>
#include <adplug/kemuopl.h>
#include <adplug/nemuopl.h>
#include <adplug/temuopl.h>
#include <adplug/wemuopl.h>
#endif

using namespace Orvane;

namespace
{

const int RATE = 44100;
const int FRAMES = 10 * RATE;
const int CHUNK = 629;         // one driver tick of output at 44100 Hz
const int NOTE_FRAMES = 11025; // notes change four times a second
const int OFFSET[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
const int NUMBERS[12] = {363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647, 686};

typedef std::function<void(int, int)> Writer;

void setUp(const Writer &write, int voices)
{
	for (int r = 1; r <= 244; ++r)
		write(r, 0);
	write(0x01, 0x20);
	write(0xBD, 0xC0);
	for (int v = 0; v < voices; ++v)
	{
		const int m = OFFSET[v];
		write(0x20 + m, 0x61); // vibrato, sustained
		write(0x23 + m, 0xA1); // tremolo, sustained
		write(0x40 + m, 0x1C);
		write(0x43 + m, 0x04);
		write(0x60 + m, 0xF3);
		write(0x63 + m, 0xD4);
		write(0x80 + m, 0x35);
		write(0x83 + m, 0x46);
		write(0xE0 + m, 0x00);
		write(0xE3 + m, 0x01);
		write(0xC0 + v, 0x06); // FM, feedback 3
	}
}

void notes(const Writer &write, int voices, int round)
{
	for (int v = 0; v < voices; ++v)
	{
		const int number = NUMBERS[(v * 5 + round * 7) % 12];
		const int block = 2 + (v + round) % 4;
		write(0xB0 + v, (block << 2) | (number >> 8)); // key off first
		write(0xA0 + v, number & 0xFF);
		write(0xB0 + v, 0x20 | (block << 2) | (number >> 8));
	}
}

/// Plays the register stream: render(buffer, frames) fills interleaved stereo.
void play(const Writer &write, const std::function<void(int16_t *, int)> &render, int voices)
{
	std::vector<int16_t> buffer(2 * CHUNK);
	setUp(write, voices);
	int round = 0;
	int nextNotes = 0;
	for (int done = 0; done < FRAMES; done += CHUNK)
	{
		if (done >= nextNotes)
		{
			notes(write, voices, round++);
			nextNotes += NOTE_FRAMES;
		}
		const int n = std::min(CHUNK, FRAMES - done);
		render(buffer.data(), n);
		benchmark::DoNotOptimize(buffer.data());
	}
}

std::map<std::string, double> &results()
{
	static std::map<std::string, double> r;
	return r;
}

double threadSeconds()
{
	timespec t;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return t.tv_sec + t.tv_nsec * 1e-9;
}

/// Runs the whole ten seconds per iteration and reports nanoseconds per stereo sample, from
/// the fastest iteration's processor time: the machine may be shared, and other work only
/// ever slows a run down.
void measure(benchmark::State &state, const std::string &name, const std::function<void()> &once)
{
	double best = 1e30;
	for (auto _ : state)
	{
		const double start = threadSeconds();
		once();
		best = std::min(best, threadSeconds() - start);
	}
	const double ns = best * 1e9 / FRAMES;
	state.counters["ns_per_sample"] = ns;
	const std::string key = name + "/" + std::to_string(state.range(0));
	results()[key] = ns;
}

void oursStereo(benchmark::State &state)
{
	const int voices = static_cast<int>(state.range(0));
	measure(state, "ours stereo", [voices]() {
		auto left = OplEmulator::create(RATE);
		auto right = OplEmulator::create(RATE);
		play([&](int r, int v) { left->write(r, v); right->write(r, v); },
			[&](int16_t *buffer, int frames) {
				left->update(buffer, 2 * frames, 1.0f);
				right->update(buffer + 1, 2 * frames, 1.0f);
			},
			voices);
	});
}

void oursOneChip(benchmark::State &state)
{
	const int voices = static_cast<int>(state.range(0));
	measure(state, "ours one chip", [voices]() {
		auto chip = OplEmulator::create(RATE);
		play([&](int r, int v) { chip->write(r, v); },
			[&](int16_t *buffer, int frames) { chip->update(buffer, 2 * frames, 1.0f); }, voices);
	});
}

BENCHMARK(oursStereo)->Arg(9)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(oursOneChip)->Arg(9)->Arg(3)->Unit(benchmark::kMillisecond);

#ifdef ORVANE_BENCH_ADPLUG
/// One chip of one of the library's emulators, fed the same register stream as ours.
void theirs(benchmark::State &state, const std::string &name, const std::function<Copl *()> &make)
{
	const int voices = static_cast<int>(state.range(0));
	measure(state, name, [&]() {
		std::unique_ptr<Copl> opl(make());
		opl->init();
		play([&](int r, int v) { opl->write(r, v); },
			[&](int16_t *buffer, int frames) { opl->update(buffer, frames); }, voices);
	});
}

// Chip for chip: each renders mono where it can, and CEmuopl is told it is a single OPL2
// (otherwise it renders a second, silent chip beside the first).
const struct Comparator
{
	const char *name;
	std::function<Copl *()> make;
} COMPARATORS[] = {
	{"CEmuopl", []() -> Copl * {
		 CEmuopl *opl = new CEmuopl(RATE, true, false);
		 opl->settype(Copl::TYPE_OPL2);
		 return opl;
	 }},
	{"CKemuopl", []() -> Copl * { return new CKemuopl(RATE, true, false); }},
	{"CTemuopl", []() -> Copl * { return new CTemuopl(RATE, true, false); }},
	{"CWemuopl", []() -> Copl * { return new CWemuopl(RATE, true, false); }},
	// Always renders stereo, from one chip.
	{"CNemuopl", []() -> Copl * { return new CNemuopl(RATE); }},
};

const bool registered = [] {
	for (const Comparator &c : COMPARATORS)
	{
		const std::string name = c.name;
		auto make = c.make;
		benchmark::RegisterBenchmark(name.c_str(), [name, make](benchmark::State &state) { theirs(state, name, make); })
			->Arg(9)
			->Arg(3)
			->Unit(benchmark::kMillisecond);
	}
	return true;
}();
#endif

/// Prints the comparison once every benchmark has run: one chip of ours against one chip
/// of each library emulator, as our time over theirs (below 1: ours is faster). The two
/// chips of the driver's stereo output are shown alone.
struct Summary
{
	Summary()
	{
		results(); // built first, so that it outlives this object
	}
	~Summary()
	{
		if (results().empty())
			return;
		std::printf("\nns per sample, one chip (10 s at %d Hz); ratio = our time / theirs\n", RATE);
		for (const char *voices : {"9", "3"})
		{
			const std::string suffix = std::string("/") + voices;
			auto find = [&](const std::string &name) {
				auto i = results().find(name + suffix);
				return i == results().end() ? 0.0 : i->second;
			};
			const double ours = find("ours one chip");
			std::printf("  %s voices: ours %.2f (the driver's two chips for stereo: %.2f)\n", voices, ours,
				find("ours stereo"));
			for (const auto &r : results())
			{
				if (r.first.size() <= suffix.size() || r.first.compare(r.first.size() - suffix.size(), suffix.size(), suffix) != 0)
					continue;
				const std::string name = r.first.substr(0, r.first.size() - suffix.size());
				if (name.compare(0, 4, "ours") == 0)
					continue;
				std::printf("    %-10s %8.2f   ratio %.2f\n", name.c_str(), r.second, r.second > 0 ? ours / r.second : 0.0);
			}
		}
	}
} summary;

}
