/*
 * Drives the orders screen of a craft and the notice of a patrolling one, checking the texts and
 * buttons they show and what becomes of the waypoint left by a lost UFO. A test puts the craft
 * into a state, pushes a screen over the world map, presses a button or key, then looks at the top
 * screen, the campaign's lists and the craft's destination. The waypoint changes hands on the way:
 * the screen or queued notice holds it until it is deleted or passed to the campaign, and a shared
 * counter tells which happened.
 */
#include "Campaign/Campaign.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/Ufo.h"
#include "CraftOrdersFixture.h"
#include "Engine/Options.h"
#include "Geoscape/Dialogs/CraftPatrolState.h"
#include "Geoscape/Dialogs/GeoscapeCraftState.h"
#include "Geoscape/Dialogs/SelectDestinationState.h"
#include "Geoscape/GeoscapeUpdates.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

// The counter is a member, not a local of a test, because a waypoint still held by a popped screen
// adds to it after the test's body has returned.
struct CraftOrdersScreenTest : CraftOrdersTest
{
	/// Deletions of the lost UFOs' waypoints; screens popped are deleted after the test's body.
	int deleted = 0;

	Ufo *addUfo(int status)
	{
		auto *ufo = new Ufo(game->getRuleset()->getUfo(game->getRuleset()->getUfosList().front()));
		ufo->setId(9);
		ufo->setStatus(status);
		campaign().getUfos()->push_back(ufo);
		return ufo;
	}
	/// The waypoint a lost UFO leaves: numbered with the UFO's id, in no campaign list.
	Waypoint *lostUfoAt()
	{
		auto *point = new CountedWaypoint(&deleted);
		// The campaign's own numbers start at 1, so a 7 turning up in its list would betray a
		// number carried over from the UFO.
		point->setId(7);
		point->setLongitude(1.0);
		point->setLatitude(0.2);
		return point;
	}
	GeoscapeCraftState *orders(Craft *craft, Waypoint *point = nullptr)
	{
		auto *screen = push(new GeoscapeCraftState(craft, globe(), point));
		open(*screen);
		return screen;
	}
};

// Calls the status function directly and changes a condition or two at a time, leaving earlier
// ones set where the precedence between them is the point.
TEST_F(CraftOrdersScreenTest, AStatusLineForEachRule)
{
	const Language *lang = game->getLanguage();
	Craft &c = *talon();
	sendOut(c, 0.3, 0.1);
	Ufo *flying = addUfo(Ufo::FLYING);
	Waypoint point;
	point.setId(4);
	// It keeps the number it was made with, and the status line below is expected to show that 0
	// as it stands.
	const Waypoint lost;
	using Status = std::pair<std::string, std::wstring>;
	EXPECT_EQ(GeoscapeCraftState::statusOf(c, nullptr, lang), Status("STR_PATROLLING", L""));
	// The craft has no destination here, so the lost UFO's point alone turns patrolling into
	// intercepting.
	EXPECT_EQ(GeoscapeCraftState::statusOf(c, &lost, lang), Status("STR_INTERCEPTING_UFO", L"0"));
	c.setDestination(c.getBase());
	EXPECT_EQ(GeoscapeCraftState::statusOf(c, nullptr, lang), Status("STR_RETURNING_TO_BASE", L""));
	c.setMissionComplete(true);
	EXPECT_EQ(GeoscapeCraftState::statusOf(c, nullptr, lang).first, "STR_MISSION_COMPLETE_RETURNING_TO_BASE");
	// Mission complete is still set, so this reading shows that low fuel wins over it.
	c.setLowFuel(true);
	EXPECT_EQ(GeoscapeCraftState::statusOf(c, nullptr, lang).first, "STR_LOW_FUEL_RETURNING_TO_BASE");
	// With both flags down again, the lines that follow depend on the destination and the dogfight
	// alone.
	c.setLowFuel(false);
	c.setMissionComplete(false);
	c.setDestination(flying);
	EXPECT_EQ(GeoscapeCraftState::statusOf(c, nullptr, lang), Status("STR_INTERCEPTING_UFO", L"9"));
	c.setInDogfight(true);
	EXPECT_EQ(GeoscapeCraftState::statusOf(c, nullptr, lang).first, "STR_TAILING_UFO");
	c.setInDogfight(false);
	// A UFO on the ground is not intercepted: the line names it as a plain destination, as it does
	// a waypoint.
	flying->setStatus(Ufo::LANDED);
	EXPECT_EQ(GeoscapeCraftState::statusOf(c, nullptr, lang), Status("STR_DESTINATION_UC_", flying->getName(lang)));
	c.setDestination(&point);
	EXPECT_EQ(GeoscapeCraftState::statusOf(c, nullptr, lang), Status("STR_DESTINATION_UC_", L"Waypoint-4"));
	// The waypoint is a local that dies before the craft does, and the screen opened next has to
	// read as patrolling.
	c.setDestination(nullptr);

	GeoscapeCraftState *screen = orders(&c);
	EXPECT_EQ(screen->getStatus()->getText(), L"Status: \x01Patrolling");
	draw("craft-orders");
}

