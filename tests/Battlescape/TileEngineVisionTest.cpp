#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include "BattleTestSupport.h"
#include "Battlescape/TileEngine.h"
#include "Engine/Options.h"
#include "Rules/MapData.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;
namespace Urban = Fixtures::Urban;

namespace
{

const int UNIT = TileEngine::VOXEL_UNIT;

struct VisionTest : FacingBattleTest
{
	/// Puts the unit in the cell, off the one it stood in.
	void moveUnit(CombatUnit *unit, const Position &to)
	{
		unit->getTile()->setUnit(nullptr);
		unit->setPosition(to);
		tile(to.x, to.y, to.z)->setUnit(unit);
		unit->setTile(tile(to.x, to.y, to.z));
	}

	TileEngine &engine() { return *battle().getTileEngine(); }
	/// Grass on the ground, air above.
	Battlefield &field(int width, int length, int height)
	{
		BattleFixture::AsciiMap map;
		map.levels.resize(size_t(height));
		map.levels[0].assign(size_t(length), std::string(size_t(width), '.'));
		return fixture->fromAscii(map);
	}
	/// Every cell lit, as at noon.
	void daylight()
	{
		battle().setGlobalShade(0);
		engine().applySunLight();
	}
	/// The discovered cells of a level as rows: '#' the cell itself, '.' not.
	std::vector<std::string> discovered(int z)
	{
		std::vector<std::string> rows;
		for (int y = 0; y < battle().getLength(); ++y)
		{
			std::string row;
			for (int x = 0; x < battle().getWidth(); ++x)
				row += tile(x, y, z)->isDiscovered(2) ? '#' : '.';
			rows.push_back(row);
		}
		return rows;
	}
	std::vector<int> counts()
	{
		std::vector<int> c;
		for (int i = 0; i < battle().getTileCount(); ++i)
			c.push_back(battle().getTile(i)->getVisible());
		return c;
	}
	void moveTo(CombatUnit *unit, const Position &to)
	{
		unit->setPosition(to);
		battle().placeUnitsOnTiles();
	}
};

/// What a player unit's discovery lines mark, by the rules' own words: a cell-step line from
/// each cell the unit covers at its eye level to every cell of its cone on every level, cut
/// before a blocking cell and where smoke and distance exceed 100.
std::set<int> referenceDiscovery(const TileEngine &engine, const Battlefield &b, CombatUnit *unit)
{
	std::set<int> marked;
	const int signX[8] = {1, 1, 1, 1, -1, -1, -1, -1}, signY[8] = {-1, -1, -1, 1, 1, 1, -1, -1};
	const int facing = Options::strafe && unit->getTurretType() >= 0 ? unit->getDirectionTurret() : unit->getDirection();
	const Position &at = unit->getPosition();
	const MapTile *own = b.tileAt(at);
	int eye = at.z;
	if (unit->currentHeight() + unit->getFloatHeight() - own->surfaceLevel() >= 28)
		eye = std::min(at.z + 1, b.getHeight() - 1);
	std::vector<Position> path;
	for (int a = 0; a <= 100; ++a)
	{
		const bool straight = facing % 2 == 0;
		for (int b2 = straight ? -a : 0; b2 <= (straight ? a : 100); ++b2)
		{
			if (a * a + b2 * b2 > 10000)
				continue;
			for (int z = 0; z < b.getHeight(); ++z)
			{
				const Position cell = facing == 0 || facing == 4
					? Position(at.x + signX[facing] * b2, at.y + signY[facing] * a, z)
					: Position(at.x + signX[facing] * a, at.y + signY[facing] * b2, z);
				if (b.tileAt(cell) == nullptr)
					continue;
				for (int xo = 0; xo < unit->getSize(); ++xo)
				{
					for (int yo = 0; yo < unit->getSize(); ++yo)
					{
						path.clear();
						if (engine.traceLine(Position(at.x + xo, at.y + yo, eye), cell, true, &path, unit, false) >= 128)
							path.pop_back();
						int density = 0;
						for (size_t k = 0; k < path.size(); ++k)
						{
							const MapTile *t = b.tileAt(path[k]);
							if (t->getSmoke() > 0)
								density += t->getSmoke() <= 9 ? 10 * t->getSmoke() : 98;
							marked.insert(b.tileIndex(path[k]));
							if (int(k) + density > 100)
								break;
						}
					}
				}
			}
		}
	}
	// The cells of the units it sees count too. Without a turret, the cone is the unit's
	// facing sector within the view radius.
	for (int i = 0; i < b.getTileCount(); ++i)
	{
		const MapTile *t = const_cast<Battlefield &>(b).getTile(i);
		const Position &p = t->getPosition();
		const int dx = p.x - at.x, dy = p.y - at.y;
		if (t->getUnit() == nullptr || t->getUnit()->isOutOfPlay() || !unit->inViewSector(p.x, p.y)
			|| dx * dx + dy * dy > 10000)
			continue;
		if (engine.isUnitVisible(t, unit))
			marked.insert(b.tileIndex(t->getUnit()->getPosition()));
	}
	return marked;
}

/// A cell of the field drawn at random, on one of its lowest `levels` levels.
Position randomCell(std::mt19937 &random, const Battlefield &b, int levels)
{
	return Position(int(random() % unsigned(b.getWidth())), int(random() % unsigned(b.getLength())),
		int(random() % unsigned(levels)));
}

/// A fresh look of the unit marks as discovered and visible exactly the cells the reference
/// discovery marks, which `expected` takes; map and look name it in a failure.
void expectLookAsReference(TileEngine &engine, Battlefield &b, CombatUnit *unit, int map, int look,
	std::set<int> &expected)
{
	std::ostringstream what;
	what << "map " << map << " look " << look << " from " << unit->getPosition() << " facing " << unit->getDirection();
	b.resetTileVisibility();
	engine.updateUnitVision(unit);
	expected = referenceDiscovery(engine, b, unit);
	for (int i = 0; i < b.getTileCount(); ++i)
	{
		const bool marked = expected.count(i) != 0;
		ASSERT_EQ(b.getTile(i)->isDiscovered(2), marked) << what.str() << " cell " << b.getTile(i)->getPosition();
		ASSERT_EQ(b.getTile(i)->getVisible(), marked ? 1 : 0) << what.str() << " cell " << b.getTile(i)->getPosition();
	}
}

}

TEST_F(VisionTest, WhereTheEyesAre)
{
	// A raised floor, a block, stairs and a raised floor under a hatch, on two levels.
	BattleFixture::AsciiMap map;
	map.levels = {{"s.TSs"}, {"  ..."}};
	map.units = {{"SOLDIER", Position(0, 0, 0)}, {"SOLDIER", Position(1, 0, 0)}, {"STR_PALID_SOLDIER", Position(2, 0, 1), 1},
		{"SOLDIER", Position(3, 0, 0)}, {"SOLDIER", Position(4, 0, 0)}};
	Battlefield &b = fixture->fromAscii(map);
	fixture->setPart(Position(4, 0, 1), BattleFixture::SET_URBAN, Urban::NO_FLOOR);
	CombatUnit *raised = b.getUnits()[0], *plain = b.getUnits()[1], *onBlock = b.getUnits()[2],
			   *stairs = b.getUnits()[3], *hatch = b.getUnits()[4];
	// 22 high from the floor, the eyes a voxel below the top of the head.
	EXPECT_EQ(engine().eyeVoxel(plain), Position(16 + 7, 8, 21));
	plain->setKneeled(true);
	EXPECT_EQ(engine().eyeVoxel(plain), Position(16 + 7, 8, 13));
	// Raised by 8, the head reaches the open sky of the level above.
	EXPECT_EQ(engine().eyeVoxel(raised), Position(7, 8, 29));
	// Under a solid ceiling the eyes stay below it; under a hatch they may go through.
	EXPECT_EQ(engine().eyeVoxel(stairs), Position(3 * 16 + 7, 8, 23));
	EXPECT_EQ(engine().eyeVoxel(hatch), Position(4 * 16 + 7, 8, 29));
	// On the top level there is no level above to look from.
	EXPECT_EQ(engine().eyeVoxel(onBlock), Position(2 * 16 + 7, 8, 24 + 15));
	moveTo(onBlock, Position(2, 0, 0));
	EXPECT_EQ(engine().eyeVoxel(onBlock), Position(2 * 16 + 7, 8, 23));

	// A unit of two by two looks from its middle and one voxel higher.
	Battlefield &large = field(4, 4, 1);
	CombatUnit *rover = fixture->addUnit("STR_ROVER_CANNON", CombatUnit::FACTION_PLAYER, Position(1, 1, 0));
	large.placeUnitsOnTiles();
	const Position eye = engine().eyeVoxel(rover);
	EXPECT_EQ(eye.x, 16 + 15);
	EXPECT_EQ(eye.y, 16 + 16);
	EXPECT_EQ(eye.z, std::min(rover->getFloatHeight() + rover->currentHeight(), 23));
}

