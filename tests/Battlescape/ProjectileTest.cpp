#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "BattleTestSupport.h"
#include "Battlescape/Projectile.h"
#include "Battlescape/TileEngine.h"
#include "Battlescape/UnitAction.h"
#include "Campaign/Soldier.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Engine/SpriteSet.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleItem.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

const int EMPTY = TileEngine::VOXEL_EMPTY, FLOOR = TileEngine::VOXEL_FLOOR, OBJECT = TileEngine::VOXEL_OBJECT,
		  UNIT = TileEngine::VOXEL_UNIT, OUTSIDE = TileEngine::VOXEL_OUTSIDE;
/// A level of the test maps: 12 x 12 cells of open ground, or of air.
const std::vector<std::string> GROUND(12, std::string(12, '.')), AIR(12, std::string(12, ' '));

Position cellOf(const Position &voxel)
{
	return Position(voxel.x / 16, voxel.y / 16, voxel.z / 24);
}

Position middle(const Position &cell, int z)
{
	return Position(cell.x * 16 + 8, cell.y * 16 + 8, cell.z * 24 + z);
}

/// A pack with only the floor sprites of items, frames 0-29.
struct FloorSpritePack : ResourcePack
{
	FloorSpritePack()
	{
		auto set = std::make_unique<SpriteSet>(32, 40);
		for (int i = 0; i < 30; ++i)
			set->addFrame(i);
		_sets["FLOOROB.PCK"] = std::move(set);
	}
};

/// How many steps the generator took from one state to the other; -1 beyond the limit.
int generatorSteps(uint64_t from, uint64_t to, int limit)
{
	const uint64_t kept = RNG::getSeed();
	RNG::setSeed(from);
	int steps = -1;
	for (int n = 0; n <= limit; ++n)
	{
		if (RNG::getSeed() == to)
		{
			steps = n;
			break;
		}
		RNG::next();
	}
	RNG::setSeed(kept);
	return steps;
}

struct ProjectileTest : BattleTest
{
	int oldSpeed = 0;
	bool oldForceFire = false, oldRangeAccuracy = false;
	std::vector<std::unique_ptr<RuleItem>> ownRules;

	void SetUp() override
	{
		BattleTest::SetUp();
		oldSpeed = Options::battleFireSpeed;
		oldForceFire = Options::forceFire;
		oldRangeAccuracy = Options::battleRangeAccuracy;
		Options::battleFireSpeed = 6;
		Options::forceFire = true;
		Options::battleRangeAccuracy = false;
	}
	void TearDown() override
	{
		Options::battleFireSpeed = oldSpeed;
		Options::forceFire = oldForceFire;
		Options::battleRangeAccuracy = oldRangeAccuracy;
		BattleTest::TearDown();
	}

	Battlefield &map(const std::vector<std::vector<std::string>> &levels)
	{
		BattleFixture::AsciiMap m;
		m.levels = levels;
		return fixture->fromAscii(m);
	}
	const TileEngine &engine() { return *battle().getTileEngine(); }
	/// A campaign soldier of that id, with its strength set, joins at the cell.
	CombatUnit *soldier(int id, const Position &at, int strength = -1)
	{
		if (strength >= 0)
		{
			UnitStats stats = fixture->soldier(id)->getCurrentStats();
			stats.strength = strength;
			fixture->soldier(id)->setCurrentStats(stats);
		}
		CombatUnit *unit = fixture->addSoldier(id, at);
		battle().placeUnitsOnTiles();
		return unit;
	}
	CombatUnit *alien(const std::string &type, const Position &at)
	{
		CombatUnit *unit = fixture->addUnit(type, CombatUnit::FACTION_HOSTILE, at);
		battle().placeUnitsOnTiles();
		return unit;
	}
	CombatItem *give(CombatUnit *unit, const std::string &type, const std::string &hand = "STR_RIGHT_HAND",
		const std::string &clip = "")
	{
		CombatItem *item = fixture->addItem(type, unit, hand);
		if (!clip.empty())
			fixture->loadItem(item, clip);
		return item;
	}
	/// An item of a rule of the test's own, in the unit's right hand.
	CombatItem *giveOwn(CombatUnit *unit, const std::string &type, const std::string &yaml)
	{
		ownRules.push_back(std::make_unique<RuleItem>(type));
		ownRules.back()->load(YAML::Load(yaml), 0, 0);
		auto *item = new CombatItem(ownRules.back().get(), battle().getItemIdCounter());
		battle().getItems().push_back(item);
		item->setSlot(fixture->rules().getInventory("STR_RIGHT_HAND"));
		item->moveToOwner(unit);
		return item;
	}
	static UnitAction action(int kind, CombatUnit *actor, CombatItem *weapon, const Position &target)
	{
		UnitAction a;
		a.type = kind;
		a.actor = actor;
		a.weapon = weapon;
		a.target = target;
		a.burstShotsFired = 1;
		return a;
	}
	std::unique_ptr<Projectile> projectile(const UnitAction &a, const Position &targetVoxel,
		const ResourcePack *pack = nullptr)
	{
		return std::make_unique<Projectile>(pack, &battle(), a, a.actor->getPosition(), targetVoxel, 0);
	}
};

}

