#include "GenerationTestSupport.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/Pathfinding.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

/// A next stage without a shade of its own, on base blocks with the squad's nodes.
const char *const STAGE_RULES = R"(
alienDeployments:
  - {type: STR_TEST_STAGE, width: 20, length: 20, height: 2, terrains: [KERUBASE]}
  - {type: STR_TEST_NO_TERRAIN, width: 20, length: 20, height: 2}
)";

struct FollowUpStageTest : GenerationTest
{
	/// The end point of the first stage, under the first soldier.
	MapData endPoint{nullptr};
	CombatUnit *onEndPoint = nullptr, *offEndPoint = nullptr, *controlled = nullptr, *alien = nullptr,
			   *civilian = nullptr;
	CombatItem *carried = nullptr, *alienWeapon = nullptr, *lying = nullptr;

	void SetUp() override
	{
		GenerationTest::SetUp();
		addRules(STAGE_RULES);
		endPoint.setSpecialType(BattleMapGenerator::END_POINT);
	}
	/// The first stage's end, on the aliens' turn 5 with a global shade of 9.
	void firstStage(bool aborted)
	{
		const std::vector<std::string> level(6, "......");
		BattleFixture::AsciiMap first{{level}, {}, {}};
		first.units = {{"SOLDIER", {1, 1, 0}}, {"SOLDIER", {3, 1, 0}}, {"SOLDIER", {1, 3, 0}},
			{"STR_PALID_SOLDIER", {4, 4, 0}, Battlefield::SIDE_HOSTILE},
			{"MALE_CIVILIAN", {5, 5, 0}, Battlefield::SIDE_NEUTRAL}};
		Battlefield &b = fixture->fromAscii(first);
		onEndPoint = b.getUnits()[0];
		offEndPoint = b.getUnits()[1];
		controlled = b.getUnits()[2];
		alien = b.getUnits()[3];
		civilian = b.getUnits()[4];
		controlled->setFaction(Battlefield::SIDE_HOSTILE);
		b.tileAt(Position(1, 1, 0))->setPart(&endPoint, 0, 0, MapTile::FLOOR);
		carried = fixture->addItem("STR_ION_PISTOL", onEndPoint, "STR_RIGHT_HAND");
		alienWeapon = fixture->addItem("STR_ION_PISTOL", alien, "STR_RIGHT_HAND");
		lying = fixture->addGroundItem("STR_ION_PISTOL", Position(2, 2, 0));
		b.setAborted(aborted);
		b.setSide(Battlefield::SIDE_HOSTILE);
		b.setTurn(5);
		b.setGlobalShade(9);
	}
	BattleMapGenerator &nextStage(const std::string &mission)
	{
		battle().setMissionType(mission);
		generator = std::make_unique<BattleMapGenerator>(rules(), campaign(), &fixture->pack());
		generator->setRaceName("STR_MIXED");
		return *generator;
	}
	bool dead(const CombatUnit *u) const
	{
		return u->getStatus() == CombatUnit::STATUS_DEAD && u->getHealth() == 0;
	}
};

}

