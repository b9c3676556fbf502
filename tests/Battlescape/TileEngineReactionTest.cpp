#include <functional>
#include "MoveTestSupport.h"
#include "Battlescape/AlienBAIState.h"
#include "Campaign/Soldier.h"
#include "Rules/RuleItem.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

const int PLAYER = CombatUnit::FACTION_PLAYER, HOSTILE = CombatUnit::FACTION_HOSTILE,
		  NEUTRAL = CombatUnit::FACTION_NEUTRAL;

/// Reactions on an open 12 x 12 x 2 map in daylight, with the turns and shots they queue
/// written down instead of run.
struct ReactionTest : MoveTest
{
	/// The actions of the queued turns and shots, in order: "turn" or "shot" and the action.
	std::vector<std::pair<std::string, UnitAction>> queued;

	void SetUp() override
	{
		MoveTest::SetUp();
		BattlescapeGame::Links &links = BattlescapeGame::links;
		links.turn = [this](BattlescapeGame *g, const UnitAction &a)
		{
			queued.emplace_back("turn", a);
			return new ProbeState(g, a, &log, "turn");
		};
		links.projectileFly = [this](BattlescapeGame *g, const UnitAction &a)
		{
			queued.emplace_back("shot", a);
			return new ProbeState(g, a, &log, "shot");
		};
	}
	/// The battle with its controller, the side given in play.
	Battlefield &scene(const std::vector<BattleFixture::UnitPlacement> &units, int side)
	{
		game.reset();
		queued.clear();
		Battlefield &b = draw({std::vector<std::string>(12, std::string(12, '.')),
								  std::vector<std::string>(12, std::string(12, ' '))},
			units);
		b.setSide(side);
		b.setBattleScreen(&screen);
		start(b);
		screen.offset = Position(40, 80, 0);
		return b;
	}
	CombatUnit *unit(size_t index) { return battle().getUnits()[index]; }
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
	/// The soldier's reactions and time-unit stat, before its unit is made.
	void soldierStats(int id, int reactions, int tu)
	{
		UnitStats stats = fixture->soldier(id)->getCurrentStats();
		stats.reactions = reactions;
		stats.tu = tu;
		fixture->soldier(id)->setCurrentStats(stats);
	}
	bool trigger(CombatUnit *acting) { return battle().getTileEngine()->triggerReactionFire(acting); }
	/// The actors of the queued shots.
	std::vector<CombatUnit *> shooters() const
	{
		std::vector<CombatUnit *> actors;
		for (const auto &entry : queued)
		{
			if (entry.first == "shot")
				actors.push_back(entry.second.actor);
		}
		return actors;
	}
};

/// Soldier 1 acts from (6, 3); soldiers 3 and 4 at (6, 9) and (4, 9), turned hostile, face it
/// with carbines. Soldier 2 stands by in a corner.
const std::vector<BattleFixture::UnitPlacement> duel{{"SOLDIER", Position(6, 3, 0), PLAYER, 4},
	{"SOLDIER", Position(0, 0, 0), PLAYER, 0}, {"SOLDIER", Position(6, 9, 0), PLAYER, 0},
	{"SOLDIER", Position(4, 9, 0), PLAYER, 0}};

}

