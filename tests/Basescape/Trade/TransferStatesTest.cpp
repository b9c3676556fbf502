/*
 * Plays a transfer between two bases from the choice of a destination over the list of what to
 * send to the confirming pop-up, then checks both bases and the campaign's books. The list bounds
 * or refuses each step by the room at the destination, and nothing leaves the sender until the
 * pop-up's OK. Most of what is sent then waits as transfers at the destination, but a craft in
 * flight changes its base at once. Fares and hours depend on the distance, so the bases are placed
 * before the list is opened. The second fixture repeats the whole way between the bases of the
 * base screen's own campaign.
 */
#include "TradeFixture.h"
#include <cmath>
#include "Basescape/BasescapeState.h"
#include "Basescape/Trade/ManageAlienContainmentState.h"
#include "Basescape/Trade/SellState.h"
#include "Basescape/Trade/TransferBaseState.h"
#include "Basescape/Trade/TransferConfirmState.h"
#include "Basescape/Trade/TransferItemsState.h"
#include "Campaign/Waypoint.h"
#include "Engine/Timer.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

const double PI = 3.141592653589793;

/// A transport that carries a crew and flies on a large tank.
const char *flightRules()
{
	return R"(
crafts:
  - {type: TRANSPORT, soldiers: 14, fuelMax: 100000, speedMax: 1000}
)";
}

/// Depot sends to Outpost: a lift, quarters for 10, stores for 10, a hangar and containment
/// for 10, at a place of the test's choice.
struct TransferStatesTest : TradeTest
{
	Base *outpost = nullptr;

	// The second useTradeRules adds the transport and thereby builds the rules, the campaign and
	// Depot again. Depot can therefore be placed, and Outpost added, only after it: the pointers
	// set by TradeTest::SetUp are replaced here.
	void SetUp() override
	{
		TradeTest::SetUp();
		useTradeRules({{"Flight", flightRules()}});
		depot->setLongitude(0.0);
		depot->setLatitude(0.0);
		// The order of the facilities matters to the tests: back() is the containment here, while
		// at Depot, which has none, it is the hangar.
		outpost = loadBase(R"(
name: Outpost
facilities:
  - {type: LIFT, x: 0, y: 0}
  - {type: QUARTERS, x: 1, y: 0}
  - {type: STORES, x: 2, y: 0}
  - {type: HANGAR, x: 0, y: 1}
  - {type: CONTAINMENT, x: 3, y: 0}
)");
		campaign->getBases()->push_back(outpost);
		// Antipodal unless a test moves it.
		outpost->setLongitude(PI);
		outpost->setLatitude(0.0);
	}

	/// The list over the destination choice, as the base screen's transfer button leads to it.
	TransferItemsState *open()
	{
		// Both screens go on the stack, the choice below the list, so confirming or cancelling has
		// two of them to close, just as when a player comes from the base screen.
		show(new TransferBaseState(depot));
		return show(new TransferItemsState(depot, outpost));
	}
	/// Back to the world map's place.
	void closeAll()
	{
		// The state at the bottom stays. The tests that loop over cases call this after each one,
		// or screens and refusals would pile up and refusal() could read an old message.
		while (game->getStates().size() > 1)
			game->popState();
	}
	/// A click on the row's "send more" (or "send fewer") arrow.
	void send(TransferItemsState &screen, const std::wstring &name, Uint8 button = SDL_BUTTON_LEFT, bool more = true)
	{
		// A left click moves one unit, and is refused with a message when there is no room for it;
		// a right click moves as many as the room and the stock allow. A name without a row ends
		// the helper here, before -1 is cast to unsigned.
		const int row = rowNamed(screen.getList(), name);
		ASSERT_GE(row, 0) << "no row " << std::string(name.begin(), name.end());
		arrow(screen, screen.getList(), unsigned(row), more, button);
	}
	// The row has to exist, because the -1 for an unknown name would be passed on as it is. The
	// tests call this for rows that send has already found.
	int sent(const TransferItemsState &screen, const std::wstring &name) const
	{
		return screen.getSelected(rowNamed(screen.getList(), name));
	}
	// Like addCraft, but of the type that can carry a crew. The default status puts the craft at
	// home; with OUT it counts as flying.
	Craft *addTransport(int id, const std::string &status = Craft::READY)
	{
		auto *craft = new Craft(rules()->getCraft("TRANSPORT"), depot, id);
		craft->setStatus(status);
		depot->getCrafts()->push_back(craft);
		return craft;
	}
	/// Soldiers of the destination itself, filling its quarters.
	void lodge(Base &base, int count)
	{
		// The soldiers have no name, as only their number matters: each takes one of the ten beds.
		// The base's list holds plain pointers, so a test that takes one out also deletes it.
		for (int i = 0; i < count; ++i)
			base.getSoldiers()->push_back(new Soldier(rules()->getSoldier("KERU"), rules()->getArmor("BARE"), nullptr, 0));
	}
	/// Confirms the transfer through the pop-up's OK.
	void confirm(TransferItemsState &screen)
	{
		// The screen itself opens the pop-up, not show(), so its init is called here by hand. If
		// OK was refused or hidden, another state is on top and the assertion ends the helper.
		press(screen, screen.getOkButton());
		auto *pop = topAs<TransferConfirmState>();
		ASSERT_NE(pop, nullptr);
		pop->init();
		press(*pop, pop->getOkButton());
	}
};

