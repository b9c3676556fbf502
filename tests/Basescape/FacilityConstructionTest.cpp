/*
 * Drives building and dismantling through the real screens: the facilities button opens the list,
 * a row opens the placement, a click on the grid builds, and a click on a facility asks before
 * removing it. The tests then check the base, the days left, the funds and the screen that ends on
 * top. open() has to come first, as it makes the campaign and the base screen that the other
 * helpers work on. A build time of 0 means finished, and one above the kind's own time means that
 * the facility still waits for a neighbour.
 */
#include "ConstructionFixture.h"
#include <climits>
#include "Basescape/BasescapeState.h"
#include "Basescape/BuildFacilitiesState.h"
#include "Basescape/DismantleFacilityState.h"
#include "Basescape/PlaceFacilityState.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Rules/RuleBaseFacility.h"
#include "Widgets/Text.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// Alpha's base screen over a stand-in world map, and the way from it to the placement.
struct FacilityConstructionTest : ConstructionTest
{
	Campaign *campaign = nullptr;
	BasescapeState *screen = nullptr;

	// The campaign is made before alpha() is asked for, so the screen gets the base of the new
	// campaign.
	void open(int funds)
	{
		campaign = makeCampaign();
		campaign->setFunds(funds);
		screen = show(new BasescapeState(alpha(), nullptr));
	}
	BuildFacilitiesState *openList()
	{
		// The buttons follow each other at 13 pixels from y = 58, so this is y = 58 + 52 + 6 =
		// 116, 6 pixels into the fifth.
		clickAt(*screen, 192 + 64, 58 + 13 * 4 + 6); // the fifth button: facilities
		auto *list = topAs<BuildFacilitiesState>();
		if (list != nullptr)
			list->init();
		// Null tells the caller that the list did not open; the tests assert on it before they go
		// on.
		return list;
	}
	/// From the list, the placement of the kind and a click on the cell; back on top then.
	State *build(BuildFacilitiesState *list, const std::string &type, int cx, int cy)
	{
		// The row is looked up by the kind's name, so a test does not depend on its position in
		// the list.
		const int row = rowOf(list->getList(), type);
		EXPECT_GE(row, 0) << type;
		clickRow(*list, list->getList(), static_cast<unsigned>(row));
		auto *place = topAs<PlaceFacilityState>();
		EXPECT_NE(place, nullptr);
		// ASSERT macros need a function that returns void, so this helper records the failure
		// above and leaves by hand.
		if (place == nullptr)
			return top();
		place->init();
		clickCell(*place, cx, cy);
		return settle();
	}
	std::wstring refusalText() const
	{
		auto *refusal = topAs<ErrorMessageState>();
		// The placeholder makes a missing message show up as a readable mismatch instead of a null
		// pointer access.
		return refusal != nullptr ? refusal->getMessage()->getText() : L"(no refusal)";
	}
};

TEST_F(FacilityConstructionTest, TheListHoldsWhatMayBeBuiltNowButNeverALift)
{
	// With no funds at all, the test also shows that the price has no say in what is listed.
	open(0);
	BuildFacilitiesState *list = openList();
	ASSERT_NE(list, nullptr) << "the facilities button opens the list";
	EXPECT_EQ(list->getTitle()->getText(), tr("STR_INSTALLATION"));
	EXPECT_EQ(list->getFacilities().size(), list->getList()->getRows());
	for (unsigned r = 0; r < list->getList()->getRows(); ++r)
		EXPECT_EQ(list->getList()->getCellText(r), tr(list->getFacilities()[r]->getType()));
	// Lifts have no requirements either, yet are never offered.
	EXPECT_EQ(rowOf(list->getList(), "LIFT"), -1);
	EXPECT_EQ(rowOf(list->getList(), "STR_ACCESS_LIFT"), -1);
	EXPECT_GE(rowOf(list->getList(), "CORRIDOR"), 0) << "no requirements: always listed";
	EXPECT_LT(rowOf(list->getList(), "CORRIDOR"), rowOf(list->getList(), "STORES")) << "the rules' order";
	EXPECT_EQ(rowOf(list->getList(), "GATED_LAB"), -1);
	keyDown(*list, Options::keyCancel);
	EXPECT_EQ(top(), screen);

	// GATED_LAB is listed once THEORY is known. The list is opened anew so that it is filled after
	// the discovery.
	campaign->getDiscoveredResearch().push_back(rules()->getResearch("THEORY"));
	list = openList();
	ASSERT_NE(list, nullptr);
	EXPECT_GE(rowOf(list->getList(), "GATED_LAB"), 0);
	press(*list, list->getOkButton());
	EXPECT_EQ(top(), screen);
}

