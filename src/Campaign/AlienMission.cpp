/*
 * Runs an alien mission from its first UFO to its last. The half-hour step in think counts down
 * and has spawnUfo build a UFO, which launch counts in _liveUfos and sends off. From then on the
 * UFO drives the mission: ufoReachedWaypoint moves it along its trajectory or turns a landing into
 * a terror site, an attack on a base or a timed stay, and ufoLifting ends that stay. The mission
 * is over only when its waves are out and decreaseLiveUfos has brought the count back to 0.
 */
#include "AlienMission.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include "AlienBase.h"
#include "Base.h"
#include "Campaign.h"
#include "Country.h"
#include "Craft.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/RNG.h"
#include "GlobeQueries.h"
#include "Region.h"
#include "Rules/GlobeAreas.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleCity.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleUfo.h"
#include "Rules/RuleUfoTrajectory.h"
#include "Rules/Ruleset.h"
#include "TerrorSite.h"
#include "Ufo.h"
#include "Waypoint.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

namespace
{

const char *const RETALIATION = "STR_ALIEN_RETALIATION";
const char *const SUPPLY = "STR_ALIEN_SUPPLY";
const char *const TERROR = "STR_ALIEN_TERROR";
const char *const INFILTRATION = "STR_ALIEN_INFILTRATION";
const char *const ALIEN_BASE = "STR_ALIEN_BASE";
const char *const TERROR_SHIP = "STR_TERROR_SHIP";
const char *const SUPPLY_SHIP = "STR_SUPPLY_SHIP";
const char *const BATTLESHIP = "STR_BATTLESHIP";
const char *const ASSAULT_RUN = "__RETALIATION_ASSAULT_RUN";
const int CITY_ZONE = 3;
const int ALIEN_BASE_ZONE = 4;
// Bounds the random searches for land and for a city, so a region that offers neither cannot hang
// the game.
const int LAND_TRIES = 100;

void addToCurrentMonth(std::vector<int> &activity, int points)
{
	// The last entry takes the points; with no entry they are dropped. The sum is formed in 64
	// bits because overflow of a signed int is undefined.
	if (!activity.empty())
		activity.back() = int(int64_t(activity.back()) + points);
}

std::pair<double, double> positionOf(const Target &target)
{
	return std::make_pair(target.getLongitude(), target.getLatitude());
}

}

AlienMission::AlienMission(const RuleAlienMission *rule)
	: _rule(rule), _nextWave(0), _nextUfoCounter(0), _spawnCountdown(0), _liveUfos(0), _uniqueID(0),
	  _alienBase(nullptr)
{
}

AlienMission::~AlienMission()
{
}

std::string AlienMission::type() const
{
	// Without a rule the type is empty and matches none of the special kinds.
	return _rule ? _rule->getType() : std::string();
}

size_t AlienMission::waveCount() const
{
	// With 0 waves think returns before it touches the null rule, and isOver holds once no UFO is
	// left.
	return _rule ? _rule->getWaveCount() : 0;
}

void AlienMission::load(const SaveNode &node, Campaign *campaign)
{
	readKey(node, "region", _region);
	readKey(node, "race", _race);
	readKey(node, "nextWave", _nextWave);
	readKey(node, "nextUfoCounter", _nextUfoCounter);
	readKey(node, "spawnCountdown", _spawnCountdown);
	readKey(node, "liveUfos", _liveUfos);
	readKeyNotNegative(node, "uniqueID", _uniqueID);
	// The save holds only the id of the base, so the campaign's alien bases must be loaded before
	// its missions. A null campaign fails like an unknown id.
	if (const SaveNode &base = node["alienBase"])
	{
		const int id = base.as<int>();
		_alienBase = nullptr;
		if (campaign)
		{
			for (AlienBase *alienBase : *campaign->getAlienBases())
			{
				if (alienBase->getId() == id)
				{
					_alienBase = alienBase;
					break;
				}
			}
		}
		if (!_alienBase)
			throw Exception("Corrupted save: Invalid base for mission.");
	}
}

