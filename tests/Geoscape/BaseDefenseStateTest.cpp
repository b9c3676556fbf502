/*
 * Plays the base-defence screen by hand on an opened world map. An attack only queues a notice;
 * the next tick of the map opens its screen, calls to nextStep take the place of the step timer,
 * and OK, once shown, settles the attack. A lost base is then reported by another notice, which
 * needs a tick of its own before it is on top. The fixture leaves a single base with one battery
 * and no soldiers, so a UFO that gets through takes the last base.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Campaign/AlienMission.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Soldier.h"
#include "Campaign/Ufo.h"
#include "Campaign/LoadedRules.h"
#include "Campaign/Region.h"
#include "Engine/Timer.h"
#include "Geoscape/BaseDefenseState.h"
#include "Geoscape/Dialogs/BaseDestroyedState.h"
#include "Geoscape/Dialogs/SiteAndCraftNotices.h"
#include "Geoscape/GeoscapeUpdates.h"
#include "Support/TempDir.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "WorldMapFixture.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The world map of a new campaign whose base has a missile battery and nobody to defend
/// it, with the screens of the base's notices.
struct BaseDefenseScreen : WorldMapTest
{
	GeoscapeState *map = nullptr;
	Base *base = nullptr;
	AlienMission *mission = nullptr;

	void SetUp() override
	{
		WorldMapTest::SetUp();
		setSiteAndCraftNoticeMakers();
		noticeMaker<BaseDefenseNotice>() = [](GeoscapeState &map, const BaseDefenseNotice &n) -> State * {
			return new BaseDefenseState(n.base, n.ufo, &map);
		};
		map = openWorldMap();
		base = firstBase();
		// The list holds plain pointers, so the soldiers are freed before it is cleared. Anybody
		// left here could turn the loss these tests expect into a battle.
		for (Soldier *soldier : *base->getSoldiers())
			delete soldier;
		base->getSoldiers()->clear();
		addFacility("STR_MISSILE_BATTERY", 0, 0);
		// Must follow addFacility, as the defences are set up from the facilities the base has at
		// that moment.
		base->setupDefenses();
		mission = addMission();
	}
	void addFacility(const std::string &type, int x, int y)
	{
		auto *facility = new BaseFacility(game->getRuleset()->getBaseFacility(type), base);
		// A buildTime of 0 makes the facility a finished one, which can fire at once.
		facility->load(YAML::Load("{x: " + std::to_string(x) + ", y: " + std::to_string(y) + ", buildTime: 0}"));
		base->getFacilities()->push_back(facility);
	}
	AlienMission *addMission()
	{
		auto *m = new AlienMission(game->getRuleset()->getAlienMission("STR_ALIEN_RETALIATION"));
		// The region is looked up from the base's own position, so the mission belongs where its
		// target stands.
		m->setRegion(game->getRuleset(), campaign().findRegionAt(base->getLongitude(), base->getLatitude())->getRules()->getType());
		campaign().getAlienMissions().push_back(m);
		return m;
	}
	Ufo *attack(AlienMission *of)
	{
		auto *ufo = new Ufo(game->getRuleset()->getUfo("STR_BATTLESHIP"));
		ufo->setMission(of);
		ufo->setLongitude(base->getLongitude());
		ufo->setLatitude(base->getLatitude());
		campaign().getUfos()->push_back(ufo);
		// This only queues the notice. The screen opens at the next tick, so several attacks can
		// be lined up first.
		map->queueNotice(BaseDefenseNotice{base, ufo});
		return ufo;
	}
	/// The screen on top, stepped to its way out.
	BaseDefenseState *playOut()
	{
		// One tick opens the next queued screen. If something else is on top after it, the caller
		// gets null and has to check for it.
		map->tick();
		auto *screen = topAs<BaseDefenseState>();
		if (screen == nullptr)
			return nullptr;
		// With one battery OK shows at the sixth step; the limit of 100 keeps a sequence that
		// never ends from hanging the test.
		for (int i = 0; i < 100 && !screen->getOkButton()->getVisible(); ++i)
			screen->nextStep();
		return screen;
	}
};

TEST_F(BaseDefenseScreen, TheRowsComeStepByStepAndOnlyTheShownOkSettlesTheAttack)
{
	Ufo *ufo = attack(mission);
	map->tick();
	auto *screen = topAs<BaseDefenseState>();
	ASSERT_NE(screen, nullptr);
	EXPECT_TRUE(screen->isFullScreen());
	EXPECT_EQ(screen->getTitle()->getText(), base->getName() + L" is under attack!");
	EXPECT_FALSE(screen->getInitText()->getVisible());
	EXPECT_TRUE(screen->getStepTimer()->isRunning());

	// OK is hidden: its keys do nothing yet.
	key(*screen, Options::keyOk);
	key(*screen, Options::keyCancel);
	EXPECT_EQ(top(), screen);

	// From here each call is one step: the opening text, the battery's row, "Firing" in column 1,
	// the result in column 2, a step that ends the fire without showing OK, and the step that
	// shows it.
	screen->nextStep();
	EXPECT_TRUE(screen->getInitText()->getVisible());
	EXPECT_EQ(screen->getList()->getRows(), 0u);
	screen->nextStep();
	ASSERT_EQ(screen->getList()->getRows(), 1u);
	EXPECT_EQ(screen->getList()->getCellText(0), L"Missile Battery");
	screen->nextStep();
	EXPECT_EQ(screen->getList()->getCell(0, 1)->getText(), L"Firing");
	screen->nextStep();
	const std::wstring result = screen->getList()->getCell(0, 2)->getText();
	// The shot's outcome is not fixed by this test, so either word will do.
	EXPECT_TRUE(result == L"Hit" || result == L"Missed");
	screen->nextStep();
	EXPECT_FALSE(screen->getOkButton()->getVisible());
	screen->nextStep();
	EXPECT_TRUE(screen->getOkButton()->getVisible());
	EXPECT_EQ(screen->getList()->getRows(), 1u);
	draw("base-defence");

	// One battery cannot bring a battleship down; nobody is there: the base is lost.
	key(*screen, Options::keyOk);
	EXPECT_NE(top(), screen);
	EXPECT_FALSE(screen->getStepTimer()->isRunning());
	// The loss was queued when OK settled the attack, so its notice needs this tick to open.
	map->tick();
	auto *lost = topAs<BaseDestroyedState>();
	ASSERT_NE(lost, nullptr);
	// Made, the notice took the mission and its UFO away.
	const std::vector<AlienMission *> &missions = campaign().getAlienMissions();
	// Only the addresses are compared. The mission and the UFO are gone by now and must not be
	// dereferenced.
	EXPECT_EQ(std::find(missions.begin(), missions.end(), mission), missions.end());
	EXPECT_EQ(std::find(campaign().getUfos()->begin(), campaign().getUfos()->end(), ufo), campaign().getUfos()->end());
	key(*lost, Options::keyOk);
	EXPECT_TRUE(campaign().getBases()->empty());
}

TEST_F(BaseDefenseScreen, ASecondAttackInTheSameStepDoesNotOpenOnALostBase)
{
	// Two UFOs of the base's retaliation, and one of another mission.
	attack(mission);
	attack(mission);
	attack(addMission());
	BaseDefenseState *first = playOut();
	ASSERT_NE(first, nullptr);
	key(*first, Options::keyOk);
	// The second UFO went with its mission, and its screen with it: the other mission's
	// attack comes next.
	BaseDefenseState *third = playOut();
	ASSERT_NE(third, nullptr);
	key(*third, Options::keyOk);
	map->tick();
	auto *lost = topAs<BaseDestroyedState>();
	ASSERT_NE(lost, nullptr);
	key(*lost, Options::keyOk);
	EXPECT_TRUE(campaign().getBases()->empty());
	// The second notice of the same base went with it.
	EXPECT_EQ(map->getPendingPopupCount(), 0u);
}

TEST_F(BaseDefenseScreen, FacilitySoundsTheSetLacksAreSilent)
{
	TempDir extra;
	game->getRuleset()->loadFile(extra.write("silent.rul", "facilities:\n"
		"  - {type: STR_SILENT_BATTERY, defense: 10, hitRatio: 100, fireSound: 900, hitSound: 901}\n"));
	for (BaseFacility *facility : *base->getFacilities())
		delete facility;
	base->getFacilities()->clear();
	// Rules loaded on top of the campaign's own add this type. A hit ratio of 100 makes its one
	// shot certain, so the damage below is exactly its defence value of 10.
	addFacility("STR_SILENT_BATTERY", 1, 1);
	// The defences are set up anew, since the battery they were first set up from has just been
	// deleted.
	base->setupDefenses();
	// Sound is switched on so that muting cannot hide what happens with the missing sound numbers.
	OptionSetting sound(Options::audioMuted, false);
	Ufo *ufo = attack(mission);
	BaseDefenseState *screen = playOut();
	ASSERT_NE(screen, nullptr);
	EXPECT_EQ(ufo->getDamage(), 10);
	EXPECT_EQ(screen->getList()->getCell(0, 2)->getText(), L"Hit");
}

}