TEST_F(ProjectileTest, SpeedSpriteAndDrawingOrder)
{
	map({GROUND});
	CombatUnit *s = soldier(1, Position(2, 2, 0));
	CombatItem *carbine = give(s, "STR_CARBINE", "STR_RIGHT_HAND", "STR_CARBINE_MAG");
	CombatItem *seeker = give(s, "STR_SEEKER_LAUNCHER", "STR_LEFT_HAND", "STR_SEEKER_MISSILE");
	CombatItem *grenade = give(s, "STR_FRAG_GRENADE", "STR_BELT");
	CombatItem *quick = giveOwn(s, "STR_TEST_QUICK", "{battleType: 1, bulletSpeed: 4}");
	CombatItem *slow = giveOwn(s, "STR_TEST_SLOW", "{battleType: 1, bulletSpeed: -20}");
	const Position aim = middle(Position(6, 6, 0), 12);
	struct Case
	{
		int option, kind;
		CombatItem *weapon;
		int speed;
	};
	// The weapon's own bullet speed comes before its clip's; 0 or less from the options is 1.
	for (const Case &c : {Case{6, UnitAction::SNAP_SHOT, carbine, 6}, Case{6, UnitAction::LAUNCH_MISSILE, seeker, 12},
			 Case{6, UnitAction::SNAP_SHOT, quick, 10}, Case{6, UnitAction::SNAP_SHOT, slow, 1},
			 Case{0, UnitAction::SNAP_SHOT, carbine, 1}, Case{-4, UnitAction::LAUNCH_MISSILE, seeker, 7},
			 Case{6, UnitAction::THROW, grenade, 6}, Case{3, UnitAction::SNAP_SHOT, nullptr, 3}})
	{
		Options::battleFireSpeed = c.option;
		EXPECT_EQ(projectile(action(c.kind, s, c.weapon, Position(6, 6, 0)), aim)->getSpeed(), c.speed)
			<< c.option << " " << c.kind;
	}

	// A thrown item's floor frame, when the pack has it.
	const UnitAction toss = action(UnitAction::THROW, s, grenade, Position(6, 6, 0));
	const FloorSpritePack sprites;
	EXPECT_EQ(projectile(toss, aim, &sprites)->getThrowSprite(), 21);
	EXPECT_EQ(projectile(toss, aim)->getThrowSprite(), -1);
	EXPECT_EQ(projectile(toss, aim, &fixture->pack())->getThrowSprite(), -1);
	CombatItem *corpse = give(s, "STR_KERU_CORPSE", "STR_BACK_PACK");
	EXPECT_EQ(projectile(action(UnitAction::THROW, s, corpse, Position(6, 6, 0)), aim, &sprites)->getThrowSprite(), -1);
	EXPECT_EQ(projectile(action(UnitAction::SNAP_SHOT, s, carbine, Position(6, 6, 0)), aim, &sprites)->getThrowSprite(),
		-1);

	// The target in voxels is set against the origin in cells.
	EXPECT_TRUE(projectile(toss, aim)->isReversed());
	EXPECT_TRUE(projectile(toss, Position(1, 3, 0))->isReversed());
	EXPECT_FALSE(projectile(toss, Position(0, 3, 0))->isReversed());
	EXPECT_FALSE(projectile(toss, Position(40, -39, 0))->isReversed());
}

TEST_F(ProjectileTest, MovingAlongThePath)
{
	map({GROUND});
	CombatUnit *s = soldier(1, Position(1, 5, 0));
	CombatItem *carbine = give(s, "STR_CARBINE", "STR_RIGHT_HAND", "STR_CARBINE_MAG");
	const UnitAction a = action(UnitAction::SNAP_SHOT, s, carbine, Position(6, 5, 0));
	const Position aim = middle(a.target, 12);

	// No path yet: the target voxel, and nowhere to go.
	auto p = projectile(a, aim);
	EXPECT_EQ(p->getPosition(), aim);
	EXPECT_EQ(p->getPosition(-1), aim);
	p->skipToEnd();
	EXPECT_EQ(p->getPositionIndex(), 0);
	EXPECT_FALSE(p->advance());
	EXPECT_EQ(p->getPositionIndex(), 0);

	Options::battleFireSpeed = 10;
	p = projectile(a, aim);
	ASSERT_NE(p->aimShot(1.0), -1);
	const std::vector<Position> &path = p->getTrajectory();
	ASSERT_GT(path.size(), 30u);
	EXPECT_EQ(p->getPosition(), path[0]);
	EXPECT_EQ(p->getPosition(-1), path[0]) << "before the start: the current point";
	int moves = 0;
	while (p->advance())
		++moves;
	EXPECT_EQ(moves, int(path.size() - 1) / 10);
	EXPECT_EQ(p->getPositionIndex(), int(path.size()) - 1);
	EXPECT_EQ(p->getPosition(), path.back());
	EXPECT_EQ(p->getPosition(1), path.back()) << "past the end: the current point";
	EXPECT_EQ(p->getPosition(-3), path[path.size() - 4]);
	EXPECT_FALSE(p->advance());

	p = projectile(a, aim);
	p->aimShot(1.0);
	p->skipToEnd();
	EXPECT_EQ(p->getPositionIndex(), int(p->getTrajectory().size()) - 1);
}

