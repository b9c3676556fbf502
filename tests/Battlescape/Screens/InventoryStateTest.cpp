/*
 * Drives the inventory screen through its handlers on a loaded battle and reads the results back
 * from its widgets, the units and the painted pixels. A test opens a state for one unit; calling
 * init again binds the same state to the unit then selected in the battle. Several tests first
 * assert facts of the sample battle, such as who is overloaded, because the expectations after
 * them depend on those facts.
 */
#include <gtest/gtest.h>
#include "InventoryScreenFixture.h"

using namespace Orvane;
using namespace Orvane::Testing;

TEST_F(InventoryStateTest, ATankMovesOnToASoldierAndNoSoldierClosesTheScreen)
{
	// The rover is selected on purpose: opening must replace it with a unit that has an inventory,
	// in the battle as well as in the widget and the name line.
	InventoryState *state = open(false, rover);
	EXPECT_FALSE(state->isClosed());
	ASSERT_NE(battle->getSelectedUnit(), rover);
	EXPECT_TRUE(battle->getSelectedUnit()->hasInventory());
	EXPECT_EQ(state->getInventory()->getUnit(), battle->getSelectedUnit());
	EXPECT_EQ(state->getName()->getText(), battle->getSelectedUnit()->getName(game->getLanguage(), false));
	// Next and previous walk the soldiers only.
	CombatUnit *first = battle->getSelectedUnit();
	state->onNextUnit(nullptr);
	EXPECT_NE(battle->getSelectedUnit(), first);
	EXPECT_NE(battle->getSelectedUnit(), rover);
	state->onPreviousUnit(nullptr);
	EXPECT_EQ(battle->getSelectedUnit(), first);

	// With one soldier dead and the other unconscious there is nobody to switch to from the rover,
	// so the state must close while it opens.
	wounded->setStatus(CombatUnit::STATUS_DEAD);
	kitted->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
	InventoryState *none = open(false, rover);
	EXPECT_TRUE(none->isClosed());
}

TEST_F(InventoryStateTest, TheStatisticsLinesFollowTheOptionAndTheWeight)
{
	// The time units show only when moves cost them, the weight only with the option on, and the
	// accuracy and psi lines need the option and free moves together. The weight's line is fixed
	// at 24, so the option pushes the time units down to 32, even in the third case where they are
	// hidden.
	const struct
	{
		bool more, costs;
		int tuY;
		bool tu, weight, accuracy;
	} cases[] = {{false, true, 24, true, false, false}, {true, true, 32, true, true, false},
		{true, false, 32, false, true, true}, {false, false, 24, false, false, false}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(::testing::Message() << c.more << c.costs);
		Options::showMoreStatsInInventoryView = c.more;
		InventoryState *state = open(c.costs, kitted);
		EXPECT_EQ(state->getTimeUnits()->getY(), c.tuY);
		EXPECT_EQ(state->getTimeUnits()->getVisible(), c.tu);
		EXPECT_EQ(state->getWeight()->getY(), 24);
		EXPECT_EQ(state->getWeight()->getVisible(), c.weight);
		EXPECT_EQ(state->getAccuracy()->getVisible(), c.accuracy);
		EXPECT_EQ(state->getPsiStrength()->getVisible(), c.accuracy);
		EXPECT_EQ(state->getCopyButton()->getVisible(), !c.costs);
		game->popState();
	}

	Options::showMoreStatsInInventoryView = true;
	InventoryState *state = open(false, wounded);
	ASSERT_LE(wounded->getCarriedWeight(), wounded->getStats().strength);
	// Painted by hand because the next checks read pixels. Group 16 colours a load within the
	// strength, group 32 one above it.
	state->getWeight()->draw();
	EXPECT_EQ(pixelsInGroup(state->getWeight(), 32), 0);
	EXPECT_GT(pixelsInGroup(state->getWeight(), 16), 0);
	// The soldier with the full kit carries more than its strength.
	state->onNextUnit(nullptr);
	ASSERT_EQ(state->getInventory()->getUnit(), kitted);
	ASSERT_GT(kitted->getCarriedWeight(), kitted->getStats().strength);
	state->getWeight()->draw();
	EXPECT_GT(pixelsInGroup(state->getWeight(), 32), 0);
	EXPECT_NE(state->getWeight()->getText().find(std::to_wstring(kitted->getCarriedWeight())), std::wstring::npos);
	// The accuracy shown is scaled by health in whole numbers, multiplying first: 60 firing at 25
	// of 40 health gives 1500 / 40 = 37, where dividing first would give 0.
	EXPECT_NE(state->getAccuracy()->getText().find(
				  std::to_wstring(kitted->getStats().firing * kitted->getHealth() / kitted->getStats().health)),
		std::wstring::npos);
}

