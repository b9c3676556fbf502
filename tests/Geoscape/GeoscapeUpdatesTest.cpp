/*
 * Runs five-second geoscape updates, and clock ticks made of many of them, on a small campaign and
 * checks what they leave behind. A test places UFOs and crafts, sets switches on `world` such as
 * `zooming` or `windows`, runs one or more updates, then reads the campaign together with the
 * notices, fights, resets and music that `world` has recorded. Those records add up from one
 * update to the next, so the blocks within a test depend on their order and on where notices are
 * cleared. Two helpers compare motion bit by bit for the long run at the end, where the update is
 * measured against movers advanced one by one.
 */
#include "UpdatesFixture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include "Campaign/AlienBase.h"
#include "Campaign/AlienMission.h"
#include "Campaign/Craft.h"
#include "Campaign/GameClock.h"
#include "Campaign/GlobeRules.h"
#include "Campaign/Soldier.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Vehicle.h"
#include "Campaign/Waypoint.h"
#include "Campaign/Country.h"
#include "Campaign/DeathRecord.h"
#include "Campaign/Region.h"
#include "Engine/Language.h"
#include "Geoscape/GeoscapeUpdates.h"
#include "Geoscape/InterceptionHost.h"
#include "Geoscape/LandMap.h"
#include "Geoscape/LandPolygon.h"
#include "Geoscape/NoticeSink.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleUfoTrajectory.h"

using namespace Orvane;

namespace
{

// Compares the stored bytes, not the values: 0.0 and -0.0 count as different, while a NaN equals a
// NaN with the same bits. An ordinary == would let the first pass and fail the second.
bool sameBits(double a, double b)
{
	return std::memcmp(&a, &b, sizeof a) == 0;
}

// Speed components are compared as well as position, so a wrong course shows at once, before it
// has led to a different place. Status and destination are not looked at; a caller that cares must
// check them separately.
bool sameMotion(const MovingTarget &a, const MovingTarget &b)
{
	return sameBits(a.getLongitude(), b.getLongitude()) && sameBits(a.getLatitude(), b.getLatitude()) &&
		   sameBits(a.getSpeedLon(), b.getSpeedLon()) && sameBits(a.getSpeedLat(), b.getSpeedLat()) &&
		   a.isAtDestination() == b.isAtDestination();
}

}

TEST_F(Updates, WithoutABaseTheCampaignIsLostAndNothingMoves)
{
	Ufo *ufo = addUfo(10, 0);
	flyTo(ufo, 20, 0);
	const double lon = ufo->getLongitude();
	// The list holds plain pointers, so the bases are deleted by hand and the list is emptied
	// right after. Otherwise the update would walk over freed bases. The fixture's `home` must not
	// be used after this in the test.
	for (Base *base : *campaign->getBases())
		delete base;
	campaign->getBases()->clear();
	updates->runFiveSecondUpdate();
	// Exactly one notice shows that the update ended with the defeat; the unchanged longitude
	// below shows that it ended before UFOs moved.
	ASSERT_EQ(world.notices.size(), 1u);
	EXPECT_TRUE(std::holds_alternative<DefeatNotice>(world.notices[0]));
	EXPECT_TRUE(updates->isClockPaused());
	EXPECT_EQ(ufo->getLongitude(), lon);
}

TEST_F(Updates, ANoticeStopsTheTickAtTheStepThatRaisedIt)
{
	// The transport reaches its waypoint on step 360, half an hour in: a day's tick stops there.
	Craft *craft = transport();
	// The speed is set here just to read the length of one step in radians, which the waypoint's
	// distance is built from. It is set again after sendOut so that the craft flies with that same
	// step.
	craft->setSpeed(craft->getRules()->getSpeedMax());
	const double step = craft->getSpeedRadian();
	Waypoint *w = addWaypoint(0, 0);
	// Half a step short of 360 keeps the arrival clear of rounding: after 359 steps half a step is
	// left, and step 360 covers it. At 5 seconds a step that is 360 * 5 = 1800 seconds. On the
	// equator the difference in longitude is the whole distance.
	w->setLongitude(degrees(100) + 359.5 * step);
	sendOut(craft, 100, 0, w);
	craft->setSpeed(craft->getRules()->getSpeedMax());
	craft->setFuel(craft->getRules()->getFuelMax());
	const int start = timeOfDay();
	updates->advanceClockTick(GeoscapeUpdates::STEPS_PER_TICK[5]);
	EXPECT_EQ(timeOfDay() - start, 1800);
	ASSERT_EQ(world.all<CraftPatrolNotice>().size(), 1u);
	EXPECT_EQ(craft->getDestination(), nullptr);
	// The waypoint nobody follows any more went with the same step.
	EXPECT_TRUE(campaign->getWaypoints()->empty());

	// Without notices every step of the speed runs.
	world.notices.clear();
	updates->setClockPaused(false);
	for (int steps : GeoscapeUpdates::STEPS_PER_TICK)
	{
		const int before = timeOfDay();
		updates->advanceClockTick(steps);
		EXPECT_EQ(timeOfDay() - before, 5 * steps);
	}
	EXPECT_TRUE(world.notices.empty());
}