TEST_F(ReactionTest, TheReactorMustLeadTheActingUnitByItsWholeScore)
{
	struct Case
	{
		const char *name;
		int actingReactions, actingStat, actingTU;
		int reactions, stat, tu;
		bool reacts;
	};
	const std::vector<Case> cases{
		{"33.3 against 30", 50, 60, 40, 60, 60, 30, false},
		{"33.5 against 33.9", 67, 100, 50, 60, 200, 113, false},
		{"33.5 against 34.0", 67, 100, 50, 68, 200, 100, true},
		// No time-unit stat: a score of 0, which anybody's reaches.
		{"a stat of 0 against 5", 50, 0, 0, 5, 100, 30, true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		soldierStats(1, c.actingReactions, c.actingStat);
		soldierStats(3, c.reactions, c.stat);
		scene({duel[0], duel[1], duel[2]}, PLAYER);
		CombatUnit *acting = unit(0), *reactor = unit(2);
		reactor->setFaction(HOSTILE);
		acting->setTU(c.actingTU);
		reactor->setTU(c.tu);
		CombatItem *carbine = arm(reactor, "STR_CARBINE", "STR_CARBINE_MAG");
		const int cost = reactor->getActionTUs(UnitAction::SNAP_SHOT, carbine);
		EXPECT_EQ(trigger(acting), c.reacts);
		EXPECT_EQ(reactor->getTU(), c.reacts ? c.tu - cost : c.tu);
		EXPECT_EQ(reactor->getExpReactions(), c.reacts ? 1 : 0);
		if (!c.reacts)
		{
			EXPECT_TRUE(queued.empty());
			// Seeing it, it still noted it.
			EXPECT_EQ(reactor->getVisibleUnits(), std::vector<CombatUnit *>{acting});
			continue;
		}
		ASSERT_EQ(queued.size(), 2u);
		EXPECT_EQ(queued[0].first, "turn");
		EXPECT_EQ(queued[1].first, "shot");
		for (const auto &entry : queued)
		{
			const UnitAction &a = entry.second;
			EXPECT_EQ(a.type, UnitAction::SNAP_SHOT);
			EXPECT_EQ(a.actor, reactor);
			EXPECT_EQ(a.weapon, carbine);
			EXPECT_EQ(a.target, acting->getPosition());
			EXPECT_EQ(a.tuCost, 0);
			EXPECT_TRUE(a.choosingTarget);
			EXPECT_EQ(a.savedCameraOffset, Position(40, 80, 0));
		}
		// A hostile reactor gets an alien mind.
		EXPECT_NE(dynamic_cast<AlienBAIState *>(reactor->getAIState()), nullptr);
	}
}

TEST_F(ReactionTest, TheLeaderReactsUntilItFallsBehindAndARefusedOneGivesWayToTheNext)
{
	struct Case
	{
		const char *name;
		int actingReactions;
		bool fourth;
		/// Soldier 3's weapon: an explosive one is refused on the first turns.
		bool rocket;
		/// Who fires, in order: 3 or 4.
		std::vector<int> shots;
	};
	// Soldier 3 has reactions 100, soldier 4 90, both with 100 time units; a carbine's snap
	// shot costs them 25, so each score falls by a quarter of its reactions a shot.
	const std::vector<Case> cases{
		{"alone, down to 50", 60, false, false, {3, 3}},
		{"taking turns with the next", 40, true, false, {3, 4, 3, 4, 3, 4}},
		{"the refused rocket", 40, true, true, {4, 4, 4}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		soldierStats(1, c.actingReactions, 100);
		soldierStats(3, 100, 100);
		soldierStats(4, 90, 100);
		scene(c.fourth ? duel : std::vector<BattleFixture::UnitPlacement>{duel[0], duel[1], duel[2]}, PLAYER);
		battle().setTurn(1);
		CombatUnit *acting = unit(0);
		for (size_t i = 2; i < battle().getUnits().size(); ++i)
		{
			CombatUnit *reactor = unit(i);
			reactor->setFaction(HOSTILE);
			if (i == 2 && c.rocket)
				arm(reactor, "STR_ROCKET_TUBE", "STR_ROCKET_HE");
			else
				arm(reactor, "STR_CARBINE", "STR_CARBINE_MAG");
		}
		EXPECT_TRUE(trigger(acting));
		std::vector<int> shots;
		for (CombatUnit *actor : shooters())
			shots.push_back(actor == unit(2) ? 3 : 4);
		EXPECT_EQ(shots, c.shots);
		EXPECT_EQ(unit(2)->getTU(), 100 - 25 * int(std::count(shots.begin(), shots.end(), 3)));
	}
}

TEST_F(ReactionTest, AReactionThatCostsNothingHappensOnce)
{
	soldierStats(1, 10, 60);
	soldierStats(3, 60, 60);
	scene({duel[0], duel[1], duel[2]}, PLAYER);
	CombatUnit *acting = unit(0), *reactor = unit(2);
	reactor->setFaction(HOSTILE);
	CombatItem *carbine = arm(reactor, "STR_CARBINE", "STR_CARBINE_MAG");
	patch("STR_CARBINE", "{tuSnap: 1}");
	ASSERT_EQ(reactor->getActionTUs(UnitAction::SNAP_SHOT, carbine), 0);
	EXPECT_TRUE(trigger(acting));
	EXPECT_EQ(shooters(), std::vector<CombatUnit *>{reactor});
	EXPECT_EQ(reactor->getTU(), 60);
}

TEST_F(ReactionTest, WhoMayReact)
{
	struct Case
	{
		const char *name;
		int side;
		/// The acting unit, the spotter and its facing.
		BattleFixture::UnitPlacement acting, spotter;
		std::string weapon, clip;
		bool wasHit, researched, reacts;
	};
	// Placements made by a function, not braced in place: the compiler then sees them whole.
	const auto placed = [](const char *type, const Position &p, int faction, int facing)
	{ return BattleFixture::UnitPlacement{type, p, faction, facing}; };
	const BattleFixture::UnitPlacement soldier = placed("SOLDIER", Position(6, 3, 0), PLAYER, 4);
	const auto alienAt = [&](const Position &p, int facing) { return placed("STR_PALID_SOLDIER", p, HOSTILE, facing); };
	const std::vector<Case> cases{
		{"an alien facing it", PLAYER, soldier, alienAt(Position(6, 9, 0), 0), "STR_ION_RIFLE", "STR_ION_RIFLE_CELL",
			false, true, true},
		{"an alien facing away", PLAYER, soldier, alienAt(Position(6, 9, 0), 4), "STR_ION_RIFLE",
			"STR_ION_RIFLE_CELL", false, true, false},
		{"a hit alien facing away", PLAYER, soldier, alienAt(Position(6, 9, 0), 4), "STR_ION_RIFLE",
			"STR_ION_RIFLE_CELL", true, true, true},
		{"on the civilians' turn", NEUTRAL, placed("MALE_CIVILIAN", Position(6, 3, 0), NEUTRAL, 4),
			alienAt(Position(6, 9, 0), 0), "STR_ION_RIFLE", "STR_ION_RIFLE_CELL", false, true, false},
		{"a soldier with a researched weapon", HOSTILE, alienAt(Position(6, 3, 0), 4),
			placed("SOLDIER", Position(6, 9, 0), PLAYER, 0), "STR_ION_RIFLE", "STR_ION_RIFLE_CELL", false, true, true},
		{"a soldier with an unresearched weapon", HOSTILE, alienAt(Position(6, 3, 0), 4),
			placed("SOLDIER", Position(6, 9, 0), PLAYER, 0), "STR_ION_RIFLE", "STR_ION_RIFLE_CELL", false, false, false},
		{"melee at the faced cell", PLAYER, placed("SOLDIER", Position(6, 4, 0), PLAYER, 4),
			placed("STR_GNASHER_TERRORIST", Position(6, 5, 0), HOSTILE, 0), "GNASHER_WEAPON", "", false, true, true},
		{"melee at a cell beside it", PLAYER, placed("SOLDIER", Position(7, 4, 0), PLAYER, 4),
			placed("STR_GNASHER_TERRORIST", Position(6, 5, 0), HOSTILE, 0), "GNASHER_WEAPON", "", false, true, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		soldierStats(1, 50, 100);
		scene({c.acting, c.spotter}, c.side);
		CombatUnit *acting = unit(0), *spotter = unit(1);
		acting->setTU(0);
		arm(spotter, c.weapon, c.clip);
		const int kind = c.clip.empty() ? UnitAction::HIT_MELEE : UnitAction::SNAP_SHOT;
		// Time for one reaction.
		const int cost = spotter->getActionTUs(kind, spotter->pickHandWeapon(true));
		spotter->setTU(cost + 1);
		if (c.wasHit)
		{
			auto *mind = new AlienBAIState(&battle(), spotter, nullptr);
			mind->setWasHit(true);
			spotter->replaceAIState(mind);
		}
		const bool known = c.researched;
		BattlescapeGame::links.researched = [known](const std::vector<std::string> &) { return known; };
		EXPECT_EQ(trigger(acting), c.reacts);
		EXPECT_EQ(spotter->getTU(), c.reacts ? 1 : cost + 1);
		if (c.reacts)
		{
			ASSERT_EQ(queued.size(), 2u);
			EXPECT_EQ(queued[1].second.type, kind);
		}
		if (c.side == NEUTRAL)
		{
			// Nobody fires, but the alien has seen the civilian.
			EXPECT_EQ(spotter->getVisibleUnits(), std::vector<CombatUnit *>{acting});
		}
	}
}

TEST_F(ReactionTest, ASoldierCrossingAnAliensSectorGetsATurnAndAShotQueuedBehindItsWalk)
{
	BattlescapeGame::links.reactionFire = [](TileEngine *engine, CombatUnit *unit)
	{ return engine->triggerReactionFire(unit); };
	soldierStats(1, 10, 60);
	scene({{"SOLDIER", Position(1, 5, 0), PLAYER, 2}, {"STR_PALID_SOLDIER", Position(6, 10, 0), HOSTILE, 0}},
		PLAYER);
	CombatUnit *soldier = unit(0), *alien = unit(1);
	CombatItem *rifle = arm(alien, "STR_ION_RIFLE", "STR_ION_RIFLE_CELL");
	battle().getTileEngine()->updateAllVision();
	walk(soldier, Position(10, 5, 0));
	runStates();
	// The walk stopped at the first step the alien saw; its shots followed.
	EXPECT_NE(soldier->getPosition(), Position(10, 5, 0));
	ASSERT_FALSE(queued.empty());
	EXPECT_EQ(queued[0].first, "turn");
	const std::vector<CombatUnit *> actors = shooters();
	ASSERT_FALSE(actors.empty());
	EXPECT_EQ(std::count(actors.begin(), actors.end(), alien), int(actors.size()));
	EXPECT_EQ(alien->getTU(),
		alien->getStats().tu - int(actors.size()) * alien->getActionTUs(UnitAction::SNAP_SHOT, rifle));
	EXPECT_NE(std::find(log.begin(), log.end(), "shot start"), log.end());
	EXPECT_EQ(queued[0].second.target, soldier->getPosition());
}
