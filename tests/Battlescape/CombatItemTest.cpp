/*
 * Checks a battle's items and route nodes through their public answers: ids and starting values,
 * loading clips, the inventory cells an item covers, changes of owner, and records. Each item test
 * starts with a fresh small battle, makes its items through the fixture and compares what they
 * report after every call. The record tests dump a saved node to text and parse it again before
 * loading it into a second object, so the values travel as they would through a file. Values that
 * do not convert must raise an Exception.
 */
#include <gtest/gtest.h>
#include "BattleTestSupport.h"
#include "Engine/Exception.h"
#include "Battlescape/RouteNode.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"

using namespace Orvane;

namespace
{

// Gives each test a new battle of 4 by 4 cells on one level. The base SetUp has to run first,
// because the battle is made through fixture.
struct ItemTest : BattleTest
{
	Battlefield *b = nullptr;

	void SetUp() override
	{
		BattleTest::SetUp();
		b = &fixture->newBattle(4, 4, 1);
	}
	// The item starts without an owner and without a section; a test that needs either sets it
	// afterwards.
	CombatItem *make(const std::string &type) { return fixture->addItem(type, nullptr, ""); }
	RuleInventory *slot(const std::string &id) { return fixture->rules().getInventory(id); }
};

}

TEST_F(ItemTest, IdsComeFromTheBattlesCounter)
{
	*b->getItemIdCounter() = 7;
	EXPECT_EQ(make("STR_FLARE")->getId(), 7);
	EXPECT_EQ(make("STR_FLARE")->getId(), 8);
	EXPECT_EQ(make("STR_FLARE")->getId(), 9);
	EXPECT_EQ(*b->getItemIdCounter(), 10);
	int counter = 3;
	// An item built without rules still takes its id from whichever counter it is handed, and
	// reports no ammunition.
	CombatItem none(nullptr, &counter);
	EXPECT_EQ(none.getId(), 3);
	EXPECT_EQ(counter, 4);
	EXPECT_EQ(none.getAmmoItem(), nullptr);
}

TEST_F(ItemTest, NewItemsTakeTheirRulesValues)
{
	CombatItem *mag = make("STR_CARBINE_MAG");
	EXPECT_EQ(mag->getAmmoQuantity(), 20);
	EXPECT_EQ(mag->getFuseTimer(), CombatItem::NOT_PRIMED);
	CombatItem *medikit = make("STR_FIELD_MEDKIT");
	EXPECT_EQ(medikit->getPainKillerQuantity(), 10);
	EXPECT_EQ(medikit->getHealQuantity(), 10);
	EXPECT_EQ(medikit->getStimulantQuantity(), 6);
	CombatItem *carbine = make("STR_CARBINE");
	EXPECT_EQ(carbine->getAmmoItem(), nullptr);
	EXPECT_EQ(carbine->getAmmoQuantity(), 0);
	// Weapons with no ammunition of their own fire from themselves.
	CombatItem *beam = make("STR_BEAM_RIFLE");
	EXPECT_EQ(beam->getAmmoItem(), beam);
	// The stored count is -1, yet getAmmoQuantity answers 255 for such a weapon, and still does
	// after 3 is stored. Code that needs the stored number has to use the raw getter.
	EXPECT_EQ(beam->getAmmoQuantityRaw(), -1);
	EXPECT_EQ(beam->getAmmoQuantity(), 255);
	beam->setAmmoQuantity(3);
	EXPECT_EQ(beam->getAmmoQuantity(), 255);
	CombatItem *jaws = make("GNASHER_WEAPON");
	EXPECT_EQ(jaws->getAmmoItem(), jaws);
	CombatItem *knife = make("STR_COMBAT_KNIFE");
	EXPECT_EQ(knife->getAmmoItem(), knife);
}