TEST_F(ProjectileTest, ShotOrigins)
{
	// A soldier on a raised floor (8 up) reaches into the level above: under the roof on
	// the left, in the open on the right.
	map({{"............", "............", "s.........s.", "............", "............"},
		{"......", "......", "......", "", ""}});
	CombatUnit *s = soldier(1, Position(5, 5, 0));
	CombatItem *pistol = give(s, "STR_SIDEARM", "STR_LEFT_HAND", "STR_SIDEARM_MAG");
	CombatUnit *t = soldier(2, Position(8, 8, 0));
	CombatItem *rightPistol = give(t, "STR_SIDEARM", "STR_RIGHT_HAND", "STR_SIDEARM_MAG");
	CombatItem *leftCarbine = give(t, "STR_CARBINE", "STR_LEFT_HAND", "STR_CARBINE_MAG");
	CombatUnit *rover = fixture->addUnit("STR_ROVER_CANNON", CombatUnit::FACTION_PLAYER, Position(1, 8, 0));
	CombatItem *cannon = give(rover, "STR_ROVER_CANNON", "STR_RIGHT_HAND", "STR_ROVER_SHELLS");
	CombatUnit *roofed = soldier(3, Position(0, 2, 0));
	CombatUnit *open = soldier(4, Position(10, 2, 0));
	battle().placeUnitsOnTiles();
	// Standing height 22 less 4 for a shot, less 3 for a throw; kneeling 14.
	const int roverZ = rover->currentHeight() + rover->getFloatHeight() - 4;
	struct Case
	{
		int kind;
		CombatUnit *actor;
		CombatItem *weapon;
		Position target;
		Position expected;
	};
	const Case cases[] = {
		// Left hand, one-handed weapon: the left-hand offsets, east (2) and north-west (7).
		{UnitAction::SNAP_SHOT, s, pistol, Position(9, 5, 0), Position(80 + 15, 80 + 7, 18)},
		{UnitAction::SNAP_SHOT, s, pistol, Position(2, 2, 0), Position(80 + 1, 80 + 3, 18)},
		{UnitAction::THROW, s, pistol, Position(5, 0, 0), Position(80 + 7, 80 + 1, 19)},
		// Right hand, and a two-handed weapon in the left hand: the right-hand offsets.
		{UnitAction::SNAP_SHOT, t, rightPistol, Position(11, 8, 0), Position(128 + 15, 128 + 9, 18)},
		{UnitAction::SNAP_SHOT, t, leftCarbine, Position(11, 8, 0), Position(128 + 15, 128 + 9, 18)},
		{UnitAction::SNAP_SHOT, t, leftCarbine, Position(8, 11, 1), Position(128 + 8, 128 + 15, 18)},
		{UnitAction::SNAP_SHOT, t, rightPistol, Position(8, 8, 0), Position(128 + 8, 128 + 15, 18)},
		// Two cells across: the large offsets times 2.
		{UnitAction::SNAP_SHOT, rover, cannon, Position(9, 8, 0), Position(16 + 30, 128 + 16, roverZ)},
		{UnitAction::SNAP_SHOT, rover, cannon, Position(1, 2, 0), Position(16 + 16, 128 + 2, roverZ)},
		// Under a roof the shot leaves 5 below it; in the open it keeps its height.
		{UnitAction::SNAP_SHOT, roofed, nullptr, Position(0, 0, 0), Position(9, 32 + 1, 19)},
		{UnitAction::SNAP_SHOT, open, nullptr, Position(10, 0, 0), Position(169, 32 + 1, 26)},
	};
	for (const Case &c : cases)
		EXPECT_EQ(engine().shotOriginVoxel(action(c.kind, c.actor, c.weapon, c.target), nullptr), c.expected)
			<< c.actor->getId() << " towards " << c.target;

	s->setKneeled(true);
	EXPECT_EQ(engine().shotOriginVoxel(action(UnitAction::SNAP_SHOT, s, pistol, Position(9, 5, 0)), nullptr),
		Position(95, 87, 10));
	// A cell given that the actor stands on is the usual origin; a missile leaving a waypoint
	// starts in the waypoint's middle.
	const Position here(5, 5, 0), waypoint(7, 3, 0);
	EXPECT_EQ(engine().shotOriginVoxel(action(UnitAction::SNAP_SHOT, s, pistol, Position(9, 5, 0)), &here),
		Position(95, 87, 10));
	EXPECT_EQ(engine().shotOriginVoxel(action(UnitAction::LAUNCH_MISSILE, s, pistol, Position(9, 3, 0)), &waypoint),
		Position(7 * 16 + 8, 3 * 16 + 8, 16));
	EXPECT_EQ(engine().shotOriginVoxel(action(UnitAction::SNAP_SHOT, s, pistol, Position(9, 3, 0)), &waypoint),
		Position(7 * 16 + 15, 3 * 16 + 7, 10));

	// On a map of one level the top of the map is a ceiling.
	map({{"s..."}});
	CombatUnit *low = soldier(5, Position(0, 0, 0));
	EXPECT_EQ(engine().shotOriginVoxel(action(UnitAction::SNAP_SHOT, low, nullptr, Position(3, 0, 0)), nullptr).z, 19);
}

TEST_F(ProjectileTest, FriendlyFireGuard)
{
	// A soldier two cells short of the alien the shooter aims at.
	map({GROUND});
	CombatUnit *shooter = soldier(1, Position(2, 5, 0));
	CombatUnit *friendly = soldier(2, Position(5, 5, 0));
	alien("STR_PALID_SOLDIER", Position(7, 5, 0));
	CombatItem *carbine = give(shooter, "STR_CARBINE", "STR_RIGHT_HAND", "STR_CARBINE_MAG");
	CombatItem *seeker = give(shooter, "STR_SEEKER_LAUNCHER", "STR_LEFT_HAND", "STR_SEEKER_MISSILE");
	const Position aim = middle(Position(7, 5, 0), 10);
	struct Case
	{
		const char *what;
		bool ctrl, forceFire, panicDone;
		int burst, kind, faction;
		const char *message;
		bool fired;
	};
	const int SNAP = UnitAction::SNAP_SHOT, PLAYER = CombatUnit::FACTION_PLAYER;
	const Case cases[] = {
		{"first shot", false, true, true, 1, SNAP, PLAYER, "", false},
		{"Ctrl without forceFire", true, false, true, 1, SNAP, PLAYER, "", false},
		{"an aimed shot", false, true, true, 1, UnitAction::AIMED_SHOT, PLAYER, "", false},
		{"Ctrl with forceFire", true, true, true, 1, SNAP, PLAYER, "", true},
		{"second shot of a burst", false, true, true, 2, UnitAction::AUTO_SHOT, PLAYER, "", true},
		{"panicking", false, true, false, 1, SNAP, PLAYER, "", true},
		{"an alien shooter", false, true, true, 1, SNAP, CombatUnit::FACTION_HOSTILE, "", true},
		{"a message left", false, true, true, 1, SNAP, PLAYER, "STR_SOMETHING", true},
		{"a missile", false, true, true, 1, UnitAction::LAUNCH_MISSILE, PLAYER, "", true},
	};
	for (const Case &c : cases)
	{
		Options::forceFire = c.forceFire;
		shooter->setFaction(c.faction);
		UnitAction a = action(c.kind, shooter, c.kind == UnitAction::LAUNCH_MISSILE ? seeker : carbine, Position(7, 5, 0));
		a.burstShotsFired = c.burst;
		a.resultMessage = c.message;
		auto p = projectile(a, aim);
		p->setCtrlHeld(c.ctrl);
		p->setPlayerPanicDone(c.panicDone);
		const int result = p->aimShot(1.0);
		if (c.fired)
		{
			EXPECT_NE(result, -1) << c.what;
			EXPECT_FALSE(p->getTrajectory().empty()) << c.what;
		}
		else
		{
			EXPECT_EQ(result, -1) << c.what;
			EXPECT_TRUE(p->getTrajectory().empty()) << c.what;
		}
	}
	shooter->setFaction(CombatUnit::FACTION_PLAYER);

	// With the friend out of the way the first shot is fired.
	friendly->setPosition(Position(5, 9, 0));
	battle().tileAt(Position(5, 5, 0))->setUnit(nullptr);
	battle().placeUnitsOnTiles();
	EXPECT_EQ(projectile(action(SNAP, shooter, carbine, Position(7, 5, 0)), aim)->aimShot(1.0), UNIT);
}

