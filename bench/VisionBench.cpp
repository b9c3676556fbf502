// Light and vision on the shared fixture maps: the three light rules of a lit town, one
// soldier's field of view in the town's street and on open ground, an alien with soldiers
// in its cone, a failing aim search, and every unit's vision after a step.
//
// A unit that looks again with nothing changed that its lines depend on reuses what its
// last look found; the "AfterAStep" cases move a soldier to a new cell each time, so that
// its own lines, and every line to it, are worked out anew.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/TileEngine.h"
#include "Rules/RuleItem.h"
#include "BenchBattleData.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;
namespace Urban = Fixtures::Urban;

namespace
{

/// A fixture of its own for each scene, made once.
struct Scene
{
	std::unique_ptr<BattleFixture> fixture;
	CombatUnit *viewer = nullptr;
	Battlefield &battle() { return fixture->battle(); }
	TileEngine &engine() { return *battle().getTileEngine(); }
};

Scene makeScene(const std::string &map)
{
	Scene scene;
	scene.fixture = std::make_unique<BattleFixture>(battleBenchFolder());
	scene.fixture->named(map);
	return scene;
}

/// Units on their cells and the light worked out, as a battle starts.
void start(Scene &scene)
{
	scene.battle().placeUnitsOnTiles();
	scene.engine().applySunLight();
	scene.engine().applyTerrainLight();
	scene.engine().applyUnitLight();
}

/// The town lit by night: 20 lamp posts along the roads, 10 fires, 4 flares on the ground.
Scene &litTown()
{
	static Scene scene = []()
	{
		Scene s = makeScene("town");
		Battlefield &b = s.battle();
		b.setGlobalShade(10);
		for (int i = 0; i < 20; ++i)
			s.fixture->setPart(Position(i % 5 * 12, i / 5 * 12 + 1, 0), BattleFixture::SET_URBAN, Urban::LAMP_POST);
		for (int i = 0; i < 10; ++i)
		{
			MapTile *tile = b.tileAt(Position(5 + i * 5, 24 + i % 3 * 12, 0));
			tile->setFire(3);
			tile->setSmoke(8);
		}
		int flares = 0;
		for (int i = 0; i < b.getTileCount(); ++i)
		{
			MapTile *tile = b.getTile(i);
			const std::vector<CombatItem *> items = tile->getItems();
			for (CombatItem *item : items)
			{
				if (item->getRules()->getBattleType() == 10 && ++flares > 4)
					tile->removeItem(item);
			}
		}
		start(s);
		return s;
	}();
	return scene;
}

void LightRulesLitTown(benchmark::State &state)
{
	TileEngine &engine = litTown().engine();
	for (auto _ : state)
	{
		engine.applySunLight();
		engine.applyTerrainLight();
		engine.applyUnitLight();
	}
	benchmark::DoNotOptimize(litTown().battle().getTile(0)->getShade());
}
BENCHMARK(LightRulesLitTown)->Unit(benchmark::kMicrosecond);

void vision(benchmark::State &state, Scene &scene)
{
	for (auto _ : state)
		benchmark::DoNotOptimize(scene.engine().updateUnitVision(scene.viewer));
}

/// The soldier takes a step along the street: to the next cell east and back, by turns, as
/// a walk moves a unit.
void stepAlong(Scene &scene, CombatUnit *unit, bool &east)
{
	Battlefield &b = scene.battle();
	const Position from = unit->getPosition(), to = from + Position(east ? 1 : -1, 0, 0);
	b.tileAt(from)->setUnit(nullptr);
	unit->setPosition(to);
	b.tileAt(to)->setUnit(unit);
	unit->setTile(b.tileAt(to));
	east = !east;
}

/// The first soldier in the town's southern street, looking along it to the east.
Scene &townStreet()
{
	static Scene scene = []()
	{
		Scene s = makeScene("town");
		s.viewer = s.battle().getUnits().front();
		s.viewer->setDirection(2);
		start(s);
		return s;
	}();
	return scene;
}

void SoldierTownStreet(benchmark::State &state)
{
	vision(state, townStreet());
}
BENCHMARK(SoldierTownStreet)->Unit(benchmark::kMicrosecond);

void SoldierTownStreetAfterAStep(benchmark::State &state)
{
	Scene &scene = townStreet();
	bool east = true;
	for (auto _ : state)
	{
		state.PauseTiming();
		stepAlong(scene, scene.viewer, east);
		state.ResumeTiming();
		benchmark::DoNotOptimize(scene.engine().updateUnitVision(scene.viewer));
	}
	if (!east)
		stepAlong(scene, scene.viewer, east);
}
BENCHMARK(SoldierTownStreetAfterAStep)->Unit(benchmark::kMicrosecond);

Scene openWithSoldier(const Position &at, int direction)
{
	Scene s = makeScene("open");
	s.viewer = s.fixture->addSoldier(1, at, direction);
	start(s);
	return s;
}

void SoldierOpenCentreEast(benchmark::State &state)
{
	static Scene scene = openWithSoldier(Position(30, 30, 0), 2);
	vision(state, scene);
}
BENCHMARK(SoldierOpenCentreEast)->Unit(benchmark::kMicrosecond);

void SoldierOpenCornerSouthEast(benchmark::State &state)
{
	static Scene scene = openWithSoldier(Position(0, 0, 0), 3);
	vision(state, scene);
}
BENCHMARK(SoldierOpenCornerSouthEast)->Unit(benchmark::kMicrosecond);

/// An alien on open ground facing east at 12 soldiers about 25 cells off; a brick wall stands
/// just in front of every other one.
Scene &alienAndSoldiers()
{
	static Scene scene = []()
	{
		Scene s = makeScene("open");
		s.viewer = s.fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(10, 30, 0), 2);
		for (int i = 0; i < 12; ++i)
		{
			const Position at(35 + i % 3, 18 + i * 2, 0);
			s.fixture->addSoldier(i + 1, at, 6);
			if (i % 2 == 1)
				s.fixture->setPart(at, BattleFixture::SET_URBAN, Urban::BRICK_WEST);
		}
		start(s);
		return s;
	}();
	return scene;
}

