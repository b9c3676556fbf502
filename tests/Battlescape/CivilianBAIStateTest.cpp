#include <algorithm>
#include "AITestSupport.h"
#include "Battlescape/CivilianBAIState.h"
#include "Battlescape/Pathfinding.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

const int HOSTILE = CombatUnit::FACTION_HOSTILE, NEUTRAL = CombatUnit::FACTION_NEUTRAL;

struct CivilianAITest : AITest
{
	CivilianBAIState *mind(CombatUnit *civilian, RouteNode *start = nullptr)
	{
		auto *state = new CivilianBAIState(&battle(), civilian, start);
		civilian->replaceAIState(state);
		return state;
	}
	static UnitAction decide(CivilianBAIState *state, CombatUnit *civilian)
	{
		UnitAction action;
		action.actor = civilian;
		action.decisionCount = 1;
		state->decide(action);
		return action;
	}
};

}

TEST(ShufflePositions, OneDrawPerEntryAfterTheFirstSwapsItWithAnEarlierOne)
{
	const uint64_t seed = RNG::getSeed();
	RNG::setSeed(77);
	std::vector<Position> list{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
	std::vector<Position> expected = list;
	shufflePositions(list);
	RNG::setSeed(77);
	for (size_t i = 1; i < expected.size(); ++i)
		std::swap(expected[i], expected[size_t(RNG::generate(0, int(i)))]);
	EXPECT_EQ(list, expected);
	// The draws are all there are: the next one follows on.
	const int next = RNG::generate(0, 1000);
	RNG::setSeed(77);
	for (int i = 1; i < 5; ++i)
		RNG::generate(0, i);
	EXPECT_EQ(RNG::generate(0, 1000), next);
	std::vector<Position> none;
	shufflePositions(none);
	RNG::setSeed(seed);
}

TEST_F(CivilianAITest, BetweenTwoAliensItFleesToACellNoneOfThemCanTarget)
{
	build({{"MALE_CIVILIAN", Position(6, 6, 0), NEUTRAL}, {"STR_PALID_SOLDIER", Position(1, 6, 0), HOSTILE, 2},
		{"STR_PALID_SOLDIER", Position(11, 6, 0), HOSTILE, 6}});
	CombatUnit *civilian = unit(0);
	// Time for one step.
	civilian->setTU(9);
	CivilianBAIState *state = mind(civilian);
	EXPECT_EQ(state->countWatchers(civilian->getPosition()), 2);
	const UnitAction action = decide(state, civilian);
	EXPECT_EQ(state->getMode(), CivilianBAIState::MODE_ESCAPE);
	EXPECT_EQ(action.type, UnitAction::WALK);
	EXPECT_EQ(action.target, Position(6, 5, 0));
	EXPECT_EQ(state->countWatchers(action.target), 0);
	// Fleeing ends its part of the turn.
	EXPECT_EQ(action.decisionCount, 3);
	EXPECT_TRUE(action.ignoreNewSightings);
	EXPECT_TRUE(civilian->getDontReselect());
	// A walk away asks for a new retreat next time.
	EXPECT_EQ(state->getRetreatCost(), 0);
}

TEST_F(CivilianAITest, NobodyWatchingItKeepsPatrollingToItsNode)
{
	build({{"MALE_CIVILIAN", Position(2, 2, 0), NEUTRAL}, {"STR_PALID_SOLDIER", Position(10, 10, 0), HOSTILE}},
		{node(Position(2, 2, 0), RouteNode::TYPE_SMALL), node(Position(9, 2, 0), RouteNode::TYPE_SMALL)}, [] {
			std::vector<std::string> rows(12, std::string(12, '.'));
			// The alien is walled off in its corner.
			for (int i = 8; i < 12; ++i)
			{
				rows[8][size_t(i)] = '^';
				rows[size_t(i)][8] = '[';
			}
			rows[8][8] = 'L';
			return rows;
		}());
	CombatUnit *civilian = unit(0);
	CivilianBAIState *state = mind(civilian);
	for (int i = 0; i < 30; ++i)
	{
		const UnitAction action = decide(state, civilian);
		ASSERT_EQ(state->getMode(), CivilianBAIState::MODE_PATROL);
		ASSERT_EQ(state->getWatcherCount(), 0);
		ASSERT_EQ(action.type, UnitAction::WALK);
		ASSERT_EQ(action.target, Position(9, 2, 0));
	}
	EXPECT_EQ(state->getFromNode(), battle().getNodes()[0]);
	// Arrived, the next patrol leads back; leaving the mind frees the node it heads for.
	battle().getNodes()[1]->setAllocated(false);
	civilian->getTile()->setUnit(nullptr);
	ASSERT_TRUE(battle().tryPlaceUnit(civilian, Position(9, 2, 0), false));
	EXPECT_EQ(decide(state, civilian).target, Position(2, 2, 0));
	EXPECT_EQ(state->getFromNode(), battle().getNodes()[1]);
	YAML::Node saved = state->save();
	EXPECT_EQ(saved["fromNode"].as<int>(), 1);
	EXPECT_EQ(saved["toNode"].as<int>(), 0);
	EXPECT_EQ(saved["AIMode"].as<int>(), 0);
	battle().getNodes()[0]->setAllocated(true);
	civilian->replaceAIState(nullptr);
	EXPECT_FALSE(battle().getNodes()[0]->isAllocated());
	EXPECT_EQ(CivilianBAIState(&battle(), civilian, nullptr).save()["fromNode"].as<int>(), -1);
}

TEST_F(CivilianAITest, ThreeWatchersAlwaysMakeItThinkAgainAndFlee)
{
	build({{"MALE_CIVILIAN", Position(6, 8, 0), NEUTRAL}, {"STR_PALID_SOLDIER", Position(1, 8, 0), HOSTILE},
		{"STR_PALID_SOLDIER", Position(11, 8, 0), HOSTILE}, {"STR_PALID_SOLDIER", Position(6, 11, 0), HOSTILE}},
		{node(Position(3, 3, 0), RouteNode::TYPE_SMALL), node(Position(9, 3, 0), RouteNode::TYPE_SMALL)});
	CombatUnit *civilian = unit(0);
	int flights = 0;
	for (uint64_t seed = 1; seed <= 20; ++seed)
	{
		RNG::setSeed(seed);
		CivilianBAIState *state = mind(civilian);
		// In escape with watchers only their number makes it choose again: every time.
		state->setMode(CivilianBAIState::MODE_ESCAPE);
		const UnitAction action = decide(state, civilian);
		ASSERT_EQ(state->getWatcherCount(), 3);
		ASSERT_EQ(state->getRetreatPlan().type, UnitAction::WALK);
		EXPECT_LT(state->countWatchers(state->getRetreatPlan().target), 3);
		if (state->getMode() == CivilianBAIState::MODE_ESCAPE)
		{
			++flights;
			EXPECT_EQ(action.target, state->getRetreatPlan().target);
		}
		civilian->replaceAIState(nullptr);
	}
	// The draw over patrol odds 0 and escape odds n still gives patrol once in n + 1.
	EXPECT_GE(flights, 17);
}

TEST_F(CivilianAITest, WithNoNodeToReachItFlees)
{
	build({{"MALE_CIVILIAN", Position(6, 6, 0), NEUTRAL}});
	CombatUnit *civilian = unit(0);
	CivilianBAIState *state = mind(civilian);
	decide(state, civilian);
	EXPECT_EQ(state->getPatrolPlan().type, UnitAction::RETHINK);
	EXPECT_EQ(state->getToNode(), nullptr);
	state->chooseMode();
	EXPECT_EQ(state->getMode(), CivilianBAIState::MODE_ESCAPE);
}

TEST_F(CivilianAITest, ARetreatOntoItsOwnCellCostsOneAndIsKeptUntilItWalks)
{
	// Unwatched and unable to move, only its own cell is left.
	build({{"MALE_CIVILIAN", Position(6, 6, 0), NEUTRAL}});
	CombatUnit *civilian = unit(0);
	civilian->setTU(0);
	CivilianBAIState *state = mind(civilian);
	state->planRetreat();
	EXPECT_EQ(state->getRetreatCost(), 1);
	EXPECT_EQ(state->getRetreatPlan().type, UnitAction::WALK);
	EXPECT_EQ(state->getRetreatPlan().target, civilian->getPosition());
	// With no node to patrol to it stays in escape, on its own cell, and keeps the plan.
	state->setMode(CivilianBAIState::MODE_ESCAPE);
	const UnitAction action = decide(state, civilian);
	EXPECT_EQ(state->getMode(), CivilianBAIState::MODE_ESCAPE);
	EXPECT_EQ(action.type, UnitAction::WALK);
	EXPECT_EQ(action.target, civilian->getPosition());
	EXPECT_EQ(state->getRetreatCost(), 1);
}

TEST_F(CivilianAITest, ARetreatScoringAboveAHundredEndsTheSearch)
{
	// Nobody about: only the own cell scores above 100 (115), the rest exactly 100.
	build({{"MALE_CIVILIAN", Position(6, 6, 0), NEUTRAL}}, {}, std::vector<std::string>(12, std::string(12, '.')));
	CombatUnit *civilian = unit(0);
	civilian->setTU(100);
	Options::traceAI = true;
	CivilianBAIState *state = mind(civilian);
	RNG::setSeed(4242);
	std::vector<Position> offsets = battle().searchOffsets();
	shufflePositions(offsets);
	const size_t own = size_t(std::find(offsets.begin(), offsets.end(), Position(0, 0, 0)) - offsets.begin());
	RNG::setSeed(4242);
	state->planRetreat();
	EXPECT_EQ(state->getRetreatPlan().target, civilian->getPosition());
	// Every cell tried up to the own one, and none after it, was scored.
	size_t scored = 0;
	for (size_t i = 0; i < offsets.size(); ++i)
	{
		const MapTile *t = battle().tileAt(civilian->getPosition() + offsets[i]);
		if (t != nullptr && t->getPreview() == 10)
		{
			++scored;
			EXPECT_LE(i, own);
		}
	}
	EXPECT_EQ(scored, own + 1);
}
