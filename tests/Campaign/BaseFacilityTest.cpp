/*
 * Checks how a base depends on its facilities: whether one can be spared, which ones lose their
 * link to the lift, and what is given up when one is destroyed. Each base is built from a short
 * YAML text through makeBase, changed by one or two calls and then examined through its getters.
 * The destruction tests follow one pattern: capacity falls, the excess over the remaining places
 * is worked out, and deliveries, projects, runs, trainees or craft give way. The last test covers
 * the set-up of base defences from crafts and stores.
 */
#include <gtest/gtest.h>
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Production.h"
#include "Campaign/ResearchJob.h"
#include "Campaign/Soldier.h"
#include "Campaign/Transfer.h"
#include "Campaign/Vehicle.h"
#include "CampaignRules.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleItem.h"

using namespace Orvane;

namespace
{
// Types come in the order of the facility list, so a comparison shows both what survived and that
// the order was kept.
std::vector<std::string> facilityTypes(const Base &base)
{
	std::vector<std::string> types;
	for (const BaseFacility *facility : *base.getFacilities())
		types.push_back(facility->getRules()->getType());
	return types;
}
}

TEST_F(CampaignRules, FacilityInUseWhenItsCapacityIsNeeded)
{
	// Each row gives the base, the index of the facility to ask about and the expected answer.
	// With one QUARTERS for one scientist the building is needed; with two for 10 scientists the
	// other still houses them all. Quarters being built add no room, so they are not in use even
	// with a scientist present. The GADGET run needs workshop space although no engineer is
	// assigned.
	const struct
	{
		const char *base;
		size_t facility;
		bool inUse;
	} cases[] = {
		{"{facilities: [{type: QUARTERS}], scientists: 1}", 0, true},
		{"{facilities: [{type: QUARTERS}, {type: QUARTERS}], scientists: 10}", 0, false},
		{"{facilities: [{type: QUARTERS, buildTime: 3}], scientists: 1}", 0, false},
		{"{facilities: [{type: QUARTERS}]}", 0, false},
		{"{facilities: [{type: STORES}], items: {SMALL: 1}}", 0, true},
		{"{facilities: [{type: LAB}], research: [{project: THEORY, assigned: 1}]}", 0, true},
		{"{facilities: [{type: WORKSHOP}], productions: [{item: GADGET, assigned: 0, amount: 1}]}", 0, true},
		{"{facilities: [{type: HANGAR}], crafts: [{type: TRANSPORT, id: 1}]}", 0, true},
		{"{facilities: [{type: PSI_LAB}], soldiers: [{id: 1, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, psiTraining: true}]}", 0, true},
		{"{facilities: [{type: CONTAINMENT}], items: {LIVE_ALIEN: 1}}", 0, true},
		// Quarters full of people but stores that hold nothing: the stores can go.
		{"{facilities: [{type: QUARTERS}, {type: STORES}], scientists: 10}", 1, false},
		{"{facilities: [{type: CORRIDOR}], scientists: 10}", 0, false},
	};
	for (const auto &c : cases)
	{
		// Every row gets its own base, so no state carries over. The text of the row is printed on
		// failure, because the row number would not be shown.
		auto base = makeBase(c.base);
		EXPECT_EQ((*base->getFacilities())[c.facility]->inUse(), c.inUse) << c.base;
	}
}

TEST_F(CampaignRules, FacilitiesCutOffFromTheLift)
{
	// The lab hangs on the lift through the corridor alone, while the stores touch the lift
	// directly.
	const char *const row = R"(
facilities:
  - {type: LIFT, x: 0, y: 0}
  - {type: CORRIDOR, x: 1, y: 0}
  - {type: LAB, x: 2, y: 0}
  - {type: STORES, x: 0, y: 1}
)";
	auto base = makeBase(row);
	const std::vector<BaseFacility *> &f = *base->getFacilities();
	// The argument is a facility to be treated as gone; null asks about the base as it stands. The
	// answer holds indices into the facility list and leaves out the facility asked about, so
	// taking away the lift lists 1, 2 and 3.
	EXPECT_EQ(base->getDisconnectedFacilities(nullptr), std::vector<size_t>{});
	EXPECT_EQ(base->getDisconnectedFacilities(f[1]), std::vector<size_t>{2});
	EXPECT_EQ(base->getDisconnectedFacilities(f[2]), std::vector<size_t>{});
	EXPECT_EQ(base->getDisconnectedFacilities(f[0]), (std::vector<size_t>{1, 2, 3}));

	// Without a lift there is nowhere to start from, and the answer is empty even for buildings
	// that do not touch. This differs from asking about the removal of an existing lift, which
	// cuts off the rest.
	auto noLift = makeBase("{facilities: [{type: CORRIDOR, x: 0, y: 0}, {type: LAB, x: 3, y: 3}]}");
	EXPECT_EQ(noLift->getDisconnectedFacilities(nullptr), std::vector<size_t>{});
}