TEST_F(FacilityConstructionTest, PlacingPaysTheCostOrSaysWhyNot)
{
	const struct
	{
		const char *type;
		int funds;
		int cx, cy;
		const char *refusal; // none: built
		// fundsAfter is funds minus expenditure plus income: 150000 - 150000 = 0 for the stores, 0
		// + 5000 = 5000 for the rebate. A refusal leaves all three untouched.
		int fundsAfter, expenditure, income;
	} cases[] = {
		{"STORES", 150000, 1, 3, nullptr, 0, 150000, 0},		// exactly the cost is enough
		{"STORES", 149999, 1, 3, "STR_NOT_ENOUGH_MONEY", 149999, 0, 0},
		{"STORES", 1000000, 5, 5, "STR_CANNOT_BUILD_HERE", 1000000, 0, 0}, // no neighbour
		{"STORES", 1000000, 2, 2, "STR_CANNOT_BUILD_HERE", 1000000, 0, 0}, // taken by the lift
		{"STORES", 1000000, 5, 2, "STR_CANNOT_BUILD_HERE", 1000000, 0, 0}, // only a neighbour being built
		{"REBATE", 0, 1, 3, nullptr, 5000, 0, 5000},				// a negative cost is income
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.cx) + "," + std::to_string(c.cy));
		// Drops the screens of the case before; open() then makes a new campaign, so no case
		// inherits funds or facilities.
		game->setState(new BlankState());
		open(c.funds);
		const size_t before = alpha()->getFacilities()->size();
		BuildFacilitiesState *list = openList();
		ASSERT_NE(list, nullptr);
		build(list, c.type, c.cx, c.cy);
		if (c.refusal != nullptr)
		{
			EXPECT_EQ(refusalText(), tr(c.refusal));
			EXPECT_EQ(alpha()->getFacilities()->size(), before);
			// Taking away the message alone uncovers the list, so the placement has been closed by
			// then as well.
			game->popState();
		}
		else
		{
			ASSERT_EQ(alpha()->getFacilities()->size(), before + 1);
			const BaseFacility *built = alpha()->getFacilities()->back();
			EXPECT_EQ(built->getRules()->getType(), c.type);
			EXPECT_EQ(built->getX(), c.cx);
			EXPECT_EQ(built->getY(), c.cy);
			// The counter starts at the kind's full time, since these cases have no unfinished
			// neighbour to wait for.
			EXPECT_EQ(built->getBuildTime(), built->getRules()->getBuildTime());
		}
		EXPECT_EQ(top(), list) << "back on the list either way";
		EXPECT_EQ(campaign->getFunds(), c.fundsAfter);
		EXPECT_EQ(campaign->getExpenditures().back(), c.expenditure);
		EXPECT_EQ(campaign->getIncomes().back(), c.income);
	}
}

TEST_F(FacilityConstructionTest, WithTheQueueAFacilityWaitsForTheNeighboursBeingBuilt)
{
	Options::allowBuildingQueue = true;
	open(1000000);
	BuildFacilitiesState *list = openList();
	ASSERT_NE(list, nullptr);
	// Beside the finished stores: its own time.
	build(list, "STORES", 1, 3);
	EXPECT_EQ(alpha()->getFacilities()->back()->getBuildTime(), 10);
	// Beside the corridor only, which has 3 days to go.
	build(list, "STORES", 5, 2);
	// Cell 5,2 is refused when the queue is off. Here the list is on top, so no message came up.
	EXPECT_EQ(top(), list);
	BaseFacility *waiting = facilityAt(*alpha(), 5, 2);
	ASSERT_NE(waiting, nullptr);
	// The neighbour's remaining days plus the own build time: 3 + 10 = 13. The stores placed
	// behind these then get 13 + 10 = 23.
	EXPECT_EQ(waiting->getBuildTime(), 3 + 10);
	// And one more behind that one.
	build(list, "STORES", 5, 3);
	ASSERT_NE(facilityAt(*alpha(), 5, 3), nullptr);
	EXPECT_EQ(facilityAt(*alpha(), 5, 3)->getBuildTime(), 3 + 10 + 10);
	EXPECT_EQ(campaign->getFunds(), 1000000 - 3 * 150000);
}