TEST_F(ItemTest, LoadingClips)
{
	CombatItem *carbine = make("STR_CARBINE"), *mag = make("STR_CARBINE_MAG"), *other = make("STR_SIDEARM_MAG");
	// The three outcomes in order: a clip of the wrong type is refused, a fitting one is loaded,
	// and a second fitting one is turned away while the first stays in place.
	EXPECT_EQ(carbine->setAmmoItem(other), CombatItem::AMMO_REFUSED);
	EXPECT_EQ(carbine->setAmmoItem(mag), CombatItem::AMMO_LOADED);
	EXPECT_EQ(carbine->getAmmoItem(), mag);
	EXPECT_EQ(carbine->setAmmoItem(make("STR_CARBINE_MAG")), CombatItem::AMMO_ALREADY_LOADED);
	EXPECT_EQ(carbine->getAmmoItem(), mag);
	// Unloading reports AMMO_LOADED even when the weapon is already empty, so the result does not
	// tell whether a clip came out.
	EXPECT_EQ(carbine->setAmmoItem(nullptr), CombatItem::AMMO_LOADED);
	EXPECT_EQ(carbine->setAmmoItem(nullptr), CombatItem::AMMO_LOADED);
	EXPECT_EQ(carbine->getAmmoItem(), nullptr);
	// Either of the tube's rockets; a clip keeps its rounds.
	CombatItem *tube = make("STR_ROCKET_TUBE"), *rocket = make("STR_ROCKET_INCENDIARY");
	// Emptied before loading, so a load that refilled the rocket from its rules would show up
	// here.
	rocket->setAmmoQuantity(0);
	EXPECT_EQ(tube->setAmmoItem(rocket), CombatItem::AMMO_LOADED);
	EXPECT_EQ(rocket->getAmmoQuantity(), 0);
	// A weapon that fires from itself takes no clip and cannot be emptied.
	CombatItem *beam = make("STR_BEAM_RIFLE");
	EXPECT_EQ(beam->setAmmoItem(make("STR_ION_RIFLE_CELL")), CombatItem::AMMO_REFUSED);
	EXPECT_EQ(beam->setAmmoItem(nullptr), CombatItem::AMMO_REFUSED);
	EXPECT_EQ(beam->getAmmoItem(), beam);
	// An item with no compatible ammunition at all refuses every clip.
	EXPECT_EQ(make("STR_FLARE")->setAmmoItem(mag), CombatItem::AMMO_REFUSED);
}

TEST_F(ItemTest, CellsAnItemCovers)
{
	CombatItem *tube = make("STR_ROCKET_TUBE");
	ASSERT_EQ(tube->getRules()->getInventoryWidth(), 2);
	ASSERT_EQ(tube->getRules()->getInventoryHeight(), 3);
	// Two cells wide and three high from (4, 1), the tube covers columns 4 to 5 and rows 1 to 3.
	tube->setSlot(slot("STR_BACK_PACK"));
	tube->setSlotX(4);
	tube->setSlotY(1);
	struct Case
	{
		int x, y;
		bool covered;
	};
	// The far corner and the origin are inside; the other four cells lie one step beyond the
	// right, bottom, left and top edges.
	for (const Case &c : {Case{5, 3, true}, Case{4, 1, true}, Case{6, 1, false}, Case{4, 4, false},
			 Case{3, 2, false}, Case{5, 0, false}})
		EXPECT_EQ(tube->coversCell(c.x, c.y, nullptr), c.covered) << c.x << "," << c.y;

	// With another item: whether that one, placed at (x, y), would overlap.
	CombatItem *medikit = make("STR_FIELD_MEDKIT");
	medikit->setSlot(slot("STR_BACK_PACK"));
	// At (4, 0) the medikit reaches down into row 1 and meets the tube; at (3, 0) it stays in the
	// column to the left of it.
	EXPECT_TRUE(tube->coversCell(4, 0, medikit));
	EXPECT_FALSE(tube->coversCell(3, 0, medikit));
	EXPECT_FALSE(tube->coversCell(6, 1, medikit));
	EXPECT_FALSE(tube->coversCell(4, 4, medikit));
	EXPECT_TRUE(tube->coversCell(5, 3, medikit));
	// The cell (5, 3) is the tube's own, but an item is not counted as overlapping itself, so it
	// can be moved to a place that partly covers its old one.
	EXPECT_FALSE(tube->coversCell(5, 3, tube));

	// In a hand every cell is the item's, but never for itself.
	tube->setSlot(slot("STR_RIGHT_HAND"));
	// Coordinates do not matter in a hand: even (40, 40) counts as covered.
	EXPECT_TRUE(tube->coversCell(40, 40, nullptr));
	EXPECT_TRUE(tube->coversCell(0, 0, medikit));
	EXPECT_FALSE(tube->coversCell(0, 0, tube));
}

