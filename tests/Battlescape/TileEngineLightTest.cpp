#include <gtest/gtest.h>
#include "BattleTestSupport.h"
#include "Battlescape/TileEngine.h"
#include "Rules/MapData.h"
#include "Support/TempDir.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;
namespace Urban = Fixtures::Urban;

namespace
{

struct LightTest : BattleTest
{
	TileEngine &engine() { return *battle().getTileEngine(); }
	/// A map of grass on the ground and nothing above it.
	Battlefield &field(int width, int length, int height)
	{
		BattleFixture::AsciiMap map;
		map.levels.resize(size_t(height));
		map.levels[0].assign(size_t(length), std::string(size_t(width), '.'));
		return fixture->fromAscii(map);
	}
	int light(int x, int y, int z, int layer) { return tile(x, y, z)->getLight(layer); }
	/// The layer on one level as rows of digits (a letter a for 10 and on).
	std::vector<std::string> picture(int z, int layer)
	{
		std::vector<std::string> rows;
		for (int y = 0; y < battle().getLength(); ++y)
		{
			std::string row;
			for (int x = 0; x < battle().getWidth(); ++x)
			{
				const int v = light(x, y, z, layer);
				row += char(v < 10 ? '0' + v : 'a' + v - 10);
			}
			rows.push_back(row);
		}
		return rows;
	}
};

}

TEST_F(LightTest, TheSunByShadeAndUnderRoofs)
{
	// A roof over the middle cell of the ground, and the top level.
	BattleFixture::AsciiMap map;
	map.levels = {{"..."}, {" . "}};
	Battlefield &b = fixture->fromAscii(map);
	struct Case
	{
		int shade, open, roofed;
	};
	for (const Case &c : {Case{0, 15, 13}, Case{4, 11, 9}, Case{5, 10, 10}, Case{9, 6, 6}, Case{15, 0, 0}})
	{
		b.setGlobalShade(c.shade);
		engine().applySunLight();
		EXPECT_EQ(light(0, 0, 0, MapTile::LIGHT_SUN), c.open) << c.shade;
		EXPECT_EQ(light(1, 0, 0, MapTile::LIGHT_SUN), c.roofed) << c.shade;
		EXPECT_EQ(light(2, 0, 0, MapTile::LIGHT_SUN), c.open) << c.shade;
		// The top level compares with itself: never under a roof.
		for (int x = 0; x < 3; ++x)
			EXPECT_EQ(light(x, 0, 1, MapTile::LIGHT_SUN), 15 - c.shade) << c.shade;
	}
	// The sun stays in its layer and the cell's shade follows the brightest layer.
	b.setGlobalShade(0);
	engine().applySunLight();
	EXPECT_EQ(light(0, 0, 0, MapTile::LIGHT_TERRAIN), 0);
	EXPECT_EQ(tile(0, 0, 0)->getShade(), 0);
	EXPECT_EQ(tile(1, 0, 0)->getShade(), 2);
	// A grating for a roof lets the sun through: only what blocks sight counts.
	fixture->setPart(Position(1, 0, 1), BattleFixture::SET_URBAN, Urban::NO_FLOOR);
	engine().applySunLight();
	EXPECT_EQ(light(1, 0, 0, MapTile::LIGHT_SUN), 15);
}

