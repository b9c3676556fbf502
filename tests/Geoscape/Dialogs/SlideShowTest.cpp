/*
 * Plays the defeat and victory slide shows on a clock the tests move by hand, and checks when
 * slides change, what a missing picture looks like and what becomes of an ironman save. Slides
 * advance by a click or after thirty seconds, and a show that runs out must leave the main menu as
 * the only state, with no campaign. The last test reaches the defeat show the long way, from a
 * month's end in debt with an interception still open.
 */
#include <fstream>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/GameClock.h"
#include "Campaign/Ufo.h"
#include "Geoscape/Dialogs/MonthEndNotices.h"
#include "Geoscape/Dialogs/MonthlyReportState.h"
#include "Geoscape/DogfightState.h"
#include "Rules/Ruleset.h"
#include "DialogFixture.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "FrontEnd/MainMenuState.h"
#include "Geoscape/Dialogs/DefeatState.h"
#include "Geoscape/Dialogs/VictoryState.h"
#include "Widgets/Text.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct SlideShowTest : DialogTest
{
	void SetUp() override
	{
		DialogTest::SetUp();
		// A campaign has to exist first, or finding none after the show would prove nothing.
		newCampaign();
	}
	/// Seconds of the test clock until the show is gone, one tick a second.
	int secondsToEnd(SlideShowState *show)
	{
		int seconds = 0;
		// The limit of 1000 keeps a show that doesn't end from hanging the test. The show is
		// ticked only while it is still on top.
		while (game->getStates().back() == show && seconds < 1000)
		{
			now() += 1000;
			++seconds;
			show->tick();
		}
		return seconds;
	}
	void expectMainMenuAlone()
	{
		ASSERT_EQ(game->getStates().size(), 1u);
		EXPECT_NE(topAs<MainMenuState>(), nullptr);
		EXPECT_EQ(game->getCampaign(), nullptr);
	}
};

TEST_F(SlideShowTest, WithoutInputTheShowsEndAfterThirtySecondsASlide)
{
	auto *defeat = push(new DefeatState());
	EXPECT_EQ(defeat->getSlideIndex(), 0);
	EXPECT_TRUE(defeat->getSlide(0)->getVisible());
	EXPECT_FALSE(defeat->getSlide(1)->getVisible());
	// Two slides of 30 seconds each; the five slides of the victory below make 150.
	EXPECT_EQ(secondsToEnd(defeat), 60);
	expectMainMenuAlone();

	// The end of the first show dropped the campaign, so the next one needs a new one.
	newCampaign();
	auto *victory = push(new VictoryState());
	EXPECT_EQ(victory->getSlideCount(), 5u);
	EXPECT_EQ(secondsToEnd(victory), 150);
	expectMainMenuAlone();
}

TEST_F(SlideShowTest, AClickJustBeforeTheTimerGivesAFullThirtySeconds)
{
	auto *defeat = push(new DefeatState());
	// One second short of the limit, so the slide is still the first when the click comes.
	now() += 29000;
	defeat->tick();
	click(*defeat, 100, 100);
	EXPECT_EQ(defeat->getSlideIndex(), 1);
	EXPECT_TRUE(defeat->getText(1)->getVisible());
	EXPECT_FALSE(defeat->getText(0)->getVisible());
	// 58 seconds have now passed since the opening but only 29 since the click. The second slide
	// stays, so the click must have restarted the timer.
	now() += 29000;
	defeat->tick();
	EXPECT_EQ(defeat->getSlideIndex(), 1);
	// The click after the last slide ends the show.
	click(*defeat, 100, 100);
	expectMainMenuAlone();
}

