#include "../BaseScreenFixture.h"
#include <climits>
#include "Basescape/Trade/QuantityControls.h"
#include "Engine/Timer.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/TextList.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

using Arrow = QuantityControls::Arrow;

/// A list of twelve rows with a counter each: the first arrow adds, the second takes away.
/// Every change is recorded; while refusing, a change stops the repeats and counts nothing.
class ProbeList : public QuantityControls
{
public:
	TextList *list;
	std::vector<long long> counts = std::vector<long long>(12, 0);
	std::vector<std::pair<Arrow, int>> changes;
	bool refusing = false;

	/// Containment's and craft equipment's variant when inverted.
	explicit ProbeList(bool inverted) : QuantityControls(true)
	{
		list = new TextList(200, 60, 10, 20);
		add(list);
		list->setColumns(2, 120, 40);
		list->setSelectable(true);
		list->setArrowColumn(150, ARROW_VERTICAL);
		for (int i = 0; i < 12; ++i)
			list->addRow(2, L"Row", L"0");
		setQuantityList(list, [this](Arrow arrow, int steps) {
			changes.emplace_back(arrow, steps);
			if (refusing)
			{
				stopRepeats();
				return;
			}
			counts.at(static_cast<size_t>(getCurrentRow())) += arrow == Arrow::First ? steps : -steps;
		}, inverted, inverted);
	}
};

/// A pair of free arrow buttons over a wheel area: "more" adds, "less" takes away.
class ProbePair : public QuantityControls
{
public:
	InteractiveSurface *wheel;
	ArrowButton *more, *less;
	long long count = 0;
	std::vector<int> changes;
	std::vector<char> order;

	ProbePair() : QuantityControls(false)
	{
		wheel = new InteractiveSurface(100, 100, 100, 50);
		more = new ArrowButton(ARROW_LARGE_UP, 13, 14, 150, 60);
		less = new ArrowButton(ARROW_LARGE_DOWN, 13, 14, 150, 90);
		add(wheel);
		add(more);
		add(less);
		const size_t m = addQuantityButton(more, [this](int n) { order.push_back('+'); changes.push_back(n); count += n; });
		const size_t l = addQuantityButton(less, [this](int n) { order.push_back('-'); changes.push_back(-n); count -= n; });
		addWheelArea(wheel, m, l);
	}
};

struct QuantityControlsTest : BaseScreenTest
{
	static void button(State &state, Uint8 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT)
	{
		SDL_Event event = {};
		event.type = type;
		event.button.type = type;
		event.button.button = which;
		event.button.x = static_cast<Uint16>(x);
		event.button.y = static_cast<Uint16>(y);
		send(state, event);
	}
	static void down(State &state, int x, int y, Uint8 which = SDL_BUTTON_LEFT)
	{
		move(state, x, y);
		button(state, SDL_MOUSEBUTTONDOWN, x, y, which);
	}
	static void up(State &state, int x, int y, Uint8 which = SDL_BUTTON_LEFT) { button(state, SDL_MOUSEBUTTONUP, x, y, which); }
	/// The wheel notch, as SDL 1.2 gives it: a press and a release of button 4 or 5.
	static void wheel(State &state, int x, int y, bool upward)
	{
		const Uint8 which = upward ? SDL_BUTTON_WHEELUP : SDL_BUTTON_WHEELDOWN;
		down(state, x, y, which);
		up(state, x, y, which);
	}
	/// A notch with the mouse where it already is, so that no held button is let go.
	static void notch(State &state, int x, int y, bool upward)
	{
		const Uint8 which = upward ? SDL_BUTTON_WHEELUP : SDL_BUTTON_WHEELDOWN;
		button(state, SDL_MOUSEBUTTONDOWN, x, y, which);
		up(state, x, y, which);
	}
	/// Lets game time pass in steps of 10 ms, ticking the screen at each.
	static void pass(State &state, int milliseconds)
	{
		for (int t = 0; t < milliseconds; t += 10)
		{
			now() += 10;
			state.tick();
		}
	}

	ProbeList *showList(bool inverted = false)
	{
		ProbeList *probe = show(new ProbeList(inverted));
		// The rows' arrows take their places when the list is drawn.
		probe->blit();
		return probe;
	}
	/// The middle of a row's first or second arrow.
	static std::pair<int, int> arrowAt(const ProbeList &probe, unsigned row, Arrow arrow)
	{
		const ArrowButton *b = arrow == Arrow::First ? probe.list->getLeftArrow(row) : probe.list->getRightArrow(row);
		return {b->getX() + 5, b->getY() + 4};
	}
	static std::pair<int, int> middle(const ArrowButton *b) { return {b->getX() + 6, b->getY() + 7}; }
};