void AlienMission::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	writeKey(out, "type", type());
	writeKey(out, "region", _region);
	writeKey(out, "race", _race);
	writeKey(out, "nextWave", _nextWave);
	writeKey(out, "nextUfoCounter", _nextUfoCounter);
	writeKey(out, "spawnCountdown", _spawnCountdown);
	writeKey(out, "liveUfos", _liveUfos);
	writeKey(out, "uniqueID", _uniqueID);
	if (_alienBase)
		writeKey(out, "alienBase", _alienBase->getId());
	out << YAML::EndMap;
}

void AlienMission::setRegion(const Ruleset *rules, const std::string &region)
{
	const RuleRegion *rule = rules->getRegion(region);
	// The substitution goes one step: the mission region's own mission region is not looked up. A
	// name the rules lack is stored as it is.
	_region = rule && !rule->getMissionRegion().empty() ? rule->getMissionRegion() : region;
}

bool AlienMission::isOver() const
{
	// Live UFOs keep the mission open after the last wave because they hold a pointer to it and
	// still report to it.
	return type() != INFILTRATION && _nextWave >= waveCount() && _liveUfos == 0;
}

void AlienMission::decreaseLiveUfos()
{
	// A damaged save can undercount; wrapping would keep the mission alive forever.
	if (_liveUfos > 0)
		--_liveUfos;
}

uint32_t AlienMission::waveCountdown(uint32_t timer)
{
	// Both divisions drop the remainder. A timer of 120 draws 0 to 4, adds 2 and multiplies by 30,
	// so it gives 60 to 180 minutes; a timer below 30 gives 0.
	const uint64_t minutes = (uint64_t(RNG::generate(0, int(timer / 30))) + timer / 60) * 30;
	// A timer from the rules near the top of the range would wrap; the countdown stays in half hours.
	return uint32_t(std::min<uint64_t>(minutes, std::numeric_limits<uint32_t>::max() / 30 * 30));
}

int AlienMission::getTrajectorySpeed(const RuleUfoTrajectory &trajectory, size_t point, const RuleUfo &ufo)
{
	// The trajectory gives a percentage of the top speed. The float's rounding shows in the
	// result: 70 percent of 1000 is 699, as 0.7 in a float lies just below 0.7 and the product is
	// cut.
	const float fraction = static_cast<float>(trajectory.getSpeed(point) / 100.0);
	const double speed = std::trunc(double(fraction) * ufo.getSpeedMax());
	// Written as a negated range test so that a NaN fails it too and yields 0; converting a value
	// outside the range of int would be undefined.
	if (!(speed > std::numeric_limits<int>::min() && speed < std::numeric_limits<int>::max()))
		return speed > 0 ? std::numeric_limits<int>::max() : 0;
	return int(speed);
}

void AlienMission::think(Campaign &campaign, const Ruleset &rules, const GlobeQueries &globe)
{
	if (_nextWave >= waveCount())
		return;
	// A countdown of 30 or less is due in this step, so 90 waits two steps and spawns in the
	// third. The test also keeps the unsigned subtraction from wrapping.
	if (_spawnCountdown > 30)
	{
		_spawnCountdown -= 30;
		return;
	}
	const MissionWave &wave = _rule->getWave(_nextWave);
	if (Ufo *ufo = spawnUfo(campaign, rules, globe, wave))
		campaign.getUfos()->push_back(ufo);
	// The spawn counts even when no UFO came of it, so a wave the rules cannot supply passes
	// instead of stalling the mission.
	++_nextUfoCounter;
	// A wave of count 0 still ends, after its one spawn.
	if (_nextUfoCounter >= wave.count)
	{
		_nextUfoCounter = 0;
		++_nextWave;
	}
	// The end of a round of waves wins over at most one country, the first without a pact whose
	// label point lies in the region, and builds one base with it. The waves then start again
	// whether or not a country was found.
	if (type() == INFILTRATION && _nextWave == waveCount())
	{
		const RuleRegion *region = rules.getRegion(_region);
		for (Country *country : *campaign.getCountries())
		{
			if (!country->getPact() && !country->getNewPact() && region
				&& region->containsPoint(country->getRules()->getLabelLongitude(), country->getRules()->getLabelLatitude()))
			{
				country->setNewPact();
				buildAlienBase(campaign, rules, globe);
				break;
			}
		}
		_nextWave = 0;
	}
	// Happens once: _nextWave stays at the wave count, and later steps return at the top.
	if (type() == ALIEN_BASE && _nextWave == waveCount())
		buildAlienBase(campaign, rules, globe);
	// The timer is that of the wave the next UFO belongs to, which may be the one just used, the
	// following one or, after a round of infiltration, the first.
	if (_nextWave != waveCount())
		_spawnCountdown = waveCountdown(_rule->getWave(_nextWave).timer);
}