TEST_F(CraftOrdersScreenTest, ShortOfFuelOrDoneOnlyTheLastButtonIsLeft)
{
	for (int kind = 0; kind < 3; ++kind)
	{
		SCOPED_TRACE(kind);
		// Round 0 sets neither flag and must show all three orders; round 1 has low fuel, round 2
		// a finished mission. Writing both flags in each round clears what the round before left.
		talon()->setLowFuel(kind == 1);
		talon()->setMissionComplete(kind == 2);
		GeoscapeCraftState *screen = orders(talon());
		for (TextButton *order : {screen->getReturnButton(), screen->getTargetButton(), screen->getPatrolButton()})
			EXPECT_EQ(order->getVisible(), kind == 0);
		EXPECT_TRUE(screen->getCancelButton()->getVisible());
		EXPECT_FALSE(screen->getRedirect()->getVisible());
		key(*screen, Options::keyCancel);
		ASSERT_EQ(top(), map);
	}
	deleted = 0;
	talon()->setLowFuel(true);
	GeoscapeCraftState *screen = orders(talon(), lostUfoAt());
	EXPECT_EQ(screen->getCancelButton()->getText(), L"Go to last known UFO position");
	// The lost UFO's point outranks the flags: low fuel is set, and mission complete still is from
	// the last round, yet the line reads as intercepting.
	EXPECT_EQ(screen->getStatus()->getText(), L"Status: \x01Intercepting UFO-7");
	EXPECT_TRUE(screen->getRedirect()->getVisible());
	draw("craft-orders-lost-ufo");
	game->popState();
}

TEST_F(CraftOrdersScreenTest, OnlyTheLastButtonHandsTheLostUfosWaypointToTheCampaign)
{
	// Return, new target and patrol delete the waypoint and leave the numbers as they were.
	for (int button = 0; button < 3; ++button)
	{
		SCOPED_TRACE(button);
		// Clears the destination the round before may have left, such as the base after the return
		// button, so that each check sees this press's effect.
		sendOut(*talon(), 0.3, 0.1);
		deleted = 0;
		GeoscapeCraftState *screen = orders(talon(), lostUfoAt());
		TextButton *order[] = {screen->getReturnButton(), screen->getTargetButton(), screen->getPatrolButton()};
		press(*screen, order[button]);
		// Read straight after the press, while popped screens still await deletion, so the button
		// itself must have deleted the waypoint, and just once.
		EXPECT_EQ(deleted, 1);
		EXPECT_TRUE(campaign().getWaypoints()->empty());
		// No entry under this name means that no waypoint number was ever taken.
		EXPECT_EQ(campaign().getIds().count("STR_WAYPOINT"), 0u);
		if (button == 0)
			EXPECT_EQ(talon()->getDestination(), firstBase());
		else if (button == 1)
		{
			auto *chooser = topAs<SelectDestinationState>();
			ASSERT_NE(chooser, nullptr);
			EXPECT_EQ(chooser->getCraft(), talon());
			// One pop must uncover the map, which proves that the orders screen closed itself and
			// does not lie under the chooser.
			game->popState();
		}
		else
			EXPECT_EQ(talon()->getDestination(), nullptr);
		ASSERT_EQ(top(), map);
	}

	// Uses up number 1, so the waypoint handed over below must get 2, which can be neither a first
	// number nor the UFO's 7.
	campaign().takeNextId("STR_WAYPOINT");
	deleted = 0;
	GeoscapeCraftState *screen = orders(talon(), lostUfoAt());
	press(*screen, screen->getCancelButton());
	EXPECT_EQ(top(), map);
	ASSERT_EQ(campaign().getWaypoints()->size(), 1u);
	Waypoint *point = campaign().getWaypoints()->front();
	EXPECT_EQ(point->getId(), 2) << "numbered anew, not with the UFO's id";
	EXPECT_EQ(talon()->getDestination(), point);
	EXPECT_EQ(deleted, 0);
}

