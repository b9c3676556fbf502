/*
 * Turns the campaign's monthly lists into pixel rows for the graphs, and holds the small
 * conversions around them. compute picks the lists for a mode and hands them to one of two
 * builders, which work in two passes: first the bounds of the pushed lines, then the scale, then
 * the points of all lines on that scale. Lists are read from their newest end, so lists of
 * different lengths still line up by month. Nothing here changes the campaign or keeps state
 * between calls.
 */
#include "GraphData.h"
#include <algorithm>
#include <cmath>
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/Region.h"

namespace Orvane
{

namespace
{

/// A month's value read from the list's own end; a month the list does not hold is 0.
int64_t fromEnd(const std::vector<int> &list, size_t slot)
{
	// For the list 5, 7, 9, slot 0 gives 9, slot 2 gives 5 and slot 3 gives 0. The size test comes
	// first because the unsigned subtraction would wrap.
	return slot < list.size() ? list[list.size() - 1 - slot] : 0;
}

/// Months with data, as many as the graph shows at most.
size_t slotsOf(size_t length)
{
	return std::min(length, static_cast<size_t>(GraphData::SLOTS));
}

bool flag(const std::vector<bool> &pushed, size_t i)
{
	return i < pushed.size() && pushed[i];
}

/// The row of a value: the line drawing takes 16-bit coordinates, and a value this far off
/// the scale belongs to a hidden line anyway.
int rowOf(const GraphData::Scale &scale, int64_t value)
{
	// On the scale 0 to 90 the factor is 90 / 126, so 33 is 46.2 pixels, cut to 46, and lands on
	// row 175 - 46 = 129. Clamping is done on doubles, since converting an out-of-range double to
	// int is undefined.
	const double row = std::trunc(static_cast<double>(value) / scale.factor);
	const double y = scale.zero - std::max(-40000.0, std::min(40000.0, row));
	return static_cast<int>(std::max(-32768.0, std::min(32767.0, y)));
}

/// The lines of the region and country graphs: each list's months, the sum of all of them
/// as the total line, the lower bound only where the graph can go below 0.
GraphData::Graph entryGraph(const std::vector<const std::vector<int> *> &lists, size_t months,
	const std::vector<bool> &pushed, int64_t divisor, bool negative, int64_t firstStep)
{
	const size_t count = lists.size();
	int64_t upper = 0, lower = 0;
	for (size_t k = 0; k < slotsOf(months); ++k)
	{
		int64_t total = 0;
		for (size_t i = 0; i < count; ++i)
		{
			// Each value is divided before it is summed: two fundings of 1900 with divisor 1000
			// add up to 2, not 3. Hidden entries count in the total too, but only pushed ones
			// stretch the scale.
			const int64_t v = fromEnd(*lists[i], k) / divisor;
			total += v;
			if (flag(pushed, i))
			{
				upper = std::max(upper, v);
				if (negative)
					lower = std::min(lower, v);
			}
		}
		if (flag(pushed, count))
			upper = std::max(upper, total);
	}

	GraphData::Graph graph;
	graph.scale = GraphData::scale(upper, lower, firstStep);
	graph.labels = GraphData::labels(graph.scale);
	std::array<int64_t, GraphData::SLOTS> totals{};
	for (size_t i = 0; i < count; ++i)
	{
		GraphData::Points points;
		const size_t n = lists[i]->size();
		for (size_t k = 0; k < static_cast<size_t>(GraphData::SLOTS); ++k)
		{
			// A month missing from this list sits on the zero row.
			int y = graph.scale.zero;
			if (k < n)
			{
				const int64_t v = fromEnd(*lists[i], k) / divisor;
				y = rowOf(graph.scale, v);
				totals[k] += v;
			}
			// Values below the plot, such as negative ones on a graph that starts at 0, are held
			// on the bottom row.
			points[k] = std::min(y, static_cast<int>(GraphData::BOTTOM));
		}
		graph.lines.push_back(points);
	}
	GraphData::Points total;
	// A total of 0 or less is drawn on the zero row, which is why it never widened the lower bound
	// above.
	for (size_t k = 0; k < static_cast<size_t>(GraphData::SLOTS); ++k)
		total[k] = totals[k] > 0 ? rowOf(graph.scale, totals[k]) : graph.scale.zero;
	graph.lines.push_back(total);
	return graph;
}

GraphData::Graph financeGraph(Campaign &campaign, const std::vector<bool> &pushed)
{
	// The order fixes which flag and which drawn line belong to which value. INCOME here is 0 and
	// has nothing to do with the mode GraphData::INCOME.
	enum
	{
		INCOME,
		EXPENDITURE,
		MAINTENANCE,
		BALANCE,
		SCORE
	};
	std::array<std::array<int64_t, GraphData::SLOTS>, GraphData::FINANCE_LINES> values{};
	const std::vector<int> &funds = campaign.getFundsList();
	for (size_t k = 0; k < slotsOf(funds.size()); ++k)
	{
		values[MAINTENANCE][k] = fromEnd(campaign.getMaintenances(), k) / 1000;
		// The month still open books its upkeep only when it closes.
		if (k == 0)
			values[MAINTENANCE][k] += campaign.getTotalMaintenance() / 1000;
		values[BALANCE][k] = fromEnd(funds, k) / 1000;
		// Research points plus own activity minus alien activity over all regions, not divided by
		// 1000: 50 research, 200 own and 120 alien give 130.
		int64_t score = fromEnd(campaign.getResearchScores(), k);
		for (const Region *region : *campaign.getRegions())
			score += fromEnd(region->getActivityKeru(), k) - fromEnd(region->getActivityAlien(), k);
		values[SCORE][k] = score;
	}
	// The length of the expenditure list rules both money lines; an income list that is shorter
	// reads as 0.
	for (size_t k = 0; k < slotsOf(campaign.getExpenditures().size()); ++k)
	{
		values[EXPENDITURE][k] = fromEnd(campaign.getExpenditures(), k) / 1000;
		values[INCOME][k] = fromEnd(campaign.getIncomes(), k) / 1000;
	}

	int64_t upper = 0, lower = 0;
	for (size_t line = 0; line < static_cast<size_t>(GraphData::FINANCE_LINES); ++line)
	{
		if (!flag(pushed, line))
			continue;
		for (int64_t v : values[line])
		{
			upper = std::max(upper, v);
			// Money in and out are never below 0 on this graph.
			if (line != INCOME && line != EXPENDITURE)
				lower = std::min(lower, v);
		}
	}

	GraphData::Graph graph;
	graph.scale = GraphData::scale(upper, lower, 250);
	graph.labels = GraphData::labels(graph.scale);
	for (const auto &line : values)
	{
		GraphData::Points points;
		for (size_t k = 0; k < static_cast<size_t>(GraphData::SLOTS); ++k)
			points[k] = rowOf(graph.scale, line[k]);
		graph.lines.push_back(points);
	}
	return graph;
}

}

GraphData::Scale GraphData::scale(int64_t upper, int64_t lower, int64_t firstStep)
{
	// The bounds come from 32-bit values and their sums, so the doubling stops long before
	// 64 bits run out.
	const int64_t range = upper - lower;
	// At least 1, because doubling 0 would never end the loop.
	int64_t step = std::max<int64_t>(1, firstStep);
	while (9 * step < range)
		step *= 2;
	Scale result;
	result.upper = 9 * step;
	// The lower bound is rounded outwards to a whole step. Bounds 500 and -100 with first step 10
	// give range 600 and step 80, so the scale runs from -160 to 720, with zero on row 152.
	result.lower = lower >= 0 ? 0 : -((-lower + step - 1) / step) * step;
	result.factor = static_cast<double>(result.upper - result.lower) / (BOTTOM - TOP);
	result.zero = static_cast<int>(BOTTOM + static_cast<double>(result.lower) / result.factor);
	return result;
}

std::array<int64_t, 10> GraphData::labels(const Scale &scale)
{
	const double step = std::max(10.0, static_cast<double>(scale.upper - scale.lower) / 9);
	std::array<int64_t, 10> result{};
	// The cast cuts towards 0: from -160 to 720 the step is 97.78, so the second label is -62.
	for (size_t i = 0; i < result.size(); ++i)
		result[i] = static_cast<int64_t>(static_cast<double>(scale.lower) + static_cast<double>(i) * step);
	return result;
}

GraphData::Graph GraphData::compute(Campaign &campaign, Mode mode, const std::vector<bool> &pushed)
{
	const size_t months = campaign.getFundsList().size();
	// Borrowed pointers to the campaign's own lists, in the order of the flags, used only during
	// this call.
	std::vector<const std::vector<int> *> lists;
	switch (mode)
	{
	case UFO_AREAS:
	case PLAYER_AREAS:
		for (const Region *region : *campaign.getRegions())
			lists.push_back(mode == UFO_AREAS ? &region->getActivityAlien() : &region->getActivityKeru());
		return entryGraph(lists, months, pushed, 1, true, 10);
	case UFO_COUNTRIES:
	case PLAYER_COUNTRIES:
	case INCOME:
		for (const Country *country : *campaign.getCountries())
			lists.push_back(mode == UFO_COUNTRIES ? &country->getActivityAlien()
				: mode == INCOME		      ? &country->getFunding()
							      : &country->getActivityKeru());
		// Of the three country graphs only the player's can go below 0. Income counts in
		// thousands: a funding of 250000 becomes 250, which fits first step 50 and a scale up to
		// 450.
		return entryGraph(lists, months, pushed, mode == INCOME ? 1000 : 1, mode == PLAYER_COUNTRIES,
			mode == INCOME ? 50 : 10);
	case FINANCE:
	default:
		return financeGraph(campaign, pushed);
	}
}

std::vector<bool> GraphData::readToggles(const std::string &text, size_t count)
{
	std::vector<bool> flags(count, false);
	for (size_t i = 0; i < count && i < text.size(); ++i)
		flags[i] = text[i] != '0';
	return flags;
}

std::string GraphData::writeToggles(const std::vector<bool> &flags)
{
	std::string text;
	for (bool f : flags)
		text += f ? '1' : '0';
	return text;
}

GraphData::Months GraphData::months(int month, int year)
{
	Months result;
	// The 1-based month, read as a 0-based index, is the month after it, so the row starts eleven
	// months back. For 3 in 1999 it runs from April to March, with 1999 in year cell 4 under
	// January and 1998 in cell 0.
	int c = month;
	for (int i = 0; i < SLOTS; ++i)
	{
		if (c > 11)
		{
			c = 0;
			result.year[i / 2] = year;
			result.hasYear[i / 2] = true;
			// With January in the first three columns, the earlier year gets no label of its own.
			if (i > 2)
			{
				result.year[0] = year - 1;
				result.hasYear[0] = true;
			}
		}
		// A calendar month out of range still names a month.
		result.month[i] = std::max(0, std::min(11, c));
		++c;
	}
	return result;
}

std::vector<GraphData::FundingRow> GraphData::fundingRows(Campaign &campaign, int64_t &total)
{
	std::vector<FundingRow> rows;
	total = 0;
	const std::vector<Country *> &countries = *campaign.getCountries();
	for (size_t i = 0; i < countries.size(); ++i)
	{
		const std::vector<int> &funding = countries[i]->getFunding();
		FundingRow row;
		row.country = i;
		row.funding = fromEnd(funding, 0);
		if (funding.size() > 1)
		{
			// Fundings 500 then 600 give 600 and a change of 100; with a single month the change
			// stays 0 and unflagged.
			row.hasChange = true;
			row.change = row.funding - fromEnd(funding, 1);
		}
		total += row.funding;
		rows.push_back(row);
	}
	return rows;
}

}
