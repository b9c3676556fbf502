/*
 * Times a full redraw of a crowded battle map at two sizes and counts the memory allocations per
 * frame. The scene is one generated battle, built on first use and shared by both sizes, so they
 * draw the same units, smoke and path preview. drawMap builds a new Map over that scene on each
 * call and prepares it before the timed loop. The counters for units and previewed cells show what
 * the scene really held.
 */
#include <benchmark/benchmark.h>
#include <memory>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapGen/BattleMapGenerator.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/Pathfinding.h"
#include "Battlescape/Screens/Camera.h"
#include "Battlescape/Screens/Map.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/Soldier.h"
#include "Campaign/Ufo.h"
#include "Resources/KeruResourcePack.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleTerrain.h"
#include "Rules/RuleUfo.h"
#include "Rules/Ruleset.h"
#include "BenchAllocations.h"
#include "BenchBattleData.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;

namespace
{

/// The generated landing of a terror ship, 60 x 60 x 4, with the Kestrel's twelve: every cell
/// discovered, smoke and fire on 40 cells, a path of 20 cells previewed, every unit drawn once.
struct TerrorShip
{
	std::unique_ptr<Fixtures::BattleFixture> fixture;
	std::unique_ptr<KeruResourcePack> pack;
	std::unique_ptr<Ufo> ufo;
	// Handed to the campaign through setBattle and never deleted here.
	Battlefield *battle = nullptr;

	TerrorShip()
	{
		fixture = sampleBenchFixture();
		Ruleset &rules = fixture->rules();
		pack.reset(new KeruResourcePack(rules.getExtraSprites(), {}));
		ufo = std::make_unique<Ufo>(rules.getUfo("STR_TERROR_SHIP"));
		Base &base = fixture->base();
		auto *craft = new Craft(rules.getCraft("STR_KESTREL"), &base, 1);
		base.getCrafts()->push_back(craft);
		for (int id = 1; id <= 12; ++id)
			fixture->soldier(id)->setCraft(craft);
		fixture->campaign().setMonthsPassed(0);
		battle = new Battlefield();
		// The generator below is given the campaign but no battle, so the new battle has to be set
		// there before generateBattle.
		fixture->campaign().setBattle(battle);
		battle->setMissionType("STR_UFO_GROUND_ASSAULT");
		for (RuleTerrain *t : {rules.getTerrain("FARMLAND"), ufo->getRules()->getBattlescapeTerrainData(),
				 craft->getRules()->getBattlescapeTerrainData()})
		{
			for (MapDataSet *set : t->getMapDataSets())
				set->loadData();
		}
		BattleMapGenerator generator(rules, fixture->campaign(), pack.get());
		generator.setUfo(ufo.get());
		generator.setCraft(craft);
		generator.setGlobeTexture(0);
		generator.setGlobeShade(4);
		generator.setRaceName("STR_PALID");
		generator.generateBattle();

		// Aliens enough for 30 units, about the middle of the map.
		for (int i = 0; battle->getUnits().size() < 30 && i < 60; ++i)
		{
			// The tries run over three rows of 20 columns, at y = 25, 29 and 33: i = 25 asks for a
			// place near (25, 29). An alien that finds none is marked dead.
			CombatUnit *alien = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(0, 0, 0));
			if (!battle->placeUnitNear(alien, Position(20 + i % 20, 25 + i / 20 * 4, 0)))
				alien->setStatus(CombatUnit::STATUS_DEAD);
		}
		battle->placeUnitsOnTiles();
		for (CombatUnit *unit : battle->getUnits())
			unit->setVisible(true);
		for (int i = 0; i < battle->getTileCount(); ++i)
		{
			MapTile *tile = battle->getTile(i);
			for (int flag = 0; flag < 3; ++flag)
				tile->setDiscovered(flag, true);
		}
		for (int i = 0; i < 40; ++i)
		{
			// Two rows of 20 cells, with smoke from 5 to 14 and fire on every second cell: i = 25
			// is cell (15, 23) with smoke 10 and fire 1.
			MapTile *tile = battle->tileAt(Position(10 + i % 20, 20 + i / 20 * 3, 0));
			tile->setSmoke(5 + i % 10);
			tile->setFire(i % 2);
		}
		CombatUnit *mover = nullptr;
		for (CombatUnit *unit : battle->getUnits())
		{
			// Keeps the first match; with no player unit in play, mover stays null and the search
			// for a path is skipped.
			if (unit->getFaction() == CombatUnit::FACTION_PLAYER && !unit->isOutOfPlay() && mover == nullptr)
				mover = unit;
		}
		battle->setSelectedUnit(mover);
		Pathfinding *path = battle->getPathfinding();
		// The first target the path reaches in about 20 steps.
		for (int d = 20; d > 0 && mover != nullptr; --d)
		{
			for (const Position &step : {Position(d, 0, 0), Position(-d, 0, 0), Position(0, d, 0), Position(0, -d, 0)})
			{
				const Position target = mover->getPosition() + step;
				// Once a preview is up the remaining directions are skipped, so a later search
				// cannot replace the path. If all four targets at distance 20 fail, the next round
				// tries 19.
				if (!battle->inside(target) || path->isPreviewShown())
					continue;
				path->findPath(mover, target, nullptr, 1000);
				path->showPreview(false);
			}
			if (path->isPreviewShown())
				break;
		}
	}
};

TerrorShip &terrorShip()
{
	static TerrorShip ship;
	return ship;
}

void drawMap(benchmark::State &state, int width, int height)
{
	TerrorShip &ship = terrorShip();
	// The library may call this function several times while it settles the iteration count, so
	// the map and its settings start afresh each time while the scene stays.
	Map map(ship.pack.get(), ship.battle, width, height, 0, 0, height - Map::PANEL_HEIGHT);
	SDL_Color colours[256];
	for (int i = 0; i < 256; ++i)
		colours[i] = {Uint8(i), Uint8(i), Uint8(i), 0};
	map.setPalette(colours);
	map.init();
	map.setPreviewSetting(Map::PREVIEW_ARROWS | Map::PREVIEW_NUMBERS);
	map.getCamera()->toggleShowAllLayers();
	map.getCamera()->centerOnPosition(Position(30, 30, 0), false);
	map.cacheUnits();
	int previewed = 0;
	for (int i = 0; i < ship.battle->getTileCount(); ++i)
		previewed += ship.battle->getTile(i)->getPreview() != -1;
	long made = 0, runs = 0;
	for (auto _ : state)
	{
		// Only the difference across the two calls below is added up, so allocations made by the
		// set-up stay out: 300 over 100 frames are reported as 3.
		const long before = allocations.load();
		map.invalidate();
		map.draw();
		made += allocations.load() - before;
		++runs;
		benchmark::DoNotOptimize(map.getSurface()->pixels);
	}
	state.counters["allocations"] = runs > 0 ? double(made) / double(runs) : 0;
	state.counters["units"] = double(ship.battle->getUnits().size());
	state.counters["previewed"] = previewed;
}

void BM_MapDraw640x400(benchmark::State &state)
{
	drawMap(state, 640, 400);
}

void BM_MapDraw320x200(benchmark::State &state)
{
	drawMap(state, 320, 200);
}

}

BENCHMARK(BM_MapDraw640x400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapDraw320x200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