TEST_F(Updates, WhileTheGlobeZoomsNothingMovesButArrivalsAreStillSeen)
{
	Ufo *ufo = addUfo(10, 0);
	flyTo(ufo, 20, 0);
	Waypoint *w = addWaypoint(30, 0);
	// The transport is put right on its waypoint, so its arrival needs no movement and can be
	// noticed while everything is frozen.
	sendOut(transport(), 30, 0, w);
	sendOut(interceptor(), 40, 0, ufo);
	const double ufoLon = ufo->getLongitude(), craftLon = interceptor()->getLongitude();
	world.zooming = true;
	updates->runFiveSecondUpdate();
	EXPECT_EQ(ufo->getLongitude(), ufoLon);
	EXPECT_EQ(interceptor()->getLongitude(), craftLon);
	EXPECT_EQ(world.all<CraftPatrolNotice>().size(), 1u);

	world.zooming = false;
	updates->runFiveSecondUpdate();
	// The same objects now move, which shows that the zoom held them and not their setup: the UFO
	// flies east towards 20, and the interceptor comes west from 40 after it.
	EXPECT_GT(ufo->getLongitude(), ufoLon);
	EXPECT_LT(interceptor()->getLongitude(), craftLon);
}

// Four phases on one pair of craft and UFO, each changing a switch on `world` and running one more
// update. The craft keeps its UFO as destination throughout, and that is what makes it try again
// each time.
TEST_F(Updates, ACraftAtItsFlyingUfoStartsAFightOnlyWhileFewerThanFourWindowsExist)
{
	Ufo *ufo = addUfo(10, 0);
	// Speed 0 keeps the UFO flying but on the spot, so the interceptor placed at the same point is
	// in reach in every update below.
	flyTo(ufo, 20, 0, 0);
	sendOut(interceptor(), 10, 0, ufo);
	world.windows = 4;
	updates->runFiveSecondUpdate();
	EXPECT_TRUE(world.fights.empty());
	EXPECT_EQ(interceptor()->getDestination(), ufo);

	// It tries again on the next step; the first window starts the zoom and pauses the clock.
	world.windows = 3;
	updates->runFiveSecondUpdate();
	ASSERT_EQ(world.fights.size(), 1u);
	EXPECT_EQ(world.fights[0].first, interceptor());
	EXPECT_TRUE(updates->isClockPaused());
	EXPECT_EQ(world.resets, 1);
	ASSERT_EQ(world.started.size(), 1u);
	EXPECT_EQ(world.started[0].first, ufo->getLongitude());
	EXPECT_EQ(world.music, std::vector<std::string>{"GMINTER"});

	// A second window while the first ones wait does not start them again.
	world.starting = true;
	// The pause left by the first window is lifted by hand, so that the check below can tell
	// whether the second window sets it again.
	updates->setClockPaused(false);
	updates->runFiveSecondUpdate();
	EXPECT_EQ(world.fights.size(), 2u);
	EXPECT_EQ(world.started.size(), 1u);
	EXPECT_FALSE(updates->isClockPaused());
	EXPECT_EQ(world.music.size(), 2u);

	// Without windows to fight in, the craft keeps following and time goes on.
	world.windowsCanBeMade = false;
	world.starting = false;
	updates->runFiveSecondUpdate();
	EXPECT_EQ(world.fights.size(), 2u);
	EXPECT_EQ(interceptor()->getDestination(), ufo);
	EXPECT_FALSE(updates->isClockPaused());
}

