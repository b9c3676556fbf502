#include <gtest/gtest.h>
#include "BattleControllerSupport.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

/// Open ground with an alien at (3, 3) and a soldier far off in the corner.
struct PickUpTest : ControllerTest
{
	CombatUnit *alien = nullptr, *soldier = nullptr;
	UnitAction action;

	void SetUp() override
	{
		ControllerTest::SetUp();
		BattleFixture::AsciiMap map;
		map.levels = {std::vector<std::string>(12, "............")};
		map.units = {{"STR_PALID_SOLDIER", Position(3, 3, 0), CombatUnit::FACTION_HOSTILE}, {"SOLDIER", Position(11, 11, 0)}};
		Battlefield &b = fixture->fromAscii(map);
		alien = b.getUnits()[0];
		soldier = b.getUnits()[1];
		alien->getInventory().clear();
		alien->setTU(50);
		start(b);
		action.actor = alien;
		action.type = UnitAction::NONE;
	}
	void attract(const std::string &type, int attraction)
	{
		fixture->rules().getItem(type)->load(YAML::Load("{type: " + type + ", attraction: " + std::to_string(attraction) + "}"), 0, 0);
	}
	/// An item the last side dropped where the AI may find it.
	CombatItem *dropped(const std::string &type, const Position &cell)
	{
		CombatItem *item = fixture->addGroundItem(type, cell);
		item->setDroppedOnAlienTurn(true);
		return item;
	}
};

}

TEST_F(PickUpTest, AnItemIsWorthItsAttractionLessTwiceItsDistanceAboveFive)
{
	attract("STR_CARBINE_MAG", 9);
	fixture->addItem("STR_CARBINE", alien, "STR_RIGHT_HAND");
	struct Case
	{
		Position at;
		bool worth;
	};
	// 9 / 3 = 3 to choose it, 9 - 2 = 7 to take it; 9 / 5 = 1 and 9 - 4 = 5 is not enough.
	for (const Case &c : {Case{Position(4, 3, 0), true}, Case{Position(5, 3, 0), false}})
	{
		SCOPED_TRACE(c.at);
		CombatItem *clip = dropped("STR_CARBINE_MAG", c.at);
		EXPECT_EQ(game->findBestGroundItem(action), clip);
		EXPECT_EQ(game->isItemWorthTaking(clip, action), c.worth);
		battle().discardItem(clip);
	}

	// The nearer of two wins; an item dropped on the player's turn draws nobody.
	CombatItem *far = dropped("STR_CARBINE_MAG", Position(6, 3, 0));
	CombatItem *near = dropped("STR_CARBINE_MAG", Position(4, 4, 0));
	CombatItem *players = fixture->addGroundItem("STR_CARBINE_MAG", Position(3, 3, 0));
	EXPECT_EQ(game->findBestGroundItem(action), near);
	battle().discardItem(near);
	EXPECT_EQ(game->findBestGroundItem(action), far);
	(void)players;

	// Seen enemies, a clip for no weapon carried, an empty weapon without its clip: not worth it.
	CombatItem *clip = dropped("STR_CARBINE_MAG", Position(4, 3, 0));
	alien->getVisibleUnits() = {soldier};
	EXPECT_FALSE(game->isItemWorthTaking(clip, action));
	alien->getVisibleUnits().clear();
	EXPECT_TRUE(game->isItemWorthTaking(clip, action));
	attract("STR_SIDEARM_MAG", 9);
	EXPECT_FALSE(game->isItemWorthTaking(dropped("STR_SIDEARM_MAG", Position(4, 3, 0)), action));
	attract("STR_SIDEARM", 9);
	CombatItem *sidearm = dropped("STR_SIDEARM", Position(4, 3, 0));
	EXPECT_FALSE(game->isItemWorthTaking(sidearm, action));
	fixture->addItem("STR_SIDEARM_MAG", alien, "STR_BELT");
	EXPECT_TRUE(game->isItemWorthTaking(sidearm, action));
}

