/*
 * Provides the small world and the test fixture that globe tests share. SetUp points the global
 * options and the log at a temporary folder, loads the rule text from there and fills a campaign
 * with a country and a region for each rule. Tests then add bases and read back activity or log
 * text through the helpers. TearDown frees the campaign before the rules and puts the global
 * settings back, so one test does not affect the next.
 */
#pragma once
#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/GlobeQueries.h"
#include "Campaign/Region.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleRegion.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"

namespace Orvane
{

/// A small world for the objects on the globe: two regions (one without cities), two
/// countries, crafts, UFOs, trajectories and one mission of every kind.
inline const char *globeRules()
{
	// Tests rely on these exact numbers, so a change here can break them far away. A waypoint is a
	// mission zone, an altitude and a percentage of the UFO's top speed: [1, 0, 50] sends a SCOUT
	// with speedMax 1000 through zone 1, on the ground, at 500. Zones count from 0 and the
	// waypoints go up to 4, hence five entries per region; NORTH leaves zone 3 empty. SHADOW has
	// no zones of its own and names NORTH as its mission region.
	return R"(
countries:
  - {type: WEST, areas: [[0, 30, -30, 30]], labelLon: 15, labelLat: 0}
  - {type: EAST, areas: [[30, 60, -30, 30]], labelLon: 45, labelLat: 0}
regions:
  - type: NORTH
    areas: [[0, 60, -30, 30]]
    regionWeight: 10
    missionWeights: {STR_ALIEN_RESEARCH: 3, STR_ALIEN_TERROR: 1}
    missionZones:
      - [[10, 20, 0, 10]]
      - [[30, 40, 0, 10]]
      - [[40, 50, 0, 10]]
      - []
      - [[50, 55, 10, 20]]
    cities:
      - {name: STR_CITY_A, lon: 25, lat: 5}
      - {name: STR_CITY_B, lon: 35, lat: -5}
  - type: BARREN
    areas: [[100, 160, -30, 30]]
    regionWeight: 0
    missionWeights: {STR_ALIEN_TERROR: 2}
    missionZones:
      - [[110, 120, 0, 10]]
      - [[130, 140, 0, 10]]
      - [[140, 150, 0, 10]]
      - [[120, 130, 0, 10]]
      - [[150, 155, 10, 20]]
  - type: SHADOW
    areas: [[60, 100, -30, 30]]
    missionRegion: NORTH
crafts:
  - {type: INTERCEPTOR, weapons: 2, speedMax: 2100, fuelMax: 1000, damageMax: 800, refuelRate: 50, radarRange: 600}
  - {type: TRANSPORT, soldiers: 14, speedMax: 760, fuelMax: 1500, damageMax: 200, refuelItem: FUEL_CELL}
  - {type: PATROLLER, speedMax: 1001, fuelMax: 50, damageMax: 10, refuelRate: 20}
  - {type: GLIDER, speedMax: 0, radarRange: 0}
craftWeapons:
  - {type: CANNON, ammoMax: 50, rearmRate: 25, clip: CANNON_ROUNDS, damage: 10, range: 10, accuracy: 25, projectileType: 3, projectileSpeed: 30}
  - {type: CANNON_FAST, ammoMax: 100, rearmRate: 50, clip: CANNON_ROUNDS}
  - {type: LASER, ammoMax: 100, rearmRate: 50, damage: 70, range: 21, accuracy: 35, projectileType: 4, projectileSpeed: 8}
items:
  - {type: CANNON_ROUNDS, clipSize: 25}
  - {type: FUEL_CELL}
  - {type: CRATE}
  - {type: TANK, fixedWeapon: true}
ufos:
  - {type: SCOUT, size: STR_SMALL, damageMax: 50, speedMax: 1000}
  - {type: STR_TERROR_SHIP, size: STR_LARGE, damageMax: 100, speedMax: 1000}
  - {type: STR_SUPPLY_SHIP, size: STR_LARGE, damageMax: 100, speedMax: 1000}
  - {type: STR_BATTLESHIP, size: STR_VERY_LARGE, damageMax: 200, speedMax: 1000}
ufoTrajectories:
  - id: P_LAND
    groundTimer: 1002
    waypoints: [[0, 3, 100], [1, 0, 50], [2, 4, 100]]
  - id: P_AIR
    waypoints: [[0, 3, 70], [1, 3, 100]]
  - id: P_TERROR
    groundTimer: 600
    waypoints: [[0, 3, 100], [3, 1, 100], [3, 0, 100], [0, 4, 100]]
  - id: P_GROUND_START
    groundTimer: 300
    waypoints: [[0, 0, 100], [1, 0, 100], [2, 3, 100]]
  - id: __RETALIATION_ASSAULT_RUN
    groundTimer: 0
    waypoints: [[0, 1, 100], [0, 0, 100]]
alienMissions:
  - type: STR_ALIEN_RESEARCH
    points: 10
    waves: [{ufo: SCOUT, count: 2, trajectory: P_LAND, timer: 9000}]
  - type: STR_ALIEN_TERROR
    points: 20
    waves: [{ufo: STR_TERROR_SHIP, count: 1, trajectory: P_TERROR, timer: 0}]
  - type: STR_ALIEN_SUPPLY
    waves:
      - {ufo: STR_SUPPLY_SHIP, count: 2, trajectory: P_GROUND_START, timer: 60}
      - {ufo: SCOUT, count: 1, trajectory: P_AIR, timer: 60}
  - type: STR_ALIEN_BASE
    points: 50
    waves: [{ufo: SCOUT, count: 1, trajectory: P_AIR, timer: 0}]
  - type: STR_ALIEN_INFILTRATION
    points: 5
    waves: [{ufo: SCOUT, count: 1, trajectory: P_AIR, timer: 60}]
  - type: STR_ALIEN_RETALIATION
    waves: [{ufo: SCOUT, count: 1, trajectory: P_AIR, timer: 0}]
  - type: STR_ALIEN_GROUND
    waves: [{ufo: SCOUT, count: 1, trajectory: P_GROUND_START, timer: 0}]
soldiers:
  - {type: KERU}
armors:
  - {type: STR_NONE_UC}
)";
}