// The distance is the chord through a globe of radius 51.2, not the way along its surface: 2 *
// 51.2 = 102.4 between antipodes and 51.2 * sqrt(2), about 72.4, for a right angle, whether along
// the equator or up to the pole.
TEST_F(TransferStatesTest, TheFareAndTheHoursFollowTheStraightLineThroughTheGlobe)
{
	const struct
	{
		const char *what;
		double lon, lat;
		double distance;
		// The expected figures fit 6 hours plus one for each full 10 of distance: 102.4 gives 16
		// and 72.4 gives 13. The fares fit 5 times the distance for a soldier, 25 times for a
		// craft and once for an item, as whole numbers: 72.4 gives 362, 1810 and 72.
		int hours, soldier, craft, item;
	} cases[] = {
		{"one place", 0.0, 0.0, 0.0, 6, 0, 0, 0},
		{"antipodes", PI, 0.0, 102.4, 16, 512, 2560, 102},
		{"a quarter round", PI / 2, 0.0, 51.2 * std::sqrt(2.0), 13, 362, 1810, 72},
		{"pole to equator", 0.0, PI / 2, 51.2 * std::sqrt(2.0), 13, 362, 1810, 72},
	};
	addSoldier("BARE", L"Ada");
	addTransport(1);
	depot->getItems()->addItem("CRATE", 1);
	for (const auto &c : cases)
	{
		// The same soldier, craft and crate serve all four cases, since nothing is confirmed and
		// closeAll drops the choices. The base is moved before the list opens.
		outpost->setLongitude(c.lon);
		outpost->setLatitude(c.lat);
		TransferItemsState *screen = open();
		EXPECT_NEAR(screen->getDistance(), c.distance, 1e-9) << c.what;
		EXPECT_EQ(screen->getHours(), c.hours) << c.what;
		send(*screen, L"Ada");
		EXPECT_EQ(screen->getTotalCost(), c.soldier) << c.what;
		send(*screen, depot->getCrafts()->front()->getName(game->getLanguage()));
		EXPECT_EQ(screen->getTotalCost(), c.soldier + c.craft) << c.what;
		send(*screen, L"CRATE");
		EXPECT_EQ(screen->getTotalCost(), c.soldier + c.craft + c.item) << c.what;
		// Taking the crate back must take exactly its fare off again, and leave those of the
		// soldier and the craft.
		send(*screen, L"CRATE", SDL_BUTTON_LEFT, false);
		EXPECT_EQ(screen->getTotalCost(), c.soldier + c.craft) << c.what;
		closeAll();
	}
}