TEST_F(VisionTest, ConesByFacing)
{
	// On open ground every line gets through, so what a soldier discovers is its cone: the
	// eighth of the plane it faces, on every level, cells behind never tested.
	Battlefield &b = field(13, 13, 2);
	CombatUnit *soldier = fixture->addSoldier(1, Position(6, 6, 0));
	b.placeUnitsOnTiles();
	for (int facing = 0; facing < 8; ++facing)
	{
		b.resetTileVisibility();
		soldier->setDirection(facing);
		engine().updateUnitVision(soldier);
		for (int y = 0; y < 13; ++y)
		{
			for (int x = 0; x < 13; ++x)
			{
				const bool inside = soldier->inViewSector(x, y);
				// Up through the sky the lines reach the level above as well.
				for (int z = 0; z < 2; ++z)
				{
					ASSERT_EQ(tile(x, y, z)->isDiscovered(2), inside) << facing << ": " << x << "," << y << "," << z;
					ASSERT_EQ(tile(x, y, z)->getVisible(), inside ? 1 : 0) << facing << ": " << x << "," << y;
				}
			}
		}
	}
	// The two cones of the issue's pictures: east is the half-square x >= 0 with |y| <= x,
	// north-east the quarter x >= 0, y <= 0.
	soldier->setDirection(2);
	b.resetTileVisibility();
	engine().updateUnitVision(soldier);
	EXPECT_EQ(discovered(0)[2], std::string("..........###"));
	EXPECT_EQ(discovered(0)[6], std::string("......#######"));
	EXPECT_EQ(discovered(0)[9], std::string(".........####"));
	soldier->setDirection(1);
	b.resetTileVisibility();
	engine().updateUnitVision(soldier);
	EXPECT_EQ(discovered(0)[0], std::string("......#######"));
	EXPECT_EQ(discovered(0)[6], std::string("......#######"));
	EXPECT_EQ(discovered(0)[7], std::string("............."));
}

TEST_F(VisionTest, DiscoveryFollowsTheLinesOfSight)
{
	// The standard map, the town and a walled field in smoke; soldiers, a flyer and a rover
	// facing every way, at the edges of the map too: the discovered cells and their counts
	// are exactly those of the rules' lines.
	for (int map = 0; map < 3; ++map)
	{
		Battlefield &b = map == 0 ? fixture->standard() : map == 1 ? fixture->large() : field(30, 24, 3);
		std::mt19937 random(17 + map);
		if (map == 2)
		{
			const int parts[] = {Urban::BRICK_WEST, Urban::BRICK_NORTH, Urban::WINDOW_WEST, Urban::PILLAR, Urban::CRATE,
				Urban::DIAGONAL_NE, Urban::UPPER_FLOOR, Urban::NO_FLOOR, Urban::HEDGE};
			for (int n = 0; n < 160; ++n)
			{
				const Position at(int(random() % 30), int(random() % 24), n % 5 == 0 ? 1 : 0);
				fixture->setPart(at, BattleFixture::SET_URBAN, parts[random() % 9]);
			}
			for (int n = 0; n < 90; ++n)
				tile(int(random() % 30), int(random() % 24), int(random() % 3))->setSmoke(1 + int(random() % 14));
			fixture->addSoldier(1, Position(0, 0, 0), 3);
			fixture->addSoldier(2, Position(29, 12, 0), 6);
			fixture->addUnit("STR_ROVER_CANNON", CombatUnit::FACTION_PLAYER, Position(28, 22, 0), 7);
			fixture->addUnit("STR_ROVER_CANNON", CombatUnit::FACTION_PLAYER, Position(14, 10, 0), 2);
			b.placeUnitsOnTiles();
		}
		std::vector<CombatUnit *> viewers;
		for (CombatUnit *u : b.getUnits())
		{
			if (u->getFaction() == CombatUnit::FACTION_PLAYER && !u->isOutOfPlay() && viewers.size() < 4)
				viewers.push_back(u);
		}
		ASSERT_GE(viewers.size(), 2u);
		for (int round = 0; round < 2; ++round)
		{
			b.resetTileVisibility();
			for (CombatUnit *u : viewers)
				u->setDirection(int(random() % 8));
			// Lights off: no unit is seen, so only the discovery lines mark cells.
			for (int i = 0; i < b.getTileCount(); ++i)
				for (int layer = 0; layer < MapTile::LIGHT_LAYERS; ++layer)
					b.getTile(i)->setLight(layer, 0);
			std::map<int, int> expected;
			for (CombatUnit *u : viewers)
			{
				engine().updateUnitVision(u);
				for (int index : referenceDiscovery(engine(), b, u))
					++expected[index];
			}
			for (int i = 0; i < b.getTileCount(); ++i)
			{
				const auto found = expected.find(i);
				const int count = found != expected.end() ? found->second : 0;
				const MapTile *t = b.getTile(i);
				ASSERT_EQ(t->getVisible(), count) << "map " << map << " cell " << t->getPosition();
				ASSERT_EQ(t->isDiscovered(2), count > 0) << "map " << map << " cell " << t->getPosition();
				const Position &p = t->getPosition();
				const bool west = count > 0 || (p.x > 0 && expected.count(i - 1) != 0);
				const bool north = count > 0 || (p.y > 0 && expected.count(i - b.getWidth()) != 0);
				ASSERT_EQ(t->isDiscovered(0), west) << "map " << map << " cell " << p;
				ASSERT_EQ(t->isDiscovered(1), north) << "map " << map << " cell " << p;
			}
		}
	}
}

TEST_F(VisionTest, HundredsOfLooksMarkWhatTheLinesOfSightMark)
{
	// Walled fields with upper floors, windows, open floors and smoke; a soldier looking from
	// cells all over them, every level, standing or kneeling, every facing, near the edges
	// too, and now and then the smoke changing: each look marks the cells of the rules' lines
	// and nothing else.
	const int parts[] = {Urban::BRICK_WEST, Urban::BRICK_NORTH, Urban::WINDOW_WEST, Urban::WINDOW_NORTH, Urban::PILLAR,
		Urban::CRATE, Urban::DIAGONAL_NE, Urban::UPPER_FLOOR, Urban::UPPER_FLOOR, Urban::NO_FLOOR, Urban::HEDGE};
	for (int map = 0; map < 3; ++map)
	{
		std::mt19937 random(101 + map);
		Battlefield &b = field(22 + 4 * map, 26 - 3 * map, 4);
		for (int n = 0; n < 180; ++n)
		{
			const Position at = randomCell(random, b, 3);
			fixture->setPart(at, BattleFixture::SET_URBAN, parts[random() % 11]);
		}
		CombatUnit *soldier = fixture->addSoldier(1, Position(0, 0, 0), 3);
		b.placeUnitsOnTiles();
		for (int n = 0; n < 100; ++n)
		{
			const Position to = randomCell(random, b, 4);
			moveUnit(soldier, to);
			soldier->setDirection(int(random() % 8));
			soldier->setKneeled(random() % 3 == 0);
			if (n % 5 == 0)
				b.tileAt(randomCell(random, b, 4))->setSmoke(int(random() % 12));
			std::set<int> expected;
			ASSERT_NO_FATAL_FAILURE(expectLookAsReference(engine(), b, soldier, map, n, expected));
		}
	}
}

TEST_F(VisionTest, SmokeAndDistanceEndTheDiscoveryLines)
{
	// A soldier looks east along a row; smoke 10 one, two or five cells on, or thinner smoke.
	struct Case
	{
		int at, smoke;
		/// The last cell marked along the row.
		int last;
	};
	for (const Case &c : {Case{1, 10, 3}, Case{2, 10, 3}, Case{5, 10, 5}, Case{2, 3, 19}, Case{4, 9, 11}, Case{0, 0, 19}})
	{
		Battlefield &b = field(20, 1, 1);
		CombatUnit *soldier = fixture->addSoldier(1, Position(0, 0, 0), 2);
		b.placeUnitsOnTiles();
		if (c.smoke != 0)
			tile(c.at, 0, 0)->setSmoke(c.smoke);
		engine().updateUnitVision(soldier);
		for (int x = 0; x < 20; ++x)
			EXPECT_EQ(tile(x, 0, 0)->isDiscovered(2), x <= c.last) << "smoke " << c.smoke << " at " << c.at << ": " << x;
	}
}

