/*
 * Runs a UFO's life on the globe: its record in the save, its destination, its status and the
 * words shown for it. Status ties the parts together: damage and altitude set it, and it picks the
 * name and what each five-second step does. The UFO owns a destination that is a Waypoint, so
 * every change of destination has to go through its own override. The mission and the trajectory
 * are only pointed to.
 */
#include "Ufo.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include "AlienMission.h"
#include "Campaign.h"
#include "Base.h"
#include "Craft.h"
#include "Engine/Exception.h"
#include "MotionTable.h"
#include "Engine/Language.h"
#include "Rules/RuleUfo.h"
#include "Rules/RuleUfoTrajectory.h"
#include "Rules/Ruleset.h"
#include "Waypoint.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

const char *const Ufo::GROUND = "STR_GROUND";

// The last craft to shoot it down, the shooting window and the hit frame are never saved, so a
// loaded UFO starts with the values given here.
Ufo::Ufo(const RuleUfo *rule)
	: _status(FLYING), _secondsRemaining(0), _detected(false), _hyperDetected(false), _inBattlescape(false),
	  _rule(rule), _id(0), _crashId(0), _landId(0), _damage(0), _altitude("STR_HIGH_UC"), _shotDownByCraftId(-1),
	  _mission(nullptr), _trajectory(nullptr), _trajectoryPoint(0), _shootingAt(0), _hitFrame(0)
{
}

Ufo::~Ufo()
{
	// Each redirection takes the craft off this list, so the walk starts over every time.
	bool changed = true;
	// Ends only when no craft is left among the followers, so the same walk in Target's destructor
	// finds none.
	while (changed)
	{
		changed = false;
		for (Target *follower : _followers)
		{
			if (Craft *craft = dynamic_cast<Craft *>(follower))
			{
				craft->setDestination(craft->getBase());
				changed = true;
				break;
			}
		}
	}
	// The mission is used here, so it has to outlive its UFOs.
	if (_mission)
		_mission->decreaseLiveUfos();
	if (Waypoint *waypoint = dynamic_cast<Waypoint *>(_destination))
	{
		// The base version is called by name because the override would delete the waypoint
		// itself, and the next line would then delete it twice.
		MovingTarget::setDestination(nullptr);
		delete waypoint;
	}
}

void Ufo::load(const SaveNode &node, const Ruleset *rules, Campaign *campaign)
{
	MovingTarget::load(node);
	readKeyNotNegative(node, "id", _id);
	readKeyNotNegative(node, "crashId", _crashId);
	readKeyNotNegative(node, "landId", _landId);
	readKeyNotNegative(node, "damage", _damage);
	static const char *const ALTITUDES[] = {GROUND, "STR_VERY_LOW", "STR_LOW_UC", "STR_HIGH_UC", "STR_VERY_HIGH"};
	readKeyOneOf(node, "altitude", _altitude, ALTITUDES);
	// The heading word follows from the speed vector, worked out again below.
	std::string direction;
	readKey(node, "direction", direction);
	readKey(node, "detected", _detected);
	readKey(node, "hyperDetected", _hyperDetected);
	readKey(node, "secondsRemaining", _secondsRemaining);
	readKey(node, "inBattlescape", _inBattlescape);

	auto waypoint = std::make_unique<Waypoint>();
	// Without a saved destination the UFO heads for the spot it is on. Longitude goes first,
	// because a latitude past a pole also turns the longitude by half a circle, and setting
	// longitude afterwards would undo that.
	waypoint->setLongitude(_lon);
	waypoint->setLatitude(_lat);
	if (const SaveNode &dest = node["dest"])
	{
		waypoint->setLongitude(dest["lon"].as<double>(waypoint->getLongitude()));
		waypoint->setLatitude(dest["lat"].as<double>(waypoint->getLatitude()));
	}
	// Ownership passes to the UFO here; until then the unique_ptr frees the waypoint if a read
	// throws.
	setDestination(waypoint.release());

	// A record without a status gets it from damage, then altitude. With a maximum of 100, damage
	// 100 is destroyed, 50 to 99 crashed, and below 50 the altitude decides between landed and
	// flying.
	if (node["status"])
		readKeyInRange(node, "status", _status, int(FLYING), int(DESTROYED));
	else if (_damage >= _rule->getDamageMax())
		_status = DESTROYED;
	else if (_damage >= _rule->getDamageMax() / 2)
		_status = CRASHED;
	else
		_status = _altitude == GROUND ? LANDED : FLYING;

	// A throw-away campaign has no missions to look up, and save leaves these keys out for it when
	// newBattle is set.
	if (campaign && campaign->getMonthsPassed() != -1)
	{
		const int missionId = node["mission"].as<int>();
		_mission = nullptr;
		for (AlienMission *mission : campaign->getAlienMissions())
		{
			if (mission->getId() == missionId)
			{
				_mission = mission;
				break;
			}
		}
		if (!_mission)
			throw Exception("Unknown mission, save file is corrupt.");
		if (const SaveNode &trajectory = node["trajectory"])
			_trajectory = rules->getUfoTrajectory(trajectory.as<std::string>());
		readKey(node, "trajectoryPoint", _trajectoryPoint);
	}
	if (_inBattlescape)
		setSpeed(0);
}

