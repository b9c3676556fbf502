/*
 * Runs an aircraft through its cycle of sorties and base service, and saves and restores it.
 * launch() sets a destination and the status OUT; the five-second step in think() then moves the
 * craft until comeToRest() finds it at its own base, where checkup() picks the next service. From
 * there refuel() and rearm() pass the status between them until the tank is full and no weapon is
 * marked, which gives READY. The craft owns its weapons, items and vehicles, but its soldiers are
 * counted from the base's list.
 */
#include "Craft.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include "AlienBase.h"
#include "Base.h"
#include "Campaign.h"
#include "CraftWeapon.h"
#include "Engine/Language.h"
#include "ItemStock.h"
#include "MotionTable.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Soldier.h"
#include "TerrorSite.h"
#include "Ufo.h"
#include "Vehicle.h"
#include "Waypoint.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

const char *const Craft::READY = "STR_READY";
const char *const Craft::OUT = "STR_OUT";
const char *const Craft::REPAIRS = "STR_REPAIRS";
const char *const Craft::REARMING = "STR_REARMING";
const char *const Craft::REFUELLING = "STR_REFUELLING";

namespace
{

/// The first object of the list with that id, or none.
template <typename T>
T *findById(const std::vector<T *> &list, int id)
{
	for (T *object : list)
		if (object->getId() == id)
			return object;
	return nullptr;
}

/// A floor of a finite value, kept inside the range of an int.
int floorToInt(double value)
{
	// Written as a negated test so that NaN, which fails the comparison, lands here and gives 0;
	// converting it or an out-of-range double to int would be undefined.
	if (!(value > std::numeric_limits<int>::min()))
		return std::isnan(value) ? 0 : std::numeric_limits<int>::min();
	if (!(value < std::numeric_limits<int>::max()))
		return std::numeric_limits<int>::max();
	return int(std::floor(value));
}

}

Craft::Craft(const RuleCraft *rule, Base *base, int id)
	: _takeoff(0), _damage(0), _rule(rule), _base(base), _id(0), _fuel(0), _interceptionOrder(0),
	  _items(new ItemStock()), _status(READY), _lowFuel(false), _mission(false), _inBattlescape(false),
	  _inDogfight(false)
{
	if (id != 0)
		_id = id;
	_weapons.resize(std::max(0, _rule->getWeapons()), nullptr);
	if (_base)
	{
		_lon = _base->getLongitude();
		_lat = _base->getLatitude();
	}
}

Craft::~Craft()
{
	for (CraftWeapon *weapon : _weapons)
		delete weapon;
	delete _items;
	for (Vehicle *vehicle : _vehicles)
		delete vehicle;
}

void Craft::changeRules(const RuleCraft *rule)
{
	_rule = rule;
	for (CraftWeapon *weapon : _weapons)
		delete weapon;
	// The mounts must be reset to null here, as the old pointers were just deleted and the
	// destructor would delete them again. Fuel, damage and cargo stay as they were.
	_weapons.assign(std::max(0, _rule->getWeapons()), nullptr);
}