// Tests the distance check directly, without running an update. Both objects get identical
// coordinates, so the true angle is 0 and whatever else comes out is rounding.
TEST_F(Updates, AtOnePointACraftIsAlwaysCloseEnoughToFight)
{
	// At equal positions the angle from the Part's cosine is often a little above 0 or not a
	// number at all.
	std::mt19937 random(7);
	std::uniform_real_distribution<double> latitude(-1.5707963267948966, 1.5707963267948966), longitude(0, 6.28);
	Ufo ufo(rules->getUfo("SCOUT"));
	Craft craft(rules->getCraft("INTERCEPTOR"), nullptr, 1);
	int inexact = 0;
	for (int i = 0; i < 100000; ++i)
	{
		ufo.setLongitude(longitude(random));
		ufo.setLatitude(latitude(random));
		craft.setLongitude(ufo.getLongitude());
		craft.setLatitude(ufo.getLatitude());
		// With equal longitudes the cosine of their difference is 1 and drops out of the formula.
		// The sum should be 1 but may round to either side: at 1 - 1.1e-16 acos gives about
		// 1.5e-8, and just above 1 it gives NaN.
		const double c = std::cos(ufo.getLatitude()) * std::cos(craft.getLatitude()) + std::sin(ufo.getLatitude()) * std::sin(craft.getLatitude());
		// Written as a negated == so that NaN, which compares unequal to everything, is counted
		// along with the small positive angles.
		inexact += !(std::acos(c) == 0.0);
		ASSERT_TRUE(GeoscapeUpdates::closeEnoughToFight(craft, ufo)) << ufo.getLatitude();
	}
	// Guards the test itself: if more than a tenth of the samples did not round badly, the loop
	// would prove little about the hard cases.
	EXPECT_GT(inexact, 10000);
	// The opposite side of the rule: a millionth of a radian in longitude, at the last latitude
	// drawn, is already too far.
	craft.setLongitude(ufo.getLongitude() + 1e-6);
	EXPECT_FALSE(GeoscapeUpdates::closeEnoughToFight(craft, ufo));
}

TEST_F(Updates, ALostUfoGivesAWaypointAndTheOrdersScreenButALandedAssaultUfoSendsTheCraftHome)
{
	Ufo *ufo = addUfo(10, 5);
	flyTo(ufo, 20, 5, 0);
	sendOut(interceptor(), 30, 0, ufo);
	// The UFO still flies and exists; only its detection is gone. That alone makes the craft give
	// up the chase.
	ufo->setDetected(false);
	updates->runFiveSecondUpdate();
	const std::vector<GeoscapeCraftNotice> orders = world.all<GeoscapeCraftNotice>();
	ASSERT_EQ(orders.size(), 1u);
	EXPECT_EQ(orders[0].craft, interceptor());
	EXPECT_EQ(interceptor()->getDestination(), nullptr);
	// The waypoint marks the UFO's last position and carries its id. It is not in the campaign's
	// list, so whoever takes the notice owns it, and the test has to delete it.
	Waypoint *w = orders[0].waypoint;
	ASSERT_NE(w, nullptr);
	EXPECT_EQ(w->getLongitude(), ufo->getLongitude());
	EXPECT_EQ(w->getLatitude(), ufo->getLatitude());
	EXPECT_EQ(w->getId(), ufo->getId());
	EXPECT_TRUE(campaign->getWaypoints()->empty());
	delete w;

	Ufo *assault = addUfo(10, 5, Ufo::LANDED, GeoscapeUpdates::RETALIATION_ASSAULT_RUN);
	// Time left on the ground keeps the UFO landed during the update, so the craft's return comes
	// from the lost contact and not from a lift-off.
	assault->setSecondsRemaining(1000);
	assault->setDetected(false);
	sendOut(transport(), 30, 0, assault);
	world.notices.clear();
	updates->runFiveSecondUpdate();
	EXPECT_EQ(transport()->getDestination(), home);
	EXPECT_TRUE(world.notices.empty());
}

