/*
 * Checks the sums a base derives from its contents, such as room, staff, storage and upkeep, and
 * the way it is loaded from and saved to YAML. Many tests share one busy base whose numbers are
 * traced by hand in the expected values. Others build a small base for a single rule, or switch an
 * option for the length of a block. The loading tests cover rules that no longer exist, absent and
 * malformed keys, and a full round trip compared as text.
 */
#include <gtest/gtest.h>
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Production.h"
#include "Campaign/ResearchJob.h"
#include "Campaign/Soldier.h"
#include "Campaign/Transfer.h"
#include "SavedRecord.h"
#include "CampaignRules.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleManufacture.h"
#include "Support/OptionGuard.h"

using namespace Orvane;

namespace
{
// Staff appear in three places here: free at the base, assigned to work, and on their way in
// transfers. Changing a number means recalculating several tests. The escape in the name is left
// alone by C++ because the string is raw, and YAML decodes it when the text is loaded.
const char *const busyBase = R"(
lon: 1.25
lat: -0.5
name: "Alpha \u00c9"
facilities:
  - {type: LIFT, x: 2, y: 2}
  - {type: QUARTERS, x: 3, y: 2}
  - {type: QUARTERS, x: 4, y: 2, buildTime: 10}
  - {type: STORES, x: 2, y: 3}
  - {type: LAB, x: 1, y: 2}
  - {type: WORKSHOP, x: 2, y: 1}
  - {type: HANGAR, x: 0, y: 0}
  - {type: HANGAR, x: 4, y: 4}
  - {type: PSI_LAB, x: 3, y: 3}
  - {type: CONTAINMENT, x: 1, y: 3}
crafts:
  - {type: TRANSPORT, id: 1, status: STR_READY, items: {CRATE: 1}}
soldiers:
  - {id: 1, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, craft: {type: TRANSPORT, id: 1}}
  - {id: 2, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, psiTraining: true}
  - {id: 3, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, recovery: 5}
items: {LIVE_ALIEN: 2, SMALL: 10}
scientists: 4
engineers: 3
research:
  - {project: THEORY, assigned: 6, spent: 0, cost: 100}
productions:
  - {item: GADGET, assigned: 2, spent: 0, amount: 1, infinite: false}
transfers:
  - {hours: 5, scientists: 5}
  - {hours: 5, engineers: 1}
  - {hours: 5, soldier: {id: 4, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC}}
  - {hours: 5, itemId: LIVE_ALIEN, itemQty: 1}
  - {hours: 5, itemId: CRATE, itemQty: 1}
)";

}

TEST_F(CampaignRules, BaseCapacitiesCountOnlyFinishedFacilities)
{
	auto base = makeBase(busyBase);
	// Two QUARTERS are listed but one is still being built, so the answer is 10 and not 20.
	EXPECT_EQ(base->getAvailableQuarters(), 10);
	EXPECT_EQ(base->getAvailableStores(), 10);
	EXPECT_EQ(base->getAvailableLaboratories(), 10);
	EXPECT_EQ(base->getAvailableWorkshops(), 10);
	EXPECT_EQ(base->getAvailableHangars(), 2);
	EXPECT_EQ(base->getAvailablePsiLabs(), 10);
	EXPECT_EQ(base->getAvailableContainment(), 10);
}

