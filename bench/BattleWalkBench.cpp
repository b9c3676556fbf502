// A soldier's 20-step walk along a street of the large town with its 34 units, run tick by
// tick until the walk ends: each step's cost, the frames of the step and, at its end, the
// view of every unit within reach.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/Pathfinding.h"
#include "Battlescape/UnitWalkBState.h"
#include "BenchBattleData.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

const int STEPS = 20;

void WalkTwentyStepsLargeTown(benchmark::State &state)
{
	BattleFixture fixture(battleBenchFolder());
	Battlefield &battle = litLargeTown(fixture);
	QuietBattleScreen screen;
	BattlescapeGame game(&battle, &screen);
	// The last soldier of the row, on the street with nobody east of him.
	CombatUnit *walker = battle.getUnits()[BattleFixture::LARGE_SOLDIERS - 1];
	const Position from = walker->getPosition(), to = from + Position(STEPS, 0, 0);
	battle.setSelectedUnit(walker);
	long ticks = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		battle.tileAt(walker->getPosition())->setUnit(nullptr);
		walker->setPosition(from);
		walker->setLastPosition(from);
		walker->setTile(battle.tileAt(from));
		battle.tileAt(from)->setUnit(walker);
		walker->setDirection(2);
		walker->setTU(1000);
		walker->setEnergy(1000);
		UnitAction action;
		action.type = UnitAction::WALK;
		action.actor = walker;
		action.target = to;
		action.ignoreNewSightings = true;
		state.ResumeTiming();
		battle.getPathfinding()->findPath(walker, to, nullptr, 1000);
		game.queueBack(new UnitWalkBState(&game, action));
		while (game.isBusy())
		{
			game.stepFrontState();
			++ticks;
		}
		game.deleteFinishedStates();
		if (walker->getPosition() != to)
			state.SkipWithError("the walk did not arrive");
	}
	state.counters["ticks"] = benchmark::Counter(double(ticks), benchmark::Counter::kAvgIterations);
	state.counters["per step"] =
		benchmark::Counter(double(STEPS), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(WalkTwentyStepsLargeTown)->Unit(benchmark::kMillisecond);

}
