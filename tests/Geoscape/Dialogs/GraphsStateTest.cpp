/*
 * Drives the graphs screen and the funding table with clicks, wheel steps and keys, and checks
 * what they display and what they write back to the campaign. The toggles travel in a circle: the
 * screen reads them from the campaign when it opens and stores them when it is destroyed. Tests
 * that look at the stored strings therefore hold the screen in a unique_ptr and reset it first,
 * while tests of closing push it on the stack. Campaign data has to be changed before the screen
 * is opened.
 */
#include <gtest/gtest.h>
#include <memory>
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/GameClock.h"
#include "Campaign/Region.h"
#include "DialogFixture.h"
#include "Engine/Options.h"
#include "Geoscape/Dialogs/FundingState.h"
#include "Geoscape/Dialogs/GraphData.h"
#include "Geoscape/Dialogs/GraphsState.h"
#include "Rules/RuleRegion.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"
#include "Widgets/ToggleTextButton.h"

namespace Orvane
{
namespace Testing
{
namespace
{

struct GraphsTest : DialogTest
{
	/// Rules of the regions added to the campaign, kept as long as any campaign may use them.
	static std::vector<std::unique_ptr<RuleRegion>> &extraRules()
	{
		static std::vector<std::unique_ptr<RuleRegion>> rules;
		return rules;
	}

