/*
 * Drives the purchase screen with simulated clicks, wheel notches and keys, and checks the
 * quantities, refusals, costs and transfers that follow. A test sets funds, stock and options
 * before it opens the screen, then steps rows through buy and reads them back through bought, both
 * of which find a row by its name. Quantities and the total change while the screen is open;
 * funds, the monthly books and the transfers are checked after OK or cancel. A refusal is a state
 * on top of the screen, so it has to be popped before the test goes back to the screen below.
 */
#include "TradeFixture.h"
#include <climits>
#include "Basescape/BasescapeState.h"
#include "Basescape/Trade/PurchaseState.h"
#include "Engine/NearlyEqual.h"
#include "Engine/Timer.h"
#include "Rules/RuleCraft.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

// The expected numbers rest on the fixture's depot: stores of 10, quarters for 10 with nobody in
// them, and one free hangar. A change to that base shifts the limits in nearly every test here.
struct PurchaseStateTest : TradeTest
{
	// The pointer is for use while the screen is on the game's stack. After OK or cancel the tests
	// only compare it with top() and no longer read through it.
	PurchaseState *open() { return show(new PurchaseState(depot)); }
	/// A click on the row's "more" (or "less") arrow.
	void buy(PurchaseState &screen, const std::wstring &name, Uint8 button = SDL_BUTTON_LEFT, bool more = true)
	{
		// rowNamed gives -1 for a name that is not listed, which must be caught before the cast to
		// unsigned turns it into a huge row number. The assertion leaves only this helper, not the
		// calling test, so the checks after it still run.
		const int row = rowNamed(screen.getList(), name);
		ASSERT_GE(row, 0) << "no row " << std::string(name.begin(), name.end());
		arrow(screen, screen.getList(), unsigned(row), more, button);
	}
	// Looks the row up again by name instead of keeping an index. The name has to be listed, since
	// a -1 would go straight on to getQuantity.
	int bought(const PurchaseState &screen, const std::wstring &name) const
	{
		return screen.getQuantity(rowNamed(screen.getList(), name));
	}
};

TEST_F(PurchaseStateTest, EachStepIsBoundedOrRefusedByMoneyRoomAndHangars)
{
	// A right click asks for as many as possible and is cut to the smallest limit; a left click
	// asks for one and is refused when that one does not fit. With 1000 in funds, a crate at 300
	// and one crate of size 3 in stock, money allows 1000 / 300 = 3 but the stores (10 - 3) / 3 =
	// 2, so 2 are bought without a refusal.
	const struct
	{
		const char *what;
		int funds;
		int crates;		  // already in the stores of 10, 3 each
		const wchar_t *row;
		Uint8 button;
		int clicks;
		int quantity;
		// Null when no refusal may appear, even if the quantity was cut short.
		const char *refusal;
	} cases[] = {
		{"money bounds 3, stores 2", 1000, 1, L"CRATE", SDL_BUTTON_RIGHT, 1, 2, nullptr},
		{"money bounds 3, stores 3", 1000, 0, L"CRATE", SDL_BUTTON_RIGHT, 1, 3, nullptr},
		{"money bounds 1", 500, 0, L"CRATE", SDL_BUTTON_RIGHT, 1, 1, nullptr},
		{"no room for one", 1000, 3, L"CRATE", SDL_BUTTON_RIGHT, 1, 0, "STR_NOT_ENOUGH_STORE_SPACE"},
		{"no money for one", 200, 0, L"CRATE", SDL_BUTTON_LEFT, 1, 0, "STR_NOT_ENOUGH_MONEY"},
		{"the third is too dear", 700, 0, L"CRATE", SDL_BUTTON_LEFT, 3, 2, "STR_NOT_ENOUGH_MONEY"},
		{"size 0: money alone bounds", 1000, 0, L"WEIGHTLESS", SDL_BUTTON_RIGHT, 1, 200, nullptr},
		{"size 0 over full stores", 1000, 4, L"WEIGHTLESS", SDL_BUTTON_LEFT, 1, 0, "STR_NOT_ENOUGH_STORE_SPACE"},
		{"one hangar", 1000000, 0, L"INTERCEPTOR", SDL_BUTTON_RIGHT, 1, 1, nullptr},
		{"no second hangar", 1000000, 0, L"INTERCEPTOR", SDL_BUTTON_LEFT, 2, 1, "STR_NO_FREE_HANGARS_FOR_PURCHASE"},
		{"quarters for 10", 10000000, 0, L"Soldier", SDL_BUTTON_RIGHT, 1, 10, nullptr},
		{"negative size: never a step", 1000, 0, L"SHRINKING", SDL_BUTTON_RIGHT, 1, 0, nullptr},
	};
	for (const auto &c : cases)
	{
		campaign->setFunds(c.funds);
		// One depot serves all the cases, so the stock is emptied first; crates left from the case
		// before would lower the room that this one counts on.
		depot->getItems()->load(YAML::Load("{}"));
		if (c.crates > 0)
			depot->getItems()->addItem("CRATE", c.crates);
		PurchaseState *screen = open();
		for (int i = 0; i < c.clicks; ++i)
			buy(*screen, c.row, c.button);
		EXPECT_EQ(bought(*screen, c.row), c.quantity) << c.what;
		// refusal() gives an empty text when no refusal is shown, so a null in the table is
		// compared with L"".
		EXPECT_EQ(refusal(), c.refusal != nullptr ? tr(c.refusal) : L"") << c.what;
		const int row = rowNamed(screen->getList(), c.row);
		EXPECT_EQ(screen->getList()->getCell(unsigned(row), 3)->getText(), std::to_wstring(c.quantity)) << c.what;
		// A refusal stopped the repeat that a held button would have gone on with.
		EXPECT_FALSE(screen->getArrowTimer(QuantityControls::Arrow::First)->isRunning()) << c.what;
		// The refusal, if there is one, goes first and then the screen itself. No case presses OK,
		// so nothing is bought for good and the hangar and quarters are free again for the next
		// one.
		while (top() != screen)
			game->popState();
		game->popState();
	}
}