// Returns a UFO the caller must put in the campaign's list, or null when there is none to send.
// launch has already counted it as live, so dropping it would keep the mission from ending.
Ufo *AlienMission::spawnUfo(Campaign &campaign, const Ruleset &rules, const GlobeQueries &globe, const MissionWave &wave)
{
	const RuleUfo *ufoRule = rules.getUfo(wave.ufo);
	const RuleUfoTrajectory *trajectory = rules.getUfoTrajectory(wave.trajectory);
	const RuleRegion *region = rules.getRegion(_region);
	// Points 0 and 1 are read right below, hence the minimum of two.
	if (!ufoRule || !trajectory || trajectory->getWaypointCount() < 2 || !region)
	{
		Log(LOG_WARNING) << "Mission " << _uniqueID << " (" << type() << ") in region " << _region
						 << " sends no UFO: it needs the UFO " << wave.ufo << ", the trajectory " << wave.trajectory
						 << " with at least two points, and the region";
		return nullptr;
	}
	const int zone0 = trajectory->getZone(0);
	const int zone1 = trajectory->getZone(1);
	const bool groundStart = trajectory->getAltitude(0) == Ufo::GROUND;

	// A base marked for retaliation in this region draws a battleship on the assault run in place
	// of the wave's UFO. The start still follows the wave's own trajectory, its first zone and
	// altitude.
	if (type() == RETALIATION)
	{
		for (const Base *base : *campaign.getBases())
		{
			if (!base->getRetaliationTarget() || !region->containsPoint(base->getLongitude(), base->getLatitude()))
				continue;
			const RuleUfo *battleship = rules.getUfo(BATTLESHIP);
			const RuleUfoTrajectory *assault = rules.getUfoTrajectory(ASSAULT_RUN);
			if (!battleship || !assault)
			{
				Log(LOG_WARNING) << "Mission " << _uniqueID << " cannot attack a base: the rules lack the UFO "
								 << BATTLESHIP << " or the trajectory " << ASSAULT_RUN;
				// Leaves the loop for the ordinary flight at the end of the method, so the wave
				// still sends its own UFO.
				break;
			}
			auto ufo = std::make_unique<Ufo>(battleship);
			const auto start = groundStart ? getLandPoint(globe, *region, zone0) : region->getRandomPoint(zone0);
			launch(*ufo, *assault, start, positionOf(*base));
			return ufo.release();
		}
	}
	else if (type() == SUPPLY)
	{
		// A supply ship has nowhere to go without its base.
		if (ufoRule->getType() == SUPPLY_SHIP && !_alienBase)
			return nullptr;
		auto ufo = std::make_unique<Ufo>(ufoRule);
		const auto start = groundStart ? getLandPoint(globe, *region, zone0) : region->getRandomPoint(zone0);
		std::pair<double, double> destination;
		// Altitude at point 1 tells whether the UFO comes down there. A supply ship then heads for
		// the base itself, which is not null here because a supply ship without one has returned
		// above; other UFOs need a point on land.
		if (trajectory->getAltitude(1) == Ufo::GROUND)
			destination = ufoRule->getType() == SUPPLY_SHIP ? positionOf(*_alienBase) : getLandPoint(globe, *region, zone1);
		else
			destination = region->getRandomPoint(zone1);
		launch(*ufo, *trajectory, start, destination);
		return ufo.release();
	}

	// Reached by the kinds without a branch of their own and by a retaliation that found no base
	// to strike.
	auto ufo = std::make_unique<Ufo>(ufoRule);
	const auto start = region->getRandomPoint(zone0);
	const auto destination = region->getRandomPoint(zone1);
	launch(*ufo, *trajectory, start, destination);
	if (groundStart)
		ufo->setSecondsRemaining(trajectory->getGroundTimer());
	return ufo.release();
}