TEST_F(ProjectileTest, WallsThatBoundTheTargetCount)
{
	// Shooters aim at an empty cell (6, 5): from the south past the north wall of the cell
	// below it, from the east past the west wall of the cell beside it; the walls a cell
	// further on are in the way.
	map({{"............", "............", "............", "............", "............", "............",
		"......^.....", "............", "......^.....", "............", "............", "............"}});
	const Position target(6, 5, 0);
	CombatUnit *south = soldier(1, Position(6, 10, 0));
	CombatItem *southGun = give(south, "STR_CARBINE", "STR_RIGHT_HAND", "STR_CARBINE_MAG");
	auto p = projectile(action(UnitAction::SNAP_SHOT, south, southGun, target), middle(target, 12));
	EXPECT_EQ(p->aimShot(1.0), -1) << "the wall two cells short";
	battle().tileAt(Position(6, 8, 0))->setPart(nullptr, -1, -1, MapTile::NORTH_WALL);
	p = projectile(action(UnitAction::SNAP_SHOT, south, southGun, target), middle(target, 12));
	EXPECT_EQ(p->aimShot(1.0), TileEngine::VOXEL_NORTHWALL);
	EXPECT_EQ(cellOf(p->getTrajectory().back()), Position(6, 6, 0));

	map({{"............", "............", "............", "............", "............",
		"........[.[.", "............"}});
	CombatUnit *east = soldier(2, Position(11, 5, 0));
	CombatItem *eastGun = give(east, "STR_CARBINE", "STR_RIGHT_HAND", "STR_CARBINE_MAG");
	const Position westTarget(7, 5, 0);
	p = projectile(action(UnitAction::SNAP_SHOT, east, eastGun, westTarget), middle(westTarget, 12));
	EXPECT_EQ(p->aimShot(1.0), -1) << "the wall two cells short";
	battle().tileAt(Position(10, 5, 0))->setPart(nullptr, -1, -1, MapTile::WEST_WALL);
	p = projectile(action(UnitAction::SNAP_SHOT, east, eastGun, westTarget), middle(westTarget, 12));
	EXPECT_EQ(p->aimShot(1.0), TileEngine::VOXEL_WESTWALL);
	EXPECT_EQ(cellOf(p->getTrajectory().back()), Position(8, 5, 0));

	// Another cell of a large target is the target.
	map({GROUND});
	CombatUnit *shooter = soldier(3, Position(1, 5, 0));
	CombatItem *gun = give(shooter, "STR_CARBINE", "STR_RIGHT_HAND", "STR_CARBINE_MAG");
	fixture->addUnit("STR_SENTRY_DRONE", CombatUnit::FACTION_HOSTILE, Position(6, 5, 0));
	battle().placeUnitsOnTiles();
	const Position farCell(7, 5, 0);
	p = projectile(action(UnitAction::SNAP_SHOT, shooter, gun, farCell), middle(farCell, 8));
	EXPECT_EQ(p->aimShot(1.0), UNIT);
	EXPECT_EQ(cellOf(p->getTrajectory().back()).x, 6);
}

TEST_F(ProjectileTest, AHeadThroughAHoleIsTheUnitBelow)
{
	// A floating alien's head reaches into the open cell above it; a flyer aims down at it.
	map({GROUND, AIR});
	CombatUnit *alienBelow = alien("STR_OSSUAN_SOLDIER", Position(6, 5, 0));
	ASSERT_GT(alienBelow->getFloatHeight() + alienBelow->currentHeight(), 24);
	CombatUnit *flyer = soldier(3, Position(6, 4, 1));
	CombatItem *carbine = give(flyer, "STR_CARBINE", "STR_RIGHT_HAND", "STR_CARBINE_MAG");
	auto p = projectile(action(UnitAction::SNAP_SHOT, flyer, carbine, Position(6, 5, 0)), Position(104, 92, 10));
	EXPECT_EQ(p->aimShot(1.0), UNIT);
	EXPECT_EQ(cellOf(p->getTrajectory().back()), Position(6, 5, 1));
}

