#include "UpdatesFixture.h"
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>
#include "Campaign/ItemStock.h"
#include "Engine/RNG.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleUfo.h"
#include "Campaign/LoadedRules.h"

// The ten-minute and half-hour updates on the small world of GlobeRules.

using namespace Orvane;

namespace
{

/// Radars for the bases of the tests.
const char *const RADARS = "facilities:\n"
						   "  - {type: RADAR, radarRange: 3000, radarChance: 100}\n"
						   "  - {type: WEAK_RADAR, radarRange: 3000, radarChance: 1}\n"
						   "  - {type: HYPER, radarRange: 3000, hyper: true}\n";

/// Puts the random state back as the test found it.
struct KeptSeed
{
	uint64_t seed = RNG::getSeed();
	~KeptSeed() { RNG::setSeed(seed); }
};

/// A seed whose next draws of 0..99 fall into the ranges given, in order.
uint64_t seedWhere(std::initializer_list<std::pair<int, int>> draws)
{
	for (uint64_t seed = 1;; ++seed)
	{
		RNG::setSeed(seed);
		bool fits = true;
		for (const auto &range : draws)
		{
			const int r = RNG::generate(0, 99);
			fits = fits && r >= range.first && r <= range.second;
		}
		if (fits)
		{
			RNG::setSeed(seed);
			return seed;
		}
	}
}

/// Steps of the generator from that state to the current one.
int drawsSince(uint64_t seed)
{
	const uint64_t now = RNG::getSeed();
	RNG::setSeed(seed);
	int n = 0;
	for (; RNG::getSeed() != now && n < 100000; ++n)
		RNG::next();
	RNG::setSeed(now);
	return n;
}

struct AlienActivity : Updates
{
	KeptSeed kept;
	OptionSetting aggressive{Options::aggressiveRetaliation, false};

	void SetUp() override
	{
		Updates::SetUp();
		rules->loadFile(data.write("Ruleset/radars.rul", RADARS));
	}
	AlienBase *addAlienBase(double lon, double lat)
	{
		auto *alienBase = new AlienBase();
		alienBase->setLongitude(lon);
		alienBase->setLatitude(lat);
		alienBase->setId(static_cast<int>(campaign->getAlienBases()->size()) + 1);
		campaign->getAlienBases()->push_back(alienBase);
		return alienBase;
	}
	/// A base with no crafts at the point (degrees), with those facilities.
	Base *addBaseAt(double lon, double lat, const std::string &facilities = "")
	{
		return addBase("{lon: " + std::to_string(degrees(lon)) + ", lat: " + std::to_string(degrees(lat)) +
			", facilities: [" + facilities + "]}");
	}
	AlienMission *addMission(const std::string &type, const std::string &extra = "")
	{
		auto *mission = new AlienMission(rules->getAlienMission(type));
		mission->load(YAML::Load("{region: NORTH" + extra + "}"), campaign.get());
		campaign->getAlienMissions().push_back(mission);
		return mission;
	}
	/// A craft of the home base patrolling at the point (radians), with fuel to spare.
	Craft *patrol(double lon, double lat)
	{
		Craft *craft = transport();
		craft->setFuel(craft->getRules()->getFuelMax());
		craft->setLongitude(lon);
		craft->setLatitude(lat);
		craft->setStatus(Craft::OUT);
		craft->setDestination(nullptr);
		return craft;
	}
};

TEST_F(AlienActivity, APatrollingCraftFindsAnAlienBaseByItsDistance)
{
	const double R = GeoscapeUpdates::DISCOVERY_RADIUS;
	struct Case
	{
		double distance;
		int roll;
		bool found;
	};
	// 50 % beside the craft, 5 % at 0.9 R, nothing at R.
	const Case cases[] = {{0, 49, true}, {0, 50, false}, {0.9 * R - 1e-9, 4, true}, {0.9 * R - 1e-9, 5, false},
		{R - 1e-9, 0, false}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.distance / R);
		AlienBase *alienBase = addAlienBase(1.0 + c.distance, 0);
		patrol(1.0, 0);
		const uint64_t seed = seedWhere({{c.roll, c.roll}});
		updates->runTenMinuteUpdate();
		EXPECT_EQ(alienBase->isDiscovered(), c.found);
		// One draw for the base within reach, whatever its chance.
		EXPECT_EQ(drawsSince(seed), 1);
		campaign->getAlienBases()->clear();
		delete alienBase;
	}
}

