/*
 * Sets up a small campaign for tests of GeoscapeUpdates and records what the updates ask of the
 * world around them. Updates prepares rules, map and one manned base, and hands the same Recorder
 * to GeoscapeUpdates as both notice sink and interception host. A test then places UFOs, craft and
 * waypoints with the helpers, runs the updates, and reads the outcome from the Recorder's lists,
 * the activity scores or the clock. Helpers that reach into the campaign or the home base need
 * SetUp to have run.
 */
#pragma once
#include <gtest/gtest.h>
#include <cmath>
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

namespace Orvane
{

// Calls are appended to lists in call order, while the queries answer from plain fields the test
// sets. Queuing a fight changes neither windows nor hasQueuedInterceptions, so a test that needs a
// count must set it.
struct Recorder : NoticeSink, InterceptionHost
{
	std::vector<Notice> notices;
	// Addresses for comparison only: the object may be gone by the time the test looks, so don't
	// dereference them.
	std::vector<const void *> dropped, closed;
	int resets = 0;
	size_t windows = 0;
	bool zooming = false, starting = false, windowsCanBeMade = true;
	/// Fights that start zoom the globe in, as the world map does.
	bool zoomOnStart = false;
	std::vector<std::pair<Craft *, Ufo *>> fights;
	std::vector<std::pair<double, double>> started;
	std::vector<std::string> music;

	void queueNotice(const Notice &notice) override { notices.push_back(notice); }
	void dropNoticesNaming(const void *object) override { dropped.push_back(object); }
	void resetTimeSpeed() override { ++resets; }
	size_t getInterceptionCount() const override { return windows; }
	bool hasQueuedInterceptions() const override { return false; }
	bool isZooming() const override { return zooming; }
	bool isInterceptionStarting() const override { return starting; }
	bool queueInterception(Craft &craft, Ufo &ufo) override
	{
		// A refusal returns before anything is recorded, so fights holds accepted pairs only.
		if (!windowsCanBeMade)
			return false;
		fights.emplace_back(&craft, &ufo);
		return true;
	}
	void startInterceptions(double lon, double lat) override
	{
		started.emplace_back(lon, lat);
		// Once true, zooming stays true until the test clears it.
		zooming = zooming || zoomOnStart;
	}
	void closeInterceptionsOf(const void *object) override { closed.push_back(object); }
	void playMusic(const std::string &track) override { music.push_back(track); }

	// Copies the notices that hold exactly this record type, in the order they were queued; the
	// result is empty when there are none.
	template <class Record>
	std::vector<Record> all() const
	{
		std::vector<Record> found;
		for (const Notice &n : notices)
			if (const Record *r = std::get_if<Record>(&n))
				found.push_back(*r);
		return found;
	}
};

/// The updates on the small world of GlobeRules: every point is sea, the language is empty
/// (texts come out as their keys).
struct Updates : GlobeRules
{
	std::vector<std::unique_ptr<LandPolygon>> polygons;
	// Reads polygons while being initialised, so polygons must stay declared above it.
	std::unique_ptr<LandMap> land = std::make_unique<LandMap>(polygons);
	Language language;
	Recorder world;
	// Declared after land, language and world, which SetUp passes to it, so it is destroyed before
	// them.
	std::unique_ptr<GeoscapeUpdates> updates;
	Base *home = nullptr;

	void SetUp() override
	{
		GlobeRules::SetUp();
		// The two scores differ, so a total shows which craft was counted: 50, 20, or 70 for both.
		rules->loadFile(data.write("Ruleset/scores.rul", "costSoldier: 100\n"
			"crafts:\n  - {type: TRANSPORT, score: 50}\n  - {type: INTERCEPTOR, score: 20}\n"
			"  - {type: RENTED, costRent: 300}\n  - {type: LENT, costRent: -300}\n"));
		// One zero entry gives back() something to read, and lets countryKeru and regionKeru start
		// from 0.
		for (Country *country : *campaign->getCountries())
			country->getActivityKeru().assign(1, 0);
		for (Region *region : *campaign->getRegions())
			region->getActivityKeru().assign(1, 0);
		updates = std::make_unique<GeoscapeUpdates>(*campaign, *rules, *land, language, world, world);
		// Both crafts have id 1 and are told apart by type. Soldiers 1 and 2 name the transport, 3
		// the interceptor and 4 no craft.
		home = addBase("{lon: 0.5, lat: 0.1, crafts: [{type: TRANSPORT, id: 1}, {type: INTERCEPTOR, id: 1}],"
					   " soldiers: [" + soldier(1, "TRANSPORT") + ", " + soldier(2, "TRANSPORT") + ", " +
					   soldier(3, "INTERCEPTOR") + ", " + soldier(4, "") + "]}");
	}