// Bo Crew goes with his craft and has no row, and the craft that is out has none while the option
// is off. The live alien is listed without any option, unlike on the sale screen, so there are
// seven rows.
TEST_F(TransferStatesTest, RowsAreFreeSoldiersCraftsAtHomePersonnelAndStores)
{
	Craft *home = addTransport(1);
	Craft *away = addTransport(2, Craft::OUT);
	addSoldier("BARE", L"Ada Free");
	addSoldier("BARE", L"Bo Crew", home);
	depot->setScientists(3);
	depot->setEngineers(2);
	depot->getItems()->addItem("CRATE", 2);
	depot->getItems()->addItem("CLIP", 5);
	depot->getItems()->addItem("LIVE_ALIEN", 1);
	outpost->setScientists(4);
	outpost->getItems()->addItem("CRATE", 7);
	TransferItemsState *screen = open();
	const TextList *list = screen->getList();
	ASSERT_EQ(list->getRows(), 7u);
	const std::vector<std::wstring> names = {L"Ada Free", home->getName(game->getLanguage()), tr("STR_SCIENTIST"),
		tr("STR_ENGINEER"), L"CRATE", L"LIVE_ALIEN", L"  CLIP"};
	const TransferKind kinds[] = {TRANSFER_SOLDIER, TRANSFER_CRAFT, TRANSFER_SCIENTIST, TRANSFER_ENGINEER,
		TRANSFER_ITEM, TRANSFER_ITEM, TRANSFER_ITEM};
	for (unsigned r = 0; r < 7; ++r)
	{
		EXPECT_EQ(list->getCellText(r), names[r]) << r;
		EXPECT_EQ(screen->getRowType(int(r)), kinds[r]) << r;
	}
	// Items are counted from the first item row: CRATE 0, LIVE_ALIEN 1, CLIP 2.
	EXPECT_EQ(screen->getItemIndex(6), 2);
	// Column 1 holds what is left at Depot and column 3 what Outpost has already: 3 scientists
	// here and 4 there, and 7 crates there.
	EXPECT_EQ(list->getCell(2, 1)->getText(), L"3");
	EXPECT_EQ(list->getCell(2, 3)->getText(), L"4");
	EXPECT_EQ(list->getCell(4, 3)->getText(), L"7");
	EXPECT_EQ(list->getCell(6, 0)->getColor(), 246);
	EXPECT_EQ(list->getCell(4, 0)->getColor(), 218);
	closeAll();

	// A craft in flight is listed with the option, when its fuel reaches the new base.
	Options::canTransferCraftsWhileAirborne = true;
	away->setDestination(depot);
	// The limit is the one for the way to Outpost, half round the globe, although the craft is
	// heading for Depot. Fuel equal to it is enough and puts the craft in row 2, after the one at
	// home; one unit less, and row 2 is the scientists again.
	away->setFuel(away->getFuelLimit(outpost));
	screen = open();
	EXPECT_EQ(screen->getRowType(2), TRANSFER_CRAFT);
	EXPECT_EQ(screen->getList()->getCellText(2), away->getName(game->getLanguage()));
	closeAll();
	away->setFuel(away->getFuelLimit(outpost) - 1);
	screen = open();
	EXPECT_EQ(screen->getRowType(2), TRANSFER_SCIENTIST);
}

