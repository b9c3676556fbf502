// One decision of a unit's mind on the town (34 units, 100 route nodes): a civilian on
// patrol, a civilian two aliens watch, an alien that knows of no enemy, and an alien that
// knows of the whole squad with soldiers about it. Each decision starts from a fresh mind,
// so every plan is made anew; the counters give what the mind counted.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>
#include "Battlescape/AlienBAIState.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CivilianBAIState.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/RouteNode.h"
#include "Battlescape/TileEngine.h"
#include "Battlescape/UnitAction.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "BenchBattleData.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

struct Scene
{
	std::unique_ptr<BattleFixture> fixture;
	Battlefield &battle() { return fixture->battle(); }
	std::vector<CombatUnit *> of(int faction)
	{
		std::vector<CombatUnit *> units;
		for (CombatUnit *unit : battle().getUnits())
		{
			if (unit->getFaction() == faction)
				units.push_back(unit);
		}
		return units;
	}
	void move(CombatUnit *unit, const Position &to)
	{
		if (unit->getTile() != nullptr)
			unit->getTile()->setUnit(nullptr);
		if (!battle().tryPlaceUnit(unit, to, false))
			std::abort();
	}
};

/// The town in daylight, its units on their cells; the squad is known to the aliens or not.
std::unique_ptr<Scene> town(bool squadKnown)
{
	Options::traceAI = false;
	auto scene = std::make_unique<Scene>();
	scene->fixture = std::make_unique<BattleFixture>(battleBenchFolder());
	Battlefield &b = scene->fixture->named("town");
	b.placeUnitsOnTiles();
	b.setGlobalShade(0);
	b.getTileEngine()->applySunLight();
	for (CombatUnit *soldier : scene->of(CombatUnit::FACTION_PLAYER))
		soldier->setTurnsSinceSpotted(squadKnown ? 0 : 255);
	return scene;
}

/// With fresh, each decision has a new mind; otherwise the mind keeps what it planned, as
/// a unit that has not moved since its last decision.
template <typename Mind>
void run(benchmark::State &state, Scene &scene, CombatUnit *unit, bool fresh = true)
{
	RNG::setSeed(1);
	Mind *mind = new Mind(&scene.battle(), unit, nullptr);
	unit->replaceAIState(mind);
	for (auto _ : state)
	{
		if (fresh)
		{
			mind = new Mind(&scene.battle(), unit, nullptr);
			unit->replaceAIState(mind);
		}
		UnitAction action;
		action.actor = unit;
		action.decisionCount = 1;
		mind->decide(action);
		benchmark::DoNotOptimize(action.target);
		if (fresh)
		{
			for (RouteNode *node : scene.battle().getNodes())
				node->setAllocated(false);
		}
	}
	state.counters["seen"] = mind->getSeenCount();
	state.counters["watchers"] = mind->getWatcherCount();
	state.counters["mode"] = mind->getMode();
}

void civilianOnPatrol(benchmark::State &state)
{
	static auto scene = town(false);
	run<CivilianBAIState>(state, *scene, scene->of(CombatUnit::FACTION_NEUTRAL)[0]);
}

void civilianStillOnPatrol(benchmark::State &state)
{
	static auto scene = town(false);
	run<CivilianBAIState>(state, *scene, scene->of(CombatUnit::FACTION_NEUTRAL)[0], false);
}

void civilianWatchedByTwoAliens(benchmark::State &state)
{
	static auto scene = []
	{
		auto s = town(false);
		CombatUnit *civilian = s->of(CombatUnit::FACTION_NEUTRAL)[1];
		// Up and down the road the civilian stands on.
		s->move(s->of(CombatUnit::FACTION_HOSTILE)[8], civilian->getPosition() + Position(0, -5, 0));
		s->move(s->of(CombatUnit::FACTION_HOSTILE)[9], civilian->getPosition() + Position(0, 5, 0));
		return s;
	}();
	run<CivilianBAIState>(state, *scene, scene->of(CombatUnit::FACTION_NEUTRAL)[1]);
}

void alienKnowingNothing(benchmark::State &state)
{
	static auto scene = town(false);
	run<AlienBAIState>(state, *scene, scene->of(CombatUnit::FACTION_HOSTILE)[8]);
}

void alienAmongTheSquad(benchmark::State &state)
{
	static auto scene = []
	{
		auto s = town(true);
		CombatUnit *alien = s->of(CombatUnit::FACTION_HOSTILE)[8];
		// On the road between two rows of houses, four soldiers up and down it, the rest
		// of the squad known but out of sight.
		s->move(alien, Position(13, 20, 0));
		const std::vector<CombatUnit *> squad = s->of(CombatUnit::FACTION_PLAYER);
		s->move(squad[0], Position(12, 25, 0));
		s->move(squad[1], Position(13, 27, 0));
		s->move(squad[2], Position(12, 14, 0));
		s->move(squad[3], Position(13, 16, 0));
		return s;
	}();
	CombatUnit *alien = scene->of(CombatUnit::FACTION_HOSTILE)[8];
	run<AlienBAIState>(state, *scene, alien);
	state.counters["known"] = static_cast<AlienBAIState *>(alien->getAIState())->getKnownCount();
}

}

BENCHMARK(civilianOnPatrol)->Unit(benchmark::kMillisecond);
BENCHMARK(civilianStillOnPatrol)->Unit(benchmark::kMillisecond);
BENCHMARK(civilianWatchedByTwoAliens)->Unit(benchmark::kMillisecond);
BENCHMARK(alienKnowingNothing)->Unit(benchmark::kMillisecond);
BENCHMARK(alienAmongTheSquad)->Unit(benchmark::kMillisecond);
