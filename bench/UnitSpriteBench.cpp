/*
 * Times the drawing of cached unit sprites and the animation step of a battle. Each benchmark
 * builds its own Sample, fills a battle with units through the fixture, and hands the battle and
 * the resource pack to a MapAnimation. That object keeps no claim on the Sample's lifetime, so the
 * Sample is declared first and destroyed last. The units are cached once before the timed loop,
 * which leaves the first drawing out of the results.
 */
#include <benchmark/benchmark.h>
#include <memory>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/Screens/MapAnimation.h"
#include "Campaign/Soldier.h"
#include "Resources/KeruResourcePack.h"
#include "Rules/Ruleset.h"
#include "BenchBattleData.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;

namespace
{

/// The sample rules, sheets and battle engines, with the log quiet.
struct Sample
{
	std::unique_ptr<Fixtures::BattleFixture> fixture;
	std::unique_ptr<KeruResourcePack> pack;

	Sample()
	{
		fixture = sampleBenchFixture();
		pack.reset(new KeruResourcePack({}, {}));
	}
	// Gives the soldier with this id its armour and look, then puts it on the map and arms it.
	// Look and direction follow from the id: 5 gives look 1 and direction 5, while 9 gives look 1
	// again but direction 1. The armour and look are set before addSoldier so that they are in
	// place when the unit is made.
	CombatUnit *soldier(int id, const Position &at, const char *armour, const char *weapon)
	{
		Soldier *s = fixture->soldier(id);
		s->setArmor(fixture->rules().getArmor(armour));
		s->setLook(id % 4);
		CombatUnit *unit = fixture->addSoldier(id, at, id % 8);
		fixture->addItem(weapon, unit, "STR_RIGHT_HAND");
		return unit;
	}
};

const char *const armours[] = {"STR_NONE_UC", "STR_PERSONAL_ARMOR_UC", "STR_POWER_SUIT_UC", "STR_FLYING_SUIT_UC"};

/// 45 units: 32 soldiers (12 standing, 8 walking, 6 kneeling, 6 aiming), 3 rovers, 4 drones
/// and 6 civilians, every one to be drawn again.
void BM_CacheUnits(benchmark::State &state)
{
	Sample sample;
	Battlefield &battle = sample.fixture->newBattle(30, 30, 2);
	int id = 1;
	for (int i = 0; i < 32; ++i, ++id)
	{
		// Ten soldiers to a row, three cells apart both ways: i = 13 stands at x 9, y 3. The gaps
		// leave the next cell free for those that walk.
		CombatUnit *unit = sample.soldier(id, Position(i % 10 * 3, i / 10 * 3, 0), armours[i % 4],
			i % 3 == 0 ? "STR_SIDEARM" : "STR_CARBINE");
		if (i >= 12 && i < 20)
		{
			// The step is begun and then advanced 0 to 3 times, so the walkers are drawn in
			// different phases: i = 12 has only begun its step, i = 15 is three advances into it.
			unit->beginStep(unit->getDirection(), unit->getPosition() + Position(1, 0, 0), nullptr, true);
			for (int p = 0; p < i % 4; ++p)
				unit->advanceStep(nullptr, true);
		}
		else if (i >= 20 && i < 26)
			unit->setKneeled(true);
		else if (i >= 26)
			unit->setStatus(CombatUnit::STATUS_AIMING);
	}
	int x = 0;
	for (const char *type : {"STR_ROVER_CANNON", "STR_ROVER_BEAM", "STR_ROVER_CANNON"})
	{
		x += 3;
		sample.fixture->addUnit(type, CombatUnit::FACTION_PLAYER, Position(x, 15, 0), x % 8)->setTurretType(x % 2);
	}
	for (int i = 0; i < 4; ++i)
		sample.fixture->addUnit("STR_SENTRY_DRONE", CombatUnit::FACTION_HOSTILE, Position(i * 3, 20, 0), i);
	for (int i = 0; i < 6; ++i)
		sample.fixture->addUnit(i % 2 == 0 ? "MALE_CIVILIAN" : "FEMALE_CIVILIAN", CombatUnit::FACTION_NEUTRAL,
			Position(i * 3, 25, 0), i);
	// A different number of units would make the timings incomparable. SkipWithError does not
	// leave the function, so the return is needed.
	if (battle.getUnits().size() != 45)
	{
		state.SkipWithError("not 45 units");
		return;
	}
	MapAnimation animation(&battle, sample.pack.get());
	animation.cacheUnits();
	for (auto _ : state)
	{
		// Without this the second and later passes would find valid caches and have nothing to
		// redraw. The marking itself is timed too.
		for (CombatUnit *unit : battle.getUnits())
			unit->setCacheInvalid(true);
		animation.cacheUnits();
		benchmark::DoNotOptimize(battle.getUnits().front()->getCache(0));
	}
}
BENCHMARK(BM_CacheUnits)->Unit(benchmark::kMicrosecond);

/// One animation step of the 60 x 60 x 4 town with four drones that are always animated.
void BM_Animate(benchmark::State &state)
{
	Sample sample;
	Battlefield &battle = sample.fixture->large();
	for (int i = 0; i < 4; ++i)
		sample.fixture->addUnit("STR_SENTRY_DRONE", CombatUnit::FACTION_HOSTILE, Position(2 + i * 3, 56, 0), i);
	MapAnimation animation(&battle, sample.pack.get());
	animation.cacheUnits();
	for (auto _ : state)
	{
		animation.animate();
		benchmark::DoNotOptimize(animation.getAnimFrame());
	}
}
BENCHMARK(BM_Animate)->Unit(benchmark::kMicrosecond);

/// The same on a 40 x 40 x 4 field of grass, the size of most battles.
void BM_AnimateField(benchmark::State &state)
{
	Sample sample;
	Battlefield &battle = sample.fixture->newBattle(40, 40, 4);
	// Only the ground level gets a part, 1600 cells in all; the three levels above stay as
	// newBattle made them.
	for (int x = 0; x < 40; ++x)
		for (int y = 0; y < 40; ++y)
			sample.fixture->setPart(Position(x, y, 0), Fixtures::BattleFixture::SET_URBAN, 1);
	for (int i = 0; i < 4; ++i)
		sample.fixture->addUnit("STR_SENTRY_DRONE", CombatUnit::FACTION_HOSTILE, Position(2 + i * 3, 30, 0), i);
	MapAnimation animation(&battle, sample.pack.get());
	animation.cacheUnits();
	for (auto _ : state)
	{
		animation.animate();
		benchmark::DoNotOptimize(animation.getAnimFrame());
	}
}
BENCHMARK(BM_AnimateField)->Unit(benchmark::kMicrosecond);

}