TEST_F(InventoryStateTest, PastingTwoRiflesWithOneAtHand)
{
	InventoryState *state = open(false, kitted);
	// A second carbine in the chest rig: the template names two.
	auto *second = new CombatItem(game->getRuleset()->getItem("STR_CARBINE"), battle->getItemIdCounter());
	battle->getItems().push_back(second);
	second->setSlot(game->getRuleset()->getInventory("STR_CHEST_RIG"));
	second->moveToOwner(kitted);
	state->onCopyTemplate(nullptr);
	ASSERT_EQ(state->getTemplate().size(), kitted->getInventory().size());
	const size_t carbines = std::count_if(state->getTemplate().begin(), state->getTemplate().end(),
		[](const LayoutEntry *e) { return e->getItemType() == "STR_CARBINE"; });
	EXPECT_EQ(carbines, 2u);
	// The loaded weapons record their clips; the others none.
	for (const LayoutEntry *e : state->getTemplate())
	{
		if (e->getItemType() == "STR_SHOCK_BATON")
		{
			EXPECT_EQ(e->getAmmoItem(), "NONE");
		}
		if (e->getItemType() == "STR_SEEKER_LAUNCHER")
		{
			EXPECT_EQ(e->getAmmoItem(), "STR_SEEKER_MISSILE");
		}
	}

	// The wounded soldier stands over one carbine.
	battle->setSelectedUnit(wounded);
	// The second init moves the open screen to the newly selected soldier, while the template
	// copied from the other one stays with the state.
	state->init();
	ASSERT_EQ(state->getInventory()->getUnit(), wounded);
	auto *rifle = new CombatItem(game->getRuleset()->getItem("STR_CARBINE"), battle->getItemIdCounter());
	battle->getItems().push_back(rifle);
	ASSERT_NE(wounded->getTile(), nullptr);
	wounded->getTile()->addItem(rifle, state->getInventory()->getGround());
	// A copy, since pasting changes the soldier's own list and these items are still needed below.
	const std::vector<CombatItem *> before = wounded->getInventory();
	ASSERT_FALSE(before.empty());
	state->onPasteTemplate(nullptr);
	// The template names two carbines among other things, but only the one on the ground can be
	// matched. It lands in the back pack, the remaining entries stay unfilled, and that is why the
	// warning at the end is expected.
	ASSERT_EQ(wounded->getInventory().size(), 1u);
	EXPECT_EQ(wounded->getInventory()[0], rifle);
	EXPECT_EQ(rifle->getOwner(), wounded);
	EXPECT_EQ(rifle->getSlot()->getId(), "STR_BACK_PACK");
	// What the template does not name lies on the ground.
	for (CombatItem *item : before)
	{
		EXPECT_EQ(item->getOwner(), nullptr);
		EXPECT_NE(std::find(wounded->getTile()->getItems().begin(), wounded->getTile()->getItems().end(), item),
			wounded->getTile()->getItems().end());
	}
	EXPECT_EQ(state->getInventory()->getWarning()->getText()->getText(), tr("STR_NOT_ENOUGH_ITEMS_FOR_TEMPLATE"));
}

TEST_F(InventoryStateTest, ThePaperDollByGenderAndLookWithItsFallback)
{
	Soldier *soldier = kitted->getSoldier();
	ASSERT_NE(soldier, nullptr);
	const std::string sprite = kitted->getArmorRule()->getSpriteInventory();
	// The full name is the armour's sprite, M for gender 0 or F for 1, the look's digit and the
	// extension. Only the first case expects it; the other two expect the fallback, the sprite
	// with the extension alone.
	const struct
	{
		int gender, look;
		std::string shown;
	} cases[] = {{0, 0, sprite + "M0.SPK"}, {1, 2, sprite + ".SPK"}, {0, 3, sprite + ".SPK"}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.shown);
		soldier->setGender(c.gender);
		soldier->setLook(c.look);
		InventoryState *state = open(false, kitted);
		EXPECT_EQ(state->getPaperDollShown(), c.shown);
		game->popState();
	}
	// A name that could leave the data folder is no name.
	for (const char *name : {"../MAN_0", "UFOGRAPH/MAN_0", "a\\b", ".."})
		EXPECT_EQ(InventoryState::paperDollName(name, 0, 0), "") << name;
	EXPECT_EQ(InventoryState::paperDollName("MAN_2", 1, 3), "MAN_2F3.SPK");
}