TEST_F(FollowUpStageTest, AfterAnAbortOnlyTheSquadOnTheEndPointsGoesOnAndTheAliensAlwaysDie)
{
	for (bool aborted : {true, false})
	{
		SCOPED_TRACE(aborted ? "aborted" : "won");
		firstStage(aborted);
		nextStage("STR_MARS_THE_FINAL_ASSAULT").runFollowUpStage();

		EXPECT_TRUE(dead(alien));
		EXPECT_FALSE(dead(onEndPoint));
		EXPECT_EQ(dead(offEndPoint), aborted);
		EXPECT_EQ(dead(controlled), aborted);
		// A civilian survives a won stage but has no place on the next map.
		EXPECT_EQ(dead(civilian), aborted);
		EXPECT_EQ(civilian->getTile(), nullptr);
		EXPECT_EQ(civilian->getPosition(), Position(-1, -1, -1));

		EXPECT_EQ(battle().getWidth(), 50);
		EXPECT_EQ(battle().getHeight(), 2);
		EXPECT_EQ(battle().getTurn(), 1);
		EXPECT_EQ(battle().getSide(), Battlefield::SIDE_PLAYER);
		EXPECT_EQ(battle().getSelectedUnit(), onEndPoint);
		EXPECT_EQ(battle().getGlobalShade(), 0);
		MapTile *equipment = generator->getEquipmentTile();
		ASSERT_NE(equipment, nullptr);
		for (CombatUnit *u : {onEndPoint, offEndPoint, controlled})
		{
			if (dead(u))
			{
				EXPECT_EQ(u->getTile(), nullptr);
				continue;
			}
			// Placed on a squad node, linked to the equipment tile until the battle starts.
			EXPECT_EQ(u->getFaction(), Battlefield::SIDE_PLAYER);
			const MapTile *at = battle().tileAt(u->getPosition());
			ASSERT_NE(at, nullptr);
			// The equipment tile points to the last unit linked to it.
			if (at != equipment)
			{
				EXPECT_EQ(at->getUnit(), u);
			}
			EXPECT_EQ(u->getTile(), equipment);
			// Nothing seen on the first map is kept; the squad has looked around the new one.
			// An alien of the new stage that sees a soldier has just spotted him.
			bool spotted = false;
			for (CombatUnit *other : battle().getUnits())
			{
				if (other->getFaction() != Battlefield::SIDE_HOSTILE || other->isOutOfPlay())
					continue;
				for (const CombatUnit *seen : other->getVisibleUnits())
					spotted = spotted || seen == u;
			}
			EXPECT_EQ(u->getTurnsSinceSpotted(), spotted ? 0 : 255);
			EXPECT_TRUE(at->isDiscovered(2)) << u->getPosition();
			for (const MapTile *seen : u->getVisibleTiles())
				ASSERT_TRUE(seen >= battle().getTile(0) && seen <= battle().getTile(battle().getTileCount() - 1));
			bool onNode = false;
			for (const RouteNode *n : battle().getNodes())
				onNode = onNode || (n->getPosition() == u->getPosition() && n->getRank() == BattleMapGenerator::SQUAD_RANK);
			EXPECT_TRUE(onNode) << u->getPosition();
		}
		EXPECT_EQ(equipment->getUnit(), aborted ? onEndPoint : controlled);

		// The squad keeps what it carries; the rest stays behind.
		EXPECT_EQ(carried->getOwner(), onEndPoint);
		EXPECT_EQ(lying->getTile(), nullptr);
		EXPECT_EQ(alienWeapon->getTile(), nullptr);
		// The stage's own units are numbered on from the last unit of the one before.
		const std::vector<CombatUnit *> &all = battle().getUnits();
		ASSERT_GT(all.size(), 5u);
		EXPECT_EQ(all[5]->getId(), civilian->getId() + 1);
		EXPECT_GT(generator->getUnitIdCounter(), all.back()->getId());

		// What the squad knows of the new map: its start area and the ground level's lifts,
		// with what it sees from where it stands.
		int known = 0;
		for (int i = 0; i < battle().getTileCount(); ++i)
		{
			const MapTile *t = battle().getTile(i);
			const MapData *floor = t->partData(MapTile::FLOOR);
			const bool start = floor != nullptr
				&& (floor->getSpecialType() == BattleMapGenerator::START_AREA
					|| (t->getPosition().z == 1 && floor->isLift() && t->partData(MapTile::OBJECT) != nullptr));
			known += start ? 1 : 0;
			if (start)
			{
				ASSERT_TRUE(t->isDiscovered(2)) << t->getPosition();
			}
		}
		EXPECT_GT(known, 0);
	}
}

TEST_F(FollowUpStageTest, TheNewMapGetsEnginesOfItsSizeAndKeepsTheShadeWithoutOneOfItsOwn)
{
	firstStage(false);
	ASSERT_EQ(battle().getPathfinding()->getNodeCount(), 36u);
	nextStage("STR_TEST_STAGE").runFollowUpStage();
	EXPECT_EQ(battle().getTileCount(), 20 * 20 * 2);
	EXPECT_EQ(battle().getPathfinding()->getNodeCount(), 800u);
	EXPECT_EQ(battle().getGlobalShade(), 9);
	EXPECT_EQ(generator->getTerrain()->getName(), "KERUBASE");
}

TEST_F(FollowUpStageTest, AStageWithoutDeploymentOrTerrainIsAnExceptionNamingIt)
{
	for (const char *mission : {"STR_NO_SUCH_STAGE", "STR_TEST_NO_TERRAIN"})
	{
		SCOPED_TRACE(mission);
		firstStage(false);
		const std::string message = failure([&] { nextStage(mission).runFollowUpStage(); });
		EXPECT_NE(message.find(mission), std::string::npos) << message;
	}
}

TEST_F(FollowUpStageTest, NewUnitsTakeIdsAboveEveryUnitsEvenWhenASoldierComesLast)
{
	const std::vector<std::string> level(6, "......");
	BattleFixture::AsciiMap first{{level}, {{"STR_PALID_SOLDIER", {4, 4, 0}, Battlefield::SIDE_HOSTILE}}, {}};
	fixture->fromAscii(first);
	fixture->addSoldier(3, Position(1, 1, 0));
	nextStage("STR_TEST_STAGE").runFollowUpStage();
	EXPECT_EQ(generator->getUnitIdCounter(), CombatUnit::FIRST_RULE_UNIT_ID + 1);
}