// Outpost has 10 beds, 10 units of stores and 10 cells. Two crates leave 10 - 6 = 4, room for two
// blocks of size 2; three leave 1, room for none. Weightless items pass at 9 of 10 but not at 12,
// since nothing goes into overfull stores. Cells are counted only with the limits on, 10 - 3 = 7;
// with them off one working containment takes any number. Right clicks stop at the bound without a
// message.
TEST_F(TransferStatesTest, EachStepIsBoundedOrRefusedByWhatTheDestinationHolds)
{
	const struct
	{
		const char *what;
		bool limits;
		int lodged;		   // soldiers of Outpost's own, of 10 quarters
		int outpostCrates; // in Outpost's stores of 10, 3 each
		int outpostAliens;
		bool noContainment;
		const wchar_t *row;
		int held;
		Uint8 button;
		int clicks;
		int quantity;
		const char *refusal;
	} cases[] = {
		{"room for 5 blocks of 7", false, 0, 0, 0, false, L"BLOCK", 7, SDL_BUTTON_RIGHT, 1, 5, nullptr},
		{"all 3 blocks", false, 0, 0, 0, false, L"BLOCK", 3, SDL_BUTTON_RIGHT, 1, 3, nullptr},
		{"room for 2 blocks", false, 0, 2, 0, false, L"BLOCK", 7, SDL_BUTTON_RIGHT, 1, 2, nullptr},
		{"no room for a block", false, 0, 3, 0, false, L"BLOCK", 7, SDL_BUTTON_LEFT, 1, 0, "STR_NOT_ENOUGH_STORE_SPACE"},
		{"the fourth crate is refused", false, 0, 0, 0, false, L"CRATE", 5, SDL_BUTTON_LEFT, 4, 3, "STR_NOT_ENOUGH_STORE_SPACE"},
		{"size 0: unbounded", false, 0, 3, 0, false, L"WEIGHTLESS", 500, SDL_BUTTON_RIGHT, 1, 500, nullptr},
		{"size 0 over full stores", false, 0, 4, 0, false, L"WEIGHTLESS", 500, SDL_BUTTON_LEFT, 1, 0, "STR_NOT_ENOUGH_STORE_SPACE"},
		{"aliens, no limits: any number", false, 0, 0, 9, false, L"LIVE_ALIEN", 12, SDL_BUTTON_RIGHT, 1, 12, nullptr},
		{"aliens, no limits: no cells", false, 0, 0, 0, true, L"LIVE_ALIEN", 12, SDL_BUTTON_LEFT, 1, 0, "STR_NO_ALIEN_CONTAINMENT_FOR_TRANSFER"},
		{"aliens, limits: the free cells", true, 0, 0, 3, false, L"LIVE_ALIEN", 12, SDL_BUTTON_RIGHT, 1, 7, nullptr},
		{"aliens, limits: full", true, 0, 0, 3, false, L"LIVE_ALIEN", 12, SDL_BUTTON_LEFT, 8, 7, "STR_NO_ALIEN_CONTAINMENT_FOR_TRANSFER"},
		{"scientists: the free quarters", false, 6, 0, 0, false, L"Scientist", 9, SDL_BUTTON_RIGHT, 1, 4, nullptr},
		{"scientists: no quarters", false, 10, 0, 0, false, L"Scientist", 9, SDL_BUTTON_LEFT, 1, 0, "STR_NO_FREE_ACCOMODATION"},
	};
	for (const auto &c : cases)
	{
		// The rows about stores and quarters run with the option off, so those bounds must hold
		// without it. Among these cases it makes a difference for live aliens alone.
		Options::storageLimitsEnforced = c.limits;
		// Both bases are used again for each case, so stock, lodgers and the containment are put
		// back first. The soldiers are deleted before the list is cleared, or nothing would point
		// to them any more.
		for (Base *base : {depot, outpost})
			base->getItems()->load(YAML::Load("{}"));
		for (Soldier *soldier : *outpost->getSoldiers())
			delete soldier;
		outpost->getSoldiers()->clear();
		lodge(*outpost, c.lodged);
		outpost->getItems()->addItem("CRATE", c.outpostCrates);
		outpost->getItems()->addItem("LIVE_ALIEN", c.outpostAliens);
		// Five days still to build make the containment unfinished, so it offers no cells; 0 makes
		// it ready again for the next case.
		outpost->getFacilities()->back()->setBuildTime(c.noContainment ? 5 : 0);
		depot->setScientists(0);
		// Scientists are a count of the base and not an item, so this row name must not go to
		// addItem. The other names are plain ASCII, which is why they can be narrowed letter by
		// letter.
		if (std::wstring(c.row) == L"Scientist")
			depot->setScientists(c.held);
		else
			depot->getItems()->addItem(std::string(c.row, c.row + std::wcslen(c.row)), c.held);

		TransferItemsState *screen = open();
		// In the refused cases the last click is the one refused, the fourth crate or the eighth
		// alien, so the message is on top when refusal() looks for it.
		for (int i = 0; i < c.clicks; ++i)
			send(*screen, c.row, c.button);
		EXPECT_EQ(sent(*screen, c.row), c.quantity) << c.what;
		EXPECT_EQ(refusal(), c.refusal != nullptr ? tr(c.refusal) : L"") << c.what;
		const unsigned row = unsigned(rowNamed(screen->getList(), c.row));
		// The list has to agree with the counts even after a refusal: the stock is lowered by what
		// was accepted, and the row is in the planned colour 208 only if that is more than
		// nothing.
		EXPECT_EQ(screen->getList()->getCell(row, 1)->getText(), std::to_wstring(c.held - c.quantity)) << c.what;
		EXPECT_EQ(screen->getList()->getCell(row, 2)->getText(), std::to_wstring(c.quantity)) << c.what;
		EXPECT_EQ(screen->getList()->getCell(row, 0)->getColor(), c.quantity > 0 ? 208 : 218) << c.what;
		// A timer still running would go on repeating the click, under the message if there is
		// one.
		EXPECT_FALSE(screen->getArrowTimer(QuantityControls::Arrow::First)->isRunning()) << c.what;
		closeAll();
	}
}

