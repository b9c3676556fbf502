/*
 * Checks how soldiers, vehicles and equipment get into a battle, and who ends up holding what. The
 * tests stock a craft or the base, hand it to a BattleMapGenerator and then read back the battle's
 * units, the item list and the equipment tile where unclaimed gear lies. The fixture turns an
 * inventory or a pile into one string, so a single comparison covers types, sections, cells,
 * loaded clips and order. Mission type, shade, target base and options are set before the
 * generator call that uses them.
 */
#include <algorithm>
#include <map>
#include "GenerationTestSupport.h"
#include "Battlescape/CombatItem.h"
#include "Campaign/ItemStock.h"
#include "Campaign/LayoutEntry.h"
#include "Campaign/Soldier.h"
#include "Campaign/Vehicle.h"
#include "Engine/Options.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

struct SquadDeploymentTest : GenerationTest
{
	// Read when the fixture object is constructed, before the test body runs, so it holds the
	// value from before the test changed it.
	bool oldDisable = Options::disableAutoEquip;

	void TearDown() override
	{
		// The option is global, so a changed value would leak into later tests. GoogleTest runs
		// TearDown even after a failed ASSERT, which a reset at the end of a test body would miss.
		Options::disableAutoEquip = oldDisable;
		GenerationTest::TearDown();
	}
	/// A craft of the fixture's base with these soldiers aboard.
	Craft *crewed(const std::vector<int> &soldiers)
	{
		Base &home = fixture->base();
		// The id is one past the number of crafts in the base, so repeated calls give different
		// ids as long as none is taken off the list.
		auto *c = new Craft(rules().getCraft("STR_KESTREL"), &home, int(home.getCrafts()->size()) + 1);
		home.getCrafts()->push_back(c);
		for (int id : soldiers)
			fixture->soldier(id)->setCraft(c);
		return c;
	}
	// Gives null when that soldier is not in the battle. carried() dereferences its argument, so
	// check the unit count before chaining the two.
	CombatUnit *unitOf(int soldierId)
	{
		for (CombatUnit *u : battle().getUnits())
		{
			if (u->getSoldier() != nullptr && u->getSoldier()->getId() == soldierId)
				return u;
		}
		return nullptr;
	}
	/// What a unit carries, in its order: type@section[x,y], "+clip" for the loaded one.
	static std::string carried(const CombatUnit *u)
	{
		std::string out;
		for (const CombatItem *item : u->getInventory())
		{
			out += item->getRules()->getType() + "@" + item->getSlot()->getId();
			// Hands print without a cell; other sections add the item's x and y.
			if (item->getSlot()->getType() != RuleInventory::HAND)
				out += "[" + std::to_string(item->getSlotX()) + "," + std::to_string(item->getSlotY()) + "]";
			const CombatItem *clip = item->getAmmoItem();
			// An item that reports itself as its own ammunition gets no "+" part.
			if (clip != nullptr && clip != item)
				out += "+" + clip->getRules()->getType();
			// The space follows the last entry too, so expected strings end in one and an empty
			// inventory gives "".
			out += " ";
		}
		return out;
	}
	static std::string types(const std::vector<CombatItem *> &items)
	{
		std::string out;
		for (const CombatItem *item : items)
			out += item->getRules()->getType() + " ";
		return out;
	}
	/// Every item the battle lists, once; none twice.
	void expectListedOnce()
	{
		std::vector<CombatItem *> items = battle().getItems();
		// Sorting puts equal pointers side by side, where adjacent_find sees them. It works on a
		// copy, so the battle's own order is untouched.
		std::sort(items.begin(), items.end());
		EXPECT_EQ(std::adjacent_find(items.begin(), items.end()), items.end());
	}
};

