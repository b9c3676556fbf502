#include <algorithm>
#include <cmath>
#include "Campaign/BaseFacility.h"
#include "Campaign/Region.h"
#include "DialogFixture.h"
#include "Engine/Options.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Geoscape/Dialogs/BaseNameState.h"
#include "Geoscape/Dialogs/BuildNewBaseState.h"
#include "Geoscape/Dialogs/ConfirmNewBaseState.h"
#include "Geoscape/Globe.h"
#include "Rules/RuleRegion.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextEdit.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// A screen that stands for the access lift's: the opener's arguments are kept.
struct LiftStandIn : State
{
	LiftStandIn() : State(false) {}
};

struct NewBaseSiteTest : DialogTest
{
	// What the opener was last given, and how often it was called, so a test can tell one call
	// from none or two.
	struct LiftCall
	{
		Base *base = nullptr;
		Globe *globe = nullptr;
		bool first = false;
		int calls = 0;
	} lift;

	void SetUp() override
	{
		DialogTest::SetUp();
		// The opener is a shared hook and the function captures this fixture, so it is set afresh
		// for each test and must not be called after the fixture is gone.
		BaseScreenOpeners::openPlaceLift = [this](Base *base, Globe *g, bool first) -> State * {
			lift.base = base;
			lift.globe = g;
			lift.first = first;
			++lift.calls;
			return new LiftStandIn();
		};
	}

	/// The point under a pixel of the globe.
	void pointAt(int x, int y, double &lon, double &lat) const { globe()->screenToLonLat(x, y, lon, lat); }
	/// The layout of a base: its facilities' types and cells.
	static std::vector<std::tuple<const RuleBaseFacility *, int, int>> layout(Base &base)
	{
		// Facilities of one ruleset share their rule objects, so comparing the pointers is enough
		// to compare the types.
		std::vector<std::tuple<const RuleBaseFacility *, int, int>> cells;
		for (const BaseFacility *facility : *base.getFacilities())
			cells.emplace_back(facility->getRules(), facility->getX(), facility->getY());
		return cells;
	}
	/// A later base's chooser over the world map, the campaign's first base placed.
	BuildNewBaseState *openLaterBase()
	{
		// Starts from a new campaign at each call, so a loop over cases carries no funds or bases
		// along. The base given to the chooser is not yet in the campaign's list.
		newCampaign();
		placeAtFirstCity(*map, *firstBase());
		return push(new BuildNewBaseState(new Base(game->getRuleset()), globe(), false));
	}
};

TEST_F(NewBaseSiteTest, TheFirstBaseIsPlacedAndNamedWithoutCancelCostOrLayoutChange)
{
	newCampaign();
	Base *base = firstBase();
	// Layout, funds and the latest expenditure are noted before the site is chosen, to prove at
	// the end that none of them changed.
	const auto cells = layout(*base);
	const int funds = campaign().getFunds(), spent = campaign().getExpenditures().back();
	map->openFirstBase(base);
	auto *chooser = topAs<BuildNewBaseState>();
	ASSERT_NE(chooser, nullptr);
	chooser->init();
	EXPECT_FALSE(chooser->getCancelButton()->getVisible());
	// The first base cannot be declined: the button is hidden and the key does nothing.
	key(*chooser, Options::keyCancel);
	EXPECT_EQ(top(), chooser);

	int x, y;
	landPixel(x, y);
	click(*chooser, x, y);
	auto *name = topAs<BaseNameState>();
	ASSERT_NE(name, nullptr) << "no name dialog straight after the site";
	double lon, lat;
	pointAt(x, y, lon, lat);
	// Compared exactly, since the chooser must store the same point that the globe gives for this
	// pixel.
	EXPECT_EQ(base->getLongitude(), lon);
	EXPECT_EQ(base->getLatitude(), lat);
	ASSERT_FALSE(base->getCrafts()->empty());
	// The craft stationed at the base must move with it, or they would stay behind at the old
	// position.
	for (const Craft *craft : *base->getCrafts())
	{
		EXPECT_EQ(craft->getLongitude(), lon);
		EXPECT_EQ(craft->getLatitude(), lat);
	}

	name->init();
	type(*name, L"Alpha");
	open(*name);
	draw("base-name");
	key(*name, SDLK_RETURN);
	// The name dialog and the chooser have both closed, leaving only the map.
	ASSERT_EQ(game->getStates().size(), 1u);
	EXPECT_EQ(top(), map);
	EXPECT_EQ(base->getName(), L"Alpha");
	EXPECT_EQ(campaign().getFunds(), funds);
	EXPECT_EQ(campaign().getExpenditures().back(), spent);
	EXPECT_EQ(layout(*base), cells);
	EXPECT_EQ(campaign().getBases()->size(), 1u);
	EXPECT_EQ(lift.calls, 0);
}