TEST_F(ItemTest, ChangingHands)
{
	CombatUnit *a = fixture->addUnit("MALE_CIVILIAN", CombatUnit::FACTION_NEUTRAL, Position(0, 0, 0));
	CombatUnit *c = fixture->addUnit("FEMALE_CIVILIAN", CombatUnit::FACTION_NEUTRAL, Position(1, 0, 0));
	CombatItem *flare = make("STR_FLARE"), *grenade = make("STR_FRAG_GRENADE");
	// Given with no owner: the new owner counts as the previous one.
	flare->moveToOwner(a);
	grenade->moveToOwner(a);
	EXPECT_EQ(flare->getPreviousOwner(), a);
	EXPECT_EQ(a->getInventory(), (std::vector<CombatItem *>{flare, grenade}));
	// Handed to the unit that carries it, it moves to the end of the list.
	flare->moveToOwner(a);
	EXPECT_EQ(a->getInventory(), (std::vector<CombatItem *>{grenade, flare}));
	flare->moveToOwner(c);
	EXPECT_EQ(flare->getPreviousOwner(), a);
	EXPECT_EQ(flare->getOwner(), c);
	EXPECT_EQ(a->getInventory(), (std::vector<CombatItem *>{grenade}));
	EXPECT_EQ(c->getInventory(), (std::vector<CombatItem *>{flare}));
	// A null owner takes the item out of the carrier's list and remembers that carrier as the
	// previous owner.
	flare->moveToOwner(nullptr);
	EXPECT_EQ(flare->getPreviousOwner(), c);
	EXPECT_TRUE(c->getInventory().empty());
}

TEST_F(ItemTest, RecordsRoundTrip)
{
	CombatUnit *owner = fixture->addUnit("MALE_CIVILIAN", CombatUnit::FACTION_NEUTRAL, Position(0, 0, 0));
	CombatItem *medikit = fixture->addItem("STR_FIELD_MEDKIT", owner, "STR_BACK_PACK", 2, 1);
	medikit->setPainKillerQuantity(4);
	medikit->setHealQuantity(0);
	medikit->setStimulantQuantity(5);
	medikit->setFuseTimer(2);
	medikit->setDroppedOnAlienTurn(true);
	const YAML::Node record = YAML::Load(YAML::Dump(medikit->save()));
	EXPECT_EQ(record["id"].as<int>(), medikit->getId());
	EXPECT_EQ(record["type"].as<std::string>(), "STR_FIELD_MEDKIT");
	EXPECT_EQ(record["owner"].as<int>(), owner->getId());
	// -1 stands for no unit and for no clip, and a position of three -1 for an item that lies on
	// no tile.
	EXPECT_EQ(record["unit"].as<int>(), -1);
	EXPECT_EQ(record["inventoryslot"].as<std::string>(), "STR_BACK_PACK");
	EXPECT_EQ(record["position"].as<Position>(), Position(-1, -1, -1));
	EXPECT_EQ(record["ammoItem"].as<int>(), -1);
	EXPECT_TRUE(record["droppedOnAlienTurn"].as<bool>());
	// Map entries come back in the order they were written, so this comparison pins the order of
	// the keys as well as their names.
	std::vector<std::string> keys;
	for (const auto &entry : record)
		keys.push_back(entry.first.as<std::string>());
	EXPECT_EQ(keys, (std::vector<std::string>{"id", "type", "owner", "unit", "inventoryslot", "inventoryX",
						"inventoryY", "position", "ammoqty", "ammoItem", "painKiller", "heal", "stimulant", "fuseTimer",
						"droppedOnAlienTurn"}));

	// The copy is made first, with an id of its own; load then fills in the values the item itself
	// is responsible for. Id and owner stay as they were, since a single item cannot look up other
	// objects by id.
	CombatItem *copy = make("STR_FIELD_MEDKIT");
	copy->load(record);
	EXPECT_EQ(copy->getSlotX(), 2);
	EXPECT_EQ(copy->getSlotY(), 1);
	EXPECT_EQ(copy->getPainKillerQuantity(), 4);
	EXPECT_EQ(copy->getHealQuantity(), 0);
	EXPECT_EQ(copy->getStimulantQuantity(), 5);
	EXPECT_EQ(copy->getFuseTimer(), 2);
	EXPECT_TRUE(copy->isDroppedOnAlienTurn());
	// The battle reader's keys are not the item's.
	EXPECT_NE(copy->getId(), medikit->getId());
	EXPECT_EQ(copy->getOwner(), nullptr);

	// A grenade on the ground, not in a section, not primed: the flag is left out.
	CombatItem *grenade = make("STR_FRAG_GRENADE");
	// Put on a tile with a null section, the item writes the text NULL as its section and the
	// tile's cell as its position.
	b->tileAt(Position(3, 2, 0))->addItem(grenade, nullptr);
	const YAML::Node lying = grenade->save();
	EXPECT_EQ(lying["inventoryslot"].as<std::string>(), "NULL");
	EXPECT_EQ(lying["position"].as<Position>(), Position(3, 2, 0));
	EXPECT_FALSE(lying["droppedOnAlienTurn"]);
	CombatItem *loaded = make("STR_CARBINE");
	CombatItem *clip = fixture->loadItem(loaded, "STR_CARBINE_MAG");
	// A clip is recorded by its id. A weapon that fires from itself therefore records its own id
	// rather than -1.
	EXPECT_EQ(loaded->save()["ammoItem"].as<int>(), clip->getId());
	CombatItem *beam = make("STR_BEAM_RIFLE");
	EXPECT_EQ(beam->save()["ammoItem"].as<int>(), beam->getId());

	// Missing keys keep what the constructor set; a value that does not convert is refused.
	CombatItem *primed = make("STR_FRAG_GRENADE");
	primed->load(YAML::Load("{inventoryX: 3}"));
	EXPECT_EQ(primed->getSlotX(), 3);
	EXPECT_EQ(primed->getFuseTimer(), CombatItem::NOT_PRIMED);
	EXPECT_EQ(primed->getAmmoQuantityRaw(), 0);
	EXPECT_FALSE(primed->isDroppedOnAlienTurn());
	// Each message holds the key, the offending text and the expected kind of value; something
	// that is not plain text is described, as in "a list".
	for (const auto &[record, message] : {std::make_pair("{fuseTimer: soon}", "'fuseTimer' soon is not a whole number"),
			 std::make_pair("{ammoqty: [1]}", "'ammoqty' a list is not a whole number"),
			 std::make_pair("{droppedOnAlienTurn: maybe}", "'droppedOnAlienTurn' maybe is not true or false")})
	{
		try
		{
			primed->load(YAML::Load(record));
			// Reached only when load accepts the bad value, which would otherwise let the test
			// pass in silence.
			ADD_FAILURE() << record << " loaded";
		}
		catch (const Exception &e)
		{
			EXPECT_STREQ(e.what(), message);
		}
	}
}