TEST_F(AlienActivity, EveryAlienBaseInReachDrawsAndOnlyPatrollingCraftsLook)
{
	const double R = GeoscapeUpdates::DISCOVERY_RADIUS;
	AlienBase *near = addAlienBase(1.0, 0);
	near->setDiscovered(true);
	AlienBase *other = addAlienBase(1.0 + 0.5 * R, 0);
	AlienBase *far = addAlienBase(1.0 + 1.5 * R, 0);
	Craft *craft = patrol(1.0, 0);
	uint64_t seed = seedWhere({{0, 0}, {0, 0}});
	updates->runTenMinuteUpdate();
	EXPECT_EQ(drawsSince(seed), 2);
	EXPECT_TRUE(near->isDiscovered());
	EXPECT_TRUE(other->isDiscovered());
	EXPECT_FALSE(far->isDiscovered());

	// On its way somewhere, right over an alien base, it finds nothing and draws nothing.
	other->setDiscovered(false);
	craft->setLongitude(other->getLongitude());
	craft->setDestination(home);
	seed = RNG::getSeed();
	updates->runTenMinuteUpdate();
	EXPECT_EQ(drawsSince(seed), 0);
	EXPECT_FALSE(other->isDiscovered());
}

TEST_F(AlienActivity, TheTenMinuteDrawsComeInTheirOrder)
{
	// Two alien bases in reach of the patrol, one beyond; two bases each beside a UFO.
	OptionSetting option(Options::aggressiveRetaliation, true);
	const double R = GeoscapeUpdates::DISCOVERY_RADIUS;
	AlienBase *first = addAlienBase(1.0, 0);
	AlienBase *second = addAlienBase(1.0 + 0.1 * R, 0);
	addAlienBase(1.0 + 2 * R, 0);
	patrol(1.0, 0);
	Base *spotted = addBaseAt(100, 0);
	Base *missed = addBaseAt(120, 0);
	addUfo(100.5, 0);
	addUfo(120.5, 0);
	// Discovery first, base by base; then the spotters, base by base.
	const uint64_t seed = seedWhere({{0, 0}, {99, 99}, {0, 0}, {99, 99}});
	updates->runTenMinuteUpdate();
	EXPECT_EQ(drawsSince(seed), 4);
	EXPECT_TRUE(first->isDiscovered());
	EXPECT_FALSE(second->isDiscovered());
	EXPECT_TRUE(spotted->getRetaliationTarget());
	EXPECT_FALSE(missed->getRetaliationTarget());
}

TEST_F(AlienActivity, FuelBurnsInFlightAndRunningLowSendsTheCraftHomeOnce)
{
	Craft *craft = transport();
	sendOut(craft, 100, 0, nullptr);
	craft->setFuel(1);
	updates->runTenMinuteUpdate();
	EXPECT_EQ(craft->getFuel(), 0);
	EXPECT_TRUE(craft->getLowFuel());
	EXPECT_EQ(craft->getDestination(), home);
	ASSERT_EQ(world.all<LowFuelNotice>().size(), 1u);
	EXPECT_EQ(world.all<LowFuelNotice>()[0].craft, craft);
	EXPECT_TRUE(updates->isClockPaused());

	// Empty, the craft burns nothing more and says nothing more; a craft at home burns nothing.
	updates->runTenMinuteUpdate();
	EXPECT_EQ(craft->getFuel(), 0);
	EXPECT_EQ(world.all<LowFuelNotice>().size(), 1u);
	interceptor()->setFuel(500);
	updates->runTenMinuteUpdate();
	EXPECT_EQ(interceptor()->getFuel(), 500);
}

