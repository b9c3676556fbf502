/*
 * Drives the real shot state, ProjectileFlyBState, through a battle controller and checks shots,
 * bursts, pellets, throws, guided missiles, reaction fire, psi attacks and melee strikes. A test
 * builds a small map, starts the controller, arms a unit, builds an action and queues it, then
 * steps the queue until it is empty. Effects are read back from the units and items, from the
 * recorded screen calls and sounds, and from the explosion states that reached the front of the
 * queue. What a state does on starting is checked before the first step, and its outcome after the
 * run. Tests that loop over cases drop the controller at the end of each pass, so that the next
 * battle starts with a fresh one.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include "MoveTestSupport.h"
#include "Battlescape/ExplosionBState.h"
#include "Battlescape/MapExplosion.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/Projectile.h"
#include "Battlescape/ProjectileFlyBState.h"
#include "Rules/RuleItem.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

// A level is a list of rows, indexed first by y and then by x, and a map lists its levels from the
// ground up. With 12 rows of 12 characters the highest x or y is 11.
const std::vector<std::string> GROUND(12, std::string(12, '.')), AIR(12, std::string(12, ' '));
const int PLAYER = CombatUnit::FACTION_PLAYER, HOSTILE = CombatUnit::FACTION_HOSTILE;

/// A controller whose shots are the real shot state, with real explosions behind them.
struct ShotTest : MoveTest
{
	bool oldInstant = false, oldSmooth = false;

	void SetUp() override
	{
		MoveTest::SetUp();
		// The options are global, so their values are kept here and put back in TearDown;
		// otherwise the settings forced below would leak into other tests.
		oldInstant = Options::battleInstantGrenade;
		oldSmooth = Options::battleSmoothCamera;
		Options::battleInstantGrenade = false;
		Options::battleSmoothCamera = false;
		// Tests that call fire() build the state themselves; this link serves the shots that the
		// controller creates on its own.
		BattlescapeGame::links.projectileFly = [](BattlescapeGame *g, const UnitAction &a)
		{ return new ProjectileFlyBState(g, a); };
		// The death state's stand-in takes the unit out of play, as the real one does.
		BattlescapeGame::links.unitDie = [this](BattlescapeGame *g, CombatUnit *unit, int damageType, bool)
		{
			// The status changes as soon as the state is made, not when it is stepped, so whatever
			// runs between the two already sees a dead unit.
			unit->setStatus(CombatUnit::STATUS_DEAD);
			return new ProbeState(g, UnitAction(), &log, "die " + std::to_string(damageType));
		};
	}
	void TearDown() override
	{
		Options::battleInstantGrenade = oldInstant;
		Options::battleSmoothCamera = oldSmooth;
		MoveTest::TearDown();
	}

	CombatUnit *unitAt(const Position &cell) { return battle().tileAt(cell)->getUnit(); }
	CombatItem *arm(CombatUnit *unit, const std::string &weapon, const std::string &clip = "")
	{
		CombatItem *item = fixture->addItem(weapon, unit, "STR_RIGHT_HAND");
		// Without a clip name the weapon stays unloaded, which is what the "no clip" case depends
		// on.
		if (!clip.empty())
			fixture->loadItem(item, clip);
		return item;
	}
	RuleItem *ruleWith(const std::string &type, const std::string &yaml)
	{
		RuleItem *rule = fixture->rules().getItem(type);
		YAML::Node node = YAML::Load(yaml);
		// The type is filled in here so that callers write only the keys they want to change. The
		// rule object itself is altered, so every item that shares it is affected.
		node["type"] = type;
		rule->load(node, 0, 0);
		return rule;
	}
	/// The player's action as the targeting leaves it: its cost set, waiting for its target.
	static UnitAction shot(int kind, CombatUnit *actor, CombatItem *weapon, const Position &target)
	{
		UnitAction a;
		a.type = kind;
		a.actor = actor;
		a.weapon = weapon;
		a.target = target;
		// The cost is worked out from the actor at this moment, and only stored: no time units are
		// taken here.
		a.tuCost = actor->getActionTUs(kind, weapon);
		a.choosingTarget = true;
		return a;
	}
	ProjectileFlyBState *fire(const UnitAction &a)
	{
		// The queue is handed the state, and the returned pointer is only for looking at it. On an
		// idle controller queueBack already starts the state, which is why tests can inspect its
		// projectile, sounds and thrown item before any step.
		auto *state = new ProjectileFlyBState(game.get(), a);
		game->queueBack(state);
		return state;
	}
	/// Runs the queue dry; the explosion states that came to its front, and after each step
	/// the hook, when given.
	std::vector<ExplosionBState *> run(const std::function<void()> &hook = nullptr, int limit = 5000)
	{
		std::vector<ExplosionBState *> seen;
		// The limit turns a state that never finishes into a failed expectation instead of a hang.
		for (int n = 0; n < limit && game->isBusy(); ++n)
		{
			// The front is looked at before the step, because the step may remove that state. An
			// explosion can stay in front for many steps, so it is noted only when it differs from
			// the last one noted; two separate explosions in a row still count as two.
			if (auto *e = dynamic_cast<ExplosionBState *>(game->getStates().front()))
			{
				if (seen.empty() || seen.back() != e)
					seen.push_back(e);
			}
			game->stepFrontState();
			if (hook)
				hook();
		}
		EXPECT_FALSE(game->isBusy()) << "the queue never ran dry";
		return seen;
	}
	// Counts within the current call log. The looping tests compare it per case without clearing
	// the log, so they rely on each new battle beginning with an empty one.
	size_t projectilesMade() const { return screen.callsTo("setProjectile true").size(); }
};

TEST(ThrowReach, FollowsTheFlightOfTheItem)
{
	struct Case
	{
		int strength, weight, height, reach;
	};
	// Reach grows with strength and shrinks with weight: at strength 40, going from weight 3 to 10
	// cuts it from 567 to 167. Weight 0 must still give a finite reach, and strength 0 or below
	// must count as strength 1. The last two rows therefore compare against the function's own
	// result for 1 instead of a fixed number.
	const Case cases[] = {{40, 3, 26, 567}, {40, 10, 26, 167}, {60, 3, 26, 834}, {20, 12, 26, 80},
		{40, 0, 26, 4000}, {0, 3, 26, ProjectileFlyBState::throwReach(1, 3, 26)},
		{-5, 3, 26, ProjectileFlyBState::throwReach(1, 3, 26)}};
	for (const Case &c : cases)
		EXPECT_EQ(ProjectileFlyBState::throwReach(c.strength, c.weight, c.height), c.reach)
			<< c.strength << " " << c.weight << " " << c.height;
	EXPECT_GT(ProjectileFlyBState::throwReach(1, 3, 26), 0) << "a thrower without strength still drops the item";
}

TEST_F(ShotTest, RefusedActionsSayWhyAndCostNothing)
{
	struct Case
	{
		const char *name;
		std::function<UnitAction(CombatUnit *, CombatUnit *)> action;
		const char *message;
	};
	const Position palid(8, 5, 0);
	// Each action is a function because it needs the units of a battle that does not exist until
	// its loop pass has drawn the map. Some also change that battle first, by draining time,
	// emptying a clip or adding a bystander.
	const Case cases[] = {
		{"no time", [&](CombatUnit *s, CombatUnit *)
			{
				UnitAction a = shot(UnitAction::SNAP_SHOT, s, arm(s, "STR_SIDEARM", "STR_SIDEARM_MAG"), palid);
				s->setTU(a.tuCost - 1);
				return a;
			},
			"STR_NOT_ENOUGH_TIME_UNITS"},
		{"no clip", [&](CombatUnit *s, CombatUnit *) { return shot(UnitAction::SNAP_SHOT, s, arm(s, "STR_CARBINE"), palid); },
			"STR_NO_AMMUNITION_LOADED"},
		{"empty clip", [&](CombatUnit *s, CombatUnit *)
			{
				CombatItem *carbine = arm(s, "STR_CARBINE", "STR_CARBINE_MAG");
				carbine->getAmmoItem()->setAmmoQuantity(0);
				return shot(UnitAction::AIMED_SHOT, s, carbine, palid);
			},
			"STR_NO_ROUNDS_LEFT"},
		{"beyond the weapon's range", [&](CombatUnit *s, CombatUnit *)
			{
				// The target is six cells away, from x 2 to x 8, so a limit of 5 is just too
				// short. This changes the carbine's rule, and the cases after it use other items.
				ruleWith("STR_CARBINE", "{maxRange: 5}");
				return shot(UnitAction::SNAP_SHOT, s, arm(s, "STR_CARBINE", "STR_CARBINE_MAG"), palid);
			},
			"STR_OUT_OF_RANGE"},
		{"beyond the thrower's reach", [&](CombatUnit *s, CombatUnit *)
			{ return shot(UnitAction::THROW, s, arm(s, "STR_PALID_CORPSE"), Position(11, 5, 0)); },
			"STR_OUT_OF_RANGE"},
		{"melee at no one", [&](CombatUnit *s, CombatUnit *)
			{ return shot(UnitAction::HIT_MELEE, s, arm(s, "STR_SHOCK_BATON"), Position(3, 5, 0)); },
			"STR_THERE_IS_NO_ONE_THERE"},
		{"someone in the way", [&](CombatUnit *s, CombatUnit *)
			{
				fixture->addUnit("MALE_CIVILIAN", CombatUnit::FACTION_NEUTRAL, Position(5, 5, 0));
				// The civilian is added after the map was drawn, so the tiles must be told about
				// him before the line of fire can meet him at x 5, between shooter and target.
				battle().placeUnitsOnTiles();
				return shot(UnitAction::SNAP_SHOT, s, arm(s, "STR_SIDEARM", "STR_SIDEARM_MAG"), palid);
			},
			"STR_NO_LINE_OF_FIRE"},
		{"into a solid object", [&](CombatUnit *s, CombatUnit *)
			{ return shot(UnitAction::THROW, s, arm(s, "STR_FRAG_GRENADE"), Position(4, 8, 0)); },
			"STR_UNABLE_TO_THROW_HERE"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		std::vector<std::string> level = GROUND;
		// Row 8, column 4 is the cell (4, 8, 0) that the last case throws at.
		level[8][4] = '#';
		Battlefield &b = draw({level, AIR}, {{"SOLDIER", Position(2, 5, 0), PLAYER, 2}, {"STR_PALID_SOLDIER", palid, HOSTILE, 6}});
		start(b);
		CombatUnit *s = unitAt(Position(2, 5, 0));
		b.setSelectedUnit(s);
		const UnitAction a = c.action(s, unitAt(palid));
		// Read only after the action is built, since the "no time" case lowers the time units
		// itself. The comparison below then shows what the refusal cost, which must be nothing.
		const int tu = s->getTU();
		ProjectileFlyBState *state = fire(a);
		run();
		// Comparing the whole list also proves that the warning is shown exactly once.
		EXPECT_EQ(screen.callsTo("showWarning"), std::vector<std::string>{std::string("showWarning ") + c.message});
		EXPECT_EQ(state->getAction().resultMessage, c.message);
		EXPECT_EQ(s->getTU(), tu);
		EXPECT_EQ(screen.projectile, nullptr);
		game.reset();
	}
}

TEST_F(ShotTest, ASnapShotAtAPalidUsesOneRoundAndQueuesOneExplosionButNoneInDebugMode)
{
	for (const bool debug : {false, true})
	{
		SCOPED_TRACE(debug);
		Battlefield &b = fixture->standard();
		b.setDebugMode(debug);
		start(b);
		CombatUnit *s = unitAt(Position(2, 2, 0));
		CombatUnit *palid = unitAt(Position(7, 7, 0));
		place(s, Position(1, 5, 0));
		place(palid, Position(5, 5, 0));
		// Direction 2 faces rising x, towards the target in the same row, so the shooter has no
		// need to turn and the projectile exists as soon as the state is queued.
		s->setDirection(2);
		b.setSelectedUnit(s);
		CombatItem *sidearm = s->getItem("STR_RIGHT_HAND");
		CombatItem *mag = sidearm->getAmmoItem();
		const int rounds = mag->getAmmoQuantity(), tu = s->getTU();
		const UnitAction a = shot(UnitAction::SNAP_SHOT, s, sidearm, palid->getPosition());
		ProjectileFlyBState *state = fire(a);
		ASSERT_NE(state->getProjectile(), nullptr);
		EXPECT_EQ(screen.projectile, state->getProjectile());
		EXPECT_EQ(s->getStatus(), CombatUnit::STATUS_AIMING);
		EXPECT_EQ(screen.cursorKind, BattleScreen::CURSOR_NONE);
		EXPECT_EQ(sounds, std::vector<int>{sidearm->getRules()->getFireSound()});
		const std::vector<ExplosionBState *> explosions = run();
		ASSERT_EQ(explosions.size(), 1u);
		EXPECT_EQ(explosions[0]->getUnit(), s);
		EXPECT_NE(state->getImpact(), TileEngine::VOXEL_OUTSIDE);
		// Debug mode spares the round but not the time: the cost in time units is checked the same
		// way in both passes.
		EXPECT_EQ(mag->getAmmoQuantity(), debug ? rounds : rounds - 1);
		EXPECT_EQ(s->getTU(), tu - a.tuCost) << "the controller books the cost once";
		EXPECT_EQ(s->getStatus(), CombatUnit::STATUS_STANDING);
		EXPECT_EQ(screen.projectile, nullptr);
		game.reset();
		// The sounds are compared as a complete list on each pass, so those of the first must not
		// remain.
		sounds.clear();
	}
}

TEST_F(ShotTest, ABurstFiresItsShotsOneAfterAnotherAndStopsEarly)
{
	struct Case
	{
		const char *name;
		const char *weapon;
		int rounds;
		bool dropsOut, unsupported;
		size_t shots;
	};
	// A full burst is three shots. Each later row ends it sooner for one reason: too few rounds, a
	// shooter who is out of action, no floor to stand on, or a weapon without automatic fire.
	const Case cases[] = {
		{"a full clip", "STR_CARBINE", 20, false, false, 3},
		{"two rounds left", "STR_CARBINE", 2, false, false, 2},
		{"the shooter goes down", "STR_CARBINE", 20, true, false, 1},
		{"nothing under the shooter", "STR_CARBINE", 20, false, true, 1},
		{"no automatic fire: a snap shot", "STR_SIDEARM", 12, false, false, 1},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		// On level 1 the map is only air, so the shooter has nothing beneath him once the first
		// shot is gone.
		const Position from = c.unsupported ? Position(2, 5, 1) : Position(2, 5, 0);
		Battlefield &b = draw({GROUND, AIR}, {{"SOLDIER", from, PLAYER, 2}, {"STR_PALID_SOLDIER", Position(9, 5, 0), HOSTILE, 6}});
		start(b);
		CombatUnit *s = unitAt(from);
		b.setSelectedUnit(s);
		CombatItem *weapon = arm(s, c.weapon, std::string(c.weapon) + "_MAG");
		weapon->getAmmoItem()->setAmmoQuantity(c.rounds);
		ProjectileFlyBState *state = fire(shot(UnitAction::AUTO_SHOT, s, weapon, Position(9, 5, 0)));
		run([&]
			{
				// The first projectile is already on screen when the run begins, so the first time
				// it is missing is after shot one has ended. Dropping the unit then falls between
				// the first and second shots.
				if (c.dropsOut && screen.projectile == nullptr)
					s->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
			});
		EXPECT_EQ(projectilesMade(), c.shots);
		EXPECT_EQ(state->getAction().burstShotsFired, int(c.shots));
		// Only the sidearm row meets all three conditions. The other single-shot rows were cut
		// short as bursts and keep their automatic type.
		EXPECT_EQ(state->getAction().type, c.shots == 1 && !c.dropsOut && !c.unsupported ? UnitAction::SNAP_SHOT
																						   : UnitAction::AUTO_SHOT);
		// A clip that has been used up may no longer be in the weapon, so a missing clip counts as
		// zero: two rounds less two shots leaves 0.
		EXPECT_EQ(weapon->getAmmoItem() != nullptr ? weapon->getAmmoItem()->getAmmoQuantity() : 0, c.rounds - int(c.shots));
		game.reset();
	}
}

TEST_F(ShotTest, AShotThatLeavesTheMapMakesNoExplosion)
{
	Battlefield &b = draw({GROUND, AIR, AIR}, {{"SOLDIER", Position(2, 5, 0), PLAYER, 2}});
	start(b);
	CombatUnit *s = unitAt(Position(2, 5, 0));
	b.setSelectedUnit(s);
	ProjectileFlyBState *state =
		fire(shot(UnitAction::AIMED_SHOT, s, arm(s, "STR_CARBINE", "STR_CARBINE_MAG"), Position(11, 5, 2)));
	// The target lies in the air at the map's edge, with nothing behind it to stop the bullet. No
	// explosion state may appear, yet the round is spent, the shooter stands again and the units
	// are redrawn.
	EXPECT_TRUE(run().empty());
	EXPECT_EQ(state->getImpact(), TileEngine::VOXEL_OUTSIDE);
	EXPECT_EQ(s->getItem("STR_RIGHT_HAND")->getAmmoItem()->getAmmoQuantity(), 19);
	EXPECT_EQ(s->getStatus(), CombatUnit::STATUS_STANDING);
	EXPECT_FALSE(screen.callsTo("cacheUnits").empty());
}

TEST_F(ShotTest, AShellFiresItsFurtherPelletsAtOnceAndGivesUpThoseItCannotFire)
{
	// A closed room: every pellet ends on a wall, the floor, the roof or the target.
	std::vector<std::string> room(12, "#..........#");
	// Rows 0 and 11 become solid and the other rows have walls at both ends, while the ground of
	// level 1 serves as the roof.
	room.front() = room.back() = std::string(12, '#');
	for (const bool blocked : {false, true})
	{
		SCOPED_TRACE(blocked);
		Battlefield &b = draw({room, GROUND}, {{"SOLDIER", Position(2, 5, 0), PLAYER, 2}, {"STR_PALID_SOLDIER", Position(6, 5, 0), HOSTILE, 6}});
		start(b);
		CombatUnit *s = unitAt(Position(2, 5, 0));
		b.setSelectedUnit(s);
		CombatItem *gun = arm(s, "STR_SCATTERGUN", "STR_SCATTERGUN_SHELLS");
		ProjectileFlyBState *state = fire(shot(UnitAction::SNAP_SHOT, s, gun, Position(6, 5, 0)));
		ASSERT_NE(state->getProjectile(), nullptr);
		if (blocked)
		{
			// Someone steps into the line after the shell went: the further pellets of a
			// first shot would hit him first and are never fired.
			fixture->addUnit("MALE_CIVILIAN", CombatUnit::FACTION_NEUTRAL, Position(4, 5, 0));
			b.placeUnitsOnTiles();
		}
		// One step is enough to bring the shell to its end and put the explosion state in front,
		// so the explosions on screen can be counted before any of them is run.
		game->stepFrontState();
		ASSERT_EQ(state->getProjectile(), nullptr) << "the shell lands at once";
		ASSERT_NE(dynamic_cast<ExplosionBState *>(game->getStates().front()), nullptr);
		EXPECT_EQ(screen.explosions.size(), blocked ? 1u : 8u) << "the shell's own hit and its seven further pellets";
		EXPECT_EQ(projectilesMade(), 1u) << "pellets are not drawn in flight";
		run();
		// The shell costs one round however many pellets flew, so both passes leave the same
		// number.
		EXPECT_EQ(gun->getAmmoItem()->getAmmoQuantity(), 7);
		game.reset();
	}
}

TEST_F(ShotTest, AThrownGrenadeLandsOnItsCellAndAHostilesGoesOffThere)
{
	struct Case
	{
		int faction;
		int fuseAfter;
	};
	// The factions differ only in the fuse after the throw: 3 for the player and 0 for a hostile.
	// In neither case does the throw itself queue an explosion state, as the empty run below
	// shows.
	for (const Case &c : {Case{PLAYER, 3}, Case{HOSTILE, 0}})
	{
		SCOPED_TRACE(c.faction);
		Battlefield &b = fixture->standard();
		start(b);
		// Through the hut's open door: the item crosses the door's wall into the doorway.
		CombatUnit *thrower = unitAt(Position(7, 3, 0));
		place(unitAt(Position(2, 2, 0)), Position(0, 0, 0));
		place(thrower, Position(0, 2, 0));
		thrower->setDirection(2);
		thrower->setFaction(c.faction);
		// The door has to be open before the throw starts, and the thrower must already face it,
		// since it is opened in the direction given here.
		ASSERT_EQ(b.getTileEngine()->openDoorForUnit(thrower, true, 2), MapTile::DOOR_OPENED);
		b.setSide(c.faction);
		b.setSelectedUnit(thrower);
		CombatItem *grenade = thrower->getItem("STR_BELT");
		ASSERT_EQ(grenade->getRules()->getType(), "STR_FRAG_GRENADE");
		const Position target(1, 2, 0);
		ProjectileFlyBState *state = fire(shot(UnitAction::THROW, thrower, grenade, target));
		ASSERT_EQ(state->getThrownItem(), grenade);
		EXPECT_EQ(grenade->getOwner(), nullptr) << "out of the thrower's hands as it leaves";
		EXPECT_EQ(grenade->getFuseTimer(), c.fuseAfter);
		EXPECT_TRUE(run().empty());
		// While it flies the grenade has no owner; after landing it must belong to a tile, and
		// that tile must be the target.
		ASSERT_NE(grenade->getTile(), nullptr);
		EXPECT_EQ(grenade->getTile()->getPosition(), target);
		EXPECT_EQ(sounds.front(), ProjectileFlyBState::SOUND_THROW);
		EXPECT_EQ(sounds.back(), ProjectileFlyBState::SOUND_ITEM_LANDS);
		EXPECT_EQ(thrower->getExpThrowing(), 1);
		game.reset();
		sounds.clear();
	}
}

TEST_F(ShotTest, AThrowOntoAFullHeightObjectLandsALevelUp)
{
	Battlefield &b = fixture->standard();
	start(b);
	CombatUnit *thrower = unitAt(Position(7, 3, 0));
	b.setSelectedUnit(thrower);
	// The premise of the test: the object's top is a full 24 units above the floor of its cell, so
	// an item resting on it belongs to the cell above. The target's z is raised from 0 to 1 when
	// the state starts, and no step is needed to see it.
	ASSERT_EQ(b.tileAt(Position(5, 2, 0))->surfaceLevel(), -24);
	ProjectileFlyBState *state = fire(shot(UnitAction::THROW, thrower, thrower->getItem("STR_BELT"), Position(5, 2, 0)));
	EXPECT_EQ(state->getAction().target, Position(5, 2, 1));
}

TEST_F(ShotTest, ASeekerMissileFliesALegPerWaypointAndPaysItsRoundAtTheImpact)
{
	// A wall behind the target takes a missile that misses it.
	std::vector<std::string> walled = GROUND;
	walled[9] = std::string(12, '#');
	Battlefield &b = draw({walled, AIR}, {{"SOLDIER", Position(1, 1, 0), PLAYER, 2}, {"STR_PALID_SOLDIER", Position(6, 8, 0), HOSTILE, 6}});
	start(b);
	CombatUnit *s = unitAt(Position(1, 1, 0));
	b.setSelectedUnit(s);
	CombatItem *launcher = arm(s, "STR_SEEKER_LAUNCHER", "STR_SEEKER_MISSILE");
	CombatItem *missile = launcher->getAmmoItem();
	UnitAction a = shot(UnitAction::LAUNCH_MISSILE, s, launcher, Position(6, 1, 0));
	// The action's target is the first waypoint, so the first leg flies along x to (6, 1) and the
	// second along y to the enemy at (6, 8).
	a.waypoints = {Position(6, 1, 0), Position(6, 8, 0)};
	const int tu = s->getTU();
	ProjectileFlyBState *first = fire(a);
	// A cell is 16 voxels wide, so the middle of cell 6 is 6 * 16 + 8 = 104 and that of cell 1 is
	// 24.
	EXPECT_EQ(first->getTargetVoxel(), Position(6 * 16 + 8, 1 * 16 + 8, 16));
	// The first leg reaches its waypoint; the second is queued behind it, from there.
	for (int n = 0; n < 1000 && first->getProjectile() != nullptr; ++n)
		game->stepFrontState();
	// The leg ends in open air at its waypoint, which must count neither as a hit nor as leaving
	// the map. The first state is still in the queue at this point, hence the two states expected
	// below.
	EXPECT_EQ(first->getImpact(), TileEngine::VOXEL_EMPTY);
	EXPECT_EQ(missile->getAmmoQuantity(), 1) << "not paid on the way";
	ASSERT_EQ(game->getStates().size(), 2u);
	auto *second = dynamic_cast<ProjectileFlyBState *>(game->getStates().back());
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(second->getOrigin(), Position(6, 1, 0));
	EXPECT_NE(second->getOriginVoxel(), Position(-1, -1, -1));
	EXPECT_EQ(second->getAction().target, Position(6, 8, 0));
	const std::vector<ExplosionBState *> explosions = run();
	EXPECT_EQ(projectilesMade(), 2u);
	EXPECT_EQ(explosions.size(), 1u);
	EXPECT_EQ(missile->getAmmoQuantity(), 0);
	EXPECT_EQ(launcher->getAmmoItem(), nullptr) << "the spent missile leaves the launcher";
	EXPECT_EQ(s->getTU(), tu - a.tuCost) << "booked once, for the whole flight";
}

TEST_F(ShotTest, AReactionShotGoesOnlyAtTheUnitThatMovedAndOtherwiseGivesItsTimeBack)
{
	struct Case
	{
		const char *name;
		bool selected, down;
		bool fires;
	};
	const Case cases[] = {{"the moving unit", true, false, true}, {"another unit", false, false, false},
		{"a unit already down", true, true, false}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		Battlefield &b = draw({GROUND, AIR}, {{"SOLDIER", Position(2, 5, 0), PLAYER, 2}, {"STR_PALID_SOLDIER", Position(8, 5, 0), HOSTILE, 6},
			{"STR_PALID_SOLDIER", Position(8, 8, 0), HOSTILE, 6}});
		start(b);
		b.setSide(Battlefield::SIDE_HOSTILE);
		CombatUnit *s = unitAt(Position(2, 5, 0)), *moved = unitAt(Position(8, 5, 0));
		// Whose move it is shows in the selected unit. The shot is aimed at the unit at (8, 5) in
		// all cases, so selecting the other hostile makes the target the wrong one.
		b.setSelectedUnit(c.selected ? moved : unitAt(Position(8, 8, 0)));
		if (c.down)
			moved->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
		CombatItem *sidearm = arm(s, "STR_SIDEARM", "STR_SIDEARM_MAG");
		UnitAction a = shot(UnitAction::SNAP_SHOT, s, sidearm, moved->getPosition());
		// These two lines mark a reaction: nobody is choosing a target, and the action carries no
		// cost of its own because its time counts as already taken.
		a.choosingTarget = false;
		a.tuCost = 0;
		const int tu = s->getTU();
		fire(a);
		run();
		EXPECT_EQ(projectilesMade(), c.fires ? 1u : 0u);
		// The test never takes the time beforehand, so a shot that is given up leaves the unit
		// above its starting value by the price of a snap shot. The action's cost is 0, so that
		// price has to come from the unit and weapon.
		EXPECT_EQ(s->getTU(), c.fires ? tu : tu + s->getActionTUs(UnitAction::SNAP_SHOT, sidearm));
		game.reset();
	}
}

TEST_F(ShotTest, ThePalidLeadersPanicAttackCostsItsTimeOnceAndOnlyShowsItsHit)
{
	int resolved = 0;
	// Counts the call and reports a failed attack. Since the effect on the victim is left to this
	// link, morale and health must come out unchanged.
	BattlescapeGame::links.resolvePsiAction = [&](TileEngine *, UnitAction &) { return ++resolved, false; };
	Battlefield &b = fixture->standard();
	start(b);
	b.setSide(Battlefield::SIDE_HOSTILE);
	CombatUnit *leader = unitAt(Position(7, 9, 0));
	CombatUnit *victim = unitAt(Position(2, 2, 0));
	b.setSelectedUnit(leader);
	// The leader's decision is scripted, so runAiUnit attacks the chosen victim and the controller
	// builds the shot state itself.
	script.push_back(kind(UnitAction::PANIC_UNIT, victim->getPosition()));
	const int tu = leader->getTU(), morale = victim->getMorale(), health = victim->getHealth();
	game->runAiUnit(leader);
	const std::vector<ExplosionBState *> explosions = run();
	ASSERT_EQ(explosions.size(), 1u);
	EXPECT_TRUE(explosions[0]->isHit());
	EXPECT_EQ(resolved, 1);
	// The cost comes from the psi weapon's rule, and finding it taken exactly once shows that the
	// shot state and the controller do not both charge it.
	EXPECT_EQ(leader->getTU(), tu - fixture->rules().getItem("ALIEN_PSI_WEAPON")->getTUUse());
	EXPECT_EQ(victim->getMorale(), morale);
	EXPECT_EQ(victim->getHealth(), health);
}

TEST_F(ShotTest, AMeleeStrikeHitsTheUnitInFrontAndCancelLandsAShotAtOnce)
{
	Battlefield &b = draw({GROUND, AIR}, {{"SOLDIER", Position(2, 5, 0), PLAYER, 2}, {"STR_PALID_SOLDIER", Position(3, 5, 0), HOSTILE, 6},
		{"STR_PALID_SOLDIER", Position(11, 5, 0), HOSTILE, 6}});
	start(b);
	CombatUnit *s = unitAt(Position(2, 5, 0));
	b.setSelectedUnit(s);
	CombatItem *baton = arm(s, "STR_SHOCK_BATON");
	// A snap shot with a melee weapon is a strike.
	ProjectileFlyBState *strike = fire(shot(UnitAction::SNAP_SHOT, s, baton, Position(3, 5, 0)));
	EXPECT_EQ(strike->getAction().type, UnitAction::HIT_MELEE);
	// A strike has no flight: it goes straight to an explosion state, which is marked as a hit.
	EXPECT_EQ(strike->getProjectile(), nullptr);
	const std::vector<ExplosionBState *> hits = run();
	ASSERT_EQ(hits.size(), 1u);
	EXPECT_TRUE(hits[0]->isHit());
	EXPECT_EQ(s->getItem("STR_RIGHT_HAND"), baton) << "a melee weapon is not used up";

	// The strike's screen calls are dropped so that the log covers only the shot that follows.
	screen.calls.clear();
	ProjectileFlyBState *far =
		fire(shot(UnitAction::AIMED_SHOT, s, arm(s, "STR_CARBINE", "STR_CARBINE_MAG"), Position(11, 5, 0)));
	ASSERT_NE(far->getProjectile(), nullptr);
	// Cancelling in mid-flight moves the projectile to the end of its path but does not remove it,
	// so advance() has nothing left to do and returns false. The queue still has to be run to
	// finish the shot.
	game->cancelAction(false);
	EXPECT_FALSE(far->getProjectile()->advance()) << "at the end of its path";
	run();
}

}
