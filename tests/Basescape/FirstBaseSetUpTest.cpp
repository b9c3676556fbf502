/*
 * Plays through the set-up of a new base, from placing the lift to the starting facilities of a
 * first base. The click that places the lift leads to the base screen; for a first base the list
 * of starting facilities lies over it, and placing the last of them returns to the world map.
 * Resetting empties the base and goes back to the lift. openLift() makes the campaign, the new
 * base and the state stack afresh, so a test has to change the rules before calling it.
 */
#include "ConstructionFixture.h"
#include <cwctype>
#include <string>
#include "Basescape/BasescapeState.h"
#include "Basescape/PlaceLiftState.h"
#include "Basescape/PlaceStartFacilityState.h"
#include "Basescape/SelectStartFacilityState.h"
#include "Engine/Exception.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Geoscape/Dialogs/BaseNameState.h"
#include "Geoscape/Dialogs/BaseScreenOpeners.h"
#include "Rules/RuleBaseFacility.h"
#include "Widgets/Text.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// A campaign with Alpha and Beta and a new, empty base at its end, as the naming of a base
/// leaves it, with the lift placement over a stand-in world map.
struct FirstBaseSetUpTest : ConstructionTest
{
	Campaign *campaign = nullptr;
	Base *fresh = nullptr;
	State *worldMap = nullptr;

	// The opener is a static pointer that outlives a test, so it goes back to null before the
	// fixture cleans up; otherwise the next test would inherit it.
	void TearDown() override
	{
		BaseScreenOpeners::openPlaceLift = nullptr;
		ConstructionTest::TearDown();
	}

	PlaceLiftState *openLift(bool first, int funds = 500)
	{
		campaign = makeCampaign();
		campaign->setFunds(funds);
		fresh = new Base(rules());
		// From here on the new base sits in the campaign's list at index 2, behind Alpha and Beta.
		campaign->getBases()->push_back(fresh);
		// The stack starts anew with the world map alone, which lets the tests count the states
		// above it.
		game->setState(worldMap = new BlankState());
		return show(new PlaceLiftState(fresh, nullptr, first));
	}
	/// The lift at the cell, then the starting list on top.
	SelectStartFacilityState *startList(int cx = 2, int cy = 2)
	{
		PlaceLiftState *lift = openLift(true);
		clickCell(*lift, cx, cy);
		// The cast gives null if another state ended on top, and the tests assert against that.
		return dynamic_cast<SelectStartFacilityState *>(settle());
	}
	/// The row's placement, then a click on the cell.
	void placeRow(SelectStartFacilityState *list, unsigned row, int cx, int cy)
	{
		clickRow(*list, list->getList(), row);
		auto *place = topAs<PlaceStartFacilityState>();
		// A failed assertion leaves just this helper; the calling test goes on.
		ASSERT_NE(place, nullptr);
		place->init();
		clickCell(*place, cx, cy);
		settle();
	}
	std::vector<std::wstring> rows(const TextList *list) const
	{
		std::vector<std::wstring> texts;
		for (unsigned r = 0; r < list->getRows(); ++r)
			texts.push_back(list->getCellText(r));
		return texts;
	}
};

TEST_F(FirstBaseSetUpTest, WithoutAnAccessLiftRuleTheNamedBaseGetsAnErrorAndTheCampaignGoesOn)
{
	// The rules are built again without a rule for the lift, and before the campaign and the base
	// are made from them.
	Options::rulesets = {"Base", "Sprites", "Research"};
	game->buildRuleset();
	campaign = makeCampaign();
	// The opener the program gives the naming.
	BaseScreenOpeners::openPlaceLift = &PlaceLiftState::open;
	fresh = new Base(rules());
	campaign->getBases()->push_back(fresh);
	// The world map, the site chooser and the cost under the naming, as a new base leaves them.
	game->setState(worldMap = new BlankState());
	game->pushState(new BlankState());
	game->pushState(new BlankState());
	auto *name = show(new BaseNameState(fresh, nullptr, false));
	for (wchar_t c : std::wstring(L"Delta"))
	{
		SDL_Event event = {};
		event.type = SDL_KEYDOWN;
		event.key.type = SDL_KEYDOWN;
		// The key symbol is in lower case, as a keyboard reports it, while the unicode field
		// carries the character typed. That is how the capital D gets into the name.
		event.key.keysym.sym = static_cast<SDLKey>(std::towlower(c));
		event.key.keysym.unicode = static_cast<Uint16>(c);
		send(*name, event);
	}
	key(*name, SDLK_RETURN);

	auto *error = topAs<ErrorMessageState>();
	ASSERT_NE(error, nullptr);
	EXPECT_NE(error->getMessage()->getText().find(L"STR_ACCESS_LIFT"), std::wstring::npos);
	// The world map and the message are left: the naming and the two states under it were closed
	// although no lift could be placed.
	ASSERT_EQ(game->getStates().size(), 2u);
	key(*error, Options::keyOk);
	EXPECT_EQ(top(), worldMap);
	// The error does not take the base back; it stays in the campaign with its name and without
	// facilities.
	EXPECT_EQ(campaign->getBases()->back(), fresh);
	EXPECT_EQ(fresh->getName(), L"Delta");
	EXPECT_TRUE(fresh->getFacilities()->empty());
}