TEST_F(TransferStatesTest, ACrewTravelsWithItsCraftAndMustFitTheQuarters)
{
	Craft *transport = addTransport(1);
	Craft *interceptor = addCraft(Craft::READY, 2);
	Soldier *pilot = addSoldier("BARE", L"Cy Pilot", transport);
	Soldier *gunner = addSoldier("BARE", L"Di Gunner", transport);
	Soldier *free = addSoldier("BARE", L"Ed Free");
	pilot->setPsiTraining(true);
	// The hangar is Depot's last facility. It is given the transport so that the test can see it
	// emptied afterwards.
	depot->getFacilities()->back()->setCraft(transport);
	const std::wstring name = transport->getName(game->getLanguage());

	// Nine of Outpost's ten beds are taken: the crew of two does not fit.
	lodge(*outpost, 9);
	TransferItemsState *screen = open();
	send(*screen, name);
	EXPECT_EQ(refusal(), tr("STR_NO_FREE_ACCOMODATION_CREW"));
	game->popState();
	// With eight taken it does, and then the free soldier no longer does.
	delete outpost->getSoldiers()->back();
	outpost->getSoldiers()->pop_back();
	send(*screen, name);
	EXPECT_EQ(sent(*screen, name), 1);
	// The planned crew holds the last two beds already, though nobody has left Depot, so one more
	// soldier would be the eleventh.
	send(*screen, L"Ed Free");
	EXPECT_EQ(refusal(), tr("STR_NO_FREE_ACCOMODATION"));
	game->popState();
	// One hangar: the interceptor has no room once the transport goes.
	send(*screen, interceptor->getName(game->getLanguage()));
	EXPECT_EQ(refusal(), tr("STR_NO_FREE_HANGARS_FOR_TRANSFER"));
	game->popState();
	// A craft row goes no higher than one.
	send(*screen, name, SDL_BUTTON_RIGHT);
	EXPECT_EQ(sent(*screen, name), 1);

	const int funds = campaign->getFunds();
	confirm(*screen);
	// The fare is the craft's 2560 alone; the two aboard travel free, where on rows of their own
	// they would cost 512 each.
	EXPECT_EQ(campaign->getFunds(), funds - 2560);
	// The crew's transfers come before the craft's and all take the same 16 hours, so each hour
	// counts the soldiers down first and craft and crew arrive in the same one.
	ASSERT_EQ(outpost->getTransfers()->size(), 3u);
	const std::vector<Transfer *> &transfers = *outpost->getTransfers();
	EXPECT_EQ(transfers[0]->getSoldier(), pilot);
	EXPECT_EQ(transfers[1]->getSoldier(), gunner);
	EXPECT_EQ(transfers[2]->getCraft(), transport);
	for (const Transfer *transfer : transfers)
		EXPECT_EQ(transfer->getHours(), 16);
	// Leaving ends the pilot's psi training, but he stays assigned to the transport, or it would
	// arrive without its crew.
	EXPECT_FALSE(pilot->isInPsiTraining());
	EXPECT_EQ(pilot->getCraft(), transport);
	EXPECT_EQ(*depot->getSoldiers(), std::vector<Soldier *>({free}));
	EXPECT_EQ(*depot->getCrafts(), std::vector<Craft *>({interceptor}));
	// The hangar must let go of the craft at once, though the transport is still 16 hours from
	// Outpost.
	EXPECT_EQ(depot->getFacilities()->back()->getCraft(), nullptr);

	// Sixteen hours on, the crew and the craft belong to Outpost.
	for (int hour = 0; hour < 16; ++hour)
		for (Transfer *transfer : transfers)
			transfer->countDownHour(outpost);
	EXPECT_EQ(outpost->getCrafts()->back(), transport);
	EXPECT_EQ(transport->getBase(), outpost);
	EXPECT_EQ(transport->getNumSoldiers(), 2);
}

// Low fuel is worked out anew for the new base and not carried over. At the limit a pursuing craft
// has to turn to Outpost with the mark set; with one unit more it keeps its target. The third case
// starts with the mark, on its way to Depot, and ends without it, heading for Outpost.
TEST_F(TransferStatesTest, ACraftInFlightGoesFreeAndAtOnce)
{
	Options::canTransferCraftsWhileAirborne = true;
	Waypoint ufo;
	ufo.setLongitude(0.3);
	ufo.setLatitude(0.2);
	const struct
	{
		const char *what;
		bool chasing;
		int fuelOverLimit;
		bool lowFuel;
		bool headsForOutpost;
	} cases[] = {
		{"fuel at the limit", true, 0, true, true},
		{"more fuel keeps the pursuit", true, 1, false, false},
		{"on its way home turns to the new one", false, 1, false, true},
	};
	for (const auto &c : cases)
	{
		Craft *craft = addTransport(7, Craft::OUT);
		craft->setLongitude(0.1);
		craft->setLatitude(0.1);
		craft->setLowFuel(!c.chasing);
		// The cast gives both arms of the choice one type, as a waypoint and a base have only
		// Target in common. The expected destination below needs it too.
		craft->setDestination(c.chasing ? static_cast<Target *>(&ufo) : depot);
		craft->setFuel(craft->getFuelLimit(outpost) + c.fuelOverLimit);
		Soldier *crew = addSoldier("BARE", L"Flyer", craft);
		const int funds = campaign->getFunds();

		TransferItemsState *screen = open();
		send(*screen, craft->getName(game->getLanguage()));
		EXPECT_EQ(screen->getTotalCost(), 0) << c.what;
		confirm(*screen);
		EXPECT_EQ(campaign->getFunds(), funds) << c.what;
		// No transfer is made, so there are no hours to wait: the craft and its crew member are in
		// Outpost's own lists as soon as the pop-up is confirmed, and the funds are untouched.
		EXPECT_TRUE(outpost->getTransfers()->empty()) << c.what;
		EXPECT_EQ(outpost->getCrafts()->back(), craft) << c.what;
		EXPECT_EQ(craft->getBase(), outpost) << c.what;
		EXPECT_EQ(outpost->getSoldiers()->back(), crew) << c.what;
		EXPECT_TRUE(depot->getCrafts()->empty() && depot->getSoldiers()->empty()) << c.what;
		EXPECT_EQ(craft->getLowFuel(), c.lowFuel) << c.what;
		EXPECT_EQ(craft->getDestination(), c.headsForOutpost ? static_cast<Target *>(outpost) : &ufo) << c.what;
		// Both are taken out of Outpost's lists before they are deleted, so each case starts
		// without crafts or soldiers. The second case also leaves its craft with ufo as
		// destination, a local of this test that the craft must not outlive.
		outpost->getCrafts()->pop_back();
		outpost->getSoldiers()->pop_back();
		delete craft;
		delete crew;
	}
}