// A destroyed UFO is still in the list when the update begins. The craft following it must be
// turned home before the UFO is removed, or it would be left with a destination that no longer
// exists.
TEST_F(Updates, ACraftWhoseUfoIsDestroyedGoesHome)
{
	Ufo *ufo = addUfo(10, 5, Ufo::DESTROYED);
	sendOut(interceptor(), 30, 0, ufo);
	updates->runFiveSecondUpdate();
	EXPECT_EQ(interceptor()->getDestination(), home);
	// The wreck is gone, with its windows and notices.
	EXPECT_TRUE(campaign->getUfos()->empty());
	// From here on `ufo` serves as an address to compare with and is not dereferenced, since the
	// campaign has let go of it.
	EXPECT_EQ(world.closed, std::vector<const void *>{ufo});
	EXPECT_EQ(world.dropped, std::vector<const void *>{ufo});
}

TEST_F(Updates, AShotDownTransportKillsItsCrewAndAnInterceptorKillsNobody)
{
	Craft *craft = transport();
	craft->setLongitude(degrees(10));
	// Damage equal to the maximum is enough for a loss. The two crafts stand at different
	// longitudes so that their losses fall to different countries.
	craft->setDamage(craft->getRules()->getDamageMax());
	Craft *other = interceptor();
	other->setLongitude(degrees(40));
	other->setDamage(other->getRules()->getDamageMax());
	// The clock stands at the moment of the loss.
	campaign->getTime()->advance();
	// The update does not move the clock itself; the single advance before it is what makes the
	// time of death read 5 seconds.
	updates->runFiveSecondUpdate();

	EXPECT_TRUE(home->getCrafts()->empty());
	// Of four soldiers the two aboard the transport die and the two others stay at the base. The
	// interceptor's loss adds no dead.
	ASSERT_EQ(campaign->getDeadSoldiers()->size(), 2u);
	for (Soldier *dead : *campaign->getDeadSoldiers())
	{
		ASSERT_NE(dead->getDeath(), nullptr);
		EXPECT_EQ(dead->getDeath()->getTime().getSecond(), 5);
	}
	ASSERT_EQ(home->getSoldiers()->size(), 2u);
	for (Soldier *alive : *home->getSoldiers())
		EXPECT_EQ(alive->getCraft(), nullptr);
	EXPECT_EQ(world.closed.size(), 2u);
	EXPECT_EQ(world.dropped.size(), 2u);
	// Each loss is booked where the craft fell: WEST and NORTH, EAST and NORTH.
	EXPECT_EQ(countryKeru("WEST"), -50);
	// Both crafts fell in the same region, so it carries the sum, -50 - 20 = -70, while each
	// country carries just its own loss.
	EXPECT_EQ(countryKeru("EAST"), -20);
	EXPECT_EQ(regionKeru("NORTH"), -70);
	EXPECT_EQ(regionKeru("BARREN"), 0);
}

