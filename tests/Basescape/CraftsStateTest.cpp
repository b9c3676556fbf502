/*
 * Checks the list of a base's crafts: the text of its rows, which rows lead on to a craft, and
 * what OK does when the stores are too full. Two tests follow longer ways, one from the list
 * through the craft screen to the weapon pop-up and back, the other from the base screen by button
 * and by right click on a hangar. Row r stands for the depot's craft r. The screens lie on one
 * state stack, whose top and height tell where a step has led.
 */
#include "CraftScreensFixture.h"
#include "Basescape/BaseView.h"
#include "Basescape/BasescapeState.h"
#include "Basescape/CraftInfoState.h"
#include "Basescape/CraftWeaponsState.h"
#include "Basescape/CraftsState.h"
#include "Basescape/Trade/SellState.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Widgets/TextButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct CraftsStateTest : CraftScreensTest
{
	CraftsState *open() { return show(new CraftsState(depot)); }
	/// Stores of 10 holding 12.
	void overfill() { depot->getItems()->addItem("CRATE", 4); }
};

TEST_F(CraftsStateTest, EachCraftIsARowOfNameStatusArmamentCrewAndTanks)
{
	Craft *interceptor = addCraft("INTERCEPTOR", Craft::REARMING, 3);
	// A cannon with 0 rounds still counts as mounted, hence 1/2 in the armament column.
	mount(*interceptor, 1, "CANNON", 0);
	Craft *transport = addCraft("TRANSPORT", Craft::OUT, 1);
	transport->setName(L"Ferry");
	addSoldier(transport);
	addSoldier(transport);
	// A soldier without a craft must not appear in a crew count, so the transport stays at 2.
	addSoldier(nullptr);
	addTank(*transport);
	addCraft("GLIDER");
	CraftsState *screen = open();
	const TextList *list = screen->getList();
	ASSERT_EQ(list->getRows(), 3u);
	const std::vector<std::vector<std::wstring>> expected = {
		{L"INTERCEPTOR-3", tr("STR_REARMING"), L"1/2", L"0", L"0"},
		{L"Ferry", tr("STR_OUT"), L"0/1", L"2", L"1"},
		{L"GLIDER-1", tr("STR_READY"), L"0/0", L"0", L"0"},
	};
	for (unsigned r = 0; r < 3; ++r)
		EXPECT_EQ(row(list, r), expected[r]) << r;
	EXPECT_EQ(list->getCell(0, 0)->getX(), 8) << "cells start 8 pixels in";
}

TEST_F(CraftsStateTest, ARowOpensItsCraftUnlessTheCraftIsOut)
{
	addCraft("INTERCEPTOR", Craft::OUT, 1);
	for (const char *status : {Craft::READY, Craft::REPAIRS, Craft::REFUELLING, Craft::REARMING})
		addCraft("INTERCEPTOR", status, 2);
	CraftsState *screen = open();
	clickRow(*screen, screen->getList(), 0);
	EXPECT_EQ(top(), screen) << "a craft that is out";
	for (unsigned r = 1; r <= 4; ++r)
	{
		// Row 0 is the craft that is out, so the docked ones are rows 1 to 4, and the row number
		// also serves as index into the depot's crafts.
		clickRow(*screen, screen->getList(), r);
		auto *craft = topAs<CraftInfoState>();
		ASSERT_NE(craft, nullptr) << r;
		craft->init();
		EXPECT_EQ(craft->getCraft(), depot->getCrafts()->at(r));
		game->popState();
	}
}