TEST_F(TransferStatesTest, TheConfirmationCarriesEverythingOutAndBooksTheFare)
{
	Soldier *soldier = addSoldier("BARE", L"Ada");
	depot->setScientists(4);
	depot->setEngineers(3);
	depot->getItems()->addItem("CRATE", 2);
	depot->getItems()->addItem("LIVE_ALIEN", 2);
	// Far less than the fare of 3378, so that carrying out the transfer has to take the funds
	// below zero, to -3278.
	campaign->setFunds(100);
	const int spent = campaign->getExpenditures().back();
	TransferItemsState *screen = open();
	send(*screen, L"Ada");
	send(*screen, L"Scientist", SDL_BUTTON_RIGHT);
	send(*screen, L"Engineer");
	send(*screen, L"CRATE", SDL_BUTTON_RIGHT);
	send(*screen, L"LIVE_ALIEN");
	// Six people at 512 each and three items at 102 each. An item's fare is made whole before it
	// is multiplied: two crates cost 2 * 102 = 204, although twice the distance is 204.8.
	const int fare = 512 + 4 * 512 + 512 + 2 * 102 + 102;
	EXPECT_EQ(screen->getTotalCost(), fare);

	// The pop-up shows the fare as it opens; its Cancel keeps the choices.
	press(*screen, screen->getOkButton());
	auto *pop = topAs<TransferConfirmState>();
	ASSERT_NE(pop, nullptr);
	EXPECT_EQ(pop->getTotalText()->getText(), Text::formatFunding(fare));
	press(*pop, pop->getCancelButton());
	ASSERT_EQ(top(), screen);
	EXPECT_EQ(sent(*screen, L"CRATE"), 2);

	// More than the funds: carried out all the same.
	confirm(*screen);
	EXPECT_EQ(campaign->getFunds(), 100 - fare);
	EXPECT_EQ(campaign->getExpenditures().back(), spent + fare);
	const std::vector<Transfer *> &transfers = *outpost->getTransfers();
	// Each row makes one transfer, in the order of the list and with its full quantity: four
	// scientists travel as one entry. The rows sent in part leave the rest behind, 2 engineers and
	// 1 alien.
	ASSERT_EQ(transfers.size(), 5u);
	EXPECT_EQ(transfers[0]->getSoldier(), soldier);
	EXPECT_EQ(transfers[1]->getScientists(), 4);
	EXPECT_EQ(transfers[2]->getEngineers(), 1);
	EXPECT_EQ(transfers[3]->getItemId(), "CRATE");
	EXPECT_EQ(transfers[3]->getItemQuantity(), 2);
	EXPECT_EQ(transfers[4]->getItemId(), "LIVE_ALIEN");
	EXPECT_EQ(transfers[4]->getItemQuantity(), 1);
	EXPECT_TRUE(depot->getSoldiers()->empty());
	EXPECT_EQ(depot->getScientists(), 0);
	EXPECT_EQ(depot->getEngineers(), 2);
	EXPECT_EQ(depot->getItems()->getItem("CRATE"), 0);
	EXPECT_EQ(depot->getItems()->getItem("LIVE_ALIEN"), 1);
}