TEST_F(PurchaseStateTest, PersonnelShareTheQuartersAndCostTwiceTheirSalary)
{
	campaign->setFunds(10000000);
	// Four of the ten places are taken, which leaves six for everything bought below.
	depot->setScientists(4);
	PurchaseState *screen = open();
	TextList *list = screen->getList();
	EXPECT_EQ(list->getCell(0, 1)->getText(), Text::formatFunding(40000));
	EXPECT_EQ(list->getCell(1, 1)->getText(), Text::formatFunding(60000));
	EXPECT_EQ(list->getCell(2, 1)->getText(), Text::formatFunding(50000));
	EXPECT_EQ(list->getCell(1, 2)->getText(), L"4");

	buy(*screen, tr("STR_SCIENTIST"));
	buy(*screen, tr("STR_SCIENTIST"));
	buy(*screen, tr("STR_ENGINEER"));
	// Two scientists and an engineer have used three of the six places, so the right click gets
	// the last 3 soldiers although the money would pay for far more. The next engineer is then
	// refused for want of quarters, not of funds.
	buy(*screen, tr("STR_SOLDIER"), SDL_BUTTON_RIGHT);
	EXPECT_EQ(bought(*screen, tr("STR_SOLDIER")), 3);
	buy(*screen, tr("STR_ENGINEER"));
	EXPECT_EQ(refusal(), tr("STR_NOT_ENOUGH_LIVING_SPACE"));
	game->popState();
	EXPECT_EQ(screen->getTotalCost(), 2 * 60000 + 50000 + 3 * 40000);
	EXPECT_EQ(screen->getCostText()->getText(), figure("STR_COST_OF_PURCHASES", Text::formatFunding(290000)));

	// Fewer soldiers make room again; fewer than none changes nothing.
	buy(*screen, tr("STR_SOLDIER"), SDL_BUTTON_LEFT, false);
	// The place given up by one soldier is enough for the engineer who was refused before.
	buy(*screen, tr("STR_ENGINEER"));
	EXPECT_EQ(bought(*screen, tr("STR_ENGINEER")), 2);
	// The right click takes both scientists off at once. The left click after it finds 0 and must
	// leave 0, not a negative quantity that would lower the total.
	buy(*screen, tr("STR_SCIENTIST"), SDL_BUTTON_RIGHT, false);
	buy(*screen, tr("STR_SCIENTIST"), SDL_BUTTON_LEFT, false);
	EXPECT_EQ(bought(*screen, tr("STR_SCIENTIST")), 0);
	EXPECT_EQ(screen->getTotalCost(), 2 * 50000 + 2 * 40000);
}