TEST_F(FacilityConstructionTest, TheBaseScreenShowsTheNewFacilityBeingBuiltWithItsDays)
{
	open(1000000);
	BuildFacilitiesState *list = openList();
	ASSERT_NE(list, nullptr);
	build(list, "STORES", 1, 3);
	ASSERT_EQ(top(), list);
	BaseView *grid = screen->getGrid();
	// The pending redraw is checked before draw() runs, as drawing may clear it.
	EXPECT_TRUE(grid->getRedraw());
	grid->draw();
	// The point lies 2 pixels inside cell 1,3, at 34,98. 104 tells a facility being built from a
	// finished one, which gives 101 there, and from bare ground, which gives 100.
	EXPECT_EQ(grid->getPixel(1 * 32 + 2, 3 * 32 + 2), 100 + 1 + 3) << "the 1x1 frame under construction";
	EXPECT_EQ(grid->getPixel(1 * 32 + 9, 3 * 32 + 10), 100 + 12) << "the stores' picture";
	// The days, drawn as the grid draws them, in the cell's lower part.
	Text days(32, 16, 32, 3 * 32 + 18);
	// The reference text needs the grid's own palette, fonts, size, alignment and colour. Whoever
	// changes how the grid draws the days must change these settings too, or the pixels differ.
	days.setPalette(grid->getSurface()->format->palette->colors);
	days.setFonts(pack->getFont("FONT_BIG"), pack->getFont("FONT_SMALL"), game->getLanguage());
	days.setBig();
	days.setAlign(1);
	days.setColor(213);
	days.setText(L"10");
	days.draw();
	// Only inked pixels are compared, because the facility's picture shows between the digits. The
	// count guards against a text that drew nothing, with which the loop would pass without a
	// single comparison.
	int inked = 0;
	for (int y = 0; y < 16; ++y)
		for (int x = 0; x < 32; ++x)
			if (Uint8 ink = days.getPixel(x, y))
			{
				++inked;
				EXPECT_EQ(grid->getPixel(32 + x, 3 * 32 + 18 + y), ink) << x << "," << y;
			}
	EXPECT_GT(inked, 0);
	// The funds line already reads 1000000 - 150000 = 850000 while the list still covers the base
	// screen.
	EXPECT_EQ(screen->getFundsLine()->getText(), game->getLanguage()->lookup("STR_FUNDS").withArg(Text::formatFunding(850000)).text())
		<< "the base screen underneath is refreshed";
}

TEST_F(FacilityConstructionTest, ThePlacementShowsTheKindsFigures)
{
	open(0);
	const RuleBaseFacility *stores = rules()->getBaseFacility("STORES");
	// The placement is shown directly, without the list in between, so cancelling leads straight
	// back to the base screen.
	auto *place = show(new PlaceFacilityState(alpha(), stores));
	EXPECT_EQ(place->getFacilityText()->getText(), tr("STORES"));
	EXPECT_EQ(place->getCostText()->getText(), Text::formatFunding(150000));
	EXPECT_EQ(place->getTimeText()->getText(), place->translatePlural("STR_DAY", 10).text());
	EXPECT_EQ(place->getUpkeepText()->getText(), Text::formatFunding(3000));
	EXPECT_EQ(place->getGrid()->getBase(), alpha());
	keyDown(*place, Options::keyCancel);
	EXPECT_EQ(top(), screen);
}

TEST_F(FacilityConstructionTest, DismantlingRefundsOnlyWhatStillWaitsInTheQueue)
{
	const struct
	{
		// Stores take 10 days. 13 is more than that, so the work has not begun and the whole cost
		// comes back; exactly 10 is the border and already counts as begun.
		int days;
		int refund;
	} cases[] = {
		{10, 0},	  // placed a moment ago
		{4, 0},		  // started
		{13, 150000}, // queued behind a neighbour
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.days);
		game->setState(new BlankState());
		open(0);
		// Added straight to the base without paying, so the funds of 0 end up as the bare refund.
		// The screen is initialised again afterwards to take the addition in.
		place(*alpha(), "STORES", 1, 3, c.days);
		screen->init();
		clickCell(*screen, 1, 3);
		auto *confirm = topAs<DismantleFacilityState>();
		ASSERT_NE(confirm, nullptr);
		confirm->init();
		keyDown(*confirm, Options::keyOk);
		settle();
		EXPECT_EQ(top(), screen);
		EXPECT_EQ(facilityAt(*alpha(), 1, 3), nullptr);
		EXPECT_EQ(campaign->getFunds(), c.refund);
		EXPECT_EQ(campaign->getIncomes().back(), c.refund);
		EXPECT_EQ(campaign->getExpenditures().back(), 0);
	}
}

