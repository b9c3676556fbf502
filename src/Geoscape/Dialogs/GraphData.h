#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvane
{

class Campaign;

/// What the graphs screen draws, without a window: the values of the last twelve months per
/// line, the scale that fits the lines shown, and each line's points; also the toggle
/// strings, the month and year rows and the funding table's rows. Everything is counted in
/// 64 bits, so a save's extreme values cannot overflow the scale.
class GraphData
{
public:
	static const int SLOTS = 12;
	/// The six graphs, in the order of their picture areas.
	enum Mode
	{
		UFO_AREAS,
		UFO_COUNTRIES,
		PLAYER_AREAS,
		PLAYER_COUNTRIES,
		INCOME,
		FINANCE
	};
	static const int MODES = 6;
	/// The finance lines.
	static const int FINANCE_LINES = 5;
	/// The plot's bottom and top rows, and the x of the newest month.
	static const int BOTTOM = 175, TOP = 49, NEWEST_X = 312, COLUMN = 17;

	struct Scale
	{
		int64_t lower = 0, upper = 90;
		/// Value units per pixel.
		double factor = 90.0 / 126;
		/// The row of the value 0.
		int zero = BOTTOM;
	};
	/// One line: its y per month slot, slot 0 the newest month (at x NEWEST_X).
	using Points = std::array<int, SLOTS>;
	struct Graph
	{
		Scale scale;
		/// The entries' lines; in the region and country graphs the total's line last.
		std::vector<Points> lines;
		/// The scale labels from the bottom up.
		std::array<int64_t, 10> labels{};
	};

	/// The scale over the bounds, its steps starting at firstStep and doubling until nine of
	/// them span the range.
	static Scale scale(int64_t upper, int64_t lower, int64_t firstStep);
	/// Ten labels from the bottom to the top, at least 10 apart.
	static std::array<int64_t, 10> labels(const Scale &scale);
	/// The graph of a mode with the lines of the pushed entries (total last; the five
	/// finance lines in finance mode) fitted into the scale. A missing flag is not pushed.
	static Graph compute(Campaign &campaign, Mode mode, const std::vector<bool> &pushed);
	/// The x of a month slot.
	static int slotX(int slot) { return NEWEST_X - COLUMN * slot; }

	/// The pressed colour of the toggle of entry i.
	static uint8_t entryColour(size_t i) { return static_cast<uint8_t>(4 * i + 214); }
	/// The colour of line i of a graph.
	static uint8_t lineColour(size_t i) { return static_cast<uint8_t>(16 * (i / 2 + 1) + 8 * (i % 2)); }
	/// The flags of a toggle string for count entries: missing characters are '0', extra
	/// ones are ignored, anything but '0' is pushed.
	static std::vector<bool> readToggles(const std::string &text, size_t count);
	static std::string writeToggles(const std::vector<bool> &flags);

	/// The month row (indices 0-11 into January to December) that ends with the month of the
	/// calendar (1-12), and the year row: the year under each January, and the year before
	/// under the first column when the months cross a new year late in the row.
	struct Months
	{
		std::array<int, SLOTS> month{};
		std::array<int, SLOTS / 2> year{};
		std::array<bool, SLOTS / 2> hasYear{};
	};
	static Months months(int month, int year);

	/// A row of the funding table: the country's newest funding and its change at the last
	/// month end, if it has two months.
	struct FundingRow
	{
		size_t country = 0;
		int64_t funding = 0, change = 0;
		bool hasChange = false;
	};
	static std::vector<FundingRow> fundingRows(Campaign &campaign, int64_t &total);
};

}
