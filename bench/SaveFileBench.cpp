/*
 * Times writing a large campaign to disk and loading it back, both from the hand-written save and
 * from one the game has written. One Setup, made on first use and shared by the three benchmarks,
 * writes the rules and the save into a temporary folder and points the global options there. The
 * benchmarks call setup() while the arguments of load are evaluated, so the folder and the rules
 * exist before any campaign is read.
 */
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "fixtures/LargeCampaign.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{

struct Setup
{
	std::string root;
	std::unique_ptr<Ruleset> rules;
	Setup()
	{
		Logger::logThreshold = -1;
		// The process id keeps runs at the same time apart. File names are appended directly, so
		// the trailing slash is needed: process 4242 uses orvane-bench-save-4242/base.rul.
		root = (std::filesystem::temp_directory_path() / ("orvane-bench-save-" + std::to_string(getpid()))).string() + "/";
		std::filesystem::create_directories(root + "SoldierName");
		// The stream is a temporary that closes at the end of its statement, so the rules are
		// complete before loadFile reads them.
		std::ofstream(root + "base.rul") << largeCampaignRules();
		std::ofstream(root + "large.sav") << largeCampaignSave();
		Options::dataFolder = root;
		Options::userFolder = root;
		Options::searchFolders.clear();
		Options::newSeedOnLoad = false;
		rules = std::make_unique<Ruleset>();
		rules->loadFile(root + "base.rul");
	}
	~Setup()
	{
		rules.reset();
		std::error_code ignored;
		std::filesystem::remove_all(root, ignored);
	}
};

Setup &setup()
{
	static Setup instance;
	return instance;
}

void BM_SaveLargeCampaign(benchmark::State &state)
{
	Campaign campaign;
	campaign.load("large.sav", setup().rules.get());
	for (auto _ : state)
		campaign.save("out.sav");
	size_t soldiers = 0, crafts = 0;
	for (const Base *base : *campaign.getBases())
	{
		soldiers += base->getSoldiers()->size();
		crafts += base->getCrafts()->size();
	}
	state.counters["bases"] = static_cast<double>(campaign.getBases()->size());
	state.counters["soldiers"] = static_cast<double>(soldiers);
	state.counters["crafts"] = static_cast<double>(crafts);
	state.counters["ufos"] = static_cast<double>(campaign.getUfos()->size());
}
BENCHMARK(BM_SaveLargeCampaign)->Unit(benchmark::kMillisecond);

/// The file the game wrote itself, in its own block layout.
void BM_LoadLargeCampaign(benchmark::State &state)
{
	{
		Campaign campaign;
		campaign.load("large.sav", setup().rules.get());
		campaign.save("in.sav");
	}
	for (auto _ : state)
	{
		// A fresh campaign for each pass means that its construction and destruction are timed
		// along with the load.
		Campaign campaign;
		campaign.load("in.sav", setup().rules.get());
		benchmark::DoNotOptimize(campaign.getBases());
	}
}
BENCHMARK(BM_LoadLargeCampaign)->Unit(benchmark::kMillisecond);

/// The same campaign written by hand, in flow style: the YAML library's parser reads it.
void BM_LoadLargeHandWrittenCampaign(benchmark::State &state)
{
	for (auto _ : state)
	{
		Campaign campaign;
		campaign.load("large.sav", setup().rules.get());
		benchmark::DoNotOptimize(campaign.getBases());
	}
}
BENCHMARK(BM_LoadLargeHandWrittenCampaign)->Unit(benchmark::kMillisecond);

}