TEST_F(LightTest, FloorsAndObjectsGiveLightByTheirValue)
{
	// Light-source values 0, 1, 2 and 5 on floors, 1 on an object and on a wall.
	Fixtures::McdRecord floor;
	floor.objectType = 0;
	std::vector<Fixtures::McdRecord> records(6, floor);
	records[1].lightSource = 1;
	records[2].lightSource = 2;
	records[3].lightSource = 5;
	records[4].objectType = 3;
	records[4].lightSource = 1;
	records[5].objectType = 1;
	records[5].lightSource = 1;
	MapDataSet *set = testSet("TESTLIGHT", records);
	struct Case
	{
		int record;
		/// Layer 1 at distances 0, 1, 3 and 10 along x.
		int at[4];
	};
	const Case cases[] = {{0, {0, 0, 0, 0}}, {1, {15, 14, 12, 5}}, {2, {1, 0, 0, 0}}, {3, {4, 3, 1, 0}},
		{4, {15, 14, 12, 5}}, {5, {0, 0, 0, 0}}};
	Battlefield &b = field(21, 21, 3);
	const int index = b.dataSetIndex(set);
	for (const Case &c : cases)
	{
		MapData *data = set->getRecord(size_t(c.record));
		tile(10, 10, 0)->setPart(data, c.record, index, data->getObjectType());
		engine().applyTerrainLight();
		for (int z = 0; z < 3; ++z)
		{
			const int distances[4] = {0, 1, 3, 10};
			for (int i = 0; i < 4; ++i)
			{
				EXPECT_EQ(light(10 + distances[i], 10, z, MapTile::LIGHT_TERRAIN), c.at[i])
					<< "record " << c.record << " level " << z << " distance " << distances[i];
				EXPECT_EQ(light(10, 10 - distances[i], z, MapTile::LIGHT_TERRAIN), c.at[i]);
			}
		}
		// The diagonal neighbour is √2 away, which rounds to 1.
		EXPECT_EQ(light(11, 11, 0, MapTile::LIGHT_TERRAIN), c.at[1]);
		EXPECT_EQ(light(10, 10, 0, MapTile::LIGHT_SUN), 0);
		EXPECT_EQ(light(10, 10, 0, MapTile::LIGHT_UNITS), 0);
		tile(10, 10, 0)->setPart(nullptr, -1, -1, data->getObjectType());
		fixture->setPart(Position(10, 10, 0), BattleFixture::SET_URBAN, Urban::GRASS);
	}
}

TEST_F(LightTest, TheSampleLampsAndFireLightEveryLevel)
{
	field(9, 9, 3);
	fixture->setPart(Position(1, 1, 0), BattleFixture::SET_URBAN, Urban::FLOOR_LIGHT);
	engine().applyTerrainLight();
	const std::vector<std::string> lamp = {"333210000", "343210000", "333210000", "222100000", "111000000",
		"000000000", "000000000", "000000000", "000000000"};
	for (int z = 0; z < 3; ++z)
		EXPECT_EQ(picture(z, MapTile::LIGHT_TERRAIN), lamp) << z;

	// A lamp post lights like a fire; a fire on the ground lights the levels above it too, and
	// the layer is rebuilt from nothing each time.
	fixture->setPart(Position(1, 1, 0), BattleFixture::SET_URBAN, Urban::GRASS);
	fixture->setPart(Position(8, 0, 0), BattleFixture::SET_URBAN, Urban::LAMP_POST);
	tile(0, 8, 0)->setFire(2);
	engine().applyTerrainLight();
	for (int z = 0; z < 3; ++z)
	{
		EXPECT_EQ(light(8, 0, z, MapTile::LIGHT_TERRAIN), 15);
		EXPECT_EQ(light(0, 8, z, MapTile::LIGHT_TERRAIN), 15);
		EXPECT_EQ(light(0, 0, z, MapTile::LIGHT_TERRAIN), 7);
		EXPECT_EQ(light(1, 1, z, MapTile::LIGHT_TERRAIN), 8);
		EXPECT_EQ(light(4, 4, z, MapTile::LIGHT_TERRAIN), 9);
	}
	EXPECT_EQ(tile(8, 0, 2)->getShade(), 0);
}

TEST_F(LightTest, FlaresLightOnTheGroundNotInAHand)
{
	Battlefield &b = field(40, 3, 2);
	fixture->addGroundItem("STR_FLARE", Position(2, 1, 0));
	CombatUnit *holder = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(30, 1, 0));
	fixture->addItem("STR_FLARE", holder, "STR_RIGHT_HAND");
	b.placeUnitsOnTiles();
	engine().applyTerrainLight();
	engine().applyUnitLight();
	EXPECT_EQ(light(2, 1, 1, MapTile::LIGHT_TERRAIN), 15);
	EXPECT_EQ(light(12, 1, 0, MapTile::LIGHT_TERRAIN), 5);
	EXPECT_EQ(light(30, 1, 0, MapTile::LIGHT_TERRAIN), 0);
	EXPECT_EQ(light(30, 1, 0, MapTile::LIGHT_UNITS), 0);

	// A mod's flare of great power lights the whole map by its distance, and costs no more
	// than the map has cells.
	TempDir mod;
	fixture->rules().loadFile(mod.write("flare.rul", "items:\n  - type: STR_FLARE\n    power: 1000\n"));
	engine().applyTerrainLight();
	EXPECT_EQ(light(2, 1, 0, MapTile::LIGHT_TERRAIN), 1000);
	EXPECT_EQ(light(39, 0, 1, MapTile::LIGHT_TERRAIN), 963);
	EXPECT_EQ(tile(39, 2, 0)->getShade(), 0);
}