TEST_F(VisionTest, DarknessNightVisionOwnSideAndWalls)
{
	const int hostile = CombatUnit::FACTION_HOSTILE;
	const auto row = [&](const std::string &cells, int shade) -> Battlefield &
	{
		BattleFixture::AsciiMap map;
		map.levels = {{cells}};
		Battlefield &b = fixture->fromAscii(map);
		b.setGlobalShade(shade);
		return b;
	};
	const auto light = [&]()
	{
		battle().placeUnitsOnTiles();
		engine().applySunLight();
		engine().applyTerrainLight();
		engine().applyUnitLight();
	};
	// At night, far off: a unit in a lamp's light is seen, one in the dark is not.
	row(std::string(40, '.'), 15);
	fixture->setPart(Position(39, 0, 0), BattleFixture::SET_URBAN, Urban::LAMP_POST);
	CombatUnit *soldier = fixture->addSoldier(1, Position(0, 0, 0), 2);
	CombatUnit *lit = fixture->addUnit("STR_PALID_SOLDIER", hostile, Position(38, 0, 0), 6);
	light();
	ASSERT_LE(lit->getTile()->getShade(), 8);
	EXPECT_TRUE(engine().isUnitVisible(lit->getTile(), soldier));
	moveTo(lit, Position(18, 0, 0));
	light();
	ASSERT_GT(lit->getTile()->getShade(), 8);
	ASSERT_LT(soldier->getStats().nightvision, 18);
	EXPECT_FALSE(engine().isUnitVisible(lit->getTile(), soldier));

	// In the dark, as far as the viewer's night vision reaches, on any side.
	row(std::string(40, '.'), 15);
	CombatUnit *alien = fixture->addUnit("STR_PALID_SOLDIER", hostile, Position(0, 0, 0), 2);
	const int range = alien->getStats().nightvision;
	ASSERT_GT(range, 5);
	ASSERT_LT(range, 38);
	soldier = fixture->addSoldier(1, Position(range, 0, 0), 6);
	light();
	EXPECT_TRUE(engine().isUnitVisible(soldier->getTile(), alien));
	moveTo(soldier, Position(range + 1, 0, 0));
	EXPECT_FALSE(engine().isUnitVisible(soldier->getTile(), alien));

	// By day: behind a wall the own side is seen without a line, the other side is not.
	row("...[....", 0);
	soldier = fixture->addSoldier(1, Position(0, 0, 0), 2);
	CombatUnit *mate = fixture->addSoldier(2, Position(5, 0, 0), 6);
	alien = fixture->addUnit("STR_PALID_SOLDIER", hostile, Position(6, 0, 0), 6);
	light();
	EXPECT_TRUE(engine().isUnitVisible(mate->getTile(), soldier));
	EXPECT_FALSE(engine().isUnitVisible(alien->getTile(), soldier));
	EXPECT_FALSE(engine().isUnitVisible(soldier->getTile(), alien));
	// Without the wall, and with the soldier's mate out of the way, the alien is seen.
	battle().tileAt(Position(3, 0, 0))->setPart(nullptr, -1, -1, MapTile::WEST_WALL);
	EXPECT_FALSE(engine().isUnitVisible(alien->getTile(), soldier));
	mate->getTile()->setUnit(nullptr);
	mate->setTile(nullptr);
	EXPECT_TRUE(engine().isUnitVisible(alien->getTile(), soldier));
	EXPECT_FALSE(engine().isUnitVisible(nullptr, soldier));
	EXPECT_FALSE(engine().isUnitVisible(battle().tileAt(Position(7, 0, 0)), soldier));
}

TEST_F(VisionTest, WhoNotesWhom)
{
	Battlefield &b = field(40, 5, 1);
	const int hostile = CombatUnit::FACTION_HOSTILE;
	CombatUnit *soldier = fixture->addSoldier(1, Position(0, 2, 0), 2);
	CombatUnit *far = fixture->addUnit("STR_PALID_SOLDIER", hostile, Position(30, 2, 0), 6);
	CombatUnit *middle = fixture->addUnit("STR_PALID_SOLDIER", hostile, Position(15, 3, 0), 6);
	CombatUnit *near = fixture->addUnit("STR_PALID_SOLDIER", hostile, Position(1, 1, 0), 4);
	CombatUnit *civilian = fixture->addUnit("MALE_CIVILIAN", CombatUnit::FACTION_NEUTRAL, Position(3, 4, 0), 2);
	CombatUnit *mate = fixture->addSoldier(2, Position(2, 0, 0), 0);
	b.placeUnitsOnTiles();
	daylight();
	// A soldier notes the aliens it sees, nearest first along its facing; it marks every unit
	// it sees as seen.
	EXPECT_TRUE(engine().updateUnitVision(soldier));
	EXPECT_EQ(soldier->getVisibleUnits(), (std::vector<CombatUnit *>{near, middle, far}));
	EXPECT_EQ(soldier->getUnitsSpottedThisTurn(), soldier->getVisibleUnits());
	for (const CombatUnit *u : {far, middle, near, civilian})
		EXPECT_TRUE(u->getVisible());
	EXPECT_EQ(b.tileAt(Position(3, 4, 0))->getVisible(), 1);
	// Nothing new: no news. Facing away, it sees no one, and keeps what it spotted this turn.
	EXPECT_FALSE(engine().updateUnitVision(soldier));
	soldier->setDirection(6);
	EXPECT_FALSE(engine().updateUnitVision(soldier));
	EXPECT_TRUE(soldier->getVisibleUnits().empty());
	EXPECT_EQ(soldier->getUnitsSpottedThisTurn().size(), 3u);
	EXPECT_EQ(b.tileAt(Position(3, 4, 0))->getVisible(), 0);

	// An alien notes the soldiers and civilians it sees, which are spotted by it; its
	// sightings count nothing for the player's side.
	for (CombatUnit *u : {soldier, civilian, mate})
		u->setTurnsSinceSpotted(7);
	const std::vector<int> before = counts();
	EXPECT_TRUE(engine().updateUnitVision(near));
	EXPECT_EQ(near->getVisibleUnits(), (std::vector<CombatUnit *>{soldier, civilian}));
	EXPECT_EQ(soldier->getTurnsSinceSpotted(), 0);
	EXPECT_EQ(civilian->getTurnsSinceSpotted(), 0);
	EXPECT_EQ(mate->getTurnsSinceSpotted(), 7);
	EXPECT_TRUE(near->getVisibleTiles().empty());
	EXPECT_EQ(counts(), before);
	// A civilian notes no one.
	EXPECT_FALSE(engine().updateUnitVision(civilian));
	EXPECT_TRUE(civilian->getVisibleUnits().empty());
}

TEST_F(VisionTest, SmokeAlongASightLine)
{
	// The soldier at the west end looks at an alien 43 cells east, over open ground.
	Battlefield &b = field(48, 1, 1);
	CombatUnit *soldier = fixture->addSoldier(1, Position(1, 0, 0), 2);
	CombatUnit *alien = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(44, 0, 0), 6);
	b.placeUnitsOnTiles();
	daylight();
	Position aim;
	ASSERT_TRUE(engine().findUnitAimPoint(engine().eyeVoxel(soldier), nullptr, &aim, alien->getTile(), soldier));
	std::vector<Position> path;
	engine().traceLine(engine().eyeVoxel(soldier), aim, true, &path, soldier);
	ASSERT_GT(path.size(), 680u);
	ASSERT_LT(path.size(), 700u);
	EXPECT_TRUE(engine().isUnitVisible(alien->getTile(), soldier));
	// Each of the 16 positions in a cell of smoke 10 adds 100.
	tile(20, 0, 0)->setSmoke(10);
	EXPECT_FALSE(engine().isUnitVisible(alien->getTile(), soldier));
	// The flames of a burning cell light up its smoke.
	tile(20, 0, 0)->setFire(2);
	EXPECT_TRUE(engine().isUnitVisible(alien->getTile(), soldier));
	tile(20, 0, 0)->setFire(0);
	tile(20, 0, 0)->setSmoke(5);
	EXPECT_TRUE(engine().isUnitVisible(alien->getTile(), soldier));
	tile(21, 0, 0)->setSmoke(1);
	EXPECT_FALSE(engine().isUnitVisible(alien->getTile(), soldier));
	// The view updates with it.
	tile(20, 0, 0)->setSmoke(0);
	tile(21, 0, 0)->setSmoke(0);
	EXPECT_TRUE(engine().updateUnitVision(soldier));
	tile(20, 0, 0)->setSmoke(10);
	EXPECT_FALSE(engine().updateUnitVision(soldier));
	EXPECT_TRUE(soldier->getVisibleUnits().empty());
}

