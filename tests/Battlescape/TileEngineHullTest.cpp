#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <yaml-cpp/yaml.h>
#include "BattleTestSupport.h"
#include "Battlescape/TileEngine.h"
#include "Campaign/Campaign.h"
#include "Campaign/SaveNode.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

/// A 10 x 10 x 3 battle: a hut door at (1, 5), a UFO hull whose west side is a row of UFO
/// doors down x = 6 (y 2-5) with a 2 x 2 drone standing in the lower two, windows on all
/// four sides of cells in column 2, a stair up to the roof at (8, 8) with an alien above
/// its top, and two soldiers on the roof over holes, one of them in a flying suit.
struct TileEngineHullTest : BattleTest
{
	CombatUnit *faller = nullptr, *flyer = nullptr, *striker = nullptr, *alien = nullptr, *drone = nullptr;

	void SetUp() override
	{
		BattleTest::SetUp();
		const std::vector<std::string> ground = {"..........", "..w.......", "......U...", "...W..U...",
			"......U...", ".D....U...", "..........", "..w.......", "..W.....S.", ".........."};
		const std::vector<std::string> roof = {"", "", "", "", "", "          ", "", "        . "};
		fixture->fromAscii({{ground, roof, {}},
			{{"SOLDIER", {2, 5, 1}}, {"SOLDIER", {4, 5, 1}}, {"SOLDIER", {8, 8, 0}, 0, 0},
				{"STR_PALID_SOLDIER", {8, 7, 1}, 1, 4}, {"STR_SENTRY_DRONE", {5, 4, 0}, 1, 2}},
			{}});
		fixture->setPart({2, 5, 1}, BattleFixture::SET_URBAN, Fixtures::Urban::NO_FLOOR);
		fixture->setPart({4, 5, 1}, BattleFixture::SET_URBAN, Fixtures::Urban::NO_FLOOR);
		std::vector<CombatUnit *> &units = battle().getUnits();
		faller = units[0];
		flyer = units[1];
		striker = units[2];
		alien = units[3];
		drone = units[4];
	}
	TileEngine &engine() { return *battle().getTileEngine(); }
	/// The battle written and read back into a new one, which leaves the tile sets loaded
	/// when it goes.
	std::unique_ptr<Battlefield> reloaded()
	{
		YAML::Emitter out;
		battle().save(out);
		auto copy = std::make_unique<Battlefield>();
		copy->load(SaveNode(YAML::Load(out.c_str())), fixture->rules(), fixture->campaign());
		copy->releaseSharedDataSets(battle());
		return copy;
	}
};

}

TEST_F(TileEngineHullTest, DoorsWindowsMeleeAndFallingOnOneMap)
{
	// Windows: north of (2, 1), west of (3, 3), north of (2, 7), west of (2, 8).
	EXPECT_EQ(engine().windowDirection({2, 1, 0}), 0);
	EXPECT_EQ(engine().windowDirection({2, 3, 0}), 2);
	EXPECT_EQ(engine().windowDirection({2, 6, 0}), 4);
	EXPECT_EQ(engine().windowDirection({2, 8, 0}), 6);
	EXPECT_EQ(engine().windowDirection({0, 0, 0}), -1);

	// The soldier on the stair strikes the alien above its top, and the alien strikes back down.
	Position at;
	EXPECT_TRUE(engine().findMeleeTarget(0, striker->getPosition(), striker, alien, &at));
	EXPECT_EQ(at, alien->getPosition());
	EXPECT_TRUE(engine().findMeleeTarget(4, alien->getPosition(), alien, striker, &at));
	EXPECT_EQ(at, striker->getPosition());

	// The soldier on the hole starts a step down and joins the falling list; the flyer hovers.
	engine().dropToFloor(tile(2, 5, 1));
	engine().dropToFloor(tile(4, 5, 1));
	const std::vector<CombatUnit *> expected = {faller};
	EXPECT_EQ(battle().getFallingUnits(), expected);
	EXPECT_EQ(faller->getVerticalDirection(), 9);
	EXPECT_EQ(faller->getDestination(), Position(2, 5, 0));
	EXPECT_EQ(flyer->getStatus(), CombatUnit::STATUS_STANDING);

	// A soldier at (5, 2) opens the hull's door east of it: the whole row starts to open. The
	// one at (2, 5) walks through the hut door west of its cell.
	striker->setPosition({5, 2, 0});
	striker->setDirection(2);
	faller->setPosition({1, 5, 0});
	faller->setDirection(6);
	battle().placeUnitsOnTiles();
	EXPECT_EQ(engine().openDoorForUnit(striker, false, -1), MapTile::UFO_DOOR_OPENING);
	EXPECT_EQ(engine().openDoorForUnit(faller, false, -1), MapTile::DOOR_OPENED);
	for (int y = 2; y < 6; ++y)
		EXPECT_EQ(tile(6, y, 0)->getFrame(MapTile::WEST_WALL), 1) << y;

	// The save keeps the hut door's open form in its place, and the UFO doors open.
	std::unique_ptr<Battlefield> copy = reloaded();
	EXPECT_EQ(copy->tileAt({1, 5, 0})->getDataId(MapTile::WEST_WALL), -1);
	EXPECT_EQ(copy->tileAt({1, 5, 0})->getDataId(MapTile::OBJECT), Fixtures::Urban::OPEN_DOOR);
	EXPECT_EQ(copy->tileAt({6, 2, 0})->getFrame(MapTile::WEST_WALL), MapTile::UFO_DOOR_OPEN_FRAME);
	copy.reset();

	// At the end of the turn the doors shut but the two the drone stands across; the hut door
	// stays open.
	EXPECT_EQ(engine().closeOpenUfoDoors(), 2);
	EXPECT_EQ(tile(6, 2, 0)->getFrame(MapTile::WEST_WALL), 0);
	EXPECT_EQ(tile(6, 3, 0)->getFrame(MapTile::WEST_WALL), 0);
	EXPECT_NE(tile(6, 4, 0)->getFrame(MapTile::WEST_WALL), 0);
	EXPECT_NE(tile(6, 5, 0)->getFrame(MapTile::WEST_WALL), 0);
	EXPECT_EQ(tile(1, 5, 0)->getDataId(MapTile::OBJECT), Fixtures::Urban::OPEN_DOOR);
	copy = reloaded();
	EXPECT_EQ(copy->tileAt({6, 2, 0})->getFrame(MapTile::WEST_WALL), 0);
}