void AlienMission::launch(Ufo &ufo, const RuleUfoTrajectory &trajectory, const std::pair<double, double> &start,
	const std::pair<double, double> &destination)
{
	ufo.setMission(this);
	// The one place the count goes up; decreaseLiveUfos must answer it once for each UFO that goes
	// away.
	++_liveUfos;
	ufo.setTrajectory(&trajectory);
	ufo.setTrajectoryPoint(0);
	ufo.setAltitude(trajectory.getAltitude(0));
	ufo.setSpeed(getTrajectorySpeed(trajectory, 0, *ufo.getRules()));
	ufo.setLongitude(start.first);
	ufo.setLatitude(start.second);
	// The UFO gets a bare point even when it flies to a base, so arrival has to find that base
	// again by its position.
	auto waypoint = std::make_unique<Waypoint>();
	waypoint->setLongitude(destination.first);
	waypoint->setLatitude(destination.second);
	ufo.setDestination(waypoint.release());
}

void AlienMission::ufoReachedWaypoint(Ufo &ufo, Campaign &campaign, const Ruleset &rules)
{
	const RuleUfoTrajectory *trajectory = ufo.getTrajectory();
	const RuleRegion *region = rules.getRegion(_region);
	const size_t cur = ufo.getTrajectoryPoint();
	const size_t next = cur + 1;
	// The flight ends when no point is left: with 5 points, a UFO that arrives with point 4
	// current has next at 5 and is removed. A missing trajectory or region ends it the same way.
	if (!trajectory || !region || next >= trajectory->getWaypointCount())
	{
		if (trajectory && !region)
		{
			Log(LOG_WARNING) << "Mission " << _uniqueID << " names the region " << _region
							 << " that the rules lack; its UFO leaves";
		}
		ufo.setDetected(false);
		ufo.setStatus(Ufo::DESTROYED);
		return;
	}
	ufo.setAltitude(trajectory->getAltitude(next));
	ufo.setTrajectoryPoint(uint32_t(next));
	std::pair<double, double> pos = region->getRandomPoint(trajectory->getZone(next));

	const bool terror = ufo.getRules()->getType() == TERROR_SHIP && type() == TERROR;
	// A terror ship must aim at a city, and a random point of the zone may miss one. Cities of the
	// region are then tried at random; if none passes the lookup, the last one picked stands.
	if (terror && trajectory->getZone(next) == CITY_ZONE && !rules.getCityAt(pos.first, pos.second))
	{
		const std::vector<RuleCity *> &cities = region->getCities();
		if (cities.empty())
		{
			Log(LOG_WARNING) << "Region " << _region << " has no city for the terror mission " << _uniqueID
							 << "; its UFO heads for a point of the city zone";
		}
		for (int tries = 0; !cities.empty() && tries < LAND_TRIES && !rules.getCityAt(pos.first, pos.second); ++tries)
		{
			Log(LOG_DEBUG) << "Longitude: " << pos.first << "Lattitude: " << pos.second << " invalid";
			const RuleCity *city = cities[RNG::generate(0, int(cities.size()) - 1)];
			pos = std::make_pair(city->getLongitude(), city->getLatitude());
		}
	}
	auto waypoint = std::make_unique<Waypoint>();
	waypoint->setLongitude(pos.first);
	waypoint->setLatitude(pos.second);
	ufo.setDestination(waypoint.release());

	if (ufo.getAltitude() != Ufo::GROUND)
	{
		// Clearing the landing id lets the next landing of this UFO take a new number.
		ufo.setLandId(0);
		ufo.setSpeed(getTrajectorySpeed(*trajectory, next, *ufo.getRules()));
		return;
	}

	// After the first leg, the spot the UFO stands on was drawn from the zone of cur, so cur tells
	// whether this is a city; next already belongs to the leg ahead.
	if (terror && trajectory->getZone(cur) == CITY_ZONE)
	{
		addScore(campaign, ufo.getLongitude(), ufo.getLatitude());
		ufo.setStatus(Ufo::DESTROYED);
		auto site = std::make_unique<TerrorSite>();
		site->setLongitude(ufo.getLongitude());
		site->setLatitude(ufo.getLatitude());
		site->setId(campaign.takeNextId("STR_TERROR_SITE"));
		// The draw of 0 to 6 plus 4 gives 4 to 10 whole hours, 14400 to 36000 seconds.
		site->setSecondsRemaining(uint32_t(RNG::generate(0, 6) + 4) * 3600);
		site->setRace(_race);
		// The site is placed with or without a city under it; this branch only logs the region's
		// zones and cities to help trace the cause.
		if (!rules.getCityAt(site->getLongitude(), site->getLatitude()))
		{
			Log(LOG_FATAL) << "Mission number: " << _uniqueID << " in region: " << _region
						   << " trying to land at lon: " << site->getLongitude() << " lat: " << site->getLatitude()
						   << " ufo is on flightpath: " << trajectory->getId() << " at point: " << ufo.getTrajectoryPoint()
						   << ", no city found.";
			const std::vector<MissionZone> &zones = region->getMissionZones();
			if (size_t(CITY_ZONE) < zones.size())
			{
				int index = 0;
				for (const MissionArea &area : zones[CITY_ZONE].areas)
				{
					Log(LOG_INFO) << "Zone " << index++ << ": Longitudes: " << toRadians(area.lonMin) << " to "
								  << toRadians(area.lonMax) << " Latitudes: " << toRadians(area.latMin) << " to "
								  << toRadians(area.latMax);
				}
			}
			for (const RuleCity *city : region->getCities())
			{
				Log(LOG_INFO) << "City: " << city->getName() << " Longitude: " << city->getLongitude()
							  << " Latitude: " << city->getLatitude();
			}
		}
		TerrorSite *placed = site.release();
		campaign.getTerrorSites()->push_back(placed);
		// Each redirection takes the craft off the UFO's list, so the walk starts over every time.
		bool changed = true;
		while (changed)
		{
			changed = false;
			for (Target *follower : *ufo.getFollowers())
			{
				Craft *craft = dynamic_cast<Craft *>(follower);
				// Craft with soldiers aboard are sent on to the site; an empty craft stays a
				// follower of the UFO.
				if (craft && craft->getNumSoldiers() > 0)
				{
					craft->setDestination(placed);
					changed = true;
					break;
				}
			}
		}
	}
	else if (type() == RETALIATION && trajectory->getId() == ASSAULT_RUN)
	{
		ufo.setDetected(false);
		// Looks for the base the assault was aimed at, within a small tolerance since positions
		// are floating point. If no base stands here any more, the UFO is removed.
		Base *target = nullptr;
		for (Base *base : *campaign.getBases())
		{
			if (std::fabs(base->getLongitude() - ufo.getLongitude()) <= Target::POSITION_EPSILON
				&& std::fabs(base->getLatitude() - ufo.getLatitude()) <= Target::POSITION_EPSILON)
			{
				target = base;
				break;
			}
		}
		if (target)
			ufo.setDestination(target);
		else
			ufo.setStatus(Ufo::DESTROYED);
	}
	else
	{
		ufo.setSecondsRemaining(trajectory->getGroundTimer());
		// An undetected landing gets no number, and one that has a number keeps it.
		if (ufo.getDetected() && ufo.getLandId() == 0)
			ufo.setLandId(campaign.takeNextId("STR_LANDING_SITE"));
	}
}