// One transport is led from target to target, first with a vehicle alone and then with a soldier
// added; an interceptor with nobody aboard follows. Each target stays in the campaign, so later
// blocks use it again.
TEST_F(Updates, WhoLandsWhere)
{
	// Vehicles alone may land at a UFO site, not at a terror site or an alien base.
	Craft *craft = transport();
	// Everybody leaves the craft, so that the vehicle added next is all it carries.
	for (Soldier *s : *home->getSoldiers())
		s->setCraft(nullptr);
	craft->getVehicles()->push_back(new Vehicle(rules->getItem("TANK"), 0, 4));

	Ufo *landed = addUfo(10, 5, Ufo::LANDED);
	// Plenty of time on the ground, because this UFO has to be still landed when the empty
	// interceptor visits it near the end.
	landed->setSecondsRemaining(1000);
	sendOut(craft, 10, 5, landed);
	updates->runFiveSecondUpdate();
	ASSERT_EQ(world.all<ConfirmLandingNotice>().size(), 1u);
	EXPECT_EQ(world.all<ConfirmLandingNotice>()[0].craft, craft);
	EXPECT_EQ(world.all<ConfirmLandingNotice>()[0].texture, -1);
	EXPECT_EQ(world.resets, 1);

	auto *site = new TerrorSite();
	site->setLongitude(degrees(12));
	campaign->getTerrorSites()->push_back(site);
	sendOut(craft, 12, 0, site);
	world.notices.clear();
	updates->runFiveSecondUpdate();
	EXPECT_TRUE(world.notices.empty());
	EXPECT_EQ(craft->getDestination(), home);

	auto *alienBase = new AlienBase();
	alienBase->setLongitude(degrees(14));
	campaign->getAlienBases()->push_back(alienBase);
	sendOut(craft, 14, 0, alienBase);
	updates->runFiveSecondUpdate();
	EXPECT_EQ(craft->getDestination(), alienBase) << "an undiscovered base does nothing";
	// Nothing but the discovery changes between the two updates, so it is what turns waiting over
	// the base into a refused landing and the way home.
	alienBase->setDiscovered(true);
	updates->runFiveSecondUpdate();
	EXPECT_EQ(craft->getDestination(), home);
	EXPECT_TRUE(world.notices.empty());

	// With a crew: the terror site and the alien base ask for a landing too.
	home->getSoldiers()->at(0)->setCraft(craft);
	// The same two places that sent the vehicle home now ask for a landing, with one soldier as
	// the sole difference.
	for (Target *target : std::vector<Target *>{site, alienBase})
	{
		sendOut(craft, target == site ? 12 : 14, 0, target);
		world.notices.clear();
		updates->runFiveSecondUpdate();
		EXPECT_EQ(world.all<ConfirmLandingNotice>().size(), 1u);
	}
	// Without a destination the transport cannot ask for another landing at the alien base, which
	// would spoil the check for no landing notices at the end.
	craft->setDestination(nullptr);

	// Nobody aboard: over a landed UFO the craft stays, over a wreck it goes home.
	Craft *empty = interceptor();
	sendOut(empty, 10, 5, landed);
	world.notices.clear();
	updates->runFiveSecondUpdate();
	EXPECT_EQ(empty->getDestination(), landed);
	Ufo *wreck = addUfo(16, 5, Ufo::CRASHED);
	wreck->setSecondsRemaining(1000);
	sendOut(empty, 16, 5, wreck);
	updates->runFiveSecondUpdate();
	EXPECT_EQ(empty->getDestination(), home);
	EXPECT_TRUE(world.all<ConfirmLandingNotice>().empty());
}

// Follows the order inside one update: the UFO's arrival is handled first and ends the update, so
// a craft with a distant waypoint must not have moved.
TEST_F(Updates, AnAssaultUfoAtABaseWithoutDefencesEndsTheUpdateBeforeCraftsMove)
{
	AlienMission *mission = new AlienMission(rules->getAlienMission("STR_ALIEN_RETALIATION"));
	mission->setRegion(rules.get(), "NORTH");
	campaign->getAlienMissions().push_back(mission);
	Ufo *ufo = addUfo(0, 0, Ufo::FLYING, GeoscapeUpdates::RETALIATION_ASSAULT_RUN);
	ufo->setMission(mission);
	// The position is copied from the base instead of being given in degrees, so the two are equal
	// exactly and the UFO arrives in the first update.
	ufo->setLongitude(home->getLongitude());
	ufo->setLatitude(home->getLatitude());
	ufo->setDestination(home);
	Waypoint *w = addWaypoint(40, 0);
	sendOut(interceptor(), 30, 0, w);
	const double lon = interceptor()->getLongitude();
	updates->runFiveSecondUpdate();
	EXPECT_EQ(ufo->getDestination(), nullptr);
	EXPECT_EQ(world.resets, 1);
	// The countdown is drawn at random, so the test accepts a range, 12000 to 13440, and not one
	// value.
	EXPECT_GE(mission->getSpawnCountdown(), 30u * 400);
	EXPECT_LE(mission->getSpawnCountdown(), 30u * 448);
	EXPECT_EQ(interceptor()->getLongitude(), lon);
	// Soldiers at home, and no battle to start here (its launch is the program's): the base
	// stands, with no notice.
	EXPECT_EQ(ufo->getStatus(), Ufo::DESTROYED);
	EXPECT_TRUE(world.all<ErrorMessageNotice>().empty());
	EXPECT_FALSE(home->isInBattlescape());
}

