#include <benchmark/benchmark.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Resources/KeruResourcePack.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

/// The sample data folder, written once below the temporary folder; removed at exit.
std::string samplePath;

const std::string &sampleFolder()
{
	if (samplePath.empty())
	{
		samplePath = (std::filesystem::temp_directory_path() / ("orvane-bench-sample-" + std::to_string(getpid()))).string() + "/";
		Fixtures::writeSampleData(samplePath);
	}
	return samplePath;
}

void removeSample()
{
	std::error_code ignored;
	if (!samplePath.empty())
		std::filesystem::remove_all(samplePath, ignored);
}

/// The whole pack from the sample folder, as the start-up loads it (log lines off).
void loadSamplePack(benchmark::State &state, bool audio)
{
	Options::dataFolder = sampleFolder();
	Options::searchFolders.clear();
	Logger::logThreshold = LOG_WARNING;
	Logger::logFilePath() = "/dev/null";
	if (audio)
	{
		setenv("SDL_AUDIODRIVER", "dummy", 0);
		if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0)
		{
			state.SkipWithError("no audio device");
			return;
		}
	}
	Options::audioMuted = !audio;
	for (auto _ : state)
	{
		KeruResourcePack pack({}, {});
		benchmark::DoNotOptimize(pack.getSurface("GEOBORD.SCR"));
	}
	if (audio)
	{
		Mix_CloseAudio();
		SDL_Quit();
	}
}

void BM_LoadSampleFolder(benchmark::State &state)
{
	loadSamplePack(state, true);
}

void BM_LoadSampleFolderMuted(benchmark::State &state)
{
	loadSamplePack(state, false);
}

BENCHMARK(BM_LoadSampleFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSampleFolderMuted)->Unit(benchmark::kMillisecond);

/// Removes the folder once every benchmark has run.
struct Cleanup
{
	~Cleanup() { removeSample(); }
} cleanup;

}