TEST_F(QuantityControlsTest, AShortLeftClickCountsOneAndAHeldOneRepeatsAfterTheDelay)
{
	ProbeList *probe = showList();
	const auto [x, y] = arrowAt(*probe, 1, Arrow::First);
	down(*probe, x, y);
	EXPECT_EQ(probe->getCurrentRow(), 1);
	pass(*probe, 100);
	up(*probe, x, y);
	EXPECT_EQ(probe->counts[1], 1);
	EXPECT_FALSE(probe->getArrowTimer(Arrow::First)->isRunning());

	// Held: the first repeat at 250 ms, then one every 50 ms; the release adds one more.
	down(*probe, x, y);
	const struct
	{
		int after;
		long long count;
	} held[] = {{240, 1}, {10, 2}, {40, 2}, {10, 3}, {50, 4}, {50, 5}};
	for (const auto &step : held)
	{
		pass(*probe, step.after);
		EXPECT_EQ(probe->counts[1], step.count) << "after " << step.after;
	}
	up(*probe, x, y);
	EXPECT_EQ(probe->counts[1], 6);
	// Both intervals are back at 250 ms: the next hold waits the whole delay again.
	const auto [x2, y2] = arrowAt(*probe, 2, Arrow::Second);
	down(*probe, x2, y2);
	pass(*probe, 240);
	EXPECT_EQ(probe->counts[2], 0);
	pass(*probe, 10);
	EXPECT_EQ(probe->counts[2], -1);
	up(*probe, x2, y2);
	EXPECT_EQ(probe->counts[2], -2);
}

TEST_F(QuantityControlsTest, PressingSlidingOffAndReleasingCountsNothing)
{
	ProbeList *probe = showList();
	const auto [x, y] = arrowAt(*probe, 0, Arrow::First);
	down(*probe, x, y);
	pass(*probe, 100);
	move(*probe, x - 40, y);
	up(*probe, x - 40, y);
	pass(*probe, 500);
	EXPECT_EQ(probe->counts[0], 0);
	EXPECT_TRUE(probe->changes.empty());
}

TEST_F(QuantityControlsTest, ARightClickAsksForEverythingAndStartsNoTimer)
{
	ProbeList *probe = showList();
	const auto [x, y] = arrowAt(*probe, 3, Arrow::Second);
	down(*probe, x, y, SDL_BUTTON_RIGHT);
	EXPECT_FALSE(probe->getArrowTimer(Arrow::Second)->isRunning());
	up(*probe, x, y, SDL_BUTTON_RIGHT);
	ASSERT_EQ(probe->changes.size(), 1u);
	EXPECT_EQ(probe->changes[0], std::make_pair(Arrow::Second, INT_MAX));
	pass(*probe, 500);
	EXPECT_EQ(probe->changes.size(), 1u);
}

TEST_F(QuantityControlsTest, TheWheelCountsOnlyOverTheArrowColumnAndAlwaysStopsARepeat)
{
	ProbeList *probe = showList();
	const auto [ax, ay] = arrowAt(*probe, 0, Arrow::First);
	const int rowX = probe->list->getX() + 20;
	const int column = probe->list->getArrowsLeftEdge() + 5;

	// Step 0: the wheel scrolls and never counts.
	wheel(*probe, column, ay, false);
	EXPECT_EQ(probe->list->getScroll(), 3u);
	EXPECT_TRUE(probe->changes.empty());
	wheel(*probe, column, ay, true);
	EXPECT_EQ(probe->list->getScroll(), 0u);

	Options::changeValueByMouseWheel = 5;
	const struct
	{
		int x;
		bool upward;
		long long count;
	} notches[] = {{column, true, 5}, {column, false, -5}, {rowX, false, 0}, {probe->list->getArrowsRightEdge(), true, 5}};
	for (const auto &n : notches)
	{
		probe->counts[0] = 0;
		down(*probe, ax, ay);
		ASSERT_TRUE(probe->getArrowTimer(Arrow::First)->isRunning());
		notch(*probe, n.x, ay, n.upward);
		EXPECT_FALSE(probe->getArrowTimer(Arrow::First)->isRunning()) << n.x;
		EXPECT_EQ(probe->counts[0], n.count) << n.x;
		EXPECT_EQ(probe->list->getScroll(), n.x == rowX ? 3u : 0u) << n.x;
		probe->list->scrollTo(0);
		up(*probe, ax, ay);
	}
}

