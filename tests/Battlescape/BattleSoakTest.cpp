#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "GeneratedBattleSupport.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/Pathfinding.h"
#include "Rules/RuleItem.h"
#include "Support/SanitizedBuild.h"

using namespace Orvane;

namespace
{

// Whole battles of each mission kind, generated and played to their end: the battle's own AI
// plays the aliens and civilians, a simple player the soldiers (it shoots at the aliens it
// sees and otherwise walks towards the nearest one). Every turn must end within a bound, and
// every unit in play must stand on its cells whenever a turn begins.

/// Battles of each kind, played from the seeds 1000 on. The kinds whose battles are long are
/// split over several runs (each its own test, which the test runner runs beside the others)
/// of about a minute each. The sanitizer build runs Debug code five to ten times slower: there
/// each kind plays only its first battle, which takes every part of a turn through its checks.
constexpr int BATTLES = 50;
/// Frames (a controller tick and a state step each) that a side's turn may take. The longest
/// turns of the soak take some thousands; a turn that never ends runs into this.
constexpr long FRAMES_PER_TURN = 20000;
/// Turns after which the simple player gives a battle up. From turn 20 the aliens know where
/// every soldier is and come for them; what is left by then it may not be able to reach.
constexpr int TURN_LIMIT = 60;
/// Commands the simple player gives one soldier in a turn.
constexpr int COMMANDS_PER_SOLDIER = 6;

/// The soldiers' side of the soak: one soldier at a time, through the controller's commands,
/// as the player's clicks give them.
class SimplePlayer
{
public:
	SimplePlayer(GeneratedBattleTest &test) : _test(test) {}

	/// Gives the next command of the turn; false when every soldier is done, and the turn is
	/// to be ended.
	bool command()
	{
		Battlefield &battle = *_test.battle;
		BattlescapeGame &game = *_test.controller;
		if (battle.getTurn() != _turn)
		{
			_turn = battle.getTurn();
			_commands.clear();
		}
		for (CombatUnit *unit : battle.getUnits())
		{
			if (unit->getFaction() != CombatUnit::FACTION_PLAYER || unit->isOutOfPlay() || unit->getTU() <= 0)
				continue;
			int &given = _commands[unit];
			if (given >= COMMANDS_PER_SOLDIER)
				continue;
			++given;
			battle.setSelectedUnit(unit);
			game.cancelAction(true);
			UnitAction &action = game.getCurrentAction();
			action.actor = unit;
			if (shoot(unit, action) || walk(unit))
				return true;
			given = COMMANDS_PER_SOLDIER;
		}
		return false;
	}

private:
	GeneratedBattleTest &_test;
	int _turn = -1;
	std::map<const CombatUnit *, int> _commands;

	static bool isTarget(const CombatUnit *unit)
	{
		return unit->getFaction() == CombatUnit::FACTION_HOSTILE && !unit->isOutOfPlay();
	}
	/// A snap shot at the first alien the soldier sees, when its weapon is loaded and it has
	/// the time.
	bool shoot(CombatUnit *unit, UnitAction &action)
	{
		CombatItem *weapon = unit->pickHandWeapon(true);
		if (weapon != nullptr && weapon->getAmmoItem() == nullptr)
		{
			unit->reloadFromInventory();
			weapon = unit->pickHandWeapon(true);
		}
		if (weapon == nullptr || weapon->getRules() == nullptr || weapon->getAmmoItem() == nullptr)
			return false;
		const int cost = unit->getActionTUs(UnitAction::SNAP_SHOT, weapon);
		if (cost <= 0 || cost > unit->getTU())
			return false;
		for (const CombatUnit *seen : unit->getVisibleUnits())
		{
			if (!isTarget(seen))
				continue;
			action.type = UnitAction::SNAP_SHOT;
			action.weapon = weapon;
			action.tuCost = cost;
			action.choosingTarget = true;
			_test.controller->onPrimaryClick(seen->getPosition());
			return true;
		}
		return false;
	}
	/// A walk to the cell it can reach nearest to the nearest alien.
	bool walk(CombatUnit *unit)
	{
		Battlefield &battle = *_test.battle;
		const CombatUnit *goal = nullptr;
		int best = INT_MAX;
		for (const CombatUnit *other : battle.getUnits())
		{
			if (!isTarget(other) || other->getPosition().x < 0)
				continue;
			const int d = distance(unit->getPosition(), other->getPosition());
			if (d < best)
			{
				best = d;
				goal = other;
			}
		}
		if (goal == nullptr)
			return false;
		const std::vector<int> reachable = battle.getPathfinding()->reachableTiles(unit, unit->getTU());
		Position to = unit->getPosition();
		int nearest = distance(to, goal->getPosition());
		for (int index : reachable)
		{
			const Position cell = battle.getTile(index)->getPosition();
			const int d = distance(cell, goal->getPosition());
			if (d < nearest && battle.getTile(index)->getUnit() == nullptr)
			{
				nearest = d;
				to = cell;
			}
		}
		if (to == unit->getPosition())
			return false;
		_test.controller->onPrimaryClick(to);
		return _test.controller->isBusy();
	}
	static int distance(const Position &a, const Position &b)
	{
		const int dx = a.x - b.x, dy = a.y - b.y, dz = 3 * (a.z - b.z);
		return dx * dx + dy * dy + dz * dz;
	}
};

/// Battles of a kind from a seed on; the part's number when the kind is split, else 0.
struct SoakRun
{
	const char *kind;
	int first, count, part;
};

void PrintTo(const SoakRun &run, std::ostream *out)
{
	*out << run.kind << " seeds " << 1000 + run.first << " to " << 1000 + run.first + run.count - 1;
}

struct BattleSoak : GeneratedBattleTest, ::testing::WithParamInterface<SoakRun>
{
	/// The most frames a side's turn took, and the battles the player gave up.
	long longestTurn = 0;
	int aborted = 0;
	/// The sanitizer build plays the first battle of each kind only: the later runs of a kind
	/// set nothing up.
	bool skipped = false;