TEST_F(CraftsStateTest, OkOnOverfullStoresShowsTheMessageOverTheSaleInARealCampaignOnly)
{
	overfill();
	const struct
	{
		int monthsPassed;
		bool limits, crowded;
		// True just when all three conditions hold; the other cases switch off one of them each,
		// with -1 months for a campaign that has not really begun.
		bool sale;
	} cases[] = {{0, true, true, true}, {-1, true, true, false}, {0, false, true, false}, {0, true, false, false}};
	for (const auto &c : cases)
	{
		campaign->setMonthsPassed(c.monthsPassed);
		Options::storageLimitsEnforced = c.limits;
		// Takes out the crates left from before, so that a case without crowding starts with room
		// in the stores.
		depot->getItems()->removeItem("CRATE", 100);
		if (c.crowded)
			overfill();
		// A base without crafts: the list is empty and OK still checks.
		CraftsState *screen = open();
		ASSERT_EQ(screen->getList()->getRows(), 0u);
		// The list itself sits at index below. On overfull stores the sale takes that index and
		// the message lies above it, which makes below + 2 states.
		const size_t below = game->getStates().size() - 1;
		press(*screen, screen->getOkButton());
		if (!c.sale)
		{
			EXPECT_EQ(game->getStates().size(), below) << c.monthsPassed << c.limits << c.crowded;
			continue;
		}
		ASSERT_EQ(game->getStates().size(), below + 2);
		auto *message = topAs<ErrorMessageState>();
		ASSERT_NE(message, nullptr);
		EXPECT_EQ(message->getMessage()->getText(), trArgs("STR_STORAGE_EXCEEDED", L"Depot"));
		EXPECT_NE(dynamic_cast<SellState *>(game->getStates()[below]), nullptr);
		game->popState();
		game->popState();
	}
}

TEST_F(CraftsStateTest, TheCancelKeyClosesTheList)
{
	CraftsState *screen = open();
	const size_t below = game->getStates().size() - 1;
	keyDown(*screen, Options::keyCancel);
	EXPECT_EQ(game->getStates().size(), below);
}

TEST_F(CraftsStateTest, TheListShowsAWeaponTakenOffOnTheCraftScreen)
{
	Craft *craft = addCraft("INTERCEPTOR");
	mount(*craft, 0, "CANNON", 200);
	mount(*craft, 1, "MISSILES", 6);
	CraftsState *list = open();
	EXPECT_EQ(row(list->getList(), 0)[2], L"2/2");
	clickRow(*list, list->getList(), 0);
	auto *info = dynamic_cast<CraftInfoState *>(settle());
	ASSERT_NE(info, nullptr);
	press(*info, info->getWeaponButton(0));
	auto *weapons = dynamic_cast<CraftWeaponsState *>(settle());
	ASSERT_NE(weapons, nullptr);
	clickRow(*weapons, weapons->getList(), 0);
	// settle() hands back the state on top, so this proves that the pop-up closed and the same
	// craft screen came up again.
	ASSERT_EQ(settle(), info);
	EXPECT_EQ(info->getWeaponName(0)->getText(), L"");
	press(*info, info->getOkButton());
	ASSERT_EQ(settle(), list);
	// The list must be refreshed on coming back: the missiles still fill one of the two slots. The
	// 200 cannon rounds went into the stores as 200 / 50 = 4 clips.
	EXPECT_EQ(row(list->getList(), 0)[2], L"1/2");
	EXPECT_EQ(depot->getItems()->getItem("CANNON_POD"), 1);
	EXPECT_EQ(depot->getItems()->getItem("CANNON_ROUNDS"), 4);
}

TEST_F(CraftsStateTest, TheBaseScreenOpensTheListAndADockedCraft)
{
	addCraft("TRANSPORT", Craft::OUT, 1);
	addCraft("INTERCEPTOR", Craft::READY, 2);
	auto *base = show(new BasescapeState(depot, nullptr));
	base->getGrid()->draw();
	TextButton *crafts = buttonLabelled(*base, tr("STR_EQUIP_CRAFT"));
	ASSERT_NE(crafts, nullptr);
	press(*base, crafts);
	EXPECT_NE(topAs<CraftsState>(), nullptr);
	game->popState();

	// A hangar takes the craft of its place in the list: the first one's is out, the second one's at home.
	clickAt(*base, 0 * 32 + 16, 8 + 1 * 32 + 16, SDL_BUTTON_RIGHT);
	// The click hits the middle of a 32-pixel cell, at x = 0 * 32 + 16 = 16 and y = 8 + 32 + 16 =
	// 56. The craft of this hangar is out, so the list opens instead of the craft screen.
	EXPECT_NE(topAs<CraftsState>(), nullptr);
	game->popState();
	clickAt(*base, 2 * 32 + 16, 8 + 1 * 32 + 16, SDL_BUTTON_RIGHT);
	auto *info = topAs<CraftInfoState>();
	ASSERT_NE(info, nullptr);
	info->init();
	EXPECT_EQ(info->getCraft(), depot->getCrafts()->at(1));
}

}