TEST_F(Updates, AUfoThatLeavesOnReachingItsLastPointEndsTheUpdateAndGoesAtTheNext)
{
	AlienMission *mission = new AlienMission(rules->getAlienMission("STR_ALIEN_RESEARCH"));
	campaign->getAlienMissions().push_back(mission);
	Ufo *ufo = addUfo(10, 0);
	ufo->setMission(mission);
	// Sets the UFO on the last point of its trajectory. Together with flyTo aimed at its own
	// position, this makes it arrive and leave in the very next update.
	ufo->setTrajectoryPoint(1);
	flyTo(ufo, 10, 0);
	sendOut(interceptor(), 40, 0, ufo);
	const double lon = interceptor()->getLongitude();
	updates->runFiveSecondUpdate();
	EXPECT_EQ(ufo->getStatus(), Ufo::DESTROYED);
	// Destroyed but still listed: the update ended at the arrival, before crafts moved and before
	// destroyed UFOs were cleared away. The second update does both.
	EXPECT_EQ(campaign->getUfos()->size(), 1u);
	EXPECT_EQ(interceptor()->getLongitude(), lon);
	// It left the radars while a craft followed it.
	EXPECT_EQ(world.all<UfoLostNotice>().size(), 1u);
	// Gone from the radars: the craft waits for orders where it was last seen.
	updates->runFiveSecondUpdate();
	EXPECT_TRUE(campaign->getUfos()->empty());
	EXPECT_EQ(interceptor()->getDestination(), nullptr);
	ASSERT_EQ(world.all<GeoscapeCraftNotice>().size(), 1u);
	// The waypoint belongs to the receiver of the notice and is not in the campaign, so it is
	// freed here.
	delete world.all<GeoscapeCraftNotice>()[0].waypoint;
}

TEST_F(Updates, AUfoLiftsOffWhenItsTimeIsUpAndAWreckIsClearedAtZero)
{
	AlienMission *mission = new AlienMission(rules->getAlienMission("STR_ALIEN_RESEARCH"));
	campaign->getAlienMissions().push_back(mission);
	Ufo *landed = addUfo(10, 0, Ufo::LANDED, "P_LAND");
	landed->setMission(mission);
	// Two updates' worth of time: the first takes it from 10 to 5 and the UFO stays, the second
	// brings it to 0 and the UFO takes off. The wreck starts at 0 and is gone after the first.
	landed->setSecondsRemaining(10);
	Ufo *wreck = addUfo(12, 0, Ufo::CRASHED);
	wreck->setSecondsRemaining(0);
	updates->runFiveSecondUpdate();
	EXPECT_EQ(landed->getStatus(), Ufo::LANDED);
	EXPECT_EQ(campaign->getUfos()->size(), 1u) << "the wreck went";
	updates->runFiveSecondUpdate();
	EXPECT_EQ(landed->getStatus(), Ufo::FLYING);
	EXPECT_TRUE(world.notices.empty()) << "nobody followed it";
}

TEST_F(Updates, ATerrorSiteWhereNoCityLiesIsAnnouncedWithoutOne)
{
	AlienMission *mission = new AlienMission(rules->getAlienMission("STR_ALIEN_TERROR"));
	mission->setRegion(rules.get(), "BARREN");
	campaign->getAlienMissions().push_back(mission);
	// Built by hand because the test needs another UFO type and trajectory than addUfo's defaults.
	// The campaign's list takes it over below.
	auto *ship = new Ufo(rules->getUfo("STR_TERROR_SHIP"));
	ship->setTrajectory(rules->getUfoTrajectory("P_TERROR"));
	ship->setTrajectoryPoint(1);
	ship->setMission(mission);
	ship->setLongitude(degrees(125));
	ship->setLatitude(degrees(5));
	campaign->getUfos()->push_back(ship);
	// Aimed at the place where it already is, so the ship reaches its trajectory point in the one
	// update that is run.
	flyTo(ship, 125, 5);
	updates->runFiveSecondUpdate();
	ASSERT_EQ(campaign->getTerrorSites()->size(), 1u);
	const std::vector<AlienTerrorNotice> terror = world.all<AlienTerrorNotice>();
	ASSERT_EQ(terror.size(), 1u);
	EXPECT_EQ(terror[0].site, campaign->getTerrorSites()->at(0));
	EXPECT_EQ(terror[0].city, "");
	EXPECT_NE(logText().find("No city lies at the terror site"), std::string::npos);
}