	static std::string soldier(int id, const std::string &craft)
	{
		std::string yaml = "{id: " + std::to_string(id) + ", name: S" + std::to_string(id) +
			", initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC";
		// The id is fixed at 1 to match the crafts of the home base; an empty name leaves the key
		// out altogether.
		if (!craft.empty())
			yaml += ", craft: {type: " + craft + ", id: 1}";
		return yaml + "}";
	}
	// The indexes here and in interceptor() follow the order of the crafts in SetUp's YAML.
	Craft *transport() const { return home->getCrafts()->at(0); }
	Craft *interceptor() const { return home->getCrafts()->at(1); }

	/// A UFO of the campaign at the point (degrees), with the status and a mission of the type.
	Ufo *addUfo(double lon, double lat, int status = Ufo::FLYING, const std::string &trajectory = "P_AIR")
	{
		auto *ufo = new Ufo(rules->getUfo("SCOUT"));
		// The id follows the current list size: 7 for the first UFO in an empty list, then 8.
		ufo->setId(static_cast<int>(campaign->getUfos()->size()) + 7);
		ufo->setLongitude(degrees(lon));
		ufo->setLatitude(degrees(lat));
		// The last parameter picks a trajectory rule; no mission is attached here.
		ufo->setTrajectory(rules->getUfoTrajectory(trajectory));
		ufo->setStatus(status);
		ufo->setDetected(true);
		campaign->getUfos()->push_back(ufo);
		return ufo;
	}
	/// A waypoint the UFO flies to, owned by the UFO.
	static void flyTo(Ufo *ufo, double lon, double lat, int speed = 1000)
	{
		// Unlike addWaypoint, this takes no id and stays out of the campaign's list.
		auto *w = new Waypoint();
		w->setLongitude(degrees(lon));
		w->setLatitude(degrees(lat));
		ufo->setDestination(w);
		ufo->setSpeed(speed);
	}
	/// The craft out at the point (degrees), on its way to the target.
	static void sendOut(Craft *craft, double lon, double lat, Target *target)
	{
		craft->setLongitude(degrees(lon));
		craft->setLatitude(degrees(lat));
		craft->setStatus(Craft::OUT);
		craft->setDestination(target);
		craft->setTakeoff(0);
	}
	Waypoint *addWaypoint(double lon, double lat)
	{
		auto *w = new Waypoint();
		w->setLongitude(degrees(lon));
		w->setLatitude(degrees(lat));
		w->setId(campaign->takeNextId("STR_WAYPOINT"));
		campaign->getWaypoints()->push_back(w);
		return w;
	}
	// Gives the latest entry, or -1 when no country has that name.
	int countryKeru(const std::string &name) const
	{
		for (Country *country : *campaign->getCountries())
			if (country->getRules()->getType() == name)
				return country->getActivityKeru().back();
		return -1;
	}
	int regionKeru(const std::string &name) const
	{
		for (Region *region : *campaign->getRegions())
			if (region->getRules()->getType() == name)
				return region->getActivityKeru().back();
		return -1;
	}
	// The day of the month counts too, so the value keeps rising over midnight: day 2 at 01:00:05
	// gives (2 × 24 + 1) × 3600 + 5 = 176405. It falls back when a new month starts, so compare
	// readings within one month.
	int timeOfDay() const
	{
		const GameClock &c = *campaign->getTime();
		return (c.getDay() * 24 + c.getHour()) * 3600 + c.getMinute() * 60 + c.getSecond();
	}
};

}