TEST(RouteNodeRecord, RoundTripAndDefaults)
{
	RouteNode node(7, Position(3, 4, 1), 1000, 3, 2, 5, 4, 6);
	// getLinks hands out the node's own list, so assigning to it changes the node. Repeated and
	// negative links have to survive the record unchanged.
	node.getLinks() = {1, -1, 12, -2, -1};
	node.setAllocated(true);
	const YAML::Node record = YAML::Load(YAML::Dump(node.save()));
	std::vector<std::string> keys;
	for (const auto &entry : record)
		keys.push_back(entry.first.as<std::string>());
	EXPECT_EQ(keys, (std::vector<std::string>{"id", "position", "type", "rank", "flags", "reserved", "priority",
						"allocated", "links"}));

	// Built with zeros throughout, so each value checked below must have come from the record. The
	// segment is the exception: it is not written, and the copy keeps its 0 instead of taking
	// 1000.
	RouteNode copy(0, Position(), 0, 0, 0, 0, 0, 0);
	copy.load(record);
	EXPECT_EQ(copy.getId(), 7);
	EXPECT_EQ(copy.getPosition(), Position(3, 4, 1));
	EXPECT_EQ(copy.getSegment(), 0);
	EXPECT_EQ(copy.getType(), 3);
	EXPECT_EQ(copy.getRank(), 2);
	EXPECT_EQ(copy.getFlags(), 5);
	EXPECT_EQ(copy.getReserved(), 4);
	EXPECT_EQ(copy.getPriority(), 6);
	EXPECT_TRUE(copy.isAllocated());
	EXPECT_EQ(copy.getLinks(), node.getLinks());

	// Keys left out of a record leave the constructor's values alone, and the list of links stays
	// empty.
	RouteNode sparse(0, Position(), 0, 0, 0, 0, 0, 0);
	sparse.load(YAML::Load("{id: 2, position: [1, 2, 0]}"));
	EXPECT_EQ(sparse.getId(), 2);
	EXPECT_EQ(sparse.getPosition(), Position(1, 2, 0));
	EXPECT_EQ(sparse.getType(), 0);
	EXPECT_EQ(sparse.getPriority(), 0);
	EXPECT_FALSE(sparse.isAllocated());
	EXPECT_TRUE(sparse.getLinks().empty());
	// A value that does not convert is refused, naming its key.
	EXPECT_THROW(sparse.load(YAML::Load("{type: fast}")), Exception);
	// One bad element is enough to have the whole list refused.
	EXPECT_THROW(sparse.load(YAML::Load("{links: [1, x]}")), Exception);
}
