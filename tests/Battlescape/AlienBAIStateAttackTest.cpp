#include <functional>
#include "AITestSupport.h"
#include "RecordingBattleScreen.h"
#include "Battlescape/AlienBAIState.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/Pathfinding.h"
#include "Campaign/Soldier.h"
#include "Rules/RuleItem.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

const int HOSTILE = CombatUnit::FACTION_HOSTILE;

/// Minds that plan attacks, with a controller (for the difficulty and the rules) behind a
/// recording screen.
struct AttackTest : AITest
{
	RecordingBattleScreen screen;
	std::unique_ptr<BattlescapeGame> game;

	void TearDown() override
	{
		game.reset();
		AITest::TearDown();
	}
	/// The battle of the map with its controller; the battle is at the turn given.
	static std::vector<std::string> open() { return std::vector<std::string>(12, std::string(12, '.')); }
	Battlefield &scene(const std::vector<BattleFixture::UnitPlacement> &units,
		const std::vector<std::string> &ground = open(), int turn = 3)
	{
		game.reset();
		Battlefield &b = build(units, {}, ground);
		b.setTurn(turn);
		game = std::make_unique<BattlescapeGame>(&b, &screen);
		game->setRules(&fixture->rules(), 0);
		screen.game = game.get();
		b.setBattleScreen(&screen);
		for (CombatUnit *u : b.getUnits())
		{
			if (u->getFaction() != HOSTILE)
				spotted(u);
		}
		return b;
	}
	AlienBAIState *mind(CombatUnit *alien)
	{
		auto *state = new AlienBAIState(&battle(), alien, nullptr);
		alien->replaceAIState(state);
		return state;
	}
	static UnitAction decide(AlienBAIState *state, CombatUnit *alien)
	{
		UnitAction action;
		action.actor = alien;
		action.decisionCount = 1;
		state->decide(action);
		return action;
	}
	/// A weapon in the unit's right hand, loaded with the clip given. A weapon without one
	/// fires from itself, without limit.
	CombatItem *arm(CombatUnit *unit, const std::string &weapon, const std::string &clip)
	{
		CombatItem *item = fixture->addItem(weapon, unit, "STR_RIGHT_HAND");
		if (!clip.empty())
			fixture->loadItem(item, clip);
		else
			patch(weapon, "{clipSize: -1}");
		return item;
	}
	/// Overrides values of the item rule.
	void patch(const std::string &item, const std::string &values)
	{
		fixture->rules().getItem(item)->load(YAML::Load(values), 0, 0);
	}
	/// The soldier's stats before its unit is made.
	void soldierStats(int id, const std::function<void(UnitStats &)> &change)
	{
		UnitStats stats = fixture->soldier(id)->getCurrentStats();
		change(stats);
		fixture->soldier(id)->setCurrentStats(stats);
	}
};

}

