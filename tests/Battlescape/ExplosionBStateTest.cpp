/*
 * Runs real explosion states in a battle controller whose screen calls, sounds and deaths are
 * recorded, and checks what a blast or blow shows, when it takes effect and what it leaves behind.
 * A test lays out a map, puts units on their tiles, calls start and queues a state. On an empty
 * queue the state begins at once, so sprites, sound and camera are checked right after queueing.
 * Damage, experience and used-up items are checked after the front state has been stepped. The
 * recorders add up through a test, so cases that share one clear them first.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include <algorithm>
#include <string>
#include <vector>
#include "BattleControllerSupport.h"
#include "Battlescape/ExplosionBState.h"
#include "Battlescape/MapExplosion.h"
#include "Battlescape/TileEngine.h"
#include "Rules/MapData.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleItem.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;
namespace Urban = Fixtures::Urban;

namespace
{

// The voxel in the middle of a cell, z voxels above the bottom of its level. A cell is 16 voxels
// wide and long and 24 high, so cell (3,3,0) gives (56,56,10).
Position cellVoxel(const Position &cell, int z = 10)
{
	return Position(cell.x * 16 + 8, cell.y * 16 + 8, cell.z * 24 + z);
}

/// The controller runs real explosion states; the sounds they play are written down.
struct ExplosionTest : ControllerTest
{
	// Sound numbers in the order they were played, so an empty list proves silence.
	std::vector<int> sounds;

	void SetUp() override
	{
		// Comes first, so that the links set below stand over whatever the base set-up puts in
		// their place.
		ControllerTest::SetUp();
		// The links belong to the class, not to one game. Two of the functions below capture this
		// fixture, so they may be called only while the fixture lives.
		BattlescapeGame::Links &links = BattlescapeGame::links;
		// Blasts that the game itself asks for, such as that of a dying exploder, become the same
		// real states as those a test queues by hand.
		links.explosion = [](BattlescapeGame *g, const Position &voxel, CombatItem *item, CombatUnit *unit, MapTile *tile)
		{ return new ExplosionBState(g, voxel, item, unit, tile); };
		// Asks the real engine, so that a barrel set off by one blast can be found and follow as a
		// blast of its own.
		links.findPendingDetonation = [](TileEngine *engine) { return engine->findPendingDetonation(); };
		links.playSound = [this](int sound) { sounds.push_back(sound); };
		// The death state's stand-in takes the unit out of play, as the real one does.
		links.unitDie = [this](BattlescapeGame *g, CombatUnit *unit, int damageType, bool)
		{
			// The pair keeps who died and of which damage type. The status changes within this
			// call, before the returned probe state has had a step.
			deaths.emplace_back(unit->getId(), damageType);
			unit->setStatus(CombatUnit::STATUS_DEAD);
			return new ProbeState(g, UnitAction(), &log, "die " + std::to_string(unit->getId()));
		};
	}

	// Flat ground of the given size with a second level above it that has no cells filled in:
	// open(8, 8) makes eight rows of eight dots and, above them, eight empty rows.
	Battlefield &open(int width, int length)
	{
		BattleFixture::AsciiMap map;
		map.levels = {std::vector<std::string>(size_t(length), std::string(size_t(width), '.')),
			std::vector<std::string>(size_t(length), "")};
		return fixture->fromAscii(map);
	}
	// Finds a unit once placeUnitsOnTiles has run; the cell must lie on the map, as its tile is
	// used directly.
	CombatUnit *unitAt(const Position &cell) { return battle().tileAt(cell)->getUnit(); }
	/// Changes the item rule for this test: the fixture's rules are fresh for each one.
	RuleItem *ruleWith(const std::string &type, const std::string &yaml)
	{
		// The rule object is changed in place, so items made before the call follow the change
		// too. Keys left out of the text keep their values: a magazine given just an
		// explosionSpeed still hits with its power of 30.
		RuleItem *rule = fixture->rules().getItem(type);
		YAML::Node node = YAML::Load(yaml);
		node["type"] = type;
		rule->load(node, 0, 0);
		return rule;
	}
	// Hands the state to the game and returns the same pointer, so that a test can create, queue
	// and question a state in one expression.
	ExplosionBState *queue(ExplosionBState *state)
	{
		game->queueBack(state);
		return state;
	}
	/// Steps the front state until the queue is empty; the number of steps, or -1.
	int drain(int limit = 1000)
	{
		// The queue is looked at before each step, so an empty queue gives 0 and a state that
		// leaves on its tenth step gives 10. A result of -1 means that no look within the limit
		// found the queue empty.
		for (int n = 0; n < limit; ++n)
		{
			if (!game->isBusy())
				return n;
			game->stepFrontState();
		}
		return -1;
	}
	// Current frames in the order the screen holds the sprites. A negative frame is a sprite still
	// waiting to start: -2 reaches frame 0 after two ticks.
	std::vector<int> frames() const
	{
		std::vector<int> found;
		for (const MapExplosion *e : screen.explosions)
			found.push_back(e->getCurrentFrame());
		return found;
	}
	// Takes the armour off all sides, so that it cannot soak up the damage a test wants to see in
	// health or stun.
	static void bare(CombatUnit *unit)
	{
		for (int side = 0; side < CombatUnit::SIDES; ++side)
			unit->setArmor(side, 0);
	}
};

}

// Follows one blast tick by tick, to pin down that the damage waits for the last sprite and not
// for the first.
TEST_F(ExplosionTest, AnAreaBlastLaysItsSpritesOutInLaterGroupsAndDealsTheDamageAsTheLastEnds)
{
	Battlefield &b = open(8, 8);
	start(b);
	MapTile *cell = b.tileAt(Position(3, 3, 0));
	cell->setExplosive(50);
	// With neither item nor unit given, the power comes from the explosive on the cell.
	ExplosionBState *blast = queue(new ExplosionBState(game.get(), cellVoxel(Position(3, 3, 0)), nullptr, nullptr, cell));
	EXPECT_TRUE(blast->isAreaOfEffect());
	EXPECT_EQ(blast->getPower(), 50);
	// Ten sprites for a power of 50, three in the first group, then two, two, two and one. Each
	// group starts one tick after the group before it.
	EXPECT_EQ(frames(), (std::vector<int>{0, 0, 0, -1, -1, -2, -2, -3, -3, -4}));
	for (const MapExplosion *e : screen.explosions)
	{
		EXPECT_TRUE(e->isBig());
		EXPECT_FALSE(e->isHit());
		// The sprites scatter sideways around the middle of the cell, 3 * 16 + 8 = 56, but keep
		// the height of the impact.
		EXPECT_EQ(e->getPosition().z, 10);
		EXPECT_LE(std::abs(e->getPosition().x - 56), 25);
		EXPECT_LE(std::abs(e->getPosition().y - 56), 25);
	}
	EXPECT_EQ(screen.callsTo("setStateInterval"), (std::vector<std::string>{"setStateInterval 50"}));
	EXPECT_EQ(screen.callsTo("centerOnPosition"), (std::vector<std::string>{"centerOnPosition (3,3,0) false"}));
	EXPECT_EQ(sounds, (std::vector<int>{ExplosionBState::SOUND_SMALL_BLAST}));
	// Eleven ticks take the last sprite from -4 to 7, while those that started at -3 or earlier
	// have ended. The explosive is still there at this point; the twelfth tick ends the last
	// sprite and applies the blast.
	for (int tick = 1; tick < 12; ++tick)
		game->stepFrontState();
	EXPECT_EQ(frames(), (std::vector<int>{7}));
	EXPECT_EQ(cell->getExplosive(), 50);
	game->stepFrontState();
	EXPECT_TRUE(screen.explosions.empty());
	EXPECT_FALSE(game->isBusy());
	// The blast used the cell's explosive up.
	EXPECT_EQ(cell->getExplosive(), 0);
	EXPECT_EQ(screen.callsTo("cacheUnits").size(), 1u);
}

// Compares strong, middling and tiny blasts with one that has no power at all. A tiny blast still
// sounds and needs a tick to take effect, while one without power is gone as soon as it is queued.
TEST_F(ExplosionTest, PowerDecidesTheSpritesAndTheSoundAndNothingToShowStillHits)
{
	Battlefield &b = open(8, 8);
	start(b);
	struct Case
	{
		int power;
		size_t sprites;
		int sound;
	};
	// The sprite count is a fifth of the power, rounded down: 100 gives 20, 80 gives 16 and 3
	// gives none. The sound changes somewhere above 80 and no later than 100.
	for (const Case &c : {Case{100, 20, 5}, Case{80, 16, 2}, Case{3, 0, 2}})
	{
		sounds.clear();
		MapTile *cell = b.tileAt(Position(3, 3, 0));
		cell->setExplosive(c.power);
		queue(new ExplosionBState(game.get(), cellVoxel(Position(3, 3, 0)), nullptr, nullptr, cell));
		EXPECT_EQ(screen.explosions.size(), c.sprites) << c.power;
		EXPECT_EQ(sounds, (std::vector<int>{c.sound})) << c.power;
		if (c.sprites == 0)
		{
			// No sprite: the first tick applies the blast.
			game->stepFrontState();
			EXPECT_FALSE(game->isBusy());
		}
		// The case without sprites has already left the queue, so drain returns 0 there, which
		// passes as well.
		EXPECT_GE(drain(), 0);
		EXPECT_EQ(cell->getExplosive(), 0);
	}

	// A blast without power shows nothing and leaves at once.
	sounds.clear();
	screen.calls.clear();
	// The same cell again: the case before it used up the explosive, so this blast has a power of
	// 0.
	queue(new ExplosionBState(game.get(), cellVoxel(Position(3, 3, 0)), nullptr, nullptr, b.tileAt(Position(3, 3, 0))));
	EXPECT_FALSE(game->isBusy());
	EXPECT_TRUE(sounds.empty());
	EXPECT_TRUE(screen.callsTo("setStateInterval").empty());
}

TEST_F(ExplosionTest, ASingleHitStepsAtItsExplosionSpeedAndShowsOneSprite)
{
	Battlefield &b = open(8, 8);
	start(b);
	CombatItem *mag = fixture->addItem("STR_CARBINE_MAG", nullptr, "");
	// The interval is 50 less ten for each point of speed, and at least 1: speed 3 gives 50 - 30 =
	// 20, speed 5 would give 0 and speed 9 would give -40, so both become 1.
	for (const std::pair<int, std::string> &c :
		std::vector<std::pair<int, std::string>>{{0, "50"}, {3, "20"}, {5, "1"}, {9, "1"}})
	{
		ruleWith("STR_CARBINE_MAG", "explosionSpeed: " + std::to_string(c.first));
		screen.calls.clear();
		sounds.clear();
		ExplosionBState *shot =
			queue(new ExplosionBState(game.get(), cellVoxel(Position(6, 6, 0)), mag, nullptr, nullptr));
		EXPECT_FALSE(shot->isAreaOfEffect());
		EXPECT_FALSE(shot->isHit());
		EXPECT_EQ(shot->getPower(), 30);
		EXPECT_EQ(screen.callsTo("setStateInterval"), (std::vector<std::string>{"setStateInterval " + c.second}));
		EXPECT_EQ(sounds, (std::vector<int>{22}));
		ASSERT_EQ(screen.explosions.size(), 1u);
		EXPECT_EQ(screen.explosions.front()->getStartFrame(), 26);
		EXPECT_FALSE(screen.explosions.front()->isBig());
		EXPECT_EQ(screen.callsTo("drawMap").size(), 1u);
		// A shot's sprite runs ten frames.
		EXPECT_EQ(drain(), 10);
	}

	// An impact off the map leaves the camera alone.
	screen.calls.clear();
	// At x = -40 the impact lies left of the first cell. The sprite still runs its ten frames.
	queue(new ExplosionBState(game.get(), Position(-40, 8, 10), mag, nullptr, nullptr));
	EXPECT_TRUE(screen.callsTo("drawMap").empty());
	EXPECT_EQ(drain(), 10);
}

// The carbine is set up so that a shot from it would be an area blast. The melee action must
// override that, and the power, the sprite and the kind of harm all follow from the blow.
TEST_F(ExplosionTest, APistolWhipIsAStunningBlowWithTheMeleePowerEvenWithExplosiveAmmunition)
{
	BattleFixture::AsciiMap map;
	Battlefield &b = open(6, 6);
	CombatUnit *soldier = fixture->addSoldier(1, Position(2, 2, 0));
	CombatUnit *alien = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(3, 2, 0));
	b.placeUnitsOnTiles();
	bare(alien);
	start(b);
	// The roll runs from 0 to 99, so an accuracy of 1000 makes the hit certain.
	RuleItem *rule =
		ruleWith("STR_CARBINE", "{power: 60, damageType: 3, blastRadius: 2, meleeAnimation: 3, accuracyMelee: 1000}");
	CombatItem *carbine = fixture->addItem("STR_CARBINE", soldier, "STR_RIGHT_HAND");
	// Without a radius in the rule, the check below that the blow is no area blast would prove
	// nothing.
	ASSERT_EQ(rule->getExplosionRadius(), 2);
	// Must be set before the state is queued, for it is the current action that makes this use of
	// the carbine a blow.
	game->getCurrentAction().type = UnitAction::HIT_MELEE;
	ExplosionBState *whip =
		queue(new ExplosionBState(game.get(), cellVoxel(Position(3, 2, 0)), carbine, soldier, nullptr));
	EXPECT_TRUE(whip->isPistolWhip());
	EXPECT_TRUE(whip->isHit());
	EXPECT_FALSE(whip->isAreaOfEffect());
	EXPECT_EQ(whip->getPower(), 15);
	ASSERT_EQ(screen.explosions.size(), 1u);
	EXPECT_EQ(screen.explosions.front()->getStartFrame(), 3);
	EXPECT_TRUE(screen.explosions.front()->isHit());
	// A melee sprite starting at 3 ends at 4.
	EXPECT_EQ(drain(), 1);
	EXPECT_EQ(game->getCurrentAction().type, UnitAction::NONE);
	// A stunning blow leaves health as it was and raises the stun level instead.
	EXPECT_EQ(alien->getHealth(), alien->getStats().health);
	EXPECT_GT(alien->getStunlevel(), 0);
	EXPECT_EQ(soldier->getExpMelee(), 1);
}

TEST_F(ExplosionTest, AMeleeRollBelowTheAccuracyHitsAndTrainsElseNothingHappens)
{
	Battlefield &b = open(6, 6);
	CombatUnit *soldier = fixture->addSoldier(1, Position(2, 2, 0));
	CombatUnit *alien = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(3, 2, 0));
	b.placeUnitsOnTiles();
	bare(alien);
	start(b);
	CombatItem *knife = fixture->addItem("STR_COMBAT_KNIFE", soldier, "STR_RIGHT_HAND");
	const int accuracy = soldier->getFiringAccuracy(UnitAction::HIT_MELEE, knife);
	// With an accuracy strictly between 0 and 100 both outcomes can come up, so the search over
	// the seeds below can find a hit and a miss.
	ASSERT_GT(accuracy, 0);
	ASSERT_LT(accuracy, 100);
	bool missed = false, hit = false;
	for (uint64_t seed = 1; seed < 200 && !(missed && hit); ++seed)
	{
		// Set anew in each round, so that a hit shows as less than 1000 whatever earlier rounds
		// did, and the alien has health to spare.
		alien->setHealth(1000);
		soldier->setStatus(CombatUnit::STATUS_AIMING);
		const int expBefore = soldier->getExpMelee();
		sounds.clear();
		screen.calls.clear();
		game->getCurrentAction().type = UnitAction::HIT_MELEE;
		ExplosionBState *blow = queue(new ExplosionBState(game.get(), cellVoxel(Position(3, 2, 0)), knife, soldier));
		EXPECT_EQ(blow->getPower(), 40 + soldier->getStats().strength);
		// Looks ahead at the roll: the seed is set, one number drawn and the same seed set again,
		// so the blow draws that very number. This holds as long as the hit roll is the first
		// number the state draws. With an accuracy of 60, a roll of 59 hits and one of 60 misses.
		RNG::setSeed(seed);
		const int roll = RNG::generate(0, 99);
		RNG::setSeed(seed);
		ASSERT_EQ(drain(), 4);
		// Hit or miss, the attacker stands up again and the units are redrawn into the cache once.
		EXPECT_EQ(soldier->getStatus(), CombatUnit::STATUS_STANDING);
		EXPECT_EQ(screen.callsTo("cacheUnits").size(), 1u);
		if (roll >= accuracy)
		{
			missed = true;
			EXPECT_EQ(alien->getHealth(), 1000) << seed;
			EXPECT_EQ(soldier->getExpMelee(), expBefore);
			// A miss stays silent to the end; the hit sound comes with the hit and not with the
			// start of the blow.
			EXPECT_EQ(sounds, (std::vector<int>{}));
		}
		else
		{
			hit = true;
			EXPECT_LT(alien->getHealth(), 1000) << seed;
			EXPECT_EQ(soldier->getExpMelee(), expBefore + 1);
			EXPECT_EQ(sounds, (std::vector<int>{40}));
		}
	}
	EXPECT_TRUE(missed);
	EXPECT_TRUE(hit);

	// An alien's blow on a player unit trains nothing.
	CombatItem *claws = fixture->addItem("STR_COMBAT_KNIFE", alien, "STR_RIGHT_HAND");
	// Makes the hit certain, so this part needs no seed.
	ruleWith("STR_COMBAT_KNIFE", "accuracyMelee: 1000");
	soldier->setHealth(1000);
	bare(soldier);
	queue(new ExplosionBState(game.get(), cellVoxel(Position(2, 2, 0)), claws, alien));
	drain();
	EXPECT_LT(soldier->getHealth(), 1000);
	EXPECT_EQ(alien->getExpMelee(), 0);
}

TEST_F(ExplosionTest, AZombieBlowMarksTheVictimToRiseAndAPsiImpactOnlyShowsAndEndsTheAction)
{
	Battlefield &b = open(6, 6);
	CombatUnit *soldier = fixture->addSoldier(1, Position(2, 2, 0));
	CombatUnit *brooder = fixture->addUnit("STR_BROODER_TERRORIST", CombatUnit::FACTION_HOSTILE, Position(3, 2, 0));
	b.placeUnitsOnTiles();
	start(b);
	ruleWith("BROODER_WEAPON", "accuracyMelee: 1000");
	CombatItem *sting = fixture->addItem("BROODER_WEAPON", brooder, "STR_RIGHT_HAND");
	soldier->setHealth(1000);
	queue(new ExplosionBState(game.get(), cellVoxel(Position(2, 2, 0)), sting, brooder));
	drain();
	EXPECT_EQ(soldier->getSpecab(), 3);
	EXPECT_EQ(soldier->getSpawnUnit(), "STR_HUSK");

	// The psi amp's command has resolved the attack: no roll, no damage, no experience; the
	// hit ends the action and stands the attacker up as any strike does.
	CombatItem *amp = fixture->addItem("STR_PSI_FOCUS", soldier, "STR_LEFT_HAND");
	// The power is there so that damage, if the impact dealt it, would show in the target's
	// health.
	ruleWith("STR_PSI_FOCUS", "{power: 50, damageType: 3, hitSound: 30}");
	brooder->setHealth(1000);
	sounds.clear();
	game->getCurrentAction().type = UnitAction::MIND_CONTROL;
	game->getCurrentAction().choosingTarget = true;
	soldier->setStatus(CombatUnit::STATUS_AIMING);
	ExplosionBState *psi = queue(new ExplosionBState(game.get(), cellVoxel(Position(3, 2, 0)), amp, soldier));
	EXPECT_FALSE(psi->isAreaOfEffect());
	EXPECT_TRUE(psi->isHit());
	EXPECT_EQ(screen.explosions.size(), 1u);
	EXPECT_EQ(sounds, (std::vector<int>{30}));
	// Takes the number that follows seed 77, sets the seed again and runs the state. Getting the
	// same number afterwards proves that the state drew none in between.
	RNG::setSeed(77);
	const int next = RNG::generate(0, 1000);
	RNG::setSeed(77);
	EXPECT_EQ(drain(), 4);
	EXPECT_EQ(RNG::generate(0, 1000), next);
	EXPECT_EQ(brooder->getHealth(), 1000);
	EXPECT_EQ(soldier->getExpMelee(), 0);
	EXPECT_EQ(game->getCurrentAction().type, UnitAction::NONE);
	EXPECT_FALSE(game->getCurrentAction().choosingTarget);
	EXPECT_EQ(soldier->getStatus(), CombatUnit::STATUS_STANDING);
}

// The grenade is queued without a unit, so the credit for its damage has to come from its previous
// owner. The second grenade checks that an item already discarded is not entered a second time.
TEST_F(ExplosionTest, AGrenadeWithoutItsThrowerBlamesItsPreviousOwnerAndLeavesPlayOnce)
{
	Battlefield &b = open(8, 8);
	CombatUnit *thrower = fixture->addSoldier(1, Position(7, 7, 0));
	CombatUnit *alien = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(2, 2, 0));
	b.placeUnitsOnTiles();
	bare(alien);
	start(b);
	CombatItem *grenade = fixture->addGroundItem("STR_FRAG_GRENADE", Position(2, 2, 0));
	grenade->setPreviousOwner(thrower);
	ExplosionBState *blast =
		queue(new ExplosionBState(game.get(), cellVoxel(Position(2, 2, 0)), grenade, nullptr, nullptr));
	// The blame is not settled when the blast is queued; the previous owner is filled in by the
	// time the blast has run.
	EXPECT_EQ(blast->getUnit(), nullptr);
	EXPECT_GE(drain(), 0);
	EXPECT_EQ(blast->getUnit(), thrower);
	EXPECT_GT(thrower->getExpFiring(), 0);
	EXPECT_LT(alien->getHealth(), alien->getStats().health);
	const std::vector<CombatItem *> &items = b.getItems();
	// Leaving play means three things: out of the battle's items, once into the discarded ones,
	// and off the tile it lay on.
	EXPECT_EQ(std::find(items.begin(), items.end(), grenade), items.end());
	EXPECT_EQ(std::count(b.getDiscardedItems().begin(), b.getDiscardedItems().end(), grenade), 1);
	EXPECT_TRUE(b.tileAt(Position(2, 2, 0))->getItems().empty());

	// One the end of the turn already took out of play is not discarded again.
	CombatItem *second = fixture->addGroundItem("STR_FRAG_GRENADE", Position(4, 4, 0));
	b.discardItem(second);
	queue(new ExplosionBState(game.get(), cellVoxel(Position(4, 4, 0)), second, thrower, nullptr));
	EXPECT_GE(drain(), 0);
	EXPECT_EQ(std::count(b.getDiscardedItems().begin(), b.getDiscardedItems().end(), second), 1);
}

TEST_F(ExplosionTest, AUnitThatExplodesOnDeathBlastsWithItsWreckOrWithTheDefault)
{
	Battlefield &b = open(8, 8);
	CombatUnit *drone = fixture->addUnit("STR_SENTRY_DRONE", CombatUnit::FACTION_HOSTILE, Position(2, 2, 0));
	b.placeUnitsOnTiles();
	start(b);
	ASSERT_EQ(drone->getSpecab(), 1);
	// The wreck is found by the name in the armour's rule, and its item rule supplies the power of
	// the blast.
	const RuleItem *wreck = fixture->rules().getItem(drone->getArmorRule()->getCorpseGeo());
	ASSERT_NE(wreck, nullptr);
	ruleWith(wreck->getType(), "power: 90");
	ExplosionBState *blast = queue(new ExplosionBState(game.get(), cellVoxel(Position(2, 2, 0)), nullptr, drone));
	EXPECT_TRUE(blast->isAreaOfEffect());
	EXPECT_EQ(blast->getPower(), 90);
	drain();

	// A wreck the rules do not know, and a unit that is no exploder, blast with 120.
	YAML::Node armour = YAML::Load("corpseGeo: STR_NO_SUCH_WRECK");
	// The armour's own type goes into the node as well, and the rule is changed in place, so the
	// drone that already wears it follows.
	armour["type"] = drone->getArmorRule()->getType();
	fixture->rules().getArmor(drone->getArmorRule()->getType())->load(armour);
	ASSERT_EQ(drone->getArmorRule()->getCorpseGeo(), "STR_NO_SUCH_WRECK");
	EXPECT_EQ(queue(new ExplosionBState(game.get(), cellVoxel(Position(2, 2, 0)), nullptr, drone))->getPower(), 120);
	// Each blast has to be finished before the next is queued, or the next one would wait behind
	// it instead of beginning at once.
	drain();
	drone->setSpecab(0);
	EXPECT_EQ(queue(new ExplosionBState(game.get(), cellVoxel(Position(2, 2, 0)), nullptr, drone))->getPower(), 120);
	drain();
}

TEST_F(ExplosionTest, TheDeathBlastOfAKilledExploderQueuesBehindTheFrontState)
{
	Battlefield &b = open(8, 8);
	CombatUnit *soldier = fixture->addSoldier(1, Position(6, 6, 0));
	CombatUnit *drone = fixture->addUnit("STR_SENTRY_DRONE", CombatUnit::FACTION_HOSTILE, Position(2, 2, 0));
	b.placeUnitsOnTiles();
	start(b);
	// One point of health, no armour and a shot with a power of 500 make sure that the drone dies
	// of the hit.
	drone->setHealth(1);
	bare(drone);
	CombatItem *mag = fixture->addItem("STR_CARBINE_MAG", nullptr, "");
	ruleWith("STR_CARBINE_MAG", "power: 500");
	game->getCurrentAction().type = UnitAction::SNAP_SHOT;
	queue(new ExplosionBState(game.get(), cellVoxel(Position(2, 2, 0)), mag, soldier, nullptr));
	// Exactly the ten ticks of the shot's sprite. The hit lands on the last of them, so the states
	// it queued have not been stepped yet.
	for (int tick = 0; tick < 10; ++tick)
		game->stepFrontState();
	ASSERT_EQ(drone->getHealth(), 0);
	// The death went right behind the shot, then the blast behind it; the shot has left.
	const std::list<BattleState *> &states = game->getStates();
	ASSERT_EQ(states.size(), 2u);
	EXPECT_NE(dynamic_cast<ProbeState *>(states.front()), nullptr);
	const auto *deathBlast = dynamic_cast<const ExplosionBState *>(states.back());
	ASSERT_NE(deathBlast, nullptr);
	EXPECT_EQ(deathBlast->getUnit(), drone);
	EXPECT_GE(drain(), 0);
}

// One grenade starts a chain: its blast reaches the first barrel, and that barrel's blast reaches
// the second. The test stops once in the middle to see what the grenade did by itself, then runs
// the chain to its end.
TEST_F(ExplosionTest, AGrenadeThroughTheControllerKillsScorchesLeavesRubbleAndSetsOffTheBarrelsInTurn)
{
	BattleFixture::AsciiMap map;
	// The bracket is a brick wall on the west side of column 5, and each x is a barrel, at (2,6)
	// and (2,9).
	map.levels = {{
					  ".....[....",
					  ".....[....",
					  ".....[....",
					  ".....[....",
					  ".....[....",
					  ".....[....",
					  "..x..[....",
					  ".....[....",
					  ".....[....",
					  "..x..[....",
				  },
		std::vector<std::string>(10, "")};
	map.units = {{"SOLDIER", Position(8, 8, 0)}, {"SOLDIER", Position(9, 0, 0)},
		{"STR_PALID_SOLDIER", Position(3, 3, 0), CombatUnit::FACTION_HOSTILE},
		{"STR_PALID_SOLDIER", Position(7, 3, 0), CombatUnit::FACTION_HOSTILE}};
	Battlefield &b = fixture->fromAscii(map);
	b.placeUnitsOnTiles();
	CombatUnit *near = unitAt(Position(3, 3, 0)), *far = unitAt(Position(7, 3, 0));
	CombatUnit *thrower = unitAt(Position(8, 8, 0));
	ASSERT_NE(near, nullptr);
	ASSERT_NE(far, nullptr);
	start(b);
	// From (2,3) a radius of 4 reaches the wall and the first barrel, both 3 cells away, but not
	// the second barrel at 6 cells. That one is 3 cells from the first, so it can go only with the
	// chain.
	ruleWith("STR_ION_GRENADE", "blastRadius: 4");
	CombatItem *grenade = fixture->addGroundItem("STR_ION_GRENADE", Position(2, 3, 0));
	// Something else waits its turn: the chain goes before it.
	queue(new ExplosionBState(game.get(), cellVoxel(Position(2, 3, 0), 0), grenade, thrower, nullptr));
	// Stands behind the grenade in the queue; its first tick marks the moment when the chain has
	// let go of the front.
	game->queueBack(new ProbeState(game.get(), UnitAction(), &log, "after"));
	// The grenade alone: the wall beside it is rubble, the near barrel went and waits.
	while (game->isBusy() && screen.callsTo("centerOnPosition").size() < 2)
		game->stepFrontState();
	// Here the second camera move has just happened: the first barrel's blast has begun but not
	// yet struck, so the damage seen is the grenade's own.
	EXPECT_EQ(b.tileAt(Position(5, 3, 0))->getDataId(MapTile::WEST_WALL), int(Urban::RUBBLE_WEST));
	EXPECT_EQ(b.tileAt(Position(2, 6, 0))->partData(MapTile::OBJECT), nullptr);
	EXPECT_EQ(b.tileAt(Position(2, 9, 0))->getDataId(MapTile::OBJECT), int(Urban::BARREL));
	while (game->isBusy() && std::find(log.begin(), log.end(), "after tick") == log.end())
		game->stepFrontState();
	ASSERT_FALSE(log.empty());
	// The order of the blasts shows in where the camera went.
	EXPECT_EQ(screen.callsTo("centerOnPosition"),
		(std::vector<std::string>{"centerOnPosition (2,3,0) false", "centerOnPosition (2,6,0) false",
			"centerOnPosition (2,9,0) false"}));
	EXPECT_EQ(b.getTileEngine()->findPendingDetonation(), nullptr);
	EXPECT_GE(drain(), 0);

	EXPECT_EQ(near->getHealth(), 0);
	// Five cells from the grenade and behind the wall, this alien is out of reach, and the barrels
	// do not hurt it either.
	EXPECT_EQ(far->getHealth(), far->getStats().health);
	EXPECT_EQ(deaths.size(), 1u);
	EXPECT_EQ(deaths[0].first, near->getId());
	EXPECT_EQ(b.tileAt(Position(2, 3, 0))->partData(MapTile::FLOOR), MapDataSet::destroyedFloorRecord);
	EXPECT_EQ(b.tileAt(Position(5, 9, 0))->getDataId(MapTile::WEST_WALL), int(Urban::BRICK_WEST));
	EXPECT_NE(b.tileAt(Position(2, 6, 0))->getDataId(MapTile::OBJECT), int(Urban::BARREL));
	EXPECT_NE(b.tileAt(Position(2, 9, 0))->getDataId(MapTile::OBJECT), int(Urban::BARREL));
	EXPECT_EQ(std::count(b.getDiscardedItems().begin(), b.getDiscardedItems().end(), grenade), 1);
	EXPECT_TRUE(screen.explosions.empty());
}
