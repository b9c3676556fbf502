// Hits and explosions on the town: a grenade, a power source's blast, fire and smoke by
// themselves; a bullet's hit with the light and the vision of every unit after it; a row of
// ten barrels going off one after another. The map is put back between runs, untimed.
#include <benchmark/benchmark.h>
#include <array>
#include <memory>
#include <vector>
#include "BenchBattleData.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/TileEngine.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;
namespace Urban = Fixtures::Urban;

namespace
{

const int INCENDIARY = 2, HE = 3, SMOKE = 9, AP = 1;

/// What a blast changes of the cells and units, kept to put back.
struct Snapshot
{
	struct Cell
	{
		std::array<MapData *, 4> parts;
		std::array<int, 4> ids, sets;
		int fire, smoke, explosive;
	};
	std::vector<Cell> cells;
	std::vector<int> health, stun, morale;

	void take(Battlefield &b)
	{
		cells.resize(size_t(b.getTileCount()));
		for (int i = 0; i < b.getTileCount(); ++i)
		{
			MapTile *t = b.getTile(i);
			Cell &c = cells[size_t(i)];
			for (int p = 0; p < 4; ++p)
			{
				c.parts[size_t(p)] = t->partData(p);
				c.ids[size_t(p)] = t->getDataId(p);
				c.sets[size_t(p)] = t->getDataSetIndex(p);
			}
			c.fire = t->getFire();
			c.smoke = t->getSmoke();
			c.explosive = t->getExplosive();
		}
		health.clear();
		stun.clear();
		morale.clear();
		for (CombatUnit *u : b.getUnits())
		{
			health.push_back(u->getHealth());
			stun.push_back(u->getStunlevel());
			morale.push_back(u->getMorale());
		}
	}
	void restore(Battlefield &b) const
	{
		for (int i = 0; i < b.getTileCount(); ++i)
		{
			MapTile *t = b.getTile(i);
			const Cell &c = cells[size_t(i)];
			for (int p = 0; p < 4; ++p)
			{
				if (t->partData(p) != c.parts[size_t(p)])
					t->setPart(c.parts[size_t(p)], c.ids[size_t(p)], c.sets[size_t(p)], p);
			}
			if (t->getFire() != c.fire)
				t->setFire(c.fire);
			if (t->getSmoke() != c.smoke)
				t->setSmoke(c.smoke);
			t->setExplosive(c.explosive);
		}
		for (size_t i = 0; i < b.getUnits().size(); ++i)
		{
			CombatUnit *u = b.getUnits()[i];
			u->setHealth(health[i]);
			u->setStunlevel(stun[i]);
			u->setMorale(morale[i]);
			u->setStatus(CombatUnit::STATUS_STANDING);
		}
	}
};

struct Town
{
	std::unique_ptr<BattleFixture> fixture;
	Snapshot snapshot;
	Battlefield &battle() { return fixture->battle(); }
	TileEngine &engine() { return *battle().getTileEngine(); }
};

/// The town with its units on their cells, lit and looked around, and a row of ten barrels
/// two cells apart along the street north of the first houses.
Town &town()
{
	static Town t = []()
	{
		Town made;
		made.fixture = std::make_unique<BattleFixture>(battleBenchFolder());
		made.fixture->named("town");
		for (int k = 0; k < 10; ++k)
			made.fixture->setPart(Position(4 + 2 * k, 1, 0), BattleFixture::SET_URBAN, Urban::BARREL);
		Battlefield &b = made.battle();
		b.placeUnitsOnTiles();
		b.getTileEngine()->applySunLight();
		b.getTileEngine()->applyTerrainLight();
		b.getTileEngine()->applyUnitLight();
		b.getTileEngine()->updateAllVision();
		made.snapshot.take(b);
		return made;
	}();
	return t;
}

Position voxelOf(const Position &cell, int height = 12)
{
	return Position(cell.x * 16 + 8, cell.y * 16 + 8, cell.z * 24 + height);
}

void blast(benchmark::State &state, const Position &cell, int power, int type, int radius)
{
	Town &t = town();
	for (auto _ : state)
	{
		t.engine().spreadExplosion(voxelOf(cell), power, type, radius, nullptr);
		state.PauseTiming();
		t.snapshot.restore(t.battle());
		state.ResumeTiming();
	}
}

void BM_Grenade(benchmark::State &state) { blast(state, Position(14, 2, 0), 60, HE, 3); }
BENCHMARK(BM_Grenade)->Unit(benchmark::kMillisecond);

/// A power source's blast inside the UFO.
void BM_PowerSourceBlast(benchmark::State &state) { blast(state, Position(30, 30, 0), 250, HE, 10); }
BENCHMARK(BM_PowerSourceBlast)->Unit(benchmark::kMillisecond);

void BM_Incendiary(benchmark::State &state) { blast(state, Position(14, 2, 0), 60, INCENDIARY, 3); }
BENCHMARK(BM_Incendiary)->Unit(benchmark::kMillisecond);

void BM_Smoke(benchmark::State &state) { blast(state, Position(14, 2, 0), 60, SMOKE, 3); }
BENCHMARK(BM_Smoke)->Unit(benchmark::kMillisecond);

/// A bullet into a wall; the hit itself brings the light and the vision of every unit up to date.
void BM_BulletHitWithVision(benchmark::State &state)
{
	Town &t = town();
	for (auto _ : state)
	{
		t.engine().applyHit(Position(3 * 16 + 1, 5 * 16 + 8, 12), 30, AP, nullptr);
		state.PauseTiming();
		t.snapshot.restore(t.battle());
		state.ResumeTiming();
	}
}
BENCHMARK(BM_BulletHitWithVision)->Unit(benchmark::kMillisecond);

/// The first barrel set off, and the chain drained as the explosion states drain it.
void BM_BarrelChain(benchmark::State &state)
{
	Town &t = town();
	for (auto _ : state)
	{
		int blasts = 0;
		t.battle().tileAt(Position(4, 1, 0))->setExplosive(60);
		while (MapTile *pending = t.engine().findPendingDetonation())
		{
			const Position at = pending->getPosition();
			const int power = pending->getExplosive();
			t.engine().castExplosion(Position(16 * at.x + 8, 16 * at.y + 8, 24 * at.z), power, HE, power / 10, nullptr);
			++blasts;
		}
		state.counters["blasts"] = blasts;
		state.PauseTiming();
		t.snapshot.restore(t.battle());
		state.ResumeTiming();
	}
}
BENCHMARK(BM_BarrelChain)->Unit(benchmark::kMillisecond);

}