TEST_F(AttackTest, TheBlastTestWeighsDesperationSelfHarmAndTheTurn)
{
	struct Case
	{
		const char *name;
		int turn, morale, healthLost;
		Position target;
		bool grenade, worthwhile;
	};
	// The alien stands at (1, 1); the soldier is the only unit in the blast of radius 3.
	const std::vector<Case> cases{
		{"turn 1", 1, 0, 0, Position(8, 8, 0), false, false},
		{"turn 2", 2, 0, 0, Position(8, 8, 0), false, false},
		{"calm, a shot", 3, 100, 0, Position(8, 8, 0), false, true},
		{"calm, a lone grenade", 3, 100, 0, Position(8, 8, 0), true, false},
		{"morale 50, a lone grenade", 3, 50, 0, Position(8, 8, 0), true, false},
		{"morale 40, a lone grenade", 3, 40, 0, Position(8, 8, 0), true, true},
		{"morale 70 and badly hurt", 3, 70, 21, Position(8, 8, 0), true, true},
		{"morale 70 and hurt less", 3, 70, 20, Position(8, 8, 0), true, false},
		// Desperation 3 and the soldier: 4, less 4 when the alien stands in its own blast.
		{"own blast", 3, 70, 0, Position(3, 1, 0), false, false},
		{"out of its own blast", 3, 70, 0, Position(5, 1, 0), false, true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		scene({{"STR_PALID_SOLDIER", Position(1, 1, 0), HOSTILE}, {"SOLDIER", c.target}}, open(), c.turn);
		CombatUnit *alien = unit(0);
		alien->setMorale(c.morale);
		alien->setHealth(alien->getStats().health - c.healthLost);
		ASSERT_EQ(alien->getStats().health, 30);
		AlienBAIState *state = mind(alien);
		EXPECT_EQ(state->blastWorthwhile(c.target, alien, 3, 0, c.grenade), c.worthwhile);
	}
}

TEST_F(AttackTest, TheShotKindFollowsTheDistanceAndTheTimeUnits)
{
	struct Case
	{
		int distance, tu, kind;
	};
	// The ion rifle costs 18, 16 and 32 of the alien's 54 time units.
	const std::vector<Case> cases{
		{3, 54, UnitAction::AUTO_SHOT},
		{8, 54, UnitAction::SNAP_SHOT},
		{13, 54, UnitAction::AIMED_SHOT},
		{13, 31, UnitAction::SNAP_SHOT},
		{3, 17, UnitAction::SNAP_SHOT},
		{8, 15, UnitAction::RETHINK},
	};
	const std::vector<std::string> row(3, std::string(16, '.'));
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.distance) + " cells, " + std::to_string(c.tu) + " TU");
		scene({{"STR_PALID_SOLDIER", Position(0, 1, 0), HOSTILE, 2}, {"SOLDIER", Position(c.distance, 1, 0)}}, row);
		CombatUnit *alien = unit(0);
		arm(alien, "STR_ION_RIFLE", "STR_ION_RIFLE_CELL");
		alien->setTU(c.tu);
		AlienBAIState *state = mind(alien);
		decide(state, alien);
		ASSERT_EQ(state->getSeenCount(), 1);
		EXPECT_EQ(state->getAttackPlan().type, c.kind);
		if (c.kind != UnitAction::RETHINK)
		{
			EXPECT_EQ(state->getAttackPlan().target, Position(c.distance, 1, 0));
		}
	}
}

TEST_F(AttackTest, WithRifleAndGrenadeItThrowsAtSoldiersBehindCratesOnlyWhenDesperate)
{
	// Three soldiers in a column, crates between them: a blast at one reaches no other.
	std::vector<std::string> ground(12, std::string(12, '.'));
	ground[4][8] = 'c';
	ground[6][8] = 'c';
	for (int morale : {100, 40})
	{
		SCOPED_TRACE(morale);
		// The middle one is the first of the nearest.
		scene({{"STR_PALID_SOLDIER", Position(2, 5, 0), HOSTILE, 2}, {"SOLDIER", Position(8, 5, 0)},
				  {"SOLDIER", Position(8, 3, 0)}, {"SOLDIER", Position(8, 7, 0)}},
			ground);
		CombatUnit *alien = unit(0);
		arm(alien, "STR_ION_RIFLE", "STR_ION_RIFLE_CELL");
		CombatItem *grenade = fixture->addItem("STR_FRAG_GRENADE", alien, "STR_BELT");
		alien->setMorale(morale);
		AlienBAIState *state = mind(alien);
		decide(state, alien);
		const UnitAction &plan = state->getAttackPlan();
		EXPECT_EQ(plan.target, Position(8, 5, 0));
		if (morale == 100)
		{
			EXPECT_EQ(plan.type, UnitAction::SNAP_SHOT);
			EXPECT_NE(plan.weapon, grenade);
			continue;
		}
		EXPECT_EQ(plan.type, UnitAction::THROW);
		EXPECT_EQ(plan.weapon, grenade);
	}
}

