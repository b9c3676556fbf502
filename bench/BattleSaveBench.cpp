// The battle's record in the save, on the fixture's large town (6,000 cells in use, 34
// units, 200 items, 100 route nodes): written into an emitter as the campaign's writer
// does, and read back from its text, parse included.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Battlefield.h"
#include "Campaign/BlockReader.h"
#include "Campaign/SaveNode.h"
#include "Engine/Logger.h"
#include "BenchBattleData.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

BattleFixture &town()
{
	static std::unique_ptr<BattleFixture> fixture;
	if (!fixture)
	{
		fixture = std::make_unique<BattleFixture>(battleBenchFolder());
		fixture->large();
	}
	return *fixture;
}

/// The record's text, its last line ended as a save file ends it.
std::string saved(const Battlefield &battle)
{
	YAML::Emitter out;
	battle.save(out);
	return std::string(out.c_str(), out.size()) + "\n";
}

/// Whether the text goes the fast way, as a battle save should: a fall back to the YAML
/// library would only show as a slower figure.
bool readFast(benchmark::State &state, const std::string &text)
{
	std::vector<SaveNode> documents;
	if (BlockReader::read(text, 1, documents))
		return true;
	state.SkipWithError("the block reader declines the battle's record");
	return false;
}

void BM_SaveLargeBattle(benchmark::State &state)
{
	const Battlefield &battle = town().battle();
	size_t bytes = 0;
	for (auto _ : state)
	{
		YAML::Emitter out;
		battle.save(out);
		bytes = out.size();
		benchmark::DoNotOptimize(out.c_str());
	}
	state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SaveLargeBattle)->Unit(benchmark::kMillisecond);

void BM_LoadLargeBattle(benchmark::State &state)
{
	BattleFixture &fixture = town();
	const std::string text = saved(fixture.battle());
	if (!readFast(state, text))
		return;
	for (auto _ : state)
	{
		// As the campaign's loader reads a save: one pass of the parser into a tree.
		const std::vector<SaveNode> documents = parseDocuments(text, "bench", 1, 1);
		auto battle = std::make_unique<Battlefield>();
		battle->load(documents.at(0), fixture.rules(), fixture.campaign());
		// The sets stay loaded for the fixture's own battle.
		battle->releaseSharedDataSets(fixture.battle());
		benchmark::DoNotOptimize(battle.get());
	}
}
BENCHMARK(BM_LoadLargeBattle)->Unit(benchmark::kMillisecond);

/// The parse alone, for the share of the load that is the reading of the text.
void BM_ParseLargeBattle(benchmark::State &state)
{
	const std::string text = saved(town().battle());
	if (!readFast(state, text))
		return;
	for (auto _ : state)
		benchmark::DoNotOptimize(parseDocuments(text, "bench", 1, 1));
}
BENCHMARK(BM_ParseLargeBattle)->Unit(benchmark::kMillisecond);

}