TEST_F(FirstBaseSetUpTest, TheLiftGoesOnTheClickedCellAndTheBaseScreenOpensOnTheNewBase)
{
	PlaceLiftState *lift = openLift(false);
	EXPECT_EQ(lift->getPrompt()->getText(), tr("STR_SELECT_POSITION_FOR_ACCESS_LIFT"));
	EXPECT_EQ(lift->getGrid()->getBase(), fresh);
	clickCell(*lift, 4, 1);
	ASSERT_EQ(fresh->getFacilities()->size(), 1u);
	const BaseFacility *placed = fresh->getFacilities()->front();
	EXPECT_EQ(placed->getRules()->getType(), "STR_ACCESS_LIFT");
	EXPECT_EQ(placed->getX(), 4);
	EXPECT_EQ(placed->getY(), 1);
	// Unlike a facility that is bought later, the lift is finished at once.
	EXPECT_EQ(placed->getBuildTime(), 0);
	EXPECT_EQ(campaign->getFunds(), 500) << "free";
	EXPECT_EQ(campaign->getSelectedBase(), 2u) << "the new base is the last";

	auto *screen = dynamic_cast<BasescapeState *>(settle());
	ASSERT_NE(screen, nullptr);
	EXPECT_EQ(screen->getBase(), fresh);
	ASSERT_EQ(game->getStates().size(), 2u) << "the lift placement is gone";
	EXPECT_EQ(game->getStates().front(), worldMap);
}

TEST_F(FirstBaseSetUpTest, ALiftThatWouldLeaveTheGridOrAnUnknownCellPlacesNothing)
{
	const struct
	{
		// The grid has 6 columns and 6 rows, numbered from 0, so a lift fits while cell + size is
		// at most 6: 4 + 2 = 6 fits, 5 + 2 = 7 does not.
		int size, cx, cy;
		bool placed;
	} cases[] = {
		{1, 5, 5, true},
		{2, 4, 4, true},
		{2, 5, 0, false}, // a 2x2 at column 5 reaches past the edge
		{2, 0, 5, false},
		{2, 5, 5, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.size) + " at " + std::to_string(c.cx) + "," + std::to_string(c.cy));
		// The rules come first, since openLift() makes the new base from them.
		useRules("facilities:\n  - {type: STR_ACCESS_LIFT, size: " + std::to_string(c.size) + "}\n");
		PlaceLiftState *lift = openLift(false);
		clickCell(*lift, c.cx, c.cy);
		EXPECT_EQ(fresh->getFacilities()->size(), c.placed ? 1u : 0u);
		// The placement stays on top exactly when nothing was placed, so another cell can still be
		// chosen.
		EXPECT_EQ(top() == lift, !c.placed);
	}

	// A motion event without a position leaves the hovered cell unknown.
	useRules("");
	PlaceLiftState *lift = openLift(false);
	// A known cell is hovered first, so that the -1 below comes from the event and is not just a
	// starting value.
	hoverCell(*lift, 1, 1);
	SDL_Event event = {};
	event.type = SDL_MOUSEMOTION;
	InputEvent unplaced(&event, 1.0, 1.0, 0, 0);
	lift->getGrid()->onMouseOver(&unplaced, lift);
	ASSERT_EQ(lift->getGrid()->getGridX(), -1);
	// The handler is called directly, because clickCell() would name a cell again.
	lift->onGridClick(nullptr);
	EXPECT_TRUE(fresh->getFacilities()->empty());
	EXPECT_EQ(top(), lift);
}