TEST_F(VisionTest, ADeadViewerSeesNothingAndTakesItsMarksBack)
{
	Battlefield &b = field(10, 10, 1);
	CombatUnit *soldier = fixture->addSoldier(1, Position(0, 5, 0), 2);
	CombatUnit *other = fixture->addSoldier(2, Position(0, 4, 0), 2);
	fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(6, 5, 0), 6);
	b.placeUnitsOnTiles();
	daylight();
	engine().updateUnitVision(soldier);
	engine().updateUnitVision(other);
	ASSERT_EQ(soldier->getVisibleUnits().size(), 1u);
	ASSERT_EQ(tile(6, 5, 0)->getVisible(), 2);
	// Seen twice over by one viewer, a cell still counts once for it.
	ASSERT_EQ(tile(5, 5, 0)->getVisible(), 2);
	soldier->setStatus(CombatUnit::STATUS_DEAD);
	EXPECT_FALSE(engine().updateUnitVision(soldier));
	EXPECT_TRUE(soldier->getVisibleUnits().empty());
	EXPECT_TRUE(soldier->getVisibleTiles().empty());
	EXPECT_EQ(tile(6, 5, 0)->getVisible(), 1);
	// What was discovered stays discovered.
	other->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
	EXPECT_FALSE(engine().updateUnitVision(other));
	EXPECT_EQ(counts(), std::vector<int>(100, 0));
	EXPECT_TRUE(tile(9, 5, 0)->isDiscovered(2));
}

TEST_F(VisionTest, TheTurretFacingCountsOnlyWithStrafing)
{
	Battlefield &b = field(21, 3, 1);
	CombatUnit *rover = fixture->addUnit("STR_ROVER_CANNON", CombatUnit::FACTION_PLAYER, Position(10, 0, 0), 2);
	CombatUnit *west = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(2, 1, 0), 2);
	CombatUnit *east = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(18, 1, 0), 6);
	b.placeUnitsOnTiles();
	daylight();
	rover->setTurretType(0);
	rover->setDirectionTurret(6);
	engine().updateUnitVision(rover);
	EXPECT_EQ(rover->getVisibleUnits(), std::vector<CombatUnit *>{east});
	EXPECT_FALSE(tile(5, 1, 0)->isDiscovered(2));
	Options::strafe = true;
	engine().updateUnitVision(rover);
	EXPECT_EQ(rover->getVisibleUnits(), std::vector<CombatUnit *>{west});
	EXPECT_TRUE(tile(5, 1, 0)->isDiscovered(2));
	// Without a turret the body's facing counts even so.
	rover->setTurretType(-1);
	engine().updateUnitVision(rover);
	EXPECT_EQ(rover->getVisibleUnits(), std::vector<CombatUnit *>{east});
}

TEST_F(VisionTest, AimPointsOnUnits)
{
	Fixtures::BattleFixture::AsciiMap map;
	map.levels = {{"..........", "..........", ".....[....", ".........."}, {"", "", "", "     ."}};
	map.units = {{"SOLDIER", Position(0, 1, 0), 0, 2}, {"STR_PALID_SOLDIER", Position(8, 1, 0), 1, 6},
		{"STR_PALID_SOLDIER", Position(8, 2, 0), 1, 6}, {"STR_ROVER_CANNON", Position(3, 2, 0), 0, 2}};
	Battlefield &b = fixture->fromAscii(map);
	CombatUnit *soldier = b.getUnits()[0], *open = b.getUnits()[1], *hidden = b.getUnits()[2], *rover = b.getUnits()[3];
	const Position eye = engine().eyeVoxel(soldier);
	Position aim(-1, -1, -1);
	// The first point tried: the middle of the target's height.
	EXPECT_TRUE(engine().findUnitAimPoint(eye, nullptr, &aim, open->getTile(), soldier));
	EXPECT_EQ(aim, Position(8 * 16 + 7, 16 + 8, 8));
	EXPECT_EQ(engine().traceLine(eye, aim, false, nullptr, soldier), UNIT);
	// Behind a wall, never; nor the unit excluded, nor a cell without a unit.
	aim = Position(-1, -1, -1);
	EXPECT_FALSE(engine().findUnitAimPoint(eye, nullptr, &aim, hidden->getTile(), soldier));
	EXPECT_EQ(aim, Position(-1, -1, -1));
	EXPECT_FALSE(engine().findUnitAimPoint(eye, nullptr, &aim, open->getTile(), open));
	EXPECT_FALSE(engine().findUnitAimPoint(eye, nullptr, &aim, tile(9, 3, 0), soldier));
	EXPECT_FALSE(engine().findUnitAimPoint(eye, nullptr, &aim, nullptr, soldier));
	// A potential unit is measured on the cell given, as if it stood there: behind the wall
	// it cannot be reached; on the open alien's cell the lines meet the open alien instead.
	EXPECT_FALSE(engine().findUnitAimPoint(eye, open, &aim, hidden->getTile(), soldier));
	EXPECT_FALSE(engine().findUnitAimPoint(eye, hidden, &aim, open->getTile(), soldier));
	EXPECT_TRUE(engine().findUnitAimPoint(eye, open, &aim, open->getTile(), soldier));
	// A unit out of play is measured 12 high.
	open->setStatus(CombatUnit::STATUS_DEAD);
	EXPECT_TRUE(engine().findUnitAimPoint(eye, nullptr, &aim, open->getTile(), soldier));
	EXPECT_EQ(aim.z, 6);
	open->setStatus(CombatUnit::STATUS_STANDING);
	// A line that passes the rover's body first is stopped by it; any quarter of it counts.
	EXPECT_TRUE(engine().findUnitAimPoint(eye, nullptr, &aim, tile(4, 3, 0), soldier));
	EXPECT_EQ(aim.x / 16, 4);
	EXPECT_EQ(aim.y / 16, 3);
	EXPECT_TRUE(engine().findUnitAimPoint(eye, rover, &aim, tile(3, 2, 0), soldier));

	// Straight above its target the eye has no side to look from: the middle alone.
	moveTo(soldier, Position(5, 3, 1));
	soldier->setStatus(CombatUnit::STATUS_FLYING);
	fixture->setPart(Position(5, 3, 1), BattleFixture::SET_URBAN, Urban::NO_FLOOR);
	CombatUnit *below = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(5, 3, 0), 0);
	b.placeUnitsOnTiles();
	const Position above(5 * 16 + 7, 3 * 16 + 8, 24 + 10);
	EXPECT_TRUE(engine().findUnitAimPoint(above, nullptr, &aim, below->getTile(), soldier));
	EXPECT_EQ(aim, Position(5 * 16 + 7, 3 * 16 + 8, 8));
	// Seen from above, the top of its head lies higher than the 12 voxels a dead unit
	// is measured by.
	below->setStatus(CombatUnit::STATUS_DEAD);
	EXPECT_FALSE(engine().findUnitAimPoint(above, nullptr, &aim, below->getTile(), soldier));
}

