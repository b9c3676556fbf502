/*
 * Sets up crafts, transfers, productions and stores in bases, calls runHourlyUpdate and checks
 * both the changed bases and the notices recorded in world. Most tests describe their bases in
 * YAML through addBaseAt, while others change the interceptor or the home base of the fixture.
 * Notices pile up in world until a test clears them, so the counts after a second or third hour
 * are running totals.
 */
#include "BaseWorkFixture.h"

// The bases' work by the hour: crafts, transfers, manufacture and store space.

using namespace Orvane;

namespace
{

using Hourly = BaseWork;

TEST_F(Hourly, RepairsEndInRearmingThatStartsOnlyTheNextHour)
{
	struct Case
	{
		int damage;
		int damageAfter;
		const char *status;
	};
	// The interceptor repairs 1 point an hour by default.
	const Case cases[] = {{0, 0, Craft::REARMING}, {1, 0, Craft::REARMING}, {3, 2, Craft::REPAIRS}};
	for (const Case &c : cases)
	{
		Craft *craft = interceptor();
		craft->setStatus(Craft::REPAIRS);
		craft->setDamage(c.damage);
		CraftWeapon *gun = new CraftWeapon(rules->getCraftWeapon("CANNON"), 0);
		gun->setRearming(true);
		// The list holds raw pointers, so the old weapon is deleted before its slot takes the new
		// one; overwriting the slot alone would leak it.
		delete craft->getWeapons()->at(0);
		craft->getWeapons()->at(0) = gun;
		updates->runHourlyUpdate();
		// One point comes off and the damage stops at 0: 3 leaves 2 and the repairs go on, while 1
		// and 0 both end at 0 and move to rearming.
		EXPECT_EQ(craft->getDamage(), c.damageAfter) << c.damage;
		EXPECT_EQ(craft->getStatus(), c.status) << c.damage;
		// No rearming yet: no notice about the missing rounds.
		EXPECT_TRUE(world.notices.empty()) << c.damage;
	}
}

TEST_F(Hourly, FullWeaponsTurnToRefuellingAndEachWeaponWithoutClipsComplainsOnce)
{
	// Craft 5 waits for rounds for two empty cannons and the base lists no items, while craft 6
	// has rounds and no weapon marked for rearming.
	Base *base = addBaseAt(10, 0, "name: Keep, crafts: [{type: INTERCEPTOR, id: 5, status: STR_REARMING, weapons: "
		"[{type: CANNON, ammo: 0, rearming: true}, {type: CANNON, ammo: 0, rearming: true}]},"
		" {type: INTERCEPTOR, id: 6, status: STR_REARMING, weapons: [{type: CANNON, ammo: 50}]}]");
	Craft *empty = base->getCrafts()->at(0);
	Craft *full = base->getCrafts()->at(1);

	updates->runHourlyUpdate();
	EXPECT_EQ(full->getStatus(), Craft::REFUELLING);
	// Two weapons are empty, yet only one asks in each hour, so the totals over the three hours
	// are 1, 2 and 2.
	ASSERT_EQ(world.all<CraftErrorNotice>().size(), 1u);
	EXPECT_EQ(world.all<CraftErrorNotice>()[0].message, L"STR_NOT_ENOUGH_ITEM_TO_REARM_CRAFT_AT_BASE");
	EXPECT_EQ(empty->getStatus(), Craft::REARMING);

	updates->runHourlyUpdate();
	EXPECT_EQ(world.all<CraftErrorNotice>().size(), 2u);
	EXPECT_EQ(empty->getStatus(), Craft::REARMING);

	// Both weapons asked: the craft goes on to refuel, silent.
	updates->runHourlyUpdate();
	EXPECT_EQ(world.all<CraftErrorNotice>().size(), 2u);
	EXPECT_EQ(empty->getStatus(), Craft::REFUELLING);
}

TEST_F(Hourly, TheRearmNoticeNamesTheClipTheCraftAndTheBase)
{
	// The slashes in the text mark where each name ends, so the clip can be checked as the first 7
	// characters and the base by the slash before it.
	language.loadFile(data.write("en.yml", "en-US:\n  STR_NOT_ENOUGH_ITEM_TO_REARM_CRAFT_AT_BASE: \"{0}/{1}/{2}\"\n"
		"  CANNON_ROUNDS: Rounds\n"), nullptr);
	addBaseAt(10, 0, "name: Keep, crafts: [{type: INTERCEPTOR, id: 5, status: STR_REARMING, weapons: "
		"[{type: CANNON, ammo: 0, rearming: true}]}]");
	updates->runHourlyUpdate();
	ASSERT_EQ(world.all<CraftErrorNotice>().size(), 1u);
	const std::wstring message = world.all<CraftErrorNotice>()[0].message;
	EXPECT_EQ(message.substr(0, 7), L"Rounds/");
	EXPECT_NE(message.find(L"/Keep"), std::wstring::npos);
}

TEST_F(Hourly, TransfersArrivingTogetherGiveOneNoticeAndEarlierOnesNone)
{
	// The hours count down by one a run: 2 boxes and the crate come in the first hour, nothing in
	// the second, and the last box in the third.
	Base *a = addBaseAt(10, 0, "transfers: [{hours: 1, itemId: BOX, itemQty: 2}, {hours: 3, itemId: BOX, itemQty: 1}]");
	Base *b = addBaseAt(20, 0, "transfers: [{hours: 1, itemId: CRATE, itemQty: 1}]");
	// A bare transfer, with nothing set on it, joins those due in the same hour and must not add a
	// notice of its own.
	home->getTransfers()->push_back(new Transfer(1));
	updates->runHourlyUpdate();
	EXPECT_EQ(world.all<ItemsArrivingNotice>().size(), 1u);
	EXPECT_EQ(a->getItems()->getItem("BOX"), 2);
	EXPECT_EQ(b->getItems()->getItem("CRATE"), 1);

	updates->runHourlyUpdate();
	EXPECT_EQ(world.all<ItemsArrivingNotice>().size(), 1u);
	updates->runHourlyUpdate();
	EXPECT_EQ(world.all<ItemsArrivingNotice>().size(), 2u);
	EXPECT_EQ(a->getItems()->getItem("BOX"), 3);
}

TEST_F(Hourly, AProductionThatEndsFreesItsEngineersAndLeavesTheList)
{
	campaign->setFunds(150);
	Base *base = addBaseAt(10, 0, "engineers: 1, productions: [{item: BOX, assigned: 2, spent: 0, amount: 3},"
		" {item: BOX, assigned: 4, spent: 0, amount: 1}, {item: BOX, assigned: 1, spent: 0, amount: 5}],"
		" facilities: [{type: STR_STORE, x: 0, y: 0}]");
	updates->runHourlyUpdate();
	// The single box is done; the others run on, the first paying for its next box.
	std::vector<ProductionCompleteNotice> done = world.all<ProductionCompleteNotice>();
	ASSERT_EQ(done.size(), 1u);
	EXPECT_EQ(done[0].kind, ProductionCompleteNotice::FINISHED);
	EXPECT_EQ(done[0].name, L"BOX");
	EXPECT_EQ(done[0].base, base);
	// The 1 free engineer and the 4 of the finished production make 5.
	EXPECT_EQ(base->getEngineers(), 5);
	ASSERT_EQ(base->getProductions()->size(), 2u);

	// Both make a box and cannot pay for the next.
	campaign->setFunds(0);
	updates->runHourlyUpdate();
	done = world.all<ProductionCompleteNotice>();
	// The first hour's notice is still in the list, so the two new ones are at 1 and 2.
	ASSERT_EQ(done.size(), 3u);
	EXPECT_EQ(done[1].kind, ProductionCompleteNotice::NOT_ENOUGH_MONEY);
	EXPECT_EQ(done[2].kind, ProductionCompleteNotice::NOT_ENOUGH_MONEY);
	EXPECT_TRUE(base->getProductions()->empty());
	// A production stopped for lack of money gives its engineers back too: 5 + 2 + 1 = 8.
	EXPECT_EQ(base->getEngineers(), 8);
}

TEST_F(Hourly, OverfullStoresWarnThenOpenTheSellScreen)
{
	struct Case
	{
		bool enforced;
		int boxes;
		bool warned;
	};
	// The store has room for exactly 10 boxes: 10 still fit, 11 are too many, and with the limit
	// switched off even 500 pass.
	const Case cases[] = {{true, 10, false}, {true, 11, true}, {false, 500, false}};
	for (const Case &c : cases)
	{
		OptionSetting enforced{Options::storageLimitsEnforced, c.enforced};
		world.notices.clear();
		Base *base = addBaseAt(10, 0, "facilities: [{type: STR_STORE, x: 0, y: 0}], items: {BOX: " +
			std::to_string(c.boxes) + "}");
		updates->runHourlyUpdate();
		if (!c.warned)
		{
			EXPECT_TRUE(world.notices.empty()) << c.boxes;
			// A base without a warning stays in the campaign for the later cases. The one with 10
			// boxes just fits, so it adds nothing to the notices of the case with 11.
			continue;
		}
		ASSERT_EQ(kinds(), (std::vector<std::string>{"error message", "sell"}));
		const ErrorMessageNotice warning = world.all<ErrorMessageNotice>()[0];
		EXPECT_EQ(warning.message, L"STR_STORAGE_EXCEEDED");
		EXPECT_EQ(warning.color, 241);
		EXPECT_EQ(warning.background, "BACK13.SCR");
		EXPECT_EQ(warning.backgroundBlock, 6);
		EXPECT_EQ(world.all<SellNotice>()[0].base, base);
		// The base was added last, so it is the one taken off the list, and it is deleted only
		// once the list no longer points to it.
		campaign->getBases()->pop_back();
		delete base;
	}
}

TEST_F(Hourly, WhatAnHourMakesCountsAgainstTheStores)
{
	campaign->setFunds(1000);
	// The store starts exactly full, and the box made in this hour is the eleventh. The warning
	// therefore comes only if production runs before the stores are checked.
	addBaseAt(10, 0, "facilities: [{type: STR_STORE, x: 0, y: 0}], items: {BOX: 10},"
		" productions: [{item: BOX, assigned: 2, spent: 0, amount: 1}]");
	updates->runHourlyUpdate();
	EXPECT_EQ(kinds(), (std::vector<std::string>{"production", "error message", "sell"}));
}

TEST_F(Hourly, ACampaignWithoutBasesDoesNothing)
{
	// Clearing a list of raw pointers frees nothing, so the bases are deleted first.
	for (Base *base : *campaign->getBases())
		delete base;
	campaign->getBases()->clear();
	updates->runHourlyUpdate();
	EXPECT_TRUE(world.notices.empty());
	EXPECT_FALSE(updates->isClockPaused());
}

}