/// A map of grass with squad nodes (rank 1) at the given cells.
BattleFixture::AsciiMap squadNodes(const std::vector<Position> &cells)
{
	// One level, eight cells by six. With no cells given, the map has no squad node at all, which
	// is how the tests leave a unit without a place.
	BattleFixture::AsciiMap map{{{"........", "........", "........", "........", "........", "........"}}, {}, {}};
	for (const Position &p : cells)
	{
		BattleFixture::NodePlacement n;
		n.position = p;
		n.rank = BattleMapGenerator::SQUAD_RANK;
		map.nodes.push_back(n);
	}
	return map;
}

}

TEST_F(SquadDeploymentTest, TheLayoutFirstThenTwoHandedOneHandedClipsAndTheRest)
{
	// Soldier 1 keeps a saved layout naming a sidearm on the belt; 3 and 4 have none.
	Craft *craft = crewed({1, 3, 4});
	fixture->soldier(1)->getEquipmentLayout()->push_back(new LayoutEntry("STR_SIDEARM", "STR_BELT", 0, 0, "NONE", -1));
	for (const auto &stock : std::map<std::string, int>{{"STR_CARBINE", 1}, {"STR_CARBINE_MAG", 4},
			 {"STR_FRAG_GRENADE", 2}, {"STR_SIDEARM", 2}, {"STR_SIDEARM_MAG", 2}})
		craft->getItems()->addItem(stock.first, stock.second);
	BattleMapGenerator &g = start("STR_UFO_GROUND_ASSAULT");
	g.buildEquipmentBattle(craft);

	// Fatal on purpose: the lookups below would pass a null unit to carried() if somebody were
	// missing.
	ASSERT_EQ(battle().getUnits().size(), 3u);
	// The layout gives only what it names; the ground's clips load the weapons, the laid
	// out one too.
	EXPECT_EQ(carried(unitOf(1)), "STR_SIDEARM@STR_BELT[0,0]+STR_SIDEARM_MAG ");
	// The two-handed weapon goes to the first without a layout, the one-handed one to the
	// next free hand; clips to the weapon's bearer, two at most; then the rest, one a type.
	EXPECT_EQ(carried(unitOf(3)), "STR_CARBINE@STR_RIGHT_HAND+STR_CARBINE_MAG STR_CARBINE_MAG@STR_BELT[0,0] "
								  "STR_CARBINE_MAG@STR_BELT[1,0] STR_FRAG_GRENADE@STR_BELT[2,0] ");
	// Two sidearm magazines were stocked; one went into soldier 1's laid out weapon and one into
	// this one, so no spare reaches this belt.
	EXPECT_EQ(carried(unitOf(4)), "STR_SIDEARM@STR_RIGHT_HAND+STR_SIDEARM_MAG STR_FRAG_GRENADE@STR_BELT[0,0] ");
	MapTile *equipment = g.getEquipmentTile();
	ASSERT_EQ(equipment, battle().getTile(0));
	// Of four carbine magazines one is loaded and two are spares on soldier 3's belt, the most a
	// bearer gets, so the fourth stays on the ground.
	EXPECT_EQ(types(equipment->getItems()), "STR_CARBINE_MAG ");
	for (const CombatItem *item : equipment->getItems())
		EXPECT_EQ(item->getSlot()->getId(), "STR_GROUND");
	for (const CombatUnit *u : battle().getUnits())
	{
		EXPECT_EQ(u->getTile(), equipment);
		EXPECT_FALSE(u->isVisibleFlag());
		for (const CombatItem *item : u->getInventory())
		{
			// A carried item has no tile, while those left in the pile sit in the ground section.
			EXPECT_EQ(item->getTile(), nullptr);
			EXPECT_TRUE(item->isPlayerProperty());
		}
	}
	// Everything made is listed once: 11 items; the craft keeps its cargo.
	EXPECT_EQ(battle().getItems().size(), 11u);
	expectListedOnce();
	// 1 + 4 + 2 + 2 + 2 = 11, the same as the number of items made: the battle gets its own and
	// the craft's stock is not drawn down.
	EXPECT_EQ(craft->getItems()->getTotalQuantity(), 11);
	EXPECT_EQ(battle().getSelectedUnit(), unitOf(1));
}

