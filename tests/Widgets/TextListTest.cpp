/*
 * Checks a scrolling list of text rows: how it limits its scroll, draws, wraps and aligns rows,
 * highlights a line and passes clicks to handlers. A list is given fonts first, then columns, then
 * rows, and normally hangs in a recording screen that passes it mouse events and logs handler
 * calls. Rows are told apart by their colour, read back from the list's own pixels. Time is moved
 * by hand where holding an arrow matters.
 */
#include <memory>
#include <set>
#include <gtest/gtest.h>
#include "Engine/Exception.h"
#include "Engine/Font.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/SyntheticEvents.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/ScrollBar.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"
#include "WidgetTestSupport.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// Lists in the built-in font: 9 pixels a character, 16 a line, glyph ink 1 above the colour.
class TextListTest : public ::testing::Test
{
protected:
	Font font;
	Language lang;
	RecordingScreen screen;

	void SetUp() override { font.loadBuiltIn(); }
	void TearDown() override
	{
		Options::mousewheelSpeed = 3;
		Options::changeValueByMouseWheel = 0;
	}

	// One column as wide as the list; at the default height of 160 ten lines of 16 show. Ask for 0
	// rows where an arrow column or dots must be set before the first row is added.
	TextList *makeList(int rows, int width = 100, int height = 160, int x = 0, int y = 0)
	{
		TextList *list = new TextList(width, height, x, y);
		screen.add(list);
		list->setFonts(&font, &font, &lang);
		list->setColumns(1, width);
		for (int r = 0; r < rows; ++r)
			list->addRow(1, L"x");
		return list;
	}

	/// One click of a mouse button at (x, y), as press and release.
	void clickAt(Uint8 button, int x, int y)
	{
		screen.send(buttonDown(button, x, y));
		screen.send(buttonUp(button, x, y));
	}
};

/// The colours drawn in rows [y0, y1) of a surface.
std::set<int> inkBetween(const Surface &s, int y0, int y1)
{
	std::set<int> out;
	for (int y = y0; y < y1; ++y)
		for (int p : rowOf(s, y))
			if (p != 0)
				out.insert(p);
	return out;
}

/// The leftmost column with ink, or -1.
int firstInkColumn(const Surface &s)
{
	for (int x = 0; x < s.getWidth(); ++x)
		for (int p : columnOf(s, x))
			if (p != 0)
				return x;
	return -1;
}

}

TEST_F(TextListTest, ScrollToShowsTheLastPageAtMost)
{
	TextList *list = makeList(30);
	// Row r is given colour 10 + r, so a line's ink names its row: row 20 draws in 31.
	for (unsigned r = 0; r < 30; ++r)
		list->setRowColor(r, static_cast<Uint8>(10 + r));
	ASSERT_EQ(list->getVisibleRows(), 10u);
	EXPECT_TRUE(list->getUpArrow()->getVisible());
	EXPECT_TRUE(list->getScrollBar()->getVisible());

	list->scrollTo(25);
	EXPECT_EQ(list->getScroll(), 20u);
	// Line k of the list shows row 20 + k.
	for (int k = 0; k < 10; ++k)
		EXPECT_EQ(inkBetween(*list, 16 * k, 16 * k + 16), std::set<int>{10 + 20 + k + 1}) << k;

	list->setScrolling(false);
	list->scrollTo(0);
	EXPECT_EQ(list->getScroll(), 20u);
}

TEST_F(TextListTest, ShortListShowsNoArrowsAndDoesNotScroll)
{
	TextList *list = makeList(5);
	list->scrollTo(5);
	EXPECT_EQ(list->getScroll(), 0u);
	EXPECT_FALSE(list->getUpArrow()->getVisible());
	EXPECT_FALSE(list->getDownArrow()->getVisible());
	EXPECT_FALSE(list->getScrollBar()->getVisible());

	// A partly visible last line counts as visible.
	list->setHeight(70);
	// 70 / 16 leaves four full lines and a part, so the five rows fit; at 60 it is three and a
	// part, and the fifth row brings the arrows out.
	EXPECT_EQ(list->getVisibleRows(), 5u);
	EXPECT_FALSE(list->getUpArrow()->getVisible());
	list->setHeight(60);
	EXPECT_EQ(list->getVisibleRows(), 4u);
	EXPECT_TRUE(list->getUpArrow()->getVisible());
	EXPECT_EQ(list->getDownArrow()->getY(), 60 - 14);
}

TEST_F(TextListTest, WheelScrollsByTheWheelSpeedExceptOverTheArrowColumn)
{
	TextList *list = makeList(0);
	list->setArrowColumn(60, ARROW_HORIZONTAL);
	for (int r = 0; r < 30; ++r)
		list->addRow(1, L"x");

	list->scrollTo(2);
	clickAt(SDL_BUTTON_WHEELUP, 10, 10);
	EXPECT_EQ(list->getScroll(), 0u);
	clickAt(SDL_BUTTON_WHEELDOWN, 10, 10);
	EXPECT_EQ(list->getScroll(), 3u);

	// With this option on, wheel presses over columns 60 to 83, the arrow column, leave the scroll
	// alone; 84 is the first column past it.
	Options::changeValueByMouseWheel = 1;
	clickAt(SDL_BUTTON_WHEELDOWN, 60, 10);
	clickAt(SDL_BUTTON_WHEELDOWN, 83, 10);
	EXPECT_EQ(list->getScroll(), 3u);
	clickAt(SDL_BUTTON_WHEELDOWN, 84, 10);
	EXPECT_EQ(list->getScroll(), 6u);
}

