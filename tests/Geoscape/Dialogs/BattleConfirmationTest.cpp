/*
 * Checks the two yes/no questions that come before a battle: the landing question, raised through
 * the world map's notice queue, and the final mission's, pushed straight onto the state stack. The
 * fixture replaces the launch hook with one that stores each request, so a test answers a question
 * by key and then reads what would have been launched. The craft's destination ties the steps
 * together: it is set before the question opens, decides the kind of battle, and is checked again
 * afterwards. Each question needs its init run before it is answered, which the tests do by hand.
 */
#include <vector>
#include "Battlescape/MapGen/BattleLaunch.h"
#include "Campaign/AlienBase.h"
#include "Campaign/AlienMission.h"
#include "Campaign/Base.h"
#include "Campaign/Craft.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "DialogFixture.h"
#include "Engine/Options.h"
#include "Geoscape/Dialogs/ConfirmCydoniaState.h"
#include "Geoscape/Dialogs/ConfirmLandingState.h"
#include "Geoscape/Dialogs/SiteAndCraftNotices.h"
#include "Geoscape/Notices.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// Stands for the destination chooser below the final mission's question.
struct ChooserStandIn : State
{
	ChooserStandIn() : State(false) {}
};

/// The landing and final-mission questions over the world map, with a launch that records
/// what it is given.
struct BattleConfirmationTest : DialogTest
{
	std::vector<BattleLaunch> launches;
	// Borrowed from the first base; the fixture never deletes it.
	Craft *craft = nullptr;

	void SetUp() override
	{
		DialogTest::SetUp();
		setSiteAndCraftNoticeMakers();
		map = openWorldMap();
		craft = firstBase()->getCrafts()->front();
		// The hook is shared by the whole program and captures this fixture, so it must not
		// outlive the test; TearDown clears it.
		BattleLaunch::start = [this](Game &, const BattleLaunch &launch) { launches.push_back(launch); };
	}
	void TearDown() override
	{
		BattleLaunch::start = nullptr;
		DialogTest::TearDown();
	}
	/// The craft arrived at the target, out of its base.
	void arrive(Target *target)
	{
		craft->setDestination(target);
		craft->setLongitude(target->getLongitude());
		craft->setLatitude(target->getLatitude());
	}
	// The UFO stands 0.1 east of the first base in longitude, at the same latitude, and has no
	// mission until a test sets one.
	Ufo *addUfo(int status)
	{
		const Ruleset *rules = game->getRuleset();
		auto *ufo = new Ufo(rules->getUfo(rules->getUfosList().front()));
		ufo->setLongitude(firstBase()->getLongitude() + 0.1);
		ufo->setLatitude(firstBase()->getLatitude());
		ufo->setStatus(static_cast<Ufo::Status>(status));
		campaign().getUfos()->push_back(ufo);
		return ufo;
	}
	/// The landing question the world map shows for the craft, with its init run.
	ConfirmLandingState *landing(int texture = 3, int shade = 4)
	{
		// Queuing alone shows nothing; the tick brings the notice up as a state. The result is
		// null when another state is on top, so callers check it before use.
		map->queueNotice(ConfirmLandingNotice{craft, texture, shade});
		map->tick();
		auto *screen = topAs<ConfirmLandingState>();
		if (screen != nullptr)
			screen->init();
		return screen;
	}
};

}

TEST_F(BattleConfirmationTest, TheLandingLaunchesByTheTargetAndItsGround)
{
	auto *mission = new AlienMission(game->getRuleset()->getAlienMission(game->getRuleset()->getAlienMissionList().front()));
	mission->setRace("STR_PALID");
	campaign().getAlienMissions().push_back(mission);
	auto *site = new TerrorSite();
	site->setLongitude(1.0);
	site->setLatitude(0.2);
	site->setRace("STR_VORRIN");
	campaign().getTerrorSites()->push_back(site);
	auto *alienBase = new AlienBase();
	alienBase->setLongitude(2.0);
	alienBase->setLatitude(-0.3);
	alienBase->setRace("STR_OSSUAN");
	campaign().getAlienBases()->push_back(alienBase);
	Ufo *crashed = addUfo(Ufo::CRASHED), *landed = addUfo(Ufo::LANDED);
	// A UFO's race is read from its mission, while the site and the alien base carry their own.
	crashed->setMission(mission);
	landed->setMission(mission);

	const struct
	{
		Target *target;
		int texture, shade;
		const char *missionType, *race;
		// What the launch must hold after limiting: a texture of -1 becomes 0, a shade of 16
		// becomes 15 and a shade of -1 becomes 0, while 5 and 7 pass unchanged.
		int wantTexture, wantShade;
	} cases[] = {
		{crashed, -1, 15, "STR_UFO_CRASH_RECOVERY", "STR_PALID", 0, 15},
		{landed, 2, 16, "STR_UFO_GROUND_ASSAULT", "STR_PALID", 2, 15},
		{site, 0, -1, "STR_TERROR_MISSION", "STR_VORRIN", 0, 0},
		{alienBase, 5, 7, "STR_ALIEN_BASE_ASSAULT", "STR_OSSUAN", 5, 7},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.missionType);
		// The fixture's list spans all four cases, so without this the count of one below would
		// fail from the second case on.
		launches.clear();
		arrive(c.target);
		ConfirmLandingState *screen = landing(c.texture, c.shade);
		ASSERT_NE(screen, nullptr);
		EXPECT_FALSE(screen->isFullScreen());
		open(*screen);
		draw(std::string("landing-") + c.missionType);
		EXPECT_NE(screen->getMessage()->getText().find(craft->getName(game->getLanguage())), std::wstring::npos);
		key(*screen, Options::keyOk);
		EXPECT_EQ(top(), map);
		ASSERT_EQ(launches.size(), 1u);
		const BattleLaunch &launch = launches.front();
		EXPECT_EQ(launch.missionType, c.missionType);
		EXPECT_EQ(launch.alienRace, c.race);
		EXPECT_EQ(launch.worldTexture, c.wantTexture);
		EXPECT_EQ(launch.worldShade, c.wantShade);
		EXPECT_EQ(launch.craft, craft);
		EXPECT_EQ(launch.base, nullptr);
		// The cast gives null for a target of another class, so these three lines check both that
		// the matching field is set and that the other two are empty.
		EXPECT_EQ(launch.ufo, dynamic_cast<Ufo *>(c.target));
		EXPECT_EQ(launch.terrorSite, dynamic_cast<TerrorSite *>(c.target));
		EXPECT_EQ(launch.alienBase, dynamic_cast<AlienBase *>(c.target));
		EXPECT_TRUE(launch.fromWorldMap);
	}
}