TEST_F(SquadDeploymentTest, FlaresGoOutAtShadeNineAndNothingAutomaticWhenTheOptionsSaySo)
{
	// Shades 8 and 9 sit on either side of the limit for flares. In the third case the dark would
	// allow a flare, but the option keeps everything on the ground. types() does not print loaded
	// clips, so a magazine inside the carbine does not show in the pile.
	const struct
	{
		int shade;
		bool disable;
		const char *soldier, *ground;
	} cases[] = {{8, false, "STR_CARBINE@STR_RIGHT_HAND+STR_CARBINE_MAG ", "STR_FLARE "},
		{9, false, "STR_CARBINE@STR_RIGHT_HAND+STR_CARBINE_MAG STR_FLARE@STR_BELT[0,0] ", ""},
		{15, true, "", "STR_CARBINE STR_FLARE "}};
	// Raised before use, so the cases take soldiers 21, 22 and 23, a different one each time.
	int crew = 20;
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.shade);
		Options::disableAutoEquip = c.disable;
		Craft *craft = crewed({++crew});
		craft->getItems()->addItem("STR_FLARE");
		craft->getItems()->addItem("STR_CARBINE");
		craft->getItems()->addItem("STR_CARBINE_MAG");
		BattleMapGenerator &g = start("STR_UFO_GROUND_ASSAULT");
		g.setGlobeShade(c.shade);
		g.buildEquipmentBattle(craft);
		ASSERT_EQ(battle().getUnits().size(), 1u);
		EXPECT_EQ(carried(battle().getUnits()[0]), c.soldier);
		EXPECT_EQ(types(g.getEquipmentTile()->getItems()), c.ground);
		expectListedOnce();
		// Takes the soldier off this case's craft before the next case makes another.
		fixture->soldier(crew)->setCraft(nullptr);
	}
}

TEST_F(SquadDeploymentTest, AWeaponInHandWithinTwoThirdsOfTheStrengthTheRestWithinAllOfIt)
{
	addRules("items:\n"
			 "  - {type: STR_TEST_GUN_19, weight: 19, battleType: 1, invWidth: 1, invHeight: 2}\n"
			 "  - {type: STR_TEST_GUN_20, weight: 20, battleType: 1, invWidth: 1, invHeight: 2}\n"
			 "  - {type: STR_TEST_LOAD_27, weight: 27, battleType: 9, invWidth: 1, invHeight: 1}\n"
			 "  - {type: STR_TEST_LOAD_28, weight: 28, battleType: 9, invWidth: 1, invHeight: 1}\n");
	// With strength 30, two thirds is 20: a gun of 19 goes in the hand and one of exactly 20 is
	// refused. The grenade weighs 3, so with a load of 27 it reaches 30 and fits, while 28 makes
	// 31 and does not. The last case has a gun light enough for the hand, but 19 + 27 = 46 is over
	// the total. An empty place means refused.
	const struct
	{
		const char *item, *load;
		const char *where;
	} cases[] = {{"STR_TEST_GUN_19", nullptr, "STR_RIGHT_HAND"}, {"STR_TEST_GUN_20", nullptr, ""},
		{"STR_FRAG_GRENADE", "STR_TEST_LOAD_27", "STR_BELT"}, {"STR_FRAG_GRENADE", "STR_TEST_LOAD_28", ""},
		{"STR_TEST_GUN_19", "STR_TEST_LOAD_27", ""}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::string(c.item) + " " + (c.load != nullptr ? c.load : ""));
		fixture->fromAscii(squadNodes({}));
		CombatUnit *soldier = fixture->addSoldier(1, Position(1, 1, 0));
		// The weights in the table are chosen for exactly this strength and an unburdened soldier,
		// so the case stops here if either differs.
		ASSERT_EQ(soldier->getStats().strength, 30);
		ASSERT_EQ(soldier->getCarriedWeight(), 0);
		if (c.load != nullptr)
			fixture->addItem(c.load, soldier, "STR_BACK_PACK", 0, 0);
		generator = std::make_unique<BattleMapGenerator>(rules(), campaign(), &fixture->pack());
		auto *item = new CombatItem(rules().getItem(c.item), battle().getItemIdCounter());
		const bool placed = generator->autoEquip(item, soldier, false);
		// Compares the result with whether the expected section is a non-empty string.
		EXPECT_EQ(placed, *c.where != 0);
		if (placed)
		{
			EXPECT_EQ(item->getOwner(), soldier);
			EXPECT_EQ(item->getSlot()->getId(), c.where);
			// On success autoEquip has added the item to the battle's list, so the test must not
			// delete it. A refused item still belongs to the test, hence the delete below.
			EXPECT_EQ(battle().getItems().back(), item);
		}
		else
			delete item;
	}
}