TEST_F(CampaignRules, BaseUseCountsStaffAtWorkAndOnTheWay)
{
	auto base = makeBase(busyBase);
	EXPECT_EQ(base->getTotalSoldiers(), 4);
	// Free, on their way and assigned to THEORY, in that order; the engineers below follow the
	// same scheme.
	EXPECT_EQ(base->getTotalScientists(), 4 + 5 + 6);
	EXPECT_EQ(base->getTotalEngineers(), 3 + 1 + 2);
	EXPECT_EQ(base->getUsedLaboratories(), 6);
	// The 2 engineers assigned plus the 5 places that the GADGET run itself takes up.
	EXPECT_EQ(base->getUsedWorkshops(), 2 + 5);
	EXPECT_EQ(base->getUsedHangars(), 1);
	EXPECT_EQ(base->getUsedPsiLabs(), 1);
	// Two live aliens in the stores and one in a transfer, which needs its place before it
	// arrives.
	EXPECT_EQ(base->getUsedContainment(), 3);
	EXPECT_EQ(base->getFreeLaboratories(), 4);
	EXPECT_EQ(base->getFreeWorkshops(), 3);
	EXPECT_EQ(base->getFreePsiLabs(), 9);
	EXPECT_EQ(base->getCraftCount("TRANSPORT"), 1);
	EXPECT_EQ(base->getCraftCount("INTERCEPTOR"), 0);
	// Stores 10 x 0.1, the craft's crate and the crate on its way; live aliens take no shelf.
	EXPECT_DOUBLE_EQ(base->getUsedStores(), 7.0);
	// There is room for 10 and 7 is used. Adding 3.0 fills the stores exactly and is still
	// allowed, while 3.5 makes 10.5.
	EXPECT_FALSE(base->storesOverfull(3.0));
	EXPECT_TRUE(base->storesOverfull(3.5));

	// Engineers and scientists on their way are paid, the soldier on his way is not.
	EXPECT_EQ(base->getMonthlyMaintenance(),
		500000 + 6 * 25000 + 15 * 30000 + 3 * 20000 + 4000 + 10000 + 2 * 25000);
}

TEST_F(CampaignRules, BaseSoldiersFitForDefence)
{
	auto base = makeBase(busyBase);
	// Soldier 2 is in psi training and still counts as fit, soldier 3 has recovery time left, and
	// soldier 4 has not arrived yet.
	EXPECT_EQ(base->getAvailableSoldiers(false), 2);
	// The crew of a craft at home and the fit soldier without a craft; not the wounded one.
	EXPECT_EQ(base->getAvailableSoldiers(true), 2);
	// With the craft away its crew member, soldier 1, cannot defend the base, which leaves soldier
	// 2.
	base->getCrafts()->front()->setStatus("STR_OUT");
	EXPECT_EQ(base->getAvailableSoldiers(true), 1);
}

TEST_F(CampaignRules, BaseHangarsReservedByCraftProductionAndTransfers)
{
	auto base = makeBase(R"(
facilities: [{type: HANGAR, x: 0, y: 0}]
productions: [{item: BUILD_TRANSPORT, assigned: 10, spent: 100, amount: 3, infinite: false}]
transfers: [{hours: 2, craft: {type: INTERCEPTOR, id: 7}}]
)");
	// The run of 3 with 100 already spent reserves 2 hangars, and the interceptor on its way takes
	// 1 more.
	EXPECT_EQ(base->getUsedHangars(), 2 + 1);
}

TEST_F(CampaignRules, BaseIgnoresClipsRearmingCraftsAreAboutToTake)
{
	// The first craft is the one that counts. The second is rearming but has no weapon marked for
	// it, and the third has a marked weapon but is not in the rearming state. An empty weapon
	// slot, written as "0", must not disturb the count.
	auto base = makeBase(R"(
items: {CANNON_ROUNDS: 3}
crafts:
  - type: INTERCEPTOR
    id: 1
    status: STR_REARMING
    weapons: [{type: CANNON, ammo: 0, rearming: true}, {type: CANNON, ammo: 0, rearming: true}]
  - type: INTERCEPTOR
    id: 2
    status: STR_REARMING
    weapons: [{type: CANNON, ammo: 0}, {type: "0"}]
  - type: INTERCEPTOR
    id: 3
    status: STR_READY
    weapons: [{type: CANNON, ammo: 0, rearming: true}]
)");
	// Each rearming weapon needs 4 clips and is capped by the whole stock of 3.
	EXPECT_DOUBLE_EQ(base->getIgnoredStores(), 2 * 3 * 0.5);
	EXPECT_DOUBLE_EQ(base->getUsedStores(), 3 * 0.5 - 3.0);
}

