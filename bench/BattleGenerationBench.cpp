/*
 * Times the battle map generator at three depths: laying the map blocks alone, equipping a squad
 * alone, and building a whole battle. Every iteration hands a new battle to a campaign that
 * outlives the loop and sets up a new generator with the clock stopped, so that only the one
 * generator call is measured. The map and whole battle runs also count the heap allocations made
 * during that call. Size counters are read after the loop from the last battle, which the campaign
 * still holds.
 */
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapGen/BattleMapGenerator.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Campaign/Ufo.h"
#include "Campaign/Vehicle.h"
#include "Engine/Logger.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleTerrain.h"
#include "Rules/RuleUfo.h"
#include "Rules/Ruleset.h"
#include "BenchAllocations.h"
#include "BenchBattleData.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;

namespace
{

/// The map of a terror ship's landing: 60 x 60 x 4 on the forest, 36 cells, the UFO and the
/// Kestrel. With the tile sets kept loaded between runs (as a campaign's next battles find
/// them) or read again each time.
void assembleTerrorShip(benchmark::State &state, bool keepSets)
{
	// Set before the fixture is made, so that what loading the rules logs is already filtered and
	// goes nowhere.
	Logger::logThreshold = LOG_WARNING;
	Logger::logFilePath() = "/dev/null";
	Fixtures::BattleFixture fixture(sampleBenchFolder());
	Ruleset &rules = fixture.rules();
	Ufo ufo(rules.getUfo("STR_TERROR_SHIP"));
	Craft craft(rules.getCraft("STR_KESTREL"), nullptr, 1);
	RuleTerrain *forest = rules.getTerrain("FOREST");
	long made = 0, runs = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		auto *battle = new Battlefield();
		// Replacing the old battle unloads its tile sets, so the loading below has to come after
		// this call.
		fixture.campaign().setBattle(battle);
		battle->setMissionType("STR_UFO_GROUND_ASSAULT");
		// Sized by hand because only the block assembly runs here: 60 x 60 tiles make the 36 cells
		// of 10 x 10.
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
		// Read after the generator is set up and again once the clock has stopped, so the
		// difference leaves out the setup. The counter is process-wide.
		const long before = allocations.load();
		state.ResumeTiming();
		generator.assembleBlocks();
		state.PauseTiming();
		made += allocations.load() - before;
		++runs;
		benchmark::DoNotOptimize(battle->getNodes().size());
		// The clock must be running when the body ends, because the next pass, or the end of the
		// loop, stops it again.
		state.ResumeTiming();
	}
	// The mean per run: 3000 allocations over 10 runs show as 300.
	state.counters["allocations"] = runs > 0 ? double(made) / double(runs) : 0;
	state.counters["nodes"] = double(fixture.campaign().getBattle()->getNodes().size());
	state.counters["tiles"] = double(fixture.campaign().getBattle()->getTileCount());
}

void BM_AssembleTerrorShip(benchmark::State &state)
{
	assembleTerrorShip(state, true);
}

// The sets are not loaded beforehand, so reading them falls inside the measured call; the gap to
// the other run is the price of that reading.
void BM_AssembleTerrorShipReadingTileSets(benchmark::State &state)
{
	assembleTerrorShip(state, false);
}

/// The Kestrel of the fixture's base with its twelve soldiers, two rovers and the cargo.
Craft *loadedKestrel(Fixtures::BattleFixture &fixture, const std::map<std::string, int> &cargo)
{
	Ruleset &rules = fixture.rules();
	Base &base = fixture.base();
	// Never deleted here: the base's list keeps the pointer, and callers only borrow it.
	auto *craft = new Craft(rules.getCraft("STR_KESTREL"), &base, 1);
	base.getCrafts()->push_back(craft);
	for (int id = 1; id <= 12; ++id)
		fixture.soldier(id)->setCraft(craft);
	for (const auto &item : cargo)
		craft->getItems()->addItem(item.first, item.second);
	return craft;
}

/// 80 items: weapons, clips, grenades and the rest.
const std::map<std::string, int> EIGHTY_ITEMS{{"STR_CARBINE", 8}, {"STR_CARBINE_MAG", 24}, {"STR_SIDEARM", 4},
	{"STR_SIDEARM_MAG", 12}, {"STR_FRAG_GRENADE", 12}, {"STR_SMOKE_CANISTER", 8}, {"STR_FLARE", 6},
	{"STR_FIELD_MEDKIT", 2}, {"STR_ROCKET_TUBE", 1}, {"STR_ROCKET_HE", 3}};