TEST_F(AlienActivity, WithoutAggressiveRetaliationOneBasePerRegionBecomesATarget)
{
	// Two bases of one region and one outside every region, all three spotted.
	Base *first = addBaseAt(10, 0);
	Base *second = addBaseAt(20, 0);
	Base *nowhere = addBaseAt(170, 0);
	AlienMission *retaliation = addMission("STR_ALIEN_RETALIATION");
	for (const Base *base : {first, second, nowhere})
	{
		Ufo *ufo = addUfo(0, 0);
		ufo->setLongitude(base->getLongitude() + 0.01);
		ufo->setLatitude(base->getLatitude());
		ufo->setMission(retaliation);
	}
	// The home base is near none; each of the others draws once, for the UFO beside it.
	const uint64_t seed = seedWhere({{0, 0}, {0, 0}, {0, 0}});
	updates->runTenMinuteUpdate();
	EXPECT_EQ(drawsSince(seed), 3);
	EXPECT_FALSE(home->getRetaliationTarget());
	EXPECT_FALSE(first->getRetaliationTarget());
	EXPECT_TRUE(second->getRetaliationTarget());
	EXPECT_TRUE(nowhere->getRetaliationTarget());
	for (Ufo *ufo : *campaign->getUfos())
		ufo->setMission(nullptr);
}

TEST_F(AlienActivity, OnlyAnUnhurtUfoOffItsAssaultRunSpotsABase)
{
	Base *base = addBaseAt(10, 0);
	struct Case
	{
		const char *what;
		const char *trajectory;
		int damage;
		bool aggressive;
		int draws;
		bool marked;
	};
	// Scouts hold 50 damage: 25 is still half.
	const Case cases[] = {{"half damaged", "P_AIR", 25, true, 1, true}, {"past half damage", "P_AIR", 26, true, 0, false},
		{"on the assault run", "__RETALIATION_ASSAULT_RUN", 0, true, 0, false},
		{"on another mission", "P_AIR", 0, false, 0, false}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		OptionSetting option(Options::aggressiveRetaliation, c.aggressive);
		base->setRetaliationTarget(false);
		Ufo *ufo = addUfo(10.5, 0, Ufo::FLYING, c.trajectory);
		ufo->setDamage(c.damage);
		const uint64_t seed = seedWhere({{0, 0}});
		EXPECT_EQ(GeoscapeUpdates::findRetaliationSpotter(*campaign->getUfos(), *base, 0) == ufo, c.marked);
		EXPECT_EQ(drawsSince(seed), c.draws);
		seedWhere({{0, 0}});
		updates->runTenMinuteUpdate();
		EXPECT_EQ(base->getRetaliationTarget(), c.marked);
		campaign->getUfos()->clear();
		delete ufo;
	}
}

TEST_F(AlienActivity, WrecksAndTerrorSitesCountDownByTheHalfHour)
{
	Ufo *shortWreck = addUfo(10, 0, Ufo::CRASHED);
	shortWreck->setSecondsRemaining(1799);
	Ufo *wreck = addUfo(12, 0, Ufo::CRASHED);
	wreck->setSecondsRemaining(1800);
	updates->runHalfHourUpdate();
	EXPECT_EQ(shortWreck->getStatus(), Ufo::DESTROYED);
	EXPECT_EQ(wreck->getStatus(), Ufo::CRASHED);
	EXPECT_EQ(wreck->getSecondsRemaining(), 0u);
	// The next five-second step ends it.
	updates->runFiveSecondUpdate();
	ASSERT_EQ(campaign->getUfos()->size(), 0u);

	auto addSite = [this](double lon, uint32_t seconds) {
		auto *site = new TerrorSite();
		site->setLongitude(degrees(lon));
		site->setLatitude(0);
		site->setSecondsRemaining(seconds);
		campaign->getTerrorSites()->push_back(site);
		return site;
	};
	TerrorSite *waiting = addSite(10, 1800);
	TerrorSite *reached = addSite(20, 0);
	sendOut(transport(), 30, 0, reached);
	addSite(40, 100);
	updates->runHalfHourUpdate();
	// The one in the east expired: the terror mission's 20 points a hundred times over, there.
	ASSERT_EQ(campaign->getTerrorSites()->size(), 2u);
	EXPECT_EQ(waiting->getSecondsRemaining(), 0u);
	EXPECT_EQ(countryActivity("EAST"), 2000);
	EXPECT_EQ(regionActivity("NORTH"), 2000);
	EXPECT_EQ(countryActivity("WEST"), 0);
	// Followed, a site stays however long.
	for (int i = 0; i < 3; ++i)
		EXPECT_FALSE(updates->advanceTerrorSite(reached));
	EXPECT_EQ(reached->getSecondsRemaining(), 0u);
}