TEST_F(TextListTest, LargeArrowsScrollByHoldAndJumpByRightClick)
{
	ManualClock clock;
	TextList *list = makeList(30);
	const int x = 100 + 4 + 2;
	clickAt(SDL_BUTTON_RIGHT, x, 160 - 7);
	EXPECT_EQ(list->getScroll(), 20u);

	screen.send(buttonDown(SDL_BUTTON_LEFT, x, 7));
	// Each 50 ms of holding scrolls one line, 20 to 17; neither the press nor the release adds
	// one.
	for (int i = 0; i < 3; ++i)
	{
		clock.now += 50;
		list->tick();
	}
	screen.send(buttonUp(SDL_BUTTON_LEFT, x, 7));
	EXPECT_EQ(list->getScroll(), 17u);
}

TEST_F(TextListTest, SelectableListReachesHandlersOnlyOnItsLines)
{
	TextList *list = makeList(3);
	list->setSelectable(true);
	list->setPressHandler(&RecordingScreen::press, 0);
	list->setClickHandler(&RecordingScreen::click, 0);

	// Three rows end at y 48, so this point is inside the list but on no row.
	screen.send(motion(10, 100));
	clickAt(SDL_BUTTON_LEFT, 10, 100);
	EXPECT_TRUE(screen.log.empty());
	EXPECT_EQ(list->getSelectedRow(), static_cast<unsigned>(-1));

	screen.send(motion(10, 20));
	clickAt(SDL_BUTTON_LEFT, 10, 20);
	EXPECT_EQ(screen.log, (Log{"press - 1", "click - 1"}));
	EXPECT_EQ(list->getSelectedRow(), 1u);

	list->clearList();
	EXPECT_EQ(list->getSelectedRow(), static_cast<unsigned>(-1));
}

TEST_F(TextListTest, HighlightShowsTheBackgroundShadedUnderTheLine)
{
	struct Case
	{
		int background;
		bool contrast;
		int expected;
	} cases[] = {
		{240, false, 230},
		{226, false, 224},
		{5, true, 1},
		{20, true, 10},
	};
	// The shade is 10 below the background but has a floor: 240 gives 230 and 20 gives 10, while
	// 226 stops at 224 instead of 216, and with high contrast 5 stops at 1.
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.background);
		RecordingScreen own;
		Surface background(200, 200);
		SDL_FillRect(background.getSurface(), nullptr, static_cast<Uint32>(c.background));
		TextList *list = new TextList(100, 160, 10, 10);
		own.add(list);
		list->setFonts(&font, &font, &lang);
		list->setColumns(1, 100);
		list->setSelectable(true);
		list->setBackground(&background);
		list->setHighContrast(c.contrast);
		list->addRow(1, L"a");
		list->addRow(1, L"b");
		list->draw();

		// y 29 lies in the second line, which starts at 10 + 16 = 26; the selector's position is
		// in screen coordinates, not list ones.
		own.send(motion(20, 10 + 16 + 3));
		Surface *selector = list->getSelector();
		ASSERT_TRUE(selector->getVisible());
		EXPECT_EQ(selector->getY(), 26);
		EXPECT_EQ(selector->getHeight(), 16);
		EXPECT_EQ(selector->getPixel(0, 0), c.expected);

		own.send(motion(20, 10 + 16 * 5));
		EXPECT_FALSE(selector->getVisible());
		own.send(motion(20, 10 + 3));
		EXPECT_TRUE(selector->getVisible());
		own.send(motion(150, 10));
		EXPECT_FALSE(selector->getVisible());
	}
}

TEST_F(TextListTest, WrappedRowTakesTwoLinesAndCanBeCutAtTheTop)
{
	TextList *list = new TextList(60, 32);
	screen.add(list);
	list->setFonts(&font, &font, &lang);
	list->setColumns(1, 60);
	list->setWordWrap(true);
	// Seven characters are 63 pixels, more than 60, so "bbb" goes to a second line. Scroll
	// positions count lines, not rows: at 1 the list starts in the middle of row 0.
	list->addRow(1, L"aaa bbb");
	list->addRow(1, L"c");
	list->setRowColor(0, 20);
	list->setRowColor(1, 40);
	EXPECT_EQ(list->getLines(), 3u);
	EXPECT_EQ(list->getRows(), 2u);

	list->scrollTo(0);
	EXPECT_EQ(inkBetween(*list, 0, 32), std::set<int>{21});
	// The second line of the wrapped row is indented.
	Surface secondLine(60, 16);
	list->setY(-16);
	list->blit(&secondLine);
	EXPECT_GT(firstInkColumn(secondLine), 9);
	list->setY(0);

	list->scrollTo(1);
	EXPECT_EQ(list->getScroll(), 1u);
	EXPECT_EQ(inkBetween(*list, 0, 16), std::set<int>{21});
	EXPECT_EQ(inkBetween(*list, 16, 32), std::set<int>{41});
}

