/*
 * Checks what all places on the globe have in common: how their angles are normalised, how they
 * are saved and referred to, how they are named, and what happens to their followers when they
 * vanish. Angles are in radians. The setters bring them into range while load takes them
 * unchanged, so the two ways in are tested apart. Setting a latitude can also change the
 * longitude, which makes the order of the setter calls matter.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <yaml-cpp/yaml.h>
#include "Campaign/AlienBase.h"
#include "Campaign/Craft.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "SavedRecord.h"
#include "Engine/Language.h"
#include "GlobeRules.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{
// The expected angles are built from this value, so it needs the full precision of a double to
// pass the exact comparisons below.
const double PI = 3.141592653589793;

std::vector<std::string> keysOf(const YAML::Node &node)
{
	std::vector<std::string> keys;
	for (YAML::const_iterator i = node.begin(); i != node.end(); ++i)
		keys.push_back(i->first.as<std::string>());
	return keys;
}
}

TEST(Target, LongitudeWrapsIntoOneTurn)
{
	const struct
	{
		// Results lie from 0 up to but not including a full turn, so exactly one turn becomes 0.
		// An input of 13 takes two turns off: 13 less 12.566 is about 0.434.
		double in, out;
	} cases[] = {{-0.5, 2 * PI - 0.5}, {2 * PI, 0.0}, {13.0, 13.0 - 4 * PI}, {1.0, 1.0}, {0.0, 0.0}};
	for (const auto &c : cases)
	{
		Waypoint point;
		point.setLongitude(c.in);
		EXPECT_NEAR(point.getLongitude(), c.out, 1e-12) << c.in;
	}
	// Values no loop of turns could bring home must not stall it.
	for (double wild : {double(NAN), double(INFINITY), -double(INFINITY), 1e300, -1e300})
	{
		Waypoint point;
		point.setLongitude(wild);
		// Comparisons with NaN are false, so these two checks also prove that a NaN put in does
		// not come out again.
		EXPECT_GE(point.getLongitude(), 0.0) << wild;
		EXPECT_LT(point.getLongitude(), 2 * PI) << wild;
	}
}

TEST(Target, CrossingAPoleComesOutOnTheFarSide)
{
	Waypoint north;
	// The longitude goes first, because setting a latitude beyond the pole adds half a turn to
	// whatever longitude is there. Set afterwards, it would overwrite that shift.
	north.setLongitude(1.0);
	north.setLatitude(1.8);
	// The pole lies at about 1.571, so 1.8 is 0.229 past it and comes back to 1.342 on the other
	// side.
	EXPECT_DOUBLE_EQ(north.getLatitude(), PI - 1.8);
	EXPECT_DOUBLE_EQ(north.getLongitude(), 1.0 + PI);

	Waypoint south;
	south.setLongitude(1.0);
	south.setLatitude(-1.8);
	EXPECT_DOUBLE_EQ(south.getLatitude(), -PI + 1.8);
	EXPECT_DOUBLE_EQ(south.getLongitude(), 1.0 + PI);

	Waypoint pole;
	pole.setLongitude(1.0);
	// Exactly on the pole is not past it, so both angles stay as they were.
	pole.setLatitude(PI / 2);
	EXPECT_DOUBLE_EQ(pole.getLatitude(), PI / 2);
	EXPECT_DOUBLE_EQ(pole.getLongitude(), 1.0);
}

TEST(Target, LoadTakesAnglesAsTheyStandAndKeepsAbsentKeys)
{
	Waypoint point;
	point.setLatitude(0.25);
	// A longitude of 7.5 is more than a full turn, and the setter would wrap it. The latitude has
	// no key here and keeps the value set before.
	point.load(YAML::Load("{lon: 7.5, id: 4}"));
	EXPECT_DOUBLE_EQ(point.getLongitude(), 7.5);
	EXPECT_DOUBLE_EQ(point.getLatitude(), 0.25);
	EXPECT_EQ(point.getId(), 4);
	EXPECT_THROW(point.load(YAML::Load("{lat: north}")), YAML::Exception);
}

TEST(Target, PlainTargetsSaveTheirKeysInOrder)
{
	TerrorSite quiet;
	quiet.setId(3);
	quiet.setRace("STR_VORRIN");
	// The race is written even when it is empty, as the busy site below shows, while a time of
	// zero and flags that are false leave no key.
	EXPECT_EQ(keysOf(savedRecord(quiet)), (std::vector<std::string>{"lon", "lat", "id", "race"}));

	TerrorSite busy;
	busy.setSecondsRemaining(3600);
	busy.setInBattlescape(true);
	EXPECT_EQ(keysOf(savedRecord(busy)), (std::vector<std::string>{"lon", "lat", "id", "secondsRemaining", "race", "inBattlescape"}));

	AlienBase base;
	base.setId(2);
	base.setRace("STR_PALID");
	EXPECT_EQ(keysOf(savedRecord(base)), (std::vector<std::string>{"lon", "lat", "id", "race"}));
	base.setDiscovered(true);
	base.setInBattlescape(true);
	EXPECT_EQ(keysOf(savedRecord(base)), (std::vector<std::string>{"lon", "lat", "id", "race", "inBattlescape", "discovered"}));

	AlienBase copy;
	// Goes through text, so the values are read back as a saved game would give them.
	copy.load(YAML::Load(YAML::Dump(savedRecord(base))));
	EXPECT_EQ(copy.getId(), 2);
	EXPECT_EQ(copy.getRace(), "STR_PALID");
	EXPECT_TRUE(copy.isDiscovered());
	EXPECT_TRUE(copy.isInBattlescape());

	TerrorSite site;
	site.load(YAML::Load(YAML::Dump(savedRecord(busy))));
	EXPECT_EQ(site.getSecondsRemaining(), 3600u);
	EXPECT_TRUE(site.isInBattlescape());
}

TEST(Target, SavedReferencesNameTheKindAndId)
{
	Waypoint point;
	point.setId(5);
	TerrorSite site;
	site.setId(6);
	AlienBase base;
	base.setId(7);
	const struct
	{
		const Target *target;
		const char *type;
		int id;
	} cases[] = {{&point, "STR_WAYPOINT", 5}, {&site, "STR_TERROR_SITE", 6}, {&base, "STR_ALIEN_BASE", 7}};
	for (const auto &c : cases)
	{
		// The call goes through a Target reference, so the type word has to come from the object
		// itself. A reference holds the position as well as the type and id.
		const YAML::Node ref = savedId(*c.target);
		EXPECT_EQ(keysOf(ref), (std::vector<std::string>{"lon", "lat", "type", "id"}));
		EXPECT_EQ(ref["type"].as<std::string>(), c.type);
		EXPECT_EQ(ref["id"].as<int>(), c.id);
	}
}

TEST(Target, NamesCarryTheirNumber)
{
	TempDir dir;
	Language language;
	// The name keys differ from the type words in saved references: a waypoint is STR_WAY_POINT_
	// here but STR_WAYPOINT there, and the terror site has no closing underscore. Changing one set
	// must not change the other.
	language.loadFile(dir.write("Language/en-US.yml",
						  "en-US:\n"
						  "  STR_WAY_POINT_: \"Waypoint-{0}\"\n"
						  "  STR_TERROR_SITE: \"Terror site-{0}\"\n"
						  "  STR_ALIEN_BASE_: \"Alien base-{0}\"\n"),
		nullptr);
	Waypoint point;
	point.setId(5);
	TerrorSite site;
	site.setId(6);
	AlienBase base;
	base.setId(7);
	EXPECT_EQ(point.getName(&language), L"Waypoint-5");
	EXPECT_EQ(site.getName(&language), L"Terror site-6");
	EXPECT_EQ(base.getName(&language), L"Alien base-7");
}

TEST_F(GlobeRules, DestroyingATargetSendsEveryFollowingCraftHome)
{
	Base *home = addBase("{lon: 0.5, lat: 0.1, crafts: [{type: INTERCEPTOR, id: 1}, {type: TRANSPORT, id: 1}]}");
	Craft *first = home->getCrafts()->at(0);
	Craft *second = home->getCrafts()->at(1);
	// Held by a unique_ptr so that the test can destroy it while its followers are still alive.
	auto base = std::make_unique<AlienBase>();
	base->setLongitude(0.6);
	first->setDestination(base.get());
	second->setDestination(base.get());
	// A UFO on its way there is not sent anywhere, but must not keep a pointer to it.
	Ufo ufo(rules->getUfo("SCOUT"));
	// The qualified call runs the MovingTarget version directly, whatever Ufo does in its own
	// setDestination. It still enters the UFO among the followers, which makes three.
	ufo.MovingTarget::setDestination(base.get());
	ASSERT_EQ(base->getFollowers()->size(), 3u);

	base.reset();
	EXPECT_EQ(first->getDestination(), home);
	EXPECT_EQ(second->getDestination(), home);
	// The craft now count as followers of their home base, so the new destination was properly
	// registered and not just stored.
	EXPECT_EQ(home->getFollowers()->size(), 2u);
	EXPECT_EQ(ufo.getDestination(), nullptr);
}