TEST_F(CampaignRules, BaseContainmentCountsInterrogationOnlyWithStorageLimits)
{
	auto base = makeBase(R"(
items: {LIVE_ALIEN: 1}
research: [{project: LIVE_ALIEN, assigned: 1}, {project: THEORY, assigned: 1}]
)");
	{
		// Each guard has a block of its own, so the first option setting ends before the next one
		// begins. The base stays the same throughout, which shows that the option is read at the
		// time of the call.
		OptionGuard<bool> guard(Options::storageLimitsEnforced, false);
		EXPECT_EQ(base->getUsedContainment(), 1);
	}
	{
		OptionGuard<bool> guard(Options::storageLimitsEnforced, true);
		// The stored alien plus the one under interrogation in the LIVE_ALIEN project. THEORY adds
		// nothing, as it holds no alien.
		EXPECT_EQ(base->getUsedContainment(), 2);
	}
}

TEST_F(CampaignRules, BaseLoadSkipsFacilitiesThePlayerPlacesHimself)
{
	const YAML::Node start = YAML::Load("{facilities: [{type: LIFT, x: 0, y: 0}], scientists: 10}");
	const struct
	{
		// The facilities are left out in just one case: the option is on, the game is new, and it
		// is not a quick battle.
		bool custom, newGame, newBattle;
		size_t facilities;
	} cases[] = {
		{true, true, false, 0},
		{true, true, true, 1},
		{true, false, false, 1},
		{false, true, false, 1},
	};
	for (const auto &c : cases)
	{
		OptionGuard<bool> guard(Options::customInitialBase, c.custom);
		Base base(rules.get());
		base.load(start, nullptr, c.newGame, c.newBattle);
		EXPECT_EQ(base.getFacilities()->size(), c.facilities) << c.custom << c.newGame << c.newBattle;
		// Skipping the facilities must not skip the rest of the record.
		EXPECT_EQ(base.getScientists(), 10);
	}
}

TEST_F(CampaignRules, BaseLoadDropsWhatTheRulesLack)
{
	auto base = makeBase(R"(
facilities: [{type: GONE, x: 0, y: 0}, {type: LIFT, x: 1, y: 1}]
crafts: [{type: GONE, id: 1}, {type: TRANSPORT, id: 1}]
soldiers: [{id: 1, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, craft: {type: TRANSPORT, id: 2}}, {id: 2, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, craft: {type: TRANSPORT, id: 1}}]
items: {GONE: 4, SMALL: 1}
scientists: 1
engineers: 1
research: [{project: GONE, assigned: 3}, {project: THEORY, assigned: 2}]
productions: [{item: GONE, assigned: 4}, {item: GADGET, assigned: 1}]
transfers: [{hours: 3, itemId: GONE, itemQty: 2}, {hours: 3, craft: {type: GONE}}, {hours: 4, engineers: 2}]
)");
	ASSERT_EQ(base->getFacilities()->size(), 1u);
	// The x of 1 proves that the surviving facility is the lift and not the unknown one.
	EXPECT_EQ((*base->getFacilities())[0]->getX(), 1);
	ASSERT_EQ(base->getCrafts()->size(), 1u);
	ASSERT_EQ(base->getSoldiers()->size(), 2u);
	// No craft matches TRANSPORT with id 2, so the soldier himself is kept and simply has no
	// craft.
	EXPECT_EQ((*base->getSoldiers())[0]->getCraft(), nullptr);
	EXPECT_EQ((*base->getSoldiers())[1]->getCraft(), (*base->getCrafts())[0]);
	EXPECT_EQ(base->getItems()->getItem("GONE"), 0);
	EXPECT_EQ(base->getItems()->getItem("SMALL"), 1);
	// Staff of a dropped project or run go back to the free pool.
	EXPECT_EQ(base->getScientists(), 1 + 3);
	EXPECT_EQ(base->getEngineers(), 1 + 4);
	// 1 scientist was free, 3 came back from the dropped project and 2 still work on THEORY, so
	// nobody is lost.
	EXPECT_EQ(base->getTotalScientists(), 1 + 3 + 2);
	ASSERT_EQ(base->getTransfers()->size(), 1u);
	EXPECT_EQ((*base->getTransfers())[0]->getType(), TRANSFER_ENGINEER);
}