	void SetUp() override
	{
		skipped = SLOW_SANITIZED_BUILD && GetParam().part > 1;
		if (skipped)
			GTEST_SKIP() << "the sanitizer build plays the first battle of each kind only";
		GeneratedBattleTest::SetUp();
	}
	void TearDown() override
	{
		if (!skipped)
			GeneratedBattleTest::TearDown();
	}

	/// Plays the battle to its end; what went wrong, or empty.
	std::string play(uint64_t seed)
	{
		SimplePlayer player(*this);
		while (!screen.finished)
		{
			const int side = battle->getSide(), turn = battle->getTurn();
			std::ostringstream where;
			where << "seed " << seed << ", mission " << battle->getMissionType() << ", turn " << turn << ", side "
				  << side << ": ";
			const std::string off = unitsOffTheirCells();
			if (!off.empty())
				return where.str() + off;
			if (side == Battlefield::SIDE_PLAYER && turn > TURN_LIMIT)
			{
				// What is left cannot be found or fought: the player leaves, as the abort
				// button does.
				battle->setAborted(true);
				screen.finishBattle(true, 0);
				++aborted;
				break;
			}
			long frames = 0;
			if (side == Battlefield::SIDE_PLAYER)
			{
				// The panic pass first, then one command at a time, each run to its end.
				for (; !screen.finished && frames < FRAMES_PER_TURN && battle->getSide() == side
					 && battle->getTurn() == turn;
					 ++frames)
				{
					if (controller->isBusy() || !controller->getPlayerPanicDone())
					{
						frame();
						continue;
					}
					animate();
					controller->tick();
					if (!controller->isBusy() && !player.command())
						controller->requestEndTurn();
				}
				if (frames >= FRAMES_PER_TURN)
					return where.str() + "the player's turn does not end";
			}
			else if ((frames = runSide(FRAMES_PER_TURN)) < 0)
				return where.str() + "the turn does not end";
			longestTurn = std::max(longestTurn, frames);
		}
		return std::string();
	}
};

TEST_P(BattleSoak, EveryBattlePlaysToItsEnd)
{
	const SoakRun &run = GetParam();
	const int count = SLOW_SANITIZED_BUILD ? 1 : run.count;
	long turns = 0;
	for (int n = 0; n < count; ++n)
	{
		const uint64_t seed = 1000 + run.first + n;
		ASSERT_TRUE(launch(run.kind, seed)) << "seed " << seed;
		ASSERT_EQ(play(seed), "");
		turns += battle->getTurn();
	}
	RecordProperty("turns", int(turns));
	RecordProperty("longestTurn", int(longestTurn));
	RecordProperty("aborted", aborted);
}

std::vector<SoakRun> soakRuns()
{
	std::vector<SoakRun> runs;
	const struct
	{
		const char *kind;
		int parts;
	} kinds[] = {{"STR_UFO_CRASH_RECOVERY", 1}, {"STR_UFO_GROUND_ASSAULT", 1}, {"STR_TERROR_MISSION", 3},
		{"STR_BASE_DEFENSE", 1}, {"STR_ALIEN_BASE_ASSAULT", 1}, {"STR_MARS_CYDONIA_LANDING", 2},
		{"STR_MARS_THE_FINAL_ASSAULT", 1}};
	for (const auto &k : kinds)
	{
		for (int part = 0; part < k.parts; ++part)
		{
			const int first = BATTLES * part / k.parts, end = BATTLES * (part + 1) / k.parts;
			runs.push_back({k.kind, first, end - first, k.parts > 1 ? part + 1 : 0});
		}
	}
	return runs;
}

INSTANTIATE_TEST_SUITE_P(MissionKinds, BattleSoak, ::testing::ValuesIn(soakRuns()),
	[](const ::testing::TestParamInfo<SoakRun> &info)
	{
		const std::string name = std::string(info.param.kind).substr(4);
		return info.param.part == 0 ? name : name + "_" + std::to_string(info.param.part);
	});

}
