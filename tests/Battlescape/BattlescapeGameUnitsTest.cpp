/*
 * Checks how the controller replaces one unit with another, first through direct convertUnit()
 * calls and then through an end of turn, where a burning crate is followed down to its remains as
 * well. The direct tests use small flat maps whose unit order is chosen to make the expected ids
 * meaningful. A conversion that fails must leave the victim untouched, which is why the same
 * soldier can be converted later in the same test.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "BattleControllerSupport.h"
#include "Rules/MapData.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleArmor.h"
#include "fixtures/UrbanTerrain.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleUnit.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

struct ConversionTest : ControllerTest
{
	// The alien is placed between the two soldiers on purpose: the greatest id then belongs to the
	// middle unit, not to the last one.
	Battlefield &open()
	{
		BattleFixture::AsciiMap map;
		map.levels = {std::vector<std::string>(8, "........")};
		map.units = {{"SOLDIER", Position(3, 3, 0)}, {"STR_PALID_SOLDIER", Position(6, 6, 0), CombatUnit::FACTION_HOSTILE},
			{"SOLDIER", Position(1, 1, 0)}};
		return fixture->fromAscii(map);
	}
	// Compares pointers, so another item of the same type does not count.
	bool inBattle(const CombatItem *item)
	{
		const std::vector<CombatItem *> &items = battle().getItems();
		return std::find(items.begin(), items.end(), item) != items.end();
	}
};

}

TEST_F(ConversionTest, AVictimTurnsIntoAnArmedHostileUnitWithAFreshId)
{
	fixture->rules().getArmor("STR_HUSK_ARMOR")->load(YAML::Load("{type: STR_HUSK_ARMOR, frontArmor: 7, sideArmor: 5}"));
	for (int difficulty : {0, 1})
	{
		SCOPED_TRACE(difficulty);
		Battlefield &b = open();
		// Rules are set again after start() to bring in the difficulty under test.
		start(b).setRules(&fixture->rules(), difficulty);
		CombatUnit *victim = b.tileAt(Position(3, 3, 0))->getUnit();
		CombatItem *carbine = fixture->addItem("STR_CARBINE", victim, "STR_RIGHT_HAND");
		// The greatest id is not the last unit's.
		ASSERT_GT(b.getUnits()[1]->getId(), b.getUnits().back()->getId());
		// One above the greatest id in the battle. Counting on from the last unit would give a
		// different number here.
		const int nextId = b.getUnits()[1]->getId() + 1;

		CombatUnit *born = game->convertUnit(victim, "STR_HUSK");
		ASSERT_NE(born, nullptr);
		EXPECT_EQ(born->getId(), nextId);
		EXPECT_EQ(born->getType(), "STR_HUSK");
		EXPECT_EQ(born->getFaction(), CombatUnit::FACTION_HOSTILE);
		EXPECT_EQ(b.getUnits().back(), born);
		// Difficulty 0 halves the armour and rounds down, 7 to 3 and 5 to 2; difficulty 1 leaves
		// it whole.
		EXPECT_EQ(born->getArmor(CombatUnit::SIDE_FRONT), difficulty == 0 ? 3 : 7);
		EXPECT_EQ(born->getArmor(CombatUnit::SIDE_LEFT), difficulty == 0 ? 2 : 5);
		EXPECT_EQ(born->getPosition(), Position(3, 3, 0));
		EXPECT_EQ(b.tileAt(Position(3, 3, 0))->getUnit(), born);
		EXPECT_EQ(born->getDirection(), 3);
		EXPECT_EQ(born->getTU(), 0);
		EXPECT_TRUE(born->isVisibleFlag());
		CombatItem *weapon = born->getItem("STR_RIGHT_HAND");
		ASSERT_NE(weapon, nullptr);
		EXPECT_EQ(weapon->getRules()->getType(), "HUSK_WEAPON");
		EXPECT_TRUE(inBattle(weapon));

		// The victim stays in the unit list but is dead, off the map and empty-handed. Its carbine
		// lies on the tile and still remembers who carried it.
		EXPECT_EQ(victim->getStatus(), CombatUnit::STATUS_DEAD);
		EXPECT_EQ(victim->getHealth(), 0);
		EXPECT_EQ(victim->getTile(), nullptr);
		EXPECT_TRUE(victim->getInventory().empty());
		EXPECT_EQ(carbine->getTile(), b.tileAt(Position(3, 3, 0)));
		EXPECT_EQ(carbine->getOwner(), nullptr);
		EXPECT_EQ(carbine->getPreviousOwner(), victim);
	}
}

TEST_F(ConversionTest, AMissingRuleStopsTheConversionOrLeavesTheNewUnitUnarmed)
{
	// Only soldiers: the id is the first of the rule-made units.
	BattleFixture::AsciiMap map;
	map.levels = {std::vector<std::string>(4, "....")};
	map.units = {{"SOLDIER", Position(1, 1, 0)}, {"SOLDIER", Position(2, 2, 0)}};
	Battlefield &b = fixture->fromAscii(map);
	start(b);
	CombatUnit *first = b.getUnits()[0];
	EXPECT_EQ(game->convertUnit(first, "STR_NO_SUCH_UNIT"), nullptr);
	RuleUnit *husk = fixture->rules().getUnit("STR_HUSK");
	husk->load(YAML::Load("{type: STR_HUSK, armor: STR_NO_SUCH_ARMOR}"), 0);
	// The unit rule exists but its armour does not. This has to be noticed before the soldier is
	// changed, as the next two checks show.
	EXPECT_EQ(game->convertUnit(first, "STR_HUSK"), nullptr);
	EXPECT_EQ(first->getStatus(), CombatUnit::STATUS_STANDING);
	EXPECT_EQ(b.getUnits().size(), 2u);

	// Names the valid armour again, because the load above replaced it. The unknown race costs the
	// new unit its weapon but does not stop the conversion.
	husk->load(YAML::Load("{type: STR_HUSK, armor: STR_HUSK_ARMOR, race: STR_NOBODY}"), 0);
	CombatUnit *born = game->convertUnit(first, "STR_HUSK");
	ASSERT_NE(born, nullptr);
	// With only soldiers present the id starts at this constant instead of following theirs.
	EXPECT_EQ(born->getId(), CombatUnit::FIRST_RULE_UNIT_ID);
	EXPECT_TRUE(born->getInventory().empty());
	EXPECT_EQ(first->getStatus(), CombatUnit::STATUS_DEAD);
}

TEST_F(ConversionTest, OnTheStandardBattleTheCrateBurnsDownAndAMarkedSoldierTurnsAtTheEndOfTurn)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	const Position crate(1, 6, 0);
	const MapData *remains = fixture->rules().getMapDataSet("URBAN")->getRecord(Fixtures::Urban::REMAINS);
	b.tileAt(crate)->setFire(3);
	b.tileAt(crate)->setSmoke(10);
	CombatUnit *soldier = b.getUnits()[0];
	ASSERT_EQ(soldier->getOriginalFaction(), CombatUnit::FACTION_PLAYER);
	// These two values are all that marks the soldier; the end of turn does the rest without a
	// direct convertUnit() call.
	soldier->setSpecab(3);
	soldier->setSpawnUnit("STR_HUSK");
	int nextId = 0;
	// Taken before the turn ends, since the new unit would raise the maximum itself.
	for (const CombatUnit *unit : b.getUnits())
		nextId = std::max(nextId, unit->getId() + 1);

	g.requestEndTurn();
	CombatUnit *husk = b.getUnits().back();
	EXPECT_EQ(husk->getType(), "STR_HUSK");
	EXPECT_EQ(husk->getId(), nextId);
	EXPECT_EQ(husk->getPosition(), soldier->getPosition());
	ASSERT_NE(husk->getItem("STR_RIGHT_HAND"), nullptr);
	EXPECT_EQ(husk->getItem("STR_RIGHT_HAND")->getRules()->getType(), "HUSK_WEAPON");
	EXPECT_TRUE(soldier->isOutOfPlay());

	// The turn ended above starts the first round, so the fire of 3 reads 2, 1 and 0 on the
	// player's next three turns.
	for (int fire : {2, 1, 0})
	{
		SCOPED_TRACE(fire);
		ASSERT_GE(runUntilSide(Battlefield::SIDE_PLAYER), 0);
		EXPECT_EQ(b.tileAt(crate)->getFire(), fire);
		// No further turn is ended at 0, so the remains must be there as soon as the fire is out.
		if (fire > 0)
			g.requestEndTurn();
	}
	EXPECT_EQ(b.tileAt(crate)->partData(MapTile::OBJECT), remains);
}