TEST_F(CampaignRules, FacilitiesBeingBuiltConnectOnlyToQueuedNeighbours)
{
	const struct
	{
		// Time left to build; 0 means finished.
		int corridorTime, labTime;
		// Expected indices of the facilities cut off, where 2 is the lab.
		std::vector<size_t> cut;
	} cases[] = {
		// The corridor being built is reached itself, but leads nowhere.
		{2, 0, {2}},
		{2, 5, {2}},
		// A lab queued behind it (more time left than its own build time) is reached.
		{2, 30, {}},
		{0, 30, {}},
	};
	for (const auto &c : cases)
	{
		auto base = makeBase("{facilities: [{type: LIFT, x: 0, y: 0}, {type: CORRIDOR, x: 1, y: 0, buildTime: "
			+ std::to_string(c.corridorTime) + "}, {type: LAB, x: 2, y: 0, buildTime: " + std::to_string(c.labTime)
			+ "}]}");
		EXPECT_EQ(base->getDisconnectedFacilities(nullptr), c.cut) << c.corridorTime << " " << c.labTime;
	}
}

TEST_F(CampaignRules, LargeFacilityCutOffIsListedOnce)
{
	auto base = makeBase(R"(
facilities:
  - {type: LIFT, x: 0, y: 0}
  - {type: CORRIDOR, x: 1, y: 0}
  - {type: HANGAR, x: 2, y: 0}
  - {type: STORES, x: 4, y: 1}
  - {type: LAB, x: 0, y: 1}
)");
	// Index 1 is the corridor. The hangar covers several squares but must give a single entry,
	// since the result is a list of facilities and not of squares. The lab stays linked because it
	// touches the lift from below.
	EXPECT_EQ(base->getDisconnectedFacilities((*base->getFacilities())[1]), (std::vector<size_t>{2, 3}));

	// The order matters: while the corridor stands, the hangar and the stores are still connected
	// and the second call would have nothing to remove.
	base->destroyFacility(1);
	base->destroyDisconnectedFacilities();
	EXPECT_EQ(facilityTypes(*base), (std::vector<std::string>{"LIFT", "LAB"}));
}

TEST_F(CampaignRules, DestroyingResolvesOnlyTheFirstCapacityOfTheRule)
{
	// Storage comes before personnel: the item deliveries go, the staff still arrive.
	auto base = makeBase(R"(
facilities: [{type: STORE_ROOMS}, {type: STORES}]
items: {CRATE: 3}
scientists: 10
transfers:
  - {hours: 4, itemId: CRATE, itemQty: 1}
  - {hours: 4, engineers: 5}
  - {hours: 4, itemId: SMALL, itemQty: 2}
)");
	base->destroyFacility(0);
	ASSERT_EQ(base->getTransfers()->size(), 1u);
	EXPECT_EQ((*base->getTransfers())[0]->getType(), TRANSFER_ENGINEER);
	// Goods already in the stores are kept; giving way is limited to deliveries still on their
	// way.
	EXPECT_EQ(base->getItems()->getItem("CRATE"), 3);
	EXPECT_EQ(facilityTypes(*base), std::vector<std::string>{"STORES"});
}

TEST_F(CampaignRules, DestroyingQuartersCancelsIncomingStaffOnly)
{
	auto base = makeBase(R"(
facilities: [{type: QUARTERS}, {type: QUARTERS}]
scientists: 8
transfers: [{hours: 4, scientists: 3}, {hours: 4, engineers: 1}, {hours: 4, soldier: {id: 9, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC}}]
)");
	// One building of 10 places remains for 8 + 3 + 1 + 1 = 13 people. Both staff deliveries are
	// cancelled, while the soldier on his way and the scientists already here stay.
	base->destroyFacility(0);
	ASSERT_EQ(base->getTransfers()->size(), 1u);
	EXPECT_EQ((*base->getTransfers())[0]->getType(), TRANSFER_SOLDIER);
	EXPECT_EQ(base->getScientists(), 8);
}

