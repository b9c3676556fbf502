#pragma once
#include <string>
#include <vector>
#include "MotionTable.h"
#include "MovingTarget.h"

namespace Orvane
{

class RuleCraft;
class Base;
class CraftWeapon;
class ItemStock;
class Vehicle;
class Ruleset;
class Campaign;

/// One of the player's aircraft, with its weapons, cargo and vehicles.
class Craft : public MovingTarget
{
public:
	/// Status words.
	static const char *const READY;
	static const char *const OUT;
	static const char *const REPAIRS;
	static const char *const REARMING;
	static const char *const REFUELLING;
	/// Steps a craft at home waits before it moves off.
	static constexpr int TAKEOFF_STEPS = 60;

	/// At the base's position, one empty slot per weapon mount; an id of 0 is left unset.
	Craft(const RuleCraft *rule, Base *base, int id);
	~Craft() override;
	Craft(const Craft &) = delete;
	Craft &operator=(const Craft &) = delete;

	/// Weapons, cargo and vehicles the rules lack are dropped, and so is a destination
	/// the campaign does not hold.
	void load(const SaveNode &node, const Ruleset *rules, Campaign *campaign);
	void save(YAML::Emitter &out) const;
	void saveId(YAML::Emitter &out) const override;
	std::wstring getName(const Language *language) const override;
	/// From home it waits for take-off; full speed toward a destination, half without.
	void setDestination(Target *destination) override;

	/// Sends the craft off toward the destination: a waypoint still numbered 0 is numbered
	/// and joins the campaign; a craft at home starts its take-off; a craft without an
	/// interception order takes the one after the largest of all the campaign's crafts.
	void launch(Target *destination, Campaign &campaign);
	/// Replaces the kind; mounted weapons are deleted and the mounts made empty.
	void changeRules(const RuleCraft *rule);
	/// The 5-second step: waits out take-off or moves, and comes to rest at its base; the
	/// move goes through the table when one is given. False when the craft is known not to
	/// stand at a destination (it has none, or took a step the table worked out).
	bool think(MotionTable *steps = nullptr)
	{
		// A negative wait from a damaged save counts as none.
		if (_takeoff > 0)
		{
			--_takeoff;
			return comeToRest();
		}
		// Most crafts are in their hangars: the step only keeps their speed vector at nothing.
		if (_destination == nullptr)
		{
			moveStep();
			return false;
		}
		if (MotionTable::moveStep(steps, *this))
			return false;
		return comeToRest();
	}
	/// On arrival at home: marks weapons to rearm and picks repairs, rearming or refuelling.
	void checkup();
	/// One refuelling step.
	void refuel();
	/// One rearming step of one weapon; returns the clip item the base lacks, or empty.
	std::string rearm(const Ruleset *rules);

	/// Fuel burned per 10 minutes out.
	int getFuelConsumption() const;
	/// Fuel needed to reach that base at the current speed; 0 while the craft stands still.
	int getFuelLimit(const Base *base) const;
	bool insideRadarRange(const Target *target) const;
	int getFuelPercentage() const;
	int getDamagePercentage() const;
	int getNumSoldiers() const;
	int getSpaceUsed() const;
	int getVehicleCount(const std::string &vehicle) const;
	/// The altitude of a flying UFO it chases, else "STR_VERY_LOW".
	std::string getAltitude() const;

	const RuleCraft *getRules() const { return _rule; }
	Base *getBase() const { return _base; }
	void setBase(Base *base) { _base = base; }
	int getId() const { return _id; }
	void setId(int id) { _id = id; }
	int getFuel() const { return _fuel; }
	/// Clamped to 0 and the rule's fuel capacity.
	void setFuel(int fuel);
	int getDamage() const { return _damage; }
	void setDamage(int damage) { _damage = damage; }
	int getInterceptionOrder() const { return _interceptionOrder; }
	void setInterceptionOrder(int order) { _interceptionOrder = order; }
	int getTakeoff() const { return _takeoff; }
	void setTakeoff(int takeoff) { _takeoff = takeoff; }
	std::string getStatus() const { return _status; }
	void setStatus(const std::string &status) { _status = status; }
	bool getLowFuel() const { return _lowFuel; }
	void setLowFuel(bool lowFuel) { _lowFuel = lowFuel; }
	bool getMissionComplete() const { return _mission; }
	void setMissionComplete(bool mission) { _mission = mission; }
	bool isInBattlescape() const { return _inBattlescape; }
	void setInBattlescape(bool inBattlescape) { _inBattlescape = inBattlescape; }
	bool isInDogfight() const { return _inDogfight; }
	void setInDogfight(bool inDogfight) { _inDogfight = inDogfight; }
	/// The player's name for it; empty for the generated one.
	const std::wstring &getCustomName() const { return _name; }
	void setName(const std::wstring &name) { _name = name; }
	/// One entry per mount; an empty mount holds none. Owned.
	std::vector<CraftWeapon *> *getWeapons() { return &_weapons; }
	const std::vector<CraftWeapon *> *getWeapons() const { return &_weapons; }
	ItemStock *getItems() { return _items; }
	const ItemStock *getItems() const { return _items; }
	/// Owned.
	std::vector<Vehicle *> *getVehicles() { return &_vehicles; }
	const std::vector<Vehicle *> *getVehicles() const { return &_vehicles; }

private:
	/// At its base, the craft comes to rest there. True but for that: it may stand at its
	/// destination.
	bool comeToRest();

	// What the clock's five-second step reads comes first, in the cache line after the mover's.
	int _takeoff, _damage;
	const RuleCraft *_rule;
	Base *_base;
	int _id, _fuel, _interceptionOrder;
	std::vector<CraftWeapon *> _weapons;
	ItemStock *_items;
	std::vector<Vehicle *> _vehicles;
	std::string _status;
	bool _lowFuel, _mission, _inBattlescape, _inDogfight;
	std::wstring _name;
};

}
