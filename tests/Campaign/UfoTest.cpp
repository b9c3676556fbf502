/*
 * Checks the state of a UFO and the ways it changes: by damage, by altitude, by its course, by
 * time and by loading. Status is mostly a consequence, set anew by setDamage and setAltitude, so
 * whichever of the two ran last decides it. The course is worked out from position, destination
 * and speed, and the heading word comes from that course. The later tests cover ownership: a UFO
 * deletes its own waypoints, but other targets and its mission are merely referred to.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/AlienMission.h"
#include "Campaign/Craft.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "SavedRecord.h"
#include "Engine/Exception.h"
#include "Engine/Language.h"
#include "GlobeRules.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleUfo.h"
#include "Rules/RuleUfoTrajectory.h"

using namespace Orvane;

namespace
{
// The rule is returned on the heap because a Ufo keeps using the rule it was given. Each test
// holds it in a variable declared before the UFO, so it is destroyed after it.
std::unique_ptr<RuleUfo> ufoRule(const std::string &yaml)
{
	auto rule = std::make_unique<RuleUfo>("UFO");
	rule->load(YAML::Load(yaml), nullptr);
	return rule;
}

std::vector<std::string> keysOf(const YAML::Node &node)
{
	std::vector<std::string> keys;
	for (YAML::const_iterator i = node.begin(); i != node.end(); ++i)
		keys.push_back(i->first.as<std::string>());
	return keys;
}
}

TEST(Ufo, DamageBringsItDownAtHalfAndDestroysItAtTheMaximum)
{
	const struct
	{
		// Half of the maximum is taken as a whole number: 51 gives 25, so 25 already brings the
		// UFO down and 24 does not. Damage above the maximum is stored as given, 80 of 50, while a
		// negative amount is stored as 0.
		int damageMax, damage, status, stored;
	} cases[] = {{50, 24, Ufo::FLYING, 24}, {50, 25, Ufo::CRASHED, 25}, {50, 49, Ufo::CRASHED, 49},
		{50, 50, Ufo::DESTROYED, 50}, {50, 80, Ufo::DESTROYED, 80}, {51, 25, Ufo::CRASHED, 25}, {51, 24, Ufo::FLYING, 24},
		{50, -7, Ufo::FLYING, 0}};
	for (const auto &c : cases)
	{
		auto rule = ufoRule("{damageMax: " + std::to_string(c.damageMax) + "}");
		Ufo ufo(rule.get());
		ufo.setDamage(c.damage);
		EXPECT_EQ(ufo.getStatus(), c.status) << c.damageMax << " " << c.damage;
		EXPECT_EQ(ufo.getDamage(), c.stored) << c.damageMax << " " << c.damage;
	}
}

TEST(Ufo, LandingWithMoreThanHalfDamageIsACrash)
{
	auto rule = ufoRule("{damageMax: 50}");
	Ufo ufo(rule.get());
	ufo.setDamage(25);
	// The 25 points have just made the UFO crashed, yet touching the ground makes it landed. Here
	// the damage must be more than half, so 25 of 50 is a landing and 26 is a crash.
	ufo.setAltitude(Ufo::GROUND);
	EXPECT_EQ(ufo.getStatus(), Ufo::LANDED);
	ufo.setDamage(26);
	ufo.setAltitude(Ufo::GROUND);
	EXPECT_EQ(ufo.getStatus(), Ufo::CRASHED);
	// Leaving the ground makes it fly again whatever the damage, which is still 26 here.
	ufo.setAltitude("STR_LOW_UC");
	EXPECT_EQ(ufo.getStatus(), Ufo::FLYING);
	EXPECT_EQ(ufo.getAltitude(), "STR_LOW_UC");
}

TEST(Ufo, HeadingWordFollowsTheCourse)
{
	auto rule = ufoRule("{speedMax: 1000}");
	const struct
	{
		// Latitude grows towards the south, so a negative dLat means north. The last two rows lie
		// off the axes: 0.01 east and 0.03 north is about 72 degrees, past the bound at 67.5, so
		// it counts as north.
		double dLon, dLat;
		const char *word;
	} cases[] = {{0, -0.01, "STR_NORTH"}, {0, 0.01, "STR_SOUTH"}, {0.01, 0, "STR_EAST"}, {-0.01, 0, "STR_WEST"},
		{0.01, -0.01, "STR_NORTH_EAST"}, {0.01, 0.01, "STR_SOUTH_EAST"}, {-0.01, 0.01, "STR_SOUTH_WEST"},
		{-0.01, -0.01, "STR_NORTH_WEST"}, {0.01, -0.03, "STR_NORTH"}, {0.03, 0.005, "STR_EAST"}};
	for (const auto &c : cases)
	{
		Ufo ufo(rule.get());
		ufo.setLongitude(1.0);
		ufo.setSpeed(1000);
		auto *there = new Waypoint();
		there->setLongitude(1.0 + c.dLon);
		there->setLatitude(c.dLat);
		// Comes last, because it works out the course and the heading word from the position and
		// speed the UFO has at this moment.
		ufo.setDestination(there);
		EXPECT_EQ(ufo.getDirection(), c.word) << c.dLon << " " << c.dLat;
	}
	Ufo still(rule.get());
	// The word is north until a course has been worked out. Setting a speed without a destination
	// does that and finds no movement, which gives STR_NONE_UC.
	EXPECT_EQ(still.getDirection(), "STR_NORTH");
	still.setSpeed(1000);
	EXPECT_EQ(still.getDirection(), "STR_NONE_UC");
}

TEST(Ufo, HeadingWordsAreThoseOfTheCoursesAngleRightUpToTheBounds)
{
	// The angle as the rules state it: degrees from atan2, tested in their order.
	auto byAngle = [](double x, double y) -> std::string {
		const double theta = std::atan2(y, x) * 180.0 / 3.141592653589793;
		if (theta > -22.5 && theta < 22.5)
			return "STR_EAST";
		if (theta > -67.5 && theta < -22.5)
			return "STR_SOUTH_EAST";
		if (theta > -112.5 && theta < -67.5)
			return "STR_SOUTH";
		if (theta > -157.5 && theta < -112.5)
			return "STR_SOUTH_WEST";
		if (theta < -157.5 || theta > 157.5)
			return "STR_WEST";
		if (theta > 112.5 && theta < 157.5)
			return "STR_NORTH_WEST";
		if (theta > 67.5 && theta < 112.5)
			return "STR_NORTH";
		// Both ends of each range above are excluded, so north-east takes its own eighth and also
		// any angle that falls exactly on a bound, even one on the far side of the circle.
		return "STR_NORTH_EAST";
	};
	auto rule = ufoRule("{speedMax: 1000}");
	Ufo ufo(rule.get());
	ufo.setSpeed(1000);
	// The UFO owns its waypoint.
	auto *there = new Waypoint();
	ufo.setDestination(there);
	int checked = 0;
	// The bounds run from -337.5 to 292.5 degrees in steps of 45, so the circle is covered twice.
	for (int bound = -8; bound < 8; ++bound)
	{
		// Around each eighth's bound, from a good way off to the last bits of the angle.
		for (double off : {-0.3, -1e-3, -1e-7, -1e-9, -1e-11, -1e-14, 0.0, 1e-14, 1e-11, 1e-9, 1e-7, 1e-3, 0.3})
		{
			// The offsets are in radians. The largest, 0.3, is about 17 degrees, less than half of
			// an eighth, so the course stays in one of the two eighths beside the bound.
			const double angle = (22.5 + 45.0 * bound) * 3.141592653589793 / 180.0 + off;
			ufo.setLongitude(1.0);
			ufo.setLatitude(0.0);
			there->setLongitude(1.0 + 0.001 * std::cos(angle));
			there->setLatitude(-0.001 * std::sin(angle));
			// Moving the waypoint does not tell the UFO, so the course has to be worked out again
			// by hand before the heading is read.
			ufo.calculateSpeed();
			// The expected word comes from the speeds the UFO really has, not from the angle aimed
			// at, since rounding can move the course across a bound at the smallest offsets. The
			// latitude speed is negated because latitude grows southwards while the angle is
			// measured towards the north.
			EXPECT_EQ(ufo.getDirection(), byAngle(ufo.getSpeedLon(), -ufo.getSpeedLat())) << angle;
			++checked;
		}
	}
	// Confirms that all 208 directions were visited.
	EXPECT_EQ(checked, 16 * 13);
}

TEST(Ufo, VisibilityBySizeAndAltitude)
{
	const struct
	{
		const char *size, *altitude;
		// On the ground the smallest and the largest size both give -30, so size does not count
		// there. At STR_HIGH_UC it does: 0 for medium and 30 for very large.
		int visibility;
	} cases[] = {{"STR_VERY_SMALL", "STR_VERY_HIGH", -40}, {"STR_VERY_LARGE", "STR_GROUND", -30},
		{"STR_VERY_SMALL", "STR_GROUND", -30}, {"STR_LARGE", "STR_VERY_LOW", -5}, {"STR_SMALL", "STR_LOW_UC", -25},
		{"STR_MEDIUM_UC", "STR_HIGH_UC", 0}, {"STR_VERY_LARGE", "STR_HIGH_UC", 30}, {"STR_HUGE", "STR_LOW_UC", -10},
		{"STR_LARGE", "STR_ORBIT", 0}};
	for (const auto &c : cases)
	{
		auto rule = ufoRule(std::string("{size: ") + c.size + "}");
		Ufo ufo(rule.get());
		ufo.setAltitude(c.altitude);
		EXPECT_EQ(ufo.getVisibility(), c.visibility) << c.size << " " << c.altitude;
	}
}

TEST(Ufo, AGroundTimeThatIsNoMultipleOfFiveStillEnds)
{
	auto rule = ufoRule("{damageMax: 50}");
	Ufo ufo(rule.get());
	ufo.setAltitude(Ufo::GROUND);
	// Two hundred steps of five leave 2 seconds, and step 201 must end at 0. The counter is
	// unsigned, so taking 5 from 2 would wrap to a huge number and the ground time would not end.
	ufo.setSecondsRemaining(1002);
	int steps = 0;
	// The limit on steps turns an endless countdown into a failed check instead of a hanging test.
	while (ufo.getSecondsRemaining() != 0 && steps < 1000)
	{
		ufo.advanceFiveSeconds();
		++steps;
	}
	EXPECT_EQ(steps, 201);
	ufo.advanceFiveSeconds();
	EXPECT_EQ(ufo.getSecondsRemaining(), 0u);
}

TEST(Ufo, FiveSecondStepByStatus)
{
	auto rule = ufoRule("{damageMax: 50, speedMax: 1000}");
	Ufo flying(rule.get());
	flying.setSpeed(1000);
	auto *there = new Waypoint();
	// Close enough to be reached within one step, so the UFO must stop at the waypoint and not fly
	// past it.
	there->setLongitude(0.0001);
	flying.setDestination(there);
	flying.advanceFiveSeconds();
	EXPECT_TRUE(flying.isAtDestination());
	EXPECT_EQ(flying.getSpeed(), 0);

	Ufo wreck(rule.get());
	wreck.setDamage(30);
	// Damage of 30 out of 50 makes it a crash site, and the step by itself marks a crash site as
	// detected.
	wreck.advanceFiveSeconds();
	EXPECT_TRUE(wreck.getDetected());

	Ufo gone(rule.get());
	gone.setDamage(50);
	gone.setSpeed(1000);
	// A destroyed UFO takes no part in the step: it is not marked as detected and stays at
	// longitude 0.
	gone.advanceFiveSeconds();
	EXPECT_FALSE(gone.getDetected());
	EXPECT_EQ(gone.getLongitude(), 0.0);
}

TEST(Ufo, NameByStatus)
{
	TempDir dir;
	Language language;
	language.loadFile(dir.write("Language/en-US.yml",
						  "en-US:\n"
						  "  STR_UFO_: \"UFO-{0}\"\n"
						  "  STR_LANDING_SITE_: \"Landing site-{0}\"\n"
						  "  STR_CRASH_SITE_: \"Crash site-{0}\"\n"),
		nullptr);
	auto rule = ufoRule("{damageMax: 50}");
	Ufo ufo(rule.get());
	// Three different numbers, so each name shows which of them it used.
	ufo.setId(1);
	ufo.setLandId(2);
	ufo.setCrashId(3);
	const struct
	{
		int status;
		const wchar_t *name;
	} cases[] = {{Ufo::FLYING, L"UFO-1"}, {Ufo::LANDED, L"Landing site-2"}, {Ufo::CRASHED, L"Crash site-3"},
		{Ufo::DESTROYED, L"UFO-1"}, {7, L""}};
	for (const auto &c : cases)
	{
		// Sets the status directly, so no damage or altitude is needed. A destroyed UFO goes by
		// its flight number, and a status outside the known ones gives an empty name.
		ufo.setStatus(c.status);
		EXPECT_EQ(ufo.getName(&language), c.name) << c.status;
	}
}

TEST(Ufo, SavesOneSiteNumberAndLeavesTheMissionOutOfAThrowAwayCampaign)
{
	auto rule = ufoRule("{type: SCOUT, damageMax: 50}");
	Ufo ufo(rule.get());
	ufo.setCrashId(3);
	ufo.setLandId(2);
	ufo.setDetected(true);
	ufo.setSecondsRemaining(10);
	// Both site numbers are set, but just crashId is written, as it comes before landId. The
	// second argument marks the throw-away campaign, whose record has neither mission nor
	// trajectory keys.
	EXPECT_EQ(keysOf(savedRecord(ufo, true)), (std::vector<std::string>{"lon", "lat", "speedLon", "speedLat", "speedRadian",
										   "speed", "type", "id", "crashId", "damage", "altitude", "direction",
										   "status", "detected", "secondsRemaining"}));
	// With no crash number left, the landing number set earlier is the one to be saved.
	ufo.setCrashId(0);
	const YAML::Node full = savedRecord(ufo, false);
	EXPECT_EQ(full["landId"].as<int>(), 2);
	EXPECT_TRUE(full["trajectoryPoint"]);
	const YAML::Node ref = savedId(ufo);
	EXPECT_EQ(ref["type"].as<std::string>(), "STR_UFO");
}

TEST_F(GlobeRules, UfoLoadFindsItsMissionAndMakesItsOwnWaypoint)
{
	auto *mission = new AlienMission(rules->getAlienMission("STR_ALIEN_RESEARCH"));
	mission->setId(7);
	// Load looks the mission up by its id in the campaign, so it has to be there beforehand.
	campaign->getAlienMissions().push_back(mission);

	Ufo ufo(rules->getUfo("SCOUT"));
	ufo.load(YAML::Load("{lon: 1.0, lat: 0.2, dest: {lon: 1.5, lat: 0.1, type: STR_WAYPOINT, id: 0}, speed: 1000,"
						" altitude: STR_LOW_UC, mission: 7, trajectory: P_LAND, trajectoryPoint: 1, damage: 3}"),
		rules.get(), campaign.get());
	EXPECT_EQ(ufo.getMission(), mission);
	EXPECT_EQ(ufo.getTrajectory(), rules->getUfoTrajectory("P_LAND"));
	EXPECT_EQ(ufo.getTrajectoryPoint(), 1u);
	// The saved waypoint belongs to no list, so load makes a new one at the saved position instead
	// of searching for it.
	ASSERT_NE(ufo.getDestination(), nullptr);
	EXPECT_DOUBLE_EQ(ufo.getDestination()->getLongitude(), 1.5);
	EXPECT_EQ(ufo.getStatus(), Ufo::FLYING);
	// Loading leaves the mission's count alone.
	EXPECT_EQ(mission->getLiveUfos(), 0u);

	// Without a saved destination it has arrived where it stands.
	Ufo parked(rules->getUfo("SCOUT"));
	parked.load(YAML::Load("{lon: 2.0, lat: 0.3, mission: 7, altitude: STR_GROUND, trajectory: NOWHERE}"), rules.get(),
		campaign.get());
	EXPECT_TRUE(parked.isAtDestination());
	EXPECT_EQ(parked.getStatus(), Ufo::LANDED);
	// A trajectory unknown to the rules becomes null and does not fail the load, unlike an unknown
	// mission.
	EXPECT_EQ(parked.getTrajectory(), nullptr);
}

TEST_F(GlobeRules, UfoStatusIsDerivedWhenTheSaveHasNone)
{
	const struct
	{
		const char *yaml;
		int status;
	} cases[] = {{"{damage: 50}", Ufo::DESTROYED}, {"{damage: 25}", Ufo::CRASHED},
		{"{damage: 1, altitude: STR_GROUND}", Ufo::LANDED}, {"{damage: 1}", Ufo::FLYING},
		{"{damage: 50, status: 1}", Ufo::LANDED}};
	for (const auto &c : cases)
	{
		Ufo ufo(rules->getUfo("SCOUT"));
		// Marks the campaign as a throw-away one, so that records without a mission key can be
		// loaded.
		campaign->setMonthsPassed(-1);
		ufo.load(YAML::Load(c.yaml), rules.get(), campaign.get());
		EXPECT_EQ(ufo.getStatus(), c.status) << c.yaml;
	}
}

TEST_F(GlobeRules, AUfoOfAnUnknownMissionFailsTheLoad)
{
	Ufo ufo(rules->getUfo("SCOUT"));
	try
	{
		ufo.load(YAML::Load("{mission: 3}"), rules.get(), campaign.get());
		// Reached just when load did not throw; without it the test would pass without having
		// checked anything.
		FAIL() << "no exception";
	}
	catch (const Exception &e)
	{
		EXPECT_STREQ(e.what(), "Unknown mission, save file is corrupt.");
	}
	Ufo missing(rules->getUfo("SCOUT"));
	// A missing key fails in the YAML conversion, so it gives a different exception type from an
	// id that matches no mission.
	EXPECT_THROW(missing.load(YAML::Load("{lon: 1}"), rules.get(), campaign.get()), YAML::Exception);
	// A throw-away campaign's UFOs have no mission.
	campaign->setMonthsPassed(-1);
	Ufo free(rules->getUfo("SCOUT"));
	EXPECT_NO_THROW(free.load(YAML::Load("{mission: 3, inBattlescape: true, speed: 900}"), rules.get(), campaign.get()));
	EXPECT_EQ(free.getMission(), nullptr);
	// A UFO in a battle is loaded standing still: the saved speed of 900 is overridden by
	// inBattlescape.
	EXPECT_EQ(free.getSpeed(), 0);
}

TEST_F(GlobeRules, AGoneUfoSendsItsChasersHomeAndLeavesItsMission)
{
	Base *home = addBase("{lon: 0.5, crafts: [{type: INTERCEPTOR, id: 1}, {type: TRANSPORT, id: 1}]}");
	// Declared before the UFOs, so it outlives them. They reach into their mission when they are
	// destroyed.
	AlienMission mission(rules->getAlienMission("STR_ALIEN_RESEARCH"));
	mission.load(YAML::Load("{liveUfos: 1}"), campaign.get());
	auto ufo = std::make_unique<Ufo>(rules->getUfo("SCOUT"));
	// Does not raise the count of live UFOs: it was loaded as 1, and destroying this one UFO
	// brings it to 0. Whoever adds a UFO to a mission has to count it.
	ufo->setMission(&mission);
	ufo->setDestination(new Waypoint());
	for (Craft *craft : *home->getCrafts())
		craft->setDestination(ufo.get());
	ufo.reset();
	for (Craft *craft : *home->getCrafts())
		EXPECT_EQ(craft->getDestination(), home);
	EXPECT_EQ(mission.getLiveUfos(), 0u);

	// A count that is already 0 stays there.
	Ufo other(rules->getUfo("SCOUT"));
	other.setMission(&mission);
	{
		Ufo last(rules->getUfo("SCOUT"));
		last.setMission(&mission);
	}
	// The count was already 0 when the inner UFO was destroyed. Going below would wrap an unsigned
	// number round to a huge one.
	EXPECT_EQ(mission.getLiveUfos(), 0u);
	// Detaches this UFO first, so its own destruction has no mission to count down.
	other.setMission(nullptr);
}

TEST_F(GlobeRules, AUfoDeletesTheWaypointItLeavesButNotABase)
{
	Base *home = addBase("{lon: 0.5}");
	Ufo ufo(rules->getUfo("SCOUT"));
	auto *first = new Waypoint();
	ufo.setDestination(first);
	// The same waypoint again is kept.
	ufo.setDestination(first);
	// Deleting the old destination without comparing it with the new one would leave this pointer
	// dangling.
	EXPECT_EQ(ufo.getDestination(), first);
	ufo.setDestination(home);
	// The UFO has deleted its waypoint by now and is listed at the base as a follower.
	EXPECT_EQ(*home->getFollowers(), (std::vector<Target *>{&ufo}));
	ufo.setDestination(nullptr);
	// The base is still there to be asked, so leaving it just removed the UFO from its followers.
	EXPECT_TRUE(home->getFollowers()->empty());
}