void Craft::load(const SaveNode &node, const Ruleset *rules, Campaign *campaign)
{
	MovingTarget::load(node);
	readKeyNotNegative(node, "id", _id);
	readKeyNotNegative(node, "fuel", _fuel);
	readKeyNotNegative(node, "damage", _damage);
	if (const SaveNode &weapons = node["weapons"])
	{
		size_t slot = 0;
		// slot advances even when an entry is skipped, so an empty or unknown weapon leaves its
		// own mount as it was and the later ones keep their places. Entries beyond the last mount
		// are ignored.
		for (const SaveNode *i = weapons.begin(); i != weapons.end() && slot < _weapons.size(); ++i, ++slot)
		{
			const std::string type = (*i)["type"].as<std::string>("0");
			const RuleCraftWeapon *rule = type == "0" ? nullptr : rules->getCraftWeapon(type);
			if (!rule)
				continue;
			auto weapon = std::make_unique<CraftWeapon>(rule, 0);
			weapon->load(*i);
			delete _weapons[slot];
			_weapons[slot] = weapon.release();
		}
	}
	if (const SaveNode &items = node["items"])
	{
		_items->load(items);
		const std::vector<std::string> &known = rules->getItemsList();
		// Unknown types are gathered first, as removing them inside the loop would change the
		// contents being walked.
		std::vector<std::string> unknown;
		for (const auto &entry : _items->getContents())
			if (std::find(known.begin(), known.end(), entry.first) == known.end())
				unknown.push_back(entry.first);
		for (const std::string &type : unknown)
			_items->removeItem(type, _items->getItem(type));
	}
	if (const SaveNode &vehicles = node["vehicles"])
	{
		for (const SaveNode *i = vehicles.begin(); i != vehicles.end(); ++i)
		{
			const RuleItem *rule = rules->getItem((*i)["type"].as<std::string>(""));
			if (!rule)
				continue;
			auto vehicle = std::make_unique<Vehicle>(rule, 0, 4);
			vehicle->load(*i);
			_vehicles.push_back(vehicle.release());
		}
	}
	static const char *const STATUSES[] = {READY, OUT, REPAIRS, REARMING, REFUELLING};
	readKeyOneOf(node, "status", _status, STATUSES);
	readKey(node, "lowFuel", _lowFuel);
	readKey(node, "mission", _mission);
	readKeyNotNegative(node, "interceptionOrder", _interceptionOrder);
	if (const SaveNode &name = node["name"])
		_name = Language::utf8ToWide(name.as<std::string>());
	// Needs the status read above, since setDestination() starts a take-off unless it is OUT. The
	// campaign's target lists must already be filled, or the id finds nothing and no destination
	// is set.
	if (const SaveNode &dest = node["dest"])
	{
		const std::string type = dest["type"].as<std::string>("");
		const int id = dest["id"].as<int>(0);
		Target *target = nullptr;
		if (type == "STR_BASE")
			target = _base;
		else if (campaign && type == "STR_UFO")
			target = findById(*campaign->getUfos(), id);
		else if (campaign && type == "STR_WAYPOINT")
			target = findById(*campaign->getWaypoints(), id);
		else if (campaign && type == "STR_TERROR_SITE")
			target = findById(*campaign->getTerrorSites(), id);
		else if (campaign && type == "STR_ALIEN_BASE")
			target = findById(*campaign->getAlienBases(), id);
		if (target)
			setDestination(target);
	}
	// Read after the destination, because setDestination() may just have set _takeoff to 60 and a
	// saved wait has to replace it.
	readKeyNotNegative(node, "takeoff", _takeoff);
	readKey(node, "inBattlescape", _inBattlescape);
	// setDestination() above may have given the craft speed again; a craft in battle must stand
	// still.
	if (_inBattlescape)
		setSpeed(0);
}

void Craft::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	saveKeys(out);
	writeKey(out, "type", _rule->getType());
	writeKey(out, "id", _id);
	writeKey(out, "fuel", _fuel);
	writeKey(out, "damage", _damage);
	if (!_weapons.empty())
	{
		beginKey(out, "weapons");
		out << YAML::BeginSeq;
		for (const CraftWeapon *weapon : _weapons)
		{
			// An empty slot keeps its place in the list.
			if (weapon)
				weapon->save(out);
			else
			{
				out << YAML::BeginMap;
				writeKey(out, "type", "0");
				out << YAML::EndMap;
			}
		}
		out << YAML::EndSeq;
	}
	beginKey(out, "items");
	_items->save(out);
	writeList(out, "vehicles", _vehicles, [&out](const Vehicle &vehicle) { vehicle.save(out); });
	writeKey(out, "status", _status);
	if (_lowFuel)
		writeKey(out, "lowFuel", _lowFuel);
	if (_mission)
		writeKey(out, "mission", _mission);
	if (_inBattlescape)
		writeKey(out, "inBattlescape", _inBattlescape);
	if (_interceptionOrder != 0)
		writeKey(out, "interceptionOrder", _interceptionOrder);
	if (_takeoff != 0)
		writeKey(out, "takeoff", _takeoff);
	if (!_name.empty())
		writeKey(out, "name", Language::wideToUtf8(_name));
	out << YAML::EndMap;
}

