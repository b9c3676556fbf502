/*
 * Checks the list of crafts to send out: which crafts may launch, what the rows show, and where
 * each click leads. Most tests push the list on the world map, open it and then act on a row,
 * where row 1 is the talon. The expected result is read from the screen on top of the stack, since
 * a successful choice replaces the list with the next screen and a refused one leaves it there.
 * The last test follows the whole path from the key on the map to a craft flying to a new
 * waypoint.
 */
#include <cmath>
#include "Campaign/CraftWeapon.h"
#include "Campaign/Soldier.h"
#include "CraftOrdersFixture.h"
#include "Engine/Options.h"
#include "Geoscape/Dialogs/ConfirmDestinationState.h"
#include "Geoscape/Dialogs/SelectDestinationState.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

// An empty screen with a type of its own, so that topAs can tell that the base screen's opener was
// used.
struct BaseScreenStandIn : State
{
	BaseScreenStandIn() : State(false) {}
};

using InterceptListTest = CraftOrdersTest;

TEST_F(InterceptListTest, OnlyReadyOrOutCraftsLaunchUnlessTheOptionSaysAlways)
{
	const struct
	{
		// A ready craft launches whatever its fuel. One that is out needs enough fuel, and the
		// option lets crafts in repair, rearming or refuelling go too, but not with low fuel:
		// rearming with the option and low fuel is still refused.
		const char *status;
		bool lowFuel, always, launches;
	} cases[] = {
		{Craft::READY, false, false, true},
		{Craft::READY, true, false, true},
		{Craft::OUT, false, false, true},
		{Craft::OUT, true, false, false},
		{Craft::REFUELLING, false, false, false},
		{Craft::REARMING, false, false, false},
		{Craft::REPAIRS, false, false, false},
		{Craft::REFUELLING, false, true, true},
		{Craft::REPAIRS, false, true, true},
		{Craft::REARMING, true, true, false},
		{Craft::OUT, true, true, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::string(c.status) + (c.lowFuel ? " low fuel" : "") + (c.always ? " always" : ""));
		Options::craftLaunchAlways = c.always;
		talon()->setStatus(c.status);
		talon()->setLowFuel(c.lowFuel);
		EXPECT_EQ(InterceptState::mayLaunch(*talon()), c.launches);
		auto *list = push(new InterceptState(globe(), nullptr, nullptr));
		open(*list);
		clickRow(*list, 1);
		if (c.launches)
		{
			auto *chooser = topAs<SelectDestinationState>();
			ASSERT_NE(chooser, nullptr);
			EXPECT_EQ(chooser->getCraft(), talon());
		}
		else
			EXPECT_EQ(top(), list);
		// One pop leads back to the map in both cases, which shows that the destination chooser
		// took the list's place instead of lying over it.
		game->popState();
		ASSERT_EQ(top(), map);
	}
	Options::craftLaunchAlways = false;
}

TEST_F(InterceptListTest, ABaseGivesItsOwnCraftsAndGoToBaseBesideANarrowCancel)
{
	auto *other = new Base(game->getRuleset());
	other->setName(L"Second");
	campaign().getBases()->push_back(other);
	auto *all = push(new InterceptState(globe(), nullptr, nullptr));
	EXPECT_EQ(all->getCancelButton()->getWidth(), 288);
	EXPECT_FALSE(all->getGoToBaseButton()->getVisible());
	EXPECT_EQ(all->getCrafts().size(), 3u);
	EXPECT_EQ(all->getCraftList()->getCellText(1), talon()->getName(game->getLanguage()));
	// The same key that opens it from the world map closes it.
	key(*all, Options::keyGeoIntercept);
	ASSERT_EQ(top(), map);

	Base *opened = nullptr;
	BaseScreenOpeners::openBaseScreen = [&](Base *base, Globe *g) -> State * {
		opened = base;
		EXPECT_EQ(g, globe());
		return new BaseScreenStandIn();
	};
	auto *one = push(new InterceptState(globe(), firstBase(), nullptr));
	// The full-width button of 288 is split in two: 142 for Cancel from x 16, a gap of 4, and the
	// second button from 16 + 142 + 4 = 162.
	EXPECT_EQ(one->getCancelButton()->getWidth(), 142);
	EXPECT_EQ(one->getCancelButton()->getX(), 16);
	EXPECT_TRUE(one->getGoToBaseButton()->getVisible());
	EXPECT_EQ(one->getGoToBaseButton()->getX(), 162);
	EXPECT_EQ(one->getCrafts().size(), 3u);
	open(*one);
	draw("intercept-list-base");
	press(*one, one->getGoToBaseButton());
	EXPECT_EQ(opened, firstBase());
	EXPECT_NE(topAs<BaseScreenStandIn>(), nullptr);
	// The map and the new screen remain; the list has closed itself.
	EXPECT_EQ(game->getStates().size(), 2u);
}