// Each case uses a campaign of its own, so the last entries of incomes and expenditures hold
// nothing but this tick's booking.
TEST_F(Updates, TheFirstTickChargesTheRunningCostsButNotTheFirstBasesStaff)
{
	// F 1000; the first base's soldier costs 100 (P) and is part of the running costs (M),
	// with the rent of a craft of the base: N = F + P - M books one side only.
	struct Case
	{
		const char *craft;
		int income, expenditure;
	};
	// The rent follows from the formula. Without a craft M is 100 and N = 1000 + 100 - 100 = 1000,
	// so nothing is booked. RENTED costs 300: M = 400, N = 700, an expenditure of 300. LENT brings
	// in 300: M = -200, N = 1300, an income of 300.
	for (const Case &c : {Case{nullptr, 0, 0}, Case{"RENTED", 0, 300}, Case{"LENT", 300, 0}})
	{
		Campaign fresh;
		// The opening brace is closed only where the text is parsed, so that a list of crafts can
		// be put in between.
		std::string yaml = "{soldiers: [" + soldier(1, "") + "]";
		if (c.craft != nullptr)
			yaml += std::string(", crafts: [{type: ") + c.craft + ", id: 1}]";
		auto *base = new Base(rules.get());
		base->load(YAML::Load(yaml + "}"), &fresh, false);
		fresh.getBases()->push_back(base);
		fresh.setFunds(1000);
		// `world` is passed twice because it plays two roles, taking the notices and hosting the
		// interceptions.
		GeoscapeUpdates first(fresh, *rules, *land, language, world, world);
		first.runFirstTick();
		EXPECT_EQ(fresh.getMonthsPassed(), 0);
		EXPECT_EQ(fresh.getFunds(), 1000 + c.income - c.expenditure);
		EXPECT_EQ(fresh.getIncomes().back(), c.income);
		EXPECT_EQ(fresh.getExpenditures().back(), c.expenditure);
		// Only the first tick.
		first.runFirstTick();
		EXPECT_EQ(fresh.getFunds(), 1000 + c.income - c.expenditure);
	}
}


TEST_F(Updates, AFightThatStartsTheZoomStopsTheCraftsAfterItForTheRestOfTheStep)
{
	// A slow UFO, which the craft before the other in its base's list reaches at once.
	Ufo *ufo = addUfo(10, 0);
	// Speed 1 moves the UFO so little in a step that the transport, placed at its starting point,
	// is still in reach after the UFOs have moved.
	flyTo(ufo, 20, 0, 1);
	sendOut(transport(), 10, 0, ufo);
	Waypoint *w = addWaypoint(30, 0);
	sendOut(interceptor(), 40, 0, w);
	world.zoomOnStart = true;
	const double before = interceptor()->getLongitude();
	updates->runFiveSecondUpdate();
	ASSERT_EQ(world.started.size(), 1u);
	EXPECT_EQ(interceptor()->getLongitude(), before);
	// Both switches are cleared: the first lets crafts move again, the second keeps a new fight by
	// the transport from freezing the interceptor once more.
	world.zooming = world.zoomOnStart = false;
	updates->runFiveSecondUpdate();
	EXPECT_LT(interceptor()->getLongitude(), before);
}