	void SetUp() override
	{
		DialogTest::SetUp();
		newCampaign();
	}
	std::vector<Region *> &regions() { return *campaign().getRegions(); }
	/// The campaign's regions cut or padded to count.
	void useRegions(size_t count)
	{
		while (regions().size() > count)
		{
			// The list holds raw pointers, so the region is deleted before its entry is dropped.
			delete regions().back();
			regions().pop_back();
		}
		while (regions().size() < count)
		{
			// The name carries the list size before the push, which is the new region's index: the
			// seventeenth region is STR_EXTRA_16. ButtonsAndWheel relies on this to recognise the
			// last button.
			extraRules().push_back(std::make_unique<RuleRegion>("STR_EXTRA_" + std::to_string(regions().size())));
			regions().push_back(new Region(extraRules().back().get()));
		}
	}
	/// The screen off the stack, so that closing it (deleting it) writes the toggles at once.
	std::unique_ptr<GraphsState> open() { return std::make_unique<GraphsState>(); }
	// Sends press and release straight to the given state, so it also works on a screen that is
	// not on the stack.
	static void click(State &state, int x, int y, Uint8 which = SDL_BUTTON_LEFT)
	{
		button(state, x, y, true, which);
		button(state, x, y, false, which);
	}
};

TEST_F(GraphsTest, TogglesOpenHiddenAndCloseOnePerEntry)
{
	const size_t nRegions = regions().size(), nCountries = campaign().getCountries()->size();
	std::unique_ptr<GraphsState> graphs = open();
	for (ToggleTextButton *b : graphs->getRegionButtons())
		EXPECT_FALSE(b->getPressed());
	graphs.reset();
	EXPECT_EQ(campaign().getGraphRegionToggles(), std::string(nRegions + 1, '0'));
	EXPECT_EQ(campaign().getGraphCountryToggles(), std::string(nCountries + 1, '0'));
	EXPECT_EQ(campaign().getGraphFinanceToggles(), "00000");

	// Longer strings keep their first characters.
	campaign().setGraphRegionToggles("1" + std::string(nRegions - 1, '0') + "1" + "111111");
	// Cut to five characters, this is 01000: button 1 is pushed and the two trailing ones are
	// lost.
	campaign().setGraphFinanceToggles("0100011");
	graphs = open();
	EXPECT_TRUE(graphs->getRegionButtons()[0]->getPressed());
	EXPECT_TRUE(graphs->getRegionTotalButton()->getPressed());
	EXPECT_TRUE(graphs->getFinanceButton(1)->getPressed());
	EXPECT_FALSE(graphs->getFinanceButton(4)->getPressed());
	graphs.reset();
	EXPECT_EQ(campaign().getGraphRegionToggles(), "1" + std::string(nRegions - 1, '0') + "1");
	EXPECT_EQ(campaign().getGraphFinanceToggles(), "01000");
}

TEST_F(GraphsTest, PushedRegionDrawsInItsColour)
{
	// Two closed months of UFO activity in the first region.
	campaign().getFundsList() = {1000, 2000, 3000};
	regions()[0]->getActivityAlien() = {0, 30, 60};
	GraphsState *graphs = push(new GraphsState());
	EXPECT_EQ(graphs->getMode(), GraphData::UFO_AREAS);
	EXPECT_FALSE(graphs->getLine(0)->getVisible());

	// A click on the region's button shows its line.
	ToggleTextButton *first = graphs->getRegionButtons()[0];
	click(*graphs, first->getX() + 5, first->getY() + 5);
	EXPECT_TRUE(first->getPressed());
	Surface *line = graphs->getLine(0);
	EXPECT_TRUE(line->getVisible());
	const double f = 90.0 / 126;
	// The newest month is drawn at x 312 and each older one 17 pixels further left, 295 and 278.
	// With 90 spread over 126 rows, 60 lies about 84 rows above the bottom at 175 and 30 about 42.
	EXPECT_EQ(line->getPixel(312, 175 - int(60 / f)), GraphData::lineColour(0));
	EXPECT_EQ(line->getPixel(295, 175 - int(30 / f)), GraphData::lineColour(0));
	EXPECT_EQ(line->getPixel(278, 175), GraphData::lineColour(0));
	EXPECT_EQ(graphs->getScaleLabel(9)->getText(), L"90");

	// The picture areas change the graph; the last one closes.
	click(*graphs, 96 + 5 * 32 + 4, 4);
	// The pictures are 32 pixels wide from x 96, so index 5 starts at 256 and the click lands 4
	// pixels inside it. With no finance entry pushed, the scale keeps its smallest range, 9 * 250
	// = 2250.
	EXPECT_EQ(graphs->getMode(), GraphData::FINANCE);
	EXPECT_EQ(graphs->getScaleLabel(9)->getText(), Text::formatNumber(2250));
	click(*graphs, 96 + 6 * 32 + 4, 4);
	EXPECT_NE(top(), graphs);
	settle();
	for (SDLKey k : {Options::keyCancel, Options::keyGeoGraphs})
	{
		graphs = push(new GraphsState());
		key(*graphs, k);
		EXPECT_NE(top(), graphs);
		settle();
	}
}

TEST_F(GraphsTest, ButtonsAndWheel)
{
	const struct
	{
		// Region buttons are 11 pixels high and at most 16 are shown, with the total below them: 5
		// * 11 = 55 and 16 * 11 = 176. The offset can grow by the regions that do not fit, 20 - 16
		// = 4, so the six wheel steps below also test that it stops there.
		size_t regions;
		int totalY, offset;
	} cases[] = {{5, 55, 0}, {16, 176, 0}, {17, 176, 1}, {20, 176, 4}};
	for (const auto &c : cases)
	{
		useRegions(c.regions);
		std::unique_ptr<GraphsState> graphs = open();
		EXPECT_EQ(graphs->getRegionTotalButton()->getY(), c.totalY) << c.regions;
		for (int i = 0; i < 6; ++i)
			click(*graphs, 200, 100, SDL_BUTTON_WHEELDOWN);
		EXPECT_EQ(graphs->getRegionOffset(), c.offset) << c.regions;
		if (c.offset > 0)
		{
			// The last button now names the last region, and toggles it.
			ToggleTextButton *last = graphs->getRegionButtons().back();
			EXPECT_EQ(last->getText(), L"STR_EXTRA_" + std::to_wstring(c.regions - 1));
			click(*graphs, 10, last->getY() + 3);
			graphs.reset();
			// The click went to the last region although its button is the sixteenth: the 1 stands
			// at the region's own index, followed by the total's 0.
			EXPECT_EQ(campaign().getGraphRegionToggles(), std::string(c.regions - 1, '0') + "10");
			// Has to come after the screen is gone, since closing it writes the toggles again.
			campaign().setGraphRegionToggles("");
		}
		else
			graphs.reset();
	}

	// The countries of the rules scroll up to the last country; finance does not scroll.
	std::unique_ptr<GraphsState> graphs = open();
	const int countries = static_cast<int>(campaign().getCountries()->size());
	click(*graphs, 96 + 32 + 4, 4);
	for (int i = 0; i < 30; ++i)
		click(*graphs, 200, 100, SDL_BUTTON_WHEELDOWN);
	// With 16 countries or fewer there is nothing to scroll and the offset stays 0; one step up
	// afterwards gives one less, again not below 0.
	EXPECT_EQ(graphs->getCountryOffset(), std::max(0, countries - 16));
	click(*graphs, 200, 100, SDL_BUTTON_WHEELUP);
	EXPECT_EQ(graphs->getCountryOffset(), std::max(0, countries - 17));
	click(*graphs, 96 + 5 * 32 + 4, 4);
	click(*graphs, 200, 100, SDL_BUTTON_WHEELDOWN);
	// The wheel over the finance graph must leave the countries' offset as it was.
	EXPECT_EQ(graphs->getCountryOffset(), std::max(0, countries - 17));
	graphs.reset();
}

TEST_F(GraphsTest, MonthRows)
{
	const struct
	{
		int month;
		// The row of twelve ends with the clock's month, so January 1999 starts at February 1998.
		// The year cells then name 1998 for the oldest month and 1999 for the last pair; in
		// December one year covers the whole row.
		std::wstring first, last, year0, year5;
	} cases[] = {{12, L"Jan", L"Dec", L"1999", L""}, {1, L"Feb", L"Jan", L"1998", L"1999"}};
	for (const auto &c : cases)
	{
		GameClock *clock = campaign().getTime();
		*clock = GameClock(0, 0, 12, 1, 1, c.month, 1999);
		std::unique_ptr<GraphsState> graphs = open();
		EXPECT_EQ(graphs->getMonths()->getCell(0, 0)->getText(), c.first);
		EXPECT_EQ(graphs->getMonths()->getCell(0, 11)->getText(), c.last);
		EXPECT_EQ(graphs->getYears()->getCell(0, 0)->getText(), c.year0);
		EXPECT_EQ(graphs->getYears()->getCell(0, 5)->getText(), c.year5);
		graphs.reset();
	}
}

struct FundingTest : DialogTest
{
	/// A cell's text without the dots that fill it.
	static std::wstring cell(TextList *list, unsigned row, unsigned column)
	{
		// If the cell holds nothing but dots, the search gives npos, adding 1 wraps it to 0 and
		// the result is an empty string.
		std::wstring text = list->getCell(row, column)->getText();
		return text.substr(0, text.find_last_not_of(L'.') + 1);
	}
};

TEST_F(FundingTest, RowsMarksAndTotal)
{
	newCampaign();
	std::vector<Country *> &countries = *campaign().getCountries();
	ASSERT_GE(countries.size(), 3u);
	FundingState *funding = push(new FundingState());
	TextList *list = funding->getList();
	ASSERT_EQ(list->getRows(), countries.size() + 1);
	// Before the first month end: no change yet, in the normal colour.
	const std::wstring zero = Text::formatFunding(0);
	EXPECT_EQ(list->getCell(0, 2)->getText(), zero);
	EXPECT_EQ(cell(list, 0, 1), L"\x01" + Text::formatFunding(countries[0]->getFunding().back()) + L"\x01");
	// The total row comes after the last country and has no cell in the change column.
	EXPECT_EQ(list->getCell(static_cast<unsigned>(countries.size()), 2), nullptr);
	int64_t total = 0;
	for (const Country *c : countries)
		total += c->getFunding().back();
	EXPECT_EQ(list->getCell(static_cast<unsigned>(countries.size()), 1)->getText(), Text::formatFunding(total));
	EXPECT_EQ(list->getCell(static_cast<unsigned>(countries.size()), 0)->getColor(), 133);
	key(*funding, Options::keyGeoFunding);
	EXPECT_NE(top(), funding);
	settle();

	countries[0]->getFunding() = {400000, 300000};
	countries[1]->getFunding() = {400000, 500000};
	countries[2]->getFunding() = {400000, 0};
	countries[3]->getFunding() = {};
	funding = push(new FundingState());
	list = funding->getList();
	EXPECT_EQ(list->getCell(0, 2)->getText(), L"\x01" + Text::formatFunding(-100000) + L"\x01");
	// A rise gets a plus sign in front of the formatted amount; a fall already brings its own
	// minus.
	EXPECT_EQ(list->getCell(1, 2)->getText(), L"\x01+" + Text::formatFunding(100000) + L"\x01");
	EXPECT_EQ(cell(list, 2, 1), L"\x01" + zero + L"\x01");
	EXPECT_EQ(list->getCell(2, 2)->getText(), L"\x01" + Text::formatFunding(-400000) + L"\x01");
	EXPECT_EQ(cell(list, 3, 1), L"\x01" + zero + L"\x01");
	// With no months on record the change is a plain zero without colour marks, unlike the funding
	// beside it.
	EXPECT_EQ(list->getCell(3, 2)->getText(), zero);
	key(*funding, Options::keyOk);
	EXPECT_NE(top(), funding);
}

}
}
}