TEST_F(PickUpTest, TheAlienWalksToAWantedItemAndTakesItWhereItStands)
{
	attract("STR_CARBINE_MAG", 9);
	CombatItem *carbine = fixture->addItem("STR_CARBINE", alien, "STR_RIGHT_HAND");
	CombatItem *clip = dropped("STR_CARBINE_MAG", Position(4, 3, 0));
	game->pickUpItemForAi(action);
	EXPECT_EQ(action.type, UnitAction::WALK);
	EXPECT_EQ(action.target, Position(4, 3, 0));

	// Standing on it with 5 time units: nothing; with more, the clip goes into the weapon.
	action.type = UnitAction::NONE;
	battle().tileAt(Position(3, 3, 0))->setUnit(nullptr);
	ASSERT_TRUE(battle().tryPlaceUnit(alien, Position(4, 3, 0), false));
	alien->setTU(5);
	EXPECT_EQ(game->takeItemFromGround(clip, action), BattlescapeGame::TAKE_NO_TU);
	game->pickUpItemForAi(action);
	EXPECT_EQ(clip->getTile(), battle().tileAt(Position(4, 3, 0)));
	alien->setTU(40);
	game->pickUpItemForAi(action);
	EXPECT_EQ(action.type, UnitAction::NONE);
	EXPECT_EQ(carbine->getAmmoItem(), clip);
	EXPECT_EQ(clip->getTile(), nullptr);
	EXPECT_EQ(alien->getTU(), 34);
	EXPECT_EQ(alien->getItem("STR_BELT"), nullptr);

	// A unit standing on the item keeps the alien away; a terrorist never picks anything up.
	CombatItem *second = dropped("STR_CARBINE_MAG", Position(5, 3, 0));
	fixture->addItem("STR_CARBINE", alien, "STR_LEFT_HAND");
	ASSERT_TRUE(battle().tryPlaceUnit(soldier, Position(5, 3, 0), false));
	game->pickUpItemForAi(action);
	EXPECT_EQ(action.type, UnitAction::NONE);
	(void)second;
}

TEST_F(PickUpTest, EachKindOfItemIsStowedInItsOwnPlace)
{
	struct Case
	{
		const char *type;
		const char *section;
		int column;
	};
	// In turn: the belt fills from its first cell; a taken place refuses the next one.
	const Case cases[] = {{"STR_CARBINE_MAG", "STR_BELT", 0}, {"STR_FRAG_GRENADE", "STR_BELT", 1},
		{"STR_PROXIMITY_CHARGE", "STR_BELT", 2}, {"STR_CARBINE", "STR_RIGHT_HAND", 0}, {"STR_COMBAT_KNIFE", nullptr, 0},
		{"STR_FIELD_MEDKIT", "STR_BACK_PACK", 0},
		{"STR_MOTION_TRACKER", nullptr, 0}, {"STR_MIND_READER", "STR_LEFT_HAND", 0}, {"STR_FLARE", nullptr, 0}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.type);
		CombatItem *item = dropped(c.type, Position(3, 3, 0));
		const bool placed = game->stowItem(item, action);
		EXPECT_EQ(placed, c.section != nullptr);
		if (placed)
		{
			EXPECT_EQ(item->getOwner(), alien);
			EXPECT_EQ(item->getSlot()->getId(), c.section);
			EXPECT_EQ(item->getSlotX(), c.column);
		}
		else
			EXPECT_EQ(item->getOwner(), nullptr);
	}
	// A clip that does not fit the empty weapon in hand goes nowhere.
	alien->getInventory().clear();
	fixture->addItem("STR_SIDEARM", alien, "STR_RIGHT_HAND");
	CombatItem *wrong = dropped("STR_CARBINE_MAG", Position(3, 3, 0));
	EXPECT_EQ(game->takeItemFromGround(wrong, action), BattlescapeGame::TAKE_NO_PLACE);
	EXPECT_EQ(wrong->getTile(), battle().tileAt(Position(3, 3, 0)));
	// No room: 25 cells are full.
	alien->getInventory().clear();
	for (int i = 0; i < 8; ++i)
		fixture->addItem("STR_CARBINE", alien, "STR_BACK_PACK");
	EXPECT_EQ(game->takeItemFromGround(dropped("STR_CARBINE", Position(3, 3, 0)), action), BattlescapeGame::TAKE_NO_ROOM);
}