TEST_F(VisionTest, AimPointsOnParts)
{
	Fixtures::BattleFixture::AsciiMap map;
	map.levels = {{"..........", "....[.....", "....^.....", "....c.....", "....W....."}};
	Battlefield &b = fixture->fromAscii(map);
	(void)b;
	const Position eye(16 + 7, 2 * 16 + 8, 21);
	Position aim;
	struct Case
	{
		int x, y, part;
		bool found;
	};
	for (const Case &c : {Case{4, 1, MapTile::WEST_WALL, true}, Case{4, 2, MapTile::NORTH_WALL, true},
			 Case{4, 3, MapTile::OBJECT, true}, Case{4, 4, MapTile::WEST_WALL, true}, Case{2, 4, MapTile::FLOOR, true},
			 Case{7, 0, MapTile::WEST_WALL, false}, Case{7, 0, MapTile::OBJECT, false}, Case{4, 1, 4, false},
			 Case{4, 1, -1, false}})
	{
		const bool found = engine().findPartAimPoint(eye, tile(c.x, c.y, 0), c.part, &aim, nullptr);
		EXPECT_EQ(found, c.found) << c.x << "," << c.y << " part " << c.part;
		if (found)
		{
			EXPECT_EQ(aim.x / 16, c.x);
			EXPECT_EQ(aim.y / 16, c.y);
			EXPECT_EQ(engine().traceLine(eye, aim, false, nullptr, nullptr), c.part);
		}
	}
	// The floor is aimed at at its own height, from the middle of the cell out.
	ASSERT_TRUE(engine().findPartAimPoint(eye, tile(2, 4, 0), MapTile::FLOOR, &aim, nullptr));
	EXPECT_EQ(aim, Position(2 * 16 + 8, 4 * 16 + 8, 0));
	// The crate is 16 high: its middle row first.
	ASSERT_TRUE(engine().findPartAimPoint(eye, tile(4, 3, 0), MapTile::OBJECT, &aim, nullptr));
	EXPECT_EQ(aim.z, 8);
	// A wall part behind the wall nearer the eye cannot be reached.
	fixture->setPart(Position(3, 1, 0), BattleFixture::SET_URBAN, Urban::BRICK_WEST);
	fixture->setPart(Position(3, 0, 0), BattleFixture::SET_URBAN, Urban::BRICK_WEST);
	fixture->setPart(Position(3, 2, 0), BattleFixture::SET_URBAN, Urban::BRICK_WEST);
	EXPECT_FALSE(engine().findPartAimPoint(Position(2 * 16 + 7, 16 + 8, 21), tile(4, 1, 0), MapTile::WEST_WALL, &aim,
		nullptr));
}

TEST_F(VisionTest, TwoSoldiersAnAlienBehindAWallOneBehindAWindowAndACivilian)
{
	// A glass wall in the north, a brick wall in the south, and a closed hut in the east.
	BattleFixture::AsciiMap map;
	map.levels = {{"............", "....W.......", "....W.......", "....W..L^^[.", "....W..[..[.", ".......[..[.",
		"....[..^^^..", "....[.......", "....[.......", "....[.......", "....[.......", "............"},
		{"", "", "", "       ...", "       ...", "       ..."}};
	map.units = {{"SOLDIER", Position(1, 5, 0), 0, 2}, {"SOLDIER", Position(1, 8, 0), 0, 2},
		{"STR_PALID_SOLDIER", Position(6, 8, 0), 1, 6}, {"STR_PALID_SOLDIER", Position(6, 2, 0), 1, 6},
		{"MALE_CIVILIAN", Position(3, 10, 0), 2, 2}};
	Battlefield &b = fixture->fromAscii(map);
	CombatUnit *first = b.getUnits()[0], *second = b.getUnits()[1], *walled = b.getUnits()[2],
			   *glazed = b.getUnits()[3], *civilian = b.getUnits()[4];
	daylight();
	engine().applyUnitLight();
	engine().updateAllVision();

	EXPECT_EQ(first->getVisibleUnits(), std::vector<CombatUnit *>{glazed});
	EXPECT_TRUE(second->getVisibleUnits().empty());
	EXPECT_TRUE(walled->getVisibleUnits().empty());
	EXPECT_EQ(glazed->getVisibleUnits(), std::vector<CombatUnit *>{first});
	EXPECT_TRUE(civilian->getVisibleUnits().empty());
	EXPECT_TRUE(glazed->getVisible());
	EXPECT_FALSE(walled->getVisible());
	EXPECT_TRUE(civilian->getVisible());
	EXPECT_EQ(first->getTurnsSinceSpotted(), 0);
	EXPECT_EQ(second->getTurnsSinceSpotted(), 255);

	// In front of the soldiers everything is discovered up to the walls; the hut stays dark
	// inside, its outer walls seen.
	const std::vector<std::string> ground = discovered(0);
	EXPECT_EQ(ground[5], std::string(".######....."));
	EXPECT_EQ(ground[8], std::string(".###........"));
	for (int y = 3; y <= 5; ++y)
		for (int x = 7; x <= 9; ++x)
			EXPECT_FALSE(tile(x, y, 0)->isDiscovered(2)) << x << "," << y;
	EXPECT_TRUE(tile(7, 4, 0)->isDiscovered(0));
	EXPECT_TRUE(tile(6, 4, 0)->isDiscovered(2));
	// Its roof is seen: the lines climb over the open ground before it.
	EXPECT_TRUE(tile(7, 4, 1)->isDiscovered(2));

	// Each cell counts once for each soldier that sees it.
	EXPECT_EQ(tile(3, 6, 0)->getVisible(), 2);
	EXPECT_EQ(tile(9, 5, 1)->getVisible(), 1);
	EXPECT_EQ(tile(6, 2, 0)->getVisible(), 1);
	EXPECT_EQ(tile(6, 8, 0)->getVisible(), 0);
	const std::vector<int> before = counts();
	for (int c : before)
		ASSERT_LE(c, 2);

	// A step and back, with every unit looking again each time, as a walk does: the counts
	// change, then return to what they were.
	moveTo(first, Position(2, 5, 0));
	engine().applyUnitLight();
	engine().updateAllVision();
	EXPECT_NE(counts(), before);
	moveTo(first, Position(1, 5, 0));
	engine().applyUnitLight();
	engine().updateAllVision();
	EXPECT_EQ(counts(), before);
	EXPECT_EQ(first->getVisibleUnits(), std::vector<CombatUnit *>{glazed});
}

TEST_F(VisionTest, NearUpdatesAllUpdatesAndTheBattlesTurns)
{
	Battlefield &b = field(130, 3, 1);
	CombatUnit *near = fixture->addSoldier(1, Position(0, 1, 0), 2);
	CombatUnit *far = fixture->addSoldier(2, Position(125, 1, 0), 6);
	CombatUnit *alien = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(10, 1, 0), 6);
	CombatUnit *carried = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(120, 1, 0), 6);
	b.placeUnitsOnTiles();
	carried->getTile()->setUnit(nullptr);
	carried->setTile(nullptr);
	daylight();
	// Only units less than 100 cells away look again.
	engine().updateVisionNear(Position(5, 0, 0));
	EXPECT_EQ(near->getVisibleUnits(), std::vector<CombatUnit *>{alien});
	EXPECT_EQ(alien->getVisibleUnits(), std::vector<CombatUnit *>{near});
	EXPECT_TRUE(far->getVisibleUnits().empty());
	EXPECT_TRUE(tile(100, 1, 0)->isDiscovered(2));
	EXPECT_FALSE(tile(110, 1, 0)->isDiscovered(2));
	// All units on a cell, the carried body skipped.
	engine().updateAllVision();
	EXPECT_TRUE(tile(110, 1, 0)->isDiscovered(2));
	EXPECT_TRUE(carried->getVisibleUnits().empty());
	EXPECT_TRUE(far->getVisibleUnits().empty());

	// The end of a side's turn has everyone look again: the aliens see at the start of theirs.
	alien->getVisibleUnits().clear();
	near->getVisibleUnits().clear();
	b.endTurn();
	EXPECT_EQ(alien->getVisibleUnits(), std::vector<CombatUnit *>{near});
	EXPECT_EQ(near->getVisibleUnits(), std::vector<CombatUnit *>{alien});
}

TEST_F(VisionTest, ALoadedBattleIsLitAndLooksAround)
{
	Battlefield &b = fixture->standard();
	b.setGlobalShade(0);
	for (int i = 0; i < b.getTileCount(); ++i)
		ASSERT_FALSE(b.getTile(i)->isDiscovered(2));
	b.loadMapResources(fixture->rules(), &fixture->pack());
	EXPECT_EQ(b.tileAt(Position(0, 0, 2))->getLight(MapTile::LIGHT_SUN), 15);
	EXPECT_EQ(b.tileAt(Position(2, 2, 0))->getLight(MapTile::LIGHT_SUN), 13);
	EXPECT_EQ(b.tileAt(Position(2, 2, 0))->getLight(MapTile::LIGHT_UNITS), 6);
	// The flare lying by the road.
	EXPECT_EQ(b.tileAt(Position(4, 5, 2))->getLight(MapTile::LIGHT_TERRAIN), 15);
	// The wounded soldier sees the inside of the hut it stands in.
	EXPECT_TRUE(b.tileAt(Position(3, 2, 0))->isDiscovered(2));
	EXPECT_GT(b.tileAt(Position(3, 2, 0))->getVisible(), 0);
}