// All three books are noted first, so that an entry for a fare of 0 that changed the latest
// spending or income would show as well.
TEST_F(TransferStatesTest, AnEmptyTransferBooksNothingAndCancelChangesNothing)
{
	depot->getItems()->addItem("CRATE", 2);
	const int funds = campaign->getFunds(), spent = campaign->getExpenditures().back(), earned = campaign->getIncomes().back();
	// Base screen, transfer button, Outpost, then straight to the confirmation.
	BasescapeState *base = show(new BasescapeState(depot, nullptr));
	press(*base, buttonLabelled(*base, tr("STR_TRANSFER_UC")));
	auto *choice = topAs<TransferBaseState>();
	ASSERT_NE(choice, nullptr);
	// The click on the button opened this screen without show(), so init is called by hand, as it
	// is for the list further down.
	choice->init();
	ASSERT_EQ(choice->getDestinations(), std::vector<Base *>({outpost}));
	EXPECT_EQ(choice->getList()->getCellText(0), L"Outpost");
	const TextList *bases = choice->getList();
	// A row's y is relative to the list, so the list's own position is added; the few extra pixels
	// put the click inside the row.
	clickAt(*choice, bases->getX() + 10, bases->getY() + bases->getRowY(0) + 3);
	auto *screen = topAs<TransferItemsState>();
	ASSERT_NE(screen, nullptr);
	EXPECT_EQ(screen->getDestination(), outpost);
	screen->init();
	confirm(*screen);
	// Pop-up, list and destination choice are all closed by one OK, even when there was nothing to
	// send.
	EXPECT_EQ(top(), base);
	EXPECT_TRUE(outpost->getTransfers()->empty());
	EXPECT_EQ(campaign->getFunds(), funds);
	EXPECT_EQ(campaign->getExpenditures().back(), spent);
	EXPECT_EQ(campaign->getIncomes().back(), earned);

	// Cancel on the list leaves both screens and sends nothing.
	press(*base, buttonLabelled(*base, tr("STR_TRANSFER_UC")));
	// The first round closed its screens, so choice and screen are fetched again and the old
	// pointers are not used.
	choice = topAs<TransferBaseState>();
	ASSERT_NE(choice, nullptr);
	choice->init();
	clickAt(*choice, choice->getList()->getX() + 10, choice->getList()->getY() + choice->getList()->getRowY(0) + 3);
	screen = topAs<TransferItemsState>();
	ASSERT_NE(screen, nullptr);
	screen->init();
	send(*screen, L"CRATE");
	// The crate planned above is still in Depot's stock afterwards, because planning changes the
	// list and not the base.
	press(*screen, screen->getCancelButton());
	EXPECT_EQ(top(), base);
	EXPECT_TRUE(outpost->getTransfers()->empty());
	EXPECT_EQ(depot->getItems()->getItem("CRATE"), 2);
}

// The sender is missing from its own destinations, and the others keep the campaign's order. The
// position is about 250 and -50 degrees, given in radians; a base outside all regions gets an
// empty area cell.
TEST_F(TransferStatesTest, TheDestinationsAreTheOtherBasesWithTheirArea)
{
	Base *third = loadBase(betaBase());
	campaign->getBases()->push_back(third);
	// Outpost lies in the region of the rules, Beta in none.
	outpost->setLongitude(4.3633);
	outpost->setLatitude(-0.8727);
	auto *choice = show(new TransferBaseState(depot));
	ASSERT_EQ(choice->getDestinations(), std::vector<Base *>({outpost, third}));
	const TextList *list = choice->getList();
	EXPECT_EQ(list->getCell(0, 1)->getText(), tr("STR_NORTH_AMERICA"));
	EXPECT_EQ(list->getCell(1, 1)->getText(), L"");
	EXPECT_EQ(list->getCell(0, 0)->getColor(), 241);
	EXPECT_EQ(list->getCell(0, 1)->getColor(), 213);
	press(*choice, choice->getCancelButton());
	EXPECT_NE(top(), choice);
}

}

namespace
{

/// The base screen's two bases, Beta moved to Alpha's antipode and given the room to take in
/// a craft, its crew, crates and a live alien; the live alien leaves a corpse.
struct AlphaToBetaTest : BaseScreenTest
{
	Campaign *campaign = nullptr;
	Base *beta = nullptr;