void Craft::saveId(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	Target::saveKeys(out);
	writeKey(out, "type", _rule->getType());
	writeKey(out, "id", _id);
	out << YAML::EndMap;
}

std::wstring Craft::getName(const Language *language) const
{
	if (!_name.empty())
		return _name;
	return language->lookup("STR_CRAFTNAME").withArg(language->lookup(_rule->getType())).withArg(_id).text();
}

// A craft not OUT begins a full wait of 60 steps at each call, even when the destination is null,
// so comeToRest() has to clear _takeoff afterwards.
void Craft::setDestination(Target *destination)
{
	if (_status != OUT)
		_takeoff = TAKEOFF_STEPS;
	// Without a destination the craft patrols, at half speed.
	setSpeed(destination ? _rule->getSpeedMax() : _rule->getSpeedMax() / 2);
	MovingTarget::setDestination(destination);
}

void Craft::launch(Target *destination, Campaign &campaign)
{
	auto *waypoint = dynamic_cast<Waypoint *>(destination);
	std::vector<Waypoint *> &waypoints = *campaign.getWaypoints();
	// Once numbered and listed, the waypoint can be found again by id when load() restores a
	// craft's destination.
	if (waypoint != nullptr && waypoint->getId() == 0
		&& std::find(waypoints.begin(), waypoints.end(), waypoint) == waypoints.end())
	{
		waypoint->setId(campaign.takeNextId("STR_WAYPOINT"));
		waypoints.push_back(waypoint);
	}
	// Before the status changes: from home the destination starts the take-off.
	setDestination(destination);
	_status = OUT;
	// If the largest order in use is 2, this craft takes 3. It keeps that number when redirected
	// in flight, and gives it up in comeToRest().
	if (_interceptionOrder == 0)
	{
		int largest = 0;
		for (const Base *base : *campaign.getBases())
			for (const Craft *craft : *base->getCrafts())
				largest = std::max(largest, craft->getInterceptionOrder());
		_interceptionOrder = largest + 1;
	}
}

// The order matters: checkup() ends the status OUT, so setDestination(nullptr) sets a new take-off
// wait and half speed, and both must be set to 0 after it.
bool Craft::comeToRest()
{
	if (_base && _destination == _base && isAtDestination())
	{
		_interceptionOrder = 0;
		checkup();
		setDestination(nullptr);
		setSpeed(0);
		_lowFuel = false;
		_mission = false;
		_takeoff = 0;
	}
	return true;
}

// Damage outranks rearming and rearming outranks refuelling, but short weapons are marked even on
// a damaged craft, so refuel() can still send it to rearm later.
void Craft::checkup()
{
	bool full = true;
	for (CraftWeapon *weapon : _weapons)
	{
		if (!weapon)
			continue;
		if (weapon->getAmmo() < weapon->getRules()->getAmmoMax())
		{
			weapon->setRearming(true);
			full = false;
		}
	}
	if (_damage > 0)
		_status = REPAIRS;
	else if (full)
		_status = REFUELLING;
	else
		_status = REARMING;
}

void Craft::refuel()
{
	_fuel = int(std::max<int64_t>(0, std::min<int64_t>(int64_t(_fuel) + _rule->getRefuelRate(), _rule->getFuelMax())));
	if (_fuel >= _rule->getFuelMax())
	{
		_status = READY;
		// A weapon still marked keeps a fully fuelled craft from being READY and sends it back to
		// rearm().
		for (const CraftWeapon *weapon : _weapons)
			if (weapon && weapon->isRearming())
				_status = REARMING;
	}
}

