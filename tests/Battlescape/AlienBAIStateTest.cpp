/*
 * Puts one alien's mind into small hand-made battles and checks what it chooses: patrol, retreat,
 * ambush or a shot at a base module. A test builds a battle, marks soldiers as spotted where the
 * aliens should know of them and gives the alien a mind. It then runs a whole decision or a single
 * planner and reads back the mode, plans and costs. Unit 0 is the alien throughout. Another build
 * brings another battle, so units, nodes and minds are set up again after it.
 */
#include "AITestSupport.h"
#include "Battlescape/AlienBAIState.h"
#include "Battlescape/Pathfinding.h"
#include "Rules/MapDataSet.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

const int HOSTILE = CombatUnit::FACTION_HOSTILE;

struct AlienAITest : AITest
{
	AlienBAIState *mind(CombatUnit *alien, RouteNode *start = nullptr)
	{
		// Nothing here deletes the state: the alien holds it from replaceAIState on, until it is
		// given another or none.
		auto *state = new AlienBAIState(&battle(), alien, start);
		alien->replaceAIState(state);
		return state;
	}
	static UnitAction decide(AlienBAIState *state, CombatUnit *alien)
	{
		// Each decision starts from a blank action, so only what the mind itself remembers (mode,
		// nodes, plans) carries over between calls.
		UnitAction action;
		action.actor = alien;
		action.decisionCount = 1;
		state->decide(action);
		return action;
	}
	/// Whatever the alien carries goes.
	void disarm(CombatUnit *alien)
	{
		// The tie runs both ways: the item names its owner and the alien lists its items. Both
		// ends are cut, or one would still point at the other.
		for (CombatItem *item : battle().getItems())
		{
			if (item->getOwner() == alien)
				item->setOwner(nullptr);
		}
		alien->getInventory().clear();
	}
};

}

TEST_F(AlienAITest, KnowingNoEnemyItPatrolsToANodeItMarksAllocated)
{
	// The first node lies under the alien and becomes its from-node, which leaves two to head for.
	// The soldier is never marked as spotted, hence the known count of 0.
	build({{"STR_PALID_SOLDIER", Position(2, 2, 0), HOSTILE}, {"SOLDIER", Position(10, 10, 0)}},
		{node(Position(2, 2, 0)), node(Position(9, 3, 0)), node(Position(3, 9, 0))});
	CombatUnit *alien = unit(0);
	AlienBAIState *state = mind(alien);
	const UnitAction action = decide(state, alien);
	EXPECT_EQ(state->getKnownCount(), 0);
	EXPECT_EQ(state->getMode(), AlienBAIState::MODE_PATROL);
	ASSERT_EQ(action.type, UnitAction::WALK);
	ASSERT_NE(state->getToNode(), nullptr);
	EXPECT_EQ(action.target, state->getToNode()->getPosition());
	EXPECT_TRUE(state->getToNode()->isAllocated());
	EXPECT_EQ(state->getFromNode(), battle().getNodes()[0]);
	// Arrived, the node is free again.
	RouteNode *reached = state->getToNode();
	// The move is made by hand instead of by a walk, so the old cell has to be emptied here.
	alien->getTile()->setUnit(nullptr);
	ASSERT_TRUE(battle().tryPlaceUnit(alien, reached->getPosition(), false));
	// Standing on its to-node, the alien makes it the from-node, gives up the claim on it and
	// claims another.
	decide(state, alien);
	EXPECT_EQ(state->getFromNode(), reached);
	EXPECT_FALSE(reached->isAllocated());
	EXPECT_TRUE(state->getToNode()->isAllocated());

	state->setWasHit(true);
	YAML::Node saved = state->save();
	EXPECT_EQ(saved["fromNode"].as<int>(), reached->getId());
	EXPECT_EQ(saved["toNode"].as<int>(), state->getToNode()->getId());
	EXPECT_EQ(saved["AIMode"].as<int>(), 0);
	EXPECT_TRUE(saved["wasHit"].as<bool>());
	// Leaving the mind does not free the node.
	RouteNode *going = state->getToNode();
	alien->replaceAIState(nullptr);
	EXPECT_TRUE(going->isAllocated());
	// A mind without a node saves -1 in place of an id.
	EXPECT_EQ(AlienBAIState(&battle(), alien, nullptr).save()["toNode"].as<int>(), -1);
}

TEST_F(AlienAITest, WatchedByTwoSoldiersItRetreatsBehindAWall)
{
	// Both soldiers stand in the alien's row and face it, direction 2 looking towards rising x and
	// 6 towards falling x, so both watch it.
	build({{"STR_PALID_SOLDIER", Position(6, 6, 0), HOSTILE}, {"SOLDIER", Position(1, 6, 0), 0, 2},
		{"SOLDIER", Position(11, 6, 0), 0, 6}});
	CombatUnit *alien = unit(0);
	spotted(unit(1));
	spotted(unit(2));
	// Few time units keep the choice close by: the expected cell is the next one north.
	alien->setTU(4);
	AlienBAIState *state = mind(alien);
	const UnitAction action = decide(state, alien);
	EXPECT_EQ(state->getWatcherCount(), 2);
	EXPECT_EQ(state->getMode(), AlienBAIState::MODE_ESCAPE);
	ASSERT_EQ(action.type, UnitAction::WALK);
	EXPECT_EQ(action.target, Position(6, 5, 0));
	EXPECT_EQ(state->countWatchers(action.target), 0);
	EXPECT_TRUE(action.endsUnitTurn);
	EXPECT_TRUE(action.ignoreNewSightings);
	EXPECT_TRUE(alien->getTurnAroundAfterMove());
}