void Ufo::save(YAML::Emitter &out, bool newBattle) const
{
	out << YAML::BeginMap;
	saveKeys(out);
	writeKey(out, "type", _rule->getType());
	writeKey(out, "id", _id);
	// With both ids set, only crashId is written.
	if (_crashId != 0)
		writeKey(out, "crashId", _crashId);
	else if (_landId != 0)
		writeKey(out, "landId", _landId);
	writeKey(out, "damage", _damage);
	writeKey(out, "altitude", _altitude);
	writeKey(out, "direction", getDirection());
	writeKey(out, "status", _status);
	if (_detected)
		writeKey(out, "detected", _detected);
	if (_hyperDetected)
		writeKey(out, "hyperDetected", _hyperDetected);
	if (_secondsRemaining != 0)
		writeKey(out, "secondsRemaining", _secondsRemaining);
	if (_inBattlescape)
		writeKey(out, "inBattlescape", _inBattlescape);
	if (!newBattle)
	{
		if (_mission)
			writeKey(out, "mission", _mission->getId());
		if (_trajectory)
			writeKey(out, "trajectory", _trajectory->getId());
		writeKey(out, "trajectoryPoint", _trajectoryPoint);
	}
	out << YAML::EndMap;
}

// Target::saveKeys is named outright so that the reference holds just the place, without anything
// a moving target adds.
void Ufo::saveId(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	Target::saveKeys(out);
	writeKey(out, "type", "STR_UFO");
	writeKey(out, "id", _id);
	out << YAML::EndMap;
}

// Each status has its own number: a landed UFO shows its landing id, a wreck its crash id, the
// others the UFO id. setStatus accepts any int, and one outside the enum gives an empty name.
std::wstring Ufo::getName(const Language *language) const
{
	switch (_status)
	{
	case LANDED:
		return language->lookup("STR_LANDING_SITE_").withArg(_landId).text();
	case CRASHED:
		return language->lookup("STR_CRASH_SITE_").withArg(_crashId).text();
	case FLYING:
	case DESTROYED:
		return language->lookup("STR_UFO_").withArg(_id).text();
	default:
		return L"";
	}
}

std::string Ufo::getDirection() const
{
	if (!_speedWorkedOut)
		return "STR_NORTH";
	const double x = getSpeedLon();
	// Latitude grows southwards: a falling latitude is a move to the north.
	const double y = -getSpeedLat();
	// Moves along one axis are settled before the angle is needed, and a standing UFO, which has
	// no heading, gets its own word.
	const bool still = std::fabs(x) <= POSITION_EPSILON;
	const bool level = std::fabs(y) <= POSITION_EPSILON;
	if (still && level)
		return "STR_NONE_UC";
	if (still)
		return y > 0 ? "STR_NORTH" : "STR_SOUTH";
	if (level)
		return x > 0 ? "STR_EAST" : "STR_WEST";
	// Degrees counted from east towards north, cut into eight sectors 45 wide. Equal speeds east
	// and south give -45, so south-east; east and north give 45, which passes every test and
	// reaches the last return.
	const double theta = std::atan2(y, x) * 180.0 / 3.141592653589793;
	if (theta > -22.5 && theta < 22.5)
		return "STR_EAST";
	if (theta > -67.5 && theta < -22.5)
		return "STR_SOUTH_EAST";
	if (theta > -112.5 && theta < -67.5)
		return "STR_SOUTH";
	if (theta > -157.5 && theta < -112.5)
		return "STR_SOUTH_WEST";
	// West lies across the jump from 180 to -180, so it takes two tests.
	if (theta < -157.5 || theta > 157.5)
		return "STR_WEST";
	if (theta > 112.5 && theta < 157.5)
		return "STR_NORTH_WEST";
	if (theta > 67.5 && theta < 112.5)
		return "STR_NORTH";
	return "STR_NORTH_EAST";
}

void Ufo::setDestination(Target *destination)
{
	// The old waypoint is noted before the base call replaces it and deleted only after, once
	// nothing heads for it. Setting the same waypoint again must keep it, hence the comparison.
	Waypoint *old = dynamic_cast<Waypoint *>(_destination);
	MovingTarget::setDestination(destination);
	if (old && old != destination)
		delete old;
}

// Reached from the five-second step when moveStep returns false. Only the speed changes; the
// status stays FLYING, and the caller acts on the true result.
bool Ufo::stopAtDestination()
{
	if (!isAtDestination())
		return false;
	setSpeed(0);
	return true;
}

// Size and altitude add up: a very large UFO flying very low gives 30 - 20 = 10, a very small one
// -50. On the ground size does not count. A size word not listed adds 0, and an unknown altitude
// gives 0 outright.
int Ufo::getVisibility() const
{
	int size = 0;
	const std::string sizeWord = _rule->getSize();
	if (sizeWord == "STR_VERY_SMALL")
		size = -30;
	else if (sizeWord == "STR_SMALL")
		size = -15;
	else if (sizeWord == "STR_LARGE")
		size = 15;
	else if (sizeWord == "STR_VERY_LARGE")
		size = 30;

	if (_altitude == GROUND)
		return -30;
	if (_altitude == "STR_VERY_LOW")
		return size - 20;
	if (_altitude == "STR_LOW_UC")
		return size - 10;
	if (_altitude == "STR_HIGH_UC")
		return size;
	if (_altitude == "STR_VERY_HIGH")
		return size - 10;
	return 0;
}

// Status only gets worse here: lowering the damage later leaves a crashed UFO crashed. The half is
// an integer division, so a maximum of 75 brings it down at 37.
void Ufo::setDamage(int damage)
{
	_damage = std::max(0, damage);
	if (_damage >= _rule->getDamageMax())
		_status = DESTROYED;
	else if (_damage >= _rule->getDamageMax() / 2)
		_status = CRASHED;
}

// The old status is overwritten whatever it was, so a setStatus that should last has to come after
// this call.
void Ufo::setAltitude(const std::string &altitude)
{
	_altitude = altitude;
	if (_altitude == GROUND)
		_status = _damage > _rule->getDamageMax() / 2 ? CRASHED : LANDED;
	else
		_status = FLYING;
}

}