void AlienTwelveSoldiers(benchmark::State &state)
{
	vision(state, alienAndSoldiers());
	state.counters["seen"] = double(alienAndSoldiers().viewer->getVisibleUnits().size());
}
BENCHMARK(AlienTwelveSoldiers)->Unit(benchmark::kMicrosecond);

void FailingAimSearch(benchmark::State &state)
{
	Scene &scene = alienAndSoldiers();
	TileEngine &engine = scene.engine();
	const Position eye = engine.eyeVoxel(scene.viewer);
	const MapTile *hidden = scene.battle().getUnits()[2]->getTile();
	Position aim;
	for (auto _ : state)
		benchmark::DoNotOptimize(engine.findUnitAimPoint(eye, nullptr, &aim, hidden, scene.viewer));
}
BENCHMARK(FailingAimSearch)->Unit(benchmark::kMicrosecond);

/// Every unit of the town by day looks again, as after each step of a walk.
Scene &townByDay()
{
	static Scene scene = []()
	{
		Scene s = makeScene("town");
		start(s);
		return s;
	}();
	return scene;
}

void AllUnitsTownByDay(benchmark::State &state)
{
	TileEngine &engine = townByDay().engine();
	for (auto _ : state)
		engine.updateAllVision();
}
BENCHMARK(AllUnitsTownByDay)->Unit(benchmark::kMillisecond);

/// The same after the first soldier took a step along the street.
void AllUnitsTownByDayAfterAStep(benchmark::State &state)
{
	Scene &scene = townByDay();
	CombatUnit *walker = scene.battle().getUnits().front();
	bool east = true;
	for (auto _ : state)
	{
		state.PauseTiming();
		stepAlong(scene, walker, east);
		state.ResumeTiming();
		scene.engine().updateAllVision();
	}
	if (!east)
		stepAlong(scene, walker, east);
}
BENCHMARK(AllUnitsTownByDayAfterAStep)->Unit(benchmark::kMillisecond);

/// The same right after a door opened somewhere, when the kept blockage is worked out anew.
void AllUnitsTownAfterTerrainChange(benchmark::State &state)
{
	static Scene scene = []()
	{
		Scene s = makeScene("town");
		start(s);
		return s;
	}();
	TileEngine &engine = scene.engine();
	for (auto _ : state)
	{
		MapTile::terrainChanged();
		engine.updateAllVision();
	}
}
BENCHMARK(AllUnitsTownAfterTerrainChange)->Unit(benchmark::kMillisecond);

}