TEST_F(AlienActivity, UfosEarnTheAliensPointsWhereTheyAre)
{
	addUfo(10, 0, Ufo::LANDED);
	addUfo(40, 0, Ufo::FLYING);
	addUfo(20, 0, Ufo::CRASHED);
	addUfo(130, 0, Ufo::LANDED);
	updates->runHalfHourUpdate();
	EXPECT_EQ(countryActivity("WEST"), 2);
	EXPECT_EQ(countryActivity("EAST"), 1);
	EXPECT_EQ(regionActivity("NORTH"), 3);
	EXPECT_EQ(regionActivity("BARREN"), 2);
}

TEST_F(AlienActivity, AUfoOutOfEveryRadarIsLostAndSaidLostOnlyWhenFollowed)
{
	Ufo *followedUfo = addUfo(100, 0);
	Ufo *alone = addUfo(110, 0);
	alone->setHyperDetected(true);
	sendOut(interceptor(), 80, 0, followedUfo);
	interceptor()->setFuel(1000);
	updates->runHalfHourUpdate();
	EXPECT_FALSE(followedUfo->getDetected());
	EXPECT_FALSE(alone->getDetected());
	EXPECT_FALSE(alone->getHyperDetected());
	const auto lost = world.all<UfoLostNotice>();
	ASSERT_EQ(lost.size(), 1u);
	EXPECT_EQ(lost[0].ufoName, followedUfo->getName(&language));
}

TEST_F(AlienActivity, TheBasesRollForAnUnseenUfoUntilAHyperWaveSeesIt)
{
	// The home base has no radar: only the two radar bases roll.
	Base *radar = addBaseAt(10, 0, "{type: WEAK_RADAR, x: 0, y: 0}");
	Base *hyper = addBaseAt(12, 0, "{type: HYPER, x: 0, y: 0}");
	Base *after = addBaseAt(14, 0, "{type: RADAR, x: 0, y: 0}");
	Ufo *ufo = addUfo(11, 0);
	ufo->setDetected(false);
	uint64_t seed = seedWhere({{50, 99}});
	updates->runHalfHourUpdate();
	// The weak radar missed, the hyper-wave needs no roll and ends the search.
	EXPECT_EQ(drawsSince(seed), 1);
	EXPECT_TRUE(ufo->getDetected());
	EXPECT_TRUE(ufo->getHyperDetected());
	auto seen = world.all<UfoDetectedNotice>();
	ASSERT_EQ(seen.size(), 1u);
	EXPECT_EQ(seen[0].ufo, ufo);
	EXPECT_TRUE(seen[0].newlyDetected);
	EXPECT_TRUE(seen[0].hyperDetected);

	// Tracking rolls nothing; out of the hyper-wave's reach the other radars keep the UFO
	// without the hyper-wave flag being cleared.
	seed = RNG::getSeed();
	updates->runHalfHourUpdate();
	EXPECT_EQ(drawsSince(seed), 0);
	EXPECT_TRUE(ufo->getDetected());
	campaign->getBases()->erase(campaign->getBases()->begin() + 2);
	delete hyper;
	updates->runHalfHourUpdate();
	EXPECT_TRUE(ufo->getDetected());
	EXPECT_TRUE(ufo->getHyperDetected());

	// Unseen again, with radars alone: every base with a radar rolls. A small UFO is harder
	// to see: the weak radar's 1 % becomes none, the strong one's 100 % 85 %.
	ufo->setDetected(false);
	ufo->setHyperDetected(false);
	world.notices.clear();
	seed = seedWhere({{0, 0}, {0, 84}});
	updates->runHalfHourUpdate();
	EXPECT_EQ(drawsSince(seed), 2);
	EXPECT_TRUE(ufo->getDetected());
	EXPECT_FALSE(ufo->getHyperDetected());
	EXPECT_EQ(world.all<UfoDetectedNotice>().size(), 1u);
	(void)radar;
	(void)after;
}

TEST_F(AlienActivity, ACraftOutCoversAUfoNoRadarSees)
{
	Ufo *ufo = addUfo(100, 0);
	ufo->setDetected(false);
	sendOut(interceptor(), 100.5, 0, nullptr);
	interceptor()->setFuel(1000);
	const uint64_t seed = RNG::getSeed();
	updates->runHalfHourUpdate();
	EXPECT_EQ(drawsSince(seed), 0);
	EXPECT_TRUE(ufo->getDetected());
	EXPECT_EQ(world.all<UfoDetectedNotice>().size(), 1u);
}

