/*
 * Checks a craft from take-off to its return: speed and fuel, the repair, rearming and refuelling
 * cycle at home, radar, loading and saving. A craft's status steers much of this: setDestination
 * looks at it to decide between a take-off delay and an immediate turn, so the order of setStatus
 * and setDestination matters in each test. checkup picks the next stage of service and flags the
 * weapons that are short; rearm and refuel then advance it one step per call. Destinations are
 * saved as a kind and an id and looked up in the campaign when loading, so their targets have to
 * be in its lists first.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/AlienBase.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/ItemStock.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Vehicle.h"
#include "Campaign/Waypoint.h"
#include "SavedRecord.h"
#include "Engine/Language.h"
#include "GlobeRules.h"
#include "Rules/RuleCraft.h"

using namespace Orvane;

namespace
{
// Lists the keys in the order in which the map yields them, so a comparison covers the order of
// writing as well as the set of keys.
std::vector<std::string> keysOf(const YAML::Node &node)
{
	std::vector<std::string> keys;
	for (YAML::const_iterator i = node.begin(); i != node.end(); ++i)
		keys.push_back(i->first.as<std::string>());
	return keys;
}

// The tests pick crafts by position, which is one less than the id: at(2) is the patroller with id
// 3.
const char *const HANGAR = "{lon: 0.5, lat: 0.1, crafts: [{type: INTERCEPTOR, id: 1}, {type: TRANSPORT, id: 2}, "
						   "{type: PATROLLER, id: 3}, {type: GLIDER, id: 4}]}";
}

TEST_F(GlobeRules, ACraftAtHomeWaitsSixtyStepsBeforeItMoves)
{
	Base *home = addBase(HANGAR);
	Craft *craft = home->getCrafts()->at(0);
	Waypoint there;
	there.setLongitude(1.0);
	// The destination is set before the status changes to OUT. The other way round, the craft
	// would count as airborne and get no take-off delay.
	craft->setDestination(&there);
	craft->setStatus(Craft::OUT);
	EXPECT_EQ(craft->getTakeoff(), 60);
	// The speed is already set while the craft still waits; the take-off counter alone holds it in
	// place.
	EXPECT_EQ(craft->getSpeed(), 2100);
	for (int step = 0; step < 60; ++step)
		craft->think();
	// Sixty steps use up the counter without any movement; the sixty-first is the first to change
	// the position.
	EXPECT_DOUBLE_EQ(craft->getLongitude(), 0.5);
	craft->think();
	EXPECT_GT(craft->getLongitude(), 0.5);

	// Already out, it turns at once.
	Waypoint other;
	other.setLongitude(0.2);
	craft->setDestination(&other);
	EXPECT_EQ(craft->getTakeoff(), 0);
}

TEST_F(GlobeRules, APatrollingCraftFliesAtHalfSpeed)
{
	Base *home = addBase(HANGAR);
	Craft *craft = home->getCrafts()->at(2);
	// A null destination means patrol here, and the call itself sets the lower speed.
	craft->setDestination(nullptr);
	EXPECT_EQ(craft->getSpeed(), 500);
}

TEST_F(GlobeRules, FuelUseFollowsTheSpeedUnlessTheCraftBurnsAnItem)
{
	Base *home = addBase(HANGAR);
	Craft *interceptor = home->getCrafts()->at(0);
	Craft *transport = home->getCrafts()->at(1);
	const struct
	{
		// Whole-number division by 100: 99 burns 0, 199 burns 1 and 2100 burns 21.
		int speed, burned;
	} cases[] = {{0, 0}, {99, 0}, {100, 1}, {199, 1}, {2100, 21}};
	for (const auto &c : cases)
	{
		interceptor->setSpeed(c.speed);
		transport->setSpeed(c.speed);
		EXPECT_EQ(interceptor->getFuelConsumption(), c.burned) << c.speed;
		// A craft burning an item uses one unit per step at any speed, even standing still.
		EXPECT_EQ(transport->getFuelConsumption(), 1) << c.speed;
	}
}

TEST_F(GlobeRules, FuelLimitIsTheFuelForTheWayHome)
{
	Base *home = addBase(HANGAR);
	Craft *craft = home->getCrafts()->at(0);
	craft->setSpeed(2100);
	// At its base the distance is 0, so no fuel has to be held back.
	EXPECT_EQ(craft->getFuelLimit(home), 0);
	craft->setLongitude(0.5 + 0.3);
	const double angle = Target::greatCircleAngle(0.8, 0.1, 0.5, 0.1);
	// The angle over the distance covered in 120 movement steps gives the number of fuel steps,
	// and each burns 2100 / 100 = 21. The product is rounded down once at the end, not per step.
	EXPECT_EQ(craft->getFuelLimit(home), int(std::floor(21 * angle / (craft->getSpeedRadian() * 120))));
	EXPECT_GT(craft->getFuelLimit(home), 0);
	// A craft standing still, with or without a fuel item, has a defined limit.
	craft->setSpeed(0);
	// The formula would divide by a speed of 0. This craft also burns 0, giving 0 / 0, while the
	// transport burns 1 and would give infinity; neither can be converted to an int, so both need
	// the early 0.
	EXPECT_EQ(craft->getFuelLimit(home), 0);
	Craft *transport = home->getCrafts()->at(1);
	transport->setLongitude(0.8);
	transport->setSpeed(0);
	EXPECT_EQ(transport->getFuelLimit(home), 0);
}

TEST_F(GlobeRules, ArrivingHomeTheCraftGoesThroughRepairsRearmingAndRefuelling)
{
	Base *home = addBase(HANGAR);
	Craft *craft = home->getCrafts()->at(0);
	// Damage leads to repairs, a weapon short of rounds to rearming, and with neither the craft
	// goes on to refuelling.
	craft->checkup();
	EXPECT_EQ(craft->getStatus(), Craft::REFUELLING);

	craft->setDamage(1);
	craft->checkup();
	EXPECT_EQ(craft->getStatus(), Craft::REPAIRS);
	// The hourly repair brings it to rearming; with no weapon to rearm it moves on.
	craft->setDamage(0);
	craft->setStatus(Craft::REARMING);
	EXPECT_EQ(craft->rearm(rules.get()), "");
	EXPECT_EQ(craft->getStatus(), Craft::REFUELLING);

	(*craft->getWeapons())[0] = new CraftWeapon(rules->getCraftWeapon("LASER"), 40);
	(*craft->getWeapons())[1] = new CraftWeapon(rules->getCraftWeapon("LASER"), 100);
	// checkup compares each weapon with its full load: 40 of 100 is flagged, 100 of 100 is not.
	craft->checkup();
	EXPECT_EQ(craft->getStatus(), Craft::REARMING);
	EXPECT_TRUE((*craft->getWeapons())[0]->isRearming());
	EXPECT_FALSE((*craft->getWeapons())[1]->isRearming());
	// A weapon without clips gains its rate of rounds per step.
	EXPECT_EQ(craft->rearm(rules.get()), "");
	// The step adds 50 rounds, 40 to 90. The next would reach 140 but stops at the full 100 and
	// clears the flag.
	EXPECT_EQ((*craft->getWeapons())[0]->getAmmo(), 90);
	EXPECT_EQ(craft->rearm(rules.get()), "");
	EXPECT_EQ((*craft->getWeapons())[0]->getAmmo(), 100);
	EXPECT_FALSE((*craft->getWeapons())[0]->isRearming());
	// Filling the last weapon does not move the craft on by itself; it takes one more call, which
	// finds nothing flagged, to change the status.
	EXPECT_EQ(craft->rearm(rules.get()), "");
	EXPECT_EQ(craft->getStatus(), Craft::REFUELLING);
}

TEST_F(GlobeRules, RefuellingFillsUpAndThenReadiesOrRearms)
{
	Base *home = addBase(HANGAR);
	Craft *patroller = home->getCrafts()->at(2);
	patroller->setFuel(45);
	patroller->setStatus(Craft::REFUELLING);
	patroller->refuel();
	EXPECT_EQ(patroller->getFuel(), 50);
	// A full tank with no weapon waiting makes the craft ready.
	EXPECT_EQ(patroller->getStatus(), Craft::READY);

	Craft *interceptor = home->getCrafts()->at(0);
	auto *weapon = new CraftWeapon(rules->getCraftWeapon("LASER"), 0);
	// The flag is set by hand because checkup is not called here. refuel looks at the flag, not at
	// the rounds, when it chooses the next status.
	weapon->setRearming(true);
	(*interceptor->getWeapons())[1] = weapon;
	interceptor->setFuel(990);
	interceptor->refuel();
	EXPECT_EQ(interceptor->getFuel(), 1000);
	EXPECT_EQ(interceptor->getStatus(), Craft::REARMING);
	// Fuel below zero is held at 0, so a step that burns more than is left can't make it negative.
	interceptor->setFuel(-5);
	EXPECT_EQ(interceptor->getFuel(), 0);
}

TEST_F(GlobeRules, RearmingTakesClipsFromTheStores)
{
	// Inserting at size - 1 places the new key just before the closing brace, which keeps the text
	// one valid map.
	Base *home = addBase(std::string(HANGAR).insert(std::string(HANGAR).size() - 1, ", items: {CANNON_ROUNDS: 5}"));
	Craft *craft = home->getCrafts()->at(0);
	auto *cannon = new CraftWeapon(rules->getCraftWeapon("CANNON"), 0);
	(*craft->getWeapons())[0] = cannon;
	craft->checkup();
	EXPECT_EQ(craft->rearm(rules.get()), "");
	// One clip holds 25 rounds and a step loads 25, so each call takes one clip: 5, 4, 3. At 50
	// rounds this cannon is full.
	EXPECT_EQ(cannon->getAmmo(), 25);
	EXPECT_EQ(home->getItems()->getItem("CANNON_ROUNDS"), 4);
	EXPECT_EQ(craft->rearm(rules.get()), "");
	EXPECT_EQ(cannon->getAmmo(), 50);
	EXPECT_FALSE(cannon->isRearming());
	EXPECT_EQ(home->getItems()->getItem("CANNON_ROUNDS"), 3);

	// Fewer clips than a step needs: the rounds of those there, all of them taken.
	auto *fast = new CraftWeapon(rules->getCraftWeapon("CANNON_FAST"), 0);
	(*craft->getWeapons())[1] = fast;
	// Leaves one clip of the three.
	home->getItems()->removeItem("CANNON_ROUNDS", 2);
	craft->checkup();
	// The returned item name reports the shortage; an empty string means that the step was
	// supplied. The flag is cleared although the weapon is not full, so a lack of clips can't hold
	// the craft in rearming for good.
	EXPECT_EQ(craft->rearm(rules.get()), "CANNON_ROUNDS");
	EXPECT_EQ(fast->getAmmo(), 25);
	EXPECT_FALSE(fast->isRearming());
	EXPECT_EQ(home->getItems()->getItem("CANNON_ROUNDS"), 0);

	// None there at all.
	fast->setAmmo(0);
	// The failed step cleared the flag, so checkup has to set it again before rearm will try this
	// weapon.
	craft->checkup();
	EXPECT_EQ(craft->rearm(rules.get()), "CANNON_ROUNDS");
	EXPECT_EQ(fast->getAmmo(), 0);
	EXPECT_FALSE(fast->isRearming());
}

TEST_F(GlobeRules, ACraftReachingItsBaseComesToRest)
{
	Base *home = addBase(HANGAR);
	Craft *craft = home->getCrafts()->at(0);
	// Set before the destination, so the craft flies at once instead of waiting through a
	// take-off.
	craft->setStatus(Craft::OUT);
	// Close enough for a single step to reach the base.
	craft->setLongitude(0.5 + 1e-4);
	craft->setLowFuel(true);
	craft->setMissionComplete(true);
	craft->setInterceptionOrder(2);
	craft->setDestination(home);
	craft->think();
	EXPECT_EQ(craft->getDestination(), nullptr);
	EXPECT_EQ(craft->getSpeed(), 0);
	EXPECT_EQ(craft->getTakeoff(), 0);
	EXPECT_EQ(craft->getInterceptionOrder(), 0);
	EXPECT_FALSE(craft->getLowFuel());
	EXPECT_FALSE(craft->getMissionComplete());
	// Arrival leads straight into service: undamaged and without weapons, the craft goes to
	// refuelling.
	EXPECT_EQ(craft->getStatus(), Craft::REFUELLING);
	// A target keeps a list of the crafts heading for it; arriving has to take the craft off that
	// list as well as clear its destination.
	EXPECT_TRUE(home->getFollowers()->empty());
}

TEST_F(GlobeRules, CraftSavesItsKeysInOrderAndLoadsThemBack)
{
	Base *home = addBase(HANGAR);
	Craft *craft = home->getCrafts()->at(1);
	craft->getItems()->addItem("CRATE", 2);
	craft->getVehicles()->push_back(new Vehicle(rules->getItem("TANK"), 3, 4));
	craft->setStatus(Craft::OUT);
	craft->setLowFuel(true);
	craft->setInterceptionOrder(3);
	craft->setName(L"Faucon \u00e9");
	// The waypoint has to be in the campaign with an id of its own, since the record names it by
	// kind and id and loading searches for that pair.
	campaign->getWaypoints()->push_back(new Waypoint());
	campaign->getWaypoints()->back()->setId(1);
	campaign->getWaypoints()->back()->setLongitude(1.5);
	craft->setDestination(campaign->getWaypoints()->back());
	// Set last, because setDestination chooses the take-off value itself and would overwrite the
	// 7.
	craft->setTakeoff(7);
	const YAML::Node node = savedRecord(*craft);
	EXPECT_EQ(keysOf(node), (std::vector<std::string>{"lon", "lat", "dest", "speedLon", "speedLat", "speedRadian", "speed",
								"type", "id", "fuel", "damage", "items", "vehicles", "status", "lowFuel",
								"interceptionOrder", "takeoff", "name"}));

	// Starts with id 0, so the 2 checked below can only come from the record.
	Craft copy(rules->getCraft("TRANSPORT"), home, 0);
	// Passing through text rather than handing over the node also tests how the values are
	// written, the accented name among them.
	copy.load(YAML::Load(YAML::Dump(node)), rules.get(), campaign.get());
	EXPECT_EQ(copy.getId(), 2);
	EXPECT_EQ(copy.getDestination(), campaign->getWaypoints()->back());
	EXPECT_EQ(copy.getTakeoff(), 7);
	EXPECT_EQ(copy.getSpeed(), 760);
	EXPECT_EQ(copy.getStatus(), Craft::OUT);
	EXPECT_TRUE(copy.getLowFuel());
	EXPECT_EQ(copy.getInterceptionOrder(), 3);
	EXPECT_EQ(copy.getCustomName(), L"Faucon \u00e9");
	EXPECT_EQ(copy.getItems()->getItem("CRATE"), 2);
	ASSERT_EQ(copy.getVehicles()->size(), 1u);
	EXPECT_EQ(copy.getVehicles()->at(0)->getAmmo(), 3);
	EXPECT_EQ(copy.getVehicleCount("TANK"), 1);

	// Mounts come first: a craft with no mounts writes no weapons, one with two writes both.
	Craft *interceptor = home->getCrafts()->at(0);
	(*interceptor->getWeapons())[1] = new CraftWeapon(rules->getCraftWeapon("CANNON"), 12);
	const YAML::Node armed = savedRecord(*interceptor);
	ASSERT_EQ(armed["weapons"].size(), 2u);
	// An empty mount is written as type "0" to hold its place, so that the cannon returns to the
	// second mount when loaded.
	EXPECT_EQ(armed["weapons"][0]["type"].as<std::string>(), "0");
	EXPECT_EQ(armed["weapons"][1]["ammo"].as<int>(), 12);
}

TEST_F(GlobeRules, LoadingDropsWhatTheRulesLack)
{
	Base *home = addBase(HANGAR);
	Craft craft(rules->getCraft("INTERCEPTOR"), home, 0);
	// Weapons are placed by their position in the list: the unknown second entry does not let the
	// third move up. Items and vehicles have no fixed places, so unknown ones are simply left out.
	craft.load(YAML::Load("{weapons: [{type: CANNON, ammo: 5}, {type: PHASER}, {type: LASER, ammo: 7}],"
						  " items: {CRATE: 1, GHOST: 4}, vehicles: [{type: TANK, ammo: 2}, {type: HOVER}]}"),
		rules.get(), campaign.get());
	ASSERT_NE((*craft.getWeapons())[0], nullptr);
	EXPECT_EQ((*craft.getWeapons())[0]->getAmmo(), 5);
	// An unknown weapon leaves its slot empty; a third entry has no mount.
	EXPECT_EQ((*craft.getWeapons())[1], nullptr);
	EXPECT_EQ(craft.getItems()->getItem("GHOST"), 0);
	EXPECT_EQ(craft.getItems()->getItem("CRATE"), 1);
	ASSERT_EQ(craft.getVehicles()->size(), 1u);
	// The record gives no size for the tank, so loading works it out from the rules.
	EXPECT_EQ(craft.getVehicles()->at(0)->getSize(), 4);
	EXPECT_THROW(craft.load(YAML::Load("{fuel: lots}"), rules.get(), campaign.get()), YAML::Exception);
}

TEST_F(GlobeRules, DestinationsAreFoundByKindAndId)
{
	// All targets share id 4, so a lookup that ignored the kind would return the wrong object. The
	// last two cases, a missing id and an unknown kind, leave the craft without a destination.
	Base *home = addBase(HANGAR);
	auto *ufo = new Ufo(rules->getUfo("SCOUT"));
	ufo->setId(4);
	campaign->getUfos()->push_back(ufo);
	auto *site = new TerrorSite();
	site->setId(4);
	campaign->getTerrorSites()->push_back(site);
	auto *alienBase = new AlienBase();
	alienBase->setId(4);
	campaign->getAlienBases()->push_back(alienBase);
	auto *waypoint = new Waypoint();
	waypoint->setId(4);
	campaign->getWaypoints()->push_back(waypoint);
	const struct
	{
		const char *type;
		int id;
		Target *found;
	} cases[] = {{"STR_UFO", 4, ufo}, {"STR_TERROR_SITE", 4, site}, {"STR_ALIEN_BASE", 4, alienBase},
		{"STR_WAYPOINT", 4, waypoint}, {"STR_BASE", 0, home}, {"STR_UFO", 5, nullptr}, {"STR_MOON", 4, nullptr}};
	for (const auto &c : cases)
	{
		// A new craft for each case, so that a destination found earlier can't hide a failed
		// lookup.
		Craft craft(rules->getCraft("INTERCEPTOR"), home, 1);
		YAML::Node node;
		node["dest"]["type"] = c.type;
		node["dest"]["id"] = c.id;
		craft.load(node, rules.get(), campaign.get());
		EXPECT_EQ(craft.getDestination(), c.found) << c.type << " " << c.id;
	}
	// A crew in battle does not move.
	Craft craft(rules->getCraft("INTERCEPTOR"), home, 1);
	craft.load(YAML::Load("{dest: {type: STR_UFO, id: 4}, inBattlescape: true}"), rules.get(), campaign.get());
	EXPECT_EQ(craft.getSpeed(), 0);
	EXPECT_EQ(craft.getSpeedRadian(), 0.0);
}

TEST_F(GlobeRules, SoldiersAboardAndSpaceUsed)
{
	// Both crafts have id 1, since ids are counted per craft type. A soldier's craft is matched by
	// type and id together; by id alone the third soldier would count as aboard the transport.
	Base *home = addBase("{crafts: [{type: TRANSPORT, id: 1}, {type: INTERCEPTOR, id: 1}],"
						 " soldiers: [{id: 1, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, craft: {type: TRANSPORT, id: 1}}, {id: 2, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, craft: {type: TRANSPORT, id: 1}},"
						 " {id: 3, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, craft: {type: INTERCEPTOR, id: 1}}, {id: 4, name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC, }]}");
	Craft *transport = home->getCrafts()->at(0);
	Craft *interceptor = home->getCrafts()->at(1);
	EXPECT_EQ(transport->getNumSoldiers(), 2);
	// A craft without seats carries nobody, whatever the soldiers say.
	EXPECT_EQ(interceptor->getNumSoldiers(), 0);
	transport->getVehicles()->push_back(new Vehicle(rules->getItem("TANK"), 0, 4));
	// Two soldiers take one place each and the tank takes 4, which makes 6.
	EXPECT_EQ(transport->getSpaceUsed(), 6);
}

TEST_F(GlobeRules, RadarReachesItsRangeInNauticalMiles)
{
	Base *home = addBase(HANGAR);
	Craft *interceptor = home->getCrafts()->at(0);
	Craft *glider = home->getCrafts()->at(3);
	Waypoint near, far, same;
	// One degree of a great circle is 60 nautical miles. At latitude 0.1 the gaps of 9.9 and 10.1
	// degrees of longitude shrink to about 9.85 and 10.05 degrees of arc, or 591 and 603 miles,
	// just on either side of the range.
	near.setLongitude(0.5 + degrees(9.9));
	near.setLatitude(0.1);
	far.setLongitude(0.5 + degrees(10.1));
	far.setLatitude(0.1);
	same.setLongitude(0.5);
	same.setLatitude(0.1);
	EXPECT_TRUE(interceptor->insideRadarRange(&near));
	EXPECT_FALSE(interceptor->insideRadarRange(&far));
	EXPECT_TRUE(interceptor->insideRadarRange(&same));
	// Without a radar even a target at distance 0 is not seen; a bare comparison of distance and
	// range would let it through.
	EXPECT_FALSE(glider->insideRadarRange(&same));
}

TEST_F(GlobeRules, PercentagesAndAltitude)
{
	Base *home = addBase(HANGAR);
	Craft *craft = home->getCrafts()->at(0);
	craft->setFuel(333);
	craft->setDamage(200);
	// Percentages are cut to whole numbers: 333 of 1000 units of fuel is 33.3 and gives 33.
	EXPECT_EQ(craft->getFuelPercentage(), 33);
	EXPECT_EQ(craft->getDamagePercentage(), 25);
	Craft *glider = home->getCrafts()->at(3);
	glider->setDamage(5);
	EXPECT_EQ(glider->getFuelPercentage(), 0);
	EXPECT_EQ(glider->getDamagePercentage(), 0);

	// With no destination the craft reports the lowest flying height. Chasing a UFO, it takes over
	// the UFO's height, except on the ground, where it stays at the lowest height instead of
	// landing.
	EXPECT_EQ(craft->getAltitude(), "STR_VERY_LOW");
	auto *ufo = new Ufo(rules->getUfo("SCOUT"));
	campaign->getUfos()->push_back(ufo);
	ufo->setAltitude("STR_VERY_HIGH");
	craft->setDestination(ufo);
	EXPECT_EQ(craft->getAltitude(), "STR_VERY_HIGH");
	ufo->setAltitude(Ufo::GROUND);
	EXPECT_EQ(craft->getAltitude(), "STR_VERY_LOW");
}

TEST_F(GlobeRules, GeneratedNameAndNewRules)
{
	Language language;
	language.loadFile(data.write("Language/en-US.yml",
						  "en-US:\n"
						  "  STR_CRAFTNAME: \"{0}-{1}\"\n"
						  "  INTERCEPTOR: \"Hawk\"\n"),
		nullptr);
	Base *home = addBase(HANGAR);
	Craft *craft = home->getCrafts()->at(0);
	// The generated name fills {0} with the translated craft type and {1} with the id. A name set
	// by hand takes precedence over it.
	EXPECT_EQ(craft->getName(&language), L"Hawk-1");
	craft->setName(L"Swift");
	EXPECT_EQ(craft->getName(&language), L"Swift");

	(*craft->getWeapons())[0] = new CraftWeapon(rules->getCraftWeapon("CANNON"), 1);
	craft->changeRules(rules->getCraft("TRANSPORT"));
	// The number of mounts follows the new rules. The transport has none, so the mounted cannon
	// goes too.
	EXPECT_TRUE(craft->getWeapons()->empty());
	EXPECT_EQ(craft->getRules()->getType(), "TRANSPORT");
}
