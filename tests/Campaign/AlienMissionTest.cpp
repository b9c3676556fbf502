/*
 * Runs alien missions against a small set of rules and checks the UFOs, bases, sites, scores and
 * saves they produce. A mission is added to the campaign, its countdown is forced to zero and
 * think is called, which may send a UFO. The test then flies that UFO to its destination and calls
 * ufoReachedWaypoint or ufoLifting itself, because flying alone does not move the mission on. The
 * campaign, the rules and the globe are shared by the helpers and the tests; the globe also counts
 * how often it was asked about land.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/AlienBase.h"
#include "Campaign/AlienMission.h"
#include "Campaign/Craft.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "SavedRecord.h"
#include "Engine/Exception.h"
#include "GlobeRules.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleUfo.h"
#include "Rules/RuleUfoTrajectory.h"

using namespace Orvane;

namespace
{
// Adds to the shared globe fixture the steps that nearly every test repeats: create a mission,
// force a spawn, fly a UFO and look up a zone.
struct Missions : GlobeRules
{
	// The campaign's list receives the raw pointer and the tests never delete it; they keep the
	// returned pointer just to drive the mission. The id comes from the campaign's own counter, so
	// two missions in one test differ.
	AlienMission *addMission(const std::string &type, const std::string &region = "NORTH")
	{
		auto *mission = new AlienMission(rules->getAlienMission(type));
		mission->setRegion(rules.get(), region);
		mission->setRace("STR_PALID");
		mission->setId(campaign->takeNextId("ALIEN_MISSIONS"));
		campaign->getAlienMissions().push_back(mission);
		return mission;
	}
	/// Runs 30-minute steps until the mission has sent one more UFO or gone through a
	/// spawn time without one; the UFO sent, or none.
	Ufo *spawnNext(AlienMission *mission)
	{
		// think reports nothing back, so a longer UFO list is the sign of a spawn and the newest
		// UFO is the last entry. A null result is a valid outcome for waves that send nothing.
		const size_t before = campaign->getUfos()->size();
		mission->setSpawnCountdown(0);
		mission->think(*campaign, *rules, globe);
		return campaign->getUfos()->size() > before ? campaign->getUfos()->back() : nullptr;
	}
	/// Flies the UFO until it stands on its destination.
	void arrive(Ufo *ufo)
	{
		// The bound makes a UFO that never arrives fail the test and not hang it. A failed ASSERT
		// leaves just this helper, so the calling test carries on with its next line.
		for (int step = 0; step < 100000 && !ufo->isAtDestination(); ++step)
			ufo->advanceFiveSeconds();
		ASSERT_TRUE(ufo->isAtDestination());
	}
	// True when the target lies in at least one area of the zone. The rules' bounds are converted
	// with degrees() first, and the 1e-12 margin accepts points on an edge that conversion has
	// shifted slightly. An unknown zone number throws from at().
	bool inZone(const Target &target, const std::string &region, int zone) const
	{
		for (const MissionArea &area : rules->getRegion(region)->getMissionZones().at(zone).areas)
		{
			if (target.getLongitude() >= degrees(area.lonMin) - 1e-12 && target.getLongitude() <= degrees(area.lonMax) + 1e-12
				&& target.getLatitude() >= degrees(area.latMin) - 1e-12 && target.getLatitude() <= degrees(area.latMax) + 1e-12)
				return true;
		}
		return false;
	}
};
}

TEST_F(Missions, TheCountdownRunsInThirtyMinuteSteps)
{
	AlienMission *mission = addMission("STR_ALIEN_RESEARCH");
	// A countdown of 30 is used up by one step, so the UFO goes at once. With 31, the first step
	// leaves 1 and sends nothing; the second finds less than a full step left and spawns.
	mission->setSpawnCountdown(30);
	mission->think(*campaign, *rules, globe);
	EXPECT_EQ(campaign->getUfos()->size(), 1u);

	AlienMission *later = addMission("STR_ALIEN_RESEARCH");
	later->setSpawnCountdown(31);
	later->think(*campaign, *rules, globe);
	EXPECT_EQ(later->getSpawnCountdown(), 1u);
	EXPECT_EQ(campaign->getUfos()->size(), 1u);
	later->think(*campaign, *rules, globe);
	EXPECT_EQ(campaign->getUfos()->size(), 2u);
}

TEST_F(Missions, AWaveTimerGivesACountdownInHalfHours)
{
	bool low = false, high = false;
	// A timer of 9000 may give half to one and a half times itself, 4500 to 13500, in steps of 30.
	// That is 301 possible values, so many draws are made to see both ends turn up.
	for (int draw = 0; draw < 2000; ++draw)
	{
		const uint32_t minutes = AlienMission::waveCountdown(9000);
		EXPECT_GE(minutes, 4500u);
		EXPECT_LE(minutes, 13500u);
		EXPECT_EQ(minutes % 30, 0u);
		low = low || minutes == 4500;
		high = high || minutes == 13500;
	}
	EXPECT_TRUE(low && high);
	EXPECT_EQ(AlienMission::waveCountdown(0), 0u);
	// One and a half times this largest 32-bit value does not fit in 32 bits; the result must
	// still be a whole number of half hours.
	EXPECT_EQ(AlienMission::waveCountdown(0xFFFFFFFFu) % 30, 0u);

	// After a spawn within the wave the next countdown comes from the same timer.
	AlienMission *mission = addMission("STR_ALIEN_RESEARCH");
	spawnNext(mission);
	EXPECT_GE(mission->getSpawnCountdown(), 4500u);
	EXPECT_LE(mission->getSpawnCountdown(), 13500u);
}

TEST_F(Missions, ASpawnedUfoFliesItsTrajectoryFromZoneToZone)
{
	AlienMission *mission = addMission("STR_ALIEN_RESEARCH");
	Ufo *ufo = spawnNext(mission);
	ASSERT_NE(ufo, nullptr);
	EXPECT_EQ(ufo->getMission(), mission);
	EXPECT_EQ(mission->getLiveUfos(), 1u);
	EXPECT_EQ(ufo->getTrajectory(), rules->getUfoTrajectory("P_LAND"));
	EXPECT_EQ(ufo->getTrajectoryPoint(), 0u);
	EXPECT_EQ(ufo->getAltitude(), "STR_HIGH_UC");
	EXPECT_EQ(ufo->getSpeed(), 1000);
	EXPECT_TRUE(inZone(*ufo, "NORTH", 0));
	// The first leg heads for a bare waypoint, not for a base or a city, and that waypoint lies in
	// the zone of the next trajectory point.
	ASSERT_NE(dynamic_cast<Waypoint *>(ufo->getDestination()), nullptr);
	EXPECT_TRUE(inZone(*ufo->getDestination(), "NORTH", 1));
	// The first wave holds two UFOs. After one, the counter is 1 and the wave is still 0; after
	// the second, the wave becomes 1 and the counter starts again at 0.
	EXPECT_EQ(mission->getNextUfoCounter(), 1u);
	EXPECT_EQ(mission->getNextWave(), 0u);

	spawnNext(mission);
	EXPECT_EQ(mission->getNextWave(), 1u);
	EXPECT_EQ(mission->getNextUfoCounter(), 0u);
	// The last wave is out, but its UFOs still fly.
	EXPECT_FALSE(mission->isOver());
	mission->think(*campaign, *rules, globe);
	EXPECT_EQ(campaign->getUfos()->size(), 2u);
}

TEST_F(Missions, TrajectorySpeedRoundsThroughSinglePrecision)
{
	const RuleUfo *scout = rules->getUfo("SCOUT");
	// The odd 699 pins what single precision and the cut to an integer leave of the speed. A
	// change of number type in the calculation can show up here.
	EXPECT_EQ(AlienMission::getTrajectorySpeed(*rules->getUfoTrajectory("P_AIR"), 0, *scout), 699);
	EXPECT_EQ(AlienMission::getTrajectorySpeed(*rules->getUfoTrajectory("P_LAND"), 1, *scout), 500);
	EXPECT_EQ(AlienMission::getTrajectorySpeed(*rules->getUfoTrajectory("P_LAND"), 0, *scout), 1000);
}

TEST_F(Missions, ArrivingTheUfoTakesTheNextLegOrLands)
{
	AlienMission *mission = addMission("STR_ALIEN_RESEARCH");
	Ufo *ufo = spawnNext(mission);
	ufo->setDetected(true);
	arrive(ufo);
	mission->ufoReachedWaypoint(*ufo, *campaign, *rules);
	// Point 1 is on the ground: it lands where it stands for the trajectory's ground time.
	EXPECT_EQ(ufo->getStatus(), Ufo::LANDED);
	EXPECT_EQ(ufo->getTrajectoryPoint(), 1u);
	EXPECT_EQ(ufo->getSecondsRemaining(), 1002u);
	EXPECT_EQ(ufo->getLandId(), 1);
	EXPECT_TRUE(inZone(*ufo->getDestination(), "NORTH", 1));

	// Kept before the lift-off, because the landing point may fall in either country and the
	// expected score depends on it: WEST below 30 degrees of longitude, EAST from there on.
	const double lon = ufo->getLongitude(), lat = ufo->getLatitude();
	mission->ufoLifting(*ufo, *campaign);
	EXPECT_EQ(ufo->getStatus(), Ufo::FLYING);
	EXPECT_EQ(ufo->getAltitude(), "STR_VERY_LOW");
	EXPECT_EQ(ufo->getSpeed(), 500);
	// The lift-off scores where the UFO stood.
	EXPECT_EQ(regionActivity("NORTH"), 10);
	EXPECT_EQ(countryActivity(lon < degrees(30) ? "WEST" : "EAST"), 10);
	(void)lat;

	arrive(ufo);
	mission->ufoReachedWaypoint(*ufo, *campaign, *rules);
	EXPECT_EQ(ufo->getStatus(), Ufo::FLYING);
	EXPECT_EQ(ufo->getAltitude(), "STR_VERY_HIGH");
	// The landing number belongs to the stay on the ground and is back at 0 once the UFO climbs to
	// its next leg.
	EXPECT_EQ(ufo->getLandId(), 0);
	EXPECT_TRUE(inZone(*ufo->getDestination(), "NORTH", 2));

	// Past the last point it leaves the Earth.
	arrive(ufo);
	mission->ufoReachedWaypoint(*ufo, *campaign, *rules);
	EXPECT_EQ(ufo->getStatus(), Ufo::DESTROYED);
	EXPECT_FALSE(ufo->getDetected());
}

TEST_F(Missions, AWreckIsClearedAndAnAlienBaseMissionScoresNoLiftOff)
{
	AlienMission *mission = addMission("STR_ALIEN_RESEARCH");
	Ufo *ufo = spawnNext(mission);
	// This much damage makes the scout a wreck, so lifting off destroys it and takes it off the
	// radar where a sound UFO would fly on.
	ufo->setDamage(30);
	ufo->setDetected(true);
	mission->ufoLifting(*ufo, *campaign);
	EXPECT_EQ(ufo->getStatus(), Ufo::DESTROYED);
	EXPECT_FALSE(ufo->getDetected());

	AlienMission *building = addMission("STR_ALIEN_BASE");
	Ufo *builder = spawnNext(building);
	builder->setAltitude(Ufo::GROUND);
	// Comparing with the score just before the lift-off leaves out anything the spawn itself may
	// have added.
	const int before = regionActivity("NORTH");
	building->ufoLifting(*builder, *campaign);
	EXPECT_EQ(regionActivity("NORTH"), before);
	EXPECT_EQ(builder->getStatus(), Ufo::FLYING);
}

TEST_F(Missions, AGroundStartWaitsOutTheGroundTime)
{
	AlienMission *mission = addMission("STR_ALIEN_GROUND");
	Ufo *ufo = spawnNext(mission);
	ASSERT_NE(ufo, nullptr);
	// The UFO is on the ground straight from the spawn, without any call to ufoReachedWaypoint.
	EXPECT_EQ(ufo->getStatus(), Ufo::LANDED);
	EXPECT_EQ(ufo->getSecondsRemaining(), 300u);
}

TEST_F(Missions, SupplyShipsWaitForTheirAlienBase)
{
	AlienMission *mission = addMission("STR_ALIEN_SUPPLY");
	// With no alien base set, each due supply ship is passed over, yet it still counts towards the
	// wave. Two such passes use up the first wave and bring the mission to wave 1.
	EXPECT_EQ(spawnNext(mission), nullptr);
	EXPECT_EQ(spawnNext(mission), nullptr);
	EXPECT_EQ(mission->getNextWave(), 1u);
	// The next wave's scout flies all the same.
	Ufo *scout = spawnNext(mission);
	ASSERT_NE(scout, nullptr);
	EXPECT_EQ(scout->getRules()->getType(), "SCOUT");

	auto *base = new AlienBase();
	base->setLongitude(degrees(52));
	base->setLatitude(degrees(15));
	campaign->getAlienBases()->push_back(base);
	AlienMission *served = addMission("STR_ALIEN_SUPPLY");
	served->setAlienBase(base);
	// Cleared so that the count covers just the land questions of the next spawn.
	globe.asked = 0;
	Ufo *ship = spawnNext(served);
	ASSERT_NE(ship, nullptr);
	// It starts on land in zone 0 and heads for the base.
	EXPECT_GT(globe.asked, 0);
	EXPECT_TRUE(inZone(*ship, "NORTH", 0));
	// Exact equality is wanted: the destination takes over the base's coordinates and does not
	// compute them.
	EXPECT_EQ(ship->getDestination()->getLongitude(), base->getLongitude());
	EXPECT_EQ(ship->getDestination()->getLatitude(), base->getLatitude());
}

TEST_F(Missions, LandSearchGivesUpAfterAHundredTries)
{
	Logger::logThreshold = LOG_DEBUG;
	// With no land anywhere, each random point in the zone is refused. The search stops after
	// exactly 100 questions and still sends the ship, using a point in the zone and leaving a
	// message in the log.
	globe.land = [](double, double) { return false; };
	auto *base = new AlienBase();
	campaign->getAlienBases()->push_back(base);
	AlienMission *served = addMission("STR_ALIEN_SUPPLY");
	served->setAlienBase(base);
	globe.asked = 0;
	Ufo *ship = spawnNext(served);
	ASSERT_NE(ship, nullptr);
	EXPECT_EQ(globe.asked, 100);
	EXPECT_TRUE(inZone(*ship, "NORTH", 0));
	EXPECT_NE(logText().find("Region: NORTH Longitude: "), std::string::npos);
	EXPECT_NE(logText().find(" invalid zone: 0 ufo forced to land on water!"), std::string::npos);
}

TEST_F(Missions, InfiltrationWinsACountryAndBuildsABaseThenStartsAgain)
{
	AlienMission *mission = addMission("STR_ALIEN_INFILTRATION");
	// Signed in advance, so the mission has to skip the first country in the list and go on to the
	// second.
	campaign->getCountries()->at(0)->setPact();
	spawnNext(mission);
	// WEST has signed already: EAST, whose label is in the region too, signs now.
	EXPECT_TRUE(campaign->getCountries()->at(1)->getNewPact());
	ASSERT_EQ(campaign->getAlienBases()->size(), 1u);
	const AlienBase *base = campaign->getAlienBases()->at(0);
	EXPECT_TRUE(inZone(*base, "NORTH", 4));
	EXPECT_EQ(base->getRace(), "STR_PALID");
	EXPECT_EQ(base->getId(), 1);
	EXPECT_EQ(countryActivity("EAST"), 5 + 0);
	EXPECT_EQ(mission->getNextWave(), 0u);
	// The range 30 to 90 is half to one and a half times 60, the same spread that waveCountdown
	// gives; the mission is back at wave 0 and waits for it again.
	EXPECT_GE(mission->getSpawnCountdown(), 30u);
	EXPECT_LE(mission->getSpawnCountdown(), 90u);

	// No country left: the waves start again all the same.
	spawnNext(mission);
	EXPECT_EQ(campaign->getAlienBases()->size(), 1u);
	EXPECT_EQ(mission->getNextWave(), 0u);
	EXPECT_FALSE(mission->isOver());
}

TEST_F(Missions, NoNinthAlienBase)
{
	// Seven bases leave room for one more. The first mission builds the eighth and scores 50; the
	// second is turned down and adds neither a base nor points.
	for (int i = 0; i < 7; ++i)
		campaign->getAlienBases()->push_back(new AlienBase());
	spawnNext(addMission("STR_ALIEN_BASE"));
	EXPECT_EQ(campaign->getAlienBases()->size(), 8u);
	EXPECT_EQ(regionActivity("NORTH"), 50);
	spawnNext(addMission("STR_ALIEN_BASE"));
	EXPECT_EQ(campaign->getAlienBases()->size(), 8u);
	EXPECT_EQ(regionActivity("NORTH"), 50);
}

TEST_F(Missions, ATerrorShipLandingInACityMakesATerrorSite)
{
	// The one soldier is assigned to the transport, so the interceptor flies without a crew. That
	// is the difference the last two checks rely on.
	Base *home = addBase("{lon: 0.5, crafts: [{type: TRANSPORT, id: 1}, {type: INTERCEPTOR, id: 1}],"
						 " soldiers: [{id: 1, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, craft: {type: TRANSPORT, id: 1}}]}");
	AlienMission *mission = addMission("STR_ALIEN_TERROR");
	Ufo *ship = spawnNext(mission);
	ASSERT_NE(ship, nullptr);
	arrive(ship);
	mission->ufoReachedWaypoint(*ship, *campaign, *rules);
	// The first arrival merely sets course for a city; the terror site comes with the second
	// arrival, when the ship lands there.
	EXPECT_EQ(ship->getStatus(), Ufo::FLYING);
	const Target *city = ship->getDestination();
	EXPECT_NE(rules->getCityAt(city->getLongitude(), city->getLatitude()), nullptr);
	for (Craft *craft : *home->getCrafts())
	{
		// Both craft are out and chase the same ship before it lands, so their destinations
		// afterwards differ through the crew alone.
		craft->setStatus(Craft::OUT);
		craft->setDestination(ship);
	}
	arrive(ship);
	mission->ufoReachedWaypoint(*ship, *campaign, *rules);

	EXPECT_EQ(ship->getStatus(), Ufo::DESTROYED);
	ASSERT_EQ(campaign->getTerrorSites()->size(), 1u);
	TerrorSite *site = campaign->getTerrorSites()->at(0);
	EXPECT_EQ(site->getLongitude(), ship->getLongitude());
	EXPECT_EQ(site->getLatitude(), ship->getLatitude());
	EXPECT_EQ(site->getId(), 1);
	EXPECT_EQ(site->getRace(), "STR_PALID");
	// The site lasts a whole number of hours, from 4 (14400 seconds) to 10 (36000 seconds).
	EXPECT_EQ(site->getSecondsRemaining() % 3600, 0u);
	EXPECT_GE(site->getSecondsRemaining(), 14400u);
	EXPECT_LE(site->getSecondsRemaining(), 36000u);
	EXPECT_EQ(regionActivity("NORTH"), 20);
	// The craft with a crew goes to the site; the other keeps after the UFO.
	EXPECT_EQ(home->getCrafts()->at(0)->getDestination(), site);
	EXPECT_EQ(home->getCrafts()->at(1)->getDestination(), ship);
}

TEST_F(Missions, ATerrorMissionInARegionWithoutCitiesEnds)
{
	AlienMission *mission = addMission("STR_ALIEN_TERROR", "BARREN");
	Ufo *ship = spawnNext(mission);
	ASSERT_NE(ship, nullptr);
	arrive(ship);
	mission->ufoReachedWaypoint(*ship, *campaign, *rules);
	EXPECT_NE(logText().find("Region BARREN has no city"), std::string::npos);
	// Without a city the ship is sent to a point in zone 3. Landing there still makes a terror
	// site, and the log says that no city was found.
	EXPECT_TRUE(inZone(*ship->getDestination(), "BARREN", 3));
	arrive(ship);
	mission->ufoReachedWaypoint(*ship, *campaign, *rules);
	EXPECT_EQ(ship->getStatus(), Ufo::DESTROYED);
	EXPECT_EQ(campaign->getTerrorSites()->size(), 1u);
	EXPECT_NE(logText().find(" in region: BARREN trying to land at lon: "), std::string::npos);
	EXPECT_NE(logText().find(", no city found."), std::string::npos);
	EXPECT_NE(logText().find("Zone 0: Longitudes: "), std::string::npos);

	// The mission is over once its last UFO is gone, so the ship is deleted by hand. The list
	// holds raw pointers and has to be cleared as well, or it would keep one to the deleted ship.
	delete ship;
	campaign->getUfos()->clear();
	EXPECT_TRUE(mission->isOver());
}

TEST_F(Missions, RetaliationSendsABattleshipAgainstAMarkedBase)
{
	Base *target = addBase("{lon: 0.6, lat: 0.05}");
	target->setRetaliationTarget(true);
	AlienMission *mission = addMission("STR_ALIEN_RETALIATION");
	Ufo *ship = spawnNext(mission);
	ASSERT_NE(ship, nullptr);
	EXPECT_EQ(ship->getRules()->getType(), "STR_BATTLESHIP");
	// This trajectory is named by the code's own id, and the battleship replaces whatever UFO the
	// wave lists.
	EXPECT_EQ(ship->getTrajectory()->getId(), "__RETALIATION_ASSAULT_RUN");
	EXPECT_EQ(ship->getAltitude(), "STR_VERY_LOW");
	EXPECT_EQ(ship->getDestination()->getLongitude(), 0.6);
	EXPECT_EQ(ship->getDestination()->getLatitude(), 0.05);
	ship->setDetected(true);
	arrive(ship);
	mission->ufoReachedWaypoint(*ship, *campaign, *rules);
	EXPECT_EQ(ship->getStatus(), Ufo::LANDED);
	EXPECT_FALSE(ship->getDetected());
	// After landing, the destination is the base object itself, where before it was enough that
	// the coordinates matched.
	EXPECT_EQ(ship->getDestination(), target);

	// Without a marked base the wave's own UFO flies.
	target->setRetaliationTarget(false);
	Ufo *scout = spawnNext(addMission("STR_ALIEN_RETALIATION"));
	ASSERT_NE(scout, nullptr);
	EXPECT_EQ(scout->getRules()->getType(), "SCOUT");
}

TEST_F(Missions, ABaseAssaultWithNoBaseLeft)
{
	Base *target = addBase("{lon: 0.6, lat: 0.05}");
	target->setRetaliationTarget(true);
	AlienMission *mission = addMission("STR_ALIEN_RETALIATION");
	Ufo *ship = spawnNext(mission);
	arrive(ship);
	// The base moves away after the ship has arrived, so nothing stands at the landing spot
	// although a marked base still exists elsewhere. The ship then leaves the game instead of
	// landing.
	target->setLongitude(0.7);
	mission->ufoReachedWaypoint(*ship, *campaign, *rules);
	EXPECT_EQ(ship->getStatus(), Ufo::DESTROYED);
}

TEST_F(Missions, AMissionRegionStandsInForTheRegion)
{
	AlienMission mission(rules->getAlienMission("STR_ALIEN_RESEARCH"));
	mission.setRegion(rules.get(), "SHADOW");
	EXPECT_EQ(mission.getRegion(), "NORTH");
	mission.setRegion(rules.get(), "BARREN");
	EXPECT_EQ(mission.getRegion(), "BARREN");
	mission.setRegion(rules.get(), "ATLANTIS");
	EXPECT_EQ(mission.getRegion(), "ATLANTIS");
}

TEST_F(Missions, AMissionInARegionTheRulesLackSendsNothingAndEnds)
{
	AlienMission *mission = addMission("STR_ALIEN_RESEARCH", "ATLANTIS");
	EXPECT_EQ(spawnNext(mission), nullptr);
	// Both due spawns send nothing, but they still use up the waves. Without that, the mission
	// would never be over.
	EXPECT_EQ(spawnNext(mission), nullptr);
	EXPECT_TRUE(mission->isOver());
	EXPECT_NE(logText().find("in region ATLANTIS sends no UFO"), std::string::npos);
}

TEST_F(Missions, SaveAndLoad)
{
	auto *base = new AlienBase();
	base->setId(3);
	campaign->getAlienBases()->push_back(base);
	AlienMission *mission = addMission("STR_ALIEN_SUPPLY");
	mission->setAlienBase(base);
	mission->setSpawnCountdown(90);
	const YAML::Node node = savedRecord(*mission);
	std::vector<std::string> keys;
	for (YAML::const_iterator i = node.begin(); i != node.end(); ++i)
		keys.push_back(i->first.as<std::string>());
	// The order of the keys is compared too, so a reordered or renamed field fails here.
	EXPECT_EQ(keys, (std::vector<std::string>{"type", "region", "race", "nextWave", "nextUfoCounter", "spawnCountdown",
						"liveUfos", "uniqueID", "alienBase"}));

	AlienMission copy(rules->getAlienMission("STR_ALIEN_SUPPLY"));
	// Going through dumped text makes load parse its values from strings, as it would from a save
	// file. The campaign is passed in because the save holds just the base's id, 3, which has to
	// be turned back into a pointer.
	copy.load(YAML::Load(YAML::Dump(node)), campaign.get());
	EXPECT_EQ(copy.getRegion(), "NORTH");
	EXPECT_EQ(copy.getRace(), "STR_PALID");
	EXPECT_EQ(copy.getSpawnCountdown(), 90u);
	EXPECT_EQ(copy.getId(), mission->getId());
	EXPECT_EQ(copy.getAlienBase(), base);

	AlienMission lost(rules->getAlienMission("STR_ALIEN_SUPPLY"));
	try
	{
		// The campaign's one alien base has id 3, so id 4 matches nothing and loading must throw
		// before it reaches FAIL.
		lost.load(YAML::Load("{alienBase: 4}"), campaign.get());
		FAIL() << "no exception";
	}
	catch (const Exception &e)
	{
		EXPECT_STREQ(e.what(), "Corrupted save: Invalid base for mission.");
	}

	// A mission whose kind the rules lack does nothing and is over once its UFOs are gone.
	AlienMission unknown(nullptr);
	unknown.load(YAML::Load("{nextWave: 2, liveUfos: 0}"), campaign.get());
	unknown.think(*campaign, *rules, globe);
	EXPECT_TRUE(unknown.isOver());
	EXPECT_EQ(savedRecord(unknown)["type"].as<std::string>(), "");
}