TEST_F(InterceptListTest, TheArmamentCountsAboveZeroAreInTheSecondColour)
{
	const Ruleset &rules = *game->getRuleset();
	auto *argosy = new Craft(rules.getCraft("STR_ARGOSY"), firstBase(), 1);
	firstBase()->getCrafts()->push_back(argosy);
	for (CraftWeapon *&slot : *argosy->getWeapons())
		slot = new CraftWeapon(rules.getCraftWeapon("STR_RAPTOR_CANNON"), 10);
	int aboard = 0;
	// The first eight soldiers go aboard and the others are taken off any craft, so the count does
	// not depend on earlier assignments.
	for (Soldier *soldier : *firstBase()->getSoldiers())
		soldier->setCraft(aboard++ < 8 ? argosy : nullptr);
	ASSERT_EQ(argosy->getNumSoldiers(), 8);
	// The literals are split because a hex escape takes in every hex digit after it: written
	// together, \x01 and 2 would become the single character \x012. The last count is 0 and so
	// stands without colour marks.
	EXPECT_EQ(InterceptState::armament(*argosy), L"\x01" L"2\x01/\x01" L"8\x01/0");
	// A craft without weapon mounts or seats counts 0 for them.
	EXPECT_EQ(InterceptState::armament(*kestrel()), L"0/0/0");

	auto *list = push(new InterceptState(globe(), nullptr, nullptr));
	ASSERT_EQ(list->getCrafts().back(), argosy);
	EXPECT_EQ(list->getCraftList()->getCell(3, 3)->getText(), InterceptState::armament(*argosy));
	EXPECT_EQ(list->getCraftList()->getCell(3, 1)->getText(), L"Ready");
	open(*list);
	draw("intercept-list");
}

TEST_F(InterceptListTest, ARightClickCentresOnACraftInFlightOnly)
{
	auto *list = push(new InterceptState(globe(), nullptr, nullptr));
	open(*list);
	const double lon = globe()->getCenterLongitude();
	clickRow(*list, 1, SDL_BUTTON_RIGHT);
	EXPECT_EQ(top(), list);
	EXPECT_EQ(globe()->getCenterLongitude(), lon);
	game->popState();

	// Puts the craft about one radian from the present centre, so that centring has to move the
	// globe. The remainder keeps the longitude under a full turn of about 6.28: 5.5 becomes 0.5.
	sendOut(*talon(), std::fmod(lon + 1.0, 6.0), 0.3);
	list = push(new InterceptState(globe(), nullptr, nullptr));
	open(*list);
	clickRow(*list, 1, SDL_BUTTON_RIGHT);
	EXPECT_EQ(top(), map);
	EXPECT_NEAR(globe()->getCenterLongitude(), talon()->getLongitude(), 1e-9);
	EXPECT_NEAR(campaign().getGlobeLatitude(), 0.3, 1e-9);
}

TEST_F(InterceptListTest, KeyIATalonAnOceanClickAndOkSendTheTalonToWaypointOne)
{
	key(*map, Options::keyGeoIntercept);
	auto *list = topAs<InterceptState>();
	ASSERT_NE(list, nullptr);
	settle();
	open(*list);
	clickRow(*list, 1);
	auto *chooser = topAs<SelectDestinationState>();
	ASSERT_NE(chooser, nullptr);
	settle();
	draw("select-destination");
	int x, y;
	seaPixel(x, y);
	click(*chooser, x, y);
	settle();
	auto *confirm = topAs<ConfirmDestinationState>();
	ASSERT_NE(confirm, nullptr);
	EXPECT_TRUE(confirm->isNewWaypoint());
	// The prompt gives no number, although the waypoint stored after OK has id 1.
	EXPECT_EQ(confirm->getMessage()->getText(), L"Target: Waypoint");
	draw("confirm-destination");
	key(*confirm, Options::keyOk);

	ASSERT_EQ(game->getStates().size(), 1u);
	EXPECT_EQ(top(), map);
	ASSERT_EQ(campaign().getWaypoints()->size(), 1u);
	const Waypoint *point = campaign().getWaypoints()->front();
	EXPECT_EQ(point->getId(), 1);
	EXPECT_EQ(talon()->getDestination(), point);
	EXPECT_EQ(talon()->getStatus(), Craft::OUT);
	EXPECT_EQ(talon()->getInterceptionOrder(), 1);
}

}