TEST_F(BattleConfirmationTest, NoTurnsTheCraftHomeAndNewOrdersCloseTheQuestionUnasked)
{
	Ufo *landed = addUfo(Ufo::LANDED);
	arrive(landed);
	ConfirmLandingState *screen = landing();
	ASSERT_NE(screen, nullptr);
	key(*screen, Options::keyCancel);
	EXPECT_EQ(top(), map);
	EXPECT_EQ(craft->getDestination(), firstBase());
	EXPECT_TRUE(launches.empty());

	// Orders given while the question waited in the queue: home, a flying UFO, a waypoint.
	Ufo *flying = addUfo(Ufo::FLYING);
	auto *waypoint = new Waypoint();
	waypoint->setLongitude(0.5);
	campaign().getWaypoints()->push_back(waypoint);
	// The element type is spelled out because the three pointers differ in type and a bare braced
	// list could not be deduced.
	for (Target *orders : std::vector<Target *>{firstBase(), flying, waypoint})
	{
		arrive(landed);
		map->queueNotice(ConfirmLandingNotice{craft, 0, 0});
		// The order matters: the notice is queued while the craft still heads for the landed UFO,
		// and the destination changes before the tick that would show it.
		craft->setDestination(orders);
		map->tick();
		// Passes whether the question is never shown or closes itself in init; either way the map
		// must be on top and the new orders kept.
		if (auto *waiting = topAs<ConfirmLandingState>())
			waiting->init();
		EXPECT_EQ(top(), map);
		EXPECT_EQ(craft->getDestination(), orders);
		EXPECT_TRUE(launches.empty());
	}
}

TEST_F(BattleConfirmationTest, TheFinalMissionClosesTheChooserAndLaunchesWithTheCraftOnly)
{
	auto *chooser = new ChooserStandIn();
	game->pushState(chooser);
	Ufo *landed = addUfo(Ufo::LANDED);
	// A landed UFO as destination shows that the final mission ignores it: the launch must carry
	// no UFO, though the craft has one as its target.
	craft->setDestination(landed);
	auto *question = new ConfirmCydoniaState(craft);
	game->pushState(question);
	question->init();
	key(*question, Options::keyCancel);
	EXPECT_EQ(top(), chooser);
	EXPECT_TRUE(launches.empty());

	// Cancelling took the first question off the stack, so Yes needs a new one. The chooser is
	// still below it and must go too, leaving the map on top.
	question = new ConfirmCydoniaState(craft);
	game->pushState(question);
	question->init();
	open(*question);
	draw("final-mission");
	key(*question, Options::keyOk);
	EXPECT_EQ(top(), map);
	ASSERT_EQ(launches.size(), 1u);
	const BattleLaunch &launch = launches.front();
	EXPECT_EQ(launch.missionType, "STR_MARS_CYDONIA_LANDING");
	EXPECT_EQ(launch.alienRace, "STR_PALID");
	EXPECT_EQ(launch.worldShade, 15);
	EXPECT_EQ(launch.worldTexture, 0);
	EXPECT_EQ(launch.craft, craft);
	EXPECT_EQ(launch.ufo, nullptr);
	EXPECT_EQ(launch.terrorSite, nullptr);
	EXPECT_EQ(launch.alienBase, nullptr);
	EXPECT_TRUE(launch.fromWorldMap);
	// Its orders stay.
	EXPECT_EQ(craft->getDestination(), landed);
}