TEST_F(InventoryStateTest, PointingAtItemsShowsWhatTheyHold)
{
	InventoryState *state = open(false, kitted);
	// The seeker launcher in the right hand holds its missile.
	CombatItem *launcher = inHand(kitted, "STR_RIGHT_HAND");
	ASSERT_NE(launcher->getAmmoItem(), nullptr);
	// The point lies in the right hand's box, which spans 0 to 31 across and 64 to 111 down.
	hover(state, 10, 80);
	EXPECT_EQ(state->getInventory()->getHoverItem(), launcher);
	// Its research is not done: it is still an alien artefact.
	ASSERT_FALSE(game->getCampaign()->hasDiscoveredAll(launcher->getRules()->getRequirements()));
	EXPECT_EQ(state->getItemName()->getText(), tr("STR_ALIEN_ARTIFACT"));
	EXPECT_EQ(state->getRounds()->getText(),
		game->getLanguage()->lookup("STR_AMMO_ROUNDS_LEFT").withArg(launcher->getAmmoItem()->getAmmoQuantity()).text());
	// While a loaded weapon is pointed at, its clip's framed picture shows and the two template
	// buttons are hidden; the medi-kit below reverses both.
	EXPECT_FALSE(state->getCopyButton()->getVisible());
	EXPECT_FALSE(state->getPasteButton()->getVisible());
	EXPECT_EQ(state->getClipPicture()->getPixel(0, 0), Inventory::OUTLINE);
	EXPECT_EQ(state->getClipPicture()->getPixel(1, 1), 15);

	// The medi-kit in the back pack: its three charges.
	CombatItem *kit = kitted->getItem("STR_BACK_PACK", 2, 0);
	ASSERT_NE(kit, nullptr);
	// x is 228, 36 pixels into the back pack that starts at 192, and 36 / 16 gives column 2.
	hover(state, 192 + 2 * 16 + 4, 44);
	EXPECT_EQ(state->getInventory()->getHoverItem(), kit);
	EXPECT_EQ(state->getItemName()->getText(), tr(kit->getRules()->getName()));
	EXPECT_EQ(state->getRounds()->getText(), game->getLanguage()
												 ->lookup("STR_MEDI_KIT_QUANTITIES_LEFT")
												 .withArg(kit->getPainKillerQuantity())
												 .withArg(kit->getStimulantQuantity())
												 .withArg(kit->getHealQuantity())
												 .text());
	EXPECT_TRUE(state->getCopyButton()->getVisible());
	EXPECT_EQ(state->getClipPicture()->getPixel(0, 0), 0);

	// Nothing under the pointer empties the lines.
	hover(state, 100, 20);
	EXPECT_EQ(state->getItemName()->getText(), L"");
	EXPECT_EQ(state->getRounds()->getText(), L"");
}

TEST_F(InventoryStateTest, OkStoresTheLayoutsAndLinksTheUnits)
{
	InventoryState *state = open(false, kitted);
	state->onOk(nullptr);
	EXPECT_TRUE(state->isClosed());
	const std::vector<LayoutEntry *> *layout = kitted->getSoldier()->getEquipmentLayout();
	ASSERT_EQ(layout->size(), kitted->getInventory().size());
	// Entries are compared by position, so the layout must keep the inventory's order; the size
	// check above keeps the index in range.
	for (size_t i = 0; i < layout->size(); ++i)
	{
		const CombatItem *item = kitted->getInventory()[i];
		EXPECT_EQ((*layout)[i]->getItemType(), item->getRules()->getType());
		EXPECT_EQ((*layout)[i]->getSlot(), item->getSlot()->getId());
		EXPECT_EQ((*layout)[i]->getFuseTimer(), item->getFuseTimer());
	}
	EXPECT_EQ(kitted->getTile(), battle->tileAt(kitted->getPosition()));
}

TEST_F(InventoryStateTest, SectionsLabelsAndThePrimedMarkerOnTheScreen)
{
	InventoryState *state = open(false, kitted);
	Inventory *inv = state->getInventory();
	Surface *sections = inv->getSectionLayer();
	// The belt's first cell: outline and inside; the right hand's box.
	EXPECT_EQ(sections->getPixel(0, 122), Inventory::OUTLINE);
	EXPECT_EQ(sections->getPixel(16, 134), Inventory::OUTLINE);
	EXPECT_EQ(sections->getPixel(8, 130), Inventory::INSIDE);
	EXPECT_EQ(sections->getPixel(31, 64), Inventory::OUTLINE);
	EXPECT_EQ(sections->getPixel(10, 70), Inventory::INSIDE);
	// The belt's label above it, in the shades a high-contrast text of its colour takes.
	int label = 0, other = 0;
	for (int y = 112; y < 122; ++y)
		for (int x = 0; x < 40; ++x)
		{
			const int p = sections->getPixel(x, y);
			// LABEL itself does not count as label: the text uses the fifteen indexes above it.
			// Anything else drawn in this strip, which ends just over the belt's top at 122, goes
			// to other and fails the test.
			label += p > Inventory::LABEL && p <= Inventory::LABEL + 15;
			other += p != 0 && (p <= Inventory::LABEL || p > Inventory::LABEL + 15);
		}
	EXPECT_GT(label, 20);
	EXPECT_EQ(other, 0);

	// The primed grenade at the belt's first cell throbs through its shades.
	ASSERT_EQ(inv->getPrimedMarkers().size(), 1u);
	EXPECT_EQ(inv->getPrimedMarkers()[0], std::make_pair(0, 122));
	Surface *contents = inv->getContentsLayer();
	std::vector<int> shades;
	for (int i = 0; i < 9; ++i)
	{
		inv->pulsePrimedMarkers();
		// The low four bits are the shade within a colour group. Nine pulses make one full round,
		// four shades up and four down, so the ninth equals the first. The first serves as the
		// base, which keeps the test free of the picture's own shade.
		shades.push_back(contents->getPixel(1, 123) & 15);
	}
	const int base = shades[0];
	const std::vector<int> expected = {base, base + 1, base + 2, base + 3, base + 4, base + 3, base + 2, base + 1, base};
	EXPECT_EQ(shades, expected);
}
