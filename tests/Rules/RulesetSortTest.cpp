/*
 * Checks the orders that sortLists gives to the name lists of a loaded Ruleset. Until it is called
 * the lists stand in creation order, so the files create their entries out of order on purpose.
 * Some kinds sort by their own list order, craft weapons and armours by that of the item they
 * refer to, and articles by section first.
 */
#include "RulesetFixture.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{
using Names = std::vector<std::string>;
}

TEST_F(RulesetFiles, SortListsOrdersTheCountedKinds)
{
	rules("Base.rul",
		"items:\n"
		"  - {type: I_LATE, listOrder: 900}\n"
		"  - {type: I_FIRST, listOrder: 1}\n"
		"  - {type: I_MID}\n"
		"crafts: [{type: C2, listOrder: 50}, {type: C1, listOrder: 20}]\n"
		"facilities: [{type: F2, listOrder: 2}, {type: F1, listOrder: 1}]\n"
		"research: [{name: R2, listOrder: 2}, {name: R1, listOrder: 1}]\n"
		"manufacture: [{name: M2, listOrder: 2}, {name: M1, listOrder: 1}]\n"
		"invs: [{id: S2, listOrder: 2}, {id: S1, listOrder: 1}]\n"
		"craftWeapons:\n"
		"  - {type: W_NONE, launcher: NO_SUCH_ITEM}\n"
		"  - {type: W_LATE, launcher: I_LATE}\n"
		"  - {type: W_FIRST, launcher: I_FIRST}\n"
		"armors:\n"
		"  - {type: A_LATE, storeItem: I_LATE}\n"
		"  - {type: A_NONE1}\n"
		"  - {type: A_MID, storeItem: I_MID}\n"
		"  - {type: A_NONE2, storeItem: NO_SUCH_ITEM}\n"
		"countries: [{type: Z}, {type: A}]\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Base"}).empty());
	// Weapons and armours look up the list orders of items: W_FIRST ranks by the 1 of I_FIRST and
	// W_LATE by the 900 of I_LATE.
	r.sortLists();
	EXPECT_EQ(r.getItemsList(), (Names{"I_FIRST", "I_MID", "I_LATE"}));
	EXPECT_EQ(r.getCraftsList(), (Names{"C1", "C2"}));
	EXPECT_EQ(r.getBaseFacilitiesList(), (Names{"F1", "F2"}));
	EXPECT_EQ(r.getResearchList(), (Names{"R1", "R2"}));
	EXPECT_EQ(r.getManufactureList(), (Names{"M1", "M2"}));
	EXPECT_EQ(r.getInvsList(), (Names{"S1", "S2"}));
	// A launcher that is no item sorts last.
	EXPECT_EQ(r.getCraftWeaponsList(), (Names{"W_FIRST", "W_LATE", "W_NONE"}));
	// Armours without a store item come first, in creation order.
	EXPECT_EQ(r.getArmorsList(), (Names{"A_NONE1", "A_NONE2", "A_MID", "A_LATE"}));
	// Kinds without a sort order keep creation order.
	EXPECT_EQ(r.getCountriesList(), (Names{"Z", "A"}));
}

TEST_F(RulesetFiles, SortListsOrdersArticlesBySectionThenListOrder)
{
	rules("Base.rul",
		"almanor:\n"
		"  - {id: UFO, type_id: 9, section: STR_UFOS, listOrder: 1}\n"
		"  - {id: HIDDEN, type_id: 8, section: STR_NOT_AVAILABLE, listOrder: 1}\n"
		"  - {id: ODD, type_id: 8, section: STR_SOMETHING_ELSE, listOrder: 20}\n"
		"  - {id: CRAFT_B, type_id: 1, section: STR_KERU_CRAFT_ARMAMENT, listOrder: 30}\n"
		"  - {id: CRAFT_A, type_id: 1, section: STR_KERU_CRAFT_ARMAMENT, listOrder: 10}\n"
		"  - {id: ITEM, type_id: 4, section: STR_WEAPONS_AND_EQUIPMENT, listOrder: 1}\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Base"}).empty());
	// Section outranks list order: UFO and HIDDEN have order 1 and still come last. ODD, with 20,
	// falls between CRAFT_A at 10 and CRAFT_B at 30.
	r.sortLists();
	// An unknown section ranks with the first one.
	EXPECT_EQ(r.getArticleIds(), (Names{"CRAFT_A", "ODD", "CRAFT_B", "ITEM", "UFO", "HIDDEN"}));
}