TEST_F(AlienAITest, AWalkToItsOwnCellIsNoAction)
{
	build({{"STR_PALID_SOLDIER", Position(6, 6, 0), HOSTILE}, {"SOLDIER", Position(1, 6, 0), 0, 2}});
	CombatUnit *alien = unit(0);
	spotted(unit(1));
	// Without time units its own cell is all it can reach. The retreat plan is still a walk, with
	// a cost of 1, and it is decide that turns it into no action.
	alien->setTU(0);
	AlienBAIState *state = mind(alien);
	state->setMode(AlienBAIState::MODE_ESCAPE);
	const UnitAction action = decide(state, alien);
	EXPECT_EQ(state->getRetreatPlan().type, UnitAction::WALK);
	EXPECT_EQ(state->getRetreatPlan().target, alien->getPosition());
	EXPECT_EQ(state->getRetreatCost(), 1);
	EXPECT_EQ(action.type, UnitAction::NONE);
}

TEST_F(AlienAITest, WithMoreThanHalfItsTimeUnitsItsEscapeOddsStartAtFive)
{
	// A soldier it knows of but that cannot see it: behind the wall of the cell.
	build({{"STR_PALID_SOLDIER", Position(6, 5, 0), HOSTILE}, {"SOLDIER", Position(1, 6, 0), 0, 2}},
		{node(Position(6, 5, 0)), node(Position(10, 10, 0)), node(Position(2, 10, 0))});
	CombatUnit *alien = unit(0);
	disarm(alien);
	spotted(unit(1));
	AlienBAIState *state = mind(alien);
	decide(state, alien);
	ASSERT_EQ(state->getKnownCount(), 1);
	ASSERT_EQ(state->getWatcherCount(), 0);
	ASSERT_NE(state->getToNode(), nullptr);
	// The first choice plans the retreat; after it only the mode's draw takes a number.
	state->setMode(AlienBAIState::MODE_PATROL);
	state->chooseMode();
	ASSERT_NE(state->getRetreatCost(), 0);
	// Escape 5, x 0.9 for its aggression and halved unwatched: 2; with half its time units 15,
	// so 6. Ambush 0, combat 20 x 1.2 x 1.2 = 28 and patrol 30 x 1.1 = 33 come after it.
	struct Case
	{
		int tu, escape, total;
	};
	// The totals are the sums of the odds: 2 + 0 + 28 + 33 = 63 and 6 + 0 + 28 + 33 = 67. Half the
	// time units, rounded down, no longer counts as more than half.
	for (const Case c : {Case{alien->getStats().tu, 2, 63}, Case{alien->getStats().tu / 2, 6, 67}})
	{
		alien->setTU(c.tu);
		// The last draw that still means escape and the first that does not, which pins the edge
		// of its share.
		for (const int draw : {c.escape, c.escape + 1})
		{
			SCOPED_TRACE(draw);
			uint64_t seed = 1;
			// Looks for a seed whose first number from 1 to the total is the wanted draw.
			for (RNG::setSeed(seed); RNG::generate(1, c.total) != draw; RNG::setSeed(++seed))
			{
			}
			// The search has used that number up; seeding again makes it the next one, for
			// chooseMode to take.
			RNG::setSeed(seed);
			state->setMode(AlienBAIState::MODE_PATROL);
			state->chooseMode();
			EXPECT_EQ(state->getMode() == AlienBAIState::MODE_ESCAPE, draw <= c.escape);
		}
	}
}

TEST_F(AlienAITest, CheatingStartsEveryChoiceFromCombatAndFallsBackWithoutAnAttack)
{
	build({{"STR_PALID_SOLDIER", Position(6, 6, 0), HOSTILE}, {"SOLDIER", Position(10, 10, 0)}});
	CombatUnit *alien = unit(0);
	AlienBAIState *state = mind(alien);
	// Nothing known and no node: on patrol it stays so (unless the one draw in ten says
	// otherwise); cheating, it chooses again at once and ends with the last fall-back.
	RNG::setSeed(3);
	decide(state, alien);
	ASSERT_EQ(state->getMode(), AlienBAIState::MODE_PATROL);
	// Three changes of side carry turn 19 over into turn 20, when the aliens begin to cheat.
	battle().setTurn(19);
	battle().endTurn();
	battle().endTurn();
	battle().endTurn();
	ASSERT_TRUE(battle().isCheating());
	decide(state, alien);
	EXPECT_EQ(state->getMode(), AlienBAIState::MODE_ESCAPE);
}