// The twins are the reference: plain objects stepped through their own methods, in the same order
// as the update, UFOs before crafts. Changes made between steps must reach the campaign's movers
// at once, so any value the update holds on to for too long shows as a difference in bits.
TEST_F(Updates, TheClockMovesEveryUfoAndCraftToTheBitAsEachMovesAlone)
{
	// The campaign's movers beside twins outside it, each moved on its own. On the way UFOs
	// are re-speeded, re-targeted, set down elsewhere, land and take off again, go and come,
	// and a craft chases one of them; the steps stay the same to the last bit.
	const double starts[][4] = {{10, 5, 60, 30}, {20, -10, 80, 20}, {30, 15, 100, -20}, {40, 0, 120, 10},
		{50, -5, 130, 40}, {60, 10, 150, -30}};
	const int count = sizeof starts / sizeof starts[0];
	std::vector<Ufo *> ufos;
	std::vector<std::unique_ptr<Ufo>> twins;
	// Adds a UFO to the campaign and its twin outside at the same index of the two lists. The twin
	// copies the position already stored, so both start from the same bits.
	auto addPair = [&](const double *s, int speed) {
		ufos.push_back(addUfo(s[0], s[1]));
		flyTo(ufos.back(), s[2], s[3], speed);
		twins.push_back(std::make_unique<Ufo>(rules->getUfo("SCOUT")));
		twins.back()->setLongitude(ufos.back()->getLongitude());
		twins.back()->setLatitude(ufos.back()->getLatitude());
		flyTo(twins.back().get(), s[2], s[3], speed);
	};
	for (int u = 0; u < count; ++u)
		addPair(starts[u], 900 + 150 * u);
	Waypoint *far = addWaypoint(170, 40);
	sendOut(interceptor(), 6, 12, ufos[0]);
	sendOut(transport(), 5, -20, far);
	Waypoint farTwin;
	farTwin.setLongitude(far->getLongitude());
	farTwin.setLatitude(far->getLatitude());
	// Same rules as the campaign's crafts but no base, so they take no part in the update. The
	// chaser follows the twin of UFO 0, not the UFO itself, which keeps the reference fully apart.
	Craft chaser(interceptor()->getRules(), nullptr, 0), patrol(transport()->getRules(), nullptr, 0);
	sendOut(&chaser, 6, 12, twins[0].get());
	sendOut(&patrol, 5, -20, &farTwin);

	for (int step = 0; step < 400; ++step)
	{
		// Takes an index and not a pointer, so it stays right when a later pair makes the lists
		// grow.
		auto both = [&](size_t u, const std::function<void(Ufo &)> &change) {
			change(*ufos[u]);
			change(*twins[u]);
		};
		switch (step)
		{
		case 50:
			both(2, [](Ufo &u) { u.setSpeed(1700); });
			break;
		case 80:
			both(3, [](Ufo &u) { flyTo(&u, 10, -40, u.getSpeed()); });
			break;
		case 100:
			both(1, [](Ufo &u) { u.setStatus(Ufo::LANDED); });
			break;
		case 140:
			both(1, [](Ufo &u) { u.setStatus(Ufo::FLYING); });
			break;
		case 120:
			// Gone from the campaign's list while it holds a row; its twin goes with it.
			ufos[4]->setStatus(Ufo::DESTROYED);
			twins[4]->setStatus(Ufo::DESTROYED);
			break;
		case 160:
			// The newcomer gets index 6 but starts where UFO 4 once did, at another speed, so
			// anything left over from the removed UFO would show in its motion.
			addPair(starts[4], 1234);
			break;
		case 200:
			// A jump from outside, under a UFO that is being chased: its own course and the
			// interceptor's must both go on from the new place.
			both(0, [](Ufo &u) { u.setLongitude(u.getLongitude() + 0.01); });
			break;
		default:
			break;
		}
		updates->runFiveSecondUpdate();
		// The twins move before the crafts because the chaser steers by its UFO's position after
		// that UFO has moved.
		for (std::unique_ptr<Ufo> &twin : twins)
			twin->advanceFiveSeconds();
		chaser.think();
		patrol.think();
		ASSERT_EQ(campaign->getUfos()->size(),
			static_cast<size_t>(std::count_if(twins.begin(), twins.end(),
				[](const std::unique_ptr<Ufo> &twin) { return twin->getStatus() != Ufo::DESTROYED; })))
			<< "step " << step;
		for (size_t u = 0; u < ufos.size(); ++u)
		{
			// The twin's status is asked, since the campaign's UFO at that index may be gone and
			// its pointer must then not be followed.
			if (twins[u]->getStatus() != Ufo::DESTROYED)
			{
				ASSERT_TRUE(sameMotion(*ufos[u], *twins[u])) << "UFO " << u << ", step " << step;
			}
		}
		ASSERT_TRUE(sameMotion(*interceptor(), chaser)) << "step " << step;
		ASSERT_TRUE(sameMotion(*transport(), patrol)) << "step " << step;
	}
	// Makes sure the chase really ended in contact, so that the comparison also covered steps in
	// which a fight began.
	EXPECT_FALSE(world.fights.empty());
}