TEST_F(LightTest, PersonalLightsAndBurningUnits)
{
	Battlefield &b = field(30, 5, 2);
	fixture->addSoldier(1, Position(2, 2, 0));
	CombatUnit *dead = fixture->addSoldier(2, Position(12, 2, 0));
	CombatUnit *stunned = fixture->addSoldier(3, Position(18, 2, 0));
	CombatUnit *alien = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(26, 2, 0));
	dead->setStatus(CombatUnit::STATUS_DEAD);
	stunned->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
	b.placeUnitsOnTiles();
	engine().applyUnitLight();
	EXPECT_EQ(light(2, 2, 1, MapTile::LIGHT_UNITS), 6);
	EXPECT_EQ(light(5, 2, 0, MapTile::LIGHT_UNITS), 3);
	EXPECT_EQ(light(12, 2, 0, MapTile::LIGHT_UNITS), 0);
	EXPECT_EQ(light(18, 2, 0, MapTile::LIGHT_UNITS), 0);
	EXPECT_EQ(light(26, 2, 0, MapTile::LIGHT_UNITS), 0);

	// Burning lights whatever the side or the state.
	stunned->setFire(2);
	alien->setFire(1);
	engine().applyUnitLight();
	EXPECT_EQ(light(18, 2, 1, MapTile::LIGHT_UNITS), 15);
	EXPECT_EQ(light(26, 2, 0, MapTile::LIGHT_UNITS), 15);
	EXPECT_EQ(light(2, 2, 0, MapTile::LIGHT_UNITS), 6);
	EXPECT_EQ(light(12, 2, 0, MapTile::LIGHT_UNITS), 9);

	// Off, the layer holds only the burning units; on again, the soldier's light is back.
	EXPECT_TRUE(engine().getPersonalLights());
	engine().togglePersonalLights();
	EXPECT_FALSE(engine().getPersonalLights());
	EXPECT_EQ(light(2, 2, 0, MapTile::LIGHT_UNITS), 0);
	EXPECT_EQ(light(18, 2, 0, MapTile::LIGHT_UNITS), 15);
	stunned->setFire(0);
	alien->setFire(0);
	engine().applyUnitLight();
	for (int i = 0; i < b.getTileCount(); ++i)
		ASSERT_EQ(b.getTile(i)->getLight(MapTile::LIGHT_UNITS), 0) << i;
	engine().togglePersonalLights();
	EXPECT_EQ(light(2, 2, 0, MapTile::LIGHT_UNITS), 6);
}

TEST_F(LightTest, LightsSpreadBySquareDistanceAndOverlapByTheBrightest)
{
	// Flares of power 4 and 2 lying on the ground; a mod sets their power, a flare of
	// negative power lights nothing.
	field(5, 5, 2);
	TempDir mod;
	fixture->rules().loadFile(mod.write("flare.rul",
		"items:\n  - type: STR_FLARE\n    power: 4\n  - type: STR_DIM_FLARE\n    battleType: 10\n    power: 2\n"
		"  - type: STR_DARK_FLARE\n    battleType: 10\n    power: -3\n"));
	fixture->addGroundItem("STR_DARK_FLARE", Position(4, 4, 0));
	engine().applyTerrainLight();
	for (int i = 0; i < battle().getTileCount(); ++i)
		ASSERT_EQ(battle().getTile(i)->getLight(MapTile::LIGHT_TERRAIN), 0) << i;
	fixture->addGroundItem("STR_FLARE", Position(2, 2, 0));
	fixture->addGroundItem("STR_DIM_FLARE", Position(0, 0, 0));
	engine().applyTerrainLight();
	// The dim flare only shows where it outshines the bright one: in its own corner.
	const std::vector<std::string> lit = {"22221", "23332", "23432", "23332", "12221"};
	for (int z = 0; z < 2; ++z)
		EXPECT_EQ(picture(z, MapTile::LIGHT_TERRAIN), lit) << z;
}