TEST_F(PurchaseStateTest, RowsListWhatCanBeBoughtAndTheOptionsLeaveOut)
{
	// SMALL is hidden by the option. The second name matches no row and must simply have no
	// effect.
	Options::purchaseExclusions = {"SMALL", "NOT_AN_ITEM"};
	depot->getItems()->addItem("CRATE", 2);
	// A craft that is away still counts as owned, so the stock column of its row shows 1.
	addCraft(Craft::OUT, 1);
	PurchaseState *screen = open();
	TextList *list = screen->getList();
	EXPECT_EQ(rowNamed(list, L"SMALL"), -1);
	EXPECT_EQ(rowNamed(list, L"PROTOTYPE"), -1);
	// Nothing without a price: the suit is only ever sold.
	EXPECT_EQ(rowNamed(list, L"SUIT_ITEM"), -1);
	EXPECT_EQ(rowNamed(list, L"LIVE_ALIEN"), -1);
	// Rows 0 to 2 are soldiers, scientists and engineers, and craft come next. A fixed index is
	// needed here because the row's kind is checked as well.
	ASSERT_EQ(rowNamed(list, L"INTERCEPTOR"), 3);
	EXPECT_EQ(list->getCell(3, 2)->getText(), L"1");
	EXPECT_EQ(screen->getRowKind(3), PurchaseState::RowKind::Craft);
	const int crate = rowNamed(list, L"CRATE");
	EXPECT_EQ(list->getCell(unsigned(crate), 2)->getText(), L"2");
	EXPECT_EQ(screen->getItemType(crate), "CRATE");
	// Clips are indented and coloured apart.
	const int clip = rowNamed(list, L"CLIP");
	// rowNamed finds the clip by its bare name, while the cell itself holds the two leading
	// spaces.
	EXPECT_EQ(list->getCellText(unsigned(clip)), L"  CLIP");
	EXPECT_EQ(list->getCell(unsigned(clip), 0)->getColor(), 246);
	EXPECT_EQ(list->getCell(unsigned(crate), 0)->getColor(), 218);
	game->popState();

	// PROTOTYPE was missing although no exclusion named it; knowing THEORY is what brings it in,
	// straight after the other craft. The screen is opened anew to get the new rows.
	campaign->getDiscoveredResearch().push_back(rules()->getResearch("THEORY"));
	Options::purchaseExclusions.clear();
	screen = open();
	EXPECT_EQ(rowNamed(screen->getList(), L"PROTOTYPE"), 4);
	EXPECT_GE(rowNamed(screen->getList(), L"SMALL"), 0);
}

TEST_F(PurchaseStateTest, TheSpaceLineShowsOnlyWithStorageLimitsAndTheListMovesUpWithoutIt)
{
	PurchaseState *plain = open();
	EXPECT_FALSE(plain->getSpaceText()->getVisible());
	// Both positions are copied before the plain screen is popped, as they are the baseline for
	// the second half.
	const int listY = plain->getList()->getY(), headingY = plain->getItemHeading()->getY();
	EXPECT_EQ(plain->getList()->getHeight(), 120);
	game->popState();

	Options::storageLimitsEnforced = true;
	// Four more stores raise the capacity from 10 to 50. Four crates at 3 and five SMALL at 0.1
	// fill 12 + 0.5 = 12.5 of it, and one crate bought adds the "+3.0" part, which vanishes again
	// at a quantity of none.
	addStores(4);
	depot->getItems()->addItem("CRATE", 4);
	depot->getItems()->addItem("SMALL", 5);
	campaign->setFunds(1000);
	PurchaseState *screen = open();
	EXPECT_TRUE(screen->getSpaceText()->getVisible());
	EXPECT_EQ(screen->getList()->getY(), listY + 11);
	EXPECT_EQ(screen->getItemHeading()->getY(), headingY + 11);
	EXPECT_EQ(screen->getList()->getHeight(), 112);
	EXPECT_EQ(screen->getSpaceText()->getText(), figure("STR_SPACE_USED", L"12.5:50"));
	buy(*screen, L"CRATE");
	EXPECT_EQ(screen->getSpaceText()->getText(), figure("STR_SPACE_USED", L"12.5(+3.0):50"));
	buy(*screen, L"CRATE", SDL_BUTTON_LEFT, false);
	EXPECT_EQ(screen->getSpaceText()->getText(), figure("STR_SPACE_USED", L"12.5:50"));
	// A bought row stands out; back at none it takes its own colour again.
	buy(*screen, L"CLIP");
	const unsigned clip = unsigned(rowNamed(screen->getList(), L"CLIP"));
	EXPECT_EQ(screen->getList()->getCell(clip, 0)->getColor(), 208);
	buy(*screen, L"CLIP", SDL_BUTTON_LEFT, false);
	EXPECT_EQ(screen->getList()->getCell(clip, 0)->getColor(), 246);
}