TEST_F(AttackTest, APsiAttackIsPlannedAtMostEveryOtherDecision)
{
	soldierStats(1, [](UnitStats &s) { s.psiStrength = 0; s.psiSkill = 0; });
	scene({{"STR_PALID_COMMANDER", Position(1, 1, 0), HOSTILE, 3}, {"SOLDIER", Position(5, 5, 0)}});
	CombatUnit *alien = unit(0);
	alien->getVisibleUnits().push_back(unit(1));
	AlienBAIState *state = mind(alien);
	std::vector<int> kinds;
	for (int n = 0; n < 3; ++n)
	{
		const UnitAction action = decide(state, alien);
		kinds.push_back(state->getPsiPlan().type);
		if (n == 0)
		{
			EXPECT_TRUE(action.type == UnitAction::PANIC_UNIT || action.type == UnitAction::MIND_CONTROL);
			EXPECT_EQ(action.target, Position(5, 5, 0));
			EXPECT_EQ(action.decisionCount, 0);
		}
	}
	EXPECT_NE(kinds[0], UnitAction::NONE);
	EXPECT_EQ(kinds[1], UnitAction::NONE);
	EXPECT_NE(kinds[2], UnitAction::NONE);

	// No psionic weapon among the rules: no psionic plan.
	game->setRules(nullptr, 0);
	state = mind(alien);
	decide(state, alien);
	EXPECT_EQ(state->getPsiPlan().type, UnitAction::NONE);
}

TEST_F(AttackTest, AMeleeAlienStrikesWhenAdjacentAndChargesOtherwise)
{
	for (int x : {3, 7})
	{
		SCOPED_TRACE(x);
		scene({{"STR_GNASHER_TERRORIST", Position(2, 5, 0), HOSTILE, 4}, {"SOLDIER", Position(x, 5, 0)}});
		CombatUnit *alien = unit(0);
		arm(alien, "GNASHER_WEAPON", "");
		AlienBAIState *state = mind(alien);
		const UnitAction action = decide(state, alien);
		EXPECT_EQ(alien->getChargeTarget(), x == 7 ? unit(1) : nullptr);
		if (x == 3)
		{
			EXPECT_EQ(state->getAttackPlan().type, UnitAction::HIT_MELEE);
			EXPECT_EQ(state->getAttackPlan().target, Position(3, 5, 0));
			// It turned to the soldier for nothing.
			EXPECT_EQ(alien->getDirection(), 2);
			EXPECT_EQ(alien->getTU(), alien->getStats().tu);
			continue;
		}
		// The nearest strike cell, and the charge makes the mode combat.
		const Position strike = state->getAttackPlan().target;
		EXPECT_EQ(state->getAttackPlan().type, UnitAction::WALK);
		EXPECT_EQ(strike.x, 6);
		EXPECT_EQ(TileEngine::tileDistance(strike, unit(1)->getPosition()), 1);
		EXPECT_EQ(state->getMode(), AlienBAIState::MODE_COMBAT);
		EXPECT_EQ(action.type, UnitAction::WALK);
		EXPECT_EQ(action.target, strike);
	}
}

