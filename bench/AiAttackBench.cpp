// Attacks and reactions on the town (34 units, 100 route nodes): an alien with rifle and
// grenade planning against the known squad out of its sight, the same alien with a soldier
// in sight on the third turn, and a soldier's step seen by eight of the sixteen aliens.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>
#include "Battlescape/AlienBAIState.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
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
	void move(CombatUnit *unit, const Position &to, int facing)
	{
		if (unit->getTile() != nullptr)
			unit->getTile()->setUnit(nullptr);
		if (!battle().tryPlaceUnit(unit, to, false))
			std::abort();
		unit->setDirection(facing);
	}
};

/// The town in daylight on its third turn, the whole squad known to the aliens.
std::unique_ptr<Scene> town()
{
	Options::traceAI = false;
	auto scene = std::make_unique<Scene>();
	scene->fixture = std::make_unique<BattleFixture>(battleBenchFolder());
	Battlefield &b = scene->fixture->named("town");
	b.placeUnitsOnTiles();
	b.setGlobalShade(0);
	b.setTurn(3);
	b.getTileEngine()->applySunLight();
	for (CombatUnit *soldier : scene->of(CombatUnit::FACTION_PLAYER))
		soldier->setTurnsSinceSpotted(0);
	return scene;
}

/// The alien with an ion rifle (snap 16, of 54 time units) and a grenade, after one
/// decision, so that its counts and reachable cells are those of where it stands.
AlienBAIState *armedAlien(Scene &scene, CombatUnit *alien)
{
	scene.fixture->addItem("STR_FRAG_GRENADE", alien, "STR_BELT");
	RNG::setSeed(1);
	auto *mind = new AlienBAIState(&scene.battle(), alien, nullptr);
	alien->replaceAIState(mind);
	UnitAction action;
	action.actor = alien;
	mind->decide(action);
	return mind;
}

/// Out of sight of everybody, the attack fails and the firing position search runs over
/// the shuffled offsets (as it does for a watched or aggressive alien).
void attackOutOfSight(benchmark::State &state)
{
	static auto scene = town();
	static CombatUnit *alien = scene->of(CombatUnit::FACTION_HOSTILE)[9];
	static AlienBAIState *mind = armedAlien(*scene, alien);
	bool found = false;
	for (auto _ : state)
	{
		mind->planAttack();
		found = mind->findFiringPosition();
		benchmark::DoNotOptimize(mind->getAttackPlan().target);
	}
	state.counters["known"] = mind->getKnownCount();
	state.counters["seen"] = mind->getSeenCount();
	state.counters["found"] = found;
}

/// A soldier down the road in sight: the grenade's blast test and the shot choice.
void attackInSight(benchmark::State &state)
{
	static auto scene = []
	{
		auto s = town();
		CombatUnit *alien = s->of(CombatUnit::FACTION_HOSTILE)[9];
		s->move(alien, Position(13, 20, 0), 4);
		s->move(s->of(CombatUnit::FACTION_PLAYER)[0], Position(12, 27, 0), 0);
		return s;
	}();
	static CombatUnit *alien = scene->of(CombatUnit::FACTION_HOSTILE)[9];
	static AlienBAIState *mind = armedAlien(*scene, alien);
	for (auto _ : state)
	{
		mind->planAttack();
		benchmark::DoNotOptimize(mind->getAttackPlan().type);
	}
	state.counters["seen"] = mind->getSeenCount();
	state.counters["plan"] = mind->getAttackPlan().type;
}

/// Eight aliens stand about the soldier on the road, facing it, each where it sees the
/// soldier past the others; the other eight stay where they are. With no controller to run
/// their shots, every reactor chosen is refused in turn.
void reactionToAStep(benchmark::State &state)
{
	static auto scene = []
	{
		auto s = town();
		s->battle().setSide(CombatUnit::FACTION_PLAYER);
		CombatUnit *soldier = s->of(CombatUnit::FACTION_PLAYER)[0];
		s->move(soldier, Position(12, 20, 0), 0);
		TileEngine *engine = s->battle().getTileEngine();
		const std::vector<CombatUnit *> aliens = s->of(CombatUnit::FACTION_HOSTILE);
		std::vector<CombatUnit *> spotters;
		size_t placed = 0;
		for (int dy = -10; dy <= 10 && placed < 8; ++dy)
		{
			for (int dx = -3; dx <= 3 && placed < 8; ++dx)
			{
				const Position p = soldier->getPosition() + Position(dx, dy, 0);
				CombatUnit *alien = aliens[8 + placed];
				const Position home = alien->getPosition();
				if (std::abs(dy) < 3 || !s->battle().tryPlaceUnit(alien, p, true))
					continue;
				s->move(alien, p, TileEngine::directionBetween(p, soldier->getPosition()));
				engine->collectReactors(soldier, spotters);
				if (spotters.size() == placed + 1)
					++placed;
				else
					s->move(alien, home, 4);
			}
		}
		return s;
	}();
	CombatUnit *soldier = scene->of(CombatUnit::FACTION_PLAYER)[0];
	TileEngine *engine = scene->battle().getTileEngine();
	std::vector<CombatUnit *> spotters;
	engine->collectReactors(soldier, spotters);
	for (auto _ : state)
		benchmark::DoNotOptimize(engine->triggerReactionFire(soldier));
	state.counters["spotters"] = double(spotters.size());
}

}

BENCHMARK(attackOutOfSight)->Unit(benchmark::kMillisecond);
BENCHMARK(attackInSight)->Unit(benchmark::kMillisecond);
BENCHMARK(reactionToAStep)->Unit(benchmark::kMicrosecond);
