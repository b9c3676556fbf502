/*
 * Checks the arithmetic behind the graphs and the funding table without opening a screen: scales,
 * line heights, toggles, month labels and funding rows. The tests fill the campaign's monthly
 * lists by hand, with the newest month last, and compare() is not involved: GraphData's functions
 * are called directly and their results compared. In a computed graph the order turns round, so
 * index 0 of a line is the newest month. Line heights are screen rows, where a larger value means
 * a smaller row and 175 is the bottom of the grid.
 */
#include <gtest/gtest.h>
#include <climits>
#include <memory>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/Region.h"
#include "Geoscape/Dialogs/GraphData.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleRegion.h"

namespace Orvane
{
namespace
{

/// A campaign of a few regions and countries with hand-filled months.
struct GraphDataTest : ::testing::Test
{
	// Declared ahead of the campaign, so the rules are destroyed after it. Holding them by
	// unique_ptr also keeps their addresses unchanged when the vectors grow under the regions and
	// countries made from them.
	std::vector<std::unique_ptr<RuleRegion>> regionRules;
	std::vector<std::unique_ptr<RuleCountry>> countryRules;
	Campaign campaign;

	void build(size_t regions, size_t countries)
	{
		for (size_t i = 0; i < regions; ++i)
		{
			regionRules.push_back(std::make_unique<RuleRegion>("R" + std::to_string(i)));
			campaign.getRegions()->push_back(new Region(regionRules.back().get()));
		}
		for (size_t i = 0; i < countries; ++i)
		{
			countryRules.push_back(std::make_unique<RuleCountry>("C" + std::to_string(i)));
			campaign.getCountries()->push_back(new Country(countryRules.back().get()));
		}
	}
	Region &region(size_t i) { return *campaign.getRegions()->at(i); }
	Country &country(size_t i) { return *campaign.getCountries()->at(i); }
};

TEST_F(GraphDataTest, ScaleFitsTheShownValues)
{
	const struct
	{
		// Ten labels span nine steps, so a first step of 10 reaches 90. A higher value doubles the
		// step until it fits: 91 needs 20 and a top of 180, 181 needs 40 and 360. A negative value
		// lowers the bottom by whole steps, -11 to -20, and the labels then divide the longer
		// range, 110 / 9 = 12.2.
		int64_t upper, lower, first;
		int64_t bottom, top, step;
	} cases[] = {
		{0, 0, 10, 0, 90, 10},
		{0, 0, 50, 0, 450, 50},
		{0, 0, 250, 0, 2250, 250},
		{90, 0, 10, 0, 90, 10},
		{91, 0, 10, 0, 180, 20},
		{181, 0, 10, 0, 360, 40},
		{0, -5, 10, -10, 90, 11},
		{0, -10, 10, -10, 90, 11},
		{0, -11, 10, -20, 90, 13}, // -7.8 truncates to -7
	};
	for (const auto &c : cases)
	{
		const GraphData::Scale s = GraphData::scale(c.upper, c.lower, c.first);
		const auto labels = GraphData::labels(s);
		EXPECT_EQ(s.lower, c.bottom) << c.upper << " " << c.lower;
		EXPECT_EQ(s.upper, c.top) << c.upper << " " << c.lower;
		EXPECT_EQ(labels[0], c.bottom);
		EXPECT_EQ(labels[1] - labels[0], c.step) << c.upper << " " << c.lower;
		EXPECT_EQ(labels[9], c.top);
	}
	// Below zero the zero row rises off the bottom of the grid.
	EXPECT_EQ(GraphData::scale(0, 0, 10).zero, 175);
	// The range is -10 to 90 over 126 rows, so the 10 below zero take 12.6 of them: 175 - 12.6 =
	// 162.4, cut to 162.
	EXPECT_EQ(GraphData::scale(0, -5, 10).zero, 162);
}

TEST_F(GraphDataTest, ExtremeBoundsEndAtOnce)
{
	// A save's activity at the ends of 32 bits: the range fits 64 bits and the bottom is
	// found in one step.
	const GraphData::Scale s = GraphData::scale(INT_MAX, INT_MIN, 10);
	EXPECT_GE(s.upper - s.lower, int64_t(INT_MAX) - INT_MIN);
	EXPECT_LE(s.lower, INT_MIN);
	// A ninth of the top is one step, so the bottom may lie less than one step under the lowest
	// value.
	EXPECT_GT(s.lower, int64_t(INT_MIN) - s.upper / 9);
	EXPECT_GE(s.zero, 49);
	EXPECT_LE(s.zero, 175);
}

TEST_F(GraphDataTest, RegionLinesStopAtTheBottomAndFinanceLinesDoNot)
{
	build(2, 0);
	region(0).getActivityAlien() = {0, -50, 30};
	region(1).getActivityAlien() = {0, 0, 0};
	campaign.getFundsList() = {0, 0, 0};
	// Region 1 pushed, region 0 hidden: its -50 falls below the grid and is held at 175.
	GraphData::Graph g = GraphData::compute(campaign, GraphData::UFO_AREAS, {false, true, false});
	// Hidden entries still get a line; the toggles decide which values the scale has to fit. The
	// third line is the total.
	ASSERT_EQ(g.lines.size(), 3u);
	EXPECT_EQ(g.scale.lower, 0);
	EXPECT_EQ(g.lines[0][1], 175);
	EXPECT_EQ(g.lines[0][0], 175 - int(30 / (90.0 / 126)));

	campaign.getFundsList() = {-400000, 0};
	g = GraphData::compute(campaign, GraphData::FINANCE, {false, false, false, false, false});
	EXPECT_EQ(g.lines.size(), 5u);
	// The balance of -400 thousand lies under a grid that starts at 0, and its row is left below
	// 175 instead of being held there.
	EXPECT_GT(g.lines[3][1], 175);
}

TEST_F(GraphDataTest, ShortListsReadFromTheirOwnEnd)
{
	build(2, 1);
	// Five months of funds against two in region 0's list, so the lists must be aligned at their
	// newest month and not at their first element.
	campaign.getFundsList().assign(5, 0);
	region(0).getActivityAlien() = {5, 40};
	region(1).getActivityAlien() = {1, 2, 3, 4, 7};
	// Pushed: both regions and the total.
	const GraphData::Graph g = GraphData::compute(campaign, GraphData::UFO_AREAS, {true, true, true});
	const double f = g.scale.factor;
	EXPECT_EQ(g.scale.upper, 90);
	EXPECT_EQ(g.lines[0][0], 175 - int(40 / f));
	EXPECT_EQ(g.lines[0][1], 175 - int(5 / f));
	EXPECT_EQ(g.lines[0][2], 175); // before the list begins
	// The total adds the newest months, 40 + 7 = 47; in the oldest slot region 1 alone has a
	// value, 1.
	EXPECT_EQ(g.lines[2][0], 175 - int(47 / f));
	EXPECT_EQ(g.lines[2][4], 175 - int(1 / f));

	// Countries: funding in thousands; an empty list draws nothing above zero.
	country(0).getFunding() = {};
	const GraphData::Graph income = GraphData::compute(campaign, GraphData::INCOME, {true, true});
	EXPECT_EQ(income.scale.upper, 450);
	for (int y : income.lines[0])
		EXPECT_EQ(y, 175);
}

TEST_F(GraphDataTest, CountryLowerBoundOnlyForThePlayer)
{
	build(0, 1);
	campaign.getFundsList() = {0, 0};
	country(0).getActivityAlien() = {-30, 0};
	country(0).getActivityKeru() = {-30, 0};
	EXPECT_EQ(GraphData::compute(campaign, GraphData::UFO_COUNTRIES, {true, false}).scale.lower, 0);
	// Both lists hold the same -30, so the different bottoms come from the graph that is asked
	// for, not from the data.
	EXPECT_EQ(GraphData::compute(campaign, GraphData::PLAYER_COUNTRIES, {true, false}).scale.lower, -30);
}

TEST_F(GraphDataTest, FinanceValues)
{
	build(1, 0);
	campaign.getFundsList() = {3000000, 5000000};
	campaign.getMaintenances() = {250000, 0};
	campaign.getResearchScores() = {100, 20};
	region(0).getActivityKeru() = {50, 10};
	region(0).getActivityAlien() = {200, 0};
	campaign.getIncomes() = {1000000};
	campaign.getExpenditures() = {2700000};
	// Only balance and score shown.
	const GraphData::Graph g = GraphData::compute(campaign, GraphData::FINANCE, {false, false, false, true, true});
	// Balance 5000 tops the bounds: 250 doubles to 1000 (0-9000); score 100 + 50 - 200 = -50
	// lowers them to -1000.
	EXPECT_EQ(g.scale.upper, 9000);
	EXPECT_EQ(g.scale.lower, -1000);
	const double f = g.scale.factor;
	EXPECT_EQ(g.lines[3][0], g.scale.zero - int(5000 / f));
	EXPECT_EQ(g.lines[3][1], g.scale.zero - int(3000 / f));
	// The newest score is 20 + 10 - 0 = 30: research plus the player's activity minus the aliens'.
	// Money is drawn in thousands, the score as it is.
	EXPECT_EQ(g.lines[4][0], g.scale.zero - int(30 / f));
	EXPECT_EQ(g.lines[4][1], g.scale.zero - int(-50 / f));
	// Income and expenditure have one month: the newest slot, from their own end.
	EXPECT_EQ(g.lines[0][0], g.scale.zero - int(1000 / f));
	EXPECT_EQ(g.lines[0][1], g.scale.zero);
	EXPECT_EQ(g.lines[1][0], g.scale.zero - int(2700 / f));
	EXPECT_EQ(g.lines[2][1], g.scale.zero - int(250 / f));
}

TEST_F(GraphDataTest, ColoursAndToggles)
{
	EXPECT_EQ(GraphData::entryColour(0), 214);
	EXPECT_EQ(GraphData::entryColour(10), 254);
	// Entry colours go up by 4 from 214 and wrap at 256: 214 + 4 * 11 = 258 becomes 2.
	EXPECT_EQ(GraphData::entryColour(11), 2);
	EXPECT_EQ(GraphData::entryColour(4), 230);
	const int lines[] = {16, 24, 32, 40, 48};
	for (size_t i = 0; i < 5; ++i)
		EXPECT_EQ(GraphData::lineColour(i), lines[i]);

	EXPECT_EQ(GraphData::readToggles("", 3), std::vector<bool>({false, false, false}));
	// A character other than '0', here the x, reads as pushed, and characters past the count are
	// dropped.
	EXPECT_EQ(GraphData::readToggles("1x0110", 3), std::vector<bool>({true, true, false}));
	EXPECT_EQ(GraphData::writeToggles(GraphData::readToggles("", 4)), "0000");
	EXPECT_EQ(GraphData::writeToggles(GraphData::readToggles("10111", 2)), "10");
}

TEST_F(GraphDataTest, MonthAndYearRows)
{
	GraphData::Months dec = GraphData::months(12, 2001);
	for (int i = 0; i < 12; ++i)
		EXPECT_EQ(dec.month[i], i);
	EXPECT_EQ(dec.hasYear, (std::array<bool, 6>{true, false, false, false, false, false}));
	EXPECT_EQ(dec.year[0], 2001);

	GraphData::Months jan = GraphData::months(1, 2002);
	EXPECT_EQ(jan.month[0], 1);
	EXPECT_EQ(jan.month[11], 0);
	// Each of the six year cells covers two month columns. January stands in column 11 here, so
	// its year goes in cell 11 / 2 = 5; cell 0 holds the year of the oldest month. In June,
	// January is in column 6 and its year in cell 3.
	EXPECT_EQ(jan.hasYear, (std::array<bool, 6>{true, false, false, false, false, true}));
	EXPECT_EQ(jan.year[5], 2002);
	EXPECT_EQ(jan.year[0], 2001);

	GraphData::Months jun = GraphData::months(6, 1999);
	EXPECT_EQ(jun.month[0], 6);
	EXPECT_EQ(jun.month[6], 0);
	EXPECT_EQ(jun.hasYear, (std::array<bool, 6>{true, false, false, true, false, false}));
	EXPECT_EQ(jun.year[3], 1999);
	EXPECT_EQ(jun.year[0], 1998);
}

TEST_F(GraphDataTest, FundingRows)
{
	build(0, 4);
	country(0).getFunding() = {500000};
	country(1).getFunding() = {500000, 400000};
	country(2).getFunding() = {300000, 0}; // a pact
	country(3).getFunding() = {};
	// Starts at -1 so that the sum at the end shows the value was replaced and not added to.
	int64_t total = -1;
	const auto rows = GraphData::fundingRows(campaign, total);
	ASSERT_EQ(rows.size(), 4u);
	EXPECT_FALSE(rows[0].hasChange);
	EXPECT_EQ(rows[0].funding, 500000);
	EXPECT_TRUE(rows[1].hasChange);
	EXPECT_EQ(rows[1].change, -100000);
	EXPECT_EQ(rows[2].funding, 0);
	EXPECT_EQ(rows[2].change, -300000);
	EXPECT_EQ(rows[3].funding, 0);
	EXPECT_FALSE(rows[3].hasChange);
	EXPECT_EQ(total, 900000);
}

}
}
