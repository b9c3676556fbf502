/*
 * Runs manufacturing jobs hour by hour against a small rule set and checks what reaches the base's
 * stores, its craft list and the campaign's books. A test fills funds and stock, makes a run
 * through the fixture and calls hour(), which hands the run the same campaign, rules and base each
 * time, so effects add up from one hour to the next. Charging runs one unit ahead: a delivered
 * unit triggers payment for the following one. The expected sums therefore leave out the first
 * unit, which no test pays for through hour().
 */
#include <gtest/gtest.h>
#include <climits>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Production.h"
#include "SavedRecord.h"
#include "LoadedRules.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleManufacture.h"

using namespace Orvane;

namespace
{
// Each rule isolates one behaviour. GADGET and FUEL list no producedItems, so they yield the item
// of their own name. ROUNDS, FUEL and SHIP name neither cost nor materials, REFUND has a negative
// cost, and IDLE has no time. ALLOY has no sale price, while GADGET sells for 700.
const char *const productionRules = R"(
items:
  - {type: GADGET, costSell: 700, battleType: 1}
  - {type: ALLOY, battleType: 1}
  - {type: CANNON_ROUNDS, clipSize: 50}
  - {type: FUEL}
crafts:
  - {type: INTERCEPTOR, weapons: 1, fuelMax: 100, refuelItem: FUEL}
  - {type: SHIP}
craftWeapons:
  - {type: CANNON, ammoMax: 200, clip: CANNON_ROUNDS}
manufacture:
  - {name: GADGET, time: 10, cost: 1000, requiredItems: {ALLOY: 1}}
  - {name: ROUNDS, time: 10, producedItems: {CANNON_ROUNDS: 1}}
  - {name: FUEL, time: 10}
  - {name: SHIP, category: STR_CRAFT, time: 10, producedItems: {SHIP: 1, TRIM: 5}}
  - {name: REFUND, time: 10, cost: -500, producedItems: {ALLOY: 1}}
  - {name: IDLE, producedItems: {ALLOY: 1}}
)";

struct ProductionTest : ::testing::Test
{
	// Members are built in declaration order, and base takes its pointer from rules, so rules must
	// stay above it. Destruction runs the other way, which keeps the rules alive until the base is
	// gone.
	LoadedRules rules{productionRules};
	Campaign campaign;
	Base base{rules.get()};

	// The run starts with no time spent and with nothing charged. Engineers may be 0 when a test
	// only charges a unit or loads the staff later.
	std::unique_ptr<Production> makeRun(const char *name, int amount, int engineers)
	{
		auto run = std::make_unique<Production>(rules.get()->getManufacture(name), amount);
		run->setAssignedEngineers(engineers);
		return run;
	}
	ProductionResult hour(Production &run) { return run.advanceHour(&campaign, rules.get(), &base); }
};
}

// time 10, 20 engineers, 5 units; the screens have paid for the first unit.
TEST_F(ProductionTest, SeveralUnitsAnHourWithTheOption)
{
	OptionSetting option(Options::canManufactureMoreItemsPerHour, true);
	campaign.setFunds(100000);
	base.getItems()->addItem("ALLOY", 100);
	// Twenty engineer-hours at 10 a unit finish two units an hour. Hour one delivers two and pays
	// for the second and third, hour two delivers two and pays for the fourth and fifth, and hour
	// three delivers the last one with nothing left to pay for. That makes four charges for five
	// units.
	auto run = makeRun("GADGET", 5, 20);
	EXPECT_EQ(hour(*run), PRODUCTION_RUNNING);
	EXPECT_EQ(base.getItems()->getItem("GADGET"), 2);
	EXPECT_EQ(campaign.getFunds(), 100000 - 2 * 1000);
	EXPECT_EQ(base.getItems()->getItem("ALLOY"), 98);
	EXPECT_EQ(hour(*run), PRODUCTION_RUNNING);
	EXPECT_EQ(base.getItems()->getItem("GADGET"), 4);
	EXPECT_EQ(hour(*run), PRODUCTION_COMPLETE);
	EXPECT_EQ(base.getItems()->getItem("GADGET"), 5);
	EXPECT_EQ(campaign.getFunds(), 100000 - 4 * 1000);
	EXPECT_EQ(campaign.getExpenditures().back(), 4 * 1000);
}