TEST_F(ProjectileTest, MissilesStopAtAFurtherWaypoint)
{
	map({GROUND});
	CombatUnit *s = soldier(1, Position(1, 5, 0));
	CombatItem *seeker = give(s, "STR_SEEKER_LAUNCHER", "STR_RIGHT_HAND", "STR_SEEKER_MISSILE");
	const Position waypoint(6, 5, 0), aim = middle(waypoint, 16);
	const auto distance = [](const Position &a, const Position &b)
	{ return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y)); };
	for (int seed = 1; seed <= 20; ++seed)
	{
		RNG::setSeed(uint64_t(seed));
		UnitAction a = action(UnitAction::LAUNCH_MISSILE, s, seeker, waypoint);
		a.waypoints = {waypoint, Position(9, 2, 0)};
		auto p = projectile(a, aim);
		const Position origin = engine().shotOriginVoxel(a, nullptr);
		EXPECT_EQ(p->aimShot(0.0), EMPTY) << seed;
		EXPECT_LT(std::abs(distance(origin, p->getTrajectory().back()) - distance(origin, aim)), 20) << seed;

		a.waypoints.pop_back();
		p = projectile(a, aim);
		EXPECT_NE(p->aimShot(0.0), EMPTY) << seed;
		EXPECT_GT(distance(origin, p->getTrajectory().back()), distance(origin, aim) + 40) << seed;
	}

	// Whatever accuracy is asked, a player's missile has 0.6 and another side's 0.55: a
	// first draw of 55 to 59 misses by little for the player and by 50 more for the aliens.
	int playerWidest = 0, alienWidest = 0, found = 0;
	for (uint64_t seed = 1; found < 8; ++seed)
	{
		RNG::setSeed(seed);
		const int draw = RNG::generate(0, 100);
		if (draw < 55 || draw > 59)
			continue;
		++found;
		for (int faction : {CombatUnit::FACTION_PLAYER, CombatUnit::FACTION_HOSTILE})
		{
			s->setFaction(faction);
			UnitAction a = action(UnitAction::LAUNCH_MISSILE, s, seeker, waypoint);
			a.waypoints = {waypoint, Position(9, 2, 0)};
			RNG::setSeed(seed);
			auto p = projectile(a, aim);
			p->aimShot(faction == CombatUnit::FACTION_PLAYER ? 0.0 : 5.0);
			const Position &end = p->getTargetVoxel();
			int &widest = faction == CombatUnit::FACTION_PLAYER ? playerWidest : alienWidest;
			widest = std::max({widest, std::abs(end.x - aim.x), std::abs(end.y - aim.y)});
		}
	}
	EXPECT_LE(playerWidest, 1);
	EXPECT_GT(alienWidest, 1);
}

TEST_F(ProjectileTest, SpreadByAccuracy)
{
	map({GROUND});
	CombatUnit *s = soldier(1, Position(0, 0, 0));
	// No ranges to lower the accuracy.
	CombatItem *gun = giveOwn(s, "STR_TEST_GUN", "{battleType: 1, aimRange: 1000}");
	const auto p = projectile(action(UnitAction::AIMED_SHOT, s, gun, Position(11, 0, 0)), Position());
	// 1000 voxels east: a spread shape (zShift) of 500.
	const Position origin(0, 0, 0), aim(1000, 0, 0);
	struct Case
	{
		double accuracy;
		int lowest, highest;
	};
	// The deviation runs from 10 less than the draw to 150, over 200, of the shape; the
	// scatter moves x and y by at most half of it and z by a quarter.
	for (const Case &c : {Case{1.09, 1, 2}, Case{2.0, 1, 1}, Case{0.0, 125, 375}, Case{0.5, 1, 250}})
	{
		int widest = 0, largestZ = 0;
		for (int n = 0; n < 400; ++n)
		{
			Position target = aim;
			const uint64_t before = RNG::getSeed();
			p->scatterTarget(origin, target, c.accuracy, true, false);
			EXPECT_EQ(generatorSteps(before, RNG::getSeed(), 10), 4) << "one draw of the deviation, three of the axes";
			const Position moved = target - aim;
			EXPECT_LE(std::abs(moved.x), (c.highest + 1) / 2) << c.accuracy;
			EXPECT_LE(std::abs(moved.y), (c.highest + 1) / 2) << c.accuracy;
			EXPECT_LE(std::abs(moved.z), c.highest / 4 + 1) << c.accuracy;
			widest = std::max({widest, std::abs(moved.x), std::abs(moved.y)});
			largestZ = std::max(largestZ, std::abs(moved.z));
		}
		// The widest spreads are seen.
		EXPECT_GE(widest, c.highest * 2 / 5) << c.accuracy;
		if (c.lowest > 1)
		{
			EXPECT_GT(largestZ, 0) << c.accuracy;
		}
	}

	// A draw of exactly the accuracy spreads like a miss. The first draws of these states
	// are 100 of 0-100.
	int widest = 0, found = 0;
	for (uint64_t seed = 1; found < 5; ++seed)
	{
		RNG::setSeed(seed);
		if (RNG::generate(0, 100) != 100)
			continue;
		++found;
		RNG::setSeed(seed);
		Position target = aim;
		p->scatterTarget(origin, target, 1.0, true, false);
		widest = std::max({widest, std::abs(target.x - aim.x), std::abs(target.y - aim.y)});
	}
	EXPECT_GT(widest, 13);
	EXPECT_LE(widest, 63);

	// Extended: the line runs on from the origin through the new target, 16000 voxels.
	Position target = aim;
	RNG::setSeed(7);
	p->scatterTarget(origin, target, 2.0, false, true);
	EXPECT_NEAR(target.x, 16000, 1);
	EXPECT_LE(std::abs(target.y), 17);
	EXPECT_EQ(target.z, 0);
	target = Position(30, 40, 0);
	const Position from(0, 0, 0);
	p->scatterTarget(from, target, 2.0, false, true);
	EXPECT_NEAR(target.x, 9600, 400);
	EXPECT_NEAR(target.y, 12800, 400);
	// Keeping the range, the extended line ends at the distance of the aim.
	target = Position(300, 400, 0);
	p->scatterTarget(from, target, 2.0, true, true);
	EXPECT_NEAR(std::sqrt(double(target.x) * target.x + double(target.y) * target.y), 500, 1);
}