	// The corpse rules are loaded before the campaign is made, so that its bases are built on the
	// final rules. The campaign brings Alpha and Beta with it, Beta as the second base.
	void SetUp() override
	{
		BaseScreenTest::SetUp();
		data.write("Ruleset/Corpses.rul", R"(
items:
  - {type: ALIEN_CORPSE, size: 1}
armors:
  - {type: ALIEN_SKIN, corpseItem: ALIEN_CORPSE}
)");
		Options::rulesets.push_back("Corpses");
		game->buildRuleset();
		ASSERT_TRUE(Game::failedRulesets.empty()) << Game::failedRulesets.back();
		campaign = makeCampaign();
		beta = campaign->getBases()->at(1);
		// Half a turn less in longitude and the opposite latitude give the antipode of any place.
		// The longitude may fall below zero here, which changes nothing for the distance.
		beta->setLongitude(alpha()->getLongitude() - PI);
		beta->setLatitude(-alpha()->getLatitude());
		place(*beta, "QUARTERS", 1, 0);
		place(*beta, "STORES", 2, 0);
		place(*beta, "CONTAINMENT", 3, 0);
		place(*beta, "HANGAR", 0, 1);
	}
	Soldier *addSoldier(const std::wstring &name, Craft *craft = nullptr)
	{
		auto *soldier = new Soldier(rules()->getSoldier("KERU"), rules()->getArmor("STR_NONE_UC"), nullptr, 0);
		soldier->setName(name);
		soldier->setCraft(craft);
		alpha()->getSoldiers()->push_back(soldier);
		return soldier;
	}
	// This fixture does not derive from TradeTest, as it needs the other campaign, so it borrows
	// the static helpers by name. Its rows are only ever raised, hence the fixed true for the
	// first arrow.
	void send(TransferItemsState &screen, const std::wstring &name, Uint8 button = SDL_BUTTON_LEFT)
	{
		const int row = TradeTest::rowNamed(screen.getList(), name);
		ASSERT_GE(row, 0) << "no row " << std::string(name.begin(), name.end());
		TradeTest::arrow(screen, screen.getList(), unsigned(row), true, button);
	}
};

TEST_F(AlphaToBetaTest, ASoldierACrewedCraftCratesAndAnAlienGoAcrossTheGlobe)
{
	Base *from = alpha();
	Craft *interceptor = from->getCrafts()->front();
	Soldier *free = addSoldier(L"Ada Free");
	Soldier *pilot = addSoldier(L"Bo Pilot", interceptor);
	Soldier *gunner = addSoldier(L"Cy Gunner", interceptor);
	from->getItems()->addItem("CRATE", 3);
	from->getItems()->addItem("LIVE_ALIEN", 2);
	const int funds = campaign->getFunds();

	BasescapeState *base = show(new BasescapeState(from, nullptr));
	press(*base, TradeTest::buttonLabelled(*base, tr("STR_TRANSFER_UC")));
	auto *choice = topAs<TransferBaseState>();
	ASSERT_NE(choice, nullptr);
	choice->init();
	ASSERT_EQ(choice->getDestinations(), std::vector<Base *>({beta}));
	clickAt(*choice, choice->getList()->getX() + 10, choice->getList()->getY() + choice->getList()->getRowY(0) + 3);
	auto *screen = topAs<TransferItemsState>();
	ASSERT_NE(screen, nullptr);
	screen->init();
	// The full chord between antipodes, so the fares are the highest there are: 512 for a soldier,
	// 2560 for the craft and 102 an item, 3480 in all with the crew free.
	EXPECT_NEAR(screen->getDistance(), 102.4, 1e-9);
	send(*screen, L"Ada Free");
	send(*screen, interceptor->getName(game->getLanguage()));
	// The three crates of size 3 take 9 of the 10 units that Beta's new stores hold, so the right
	// click can plan all of them.
	send(*screen, L"CRATE", SDL_BUTTON_RIGHT);
	send(*screen, L"LIVE_ALIEN");
	EXPECT_EQ(screen->getTotalCost(), 512 + 2560 + 3 * 102 + 102);
	press(*screen, screen->getOkButton());
	auto *pop = topAs<TransferConfirmState>();
	ASSERT_NE(pop, nullptr);
	pop->init();
	press(*pop, pop->getOkButton());
	EXPECT_EQ(top(), base);

	EXPECT_EQ(campaign->getFunds(), funds - 3480);
	const std::vector<Transfer *> &transfers = *beta->getTransfers();
	// Six transfers come from four rows, because the craft's row makes one for each of its crew
	// ahead of its own.
	ASSERT_EQ(transfers.size(), 6u);
	EXPECT_EQ(transfers[0]->getSoldier(), free);
	EXPECT_EQ(transfers[1]->getSoldier(), pilot);
	EXPECT_EQ(transfers[2]->getSoldier(), gunner);
	EXPECT_EQ(transfers[3]->getCraft(), interceptor);
	EXPECT_EQ(transfers[4]->getItemId(), "CRATE");
	EXPECT_EQ(transfers[4]->getItemQuantity(), 3);
	EXPECT_EQ(transfers[5]->getItemId(), "LIVE_ALIEN");
	EXPECT_EQ(transfers[5]->getItemQuantity(), 1);
	for (const Transfer *transfer : transfers)
		EXPECT_EQ(transfer->getHours(), 16);
	EXPECT_TRUE(from->getSoldiers()->empty());
	EXPECT_TRUE(from->getCrafts()->empty());
	for (const BaseFacility *facility : *from->getFacilities())
		EXPECT_EQ(facility->getCraft(), nullptr);
	EXPECT_EQ(from->getItems()->getItem("CRATE"), 0);
	EXPECT_EQ(from->getItems()->getItem("LIVE_ALIEN"), 1);

	// The alien left behind is removed from Alpha's containment, and leaves its corpse.
	auto *containment = show(new ManageAlienContainmentState(from, SellState::ORIGIN_BASE));
	// On this screen the second arrow is the one that raises the number to remove, the other way
	// round from the lists for sale and transfer.
	TradeTest::arrow(*containment, containment->getList(), 0, false);
	press(*containment, containment->getRemoveButton());
	EXPECT_EQ(from->getItems()->getItem("LIVE_ALIEN"), 0);
	EXPECT_EQ(from->getItems()->getItem("ALIEN_CORPSE"), 1);
}

}