TEST_F(NewBaseSiteTest, WithTheInitialBaseLaidOutByHandTheLiftFollowsTheName)
{
	Options::customInitialBase = true;
	newCampaign();
	auto *chooser = push(new BuildNewBaseState(firstBase(), globe(), true));
	int x, y;
	landPixel(x, y);
	click(*chooser, x, y);
	auto *name = topAs<BaseNameState>();
	ASSERT_NE(name, nullptr);
	type(*name, L"B");
	// Keypad Enter takes the name as Enter does.
	key(*name, SDLK_KP_ENTER);
	ASSERT_EQ(lift.calls, 1);
	EXPECT_EQ(lift.base, firstBase());
	EXPECT_EQ(lift.globe, globe());
	EXPECT_TRUE(lift.first);
	ASSERT_EQ(game->getStates().size(), 2u);
	EXPECT_NE(topAs<LiftStandIn>(), nullptr);
}

TEST_F(NewBaseSiteTest, ClicksOnSeaOnTheBarOrOffTheDiscDoNothing)
{
	BuildNewBaseState *chooser = openLaterBase();
	Base *base = chooser->getBase();
	int seaX, seaY;
	seaPixel(seaX, seaY);
	// A pixel of row 27 over land: the disc reaches above the bar at the middle column.
	int barX = -1;
	// Looks for the first land pixel in the row. A pixel off the disc may have no finite position,
	// so that is tested before the globe is asked about land.
	for (int x = 0; x < globe()->getWidth() && barX < 0; ++x)
	{
		double lon, lat;
		pointAt(x, 27, lon, lat);
		if (std::isfinite(lon) && globe()->isPointOverLand(lon, lat))
			barX = x;
	}
	const struct
	{
		const char *what;
		int x, y;
	} clicks[] = {{"sea", seaX, seaY}, {"row 27", barX, 27}, {"off the disc", 2, 198}};
	for (const auto &c : clicks)
	{
		SCOPED_TRACE(c.what);
		// The value stays -1 when the row meets no land, and that case is passed over.
		if (c.x < 0)
			continue;
		click(*chooser, c.x, c.y);
		EXPECT_EQ(top(), chooser);
		// A new base starts at 0, 0, so these values show that no site was written.
		EXPECT_EQ(base->getLongitude(), 0.0);
		EXPECT_EQ(base->getLatitude(), 0.0);
		EXPECT_FALSE(std::isnan(base->getLongitude()));
	}
	// The right button does not pick a site either.
	int x, y;
	landPixel(x, y);
	click(*chooser, x, y, SDL_BUTTON_RIGHT);
	EXPECT_EQ(top(), chooser);
}