TEST_F(ProjectileTest, RangePenalty)
{
	map({GROUND});
	CombatUnit *s = soldier(1, Position(0, 0, 0));
	CombatItem *gun = giveOwn(s, "STR_TEST_RANGED",
		"{battleType: 1, minRange: 8, dropoff: 2, aimRange: 20, snapRange: 10, autoRange: 6}");
	struct Case
	{
		bool option;
		int kind;
		double cells, expected;
	};
	const double accuracy = 0.8;
	const Case cases[] = {
		{false, UnitAction::SNAP_SHOT, 5, 0.74},
		{false, UnitAction::SNAP_SHOT, 8, 0.8},
		{false, UnitAction::SNAP_SHOT, 20, 0.8},
		{false, UnitAction::AIMED_SHOT, 25, 0.7},
		{false, UnitAction::SNAP_SHOT, 12, 0.8},
		{true, UnitAction::SNAP_SHOT, 12, 0.76},
		{true, UnitAction::AUTO_SHOT, 12, 0.68},
		{true, UnitAction::AIMED_SHOT, 12, 0.8},
		{true, UnitAction::SNAP_SHOT, 2.5, 0.69},
		{false, UnitAction::THROW, 5, 0.8},
		{false, UnitAction::HIT_MELEE, 60, 0.8},
		{false, UnitAction::SNAP_SHOT, 80, 0.0},
	};
	for (const Case &c : cases)
	{
		Options::battleRangeAccuracy = c.option;
		EXPECT_NEAR(Projectile::rangedAccuracy(action(c.kind, s, gun, Position()), accuracy, c.cells * 16), c.expected,
			1e-9)
			<< c.kind << " at " << c.cells;
	}
}

TEST_F(ProjectileTest, ThrowingCurvature)
{
	enum Item
	{
		GRENADE, FEATHER, ANVIL, CORPSE, LEAD, STONE
	};
	struct Case
	{
		int strength;
		bool kneels;
		Item item;
		Position target;
		int landsOn;
		double curvature;
	};
	const Position near(5, 5, 0);
	const double grenade = 1.73 / std::pow(100 / 3.0, 0.25);
	const Case cases[] = {
		// 1.73 over the fourth root of strength / weight, 0.1 more kneeling, at least 0.48.
		{100, false, GRENADE, near, FLOOR, grenade},
		{100, true, GRENADE, near, FLOOR, grenade + 0.1},
		{250, false, FEATHER, near, FLOOR, 0.48},
		{250, true, FEATHER, near, FLOOR, 1.73 / std::pow(250.0, 0.25) + 0.1},
		{20, false, ANVIL, Position(3, 5, 0), FLOOR, 1.73 / std::pow(20 / 60.0, 0.25)},
		// Out of reach: a body goes 3.5 cells, the anvil 1.5.
		{30, false, CORPSE, Position(5, 5, 0), FLOOR, 1.73},
		{30, false, CORPSE, Position(6, 5, 0), -2, -1},
		{20, false, ANVIL, Position(4, 5, 0), -2, -1},
		// Onto a crate, which nothing passes, never; a hedge takes the item on its top.
		{100, false, GRENADE, Position(5, 6, 0), -2, -1},
		{100, false, GRENADE, Position(5, 7, 0), OBJECT, grenade},
		// No strength, no throw.
		{0, false, FEATHER, near, -2, -1},
		// The last curvature tried lies below 5.
		{1, false, LEAD, Position(3, 5, 0), FLOOR, 1.73 / std::pow(1 / 50.0, 0.25)},
		{1, false, STONE, Position(3, 5, 0), -2, -1},
	};
	for (const Case &c : cases)
	{
		map({{"............", "............", "............", "............", "............",
				"............", ".....c......", ".....h......", "............"},
			AIR});
		CombatUnit *s = soldier(1, Position(2, 5, 0), c.strength);
		s->setKneeled(c.kneels);
		CombatItem *item = c.item == GRENADE ? give(s, "STR_FRAG_GRENADE", "STR_BELT")
			: c.item == CORPSE               ? give(s, "STR_KERU_CORPSE", "STR_BACK_PACK")
			: c.item == FEATHER              ? giveOwn(s, "STR_TEST_FEATHER", "{battleType: 4, weight: 1}")
			: c.item == LEAD                 ? giveOwn(s, "STR_TEST_LEAD", "{battleType: 4, weight: 50}")
			: c.item == STONE                ? giveOwn(s, "STR_TEST_STONE", "{battleType: 4, weight: 70}")
											 : giveOwn(s, "STR_TEST_ANVIL", "{battleType: 4, weight: 60}");
		const UnitAction a = action(UnitAction::THROW, s, item, c.target);
		int found = -2;
		double curvature = -1;
		const bool landed = engine().findThrowArc(a, engine().shotOriginVoxel(a, nullptr),
			middle(c.target, 2 - battle().tileAt(c.target)->surfaceLevel()), curvature, found);
		EXPECT_EQ(landed ? found : -2, c.landsOn) << c.strength << " " << c.target;
		EXPECT_NEAR(curvature, c.curvature, 1e-9) << c.strength << " " << c.target;
	}
}