TEST_F(VisionTest, LongLinesLeapOverAirAsFarAsItReaches)
{
	// Over open ground, far off the map and back, with units in the way or excluded: a line
	// that leaps over air ends where the same line stepped voxel by voxel (stored) ends.
	Battlefield &b = field(40, 40, 3);
	CombatUnit *soldier = fixture->addSoldier(1, Position(2, 2, 0), 3);
	fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(30, 30, 0), 7);
	fixture->setPart(Position(20, 20, 1), BattleFixture::SET_URBAN, Urban::UPPER_FLOOR);
	fixture->setPart(Position(25, 10, 0), BattleFixture::SET_URBAN, Urban::BRICK_WEST);
	b.placeUnitsOnTiles();
	const Position eye = engine().eyeVoxel(soldier);
	std::mt19937 random(3);
	for (int n = 0; n < 3000; ++n)
	{
		const bool far = n % 10 == 0;
		const Position to = far ? Position(int(random() % 120000) - 60000, int(random() % 120000) - 60000,
									  int(random() % 60000) - 30000)
								: Position(int(random() % 640), int(random() % 640), int(random() % 72));
		const Position from = n % 3 == 0 ? Position(int(random() % 640), int(random() % 640), int(random() % 72)) : eye;
		const CombatUnit *excluded = n % 2 == 0 ? soldier : nullptr;
		std::vector<Position> leapt, stepped;
		const int expected = engine().traceLine(from, to, true, &stepped, excluded);
		ASSERT_EQ(engine().traceLine(from, to, false, &leapt, excluded), expected) << from << " " << to;
		if (expected != TileEngine::VOXEL_EMPTY)
		{
			ASSERT_EQ(leapt.back(), stepped.back()) << from << " " << to;
		}
	}
}

TEST_F(VisionTest, LongLinesLeapOverUnitsAsTheyWalk)
{
	// Units walk about open ground one cell at a time, a few steps or many between lines:
	// after each step the lines that leap over air end where the same lines stepped voxel by
	// voxel end, through and past the cells the walkers left and entered.
	Battlefield &b = field(40, 40, 3);
	CombatUnit *soldier = fixture->addSoldier(1, Position(2, 2, 0), 3);
	std::vector<CombatUnit *> walkers;
	for (int i = 0; i < 6; ++i)
		walkers.push_back(
			fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(8 + 4 * i, 20, 0), 7));
	fixture->setPart(Position(20, 20, 1), BattleFixture::SET_URBAN, Urban::UPPER_FLOOR);
	b.placeUnitsOnTiles();
	const Position eye = engine().eyeVoxel(soldier);
	std::mt19937 random(11);
	for (int n = 0; n < 400; ++n)
	{
		// Between one and forty steps, so that the moves are counted apart and made anew.
		for (int steps = n % 7 == 0 ? 40 : 1 + int(random() % 3); steps > 0; --steps)
		{
			CombatUnit *walker = walkers[random() % walkers.size()];
			const Position to = walker->getPosition() + Position(int(random() % 3) - 1, int(random() % 3) - 1, 0);
			MapTile *cell = b.tileAt(to);
			if (cell == nullptr || cell->getUnit() != nullptr)
				continue;
			b.tileAt(walker->getPosition())->setUnit(nullptr);
			walker->setPosition(to);
			cell->setUnit(walker);
			walker->setTile(cell);
		}
		for (int line = 0; line < 4; ++line)
		{
			// Through a walker or near one and as far again beyond, from the eye or from anywhere.
			const Position &at = walkers[random() % walkers.size()]->getPosition();
			const Position from = line % 2 == 0 ? eye : Position(int(random() % 640), int(random() % 640), 12);
			const Position near(at.x * 16 + int(random() % 48) - 16, at.y * 16 + int(random() % 48) - 16,
				int(random() % 24));
			const Position to = near + (near - from);
			const CombatUnit *excluded = line < 2 ? soldier : walkers[random() % walkers.size()];
			std::vector<Position> leapt, stepped;
			const int expected = engine().traceLine(from, to, true, &stepped, excluded);
			ASSERT_EQ(engine().traceLine(from, to, false, &leapt, excluded), expected) << n << ": " << from << " " << to;
			if (expected != TileEngine::VOXEL_EMPTY)
			{
				ASSERT_EQ(leapt.back(), stepped.back()) << n << ": " << from << " " << to;
			}
		}
	}
}

namespace
{

/// What every unit's last look left: whom it sees, the cells it counts, and each cell's
/// count and discovered flags.
struct Sightings
{
	std::vector<std::vector<CombatUnit *>> units;
	std::vector<std::vector<int>> cells;
	std::vector<int> counts;
	std::vector<bool> flags;
	bool operator==(const Sightings &o) const
	{
		return units == o.units && cells == o.cells && counts == o.counts && flags == o.flags;
	}
};

Sightings sightings(Battlefield &b)
{
	Sightings s;
	for (CombatUnit *u : b.getUnits())
	{
		s.units.push_back(u->getVisibleUnits());
		std::vector<int> cells;
		for (MapTile *t : u->getVisibleTiles())
			cells.push_back(b.tileIndex(t->getPosition()));
		std::sort(cells.begin(), cells.end());
		s.cells.push_back(cells);
	}
	for (int i = 0; i < b.getTileCount(); ++i)
	{
		s.counts.push_back(b.getTile(i)->getVisible());
		for (int flag = 0; flag < 3; ++flag)
			s.flags.push_back(b.getTile(i)->isDiscovered(flag));
	}
	return s;
}

}

TEST_F(VisionTest, LookingAgainReusesOnlyWhatStillHolds)
{
	// The engine keeps each unit's last discovery and its aim searches that failed on the
	// terrain; after each change an engine that keeps nothing must find the same.
	Battlefield &b = fixture->standard();
	daylight();
	CombatUnit *inHut = b.getUnits()[0], *flyer = b.getUnits()[1];
	CombatUnit *gnasher = unitOfType("STR_GNASHER_TERRORIST"), *ossuan = unitOfType("STR_OSSUAN_SOLDIER");
	const std::vector<std::function<void()>> changes = {
		[] {},
		[&] { moveTo(gnasher, Position(9, 1, 0)); },
		[&] { flyer->setKneeled(true); },
		[&] { inHut->setDirection(6); },
		[&] { ASSERT_EQ(tile(1, 2, 0)->tryOpenDoor(MapTile::WEST_WALL, nullptr, 0), MapTile::DOOR_OPENED); },
		[&] { tile(3, 5, 0)->setSmoke(5); },
		// Above the soldier in the hut, then beside the flyer's line to it.
		[&] { moveTo(ossuan, Position(2, 2, 1)); },
		[&] { moveTo(gnasher, Position(5, 3, 0)); },
		[&] { moveTo(gnasher, Position(9, 1, 0)); },
		[&] { flyer->setKneeled(false); },
		[] {},
	};
	// Then units stepping about and turning at random, the units in the way of each
	// other's lines coming and going.
	std::mt19937 random(5);
	for (size_t round = 0; round < changes.size() + 60; ++round)
	{
		if (round < changes.size())
			changes[round]();
		else
		{
			CombatUnit *u = b.getUnits()[random() % b.getUnits().size()];
			const Position to(int(random() % 10), int(random() % 10), 0);
			if (u->getSize() == 1 && !u->isOutOfPlay() && tile(to.x, to.y, 0)->getUnit() == nullptr
				&& tile(to.x, to.y, 0)->partData(MapTile::OBJECT) == nullptr)
				moveTo(u, to);
			u->setDirection(int(random() % 8));
		}
		engine().applyUnitLight();
		engine().updateAllVision();
		const Sightings kept = sightings(b);
		TileEngine fresh(&b, engine().getVoxelShapes());
		fresh.updateAllVision();
		EXPECT_TRUE(sightings(b) == kept) << "after change " << round;
	}
}