TEST_F(QuantityControlsTest, ARefusedClickStillPutsBothDelaysBack)
{
	ProbeList *probe = showList();
	const auto [x, y] = arrowAt(*probe, 0, Arrow::First);
	down(*probe, x, y);
	pass(*probe, 300);
	EXPECT_EQ(probe->counts[0], 2);
	probe->refusing = true;
	pass(*probe, 50);
	EXPECT_FALSE(probe->getArrowTimer(Arrow::First)->isRunning()) << "the refusal stopped the repeat";
	up(*probe, x, y);
	probe->refusing = false;
	down(*probe, x, y);
	pass(*probe, 240);
	EXPECT_EQ(probe->counts[0], 2);
	pass(*probe, 10);
	EXPECT_EQ(probe->counts[0], 3);
}

TEST_F(QuantityControlsTest, TheInvertedListTakesTheWheelUpAsItsSecondArrowAndTicksThatTimerFirst)
{
	for (bool inverted : {false, true})
	{
		ProbeList *probe = showList(inverted);
		Options::changeValueByMouseWheel = 2;
		const int column = probe->list->getArrowsLeftEdge() + 5;
		const auto [fx, fy] = arrowAt(*probe, 0, Arrow::First);
		const auto [sx, sy] = arrowAt(*probe, 0, Arrow::Second);
		wheel(*probe, column, fy, true);
		ASSERT_EQ(probe->changes.size(), 1u);
		EXPECT_EQ(probe->changes[0].first, inverted ? Arrow::Second : Arrow::First);
		probe->changes.clear();
		// Both arrows held at once (the second pressed where the mouse did not move to, so the
		// first is not let go), both timers due together.
		down(*probe, fx, fy);
		button(*probe, SDL_MOUSEBUTTONDOWN, sx, sy);
		pass(*probe, 250);
		ASSERT_EQ(probe->changes.size(), 2u) << inverted;
		EXPECT_EQ(probe->changes[0].first, inverted ? Arrow::Second : Arrow::First);
		EXPECT_EQ(probe->changes[1].first, inverted ? Arrow::First : Arrow::Second);
		up(*probe, fx, fy);
		up(*probe, sx, sy);
		game->popState();
	}
}

TEST_F(QuantityControlsTest, AButtonPairRepeatsLikeTheListAndTicksInTheOrderItsButtonsCameIn)
{
	ProbePair *pair = show(new ProbePair());
	const auto [mx, my] = middle(pair->more);
	const auto [lx, ly] = middle(pair->less);
	down(*pair, mx, my);
	pass(*pair, 100);
	up(*pair, mx, my);
	EXPECT_EQ(pair->count, 1);

	down(*pair, mx, my);
	pass(*pair, 240);
	EXPECT_EQ(pair->count, 1);
	pass(*pair, 10);
	EXPECT_EQ(pair->count, 2);
	pass(*pair, 100);
	EXPECT_EQ(pair->count, 4);
	up(*pair, mx, my);
	EXPECT_EQ(pair->count, 5);
	down(*pair, mx, my);
	pass(*pair, 240);
	EXPECT_EQ(pair->count, 5) << "the release put the delay back";
	// Sliding off: the release stops the timer but completes no click.
	move(*pair, mx + 40, my);
	up(*pair, mx + 40, my);
	pass(*pair, 300);
	EXPECT_EQ(pair->count, 5);

	down(*pair, lx, ly, SDL_BUTTON_RIGHT);
	EXPECT_FALSE(pair->getButtonTimer(1)->isRunning());
	up(*pair, lx, ly, SDL_BUTTON_RIGHT);
	EXPECT_EQ(pair->changes.back(), -INT_MAX);

	pair->order.clear();
	down(*pair, lx, ly);
	down(*pair, mx, my);
	pass(*pair, 250);
	EXPECT_EQ(pair->order, (std::vector<char>{'+', '-'}));
}

TEST_F(QuantityControlsTest, TheWheelAreaStepsThePairByTheOptionAnywhereOverIt)
{
	ProbePair *pair = show(new ProbePair());
	wheel(*pair, 110, 140, true);
	EXPECT_TRUE(pair->changes.empty()) << "a step of 0 changes nothing";
	Options::changeValueByMouseWheel = 5;
	const auto [mx, my] = middle(pair->more);
	down(*pair, mx, my);
	wheel(*pair, 110, 140, true);
	EXPECT_EQ(pair->count, 5);
	wheel(*pair, 195, 55, false);
	EXPECT_EQ(pair->count, 0);
	EXPECT_TRUE(pair->getButtonTimer(0)->isRunning()) << "no repeat is stopped";
	wheel(*pair, 20, 20, true);
	EXPECT_EQ(pair->count, 0) << "outside the area";
	Options::changeValueByMouseWheel = -3;
	wheel(*pair, 110, 140, true);
	EXPECT_EQ(pair->count, 0);
}

}