std::string Craft::rearm(const Ruleset *rules)
{
	CraftWeapon *weapon = nullptr;
	for (CraftWeapon *mounted : _weapons)
	{
		if (mounted && mounted->isRearming())
		{
			weapon = mounted;
			break;
		}
	}
	if (!weapon)
	{
		_status = REFUELLING;
		return "";
	}
	std::string missing;
	const std::string clip = weapon->getRules()->getClipItem();
	const int available = clip.empty() || !_base ? 0 : _base->getItems()->getItem(clip);
	if (clip.empty())
	{
		weapon->setAmmo(int(std::min<int64_t>(int64_t(weapon->getAmmo()) + weapon->getRules()->getRearmRate(),
			std::numeric_limits<int>::max())));
		if (weapon->getAmmo() >= weapon->getRules()->getAmmoMax())
			weapon->setRearming(false);
	}
	else if (available > 0)
	{
		const RuleItem *clipRule = rules->getItem(clip);
		const int used = weapon->rearm(available, clipRule ? clipRule->getClipSize() : 0);
		// Running short ends this weapon's rearming, partly filled; a mark left on would hold the
		// craft in rearming without clips.
		if (used > available)
		{
			missing = clip;
			weapon->setRearming(false);
		}
		_base->getItems()->removeItem(clip, used);
	}
	else
	{
		missing = clip;
		weapon->setRearming(false);
	}
	return missing;
}

int Craft::getFuelConsumption() const
{
	// A craft whose rule names a refuel item burns a flat 1; for others a speed of 2400 gives 24.
	if (!_rule->getRefuelItem().empty())
		return 1;
	return floorToInt(_speed / 100.0);
}

int Craft::getFuelLimit(const Base *base) const
{
	// A craft that stands still (its crew in battle) has no course to measure.
	const double stepLength = getSpeedRadian();
	if (!(stepLength > 0.0))
		return 0;
	// With an angle of 0.6, a step of 0.001 and a consumption of 24, the way takes 600 steps, or 5
	// times 120, and about 120 units of fuel.
	const double angle = greatCircleAngle(_lon, _lat, base->getLongitude(), base->getLatitude());
	// 120 steps of 5 seconds burn one consumption's worth of fuel.
	return floorToInt(getFuelConsumption() * angle / (stepLength * 120));
}

bool Craft::insideRadarRange(const Target *target) const
{
	if (_rule->getRadarRange() == 0)
		return false;
	// The range counts minutes of arc, turned into radians here: 600 is 10 degrees, or about
	// 0.175.
	return getDistance(target) <= _rule->getRadarRange() * (1.0 / 60.0) * (3.141592653589793 / 180.0);
}

int Craft::getFuelPercentage() const
{
	if (_rule->getFuelMax() == 0)
		return 0;
	// Rounded down, so 999 of 1000 gives 99, not 100.
	return floorToInt(double(_fuel) / _rule->getFuelMax() * 100);
}

int Craft::getDamagePercentage() const
{
	if (_rule->getDamageMax() == 0)
		return 0;
	return floorToInt(double(_damage) / _rule->getDamageMax() * 100);
}

int Craft::getNumSoldiers() const
{
	if (_rule->getSoldiers() == 0 || !_base)
		return 0;
	int total = 0;
	for (const Soldier *soldier : *_base->getSoldiers())
		if (soldier->getCraft() == this)
			++total;
	return total;
}

int Craft::getSpaceUsed() const
{
	int64_t total = getNumSoldiers();
	for (const Vehicle *vehicle : _vehicles)
		total += vehicle->getSize();
	return int(std::max<int64_t>(std::numeric_limits<int>::min(), std::min<int64_t>(total, std::numeric_limits<int>::max())));
}

int Craft::getVehicleCount(const std::string &vehicle) const
{
	int total = 0;
	for (const Vehicle *v : _vehicles)
		if (v->getRules()->getType() == vehicle)
			++total;
	return total;
}

std::string Craft::getAltitude() const
{
	// The cast gives null for no destination or another kind of target; a UFO on the ground also
	// falls through to the last line.
	if (const Ufo *ufo = dynamic_cast<const Ufo *>(_destination))
		if (ufo->getAltitude() != Ufo::GROUND)
			return ufo->getAltitude();
	return "STR_VERY_LOW";
}

void Craft::setFuel(int fuel)
{
	_fuel = std::max(0, std::min(fuel, _rule->getFuelMax()));
}

}