TEST_F(SquadDeploymentTest, ABaseDefenceTakesTheFitAndTheStoresButNotTheWoundedTheAbsentOrTheCargo)
{
	Base &home = fixture->base();
	auto *away = new Craft(rules().getCraft("STR_KESTREL"), &home, 1);
	away->setStatus("STR_OUT");
	away->getItems()->addItem("STR_SIDEARM", 3);
	auto *docked = new Craft(rules().getCraft("STR_KESTREL"), &home, 2);
	docked->setStatus("STR_READY");
	docked->getItems()->addItem("STR_FRAG_GRENADE", 2);
	home.getCrafts()->push_back(away);
	home.getCrafts()->push_back(docked);
	// One soldier for each reason to stay or fight: fit without a craft, wounded, fit but aboard
	// the craft that is out, fit aboard the docked one, and wounded aboard the docked one.
	const struct
	{
		int id;
		int wounds;
		Craft *craft;
		bool fights;
	} soldiers[] = {{1, 0, nullptr, true}, {3, 5, nullptr, false}, {4, 0, away, false}, {5, 0, docked, true},
		{6, 1, docked, false}};
	for (const auto &s : soldiers)
	{
		fixture->soldier(s.id)->setWoundRecovery(s.wounds);
		fixture->soldier(s.id)->setCraft(s.craft);
	}
	// Stores: what can be fought with goes; corpses, craft arms and unresearched items stay.
	home.getItems()->addItem("STR_CARBINE", 2);
	home.getItems()->addItem("STR_KERU_CORPSE", 1);
	home.getItems()->addItem("STR_ION_PISTOL", 1);
	home.getItems()->addItem("STR_LANCE_MISSILE", 4);

	// Five nodes for five soldiers, so those left out are missing because of the rules and not for
	// want of room.
	fixture->fromAscii(squadNodes({{1, 1, 0}, {3, 1, 0}, {5, 1, 0}, {1, 3, 0}, {3, 3, 0}}));
	battle().setMissionType("STR_BASE_DEFENSE");
	generator = std::make_unique<BattleMapGenerator>(rules(), campaign(), &fixture->pack());
	generator->setTargetBase(&home);
	generator->deploySquad();

	std::vector<int> fighting;
	for (const CombatUnit *u : battle().getUnits())
		fighting.push_back(u->getSoldier()->getId());
	EXPECT_EQ(fighting, (std::vector<int>{1, 5}));
	for (const CombatUnit *u : battle().getUnits())
	{
		bool onNode = false;
		for (const RouteNode *n : battle().getNodes())
			onNode = onNode || n->getPosition() == u->getPosition();
		EXPECT_TRUE(onNode) << u->getPosition();
		// Position and tile differ here: the units stand on their nodes, yet their tile is the
		// shared equipment tile.
		EXPECT_EQ(u->getTile(), generator->getEquipmentTile());
	}
	EXPECT_EQ(home.getItems()->getItem("STR_CARBINE"), 0);
	EXPECT_EQ(home.getItems()->getItem("STR_KERU_CORPSE"), 1);
	EXPECT_EQ(home.getItems()->getItem("STR_ION_PISTOL"), 1);
	EXPECT_EQ(home.getItems()->getItem("STR_LANCE_MISSILE"), 4);
	// The docked craft's cargo is copied, the craft keeps it; the away craft's stays away.
	EXPECT_EQ(docked->getItems()->getItem("STR_FRAG_GRENADE"), 2);
	// Counting by type and comparing whole maps also catches unwanted extras, such as the away
	// craft's three sidearms or the corpse.
	std::map<std::string, int> made;
	for (const CombatItem *item : battle().getItems())
		++made[item->getRules()->getType()];
	EXPECT_EQ(made, (std::map<std::string, int>{{"STR_CARBINE", 2}, {"STR_FRAG_GRENADE", 2}}));
	expectListedOnce();
	for (const auto &s : soldiers)
		fixture->soldier(s.id)->setCraft(nullptr);
}