/// A whole battle of the UFO's deployment, 60 x 60 x 4, on the farmland with the Kestrel's
/// twelve soldiers, two rovers and 80 items, the tile sets kept loaded between runs. A crash
/// recovery sets the power sources off.
void generateUfoBattle(benchmark::State &state, const char *ufoType, const char *mission)
{
	Logger::logThreshold = LOG_WARNING;
	Logger::logFilePath() = "/dev/null";
	Fixtures::BattleFixture fixture(sampleBenchFolder());
	Ruleset &rules = fixture.rules();
	Ufo ufo(rules.getUfo(ufoType));
	// Made once for all runs, and nothing in the loop refills it, so equal runs depend on the
	// generator leaving the craft's cargo as it was.
	Craft &craft = *loadedKestrel(fixture, EIGHTY_ITEMS);
	// The helper adds no vehicles itself, so the equipping benchmark goes without rovers.
	for (int i = 0; i < 2; ++i)
		craft.getVehicles()->push_back(new Vehicle(rules.getItem("STR_ROVER_CANNON"), 30, 4));
	fixture.campaign().setDifficulty(4);
	fixture.campaign().setMonthsPassed(0);
	long made = 0, runs = 0, blasts = 0;
	// A hook shared by all generators: the blasts are only counted, and their damage is neither
	// worked out nor timed.
	BattleMapGenerator::castExplosion = [&blasts](Battlefield &, const Position &, int, int, int, CombatUnit *) {
		++blasts;
	};
	for (auto _ : state)
	{
		state.PauseTiming();
		auto *battle = new Battlefield();
		fixture.campaign().setBattle(battle);
		battle->setMissionType(mission);
		// No terrain is set on this generator, so this name must match the one it picks; otherwise
		// that terrain's sets would be read on the clock.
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
		generator.setRaceName("STR_PALID");
		const long before = allocations.load();
		state.ResumeTiming();
		generator.generateBattle();
		state.PauseTiming();
		made += allocations.load() - before;
		++runs;
		benchmark::DoNotOptimize(battle->getItems().size());
		state.ResumeTiming();
	}
	// The hook refers to a local counter, so it must be cleared before this function returns.
	BattleMapGenerator::castExplosion = nullptr;
	const Battlefield &battle = *fixture.campaign().getBattle();
	state.counters["allocations"] = runs > 0 ? double(made) / double(runs) : 0;
	state.counters["tiles"] = double(battle.getWidth() * battle.getLength() * battle.getHeight());
	state.counters["units"] = double(fixture.campaign().getBattle()->getUnits().size());
	state.counters["blasts"] = runs > 0 ? double(blasts) / double(runs) : 0;
}

/// The equipping alone: the one-row battle of the Kestrel's twelve, who take what they can
/// of 80 items by the automatic rules.
void BM_EquipEightyItems(benchmark::State &state)
{
	Logger::logThreshold = LOG_WARNING;
	Logger::logFilePath() = "/dev/null";
	Fixtures::BattleFixture fixture(sampleBenchFolder());
	Craft *craft = loadedKestrel(fixture, EIGHTY_ITEMS);
	long handed = 0, runs = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		auto *battle = new Battlefield();
		fixture.campaign().setBattle(battle);
		battle->setMissionType("STR_UFO_GROUND_ASSAULT");
		BattleMapGenerator generator(fixture.rules(), fixture.campaign());
		generator.setGlobeShade(10);
		state.ResumeTiming();
		generator.buildEquipmentBattle(craft);
		state.PauseTiming();
		// Summed with the clock stopped; items nobody took are in no inventory and so are left
		// out.
		for (const CombatUnit *unit : battle->getUnits())
			handed += long(unit->getInventory().size());
		++runs;
		state.ResumeTiming();
	}
	state.counters["handed"] = runs > 0 ? double(handed) / double(runs) : 0;
	state.counters["items"] = double(fixture.campaign().getBattle()->getItems().size());
	// Comes last, since the items counter above still reads the battle through the campaign.
	fixture.campaign().setBattle(nullptr);
}

void BM_GenerateTerrorShip(benchmark::State &state)
{
	generateUfoBattle(state, "STR_TERROR_SHIP", "STR_UFO_GROUND_ASSAULT");
}

// Differs from the terror ship's run in both UFO and mission, so the two times do not show the
// cost of the blasts alone.
void BM_CrashRecoveryBattleship(benchmark::State &state)
{
	generateUfoBattle(state, "STR_BATTLESHIP", "STR_UFO_CRASH_RECOVERY");
}

}

BENCHMARK(BM_AssembleTerrorShip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AssembleTerrorShipReadingTileSets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EquipEightyItems)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateTerrorShip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrashRecoveryBattleship)->Unit(benchmark::kMicrosecond);