TEST_F(CampaignRules, BaseWrittenAndReadBackUnchanged)
{
	auto base = makeBase(busyBase);
	// Both flags are set so that the round trip has something other than their usual false to
	// carry.
	base->setInBattlescape(true);
	base->setRetaliationTarget(true);
	const YAML::Node saved = savedRecord(*base);

	Base copy(rules.get());
	copy.load(saved, nullptr, false);
	// Comparing the dumped texts covers every saved key at once, including ones added later.
	EXPECT_EQ(YAML::Dump(savedRecord(copy)), YAML::Dump(saved));
	EXPECT_EQ(copy.getName(), L"Alpha \u00c9");
	EXPECT_DOUBLE_EQ(copy.getLongitude(), 1.25);
	// The link must lead to the copy's own craft, found again through type and id, and not to the
	// craft of the first base.
	EXPECT_EQ((*copy.getSoldiers())[0]->getCraft(), (*copy.getCrafts())[0]);

	std::vector<std::string> keys;
	for (YAML::const_iterator i = saved.begin(); i != saved.end(); ++i)
		keys.push_back(i->first.as<std::string>());
	// The vectors are compared in order, so moving a key in the saved record fails here too.
	EXPECT_EQ(keys, (std::vector<std::string>{"lon", "lat", "name", "facilities", "soldiers", "crafts", "items",
						"scientists", "engineers", "inBattlescape", "transfers", "research", "productions",
						"retaliationTarget"}));
	EXPECT_EQ(saved["facilities"][2]["buildTime"].as<int>(), 10);
	// A finished facility leaves the key out, and a missing key gives an undefined node that tests
	// as false.
	EXPECT_FALSE(saved["facilities"][1]["buildTime"]);
}

TEST_F(CampaignRules, EmptyBaseSavesOnlyItsScalars)
{
	Base base(rules.get());
	const YAML::Node saved = savedRecord(base);
	std::vector<std::string> keys;
	for (YAML::const_iterator i = saved.begin(); i != saved.end(); ++i)
		keys.push_back(i->first.as<std::string>());
	// Empty lists are left out of the record, but the item stock is written even when it holds
	// nothing.
	EXPECT_EQ(keys, (std::vector<std::string>{"lon", "lat", "name", "items", "scientists", "engineers",
						"inBattlescape", "retaliationTarget"}));
	Base copy(rules.get());
	copy.load(saved, nullptr, false);
	EXPECT_TRUE(copy.getFacilities()->empty());
	EXPECT_TRUE(copy.getTransfers()->empty());
	EXPECT_EQ(YAML::Dump(savedRecord(copy)), YAML::Dump(saved));
}

TEST_F(CampaignRules, BaseLoadKeepsValuesOfAbsentKeysAndRejectsBadOnes)
{
	auto base = makeBase("{scientists: 7, engineers: 2, name: Beta}");
	// Loading into a base that already has values changes the keys present and leaves the others
	// alone, so 7 scientists and the name survive.
	base->load(YAML::Load("{engineers: 5}"), nullptr, false);
	EXPECT_EQ(base->getScientists(), 7);
	EXPECT_EQ(base->getEngineers(), 5);
	EXPECT_EQ(base->getName(), L"Beta");
	// A word where a number belongs must raise an error instead of quietly becoming 0.
	EXPECT_THROW(base->load(YAML::Load("{scientists: many}"), nullptr, false), YAML::Exception);
}

TEST_F(CampaignRules, RemovingWorkReturnsItsStaff)
{
	auto base = makeBase(busyBase);
	ResearchJob *research = base->getResearch()->front();
	base->removeResearch(research);
	// The 6 from the project join the 4 free ones. The 5 still on their way do not count until
	// they arrive.
	EXPECT_EQ(base->getScientists(), 4 + 6);
	EXPECT_TRUE(base->getResearch()->empty());
	// Removal takes the job off the base's list without deleting it, so the caller owns it
	// afterwards. The production below works the same way.
	delete research;

	Production *production = base->getProductions()->front();
	base->removeProduction(production);
	EXPECT_EQ(base->getEngineers(), 3 + 2);
	EXPECT_TRUE(base->getProductions()->empty());
	delete production;
}