TEST_F(ProductionTest, OneUnitAnHourWithoutTheOption)
{
	// With the option off, an hour delivers at most one unit, yet the engineer-hours still add up
	// in full. Completion is judged by the work done, 60 / 10 = 6 against 5 ordered, and not by
	// the units delivered. The final hour charges nothing, so two payments go with three gadgets.
	OptionSetting option(Options::canManufactureMoreItemsPerHour, false);
	campaign.setFunds(100000);
	base.getItems()->addItem("ALLOY", 100);
	auto run = makeRun("GADGET", 5, 20);
	EXPECT_EQ(hour(*run), PRODUCTION_RUNNING);
	EXPECT_EQ(base.getItems()->getItem("GADGET"), 1);
	EXPECT_EQ(campaign.getFunds(), 100000 - 1000);
	EXPECT_EQ(hour(*run), PRODUCTION_RUNNING);
	EXPECT_EQ(base.getItems()->getItem("GADGET"), 2);
	// After 60 engineer-hours six units' worth is done: complete with three delivered.
	EXPECT_EQ(hour(*run), PRODUCTION_COMPLETE);
	EXPECT_EQ(base.getItems()->getItem("GADGET"), 3);
	EXPECT_EQ(campaign.getFunds(), 100000 - 2 * 1000);
}

TEST_F(ProductionTest, MissingMoneyOrMaterialsStopTheRunButKeepTheWork)
{
	OptionSetting option(Options::canManufactureMoreItemsPerHour, true);
	campaign.setFunds(1500);
	base.getItems()->addItem("ALLOY", 100);
	auto poor = makeRun("GADGET", 5, 30);
	// Three units' worth: the first is delivered and paid for, the second delivered, then the money is gone.
	EXPECT_EQ(hour(*poor), PRODUCTION_NO_MONEY);
	EXPECT_EQ(base.getItems()->getItem("GADGET"), 2);
	EXPECT_EQ(campaign.getFunds(), 500);
	EXPECT_EQ(poor->getTimeSpent(), 30);

	campaign.setFunds(100000);
	// The run above took one alloy, so 99 are left and this asks for more than the stock holds.
	// The stock ends up empty all the same, as the materials check below needs.
	base.getItems()->removeItem("ALLOY", 100);
	auto bare = makeRun("GADGET", 5, 10);
	// Ten engineers finish the first unit, and the run stops when it turns to the second. Funds
	// are ample here, so the result can only come from the missing alloy, and the unchanged funds
	// show that no money is taken for a unit that cannot start.
	EXPECT_EQ(hour(*bare), PRODUCTION_NO_MATERIALS);
	EXPECT_FALSE(bare->haveEnoughMaterials(&base));
	EXPECT_EQ(campaign.getFunds(), 100000);
}

TEST_F(ProductionTest, EndlessSoldRunEarnsEachUnitsPrice)
{
	auto run = makeRun("GADGET", 0, 0);
	// Loading replaces the zero amount and staff given above. An amount this large is read as an
	// endless run that sells its output: the total becomes 999, and both flags are set although
	// the node names neither of them.
	run->load(YAML::Load("{assigned: 10, amount: 2147483647}"));
	EXPECT_EQ(run->getAmountTotal(), 999);
	EXPECT_TRUE(run->getInfiniteAmount());
	EXPECT_TRUE(run->getSellItems());

	campaign.setFunds(5000);
	base.getItems()->addItem("ALLOY", 10);
	// Ten engineers make exactly one unit an hour, so the result does not depend on the
	// several-units option. Each hour earns 700 and pays 1000 for the next unit, taking the funds
	// from 5000 to 4100 after three.
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(hour(*run), PRODUCTION_RUNNING);
	EXPECT_EQ(base.getItems()->getItem("GADGET"), 0);
	EXPECT_EQ(campaign.getIncomes().back(), 3 * 700);
	EXPECT_EQ(campaign.getExpenditures().back(), 3 * 1000);
	EXPECT_EQ(campaign.getFunds(), 5000 + 3 * 700 - 3 * 1000);
}