TEST_F(AttackTest, AGuidedMissileGoesOnlyWithFewEnoughWaypoints)
{
	// Walls across the map with a gap at alternate ends: the way winds between them.
	std::vector<std::string> winding(12, std::string(12, '.'));
	for (int y : {2, 4, 6, 8, 10})
	{
		for (int x = 0; x < 12; ++x)
			winding[size_t(y)][size_t(x)] = '^';
		winding[size_t(y)][y % 4 == 2 ? 11 : 0] = '.';
	}
	for (bool wound : {false, true})
	{
		SCOPED_TRACE(wound ? "winding" : "open");
		scene({{"STR_PALID_SOLDIER", Position(0, 0, 0), HOSTILE, 4}, {"SOLDIER", Position(0, 11, 0)}},
			wound ? winding : open());
		CombatUnit *alien = unit(0);
		arm(alien, "STR_SEEKER_LAUNCHER", "STR_SEEKER_MISSILE");
		AlienBAIState *state = mind(alien);
		decide(state, alien);
		const UnitAction &plan = state->getAttackPlan();
		if (wound)
		{
			EXPECT_GT(plan.waypoints.size(), 6u);
			EXPECT_EQ(plan.type, UnitAction::RETHINK);
			continue;
		}
		ASSERT_EQ(plan.type, UnitAction::LAUNCH_MISSILE);
		ASSERT_FALSE(plan.waypoints.empty());
		EXPECT_LE(plan.waypoints.size(), 6u);
		EXPECT_EQ(plan.waypoints.back(), Position(0, 11, 0));
		EXPECT_EQ(plan.target, plan.waypoints.front());
	}

	// On turn 2 nobody is worth a missile, and the plan is left as it was.
	scene({{"STR_PALID_SOLDIER", Position(0, 0, 0), HOSTILE, 4}, {"SOLDIER", Position(0, 11, 0)}},
		open(), 2);
	CombatUnit *alien = unit(0);
	arm(alien, "STR_SEEKER_LAUNCHER", "STR_SEEKER_MISSILE");
	AlienBAIState *state = mind(alien);
	decide(state, alien);
	state->getAttackPlan().type = UnitAction::WALK;
	state->planGuidedShot();
	EXPECT_EQ(state->getAttackPlan().type, UnitAction::WALK);
	EXPECT_EQ(state->getTargetUnit(), nullptr);
}

TEST_F(AttackTest, AFiringPositionIsAReachableCellFromWhichTheSoldierCanBeAimedAt)
{
	// The soldier stands behind a wall row the alien cannot see through.
	std::vector<std::string> ground(12, std::string(12, '.'));
	for (int x = 0; x < 9; ++x)
		ground[6][size_t(x)] = '^';
	scene({{"STR_PALID_SOLDIER", Position(3, 4, 0), HOSTILE, 4}, {"SOLDIER", Position(3, 8, 0), 0, 4}}, ground);
	CombatUnit *alien = unit(0);
	arm(alien, "STR_ION_RIFLE", "STR_ION_RIFLE_CELL");
	AlienBAIState *state = mind(alien);
	decide(state, alien);
	ASSERT_EQ(state->getSeenCount(), 0);
	ASSERT_TRUE(state->findFiringPosition());
	const UnitAction &plan = state->getAttackPlan();
	EXPECT_EQ(plan.type, UnitAction::WALK);
	EXPECT_NE(plan.target, alien->getPosition());
	// From there the soldier is in reach of an aimed line, and the walk leaves a snap shot.
	TileEngine *engine = battle().getTileEngine();
	const MapTile *there = battle().tileAt(plan.target);
	const Position eye(plan.target.x * 16 + 8, plan.target.y * 16 + 8,
		alien->currentHeight() + alien->getFloatHeight() - there->surfaceLevel() - 4);
	Position scan;
	EXPECT_TRUE(engine->findUnitAimPoint(eye, nullptr, &scan, battle().tileAt(Position(3, 8, 0)), alien));
	battle().getPathfinding()->findPath(alien, plan.target, nullptr, 1000);
	EXPECT_LE(battle().getPathfinding()->getTotalCost(),
		alien->getTU() - alien->getActionTUs(UnitAction::SNAP_SHOT, alien->pickHandWeapon(true)));
	EXPECT_EQ(plan.endFacing, TileEngine::directionBetween(plan.target, Position(3, 8, 0)));

	// Knowing of nobody, it has no firing position.
	unit(1)->setTurnsSinceSpotted(255);
	EXPECT_FALSE(state->findFiringPosition());
}
