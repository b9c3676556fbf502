/*
 * Covers the screen that lets the player choose among several targets under one click, and the
 * screens its choice leads to. The chooser is given a craft or none, a map and a list of targets:
 * without a craft, the kind of target decides which screen opens; with one, the choice goes on to
 * the confirmation of a destination. Further tests reach a terror site by a click on the map and
 * send a craft from a target's information screen. The number of states on the stack shows whether
 * the screens in between have closed.
 */
#include <memory>
#include <string>
#include <vector>
#include "Campaign/AlienBase.h"
#include "Campaign/Campaign.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "CraftOrdersFixture.h"
#include "Engine/Options.h"
#include "Geoscape/Dialogs/ConfirmDestinationState.h"
#include "Geoscape/Dialogs/GeoscapeCraftState.h"
#include "Geoscape/Dialogs/MultipleTargetsState.h"
#include "Geoscape/Dialogs/TargetInfoState.h"
#include "Geoscape/Dialogs/UfoDetectedState.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct MultipleTargetsTest : CraftOrdersTest
{
	// Owns the waypoints for the whole test, since the choosers get plain pointers to them. Being
	// held one by one on the heap, they stay in place when the vector grows.
	std::vector<std::unique_ptr<Waypoint>> points;

	std::vector<Target *> waypoints(int n)
	{
		std::vector<Target *> targets;
		for (int i = 0; i < n; ++i)
		{
			points.push_back(std::make_unique<Waypoint>());
			// Numbers start at 1, so the second button reads "Waypoint-2".
			points.back()->setId(i + 1);
			targets.push_back(points.back().get());
		}
		return targets;
	}
	Ufo *addUfo()
	{
		auto *ufo = new Ufo(game->getRuleset()->getUfo(game->getRuleset()->getUfosList().front()));
		ufo->setId(5);
		campaign().getUfos()->push_back(ufo);
		return ufo;
	}
};

TEST_F(MultipleTargetsTest, OneButtonPerTargetInAWindowAsTallAsTheyNeed)
{
	const struct
	{
		// The height is 16 plus 20 for each target, and the window is centred on a 200-line
		// screen. Four targets give 96 and a top at (200 - 96) / 2 = 52; ten give 216, which is
		// taller than the screen, so the top lies at -8.
		int n, height, y;
	} cases[] = {{2, 56, 72}, {4, 96, 52}, {10, 216, -8}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.n);
		auto *chooser = push(new MultipleTargetsState(nullptr, map, waypoints(c.n)));
		ASSERT_NE(chooser->getWindow(), nullptr);
		EXPECT_EQ(chooser->getWindow()->getHeight(), c.height);
		EXPECT_EQ(chooser->getWindow()->getY(), c.y);
		ASSERT_EQ(chooser->getButtons().size(), static_cast<size_t>(c.n));
		for (int i = 0; i < c.n; ++i)
			EXPECT_EQ(chooser->getButtons()[static_cast<size_t>(i)]->getY(), c.y + 10 + 20 * i);
		EXPECT_EQ(chooser->getButtons()[1]->getText(), L"Waypoint-2");
		if (c.n == 4)
		{
			open(*chooser);
			draw("multiple-targets");
		}
		// Cancel must leave the map alone on the stack, which also prepares the next case.
		key(*chooser, Options::keyCancel);
		ASSERT_EQ(top(), map);
	}
}