/// A globe whose land the test chooses; all land unless told otherwise.
struct TestGlobe : GlobeQueries
{
	// A test may replace this with its own coastline, but must not leave it empty, as calling an
	// empty std::function throws.
	std::function<bool(double, double)> land = [](double, double) { return true; };
	// Counts the land queries; mutable because the query itself is const.
	mutable int asked = 0;
	bool isPointOverLand(double lon, double lat) const override
	{
		++asked;
		return land(lon, lat);
	}
};

// Takes an angle in degrees and returns radians: 180 gives pi.
inline double degrees(double value)
{
	return value * 3.141592653589793 / 180.0;
}

/// The rule set of globeRules and an empty campaign with a country and a region for
/// every rule, their activity opened for the current month.
struct GlobeRules : ::testing::Test
{
	// Declared first and so destroyed last, after the rules and campaign that were set up from
	// this folder.
	TempDir data;
	// These hold the global settings from before SetUp until TearDown restores them.
	std::string oldData, oldLog;
	int oldThreshold = 0;
	std::vector<std::string> oldSearch;
	std::unique_ptr<Ruleset> rules;
	std::unique_ptr<Campaign> campaign;
	TestGlobe globe;

	void SetUp() override
	{
		oldData = Options::dataFolder;
		oldSearch = Options::searchFolders;
		oldLog = Logger::logFilePath();
		oldThreshold = Logger::logThreshold;
		Options::dataFolder = data.path();
		// Cleared so that folders left by earlier code do not take part in the test.
		Options::searchFolders.clear();
		// The path is joined without a separator, so it has to end in one for the log to lie
		// inside the folder.
		Logger::logFilePath() = data.path() + "test.log";
		Logger::logThreshold = LOG_INFO;
		// Written before the rules are loaded, so that the name folder already exists by then.
		data.write("SoldierName/none.txt", "");
		rules = std::make_unique<Ruleset>();
		rules->loadFile(data.write("Ruleset/globe.rul", globeRules()));
		campaign = std::make_unique<Campaign>();
		campaign->setMonthsPassed(0);
		for (const std::string &name : rules->getCountriesList())
		{
			auto *country = new Country(rules->getCountry(name));
			// One month with a score of 0. The activity helpers below read the last entry, so the
			// list must not be empty.
			country->getActivityAlien().assign(1, 0);
			campaign->getCountries()->push_back(country);
		}
		for (const std::string &name : rules->getRegionsList())
		{
			auto *region = new Region(rules->getRegion(name));
			region->getActivityAlien().assign(1, 0);
			campaign->getRegions()->push_back(region);
		}
	}
	void TearDown() override
	{
		// The campaign's countries, regions and bases were built with pointers into the rules, so
		// it has to go first.
		campaign.reset();
		rules.reset();
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
		Logger::logFilePath() = oldLog;
		Logger::logThreshold = oldThreshold;
	}
	/// A base read from YAML and handed to the campaign.
	Base *addBase(const std::string &yaml)
	{
		// The unique_ptr frees the base if load throws. It lets go only after the campaign's list
		// holds the pointer, so callers must not delete the result.
		auto base = std::make_unique<Base>(rules.get());
		base->load(YAML::Load(yaml), campaign.get(), false);
		campaign->getBases()->push_back(base.get());
		return base.release();
	}
	/// What the log file holds so far.
	std::string logText() const
	{
		// If no log has been written, the stream fails to open and the result is an empty text.
		std::ifstream in(Logger::logFilePath());
		std::stringstream text;
		text << in.rdbuf();
		return text.str();
	}
	// Gives the alien activity of the current month, the last entry. The -1 marks an unknown name,
	// so a misspelt region is not taken for a quiet one.
	int regionActivity(const std::string &name) const
	{
		for (Region *region : *campaign->getRegions())
			if (region->getRules()->getType() == name)
				return region->getActivityAlien().back();
		return -1;
	}
	// Works as regionActivity does, for countries.
	int countryActivity(const std::string &name) const
	{
		for (Country *country : *campaign->getCountries())
			if (country->getRules()->getType() == name)
				return country->getActivityAlien().back();
		return -1;
	}
};

}