TEST_F(AlienActivity, RefuellingTakesTheRefuelItemAndComplainsOnceWithout)
{
	Craft *craft = transport();
	craft->setStatus(Craft::REFUELLING);
	craft->setFuel(10);
	interceptor()->setStatus(Craft::REFUELLING);
	interceptor()->setFuel(0);
	updates->runHalfHourUpdate();
	// Without a refuel item it simply refuels.
	EXPECT_EQ(interceptor()->getFuel(), 50);
	// Without a fuel cell in store the transport flies on what it has.
	EXPECT_EQ(craft->getStatus(), Craft::READY);
	EXPECT_EQ(craft->getFuel(), 10);
	ASSERT_EQ(world.all<CraftErrorNotice>().size(), 1u);
	EXPECT_EQ(world.all<CraftErrorNotice>()[0].message, L"STR_NOT_ENOUGH_ITEM_TO_REFUEL_CRAFT_AT_BASE");

	// Empty, it stays and the message is not repeated until a cell arrives.
	craft->setStatus(Craft::REFUELLING);
	craft->setFuel(0);
	updates->runHalfHourUpdate();
	updates->runHalfHourUpdate();
	EXPECT_EQ(craft->getStatus(), Craft::REFUELLING);
	EXPECT_TRUE(craft->getLowFuel());
	EXPECT_EQ(world.all<CraftErrorNotice>().size(), 2u);
	home->getItems()->addItem("FUEL_CELL", 1);
	updates->runHalfHourUpdate();
	EXPECT_EQ(home->getItems()->getItem("FUEL_CELL"), 0);
	EXPECT_GT(craft->getFuel(), 0);
	EXPECT_FALSE(craft->getLowFuel());
	EXPECT_EQ(world.all<CraftErrorNotice>().size(), 2u);
}

TEST_F(AlienActivity, MissionsThinkAndThoseOverAreRemoved)
{
	AlienMission *waiting = addMission("STR_ALIEN_RESEARCH", ", spawnCountdown: 90");
	addMission("STR_ALIEN_RESEARCH", ", nextWave: 1");
	AlienMission *infiltration = addMission("STR_ALIEN_INFILTRATION", ", nextWave: 1");
	AlienMission *flying = addMission("STR_ALIEN_RESEARCH", ", nextWave: 1, liveUfos: 1");
	updates->runHalfHourUpdate();
	EXPECT_EQ(campaign->getAlienMissions(), (std::vector<AlienMission *>{waiting, infiltration, flying}));
	EXPECT_EQ(waiting->getSpawnCountdown(), 60u);
}

TEST(AlienActivityRules, AnExpiringTerrorSiteWithoutTheTerrorRuleScoresNothingAndWarnsOnce)
{
	LoadedRules rules("regions:\n  - {type: NORTH, areas: [[0, 60, -30, 30]]}\n"
					  "countries:\n  - {type: WEST, areas: [[0, 30, -30, 30]]}\n");
	const std::string oldLog = Logger::logFilePath();
	Logger::logFilePath() = rules.data.path() + "test.log";
	Campaign campaign;
	auto *region = new Region(rules.rules->getRegion("NORTH"));
	campaign.getRegions()->push_back(region);
	auto *country = new Country(rules.rules->getCountry("WEST"));
	country->getActivityAlien().assign(1, 0);
	campaign.getCountries()->push_back(country);
	std::vector<std::unique_ptr<LandPolygon>> none;
	LandMap land(none);
	Language language;
	Recorder world;
	GeoscapeUpdates updates(campaign, *rules.rules, land, language, world, world);
	for (int i = 0; i < 2; ++i)
	{
		auto *site = new TerrorSite();
		site->setLongitude(degrees(10));
		EXPECT_TRUE(updates.advanceTerrorSite(site));
	}
	EXPECT_EQ(region->getActivityAlien().back(), 0);
	EXPECT_EQ(country->getActivityAlien().back(), 0);
	std::ifstream in(Logger::logFilePath());
	std::stringstream text;
	text << in.rdbuf();
	const std::string log = text.str();
	const size_t first = log.find("STR_ALIEN_TERROR");
	EXPECT_NE(first, std::string::npos);
	EXPECT_EQ(log.find("STR_ALIEN_TERROR", first + 1), std::string::npos);
	Logger::logFilePath() = oldLog;
}

}