TEST_F(NewBaseSiteTest, TheCostAndAreaAreThoseOfTheFirstRegionHoldingTheSite)
{
	newCampaign();
	placeAtFirstCity(*map, *firstBase());
	// Never given to the campaign, so the test owns it; it must outlive the dialogs below, which
	// hold a plain pointer.
	std::unique_ptr<Base> base(new Base(game->getRuleset()));
	const Region *holder = nullptr;
	// Regions may overlap, so the first match in the campaign's order is the one that sets the
	// price and the area.
	for (const Region *region : *campaign().getRegions())
		if (holder == nullptr && region->getRules()->containsPoint(firstBase()->getLongitude(), firstBase()->getLatitude()))
			holder = region;
	ASSERT_NE(holder, nullptr);
	base->setLongitude(firstBase()->getLongitude());
	base->setLatitude(firstBase()->getLatitude());
	{
		ConfirmNewBaseState dialog(base.get(), globe());
		EXPECT_EQ(dialog.getCost(), holder->getRules()->getCost());
		EXPECT_GT(dialog.getCost(), 0);
		const std::wstring area = game->getLanguage()->lookup(holder->getRules()->getType()).text();
		EXPECT_NE(dialog.getAreaText()->getText().find(area), std::wstring::npos);
		EXPECT_NE(dialog.getCostText()->getText().find(Text::formatFunding(dialog.getCost())), std::wstring::npos);
	}
	// With no region holding the site: nothing to pay and no area.
	std::vector<Region *> regions;
	// The swap leaves the campaign without regions while the local list keeps the pointers. The
	// second swap must put them back before that list goes out of scope.
	std::swap(regions, *campaign().getRegions());
	{
		ConfirmNewBaseState dialog(base.get(), globe());
		EXPECT_EQ(dialog.getCost(), 0);
		EXPECT_EQ(dialog.getAreaText()->getText(), game->getLanguage()->lookup("STR_AREA_").withArg(L"").text());
	}
	std::swap(regions, *campaign().getRegions());
}

TEST_F(NewBaseSiteTest, FundsEqualToTheCostAreEnoughAndOneShortChangesNothing)
{
	for (const int shortBy : {0, 1})
	{
		SCOPED_TRACE(shortBy);
		BuildNewBaseState *chooser = openLaterBase();
		Base *base = chooser->getBase();
		int x, y;
		landPixel(x, y);
		click(*chooser, x, y);
		auto *dialog = topAs<ConfirmNewBaseState>();
		ASSERT_NE(dialog, nullptr);
		dialog->init();
		draw("base-cost");
		const int cost = dialog->getCost();
		// The price depends on the region and is known only once the dialog exists, so the funds
		// are set afterwards. The dialog has to compare them when OK is pressed.
		campaign().setFunds(cost - shortBy);
		const int spent = campaign().getExpenditures().back();
		key(*dialog, Options::keyOk);
		if (shortBy == 0)
		{
			EXPECT_NE(topAs<BaseNameState>(), nullptr);
			// Funds equal to the cost are accepted and drop to exactly 0.
			EXPECT_EQ(campaign().getFunds(), 0);
			EXPECT_EQ(campaign().getExpenditures().back(), spent + cost);
			// Payment is the moment the base joins the campaign, before it has a name.
			EXPECT_EQ(campaign().getBases()->back(), base);
		}
		else
		{
			EXPECT_NE(topAs<ErrorMessageState>(), nullptr);
			EXPECT_EQ(campaign().getFunds(), cost - 1);
			EXPECT_EQ(campaign().getExpenditures().back(), spent);
			EXPECT_EQ(campaign().getBases()->size(), 1u);
			// Only the error message closes; the cost dialog is still there below it.
			game->popState();
			EXPECT_EQ(top(), dialog);
			// Never handed over: the chooser's to delete.
			delete base;
		}
	}
}

TEST_F(NewBaseSiteTest, CancellingTheCostKeepsTheSiteAndANewClickMovesIt)
{
	BuildNewBaseState *chooser = openLaterBase();
	Base *base = chooser->getBase();
	int x, y;
	landPixel(x, y);
	click(*chooser, x, y);
	auto *dialog = topAs<ConfirmNewBaseState>();
	ASSERT_NE(dialog, nullptr);
	// The click has already stored the site, although the cost has not been accepted.
	const double lon = base->getLongitude(), lat = base->getLatitude();
	key(*dialog, Options::keyCancel);
	EXPECT_EQ(top(), chooser);
	settle();
	EXPECT_EQ(base->getLongitude(), lon);
	EXPECT_EQ(base->getLatitude(), lat);
	// A neighbouring land pixel, which lies on another point.
	click(*chooser, x + 1, y);
	EXPECT_NE(base->getLongitude(), lon);
	EXPECT_NE(topAs<ConfirmNewBaseState>(), nullptr);
	game->popState();
	// Cancel on the chooser deletes the base, which was never the campaign's.
	key(*chooser, Options::keyCancel);
	EXPECT_EQ(top(), map);
	EXPECT_EQ(campaign().getBases()->size(), 1u);
}