void AlienMission::ufoLifting(Ufo &ufo, Campaign &campaign)
{
	if (ufo.getStatus() == Ufo::LANDED)
	{
		// Time on the ground earns the mission's points. Alien base missions are left out here
		// because buildAlienBase scores for them.
		if (_rule && _rule->getPoints() > 0 && type() != ALIEN_BASE)
			addScore(campaign, ufo.getLongitude(), ufo.getLatitude());
		ufo.setAltitude("STR_VERY_LOW");
		const RuleUfoTrajectory *trajectory = ufo.getTrajectory();
		if (trajectory && ufo.getTrajectoryPoint() < trajectory->getWaypointCount())
		{
			// The point was already advanced on arrival, so its speed is the one for the leg now
			// starting.
			ufo.setSpeed(getTrajectorySpeed(*trajectory, ufo.getTrajectoryPoint(), *ufo.getRules()));
		}
		else
		{
			// Without its flight plan it would hover forever.
			ufo.setDetected(false);
			ufo.setStatus(Ufo::DESTROYED);
		}
	}
	else if (ufo.getStatus() == Ufo::CRASHED)
	{
		ufo.setDetected(false);
		ufo.setStatus(Ufo::DESTROYED);
	}
}

void AlienMission::addScore(Campaign &campaign, double lon, double lat) const
{
	const int points = _rule ? _rule->getPoints() : 0;
	// The first region and the first country that contain the point get the points. A point
	// outside every country, such as one at sea, scores for the region alone.
	for (Region *region : *campaign.getRegions())
	{
		if (region->getRules()->containsPoint(lon, lat))
		{
			addToCurrentMonth(region->getActivityAlien(), points);
			break;
		}
	}
	for (Country *country : *campaign.getCountries())
	{
		if (country->getRules()->containsPoint(lon, lat))
		{
			addToCurrentMonth(country->getActivityAlien(), points);
			break;
		}
	}
}

