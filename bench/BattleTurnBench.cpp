// A full cycle of turns on the large town (player, hostile, neutral, player again) with
// every mind answering that it stays idle: the controller's queue and hand-overs, each
// decision's look around and the end-of-turn passes with their vision.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "BenchBattleData.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

void FullTurnCycleLargeTown(benchmark::State &state)
{
	BattleFixture fixture(battleBenchFolder());
	Battlefield &battle = litLargeTown(fixture);
	SilentScreen screen;
	const BattlescapeGame::Links links = BattlescapeGame::links;
	BattlescapeGame::links = BattlescapeGame::Links();
	BattlescapeGame game(&battle, &screen);
	long ticks = 0;
	for (auto _ : state)
	{
		const int turn = battle.getTurn();
		game.requestEndTurn();
		while (battle.getTurn() == turn)
		{
			game.tick();
			++ticks;
		}
		game.deleteFinishedStates();
	}
	BattlescapeGame::links = links;
	state.counters["ticks"] = benchmark::Counter(double(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FullTurnCycleLargeTown)->Unit(benchmark::kMillisecond);

}