TEST_F(PurchaseStateTest, AHeldArrowRepeatsAndTheWheelStepsOnTheTestClock)
{
	campaign->setFunds(1000000);
	addStores(2);
	PurchaseState *screen = open();
	TextList *list = screen->getList();
	const unsigned row = unsigned(rowNamed(list, L"SMALL"));
	// The row has to be in view and drawn once before its arrow's position can be read, because
	// the arrows get their places when the list is drawn.
	list->scrollTo(row);
	screen->blit();
	const ArrowButton *more = list->getLeftArrow(row);
	const int x = more->getX() + 5, y = more->getY() + 4;
	move(*screen, x, y);
	SDL_Event down = {};
	down.type = SDL_MOUSEBUTTONDOWN;
	down.button.type = SDL_MOUSEBUTTONDOWN;
	down.button.button = SDL_BUTTON_LEFT;
	down.button.x = Uint16(x);
	down.button.y = Uint16(y);
	send(*screen, down);
	// The first repeat after 250 ms, then one every 50 ms: 5 by 450 ms; the release adds one.
	for (int t = 0; t < 450; t += 10)
	{
		// Time passes only by this clock, so the number of repeats does not depend on how fast the
		// test runs.
		now() += 10;
		screen->tick();
	}
	EXPECT_EQ(screen->getQuantity(int(row)), 5);
	SDL_Event up = down;
	up.type = SDL_MOUSEBUTTONUP;
	up.button.type = SDL_MOUSEBUTTONUP;
	send(*screen, up);
	EXPECT_EQ(screen->getQuantity(int(row)), 6);
	EXPECT_EQ(screen->getTotalCost(), 60);

	Options::changeValueByMouseWheel = 10;
	// The wheel counts over the arrow column and acts on the row under the mouse, hence the same
	// y. One notch up gives 6 + 10 = 16; two down give 6 and then 0, since the second is cut to
	// what is left.
	clickAt(*screen, list->getArrowsLeftEdge() + 2, y, SDL_BUTTON_WHEELUP);
	EXPECT_EQ(screen->getQuantity(int(row)), 16);
	clickAt(*screen, list->getArrowsLeftEdge() + 2, y, SDL_BUTTON_WHEELDOWN);
	clickAt(*screen, list->getArrowsLeftEdge() + 2, y, SDL_BUTTON_WHEELDOWN);
	EXPECT_EQ(screen->getQuantity(int(row)), 0);
	EXPECT_EQ(screen->getTotalCost(), 0);
	// Compared with a tolerance because adding and taking away sizes such as 0.1 need not end at
	// exactly zero in floating point.
	EXPECT_TRUE(nearlyEqual(screen->getItemSpace(), 0.0));
}

TEST_F(PurchaseStateTest, OkBooksTheCostAndSendsEverythingAsTransfers)
{
	// A second hangar, so that the right click on the craft row below buys two.
	place(*depot, "HANGAR", 2, 1);
	campaign->setFunds(2000000);
	// These are the next numbers to be given out, so the craft get 3 and 4 and the soldiers 7 and
	// 8.
	campaign->getIds()["INTERCEPTOR"] = 3;
	const int soldierId = campaign->getIds()["STR_SOLDIER"] = 7;
	// A sum already booked this month shows that the cost is added to the entry and does not
	// replace it.
	campaign->getExpenditures().back() = 100;
	PurchaseState *screen = open();
	buy(*screen, tr("STR_SOLDIER"));
	buy(*screen, tr("STR_SOLDIER"));
	for (int i = 0; i < 3; ++i)
		buy(*screen, tr("STR_SCIENTIST"));
	buy(*screen, tr("STR_ENGINEER"));
	buy(*screen, L"INTERCEPTOR", SDL_BUTTON_RIGHT);
	buy(*screen, L"CRATE");
	buy(*screen, L"CRATE");
	buy(*screen, L"SMALL");
	const int64_t cost = 2 * 40000 + 3 * 60000 + 50000 + 2 * 300000 + 2 * 300 + 10;
	ASSERT_EQ(screen->getTotalCost(), cost);
	press(*screen, screen->getOkButton());

	EXPECT_EQ(campaign->getFunds(), 2000000 - cost);
	EXPECT_EQ(campaign->getExpenditures().back(), 100 + cost);
	EXPECT_EQ(campaign->getIncomes().back(), 0);
	const std::vector<Transfer *> &transfers = *depot->getTransfers();
	// Has to stop the test on a mismatch, because the loop below indexes the eight expected
	// entries by the transfers' count.
	ASSERT_EQ(transfers.size(), 8u);
	// Transfers come in row order. Soldiers and craft travel one by one as each has its own
	// number, while scientists, engineers and items of one type share a transfer that carries the
	// quantity.
	const struct
	{
		TransferKind kind;
		int hours, quantity;
	} expected[] = {{TRANSFER_SOLDIER, 72, 1}, {TRANSFER_SOLDIER, 72, 1}, {TRANSFER_SCIENTIST, 72, 3},
		{TRANSFER_ENGINEER, 72, 1}, {TRANSFER_CRAFT, 96, 1}, {TRANSFER_CRAFT, 96, 1}, {TRANSFER_ITEM, 30, 2},
		{TRANSFER_ITEM, 24, 1}};
	for (size_t i = 0; i < transfers.size(); ++i)
	{
		EXPECT_EQ(transfers[i]->getType(), expected[i].kind) << i;
		EXPECT_EQ(transfers[i]->getHours(), expected[i].hours) << i;
		EXPECT_EQ(transfers[i]->getQuantity(), expected[i].quantity) << i;
	}
	EXPECT_EQ(transfers[0]->getSoldier()->getId(), soldierId);
	EXPECT_EQ(transfers[1]->getSoldier()->getId(), soldierId + 1);
	for (size_t i : {4u, 5u})
	{
		const Craft *craft = transfers[i]->getCraft();
		EXPECT_EQ(craft->getRules()->getType(), "INTERCEPTOR");
		// Transfers 4 and 5 hold craft 3 and 4, so the number is the index less one.
		EXPECT_EQ(craft->getId(), int(i) - 1);
		EXPECT_EQ(craft->getStatus(), Craft::REFUELLING);
		EXPECT_EQ(craft->getBase(), depot);
	}
	EXPECT_EQ(transfers[6]->getItemId(), "CRATE");
	EXPECT_EQ(transfers[7]->getItemId(), "SMALL");
	// The purchase counts at once against the living space and the hangars.
	EXPECT_EQ(depot->getTotalSoldiers(), 2);
	EXPECT_EQ(depot->getUsedHangars(), 2);
	EXPECT_NE(top(), screen);
}