TEST_F(MultipleTargetsTest, TheChoiceOpensTheScreenThatSuitsTheTarget)
{
	Ufo *ufo = addUfo();
	auto *alienBase = new AlienBase();
	campaign().getAlienBases()->push_back(alienBase);
	sendOut(*talon(), 0.3, 0.1);

	// A single target opens its screen in the same frame, without a window.
	auto *alone = push(new MultipleTargetsState(nullptr, map, {firstBase()}));
	// No window was built, because the chooser makes way at once for the target's own screen.
	EXPECT_EQ(alone->getWindow(), nullptr);
	auto *list = topAs<InterceptState>();
	ASSERT_NE(list, nullptr);
	EXPECT_TRUE(list->getGoToBaseButton()->getVisible());
	// The map and the new screen only: the chooser has removed itself.
	ASSERT_EQ(game->getStates().size(), 2u);
	game->popState();

	auto *chooser = push(new MultipleTargetsState(nullptr, map, {talon(), ufo, alienBase}));
	open(*chooser);
	press(*chooser, chooser->getButtons()[0]);
	auto *orders = topAs<GeoscapeCraftState>();
	ASSERT_NE(orders, nullptr);
	EXPECT_FALSE(orders->getRedirect()->getVisible());
	ASSERT_EQ(game->getStates().size(), 2u);
	game->popState();

	// The chooser closes with the choice, so a new one is made for each kind of target.
	chooser = push(new MultipleTargetsState(nullptr, map, {talon(), ufo, alienBase}));
	open(*chooser);
	press(*chooser, chooser->getButtons()[1]);
	auto *notice = topAs<UfoDetectedState>();
	ASSERT_NE(notice, nullptr);
	EXPECT_EQ(notice->getMap(), map);
	game->popState();

	chooser = push(new MultipleTargetsState(nullptr, map, {talon(), ufo, alienBase}));
	open(*chooser);
	press(*chooser, chooser->getButtons()[2]);
	EXPECT_NE(topAs<TargetInfoState>(), nullptr);
	game->popState();

	// With a craft being sent, any target leads to the confirmation.
	chooser = push(new MultipleTargetsState(kestrel(), nullptr, {ufo, alienBase}));
	open(*chooser);
	press(*chooser, chooser->getButtons()[0]);
	auto *confirm = topAs<ConfirmDestinationState>();
	ASSERT_NE(confirm, nullptr);
	// The craft is handed on together with the chosen target, and no map is needed for this path.
	EXPECT_EQ(confirm->getTarget(), ufo);
	EXPECT_EQ(confirm->getCraft(), kestrel());
}

TEST_F(MultipleTargetsTest, AClickOnATerrorSiteShowsItByItsNumber)
{
	auto *site = new TerrorSite();
	// Numbered as an alien mission numbers the sites it makes.
	site->setId(campaign().takeNextId("STR_TERROR_SITE"));
	// Moved 0.6 radians, about 34 degrees, along the base's latitude, so that the click meets the
	// site alone and no chooser comes between.
	site->setLongitude(firstBase()->getLongitude() + 0.6);
	site->setLatitude(firstBase()->getLatitude());
	campaign().getTerrorSites()->push_back(site);
	int16_t x, y;
	globe()->lonLatToScreen(site->getLongitude(), site->getLatitude(), x, y);
	click(*map, x, y);
	settle();
	auto *info = topAs<TargetInfoState>();
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->getTitle()->getText(), L"Terror Site-" + std::to_wstring(site->getId()));
}

TEST_F(MultipleTargetsTest, TheTargetInfoListsItsFollowersAndInterceptsFromAbove)
{
	auto *alienBase = new AlienBase();
	alienBase->setId(2);
	campaign().getAlienBases()->push_back(alienBase);
	auto *info = push(new TargetInfoState(alienBase, globe()));
	// Nobody is heading for the target yet, so the text is empty.
	EXPECT_EQ(info->getFollowers()->getText(), L"");
	open(*info);
	draw("target-info-empty");
	key(*info, Options::keyCancel);
	ASSERT_EQ(top(), map);

	sendOut(*kestrel(), 0.3, 0.1);
	kestrel()->setDestination(alienBase);
	// Made anew once the craft has its destination; its name is then listed, followed by a line
	// break.
	info = push(new TargetInfoState(alienBase, globe()));
	EXPECT_EQ(info->getFollowers()->getText(), kestrel()->getName(game->getLanguage()) + L"\n");
	open(*info);
	press(*info, info->getInterceptButton());
	auto *list = topAs<InterceptState>();
	ASSERT_NE(list, nullptr);
	list->init();
	open(*list);
	// The second row is the Talon, as the check of its destination below confirms.
	clickRow(*list, 1);
	auto *confirm = topAs<ConfirmDestinationState>();
	ASSERT_NE(confirm, nullptr);
	// The information screen still lies just above the map while the craft is chosen and
	// confirmed; only the final OK closes them all.
	ASSERT_EQ(game->getStates()[1], info);
	key(*confirm, Options::keyOk);
	EXPECT_EQ(top(), map);
	EXPECT_EQ(talon()->getDestination(), alienBase);
	// The Kestrel, sent earlier, still follows the target, and the Talon has joined it.
	EXPECT_EQ(alienBase->getFollowers()->size(), 2u);
}

}