TEST_F(ProjectileTest, NoArcIntoAClosedRoom)
{
	// The target cell lies in the middle of a room with walls on all four sides and a roof
	// (the walls of the target cell itself would take the item).
	map({{"............", "............", "............", "............", "......L^^[..", "......[..[..",
			"......[..[..", "......^^^...", "............"},
		{"            ", "            ", "            ", "            ", "      ...   ", "      ...   ",
			"      ...   "}});
	CombatUnit *s = soldier(1, Position(3, 5, 0), 60);
	CombatItem *grenade = give(s, "STR_FRAG_GRENADE", "STR_BELT");
	const Position room(7, 5, 0);
	const UnitAction a = action(UnitAction::THROW, s, grenade, room);
	double curvature = -1;
	int found = -2;
	EXPECT_FALSE(engine().findThrowArc(a, engine().shotOriginVoxel(a, nullptr), middle(room, 2), curvature, found));
	EXPECT_EQ(curvature, -1);
	EXPECT_EQ(found, -2);
	auto p = projectile(a, Position());
	EXPECT_EQ(p->aimThrow(0.5), OUTSIDE);
	EXPECT_TRUE(p->getTrajectory().empty());
	// The cell before it is open.
	p = projectile(action(UnitAction::THROW, s, grenade, Position(5, 5, 0)), Position());
	EXPECT_EQ(p->aimThrow(1.0), FLOOR);
}

TEST_F(ProjectileTest, ThrowsOnTheTwoLevelMap)
{
	// A wall runs north to south between the thrower and the target.
	const std::vector<std::string> walled = {"............", "............", "......[.....", "......[.....",
		"......[.....", "......[.....", "......[.....", "......[.....", "......[.....", "............",
		"............", "............"};
	map({walled, AIR});
	CombatUnit *s = soldier(1, Position(3, 5, 0));
	CombatItem *grenade = give(s, "STR_FRAG_GRENADE", "STR_BELT");
	const Position behind(8, 5, 0);
	const UnitAction a = action(UnitAction::THROW, s, grenade, behind);
	ASSERT_TRUE(Projectile::isThrowInRange(a, engine().shotOriginVoxel(a, nullptr), battle().tileAt(behind)));
	RNG::setSeed(2024);
	auto p = projectile(a, Position());
	EXPECT_EQ(p->aimThrow(s->getThrowingAccuracy() / 100), FLOOR);
	EXPECT_EQ(p->getTargetVoxel(), middle(behind, 2)) << "the aim itself is not scattered";
	const std::vector<Position> &path = p->getTrajectory();
	ASSERT_FALSE(path.empty());
	int highest = 0;
	for (const Position &point : path)
		highest = std::max(highest, point.z);
	EXPECT_GE(highest, 24) << "over the wall";
	p->skipToEnd();
	const Position landed = cellOf(p->getPosition(-1));
	EXPECT_GE(landed.x, 6);
	EXPECT_EQ(landed.z, 0);
	EXPECT_LE(TileEngine::tileDistance(landed, behind), 1);

	// The same seed, the same flight.
	RNG::setSeed(2024);
	auto again = projectile(a, Position());
	again->aimThrow(s->getThrowingAccuracy() / 100);
	EXPECT_EQ(again->getTrajectory(), path);

	// A weightless item flies like the lightest one and lands.
	CombatItem *paper = giveOwn(s, "STR_TEST_PAPER", "{battleType: 4, weight: 0}");
	p = projectile(action(UnitAction::THROW, s, paper, behind), Position());
	EXPECT_EQ(p->aimThrow(1.0), FLOOR);
	p->skipToEnd();
	EXPECT_LE(TileEngine::tileDistance(cellOf(p->getPosition(-1)), behind), 1);
	EXPECT_EQ(Projectile::throwReach(30, 0, 20), 4000);

	// A thrower with no strength throws nowhere.
	CombatUnit *weak = soldier(3, Position(3, 8, 0), 0);
	ASSERT_EQ(weak->getStats().strength, 0);
	CombatItem *weakGrenade = give(weak, "STR_FRAG_GRENADE", "STR_BELT");
	p = projectile(action(UnitAction::THROW, weak, weakGrenade, Position(4, 8, 0)), Position());
	EXPECT_EQ(p->aimThrow(1.0), OUTSIDE);
	// Its reach is that of the weakest thrower, so the arc search refuses it on its own.
	EXPECT_EQ(Projectile::throwReach(0, 3, 20), Projectile::throwReach(1, 3, 20));
}

TEST_F(ProjectileTest, ThrowReachAndRange)
{
	// A light item from a strong hand; a heavy one; one that drops at once.
	EXPECT_EQ(Projectile::throwReach(30, 30, 17), 48);
	EXPECT_EQ(Projectile::throwReach(20, 60, 17), 16);
	EXPECT_GT(Projectile::throwReach(60, 3, 17), Projectile::throwReach(30, 3, 17));
	EXPECT_GT(Projectile::throwReach(30, 3, 17), Projectile::throwReach(30, 9, 17));
	EXPECT_EQ(Projectile::throwReach(30, -5, 17), 4000);

	map({GROUND});
	CombatUnit *s = soldier(1, Position(2, 2, 0), 30);
	CombatItem *carbine = give(s, "STR_CARBINE", "STR_RIGHT_HAND", "STR_CARBINE_MAG");
	const Position origin = engine().shotOriginVoxel(action(UnitAction::THROW, s, carbine, Position(2, 9, 0)), nullptr);
	// Anything but a throw is in range.
	EXPECT_TRUE(Projectile::isThrowInRange(action(UnitAction::SNAP_SHOT, s, carbine, Position(11, 11, 0)), origin,
		battle().tileAt(Position(11, 11, 0))));
	// A loaded weapon weighs with its clip: 8 + 3 from 30 strength, about 7.3 cells.
	const int reach = Projectile::throwReach(30, 11, origin.z - 2);
	const double cells = (reach + 8) / 16.0;
	ASSERT_GT(cells, 3);
	ASSERT_LT(cells, 9);
	for (int y = 3; y < 12; ++y)
	{
		const Position target(2, y, 0);
		EXPECT_EQ(Projectile::isThrowInRange(action(UnitAction::THROW, s, carbine, target), origin, battle().tileAt(target)),
			y - 2 <= cells)
			<< y;
	}
	EXPECT_FALSE(Projectile::isThrowInRange(action(UnitAction::THROW, s, carbine, Position(2, 3, 0)), origin, nullptr));
}