TEST_F(TextListTest, DotsFillEveryColumnButTheLast)
{
	TextList *list = makeList(0);
	// Adds a second column after the 100 wide one from makeList; it does not replace it.
	list->setColumns(1, 50);
	list->setDot(true);
	// "ab" is 18 wide in the 100 wide column: nine dots would reach 99, so a tenth takes it to
	// 108.
	list->addRow(2, L"ab", L"cd");
	// Two letters of 9 pixels and dots of 9 reach the column's edge or one dot past it.
	EXPECT_EQ(list->getCellText(0), L"ab" + std::wstring(10, L'.'));

	TextList *single = makeList(0);
	single->setDot(true);
	single->addRow(1, L"ab");
	EXPECT_EQ(single->getCellText(0), L"ab");
	EXPECT_EQ(single->getCellText(5), L"");
}

TEST_F(TextListTest, AlignmentAppliesToColumnsSetBeforeAndRowsAddedAfter)
{
	TextList *list = new TextList(100, 160);
	screen.add(list);
	list->setFonts(&font, &font, &lang);
	// No column exists yet, so this aligns nothing; the column set next starts at the left.
	list->setAlign(2);
	list->setColumns(1, 100);
	list->addRow(1, L"ab");
	list->draw();
	EXPECT_LT(firstInkColumn(*list), 9);

	list->clearList();
	// The columns outlive clearList(), so this now applies to them; the text starts at 81 or
	// later.
	list->setAlign(2);
	list->addRow(1, L"ab");
	list->draw();
	EXPECT_GE(firstInkColumn(*list), 100 - 18 - 1);
}

TEST_F(TextListTest, ArrowColumnKeepsItsHandlersAfterRefillingAndMovesWithTheList)
{
	TextList *list = makeList(0);
	list->setArrowColumn(60, ARROW_HORIZONTAL);
	// Set before there are rows, the handlers are handed to the arrows as rows bring them in.
	list->setLeftArrowClickHandler(&RecordingScreen::click);
	list->setRightArrowPressHandler(&RecordingScreen::press);
	list->addRow(1, L"a");
	list->addRow(1, L"b");
	// Kept across clearList(): the list holds on to its arrows and uses them again for new rows.
	ArrowButton *first = list->getLeftArrow(1);
	list->clearList();
	list->addRow(1, L"c");
	list->addRow(1, L"d");
	EXPECT_EQ(list->getLeftArrow(1), first);
	EXPECT_EQ(first->getShape(), ARROW_SMALL_LEFT);
	EXPECT_EQ(list->getRightArrow(1)->getShape(), ARROW_SMALL_RIGHT);

	Surface target(320, 200);
	list->blit(&target);
	EXPECT_EQ(first->getY(), 16);
	// Left arrow of row 1, then right arrow of row 0. The logged number is the mouse button, not
	// the row.
	clickAt(SDL_BUTTON_LEFT, 63, 19);
	clickAt(SDL_BUTTON_LEFT, 75, 3);
	EXPECT_EQ(screen.log, (Log{"click - 1", "press - 1"}));

	list->setX(10);
	EXPECT_EQ(first->getX(), 70);
	EXPECT_EQ(list->getArrowsLeftEdge(), 70);
	EXPECT_EQ(list->getArrowsRightEdge(), 93);
	EXPECT_EQ(list->getUpArrow()->getX(), 10 + 100 + 4);
}

TEST_F(TextListTest, FontsWithoutLineHeightAreRefused)
{
	Font empty;
	TextList list(100, 160);
	EXPECT_THROW(list.setFonts(&font, nullptr, &lang), Exception);
	EXPECT_THROW(list.setFonts(&font, &empty, &lang), Exception);
	EXPECT_THROW(list.setFonts(&empty, &font, &lang), Exception);
	// A missing big font is accepted until the list is asked to use it.
	list.setFonts(nullptr, &font, &lang);
	EXPECT_THROW(list.setBig(), Exception);
	try
	{
		list.setFonts(&font, &empty, &lang);
	}
	catch (const Exception &e)
	{
		EXPECT_NE(std::string(e.what()).find("Language/Font.dat"), std::string::npos) << e.what();
	}
	// After the refused calls the list still works with the fonts it took before.
	list.setColumns(1, 100);
	list.addRow(1, L"x");
	EXPECT_EQ(list.getLines(), 1u);
}

TEST_F(TextListTest, BattleThemeGivesTheArrowsColourZero)
{
	TextList *list = makeList(30);
	// A colour other than the theme's, so that a theme that did nothing would show.
	list->setColor(10);
	screen.applyBattlescapeTheme();
	EXPECT_EQ(list->getColor(), 255);
	EXPECT_EQ(list->getUpArrow()->getColor(), 0);
	EXPECT_EQ(list->getScrollBar()->getColor(), 0);
}