TEST_F(PurchaseStateTest, NothingBoughtBooksNothingAndCancelChangesNothing)
{
	// OK on an empty purchase still closes the screen, but leaves no transfer and no entry in
	// either book.
	campaign->setFunds(5000);
	PurchaseState *screen = open();
	press(*screen, screen->getOkButton());
	EXPECT_NE(top(), screen);
	EXPECT_EQ(campaign->getFunds(), 5000);
	EXPECT_EQ(campaign->getIncomes().back(), 0);
	EXPECT_EQ(campaign->getExpenditures().back(), 0);
	EXPECT_TRUE(depot->getTransfers()->empty());

	screen = open();
	buy(*screen, L"CRATE");
	keyDown(*screen, Options::keyCancel);
	EXPECT_NE(top(), screen);
	EXPECT_EQ(campaign->getFunds(), 5000);
	EXPECT_TRUE(depot->getTransfers()->empty());
}

TEST_F(PurchaseStateTest, FreeAndPayingRowsAreBoundedByRoomAlone)
{
	// With a price of 0 there is no money limit to work out, so even with no funds the quarters
	// alone decide and all ten places are filled.
	useTradeRules({{"Odd", "costSoldier: 0\n"}});
	campaign->setFunds(0);
	PurchaseState *screen = open();
	buy(*screen, tr("STR_SOLDIER"), SDL_BUTTON_RIGHT);
	EXPECT_EQ(bought(*screen, tr("STR_SOLDIER")), 10);
	EXPECT_EQ(refusal(), L"");
	// A negative price pays the player: only the stores bound it.
	buy(*screen, L"REBATE", SDL_BUTTON_RIGHT);
	EXPECT_EQ(bought(*screen, L"REBATE"), 10);
	EXPECT_EQ(screen->getTotalCost(), -1000);
	// A total of -1000 raises the funds from 0 to 1000 and is booked as income, not as a negative
	// expenditure.
	press(*screen, screen->getOkButton());
	EXPECT_EQ(campaign->getFunds(), 1000);
	EXPECT_EQ(campaign->getIncomes().back(), 1000);
	EXPECT_EQ(campaign->getExpenditures().back(), 0);
}

TEST_F(PurchaseStateTest, TheBaseScreenOpensThePurchase)
{
	auto *base = show(new BasescapeState(depot, nullptr));
	TextButton *button = buttonLabelled(*base, tr("STR_PURCHASE_RECRUIT"));
	ASSERT_NE(button, nullptr);
	press(*base, button);
	// topAs gives null when the top state is of another type, so this checks which screen the
	// button opened.
	ASSERT_NE(topAs<PurchaseState>(), nullptr);
	EXPECT_EQ(topAs<PurchaseState>()->getList()->getCell(0, 2)->getText(), L"0");
}

}