TEST_F(ProjectileTest, ArcingShotsAimAtTheUnitsMiddle)
{
	map({GROUND, AIR});
	CombatUnit *s = soldier(1, Position(2, 5, 0), 10);
	CombatItem *lobber = giveOwn(s, "STR_TEST_LOBBER", "{battleType: 1, arcingShot: true, weight: 40}");
	CombatUnit *target = alien("STR_PALID_SOLDIER", Position(8, 5, 0));
	const UnitAction a = action(UnitAction::SNAP_SHOT, s, lobber, target->getPosition());
	// Not a throw: no reach, no strength from the shooter, the lowest curvature first.
	auto p = projectile(a, Position());
	EXPECT_EQ(p->aimThrow(1.0), UNIT);
	EXPECT_EQ(p->getTargetVoxel(), middle(target->getPosition(), target->currentHeight() / 2));
	double curvature = 0;
	int found = -2;
	ASSERT_TRUE(engine().findThrowArc(a, engine().shotOriginVoxel(a, nullptr), p->getTargetVoxel(), curvature, found));
	EXPECT_EQ(curvature, 0.5);
	p->skipToEnd();
	EXPECT_EQ(cellOf(p->getPosition()), target->getPosition());

	target->setKneeled(true);
	p = projectile(a, Position());
	p->aimThrow(1.0);
	EXPECT_EQ(p->getTargetVoxel().z, target->currentHeight() / 2);
	// At an empty cell: its floor.
	p = projectile(action(UnitAction::SNAP_SHOT, s, lobber, Position(8, 8, 0)), Position());
	EXPECT_EQ(p->aimThrow(1.0), FLOOR);
	EXPECT_EQ(p->getTargetVoxel(), middle(Position(8, 8, 0), 2));
}

TEST_F(ProjectileTest, AShotThroughAWindow)
{
	// The kneeling soldier's line passes the pane of the window in the wall between them.
	map({{"............", "............", "............", "............", "............", "......W.....",
			"............"},
		AIR});
	CombatUnit *s = soldier(1, Position(2, 5, 0));
	s->setKneeled(true);
	CombatItem *carbine = give(s, "STR_CARBINE", "STR_RIGHT_HAND", "STR_CARBINE_MAG");
	CombatUnit *target = alien("STR_PALID_SOLDIER", Position(9, 5, 0));
	const UnitAction a = action(UnitAction::SNAP_SHOT, s, carbine, target->getPosition());
	const Position aim = middle(target->getPosition(), 10);
	RNG::setSeed(99);
	auto p = projectile(a, aim);
	EXPECT_EQ(p->aimShot(0.7), UNIT);
	const std::vector<Position> path = p->getTrajectory();
	EXPECT_EQ(path.front(), Position(47, 89, 10));
	EXPECT_EQ(path.back(), path[path.size() - 2]) << "the impact is stored twice";
	EXPECT_EQ(cellOf(path.back()), target->getPosition());
	bool throughThePane = false;
	for (const Position &point : path)
		throughThePane = throughThePane || (point.x == 96 && point.z >= 8 && point.z < 18);
	EXPECT_TRUE(throughThePane);
	// The path follows from the seed: the draws, in their order, give this end.
	EXPECT_EQ(path.back(), Position(148, 86, 10));
	EXPECT_EQ(path.size(), 103u);

	RNG::setSeed(99);
	p = projectile(a, aim);
	p->aimShot(0.7);
	EXPECT_EQ(p->getTrajectory(), path);

	// A brick wall in place of the window stops the player's first shot.
	fixture->setPart(Position(6, 5, 0), BattleFixture::SET_URBAN, Fixtures::Urban::BRICK_WEST);
	p = projectile(a, aim);
	EXPECT_EQ(p->aimShot(0.7), -1);
}

TEST_F(ProjectileTest, ScatteredThrowsGiveUp)
{
	// A gap of one cell in the far corner of a field of barrels: a scattered arc that ends
	// on a barrel is drawn again, at most a hundred times, and then the exact arc is taken.
	std::vector<std::string> barrels(12, std::string(12, 'x'));
	barrels[0][0] = barrels[11][11] = '.';
	// Room above for the steep arcs that come down into it.
	map({barrels, AIR, AIR, AIR});
	CombatUnit *s = soldier(1, Position(0, 0, 0), 80);
	CombatItem *grenade = give(s, "STR_FRAG_GRENADE", "STR_BELT");
	const Position gap(11, 11, 0);
	const UnitAction a = action(UnitAction::THROW, s, grenade, gap);
	double curvature = 0;
	int found = -2;
	ASSERT_TRUE(engine().findThrowArc(a, engine().shotOriginVoxel(a, nullptr), middle(gap, 2), curvature, found));
	std::vector<Position> exact;
	engine().traceArc(engine().shotOriginVoxel(a, nullptr), middle(gap, 2), true, &exact, s, curvature);
	int gaveUp = 0;
	for (uint64_t seed = 1; seed <= 20; ++seed)
	{
		RNG::setSeed(seed);
		auto p = projectile(a, Position());
		EXPECT_EQ(p->aimThrow(0.0), found) << seed;
		const int steps = generatorSteps(seed, RNG::getSeed(), 1000);
		ASSERT_GE(steps, 4) << seed;
		EXPECT_LE(steps, 4 * Projectile::MAX_THROW_DRAWS) << seed;
		p->skipToEnd();
		const MapTile *end = battle().tileAt(cellOf(p->getPosition()));
		ASSERT_NE(end, nullptr);
		EXPECT_NE(end->partTUCost(MapTile::OBJECT, 0), 255) << seed;
		if (steps == 4 * Projectile::MAX_THROW_DRAWS)
		{
			++gaveUp;
			EXPECT_EQ(p->getTrajectory(), exact) << seed;
		}
	}
	EXPECT_GT(gaveUp, 0);
}