TEST_F(FirstBaseSetUpTest, TheStartingFacilitiesArePlacedOneByOneFreeAndFinished)
{
	SelectStartFacilityState *list = startList();
	ASSERT_NE(list, nullptr);
	ASSERT_EQ(game->getStates().size(), 3u);
	// Index 1 lies between the world map and the list. The base screen found here is drawn further
	// down to check the finished facilities.
	auto *screen = dynamic_cast<BasescapeState *>(game->getStates()[1]);
	ASSERT_NE(screen, nullptr);
	EXPECT_EQ(screen->getBase(), fresh);
	EXPECT_EQ(list->getOkButton()->getText(), tr("STR_RESET"));
	EXPECT_EQ(list->getTitle()->getText(), tr("STR_INSTALLATION"));
	// The stores named twice are two rows; the lift is not among them.
	EXPECT_EQ(rows(list->getList()), (std::vector<std::wstring>{tr("STORES"), tr("QUARTERS"), tr("STORES")}));
	keyDown(*list, Options::keyCancel);
	EXPECT_EQ(top(), list) << "no way out by key";

	clickRow(*list, list->getList(), 0);
	auto *place = topAs<PlaceStartFacilityState>();
	ASSERT_NE(place, nullptr);
	// A starting facility costs neither money nor days, but its upkeep is shown as for bought
	// stores.
	EXPECT_EQ(place->getCostText()->getText(), tr("STR_NONE"));
	EXPECT_EQ(place->getTimeText()->getText(), tr("STR_NONE"));
	EXPECT_EQ(place->getUpkeepText()->getText(), Text::formatFunding(3000));
	keyDown(*place, Options::keyCancel);
	EXPECT_EQ(top(), list);

	// No neighbour: refused, and the row stays.
	placeRow(list, 0, 5, 5);
	auto *refusal = topAs<ErrorMessageState>();
	ASSERT_NE(refusal, nullptr);
	EXPECT_EQ(refusal->getMessage()->getText(), tr("STR_CANNOT_BUILD_HERE"));
	game->popState();
	// The refused try used nothing up: the three rows are still there, and the base holds the lift
	// alone.
	settle();
	EXPECT_EQ(list->getList()->getRows(), 3u);
	EXPECT_EQ(fresh->getFacilities()->size(), 1u);

	// Beside the lift, then beside the stores placed before.
	placeRow(list, 0, 2, 3);
	EXPECT_EQ(top(), list);
	// Of the two rows for stores just the one placed has gone, so rows are taken out singly and
	// not by kind. The rest move up, which is why the next placement uses row 0 again.
	EXPECT_EQ(rows(list->getList()), (std::vector<std::wstring>{tr("QUARTERS"), tr("STORES")}));
	placeRow(list, 0, 2, 4);
	EXPECT_EQ(rows(list->getList()), (std::vector<std::wstring>{tr("STORES")}));
	for (const BaseFacility *facility : *fresh->getFacilities())
		EXPECT_EQ(facility->getBuildTime(), 0) << facility->getRules()->getType();
	screen->getGrid()->draw();
	// 101 is the look of a finished facility; one under construction would give 104.
	EXPECT_EQ(screen->getGrid()->getPixel(2 * 32 + 2, 4 * 32 + 2), 101) << "finished on the base screen";

	// The last one ends on the world map.
	placeRow(list, 0, 1, 2);
	EXPECT_EQ(top(), worldMap);
	// The list and the base screen under it have both been closed, leaving the world map alone.
	EXPECT_EQ(game->getStates().size(), 1u);
	ASSERT_EQ(fresh->getFacilities()->size(), 4u);
	EXPECT_EQ(campaign->getFunds(), 500);
	EXPECT_EQ(campaign->getExpenditures().back(), 0);
	EXPECT_EQ(campaign->getSelectedBase(), 2u);
}

TEST_F(FirstBaseSetUpTest, ResetEmptiesTheBaseAndStartsAgainFromTheLift)
{
	SelectStartFacilityState *list = startList();
	ASSERT_NE(list, nullptr);
	// Row 1 is the quarters, placed right above the lift at 2,2, so the reset has more than the
	// lift to clear.
	placeRow(list, 1, 2, 1);
	ASSERT_EQ(fresh->getFacilities()->size(), 2u);
	press(*list, list->getOkButton());
	// The button itself empties the base, before settle() brings up the new lift placement.
	EXPECT_TRUE(fresh->getFacilities()->empty());
	auto *lift = dynamic_cast<PlaceLiftState *>(settle());
	ASSERT_NE(lift, nullptr);
	ASSERT_EQ(game->getStates().size(), 2u);
	EXPECT_EQ(game->getStates().front(), worldMap);

	// And the set-up runs again from the start, with every row back.
	clickCell(*lift, 3, 3);
	list = dynamic_cast<SelectStartFacilityState *>(settle());
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(list->getList()->getRows(), 3u);
}

TEST_F(FirstBaseSetUpTest, AFirstBaseWithNothingToPlaceAfterTheLiftEndsOnTheWorldMap)
{
	// The lift's own entry is not offered for placing, so with no other entry there is nothing to
	// list, and the click on the grid ends the set-up.
	useRules("startingBase:\n  facilities:\n    - {type: STR_ACCESS_LIFT, x: 0, y: 0}\n");
	PlaceLiftState *lift = openLift(true);
	clickCell(*lift, 0, 0);
	EXPECT_EQ(fresh->getFacilities()->size(), 1u);
	EXPECT_EQ(top(), worldMap);
}

}