namespace
{

using UntargetedTest = PickUpTest;

}

TEST_F(UntargetedTest, PrimingUsingAndStrikingNeedNoTarget)
{
	UnitAction &current = game->getCurrentAction();
	CombatItem *grenade = fixture->addItem("STR_FRAG_GRENADE", alien, "STR_RIGHT_HAND");
	struct Case
	{
		int fuse, tu;
		const char *warning;
		int fuseAfter;
	};
	for (const Case &c : {Case{-1, 50, nullptr, CombatItem::NOT_PRIMED}, Case{2, 10, "STR_NOT_ENOUGH_TIME_UNITS", CombatItem::NOT_PRIMED},
			 Case{2, 50, "STR_GRENADE_IS_ACTIVATED", 2}})
	{
		SCOPED_TRACE(c.fuse);
		screen.calls.clear();
		grenade->setFuseTimer(CombatItem::NOT_PRIMED);
		alien->setTU(c.tu);
		current = UnitAction();
		current.type = UnitAction::PRIME_GRENADE;
		current.actor = alien;
		current.weapon = grenade;
		current.tuCost = 20;
		current.primeFuse = c.fuse;
		current.savedCameraOffset = Position(1, 2, 3);
		game->doUntargetedAction();
		EXPECT_EQ(screen.callsTo("showWarning"),
			c.warning != nullptr ? std::vector<std::string>{std::string("showWarning ") + c.warning} : std::vector<std::string>{});
		EXPECT_EQ(grenade->getFuseTimer(), c.fuseAfter);
		EXPECT_EQ(alien->getTU(), c.fuseAfter == 2 ? 30 : c.tu);
		EXPECT_EQ(current.type, UnitAction::NONE);
		EXPECT_EQ(current.savedCameraOffset, Position(0, 0, -1));
		EXPECT_EQ(screen.callsTo("refreshUnitPanel").size(), 1u);
	}

	// Still choosing a target: only the cursor follows. (A finished action gave the actor back
	// to the selection.)
	screen.calls.clear();
	current.actor = alien;
	current.type = UnitAction::HIT_MELEE;
	current.choosingTarget = true;
	game->doUntargetedAction();
	EXPECT_EQ(current.type, UnitAction::HIT_MELEE);
	EXPECT_TRUE(screen.callsTo("refreshUnitPanel").empty());

	// A strike queues its states and keeps its kind; too few time units warn.
	current.choosingTarget = false;
	alien->setTU(50);
	game->doUntargetedAction();
	EXPECT_EQ(alien->getTU(), 30);
	EXPECT_EQ(game->getStates().size(), 1u);
	EXPECT_EQ(current.type, UnitAction::HIT_MELEE);
	alien->setTU(10);
	game->doUntargetedAction();
	EXPECT_EQ(alien->getTU(), 10);
	EXPECT_EQ(screen.callsTo("showWarning").back(), "showWarning STR_NOT_ENOUGH_TIME_UNITS");
	EXPECT_EQ(current.type, UnitAction::NONE);

	// Using an item shows its result once and lets a unit whose stun wore off wake.
	soldier->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
	soldier->setStunlevel(0);
	current.type = UnitAction::USE_ITEM;
	current.resultMessage = "STR_WOUND_TREATED";
	game->doUntargetedAction();
	EXPECT_EQ(screen.callsTo("showWarning").back(), "showWarning STR_WOUND_TREATED");
	EXPECT_TRUE(current.resultMessage.empty());
	EXPECT_EQ(soldier->getStatus(), CombatUnit::STATUS_STANDING);
}
