// Light and vision on the shared fixture maps: the three light rules of a lit town, one
// soldier's field of view in the town's street and on open ground, an alien with soldiers
// in its cone, a failing aim search, and every unit's vision after a step.
//
// A unit that looks again with nothing changed that its lines depend on reuses what its
// last look found: the "kept" cases time that. The "afterAStep" cases move a unit to a cell
// it has not just left before each look, and the "afterATerrainChange" ones put a part up or
// take it down in the view, so that what depends on it is worked out anew.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

/// What happens before each timed look: nothing (the look finds what it kept), a step of one
/// unit to a cell it has not just left, or a part put up or taken down in the view.
enum class Before
{
	NOTHING,
	A_STEP,
	A_TERRAIN_CHANGE
};

/// Moves the unit to the cell, as a walk does.
void place(Scene &scene, CombatUnit *unit, const Position &to)
{
	Battlefield &b = scene.battle();
	b.tileAt(unit->getPosition())->setUnit(nullptr);
	unit->setPosition(to);
	b.tileAt(to)->setUnit(unit);
	unit->setTile(b.tileAt(to));
}

/// Times look() after what comes before it. The walker goes round the cells of its path, so
/// that no look finds the cell it just came from; the part at the cell goes up and down.
void timed(benchmark::State &state, Scene &scene, Before before, CombatUnit *walker, const std::vector<Position> &path,
	const Position &changed, int part, const std::function<void()> &look)
{
	const Position home = walker != nullptr ? walker->getPosition() : Position();
	size_t step = 0;
	bool up = false;
	MapTile *tile = scene.battle().tileAt(changed);
	look();
	for (auto _ : state)
	{
		state.PauseTiming();
		if (before == Before::A_STEP)
			place(scene, walker, path[++step % path.size()]);
		else if (before == Before::A_TERRAIN_CHANGE)
		{
			up = !up;
			if (up)
				scene.fixture->setPart(changed, BattleFixture::SET_URBAN, part);
			else
				tile->setPart(nullptr, -1, -1, MapTile::OBJECT);
		}
		state.ResumeTiming();
		look();
	}
	if (walker != nullptr)
		place(scene, walker, home);
	if (up)
		tile->setPart(nullptr, -1, -1, MapTile::OBJECT);
}

/// Cells along a row from the start, there and back.
std::vector<Position> alongRow(const Position &start, int cells)
{
	std::vector<Position> path;
	for (int i = 0; i < cells; ++i)
		path.push_back(start + Position(i, 0, 0));
	for (int i = cells - 2; i > 0; --i)
		path.push_back(start + Position(i, 0, 0));
	return path;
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

/// A soldier's look: along the town's street, from the middle of open ground, from its corner.
void SoldierTownStreet(benchmark::State &state, Before before)
{
	Scene &scene = townStreet();
	// The soldier walks the street's other lane, east and back; the crate stands on it further on.
	timed(state, scene, before, scene.viewer, alongRow(Position(2, 48, 0), 10), Position(16, 48, 0),
		Urban::CRATE, [&] { benchmark::DoNotOptimize(scene.engine().updateUnitVision(scene.viewer)); });
}
BENCHMARK_CAPTURE(SoldierTownStreet, kept, Before::NOTHING)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SoldierTownStreet, afterAStep, Before::A_STEP)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SoldierTownStreet, afterATerrainChange, Before::A_TERRAIN_CHANGE)->Unit(benchmark::kMicrosecond);

Scene openWithSoldier(const Position &at, int direction)
{
	Scene s = makeScene("open");
	s.viewer = s.fixture->addSoldier(1, at, direction);
	start(s);
	return s;
}

void SoldierOpenCentreEast(benchmark::State &state, Before before)
{
	static Scene scene = openWithSoldier(Position(30, 30, 0), 2);
	timed(state, scene, before, scene.viewer, alongRow(Position(30, 30, 0), 6), Position(40, 32, 0), Urban::PILLAR,
		[&] { benchmark::DoNotOptimize(scene.engine().updateUnitVision(scene.viewer)); });
}
BENCHMARK_CAPTURE(SoldierOpenCentreEast, kept, Before::NOTHING)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SoldierOpenCentreEast, afterAStep, Before::A_STEP)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SoldierOpenCentreEast, afterATerrainChange, Before::A_TERRAIN_CHANGE)->Unit(benchmark::kMicrosecond);

void SoldierOpenCornerSouthEast(benchmark::State &state, Before before)
{
	static Scene scene = openWithSoldier(Position(0, 0, 0), 3);
	timed(state, scene, before, scene.viewer, alongRow(Position(0, 0, 0), 6), Position(8, 8, 0), Urban::PILLAR,
		[&] { benchmark::DoNotOptimize(scene.engine().updateUnitVision(scene.viewer)); });
}
BENCHMARK_CAPTURE(SoldierOpenCornerSouthEast, kept, Before::NOTHING)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SoldierOpenCornerSouthEast, afterAStep, Before::A_STEP)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SoldierOpenCornerSouthEast, afterATerrainChange, Before::A_TERRAIN_CHANGE)
	->Unit(benchmark::kMicrosecond);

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

void AlienTwelveSoldiers(benchmark::State &state, Before before)
{
	Scene &scene = alienAndSoldiers();
	// The pillar goes up in front of the soldier nearest to the alien's line.
	timed(state, scene, before, scene.viewer, alongRow(Position(10, 30, 0), 6), Position(30, 30, 0), Urban::PILLAR,
		[&] { benchmark::DoNotOptimize(scene.engine().updateUnitVision(scene.viewer)); });
	state.counters["seen"] = double(scene.viewer->getVisibleUnits().size());
}
BENCHMARK_CAPTURE(AlienTwelveSoldiers, kept, Before::NOTHING)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AlienTwelveSoldiers, afterAStep, Before::A_STEP)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AlienTwelveSoldiers, afterATerrainChange, Before::A_TERRAIN_CHANGE)->Unit(benchmark::kMicrosecond);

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

void AllUnitsTownByDay(benchmark::State &state, Before before)
{
	Scene &scene = townByDay();
	CombatUnit *walker = scene.battle().getUnits().front();
	// The first soldier walks along the street; the crate stands in the middle of the row of
	// soldiers.
	timed(state, scene, before, walker, alongRow(walker->getPosition() + Position(0, -1, 0), 10), Position(12, 48, 0),
		Urban::CRATE, [&] { scene.engine().updateAllVision(); });
}
BENCHMARK_CAPTURE(AllUnitsTownByDay, kept, Before::NOTHING)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllUnitsTownByDay, afterAStep, Before::A_STEP)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllUnitsTownByDay, afterATerrainChange, Before::A_TERRAIN_CHANGE)->Unit(benchmark::kMillisecond);

}