TEST_F(FacilityConstructionTest, AClickOnTheNewStoresAsksAndOkLeavesGround)
{
	open(1000000);
	BuildFacilitiesState *list = openList();
	ASSERT_NE(list, nullptr);
	build(list, "STORES", 1, 3);
	press(*list, list->getOkButton());
	settle();
	ASSERT_EQ(top(), screen);
	screen->getGrid()->draw();
	EXPECT_EQ(screen->getGrid()->getPixel(1 * 32 + 2, 3 * 32 + 2), 104);

	clickCell(*screen, 1, 3);
	auto *confirm = topAs<DismantleFacilityState>();
	ASSERT_NE(confirm, nullptr);
	confirm->init();
	// Cancel keeps it.
	keyDown(*confirm, Options::keyCancel);
	settle();
	EXPECT_NE(facilityAt(*alpha(), 1, 3), nullptr);

	clickCell(*screen, 1, 3);
	confirm = topAs<DismantleFacilityState>();
	ASSERT_NE(confirm, nullptr);
	confirm->init();
	press(*confirm, confirm->getOkButton());
	settle();
	EXPECT_EQ(top(), screen);
	EXPECT_EQ(facilityAt(*alpha(), 1, 3), nullptr);
	screen->getGrid()->draw();
	EXPECT_EQ(screen->getGrid()->getPixel(1 * 32 + 2, 3 * 32 + 2), 100) << "ground again";
	// The last click was on this cell, so the grid must have let go of the facility that is no
	// longer there.
	EXPECT_EQ(screen->getGrid()->getHoveredFacility(), nullptr);
	EXPECT_EQ(campaign->getFunds(), 850000) << "begun building: no refund";
}

TEST_F(FacilityConstructionTest, DismantlingTheLoneLiftRemovesTheBase)
{
	open(0);
	// Beta's one facility is the lift at 0,0. Taking it away removes the base from the campaign,
	// and the screen falls back to the base that is left.
	Base *beta = campaign->getBases()->at(1);
	screen->selectBase(beta);
	screen->init();
	clickCell(*screen, 0, 0);
	auto *confirm = topAs<DismantleFacilityState>();
	ASSERT_NE(confirm, nullptr);
	confirm->init();
	press(*confirm, confirm->getOkButton());
	settle();
	EXPECT_EQ(top(), screen);
	ASSERT_EQ(campaign->getBases()->size(), 1u);
	EXPECT_EQ(screen->getBase(), alpha()) << "the first base is shown";
	EXPECT_EQ(screen->getGrid()->getBase(), alpha());
}

TEST_F(FacilityConstructionTest, AQueuedNeighbourIsRecomputedWhenItsChainIsDismantled)
{
	Options::allowBuildingQueue = true;
	open(0);
	// The corridor has 3 days to go; the stores beside it wait 3 + 10; the stores below them
	// wait for those (3 + 10 + 10) rather than for the laboratory under them (26 + 10); a
	// finished corridor keeps them joined to the base, another the laboratory.
	place(*alpha(), "CORRIDOR", 4, 3);
	place(*alpha(), "CORRIDOR", 4, 4);
	place(*alpha(), "STORES", 5, 2, 13);
	place(*alpha(), "STORES", 5, 3, 23);
	place(*alpha(), "LAB", 5, 4, 26);
	screen->init();
	// At 13 days these stores are still queued, so they are refunded in full. The stores below
	// them lose the neighbour that their 23 days were counted from.
	clickCell(*screen, 5, 2);
	auto *confirm = topAs<DismantleFacilityState>();
	ASSERT_NE(confirm, nullptr);
	confirm->init();
	press(*confirm, confirm->getOkButton());
	settle();
	EXPECT_EQ(campaign->getFunds(), 150000) << "the queued stores are paid back";
	ASSERT_NE(facilityAt(*alpha(), 5, 3), nullptr);
	// The laboratory is the unfinished neighbour that remains, so 23 becomes 36. The finished
	// corridor at 4,3 keeps them joined to the base but does not shorten the wait.
	EXPECT_EQ(facilityAt(*alpha(), 5, 3)->getBuildTime(), 26 + 10) << "now it waits for the laboratory";
}

}