TEST_F(CampaignRules, DestroyingLaboratoryTakesScientistsOffProjects)
{
	// 20 places, 16 used: 4 free, so losing 10 takes 6 scientists off the projects.
	auto base = makeBase(R"(
facilities: [{type: LAB}, {type: LAB}]
research:
  - {project: THEORY, assigned: 6}
  - {project: LIVE_ALIEN, assigned: 10}
)");
	// The excess is taken from the projects in list order. THEORY gives all 6 and stays in the
	// list with nobody assigned, so LIVE_ALIEN keeps its 10.
	base->destroyFacility(0);
	const std::vector<ResearchJob *> &research = *base->getResearch();
	ASSERT_EQ(research.size(), 2u);
	EXPECT_EQ(research[0]->getAssigned(), 0);
	EXPECT_EQ(research[1]->getAssigned(), 10);
	EXPECT_EQ(base->getScientists(), 6);

	// Here 12 of 20 places are used and 8 are free, so losing 10 takes 2 scientists off. The
	// project keeps 10 and the 2 go back to the free pool.
	auto partial = makeBase("{facilities: [{type: LAB}, {type: LAB}], research: [{project: THEORY, assigned: 12}]}");
	partial->destroyFacility(1);
	EXPECT_EQ((*partial->getResearch())[0]->getAssigned(), 10);
	EXPECT_EQ(partial->getScientists(), 2);
}

TEST_F(CampaignRules, DestroyingWorkshopDeletesRunsWhoseEngineersDoNotExceedTheExcess)
{
	// 20 places, 5 + 5 + 5 used: losing 10 leaves an excess of 5, exactly the first run's engineers.
	auto base = makeBase(R"(
facilities: [{type: WORKSHOP}, {type: WORKSHOP}]
productions:
  - {item: GADGET, assigned: 5, amount: 1}
  - {item: GADGET, assigned: 0, amount: 2}
)");
	base->destroyFacility(0);
	ASSERT_EQ(base->getProductions()->size(), 1u);
	// Both runs make GADGET, so the amount of 2 is what identifies the survivor as the second one.
	EXPECT_EQ((*base->getProductions())[0]->getAmountTotal(), 2);
	EXPECT_EQ(base->getEngineers(), 5);

	// 12 engineers plus 5 for the run's own space use 17 of 20 places. Losing 10 leaves an excess
	// of 7, which is less than 12, so the run survives with 12 - 7 = 5 engineers and 7 become
	// free.
	auto partial = makeBase(
		"{facilities: [{type: WORKSHOP}, {type: WORKSHOP}], productions: [{item: GADGET, assigned: 12, amount: 1}]}");
	partial->destroyFacility(0);
	ASSERT_EQ(partial->getProductions()->size(), 1u);
	EXPECT_EQ((*partial->getProductions())[0]->getAssignedEngineers(), 5);
	EXPECT_EQ(partial->getEngineers(), 7);
}

TEST_F(CampaignRules, DestroyingPsiLabEndsTrainingBeyondTheRemainingPlaces)
{
	std::string yaml = "{facilities: [{type: PSI_LAB}, {type: PSI_LAB}], soldiers: [";
	// The comma after the last entry is harmless, as YAML allows one at the end of a list in
	// brackets.
	for (int id = 1; id <= 12; ++id)
		yaml += "{id: " + std::to_string(id) + ", name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, psiTraining: true},";
	yaml += "]}";
	auto base = makeBase(yaml);
	base->destroyFacility(0);
	// 12 trainees face 10 remaining places, so the first two in the list stop training and the
	// third goes on.
	EXPECT_EQ(base->getUsedPsiLabs(), 10);
	EXPECT_FALSE((*base->getSoldiers())[0]->isInPsiTraining());
	EXPECT_FALSE((*base->getSoldiers())[1]->isInPsiTraining());
	EXPECT_TRUE((*base->getSoldiers())[2]->isInPsiTraining());
}

TEST_F(CampaignRules, DestroyingEmptyHangarKeepsIncomingCraftWhileAnotherHangarIsFree)
{
	auto base = makeBase(R"(
facilities: [{type: HANGAR, x: 0, y: 0}, {type: HANGAR, x: 2, y: 0}]
transfers: [{hours: 4, craft: {type: INTERCEPTOR, id: 3}}]
)");
	base->destroyFacility(0);
	ASSERT_EQ(base->getTransfers()->size(), 1u);
	// A craft on its way already counts as using a hangar. Once the first hangar is gone the other
	// one moves to index 0, which is why the next call uses 0 again.
	EXPECT_EQ(base->getUsedHangars(), 1);
	// With no hangar left for it, the incoming craft is lost.
	base->destroyFacility(0);
	EXPECT_TRUE(base->getTransfers()->empty());
}

TEST_F(CampaignRules, DestroyingHangarCancelsCraftProductionBeforeDeliveries)
{
	auto base = makeBase(R"(
facilities: [{type: HANGAR, x: 0, y: 0}]
engineers: 1
productions: [{item: GADGET, assigned: 2, amount: 1}, {item: BUILD_TRANSPORT, assigned: 4, amount: 1}]
transfers: [{hours: 4, craft: {type: INTERCEPTOR, id: 3}}]
)");
	base->destroyFacility(0);
	ASSERT_EQ(base->getProductions()->size(), 1u);
	EXPECT_EQ((*base->getProductions())[0]->getAmountTotal(), 1);
	// Both runs have an amount of 1, so the engineers show which one was cancelled: 4 came back
	// from BUILD_TRANSPORT, where the GADGET run would have returned 2.
	EXPECT_EQ(base->getEngineers(), 1 + 4);
	EXPECT_EQ(base->getTransfers()->size(), 1u);
}

