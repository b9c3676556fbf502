/*
 * Checks the map that buildEquipmentBattle makes for a craft: a single row, one level high, with
 * one floorless cell for each soldier aboard. The tests first put a fresh battle and generator in
 * place with start, then man the craft and build, and read the result back from the battle and the
 * craft.
 */
#include "GenerationTestSupport.h"
#include "Campaign/Soldier.h"

using namespace Orvane;

namespace
{

struct EquipmentBattleTest : GenerationTest
{
	/// A craft of the fixture's base with that many of the base's soldiers aboard, and as
	/// many more who stay home.
	Craft *crewed(const std::string &type, int crew)
	{
		Base &home = fixture->base();
		auto *c = new Craft(rules().getCraft(type), &home, int(home.getCrafts()->size()) + 1);
		home.getCrafts()->push_back(c);
		const int first = int(home.getSoldiers()->size()) + 1;
		// Soldiers alternate between aboard and at home: crew 3 makes six, and steps 0, 2 and 4
		// join the craft.
		for (int i = 0; i < 2 * crew; ++i)
		{
			Soldier *s = fixture->soldier(first + i);
			s->setCraft(i % 2 == 0 ? c : nullptr);
		}
		return c;
	}
};

}

TEST_F(EquipmentBattleTest, OneStartAreaCellPerSoldierAboardAndNothingLeftOfTheRecordAfter)
{
	const struct
	{
		const char *craft;
		int crew, width;
	} cases[] = {{"STR_KESTREL", 3, 3}, {"STR_KESTREL", 0, 0}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::string(c.craft) + " " + std::to_string(c.crew));
		BattleMapGenerator &g = start("STR_UFO_GROUND_ASSAULT");
		Craft *craft = crewed(c.craft, c.crew);
		// A speed other than 0 shows that the build itself stops the craft.
		craft->setSpeed(100);
		g.buildEquipmentBattle(craft);
		EXPECT_TRUE(g.getSquadOnly());
		EXPECT_TRUE(craft->isInBattlescape());
		EXPECT_EQ(craft->getSpeed(), 0);
		EXPECT_EQ(battle().getWidth(), c.width);
		EXPECT_EQ(battle().getLength(), 1);
		EXPECT_EQ(battle().getHeight(), 1);
		EXPECT_EQ(battle().getTileCount(), c.width);
		EXPECT_TRUE(battle().getMapDataSets().empty());
		for (int i = 0; i < battle().getTileCount(); ++i)
			EXPECT_EQ(battle().getTile(i)->partData(MapTile::FLOOR), nullptr);
	}
}

TEST_F(EquipmentBattleTest, ACraftThatCarriesNoSoldiersGivesAMapWithoutCells)
{
	RuleCraft carrier("STR_TEST_CARRIER");
	Base &home = fixture->base();
	Craft craft(&carrier, &home, 9);
	fixture->soldier(40)->setCraft(&craft);
	BattleMapGenerator &g = start("STR_UFO_GROUND_ASSAULT");
	g.buildEquipmentBattle(&craft);
	EXPECT_EQ(battle().getTileCount(), 0);
	EXPECT_TRUE(battle().getUnits().empty());
	// The craft is a local of this test, so the fixture's soldier must not keep a pointer to it.
	fixture->soldier(40)->setCraft(nullptr);
}