TEST_F(AlienAITest, AnAmbushCellIsNearOnItsLevelSafeAndReachable)
{
	// The soldier stands north of a wall row; the nodes lie where it cannot look.
	std::vector<std::string> rows(12, std::string(12, '.'));
	for (size_t x = 0; x < 11; ++x)
		rows[3][x] = '^';
	struct Case
	{
		const char *name;
		Position alien, node;
		std::function<void(Battlefield &)> change;
		bool chosen;
	};
	// Returns a change to apply later, because each case's battle does not exist until its build.
	const auto time = [](int tu) { return [tu](Battlefield &b) { b.getUnits()[0]->setTU(tu); }; };
	// The first case is the plain one that works. The next two set the distance limit, 10 cells in
	// and 11 out, with 200 time units so that reach does not decide. The others each spoil the
	// first case in one way.
	const std::vector<Case> cases{
		{"near", Position(5, 4, 0), Position(5, 8, 0), nullptr, true},
		{"ten cells", Position(0, 6, 0), Position(10, 6, 0), time(200), true},
		{"eleven cells", Position(0, 6, 0), Position(11, 6, 0), time(200), false},
		{"danger", Position(5, 4, 0), Position(5, 8, 0),
			[](Battlefield &b) { b.tileAt(Position(5, 8, 0))->setDanger(true); }, false},
		// Four steps away, within its 20 time units but not once the snap shot's are kept.
		{"unreachable", Position(5, 4, 0), Position(5, 8, 0), time(20), false},
		{"other level", Position(5, 4, 0), Position(5, 8, 1), nullptr, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		build({{"STR_PALID_SOLDIER", c.alien, HOSTILE}, {"SOLDIER", Position(5, 1, 0), 0, 4}}, {node(c.node)}, rows);
		CombatUnit *alien = unit(0);
		fixture->addItem("STR_BEAM_PISTOL", alien, "STR_RIGHT_HAND");
		spotted(unit(1));
		if (c.change)
			c.change(battle());
		AlienBAIState *state = mind(alien);
		// A full decision first, so that the mind knows the soldier. Then the planner is called
		// directly, and the result does not hang on the mode drawn.
		decide(state, alien);
		// Clears what the decision left, so a cost above 0 must come from the call below.
		state->setAmbushCost(0);
		state->planAmbush();
		EXPECT_EQ(state->getAmbushPlan().type == UnitAction::WALK, c.chosen);
		if (c.chosen)
		{
			EXPECT_EQ(state->getAmbushPlan().target, c.node);
			EXPECT_GT(state->getAmbushCost(), 0);
		}
	}
}

TEST_F(AlienAITest, InABaseDefenceItShootsAModuleOfItsBlockFromATargetNode)
{
	Fixtures::McdRecord module;
	module.objectType = 3;
	module.baseModule = 1;
	MapDataSet *set = testSet("TESTBASE", {Fixtures::McdRecord(), module});
	const std::vector<std::string> ground(12, std::string(12, '.'));
	build({{"STR_PALID_SOLDIER", Position(2, 2, 0), HOSTILE}}, {}, ground);
	// Works on the battle current when it is called, so it has to run again after the second
	// build.
	const auto prepare = [&](int nodeX)
	{
		Battlefield &b = battle();
		b.setMissionType("STR_BASE_DEFENSE");
		b.tileAt(Position(7, 4, 1))->setPart(set->getRecord(1), 1, 0, MapTile::OBJECT);
		// Has to follow setPart, so that the module is on its tile when the map is made.
		b.buildModuleMap();
		// The battle was built without nodes, so id 0 matches this node's place in the list.
		auto *target = new RouteNode(0, Position(nodeX, 2, 0), 0, 0, 0, 0, 5, 1);
		b.getNodes().push_back(target);
		return target;
	};
	CombatUnit *alien = unit(0);
	fixture->addItem("STR_BEAM_PISTOL", alien, "STR_RIGHT_HAND");
	// The node at x 1 and the module at (7,4,1) share a block, although the module is one level
	// up.
	AlienBAIState *state = mind(alien, prepare(1));
	ASSERT_NE(alien->pickHandWeapon(true), nullptr);
	state->planPatrol();
	EXPECT_EQ(state->getPatrolPlan().type, UnitAction::SNAP_SHOT);
	EXPECT_EQ(state->getPatrolPlan().target, Position(7, 4, 1));
	EXPECT_EQ(state->getPatrolPlan().tuCost, alien->getActionTUs(UnitAction::SNAP_SHOT, alien->pickHandWeapon(true)));

	// A node past the last whole block has no block: no module stands there, and the alien
	// walks to the target node instead.
	build({{"STR_PALID_SOLDIER", Position(2, 2, 0), HOSTILE}}, {}, ground);
	alien = unit(0);
	fixture->addItem("STR_BEAM_PISTOL", alien, "STR_RIGHT_HAND");
	RouteNode *outside = prepare(11);
	state = mind(alien, outside);
	state->planPatrol();
	EXPECT_EQ(state->getPatrolPlan().type, UnitAction::WALK);
	EXPECT_EQ(state->getPatrolPlan().target, outside->getPosition());
}
