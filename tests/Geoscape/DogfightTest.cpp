/*
 * Flies a Talon against a single Skiff and checks distances, timers, scores, sounds and the way a
 * fight closes. The fixture builds a campaign with the UFO in it; talon() puts a craft right on
 * the UFO, and fight() joins the two in a Dogfight that reads its time from the fixture's clock.
 * Tests then move the fight on by hand: step() carries out movement and outcome, tick() lets the
 * timers react to the clock, and advanceAnimation() wears the time-out down. Fights within one
 * test share the UFO and the campaign, so tests that loop first put back what an earlier pass
 * changed.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <yaml-cpp/yaml.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>
#include "Campaign/AlienMission.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftProjectile.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/GlobeQueries.h"
#include "Campaign/Region.h"
#include "Campaign/Ufo.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Geoscape/Dogfight.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleUfo.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"

// Air fights of the base rule set's Talon against its Skiff, on a clock of the test's own.

using namespace Orvane;

namespace
{

// Gives the same answer for every coordinate, so a test picks land or sea with one flag and needs
// no globe.
struct FixedLand : GlobeQueries
{
	bool land = true;
	bool isPointOverLand(double, double) const override { return land; }
};

// Notes the sounds a fight asks for, in order and with repeats, so that tests can search or
// compare them.
struct Sounds : Dogfight::Listener
{
	std::vector<int> played;
	void playSound(int index) override { played.push_back(index); }
};

// Positions are in radians: 13.4 * DEG is about 0.234.
constexpr double DEG = 3.141592653589793 / 180;

struct DogfightTest : ::testing::Test
{
	TempDir temp;
	// These are read while the fixture is constructed, before SetUp changes the globals, and
	// TearDown writes them back.
	std::string oldData = Options::dataFolder, oldLog = Logger::logFilePath();
	std::vector<std::string> oldSearch = Options::searchFolders;
	uint64_t oldSeed = RNG::getSeed();
	std::unique_ptr<Ruleset> rules;
	std::unique_ptr<Campaign> campaign;
	FixedLand land;
	// Borrowed from the campaign, like ufo below: not deleted here and not to be used once
	// TearDown has reset the campaign.
	Base *base = nullptr;
	Ufo *ufo = nullptr;
	// The clock of the fights. It stands still until a test adds to it; tests that only call
	// step() leave it at 1000.
	uint32_t now = 1000;

	void SetUp() override
	{
		Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
		Options::searchFolders.clear();
		Logger::logFilePath() = temp.path() + "run.log";
		rules = std::make_unique<Ruleset>();
		// A failure here makes the test body be skipped, so the tests may count on having their
		// rules.
		ASSERT_TRUE(rules->loadRulesets({"Keru1Ruleset"}).empty());
		rules->sortLists();
		// Seeded before newSave(), so that whatever the new campaign draws at random comes out the
		// same in each test.
		RNG::setSeed(424242);
		campaign.reset(rules->newSave());
		base = campaign->getBases()->front();
		// Berlin: inside a region and a country of the base rule set.
		base->setLongitude(13.4 * DEG);
		// North is negative: 52.5 degrees north becomes -52.5.
		base->setLatitude(-52.5 * DEG);
		// One month with a score of 0. The score checks read back(), which needs a list that is
		// not empty.
		for (Country *c : *campaign->getCountries())
			c->getActivityKeru().assign(1, 0);
		for (Region *r : *campaign->getRegions())
			r->getActivityKeru().assign(1, 0);
		ufo = new Ufo(rules->getUfo("STR_SKIFF"));
		ufo->setId(1);
		ufo->setLongitude(14.0 * DEG);
		ufo->setLatitude(-52.0 * DEG);
		ufo->setSpeed(1000);
		campaign->getUfos()->push_back(ufo);
	}
	void TearDown() override
	{
		// The campaign's craft and UFO were made from rules of the rule set, so the campaign has
		// to go first.
		campaign.reset();
		rules.reset();
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
		Logger::logFilePath() = oldLog;
		RNG::setSeed(oldSeed);
	}

	/// A Talon of the base with a missile pod and a cannon, chasing the UFO.
	Craft *talon(int missiles = 6, int rounds = 200)
	{
		// The id comes from the count before the craft is added: with one craft at the base it is
		// 51, then 52. Several Talons in a test thus get different ids, which matters where a kill
		// is credited by craft id.
		auto *craft = new Craft(rules->getCraft("STR_TALON"), base, static_cast<int>(base->getCrafts()->size()) + 50);
		base->getCrafts()->push_back(craft);
		(*craft->getWeapons())[0] = new CraftWeapon(rules->getCraftWeapon("STR_LANCE_MISSILE_POD"), missiles);
		(*craft->getWeapons())[1] = new CraftWeapon(rules->getCraftWeapon("STR_RAPTOR_CANNON"), rounds);
		craft->setLongitude(ufo->getLongitude());
		craft->setLatitude(ufo->getLatitude());
		craft->setTakeoff(0);
		craft->setStatus(Craft::OUT);
		craft->setDestination(ufo);
		craft->setFuel(1000);
		return craft;
	}
	/// The campaign's first mission kind, in the region of the first base.
	AlienMission *startMission()
	{
		// Used without a null check. That holds because the point is fixed at Berlin and does not
		// follow the base, which the retaliation test moves out to sea.
		const Region *region = campaign->findRegionAt(13.4 * DEG, -52.5 * DEG);
		return AlienMission::start(*campaign, *rules, *rules->getAlienMission(rules->getAlienMissionList().front()),
			region->getRules()->getType(), rules->getAlienRacesList().front(), 600);
	}
	std::unique_ptr<Dogfight> fight(Craft *craft, int number = 1)
	{
		// The lambda reads now afresh at each call, so adding to now moves the time of all fights
		// in the test. It holds this, so a fight must not outlive the fixture.
		auto f = std::make_unique<Dogfight>(*campaign, *rules, land, *craft, *ufo, [this] { return now; }, 20);
		f->setInterceptionNumber(number);
		// The number doubles as the count: window 2 is told that there are two.
		f->setInterceptionsCount(number);
		return f;
	}
};

TEST_F(DogfightTest, StandoffApproachAndFallingBack)
{
	Craft *craft = talon();
	auto f = fight(craft);
	EXPECT_TRUE(craft->isInDogfight());
	EXPECT_EQ(f->getDistance(), 640);
	f->step();
	EXPECT_EQ(f->getDistance(), 638);
	// Closing in takes 2 per step, so 560 is reached 40 steps after 640 and the steps left over
	// change nothing.
	for (int i = 0; i < 60; ++i)
		f->step();
	EXPECT_EQ(f->getDistance(), 560);
	EXPECT_TRUE(f->getShots().empty()) << "nothing fires in standoff";
	// Start distance, then the distances after each of two steps toward 560.
	const std::vector<std::tuple<int, int, int>> cases = {{561, 559, 560}, {500, 504, 508}, {558, 560, 560}, {556, 560, 560}};
	// Closing in takes the full 2 even when 1 is left, so 561 goes to 559. Falling back gains 4
	// but stops at 560, so 559 gains only 1 and 556 lands exactly.
	for (const auto &[start, first, second] : cases)
	{
		SCOPED_TRACE(start);
		f->setDistance(start);
		f->step();
		EXPECT_EQ(f->getDistance(), first);
		f->step();
		EXPECT_EQ(f->getDistance(), second);
	}
	// The fight was never closed, so it is its destruction that has to clear the craft's flag.
	f.reset();
	EXPECT_FALSE(craft->isInDogfight());
}

// The result is not capped at 100: an accuracy of 70 becomes 140 for the largest class.
TEST_F(DogfightTest, HitChanceBySizeClass)
{
	EXPECT_EQ(Dogfight::hitChance(0, 70), 56);
	EXPECT_EQ(Dogfight::hitChance(2, 70), 70);
	EXPECT_EQ(Dogfight::hitChance(4, 70), 140);
	const std::vector<std::pair<std::string, int>> sizes = {{"STR_VERY_SMALL", 0}, {"STR_SMALL", 1}, {"STR_MEDIUM_UC", 2},
		{"STR_LARGE", 3}, {"STR_VERY_LARGE", 4}, {"", 4}};
	for (const auto &[word, size] : sizes)
		EXPECT_EQ(Dogfight::sizeClass(word), size) << word;
}

// The first step opens the distance by 4. At that rate 20 steps lead from 560 to 640 and the 21st
// closes the fight at 644; the limit of 100 only guards against an endless loop.
TEST_F(DogfightTest, FasterUfoEscapesAndTheCraftFollows)
{
	Craft *craft = talon();
	auto f = fight(craft);
	f->setDistance(560);
	f->startUfoBreakOff();
	EXPECT_EQ(ufo->getSpeed(), ufo->getRules()->getSpeedMax());
	f->step();
	EXPECT_TRUE(f->isUfoBreakingOff());
	EXPECT_EQ(f->getStatus(), "STR_UFO_OUTRUNNING_INTERCEPTOR");
	EXPECT_EQ(f->getDistance(), 564);
	EXPECT_TRUE(f->isEnding());
	int steps = 1;
	while (!f->isClosed() && steps < 100)
	{
		f->step();
		++steps;
	}
	ASSERT_TRUE(f->isClosed());
	EXPECT_EQ(f->getDistance(), 644);
	EXPECT_EQ(craft->getDestination(), ufo);
	EXPECT_FALSE(craft->isInDogfight());
}

// With one missile and no cannon rounds the craft closes in to 360, fires its only shot, and then
// has its target distance set back to 560.
TEST_F(DogfightTest, DryWeaponsInCautiousModeFallBack)
{
	Craft *craft = talon(1, 0);
	auto f = fight(craft);
	f->selectMode(Dogfight::CAUTIOUS);
	EXPECT_EQ(f->getStatus(), "STR_CAUTIOUS_ATTACK");
	EXPECT_EQ(f->getTargetDistance(), 45 * 8);
	bool fired = false;
	// The fight starts at 640 and passes 560 on its way in, so that distance alone cannot end the
	// loop. The flag stays set once a shot was seen, because the list of shots empties again.
	for (int i = 0; i < 400 && !(fired && f->getShots().empty() && f->getDistance() == 560); ++i)
	{
		f->step();
		fired = fired || !f->getShots().empty();
	}
	EXPECT_TRUE(fired);
	EXPECT_EQ(craft->getWeapons()->at(0)->getAmmo(), 0);
	EXPECT_EQ(f->getTargetDistance(), 560);
	EXPECT_EQ(f->getDistance(), 560);
	EXPECT_FALSE(f->getWeaponTimer(1).isRunning());
}

TEST_F(DogfightTest, DownedUfoOverLandOrSea)
{
	for (bool overLand : {true, false})
	{
		SCOPED_TRACE(overLand);
		land.land = overLand;
		Craft *craft = talon();
		ufo->setStatus(Ufo::FLYING);
		ufo->setCrashId(0);
		ufo->setSecondsRemaining(0);
		ufo->setAltitude("STR_HIGH_UC");
		auto f = fight(craft);
		ufo->setDamage(76);
		ufo->setShotDownByCraftId(craft->getId());
		// Takes a number itself, so the crash site of this fight must get the very next one,
		// whatever was given out before.
		const int crashIds = campaign->takeNextId("STR_CRASH_SITE");
		// Scores add up over both passes, so only the gain from this point on is compared.
		const int before = campaign->getCountries()->empty() ? 0 : [&] {
			int sum = 0;
			for (Country *c : *campaign->getCountries())
				sum += c->getActivityKeru().back();
			return sum;
		}();
		f->step();
		EXPECT_TRUE(f->isEnding());
		const int timeout = f->getTimeout();
		EXPECT_EQ(timeout, 80);
		if (overLand)
		{
			EXPECT_EQ(ufo->getStatus(), Ufo::CRASHED);
			EXPECT_GE(ufo->getSecondsRemaining(), 24u * 3600);
			EXPECT_LE(ufo->getSecondsRemaining(), 96u * 3600);
			EXPECT_EQ(ufo->getCrashId(), crashIds + 1);
			EXPECT_FALSE(f->isUfoDestroyed());
		}
		else
		{
			EXPECT_EQ(ufo->getStatus(), Ufo::DESTROYED);
			EXPECT_TRUE(f->isUfoDestroyed());
			EXPECT_EQ(ufo->getCrashId(), 0);
		}
		int after = 0;
		for (Country *c : *campaign->getCountries())
			after += c->getActivityKeru().back();
		EXPECT_EQ(after - before, 75) << "the score of a crashed Skiff, once";
		// Running the time out closes the fight; the outcome is not applied again meanwhile.
		for (int i = 0; i < 80; ++i)
			f->advanceAnimation();
		// Each call above takes 1 off the time-out of 80, so this is the first step with none
		// left.
		f->step();
		EXPECT_TRUE(f->isClosed());
		int closing = 0;
		for (Country *c : *campaign->getCountries())
			closing += c->getActivityKeru().back();
		EXPECT_EQ(closing, after);
		// The casts give the conditional one type, as Ufo * and Base * have none in common. On
		// land the craft still heads for the wreck; over the sea it goes home.
		EXPECT_EQ(craft->getDestination(), overLand ? static_cast<Target *>(ufo) : static_cast<Target *>(base));
	}
}

// With shots in the air when the UFO goes down, the fight may need more steps before it ends. None
// of them may delay the mission, hand out a crash number or lengthen the time-out again.
TEST_F(DogfightTest, MissileInFlightDoesNotRepeatTheOutcome)
{
	Craft *craft = talon();
	auto f = fight(craft);
	f->setDistance(300);
	f->selectMode(Dogfight::AGGRESSIVE);
	f->step(); // the pod and the cannon fire at once
	ASSERT_FALSE(f->getShots().empty());
	AlienMission *mission = startMission();
	ufo->setMission(mission);
	const uint32_t countdown = mission->getSpawnCountdown();
	ufo->setDamage(76);
	ufo->setShotDownByCraftId(craft->getId());
	const int timeoutBefore = f->getTimeout();
	f->step();
	const uint32_t delayed = mission->getSpawnCountdown();
	// The loss puts the countdown up by 400 to 448 times 30, that is by 12000 to 13440.
	EXPECT_GE(delayed, countdown + 400u * 30);
	EXPECT_LE(delayed, countdown + 448u * 30);
	const int crash = ufo->getCrashId();
	const int timeout = f->getTimeout();
	EXPECT_GT(timeout, timeoutBefore);
	for (int i = 0; i < 5 && !f->isEnding(); ++i)
		f->step();
	EXPECT_EQ(mission->getSpawnCountdown(), delayed);
	EXPECT_EQ(ufo->getCrashId(), crash);
	EXPECT_LE(f->getTimeout(), timeout);
	ufo->setMission(nullptr);
}

// 75 is the edge: the UFO's status is CRASHED already, yet the fight takes it as down only from
// 76. The status alone therefore does not tell that a fight is won.
TEST_F(DogfightTest, HalfDamageIsCrashedButNotDown)
{
	Craft *craft = talon();
	auto f = fight(craft);
	ufo->setDamage(75);
	EXPECT_EQ(ufo->getStatus(), Ufo::CRASHED);
	EXPECT_FALSE(f->isUfoDown());
	f->step();
	EXPECT_FALSE(f->isEnding());
	EXPECT_EQ(ufo->getCrashId(), 0);
}

// getShootingAt() holds the number of the window the UFO fires at, 0 for none. The first window in
// range to step claims it, so the order of steps matters: b gets its turn only after a, moved out
// to 300, has let go in a step of its own.
TEST_F(DogfightTest, TwoWindowsShareTheUfoFire)
{
	Craft *first = talon(), *second = talon();
	auto a = fight(first, 1), b = fight(second, 2);
	a->setDistance(100);
	b->setDistance(100);
	a->step();
	b->step();
	EXPECT_EQ(ufo->getShootingAt(), 1);
	EXPECT_TRUE(a->getUfoFireTimer().isRunning());
	EXPECT_FALSE(b->getUfoFireTimer().isRunning());
	a->setDistance(300);
	a->step();
	EXPECT_EQ(ufo->getShootingAt(), 0);
	b->step();
	EXPECT_EQ(ufo->getShootingAt(), 2);
	EXPECT_TRUE(b->getUfoFireTimer().isRunning());
}

TEST_F(DogfightTest, MinimisingOnlyAtStandoffRange)
{
	Craft *craft = talon();
	auto f = fight(craft);
	f->setDistance(559);
	EXPECT_FALSE(f->minimize());
	EXPECT_EQ(f->getStatus(), "STR_MINIMISE_AT_STANDOFF_RANGE_ONLY");
	EXPECT_FALSE(f->isMinimized());
	f->setDistance(560);
	EXPECT_TRUE(f->minimize());
	EXPECT_TRUE(f->isMinimized());
	// A minimised fight closes once the UFO lands.
	ufo->setStatus(Ufo::LANDED);
	f->tick();
	EXPECT_TRUE(f->isClosed());
	EXPECT_FALSE(craft->isInDogfight());
}

TEST_F(DogfightTest, IntervalsAreAtLeastOneReloadPoint)
{
	// A reload below the difficulty, and a break-off time that the difficulty outweighs.
	auto *rule = const_cast<RuleUfo *>(ufo->getRules());
	// The rule is changed before the fight is made, so that the fight starts from the new values.
	// SetUp loads a new rule set for the next test, so the change does not spread.
	const YAML::Node node = YAML::Load("{reload: 0, breakOffTime: 0}");
	rule->load(node, rules.get());
	campaign->setDifficulty(4);
	auto f = fight(talon());
	EXPECT_EQ(f->getUfoFireInterval(), f->getTimeScale());
	EXPECT_EQ(f->getBreakOffTimer().getInterval(), f->getTimeScale());
	EXPECT_GE(f->getWeaponTimer(1).getInterval(), f->getTimeScale());
}

// Retaliation is a matter of chance, so 200 seeds are tried and at least one must bring a mission.
TEST_F(DogfightTest, RetaliationComesFromTheUfoRegionWhenTheBaseLiesInNone)
{
	// Open sea, far from every region.
	base->setLongitude(-150 * DEG);
	base->setLatitude(50 * DEG);
	ASSERT_EQ(campaign->findRegionAt(base->getLongitude(), base->getLatitude()), nullptr);
	campaign->setDifficulty(4);
	AlienMission *mission = startMission();
	int started = 0;
	for (uint64_t seed = 1; seed <= 200; ++seed)
	{
		RNG::setSeed(seed);
		// The damage is cleared before the status is set, because setDamage() can change the
		// status itself, as 75 does in the half-damage test.
		ufo->setDamage(0);
		ufo->setStatus(Ufo::FLYING);
		ufo->setMission(mission);
		Craft *craft = talon();
		auto f = fight(craft);
		ufo->setDamage(100);
		f->step();
		std::vector<AlienMission *> &missions = campaign->getAlienMissions();
		for (auto i = missions.begin(); i != missions.end();)
		{
			// Other missions are kept. The UFO's own mission is used again in later passes, so the
			// first mission kind of the rule set must not be retaliation itself.
			if ((*i)->getRules()->getType() != "STR_ALIEN_RETALIATION")
			{
				++i;
				continue;
			}
			++started;
			EXPECT_EQ((*i)->getRegion(), mission->getRegion());
			EXPECT_EQ((*i)->getRace(), mission->getRace());
			// Removed at once, or the next pass would count it again. erase() returns the
			// following element, so i is not advanced here.
			delete *i;
			i = missions.erase(i);
		}
		ufo->setMission(nullptr);
	}
	EXPECT_GT(started, 0);
}

TEST_F(DogfightTest, EachAttackModeRestartsTheBreakOff)
{
	auto f = fight(talon());
	const int interval = f->getBreakOffTimer().getInterval();
	// With 40 or less, the 40 added after the second press would already reach the break-off, and
	// interval - 40 would be zero or, cast to unsigned, huge.
	ASSERT_GT(interval, 40);
	f->selectMode(Dogfight::CAUTIOUS);
	now += static_cast<uint32_t>(interval - 20);
	// A change of mode just before the UFO would break off gives it its whole time again.
	f->selectMode(Dogfight::STANDARD);
	now += 40;
	// For an interval of 1000 the clock is now 1020 past the first press but 40 past the second;
	// the next addition makes it exactly 1000 past the second.
	f->tick();
	EXPECT_FALSE(f->isUfoBreakingOff()) << "the first press's time counted on";
	now += static_cast<uint32_t>(interval - 40);
	f->tick();
	EXPECT_TRUE(f->isUfoBreakingOff());
}

// Adds up the latest month of the countries; each list must hold at least one month.
int countryScore(Campaign &campaign)
{
	int sum = 0;
	for (Country *c : *campaign.getCountries())
		sum += c->getActivityKeru().back();
	return sum;
}

int regionScore(Campaign &campaign)
{
	int sum = 0;
	for (Region *r : *campaign.getRegions())
		sum += r->getActivityKeru().back();
	return sum;
}

TEST_F(DogfightTest, HowAFightEnds)
{
	// What the case does to the fight, and what it shows at once: status, time-out, the
	// score the month gains (countries and regions alike), a sound heard (-1: none asked),
	// the craft's damage, the UFO's hit flash; then whether the fight closes and the craft
	// goes home.
	struct Case
	{
		const char *name;
		std::function<void(Dogfight &, Craft &)> act;
		std::string status;
		int timeout, score, sound, craftDamageMin, craftDamageMax, hitFrame;
		bool craftLost, ufoDestroyed, closes, home;
	};
	// talon() numbers its craft from 50 plus the size of the base's list, so no craft of this test
	// has this id.
	const int otherCraft = 999;
	const std::vector<Case> cases = {
		{"disengaging",
			[](Dogfight &f, Craft &) {
				f.setDistance(560);
				f.selectMode(Dogfight::DISENGAGE);
			},
			"STR_DISENGAGING", 50, 0, -1, 0, 0, 0, false, false, true, true},
		{"craft destroyed",
			[](Dogfight &f, Craft &craft) {
				craft.setDamage(craft.getRules()->getDamageMax());
				f.step();
			},
			"STR_INTERCEPTOR_DESTROYED", 80, 0, 13, 100, 100, 0, true, false, true, false},
		{"UFO fire hits the craft",
			[](Dogfight &f, Craft &craft) {
				// A shot can miss, so up to 50 are fired, each with ten steps to reach the craft.
				for (int shot = 0; shot < 50 && craft.getDamage() == 0; ++shot)
				{
					f.fireUfoWeapon();
					for (int i = 0; i < 10; ++i)
						f.step();
				}
			},
			"STR_INTERCEPTOR_DAMAGED", 50, 0, 10, 1, 10, 0, false, false, false, false},
		{"UFO destroyed by this craft",
			[this](Dogfight &f, Craft &craft) {
				// 150 destroys the Skiff outright and scores twice the 75 of a crash.
				ufo->setDamage(150);
				ufo->setShotDownByCraftId(craft.getId());
				f.step();
			},
			"STR_UFO_DESTROYED", 80, 2 * 75, 10, 0, 0, 0, false, true, true, true},
		{"UFO downed by another craft",
			[this](Dogfight &f, Craft &) {
				// The kill belongs to the other craft, so this fight adds no score and keeps its
				// status, but it still closes.
				ufo->setDamage(76);
				ufo->setShotDownByCraftId(otherCraft);
				f.step();
			},
			"STR_STANDOFF", 50 + 30 + 50, 0, -1, 0, 0, 3, false, false, true, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		ufo->setDamage(0);
		ufo->setStatus(Ufo::FLYING);
		ufo->setShotDownByCraftId(0);
		ufo->setHitFrame(0);
		ufo->setSpeed(1000);
		for (Country *country : *campaign->getCountries())
			country->getActivityKeru().assign(1, 0);
		for (Region *region : *campaign->getRegions())
			region->getActivityKeru().assign(1, 0);
		Craft *craft = talon();
		// Declared before the fight and so destroyed after it, since the fight is given a pointer
		// to it.
		Sounds sounds;
		auto f = fight(craft);
		f->setListener(&sounds);
		c.act(*f, *craft);

		EXPECT_EQ(f->getStatus(), c.status);
		EXPECT_EQ(f->getTimeout(), c.timeout);
		EXPECT_EQ(countryScore(*campaign), c.score);
		EXPECT_EQ(regionScore(*campaign), c.score);
		if (c.sound >= 0)
		{
			EXPECT_NE(std::find(sounds.played.begin(), sounds.played.end(), c.sound), sounds.played.end());
		}
		EXPECT_GE(craft->getDamage(), c.craftDamageMin);
		EXPECT_LE(craft->getDamage(), c.craftDamageMax);
		EXPECT_EQ(f->isCraftDestroyed(), c.craftLost);
		EXPECT_EQ(f->isUfoDestroyed(), c.ufoDestroyed);
		EXPECT_EQ(ufo->getHitFrame(), c.hitFrame);

		// The time-out runs down, the steps go on.
		for (int i = 0; i < 200 && !f->isClosed(); ++i)
		{
			// Up to 200 passes, more than the longest time-out here, 130. A craft that was only
			// damaged must still be in its fight after them: a time-out that runs down does not by
			// itself close one.
			f->advanceAnimation();
			f->step();
		}
		EXPECT_EQ(f->isClosed(), c.closes);
		if (c.closes)
		{
			EXPECT_EQ(craft->getDestination() == base, c.home);
			EXPECT_FALSE(craft->isInDogfight());
		}
		EXPECT_EQ(countryScore(*campaign), c.score) << "the outcome counts once";
	}
}

/// One fight of a fresh Talon against a Skiff in aggressive mode, to its end.
struct Record
{
	std::vector<std::tuple<int, int, int, int>> shots;
	std::vector<int> sounds;
	int ufoDamage = 0, ufoStatus = 0, craftDamage = 0, crashId = 0, missions = 0, distance = 0;
	uint32_t elapsed = 0;
	bool operator==(const Record &o) const
	{
		return shots == o.shots && sounds == o.sounds && ufoDamage == o.ufoDamage && ufoStatus == o.ufoStatus &&
			craftDamage == o.craftDamage && crashId == o.crashId && missions == o.missions && distance == o.distance &&
			elapsed == o.elapsed;
	}
};

TEST_F(DogfightTest, AggressiveRunToItsEndIsRepeatable)
{
	// Seeds the generator and puts back what a fight changes in the shared UFO, so that both runs
	// start alike.
	auto run = [this](uint64_t seed) {
		RNG::setSeed(seed);
		ufo->setDamage(0);
		ufo->setStatus(Ufo::FLYING);
		ufo->setCrashId(0);
		ufo->setSpeed(1000);
		ufo->setShootingAt(0);
		ufo->setHitFrame(0);
		ufo->setAltitude("STR_HIGH_UC");
		Craft *craft = talon();
		Sounds sounds;
		auto f = fight(craft);
		f->setListener(&sounds);
		f->selectMode(Dogfight::AGGRESSIVE);
		Record r;
		const uint32_t start = now;
		size_t count = 0;
		// The limit ends the run if the fight stays open, which the check after the loop then
		// reports.
		while (!f->isClosed() && now - start < 600000)
		{
			now += 5;
			f->tick();
			if (f->getShots().size() != count)
			{
				count = f->getShots().size();
				for (const CraftProjectile *p : f->getShots())
					r.shots.emplace_back(p->getType(), p->getPosition(), p->getDirection(), p->getHorizontalPosition());
			}
		}
		EXPECT_TRUE(f->isClosed());
		r.sounds = sounds.played;
		r.ufoDamage = ufo->getDamage();
		r.ufoStatus = ufo->getStatus();
		r.craftDamage = craft->getDamage();
		// Kept as 0 or 1, because crash numbers go on counting: the second run would get a higher
		// one for the same fight.
		r.crashId = ufo->getCrashId() != 0;
		r.missions = static_cast<int>(campaign->getAlienMissions().size());
		r.distance = f->getDistance();
		r.elapsed = now - start;
		return r;
	};
	const size_t missions = campaign->getAlienMissions().size();
	const Record first = run(77);
	// The same fight again on a campaign as it was.
	while (campaign->getAlienMissions().size() > missions)
	{
		// New missions stand at the end of the list, so taking from the back down to the old count
		// spares the earlier ones. Otherwise the second run would record a higher mission count.
		delete campaign->getAlienMissions().back();
		campaign->getAlienMissions().pop_back();
	}
	const Record second = run(77);
	EXPECT_TRUE(first == second);
	EXPECT_FALSE(first.shots.empty());
	EXPECT_FALSE(first.sounds.empty());
	// The Talon's weapons and the Skiff's beam were heard.
	EXPECT_NE(std::find(first.sounds.begin(), first.sounds.end(), 0), first.sounds.end());
}

}