TEST_F(VisionTest, KeptLooksFollowTheTownAsItChanges)
{
	// Every unit of the town looks, then the town changes where the lines between two of
	// them run: a wall or a pillar goes up, a part is knocked down, smoke drifts in, a unit
	// steps into the way, kneels or stands up. What each kept look finds must be what an
	// engine that keeps nothing finds.
	Battlefield &b = fixture->large();
	daylight();
	engine().updateAllVision();
	std::mt19937 random(23);
	const int parts[] = {Urban::BRICK_WEST, Urban::BRICK_NORTH, Urban::PILLAR, Urban::WINDOW_WEST, Urban::CRATE};
	for (int round = 0; round < 40; ++round)
	{
		const std::vector<CombatUnit *> &units = b.getUnits();
		CombatUnit *from = units[random() % units.size()], *to = units[random() % units.size()];
		const double t = double(random() % 1000) / 1000.0;
		const Position &p = from->getPosition(), &q = to->getPosition();
		const Position on(int(p.x + (q.x - p.x) * t), int(p.y + (q.y - p.y) * t), int(random() % 2));
		MapTile *cell = tile(on.x, on.y, on.z);
		switch (round % 5)
		{
		case 0: fixture->setPart(on, BattleFixture::SET_URBAN, parts[random() % 5]); break;
		case 1:
			for (int part = 1; part < MapTile::PARTS; ++part)
				cell->setPart(nullptr, -1, -1, part);
			break;
		case 2: cell->setSmoke(int(random() % 12)); break;
		case 3:
			if (cell->getUnit() == nullptr && from->getSize() == 1 && !from->isOutOfPlay())
				moveTo(from, on);
			break;
		default: to->setKneeled(!to->isKneeled()); break;
		}
		engine().updateAllVision();
		const Sightings kept = sightings(b);
		TileEngine fresh(&b, engine().getVoxelShapes());
		fresh.updateAllVision();
		EXPECT_TRUE(sightings(b) == kept) << "after change " << round << " at " << on;
	}
}

TEST_F(VisionTest, AKeptSightingGoesWithWhatStandsOnItsLine)
{
	// A soldier looks across open ground at an alien 25 cells off, the lines running low
	// over the grass; a civilian stands right in front of him. Each change on the way is
	// seen at the next look, however far from the two it happens.
	Battlefield &b = field(40, 20, 2);
	daylight();
	CombatUnit *soldier = fixture->addSoldier(1, Position(5, 10, 0), 2);
	CombatUnit *alien = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(30, 10, 0), 6);
	CombatUnit *civilian = fixture->addUnit("MALE_CIVILIAN", CombatUnit::FACTION_NEUTRAL, Position(7, 10, 0), 6);
	b.placeUnitsOnTiles();
	const auto sees = [&]()
	{
		engine().updateUnitVision(soldier);
		return soldier->getVisibleUnits() == std::vector<CombatUnit *>{alien};
	};
	const std::vector<std::pair<std::function<void()>, bool>> steps = {
		{[] {}, false},
		{[&] { civilian->setKneeled(true); }, true},
		{[&] { civilian->setKneeled(false); }, false},
		{[&] { moveTo(civilian, Position(7, 15, 0)); }, true},
		{[&] { fixture->setPart(Position(17, 10, 0), BattleFixture::SET_URBAN, Urban::BRICK_WEST); }, false},
		{[&] { tile(17, 10, 0)->setPart(nullptr, -1, -1, MapTile::WEST_WALL); }, true},
		{[&] { moveTo(civilian, Position(22, 10, 0)); }, false},
	};
	for (size_t i = 0; i < steps.size(); ++i)
	{
		steps[i].first();
		EXPECT_EQ(sees(), steps[i].second) << "step " << i;
	}
}

TEST_F(VisionTest, AWalkPastAWallSeesWhatAFreshSearchSees)
{
	// A soldier walks across the field, an alien on the far side; a stretch of wall stands
	// between, with a pillar and a crate before it. At each step the soldier's look and the
	// alien's question whether it sees the soldier, which try the aim they last saw by first,
	// must agree with a search of their own; then the alien walks while the soldier stands.
	Battlefield &b = field(30, 20, 2);
	daylight();
	for (int y = 6; y <= 9; ++y)
		fixture->setPart(Position(14, y, 0), BattleFixture::SET_URBAN, Urban::BRICK_WEST);
	fixture->setPart(Position(10, 3, 0), BattleFixture::SET_URBAN, Urban::PILLAR);
	fixture->setPart(Position(12, 13, 0), BattleFixture::SET_URBAN, Urban::CRATE);
	CombatUnit *soldier = fixture->addSoldier(1, Position(4, 0, 0), 2);
	CombatUnit *alien = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(24, 10, 0), 6);
	b.placeUnitsOnTiles();
	int seen = 0, hidden = 0;
	const auto walk = [&](CombatUnit *walker, const Position &from, const Position &step, int steps)
	{
		for (int i = 0; i < steps; ++i)
		{
			moveTo(walker, from + Position(step.x * i, step.y * i, 0));
			soldier->setKneeled(i % 7 == 3);
			engine().updateUnitVision(soldier);
			const bool kept = soldier->getVisibleUnits() == std::vector<CombatUnit *>{alien};
			TileEngine fresh(&b, engine().getVoxelShapes());
			ASSERT_EQ(kept, fresh.isUnitVisible(alien->getTile(), soldier))
				<< walker->getPosition() << " and " << (walker == soldier ? alien : soldier)->getPosition();
			// The alien only asks, as a reaction does, keeping what it finds for the next ask.
			ASSERT_EQ(engine().isUnitVisible(soldier->getTile(), alien), fresh.isUnitVisible(soldier->getTile(), alien))
				<< walker->getPosition() << " and " << (walker == soldier ? alien : soldier)->getPosition();
			++(kept ? seen : hidden);
		}
	};
	walk(soldier, Position(4, 0, 0), Position(0, 1, 0), 20);
	walk(soldier, Position(5, 19, 0), Position(0, -1, 0), 20);
	walk(alien, Position(24, 0, 0), Position(0, 1, 0), 20);
	EXPECT_GT(seen, 10);
	EXPECT_GT(hidden, 10);
}

namespace
{

/// The aim search at a unit as the rules state it: every point in its order, each line traced
/// to its end; the first whose impact lies on the target's body.
bool referenceUnitAim(const TileEngine &engine, const Position &eye, const MapTile *tile, const CombatUnit *viewer,
	Position &aim)
{
	const CombatUnit *target = tile->getUnit();
	const Position &cell = tile->getPosition(), &at = target->getPosition();
	const Position voxel(cell.x * 16 + 7, cell.y * 16 + 8, cell.z * 24);
	const int lowest = cell.z * 24 - tile->surfaceLevel() + target->getFloatHeight();
	const int range = target->isOutOfPlay() ? 12 : target->currentHeight();
	const int highest = lowest + range, centre = (lowest + highest) / 2, half = std::clamp(range / 2, 0, 10);
	const int size = target->getSize(), radius = size > 1 ? 3 : target->loftempsAt(0);
	const int offsets[] = {0, -2, 2, -4, 4, -6, 6, -8, 8, -12, 12};
	std::vector<std::pair<int, int>> slices = {{0, 0}};
	const int dx = voxel.x - eye.x, dy = voxel.y - eye.y;
	if (dx != 0 || dy != 0)
	{
		const float factor = float(radius) / std::sqrt(float(dx) * float(dx) + float(dy) * float(dy));
		const int p = int(std::floor(float(dy) * factor + 0.5f)), q = int(std::floor(float(-dx) * factor + 0.5f));
		slices.insert(slices.end(), {{p, q}, {-p, -q}, {q, -p}, {-q, p}});
	}
	std::vector<Position> impact;
	for (int i = 0; i <= half; ++i)
	{
		for (int j = 0; j < std::min(int(slices.size()), i < half - 1 ? 3 : 5); ++j)
		{
			const Position point(voxel.x + slices[size_t(j)].first, voxel.y + slices[size_t(j)].second, centre + offsets[i]);
			impact.clear();
			if (engine.traceLine(eye, point, false, &impact, viewer) != UNIT || impact.empty())
				continue;
			const Position &hit = impact.back();
			const int a = hit.x / 16 - point.x / 16 - (at.x - cell.x), b = hit.y / 16 - point.y / 16 - (at.y - cell.y);
			if (a >= 0 && a < size && b >= 0 && b < size && hit.z >= lowest && hit.z <= highest)
			{
				aim = point;
				return true;
			}
		}
	}
	return false;
}

}

