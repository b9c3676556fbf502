// The new turn's fire and smoke on the town: 300 cells burning and 800 more smoking. The step
// ends by relighting the terrain, which is timed apart so that it can be taken off. The
// cells and units are put back between runs, untimed.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "BenchBattleData.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/TileEngine.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

const int BURNING = 300, SMOKING = 800;

struct Town
{
	std::unique_ptr<BattleFixture> fixture;
	std::vector<int> fire, smoke, health, stun;
	Battlefield &battle() { return fixture->battle(); }

	void take()
	{
		Battlefield &b = battle();
		fire.clear();
		smoke.clear();
		for (int i = 0; i < b.getTileCount(); ++i)
		{
			fire.push_back(b.getTile(i)->getFire());
			smoke.push_back(b.getTile(i)->getSmoke());
		}
		for (CombatUnit *u : b.getUnits())
		{
			health.push_back(u->getHealth());
			stun.push_back(u->getStunlevel());
		}
	}
	void restore()
	{
		Battlefield &b = battle();
		for (int i = 0; i < b.getTileCount(); ++i)
		{
			MapTile *t = b.getTile(i);
			if (t->getFire() != fire[size_t(i)])
				t->setFire(fire[size_t(i)]);
			if (t->getSmoke() != smoke[size_t(i)])
				t->setSmoke(smoke[size_t(i)]);
		}
		for (size_t i = 0; i < b.getUnits().size(); ++i)
		{
			CombatUnit *u = b.getUnits()[i];
			u->setHealth(health[i]);
			u->setStunlevel(stun[i]);
		}
	}
};

/// The town with every twelfth ground cell burning and every third of the others smoking.
Town &town()
{
	static Town t = []()
	{
		Town made;
		made.fixture = std::make_unique<BattleFixture>(battleBenchFolder());
		Battlefield &b = made.fixture->large();
		b.placeUnitsOnTiles();
		b.getTileEngine()->applySunLight();
		b.getTileEngine()->applyTerrainLight();
		int burning = 0, smoking = 0, other = 0;
		const int ground = b.getWidth() * b.getLength();
		for (int i = 0; i < ground; ++i)
		{
			MapTile *tile = b.getTile(i);
			if (i % 12 == 0 && burning < BURNING)
			{
				tile->setFire(4);
				tile->setSmoke(10);
				++burning;
			}
			else if (other++ % 3 == 0 && smoking < SMOKING)
			{
				tile->setSmoke(6);
				++smoking;
			}
		}
		made.take();
		return made;
	}();
	return t;
}

void BM_SpreadFireAndSmoke(benchmark::State &state)
{
	Town &t = town();
	for (auto _ : state)
	{
		t.battle().spreadFireAndSmoke();
		state.PauseTiming();
		t.restore();
		state.ResumeTiming();
	}
}
BENCHMARK(BM_SpreadFireAndSmoke)->Unit(benchmark::kMicrosecond);

/// The relighting that the step ends with, alone, on the fires as one step leaves them.
void BM_TerrainLightAfterFire(benchmark::State &state)
{
	Town &t = town();
	t.battle().spreadFireAndSmoke();
	for (auto _ : state)
		t.battle().getTileEngine()->applyTerrainLight();
	t.restore();
}
BENCHMARK(BM_TerrainLightAfterFire)->Unit(benchmark::kMicrosecond);

}
