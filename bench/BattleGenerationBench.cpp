#include <benchmark/benchmark.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <unistd.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/MapGen/BattleMapGenerator.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/Ufo.h"
#include "Engine/Logger.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleTerrain.h"
#include "Rules/RuleUfo.h"
#include "Rules/Ruleset.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

/// Every allocation of the process, so that a run can show how many it made. The
/// replacements pair malloc with free, which the compiler cannot see through.
static std::atomic<long> allocations{0};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(size_t size)
{
	++allocations;
	if (void *p = std::malloc(size == 0 ? 1 : size))
		return p;
	throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
	std::free(p);
}

void operator delete(void *p, size_t) noexcept
{
	std::free(p);
}
#pragma GCC diagnostic pop

namespace
{

std::string samplePath;

const std::string &sampleFolder()
{
	if (samplePath.empty())
	{
		samplePath = (std::filesystem::temp_directory_path() / ("orvane-bench-maps-" + std::to_string(getpid()))).string() + "/";
		Fixtures::writeSampleData(samplePath);
	}
	return samplePath;
}

struct Cleanup
{
	~Cleanup()
	{
		std::error_code ignored;
		if (!samplePath.empty())
			std::filesystem::remove_all(samplePath, ignored);
	}
} cleanup;

/// The map of a terror ship's landing: 60 x 60 x 4 on the forest, 36 cells, the UFO and the
/// Kestrel. With the tile sets kept loaded between runs (as a campaign's next battles find
/// them) or read again each time.
void assembleTerrorShip(benchmark::State &state, bool keepSets)
{
	Logger::logThreshold = LOG_WARNING;
	Logger::logFilePath() = "/dev/null";
	Fixtures::BattleFixture fixture(sampleFolder());
	Ruleset &rules = fixture.rules();
	Ufo ufo(rules.getUfo("STR_TERROR_SHIP"));
	Craft craft(rules.getCraft("STR_KESTREL"), nullptr, 1);
	RuleTerrain *forest = rules.getTerrain("FOREST");
	long made = 0, runs = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		auto *battle = new Battlefield();
		fixture.campaign().setBattle(battle);
		battle->setMissionType("STR_UFO_GROUND_ASSAULT");
		battle->initMap(60, 60, 4);
		if (keepSets)
		{
			// What the old battle unloaded.
			for (RuleTerrain *t : {forest, ufo.getRules()->getBattlescapeTerrainData(),
					 craft.getRules()->getBattlescapeTerrainData()})
			{
				for (MapDataSet *set : t->getMapDataSets())
					set->loadData();
			}
		}
		BattleMapGenerator generator(rules, fixture.campaign());
		generator.setTerrain(forest);
		generator.setUfo(&ufo);
		generator.setCraft(&craft);
		const long before = allocations.load();
		state.ResumeTiming();
		generator.assembleBlocks();
		state.PauseTiming();
		made += allocations.load() - before;
		++runs;
		benchmark::DoNotOptimize(battle->getNodes().size());
		state.ResumeTiming();
	}
	state.counters["allocations"] = runs > 0 ? double(made) / double(runs) : 0;
	state.counters["nodes"] = double(fixture.campaign().getBattle()->getNodes().size());
	state.counters["tiles"] = double(fixture.campaign().getBattle()->getTileCount());
}

void BM_AssembleTerrorShip(benchmark::State &state)
{
	assembleTerrorShip(state, true);
}

void BM_AssembleTerrorShipReadingTileSets(benchmark::State &state)
{
	assembleTerrorShip(state, false);
}

/// A whole battle of the UFO's deployment, 60 x 60 x 4, on the farmland with the Kestrel,
/// the tile sets kept loaded between runs. A crash recovery sets the power sources off.
void generateUfoBattle(benchmark::State &state, const char *ufoType, const char *mission)
{
	Logger::logThreshold = LOG_WARNING;
	Logger::logFilePath() = "/dev/null";
	Fixtures::BattleFixture fixture(sampleFolder());
	Ruleset &rules = fixture.rules();
	Ufo ufo(rules.getUfo(ufoType));
	Craft craft(rules.getCraft("STR_KESTREL"), nullptr, 1);
	long made = 0, runs = 0, blasts = 0;
	BattleMapGenerator::castExplosion = [&blasts](Battlefield &, const Position &, int, int, int, CombatUnit *) {
		++blasts;
	};
	for (auto _ : state)
	{
		state.PauseTiming();
		auto *battle = new Battlefield();
		fixture.campaign().setBattle(battle);
		battle->setMissionType(mission);
		for (RuleTerrain *t : {rules.getTerrain("FARMLAND"), ufo.getRules()->getBattlescapeTerrainData(),
				 craft.getRules()->getBattlescapeTerrainData()})
		{
			for (MapDataSet *set : t->getMapDataSets())
				set->loadData();
		}
		BattleMapGenerator generator(rules, fixture.campaign(), &fixture.pack());
		generator.setUfo(&ufo);
		generator.setCraft(&craft);
		generator.setGlobeTexture(0);
		generator.setGlobeShade(4);
		const long before = allocations.load();
		state.ResumeTiming();
		generator.generateBattle();
		state.PauseTiming();
		made += allocations.load() - before;
		++runs;
		benchmark::DoNotOptimize(battle->getItems().size());
		state.ResumeTiming();
	}
	BattleMapGenerator::castExplosion = nullptr;
	const Battlefield &battle = *fixture.campaign().getBattle();
	state.counters["allocations"] = runs > 0 ? double(made) / double(runs) : 0;
	state.counters["tiles"] = double(battle.getWidth() * battle.getLength() * battle.getHeight());
	state.counters["units"] = double(fixture.campaign().getBattle()->getUnits().size());
	state.counters["blasts"] = runs > 0 ? double(blasts) / double(runs) : 0;
}

void BM_GenerateTerrorShip(benchmark::State &state)
{
	generateUfoBattle(state, "STR_TERROR_SHIP", "STR_UFO_GROUND_ASSAULT");
}

void BM_CrashRecoveryBattleship(benchmark::State &state)
{
	generateUfoBattle(state, "STR_BATTLESHIP", "STR_UFO_CRASH_RECOVERY");
}

}

BENCHMARK(BM_AssembleTerrorShip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AssembleTerrorShipReadingTileSets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateTerrorShip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrashRecoveryBattleship)->Unit(benchmark::kMicrosecond);