void AlienMission::buildAlienBase(Campaign &campaign, const Ruleset &rules, const GlobeQueries &globe)
{
	// At the limit nothing is built or scored, and the caller is not told: a country just won by
	// infiltration keeps its new pact.
	if (campaign.getAlienBases()->size() >= MAX_ALIEN_BASES)
		return;
	const RuleRegion *region = rules.getRegion(_region);
	if (!region)
	{
		Log(LOG_WARNING) << "Mission " << _uniqueID << " builds no alien base: the rules lack its region " << _region;
		return;
	}
	const auto pos = getLandPoint(globe, *region, ALIEN_BASE_ZONE);
	auto base = std::make_unique<AlienBase>();
	base->setRace(_race);
	// The id comes from the campaign's counter, as saved missions refer to their base by it.
	base->setId(campaign.takeNextId("STR_ALIEN_BASE"));
	base->setLongitude(pos.first);
	base->setLatitude(pos.second);
	campaign.getAlienBases()->push_back(base.release());
	addScore(campaign, pos.first, pos.second);
}

std::pair<double, double> AlienMission::getLandPoint(const GlobeQueries &globe, const RuleRegion &region, int zone) const
{
	std::pair<double, double> pos;
	for (int tries = 0; tries < LAND_TRIES; ++tries)
	{
		pos = region.getRandomPoint(zone);
		// Both tests are needed: a zone may cover water, and it may reach past the edge of its
		// region.
		if (globe.isPointOverLand(pos.first, pos.second) && region.containsPoint(pos.first, pos.second))
			return pos;
	}
	Log(LOG_DEBUG) << "Region: " << region.getType() << " Longitude: " << pos.first << " Lattitude: " << pos.second
				   << " invalid zone: " << zone << " ufo forced to land on water!";
	return pos;
}

}