TEST_F(SlideShowTest, AnIronmanSaveGoesAsTheShowOpensAndAnotherCampaignsStays)
{
	campaign().setName(L"Alpha");
	campaign().setIronman(true);
	// The file name differs from what the campaign's name alone would give, which shows that the
	// save to delete is picked by file name.
	campaign().setFileName("Alpha_.sav");
	for (const char *name : {"Alpha.sav", "Alpha_.sav"})
		std::ofstream(Options::getUserFolder() + name) << "save";
	push(new DefeatState());
	EXPECT_FALSE(PlatformFiles::fileExists(Options::getUserFolder() + "Alpha_.sav"));
	EXPECT_TRUE(PlatformFiles::fileExists(Options::getUserFolder() + "Alpha.sav"));
	// Quitting now must not write it back.
	EXPECT_FALSE(campaign().isIronman());
}

TEST_F(SlideShowTest, AMissingPictureIsShownBlackWithItsText)
{
	SlideShowState::Show show{{{"NOSUCH.LBM", "STR_VICTORY_1", 100, 20, 0, 0}}, "GMWIN"};
	auto *slides = push(new SlideShowState(show));
	EXPECT_EQ(slides->getText(0)->getText(), game->getLanguage()->lookup("STR_VICTORY_1").text());
	const SDL_Color *colors = slides->getPalette();
	// Colour 0 is black without a picture, while colour 249 must still be set.
	EXPECT_EQ(colors[0].r + colors[0].g + colors[0].b, 0);
	EXPECT_GT(colors[249].r, 0);
	click(*slides, 10, 10);
	expectMainMenuAlone();
}

}

namespace
{

TEST_F(SlideShowTest, DeepDebtAtTheMonthEndRunsToTheMainMenuPastAnInterception)
{
	setMonthEndNoticeMakers();
	GeoscapeState::makeInterception = [](GeoscapeState &m, Craft &craft, Ufo &ufo) -> InterceptionWindow * {
		return new DogfightState(m.getGlobe(), &craft, &ufo);
	};
	Base *base = campaign().getBases()->front();
	base->setLongitude(0.5);
	base->setLatitude(0.2);
	Craft *craft = base->getCrafts()->front();
	// Craft and UFO share one point, so the craft is already at its destination when the fight is
	// queued.
	craft->setLongitude(0.5);
	craft->setLatitude(0.2);
	auto *ufo = new Ufo(game->getRuleset()->getUfo(game->getRuleset()->getUfosList().front()));
	ufo->setId(1);
	ufo->setLongitude(0.5);
	ufo->setLatitude(0.2);
	ufo->setDetected(true);
	campaign().getUfos()->push_back(ufo);
	craft->setDestination(ufo);
	craft->setStatus(Craft::OUT);
	globe()->setZoomLevel(3);
	ASSERT_TRUE(map->queueInterception(*craft, *ufo));
	map->launchQueuedDogfights();
	ASSERT_EQ(map->getOpenInterceptions().size(), 1u);
	// Minimised, the fight stays open while the clock runs on to the month's end.
	static_cast<DogfightState *>(map->getOpenInterceptions().front())->onMinimizeClick(nullptr);
	ASSERT_TRUE(map->getOpenInterceptions().front()->isMinimized());

	campaign().setTime(GameClock(0, 0, 23, 1, 31, 1, 2027));
	campaign().setFunds(-20000000);
	// The debt ends the game because a warning is already on record.
	campaign().setWarned(true);
	map->tick();
	key(*map, Options::keyGeoSpeed5);
	MonthlyReportState *report = nullptr;
	// Each round moves the clock by one interval; the cap of 20 stops the test if no report comes.
	for (int i = 0; i < 20 && report == nullptr; ++i)
	{
		now() += static_cast<uint32_t>(Options::geoClockSpeed);
		map->tick();
		report = topAs<MonthlyReportState>();
	}
	ASSERT_NE(report, nullptr);
	EXPECT_TRUE(report->isGameOver());
	settle();
	key(*report, Options::keyOk);
	key(*report, Options::keyOk);
	auto *defeat = topAs<DefeatState>();
	ASSERT_NE(defeat, nullptr);
	settle();
	click(*defeat, 100, 100);
	click(*defeat, 100, 100);
	expectMainMenuAlone();
}

}