TEST_F(ProductionTest, CraftRunBuildsNumberedCraftsAndNothingElse)
{
	// One ship is finished each hour. The ids count up from 1 as the crafts join the base, and a
	// new craft starts in the refuelling state instead of being ready to fly.
	auto run = makeRun("SHIP", 2, 10);
	EXPECT_EQ(hour(*run), PRODUCTION_RUNNING);
	EXPECT_EQ(hour(*run), PRODUCTION_COMPLETE);
	ASSERT_EQ(base.getCrafts()->size(), 2u);
	EXPECT_EQ((*base.getCrafts())[0]->getId(), 1);
	EXPECT_EQ((*base.getCrafts())[1]->getId(), 2);
	EXPECT_EQ((*base.getCrafts())[1]->getStatus(), "STR_REFUELLING");
	EXPECT_EQ((*base.getCrafts())[1]->getBase(), &base);
	// The visit stops at the craft: the trim it lists after it is not made.
	EXPECT_EQ(base.getItems()->getItem("TRIM"), 0);
}

TEST_F(ProductionTest, ProducedClipsRearmReadyCraftsEvenWhenSold)
{
	// The cannon holds 200 rounds, so 150 leaves room for more and 200 does not. The two crafts
	// differ in nothing else but their id, which ties the change of status to the missing
	// ammunition.
	auto *interceptor = new Craft(rules.get()->getCraft("INTERCEPTOR"), &base, 1);
	(*interceptor->getWeapons())[0] = new CraftWeapon(rules.get()->getCraftWeapon("CANNON"), 150);
	base.getCrafts()->push_back(interceptor);
	auto *full = new Craft(rules.get()->getCraft("INTERCEPTOR"), &base, 2);
	(*full->getWeapons())[0] = new CraftWeapon(rules.get()->getCraftWeapon("CANNON"), 200);
	base.getCrafts()->push_back(full);

	auto run = makeRun("ROUNDS", 3, 10);
	// Selling keeps the clips out of the stores, as the zero stock at the end shows, but the
	// crafts must still be told that ammunition has been made.
	run->setSellItems(true);
	EXPECT_EQ(hour(*run), PRODUCTION_RUNNING);
	EXPECT_TRUE((*interceptor->getWeapons())[0]->isRearming());
	EXPECT_EQ(interceptor->getStatus(), Craft::REARMING);
	EXPECT_FALSE((*full->getWeapons())[0]->isRearming());
	EXPECT_EQ(full->getStatus(), Craft::READY);
	EXPECT_EQ(base.getItems()->getItem("CANNON_ROUNDS"), 0);
}

TEST_F(ProductionTest, ProducedFuelSendsReadyCraftsShortOfItToRefuel)
{
	auto *low = new Craft(rules.get()->getCraft("INTERCEPTOR"), &base, 1);
	// One unit below the maximum of 100 is enough to count as short, while exactly 100 is full.
	low->setFuel(99);
	base.getCrafts()->push_back(low);
	auto *full = new Craft(rules.get()->getCraft("INTERCEPTOR"), &base, 2);
	full->setFuel(100);
	base.getCrafts()->push_back(full);
	auto *out = new Craft(rules.get()->getCraft("INTERCEPTOR"), &base, 3);
	// A craft that is out must keep its status whatever its tank holds, since it is not at the
	// base to be refuelled.
	out->setStatus(Craft::OUT);
	base.getCrafts()->push_back(out);

	auto run = makeRun("FUEL", 2, 10);
	EXPECT_EQ(hour(*run), PRODUCTION_RUNNING);
	EXPECT_EQ(low->getStatus(), Craft::REFUELLING);
	EXPECT_EQ(full->getStatus(), Craft::READY);
	EXPECT_EQ(out->getStatus(), Craft::OUT);
	// The finished unit is still in stock: the change of status alone uses up no fuel.
	EXPECT_EQ(base.getItems()->getItem("FUEL"), 1);
}