TEST_F(SquadDeploymentTest, WithoutATileForTheEquipmentNoItemsAreMadeAndTheStoresStay)
{
	// No squad node: a base defence places nobody beside nobody.
	Base &home = fixture->base();
	fixture->soldier(1);
	home.getItems()->addItem("STR_CARBINE", 2);
	fixture->fromAscii(squadNodes({}));
	battle().setMissionType("STR_BASE_DEFENSE");
	// Created before the deployment so that it can catch the message checked at the end.
	MapGenLog log;
	generator = std::make_unique<BattleMapGenerator>(rules(), campaign(), &fixture->pack());
	generator->setTargetBase(&home);
	generator->deploySquad();
	EXPECT_TRUE(battle().getUnits().empty());
	EXPECT_TRUE(battle().getItems().empty());
	EXPECT_EQ(generator->getEquipmentTile(), nullptr);
	// The carbines must not leave the stores when there is no tile to put them on, or they would
	// be lost to the base.
	EXPECT_EQ(home.getItems()->getItem("STR_CARBINE"), 2);
	EXPECT_NE(log.text().find("none is brought"), std::string::npos) << log.text();
}

TEST_F(SquadDeploymentTest, AVehicleIsArmedWithItsRoundsEvenWhenSoldiersTakeNothingAutomatically)
{
	Options::disableAutoEquip = true;
	// A vehicle's ammo of -1 turns into a clip of 255 rounds; other counts, such as 30, carry over
	// unchanged.
	const struct
	{
		int ammo, rounds;
	} cases[] = {{30, 30}, {-1, 255}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.ammo);
		// A new map for each case, because its single node is used up by the first vehicle.
		fixture->fromAscii(squadNodes({{2, 2, 0}}));
		generator = std::make_unique<BattleMapGenerator>(rules(), campaign(), &fixture->pack());
		Vehicle rover(rules().getItem("STR_ROVER_CANNON"), c.ammo, 4);
		CombatUnit *tank = generator->addVehicleUnit(&rover);
		ASSERT_NE(tank, nullptr);
		EXPECT_EQ(tank->getPosition(), Position(2, 2, 0));
		CombatItem *gun = tank->getItem("STR_RIGHT_HAND");
		ASSERT_NE(gun, nullptr);
		EXPECT_EQ(gun->getRules()->getType(), "STR_ROVER_CANNON");
		ASSERT_NE(gun->getAmmoItem(), nullptr);
		EXPECT_EQ(gun->getAmmoItem()->getRules()->getType(), "STR_ROVER_SHELLS");
		EXPECT_EQ(gun->getAmmoItem()->getAmmoQuantity(), c.rounds);
		EXPECT_EQ(tank->getTurretType(), rules().getItem("STR_ROVER_CANNON")->getTurretType());
		// The cannon and its shells are two separate items in the battle's list.
		EXPECT_EQ(battle().getItems().size(), 2u);
		// A second finds no node: no unit and no items.
		EXPECT_EQ(generator->addVehicleUnit(&rover), nullptr);
		EXPECT_EQ(battle().getUnits().size(), 1u);
		EXPECT_EQ(battle().getItems().size(), 2u);
	}
}