TEST_F(VisionTest, AimSearchesAmongWallsFindWhatEveryLineFinds)
{
	// Rooms of brick walls, doors and windows over two levels, units inside and out: the
	// search passes over lines that must meet a wall before they come near the target, and
	// finds what a search tracing every line finds, point for point.
	const int parts[] = {Urban::BRICK_WEST, Urban::BRICK_NORTH, Urban::WINDOW_WEST, Urban::DOOR, Urban::PILLAR,
		Urban::UPPER_FLOOR, Urban::NO_FLOOR};
	std::mt19937 random(29);
	Battlefield &b = field(30, 24, 3);
	for (int n = 0; n < 260; ++n)
	{
		const Position at(int(random() % 30), int(random() % 24), int(random() % 2));
		// Rows of wall, the way rooms stand.
		const int part = parts[random() % 7];
		for (int k = 0; k < 4; ++k)
		{
			const Position p = part == Urban::BRICK_NORTH ? at + Position(k, 0, 0) : at + Position(0, k, 0);
			if (b.tileAt(p) != nullptr)
				fixture->setPart(p, BattleFixture::SET_URBAN, part);
		}
	}
	std::vector<CombatUnit *> units;
	for (int i = 0; i < 14; ++i)
	{
		const Position at(int(random() % 30), int(random() % 24), 0);
		if (tile(at.x, at.y, 0)->getUnit() != nullptr || tile(at.x, at.y, 0)->partData(MapTile::OBJECT) != nullptr)
			continue;
		units.push_back(i % 2 == 0 ? fixture->addSoldier(i + 1, at, int(random() % 8))
								   : fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, at, 0));
	}
	b.placeUnitsOnTiles();
	int found = 0, missed = 0;
	for (CombatUnit *viewer : units)
	{
		const Position eye = engine().eyeVoxel(viewer);
		for (CombatUnit *target : units)
		{
			if (target == viewer)
				continue;
			Position aim(-1, -1, -1), expected(-1, -1, -1);
			const bool seen = referenceUnitAim(engine(), eye, target->getTile(), viewer, expected);
			ASSERT_EQ(engine().findUnitAimPoint(eye, nullptr, &aim, target->getTile(), viewer), seen)
				<< viewer->getPosition() << " to " << target->getPosition();
			EXPECT_EQ(aim, seen ? expected : Position(-1, -1, -1));
			++(seen ? found : missed);
		}
	}
	EXPECT_GT(found, 10);
	EXPECT_GT(missed, 20);
}

TEST_F(VisionTest, AimSearchesInTheTownFindWhatEveryLineFindsStepByStep)
{
	// The town's units, each stepping along its row a few cells: from every cell, the search
	// at each other unit finds what a search tracing every line finds, point for point. Its
	// lines are long and cross whole streets and houses, so that walls far from both ends
	// stop many of them, and the lines of one search follow each other from one cell's eye
	// to the next.
	Battlefield &b = fixture->named("town");
	b.placeUnitsOnTiles();
	const std::vector<CombatUnit *> units = b.getUnits();
	ASSERT_GT(units.size(), 10u);
	int found = 0, missed = 0;
	for (size_t v = 0; v < units.size(); v += 2)
	{
		CombatUnit *viewer = units[v];
		const Position home = viewer->getPosition();
		for (int step = 0; step < 3; ++step)
		{
			const Position to = home + Position(step, 0, 0);
			MapTile *cell = b.tileAt(to);
			if (cell == nullptr || (cell->getUnit() != nullptr && cell->getUnit() != viewer)
				|| cell->partData(MapTile::OBJECT) != nullptr)
				break;
			b.tileAt(viewer->getPosition())->setUnit(nullptr);
			viewer->setPosition(to);
			cell->setUnit(viewer);
			viewer->setTile(cell);
			const Position eye = engine().eyeVoxel(viewer);
			for (CombatUnit *target : units)
			{
				if (target == viewer || target->getTile() == nullptr)
					continue;
				Position aim(-1, -1, -1), expected(-1, -1, -1);
				const bool seen = referenceUnitAim(engine(), eye, target->getTile(), viewer, expected);
				ASSERT_EQ(engine().findUnitAimPoint(eye, nullptr, &aim, target->getTile(), viewer), seen)
					<< viewer->getPosition() << " to " << target->getPosition();
				EXPECT_EQ(aim, seen ? expected : Position(-1, -1, -1));
				++(seen ? found : missed);
			}
		}
		b.tileAt(viewer->getPosition())->setUnit(nullptr);
		viewer->setPosition(home);
		b.tileAt(home)->setUnit(viewer);
		viewer->setTile(b.tileAt(home));
	}
	EXPECT_GT(found, 50);
	EXPECT_GT(missed, 200);
}

TEST_F(VisionTest, LooksOverOpenGroundWithAFewObstaclesMarkWhatTheLinesOfSightMark)
{
	// Wide fields with only a few walls, pillars and floors about, where whole subtrees of
	// lines far from the eye lie in the open while those near them do not: each look marks
	// the cells of the rules' lines and nothing else, and counts each once.
	const int parts[] = {Urban::BRICK_WEST, Urban::BRICK_NORTH, Urban::PILLAR, Urban::UPPER_FLOOR, Urban::UPPER_FLOOR,
		Urban::HEDGE, Urban::WINDOW_NORTH};
	for (int map = 0; map < 2; ++map)
	{
		std::mt19937 random(211 + map);
		Battlefield &b = field(32 - 4 * map, 30, 3);
		for (int n = 0; n < 14 + 8 * map; ++n)
		{
			const Position at = randomCell(random, b, 2);
			fixture->setPart(at, BattleFixture::SET_URBAN, parts[random() % 7]);
		}
		CombatUnit *soldier = fixture->addSoldier(1, Position(0, 0, 0), 3);
		b.placeUnitsOnTiles();
		for (int n = 0; n < 40; ++n)
		{
			const Position to = randomCell(random, b, 3);
			moveUnit(soldier, to);
			soldier->setDirection(int(random() % 8));
			std::set<int> expected;
			ASSERT_NO_FATAL_FAILURE(expectLookAsReference(engine(), b, soldier, map, n, expected));
			std::set<int> listed;
			for (const MapTile *seen : soldier->getVisibleTiles())
				EXPECT_TRUE(listed.insert(b.tileIndex(seen->getPosition())).second) << "map " << map << " look " << n;
			EXPECT_EQ(listed, expected) << "map " << map << " look " << n;
		}
	}
}

TEST_F(VisionTest, AimSearchesPastTheEndsOfWallsFindWhatEveryLineFinds)
{
	// Long brick walls on both axes with gaps a cell wide, aliens behind the gaps and a
	// soldier looking from every cell before them: many lines pass a wall's end within a
	// voxel, where the walk of the line and the straight line leave it on different cells.
	// The search finds what a search tracing every line finds, point for point.
	Battlefield &b = field(34, 34, 1);
	for (int k = 0; k < 34; ++k)
	{
		if (k != 9 && k != 20)
			fixture->setPart(Position(16, k, 0), BattleFixture::SET_URBAN, Urban::BRICK_WEST);
		if (k != 6 && k != 27)
			fixture->setPart(Position(k, 16, 0), BattleFixture::SET_URBAN, Urban::BRICK_NORTH);
	}
	std::vector<CombatUnit *> targets;
	for (const Position &at : {Position(17, 9, 0), Position(18, 10, 0), Position(17, 21, 0), Position(21, 19, 0),
			 Position(6, 17, 0), Position(7, 19, 0), Position(26, 18, 0)})
		targets.push_back(fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, at, 0));
	CombatUnit *soldier = fixture->addSoldier(1, Position(4, 4, 0), 2);
	b.placeUnitsOnTiles();
	int found = 0, missed = 0;
	for (int y = 4; y < 16; ++y)
	{
		for (int x = 4; x < 16; ++x)
		{
			moveUnit(soldier, Position(x, y, 0));
			const Position eye = engine().eyeVoxel(soldier);
			for (CombatUnit *target : targets)
			{
				Position aim(-1, -1, -1), expected(-1, -1, -1);
				const bool seen = referenceUnitAim(engine(), eye, target->getTile(), soldier, expected);
				ASSERT_EQ(engine().findUnitAimPoint(eye, nullptr, &aim, target->getTile(), soldier), seen)
					<< soldier->getPosition() << " to " << target->getPosition();
				ASSERT_EQ(aim, seen ? expected : Position(-1, -1, -1))
					<< soldier->getPosition() << " to " << target->getPosition();
				++(seen ? found : missed);
			}
		}
	}
	EXPECT_GT(found, 100);
	EXPECT_GT(missed, 100);
}