TEST_F(ProductionTest, ChargingBooksTheChangeAndTakesTheMaterials)
{
	campaign.setFunds(2000);
	base.getItems()->addItem("ALLOY", 1);
	// Charging works without an hour passing and without engineers. It takes the cost and the
	// materials together, and the stock drops the entry for ALLOY when its count reaches zero
	// instead of keeping it at 0.
	makeRun("GADGET", 1, 0)->chargeNextUnit(&base, &campaign);
	EXPECT_EQ(campaign.getFunds(), 1000);
	EXPECT_EQ(campaign.getExpenditures().back(), 1000);
	EXPECT_FALSE(base.getItems()->getContents().count("ALLOY"));

	// A negative cost pays the base.
	makeRun("REFUND", 1, 0)->chargeNextUnit(&base, &campaign);
	EXPECT_EQ(campaign.getFunds(), 1500);
	EXPECT_EQ(campaign.getIncomes().back(), 500);
}

TEST_F(ProductionTest, FreeRunNeverLacksAnything)
{
	OptionSetting option(Options::canManufactureMoreItemsPerHour, true);
	// Hour one gives 25 / 10 = 2 units and carries 5 engineer-hours over. Hour two reaches 50 / 10
	// = 5 units' worth, which is capped at the 4 ordered.
	auto run = makeRun("ROUNDS", 4, 25);
	EXPECT_EQ(hour(*run), PRODUCTION_RUNNING);
	EXPECT_EQ(hour(*run), PRODUCTION_COMPLETE);
	EXPECT_EQ(base.getItems()->getItem("CANNON_ROUNDS"), 4);
}

TEST_F(ProductionTest, RuleWithoutTimeFinishesNothing)
{
	// The unit count comes from dividing by the rule's time, so a rule without one has to be
	// handled apart. The run goes on and delivers nothing.
	auto run = makeRun("IDLE", 2, 10);
	EXPECT_EQ(hour(*run), PRODUCTION_RUNNING);
	EXPECT_EQ(base.getItems()->getItem("ALLOY"), 0);
}

TEST_F(ProductionTest, SavedFormWritesSellOnlyWhenSet)
{
	auto run = makeRun("GADGET", 4, 3);
	run->setTimeSpent(17);
	YAML::Node saved = savedRecord(*run);
	// The keys are collected in the order they were written, so the comparison pins their order as
	// well as their presence. "sell" is missing while the flag is false.
	std::vector<std::string> keys;
	for (YAML::const_iterator i = saved.begin(); i != saved.end(); ++i)
		keys.push_back(i->first.as<std::string>());
	EXPECT_EQ(keys, (std::vector<std::string>{"item", "assigned", "spent", "amount", "infinite"}));
	run->setSellItems(true);
	saved = savedRecord(*run);
	EXPECT_TRUE(saved["sell"].as<bool>());

	Production copy(rules.get()->getManufacture("GADGET"), 0);
	copy.load(saved);
	EXPECT_EQ(YAML::Dump(savedRecord(copy)), YAML::Dump(saved));
	// A node with a single key changes that value alone; the amount of 4 from the earlier load
	// stays.
	copy.load(YAML::Load("{spent: 20}"));
	EXPECT_EQ(copy.getAmountTotal(), 4);
	EXPECT_EQ(copy.getTimeSpent(), 20);
}