TEST_F(CampaignRules, DestroyingHangarWithParkedCraftSavesItsCargo)
{
	auto base = makeBase(R"(
facilities: [{type: HANGAR, x: 0, y: 0}, {type: HANGAR, x: 2, y: 0}]
crafts: [{type: TRANSPORT, id: 1, items: {CRATE: 2}}, {type: TRANSPORT, id: 2}]
soldiers: [{id: 1, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, craft: {type: TRANSPORT, id: 1}}, {id: 2, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, craft: {type: TRANSPORT, id: 2}}]
items: {CRATE: 1}
)");
	// Both pointers are fetched before the hangar goes, because the craft list shrinks and its
	// indices shift.
	Craft *parked = (*base->getCrafts())[0];
	Craft *other = (*base->getCrafts())[1];
	(*base->getFacilities())[0]->setCraft(parked);
	base->destroyFacility(0);
	EXPECT_EQ(*base->getCrafts(), std::vector<Craft *>{other});
	// The crew must be unlinked along with the craft, or the soldier would keep pointing to one
	// the base no longer has.
	EXPECT_EQ((*base->getSoldiers())[0]->getCraft(), nullptr);
	EXPECT_EQ((*base->getSoldiers())[1]->getCraft(), other);
	// The crate already in the stores plus the 2 taken off the lost craft.
	EXPECT_EQ(base->getItems()->getItem("CRATE"), 3);
}

TEST_F(CampaignRules, DefenceSetUpTurnsStoredTanksIntoVehicles)
{
	auto base = makeBase(R"(
facilities: [{type: DEFENSE}, {type: DEFENSE, buildTime: 5}, {type: LIFT}]
crafts:
  - {type: TRANSPORT, id: 1, status: STR_READY, vehicles: [{type: TANK, ammo: 10, size: 4}]}
  - {type: TRANSPORT, id: 2, status: STR_OUT, vehicles: [{type: TANK, ammo: 10, size: 4}]}
items: {TANK: 3, TANK_SHELLS: 25, ROVER: 2, SMALL: 1}
)");
	base->setupDefenses();
	// One of the three facilities counts: the second DEFENSE is still being built, and the lift is
	// no defence.
	ASSERT_EQ(base->getDefenses().size(), 1u);
	EXPECT_EQ(base->getDefenses()[0], (*base->getFacilities())[0]);

	const std::vector<Vehicle *> &vehicles = base->getVehicles();
	// One tank from the craft at home, two rovers and two tanks from the stores. The craft that is
	// out adds nothing.
	ASSERT_EQ(vehicles.size(), 1u + 2u + 2u);
	// The list holds the craft's own vehicle object, not a copy of it.
	EXPECT_EQ(vehicles[0], (*(*base->getCrafts())[0]->getVehicles())[0]);
	// Rovers need no rounds and take the size of their unit's armour; tanks take a clip each.
	for (size_t i : {1, 2})
	{
		EXPECT_EQ(vehicles[i]->getRules()->getType(), "ROVER");
		EXPECT_EQ(vehicles[i]->getAmmo(), 255);
		EXPECT_EQ(vehicles[i]->getSize(), 2);
	}
	for (size_t i : {3, 4})
	{
		EXPECT_EQ(vehicles[i]->getRules()->getType(), "TANK");
		EXPECT_EQ(vehicles[i]->getAmmo(), 10);
		EXPECT_EQ(vehicles[i]->getSize(), 4);
	}
	// 25 shells fill two tanks at 10 each. That leaves 5 shells, too few for the third tank, which
	// stays stored.
	EXPECT_EQ(base->getItems()->getItem("TANK"), 1);
	EXPECT_EQ(base->getItems()->getItem("TANK_SHELLS"), 5);
	EXPECT_EQ(base->getItems()->getItem("ROVER"), 0);
	EXPECT_EQ(base->getItems()->getItem("SMALL"), 1);

	// A second set-up starts afresh; the tank left without a full clip stays in the stores.
	base->setupDefenses();
	// What remains is the craft's tank. The rovers and tanks taken out the first time were not put
	// back into the stores, so they cannot be drawn again.
	EXPECT_EQ(base->getVehicles().size(), 1u);
	EXPECT_EQ(base->getItems()->getItem("TANK"), 1);
}