// A queued notice owns its waypoint although no screen exists yet, so dropping it by its craft has
// to delete the waypoint too.
TEST_F(CraftOrdersScreenTest, ANoticeDroppedBeforeItsTurnDeletesItsWaypoint)
{
	deleted = 0;
	map->queueNotice(GeoscapeCraftNotice{talon(), lostUfoAt()});
	ASSERT_EQ(map->getPendingPopupCount(), 1u);
	// As the clock's updates drop what names a craft they are about to delete.
	map->getUpdates()->forget(talon());
	EXPECT_EQ(map->getPendingPopupCount(), 0u);
	EXPECT_EQ(deleted, 1);
}

TEST_F(CraftOrdersScreenTest, AnEmptyOrMissingWeaponSlotReadsNoneWithoutRounds)
{
	GeoscapeCraftState *screen = orders(kestrel());
	for (int slot = 0; slot < 2; ++slot)
	{
		EXPECT_NE(screen->getWeapon(slot)->getText().find(L"NONE"), std::wstring::npos);
		EXPECT_FALSE(screen->getRounds(slot)->getVisible());
	}
	EXPECT_TRUE(screen->getSoldiers()->getVisible());
	// The first ten characters are the nine of the label and the control character after it; the
	// head count that follows is left out.
	EXPECT_EQ(screen->getSoldiers()->getText().substr(0, 10), L"SOLDIERS>\x01");
	draw("craft-orders-kestrel");
	game->popState();

	// The list holds plain pointers, so the weapon is deleted before its place is set to null. The
	// list keeps its length, which makes this an empty slot, not a missing one.
	delete talon()->getWeapons()->at(1);
	talon()->getWeapons()->at(1) = nullptr;
	screen = orders(talon());
	EXPECT_EQ(screen->getWeapon(0)->getText(), L"Wpn 1: \x01Lance Missile Pod");
	// The literal is split because a hex escape takes every hex digit after it: unsplit, the 6
	// would become part of the escape.
	EXPECT_EQ(screen->getRounds(0)->getText(), L"Rounds: \x01" L"6");
	EXPECT_TRUE(screen->getRounds(0)->getVisible());
	EXPECT_EQ(screen->getWeapon(1)->getText(), L"Wpn 2: \x01NONE");
	EXPECT_FALSE(screen->getRounds(1)->getVisible());
	// A Talon carries neither soldiers nor vehicles.
	EXPECT_FALSE(screen->getSoldiers()->getVisible());
	EXPECT_FALSE(screen->getVehicles()->getVisible());
}

TEST_F(CraftOrdersScreenTest, OnThePatrolNoticeEnterRedirectsAndEscapeCloses)
{
	Waypoint point;
	point.setId(3);
	sendOut(*talon(), 0.3, 0.1);
	talon()->setDestination(&point);
	auto *notice = push(new CraftPatrolState(talon(), globe()));
	// The notice was built and initialised while the waypoint was still the destination, so its
	// message must hold the name by now and not look it up later.
	talon()->setDestination(nullptr);
	EXPECT_NE(notice->getMessage()->getText().find(L"Waypoint-3"), std::wstring::npos);
	open(*notice);
	draw("craft-patrol");
	key(*notice, Options::keyCancel);
	EXPECT_EQ(top(), map);

	notice = push(new CraftPatrolState(talon(), globe()));
	open(*notice);
	key(*notice, Options::keyOk);
	auto *orders = topAs<GeoscapeCraftState>();
	ASSERT_NE(orders, nullptr);
	EXPECT_FALSE(orders->getRedirect()->getVisible());
	// The map and the orders screen: the notice has closed itself on the way.
	EXPECT_EQ(game->getStates().size(), 2u);
}

}
