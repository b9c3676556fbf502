// Reads the input as the globe part of a saved campaign (alien bases, missions, UFOs,
// waypoints, terror sites, bases with their crafts, the alien strategy) against a small
// rule set, runs the globe for a few hours of game time and writes everything back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <yaml-cpp/yaml.h>
#include "Campaign/AlienBase.h"
#include "Campaign/AlienMission.h"
#include "Campaign/AlienStrategy.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/GameClock.h"
#include "Campaign/GlobeQueries.h"
#include "Campaign/Region.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Rules/Ruleset.h"
#include "FuzzRules.h"

namespace
{

// The rules hold awkward cases on purpose: empty mission zones, a region without weights or
// cities, a craft of speed 0, a UFO with damageMax 0, a weapon without a clip, a wave of no UFOs,
// and one with the unlisted UFO GHOST and the largest 32-bit timer. Types named here are the ones
// an input can use.
const char *const RULES =
	"countries: [{type: C, areas: [[0, 90, -45, 45]], labelLon: 10, labelLat: 0}]\n"
	"regions:\n"
	"  - type: R\n"
	"    areas: [[0, 90, -45, 45]]\n"
	"    regionWeight: 3\n"
	"    missionWeights: {STR_ALIEN_TERROR: 1, M: 2}\n"
	"    missionZones: [[[0, 10, 0, 10]], [[10, 20, 0, 10]], [[20, 30, 0, 10]], [], [[30, 40, 0, 10]]]\n"
	"    cities: [{name: X, lon: 5, lat: 5}]\n"
	"  - type: E\n"
	"    areas: [[90, 180, -45, 45]]\n"
	"    missionZones: [[[90, 100, 0, 10]], [[100, 110, 0, 10]], [], [[120, 130, 0, 10]]]\n"
	"crafts: [{type: K, weapons: 2, soldiers: 4, speedMax: 2000, fuelMax: 100, damageMax: 50, radarRange: 600},"
	" {type: Z, speedMax: 0, refuelItem: F}]\n"
	"craftWeapons: [{type: W, ammoMax: 10, rearmRate: 5, clip: A}, {type: L, ammoMax: 10}]\n"
	"items: [{type: A, clipSize: 5}, {type: F}, {type: T, fixedWeapon: true}]\n"
	"ufos: [{type: STR_TERROR_SHIP, damageMax: 10, speedMax: 3000}, {type: STR_SUPPLY_SHIP, damageMax: 0},"
	" {type: STR_BATTLESHIP, damageMax: 40, speedMax: 2000}, {type: S, speedMax: 1000}]\n"
	"ufoTrajectories:\n"
	"  - {id: P, groundTimer: 7, waypoints: [[0, 3, 100], [1, 0, 70], [3, 0, 100], [9, 2, 100]]}\n"
	"  - {id: G, groundTimer: 3, waypoints: [[0, 0, 100], [1, 0, 100]]}\n"
	"  - {id: O, waypoints: [[0, 0, 100]]}\n"
	"  - {id: __RETALIATION_ASSAULT_RUN, waypoints: [[0, 1, 100], [0, 0, 100]]}\n"
	"alienMissions:\n"
	"  - {type: STR_ALIEN_TERROR, points: 5, waves: [{ufo: STR_TERROR_SHIP, count: 2, trajectory: P, timer: 30}]}\n"
	"  - {type: STR_ALIEN_SUPPLY, waves: [{ufo: STR_SUPPLY_SHIP, count: 1, trajectory: G, timer: 0}]}\n"
	"  - {type: STR_ALIEN_RETALIATION, waves: [{ufo: S, count: 0, trajectory: P, timer: 60}]}\n"
	"  - {type: STR_ALIEN_INFILTRATION, waves: [{ufo: S, count: 1, trajectory: O, timer: 0}]}\n"
	"  - {type: STR_ALIEN_BASE, waves: [{ufo: GHOST, count: 1, trajectory: P, timer: 4294967295}]}\n"
	"  - {type: M, points: 1, waves: [{ufo: S, count: 1, trajectory: G, timer: 90}]}\n"
	"soldiers: [{type: KERU}]\n"
	"armors: [{type: STR_NONE_UC}]\n";

Orvane::Ruleset *prepare()
{
	Orvane::Ruleset *rules = Orvane::loadFuzzRules(RULES, "globe.rul");
	return rules;
}

/// Land everywhere east of the prime meridian's first quarter, water elsewhere.
struct HalfLand : Orvane::GlobeQueries
{
	// Latitude plays no part, and the limit itself is water: 0.1 gives false, 0.2 gives true.
	bool isPointOverLand(double lon, double) const override { return lon > 0.1; }
};

// Fills the campaign section by section; a missing section adds nothing. The order matters, as
// later loads are handed the campaign: missions are in it before the UFOs load, and UFOs before
// the bases with their crafts. Each object stays in a unique_ptr until its load returns, so one
// that throws is freed and never reaches the campaign.
void load(const YAML::Node &doc, Orvane::Campaign &campaign, const Orvane::Ruleset &rules)
{
	using namespace Orvane;
	for (const YAML::Node &entry : doc["alienBases"])
	{
		auto base = std::make_unique<AlienBase>();
		base->load(entry);
		campaign.getAlienBases()->push_back(base.release());
	}
	for (const YAML::Node &entry : doc["alienMissions"])
	{
		auto mission = std::make_unique<AlienMission>(rules.getAlienMission(entry["type"].as<std::string>("")));
		mission->load(entry, &campaign);
		campaign.getAlienMissions().push_back(mission.release());
	}
	for (const YAML::Node &entry : doc["ufos"])
	{
		const RuleUfo *rule = rules.getUfo(entry["type"].as<std::string>(""));
		// A missing type reads as an empty name. A UFO whose type has no rule is passed over, and
		// the rest still load.
		if (!rule)
			continue;
		auto ufo = std::make_unique<Ufo>(rule);
		ufo->load(entry, &rules, &campaign);
		campaign.getUfos()->push_back(ufo.release());
	}
	for (const YAML::Node &entry : doc["waypoints"])
	{
		auto waypoint = std::make_unique<Waypoint>();
		waypoint->load(entry);
		campaign.getWaypoints()->push_back(waypoint.release());
	}
	for (const YAML::Node &entry : doc["terrorSites"])
	{
		auto site = std::make_unique<TerrorSite>();
		site->load(entry);
		campaign.getTerrorSites()->push_back(site.release());
	}
	for (const YAML::Node &entry : doc["bases"])
	{
		auto base = std::make_unique<Base>(&rules);
		base->load(entry, &campaign, false);
		campaign.getBases()->push_back(base.release());
	}
	// Without this section the campaign keeps the strategy it was made with.
	if (const YAML::Node strategy = doc["alienStrategy"])
		campaign.getAlienStrategy().load(strategy);
}

/// The world map's work of one 5-second step, as far as the globe objects go.
void step(Orvane::Campaign &campaign, const Orvane::Ruleset &rules, const Orvane::GlobeQueries &globe)
{
	using namespace Orvane;
	// The clock moves first and tells which period has just ended. The tests below use >=, so that
	// the end of a longer period also does the work of the shorter ones.
	const ClockPeriod period = campaign.getTime()->advance();
	if (period >= CLOCK_30_MINUTES)
		for (AlienMission *mission : campaign.getAlienMissions())
			mission->think(campaign, rules, globe);
	for (Base *base : *campaign.getBases())
	{
		for (Craft *craft : *base->getCrafts())
		{
			// The results of the getters are dropped; they are called to run their arithmetic on
			// whatever values the input loaded.
			craft->think();
			craft->getFuelLimit(base);
			craft->getFuelPercentage();
			craft->getDamagePercentage();
			craft->getSpaceUsed();
			craft->getAltitude();
			if (period >= CLOCK_HOUR)
			{
				// A step is 5 seconds, so 720 steps make an hour and this is reached four times in
				// the 2880 steps of an input.
				craft->rearm(&rules);
				craft->refuel();
				craft->checkup();
			}
			// Every craft is tried against every UFO, whatever base it belongs to.
			for (Ufo *ufo : *campaign.getUfos())
				craft->insideRadarRange(ufo);
		}
	}
	for (Ufo *ufo : *campaign.getUfos())
	{
		// The status is taken before the move, so that an arrival is reported for a UFO that was
		// flying when the step began, even if the move changed its status.
		const int before = ufo->getStatus();
		ufo->advanceFiveSeconds();
		ufo->getVisibility();
		// A UFO without a mission only moves, as there is nobody to tell of its arrival or
		// lifting.
		if (!ufo->getMission())
			continue;
		if (before == Ufo::FLYING && ufo->isAtDestination())
			ufo->getMission()->ufoReachedWaypoint(*ufo, campaign, rules);
		else if (ufo->getSecondsRemaining() == 0)
			ufo->getMission()->ufoLifting(*ufo, campaign);
	}
	// Destroyed UFOs are deleted in a pass of their own, after the loops that walk this list,
	// because erasing inside a range-for would break its iterators. Here erase gives the next
	// position, so the iterator moves on only when nothing was removed.
	auto &ufos = *campaign.getUfos();
	for (auto i = ufos.begin(); i != ufos.end();)
	{
		if ((*i)->getStatus() == Ufo::DESTROYED)
		{
			delete *i;
			i = ufos.erase(i);
		}
		else
		{
			++i;
		}
	}
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	using namespace Orvane;
	Logger::logThreshold = -1;
	// Loaded at the first input and kept, since the campaign's objects point into these rules.
	static Ruleset *rules = prepare();
	static HalfLand globe;
	try
	{
		const YAML::Node doc = YAML::Load(std::string(reinterpret_cast<const char *>(data), size));
		// Made inside the try, so an input that throws half way still destroys its campaign and
		// the next starts with a new one.
		Campaign campaign;
		// The input's length picks the month: 9 bytes give -1, 10 give 0. The value -1 is also
		// what turns on the flag passed when UFOs are saved below.
		campaign.setMonthsPassed(size % 3 == 0 ? -1 : 0);
		for (const std::string &name : rules->getCountriesList())
		{
			auto *country = new Country(rules->getCountry(name));
			// Leaves exactly one entry, 0, so that the list has a last element to add to.
			country->getActivityAlien().assign(1, 0);
			campaign.getCountries()->push_back(country);
		}
		// Countries and regions come from the rules, not the input, and are in place before
		// anything is loaded or stepped.
		for (const std::string &name : rules->getRegionsList())
			campaign.getRegions()->push_back(new Region(rules->getRegion(name)));
		load(doc, campaign, *rules);
		// Four hours of game time.
		for (int i = 0; i < 2880; ++i)
			step(campaign, *rules, globe);
		AlienStrategy &strategy = campaign.getAlienStrategy();
		const std::string region = strategy.chooseRandomRegion(rules);
		// The mission is drawn from the region just chosen and then taken out, so the strategy is
		// saved in its changed state.
		strategy.removeMission(region, strategy.chooseRandomMission(region));
		// The text is never read back; saving is run only to see that it copes with the state
		// reached.
		YAML::Emitter out;
		strategy.save(out);
		for (const Ufo *ufo : *campaign.getUfos())
			ufo->save(out, campaign.getMonthsPassed() == -1);
		for (const AlienMission *mission : campaign.getAlienMissions())
			mission->save(out);
		for (const Base *base : *campaign.getBases())
			base->save(out);
		for (const Waypoint *waypoint : *campaign.getWaypoints())
			waypoint->save(out);
		for (const TerrorSite *site : *campaign.getTerrorSites())
			site->save(out);
		for (const AlienBase *base : *campaign.getAlienBases())
			base->save(out);
	}
	catch (const Exception &)
	{
	}
	catch (const YAML::Exception &)
	{
	}
	return 0;
}