TEST_F(NewBaseSiteTest, RadarLinesSwitchedOffShowWhileTheSiteIsChosen)
{
	for (const bool before : {false, true})
	{
		SCOPED_TRACE(before);
		newCampaign();
		Options::globeRadarLines = before;
		{
			// The chooser switches the lines on when it is made and restores the earlier setting
			// when it is destroyed, here at the end of the block. Starting from both values shows
			// that it restores and does not simply switch off.
			BuildNewBaseState chooser(firstBase(), globe(), true);
			EXPECT_TRUE(Options::globeRadarLines);
		}
		EXPECT_EQ(Options::globeRadarLines, before);
	}
}

TEST_F(NewBaseSiteTest, TheNameNeedsTextAndEscapeTakesItOnceTyped)
{
	BuildNewBaseState *chooser = openLaterBase();
	Base *base = chooser->getBase();
	int x, y;
	landPixel(x, y);
	click(*chooser, x, y);
	// Accepts the cost, which brings up the name dialog.
	key(*top(), Options::keyOk);
	auto *name = topAs<BaseNameState>();
	ASSERT_NE(name, nullptr);
	name->init();
	EXPECT_FALSE(name->getOkButton()->getVisible());
	// With no text, neither Enter nor the cancel key closes the dialog.
	key(*name, SDLK_RETURN);
	key(*name, Options::keyCancel);
	EXPECT_EQ(top(), name);
	type(*name, L"Be");
	EXPECT_TRUE(name->getOkButton()->getVisible());
	// The name is written to the base as it is typed, without waiting for OK, and erasing it
	// empties the base's name too.
	EXPECT_EQ(base->getName(), L"Be");
	key(*name, SDLK_BACKSPACE);
	key(*name, SDLK_BACKSPACE);
	EXPECT_FALSE(name->getOkButton()->getVisible());
	EXPECT_EQ(base->getName(), L"");
	type(*name, L"Cy");
	// The base is already paid for by now, so the cancel key does not undo it but accepts the
	// typed name.
	key(*name, Options::keyCancel);
	// A later base: the name, the cost and the chooser close, and the lift follows.
	EXPECT_EQ(base->getName(), L"Cy");
	ASSERT_EQ(game->getStates().size(), 2u);
	EXPECT_EQ(game->getStates().front(), map);
	EXPECT_NE(topAs<LiftStandIn>(), nullptr);
	ASSERT_EQ(lift.calls, 1);
	EXPECT_EQ(lift.base, base);
	EXPECT_EQ(lift.globe, globe());
	EXPECT_FALSE(lift.first);
}

TEST_F(NewBaseSiteTest, TheMarkerFollowsThePointerOverTheDisc)
{
	newCampaign();
	auto *chooser = push(new BuildNewBaseState(firstBase(), globe(), true));
	EXPECT_TRUE(globe()->getPlacementMode());
	int x, y;
	landPixel(x, y);
	move(*chooser, x, y);
	// The test moves the clock on by hand and then ticks, so that the chooser takes up the new
	// pointer position.
	now() += 50;
	chooser->tick();
	double lon, lat;
	pointAt(x, y, lon, lat);
	EXPECT_EQ(globe()->getPlacementLongitude(), lon);
	EXPECT_EQ(globe()->getPlacementLatitude(), lat);
	// Off the disc the marker stays where it was.
	move(*chooser, 2, 198);
	now() += 50;
	chooser->tick();
	EXPECT_EQ(globe()->getPlacementLongitude(), lon);
	EXPECT_FALSE(std::isnan(globe()->getPlacementLatitude()));
	// Back on the world map, the marker goes.
	key(*chooser, SDLK_UNKNOWN);
	game->popState();
	settle();
	// Closing the chooser has to end the placement mode, which belongs to the globe and would
	// outlast the screen.
	EXPECT_FALSE(globe()->getPlacementMode());
}

}
