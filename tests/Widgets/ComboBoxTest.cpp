/*
 * Drives a combo box through its life: sizing the drop-down, opening it, choosing a row, closing
 * it and deleting it while open. The fixture builds boxes on a recording screen, and clicks are
 * sent through that screen, so the modal widget it holds decides who gets them. Each report of the
 * change handler stores the selection at that moment, which lets the tests count reports as well
 * as check their values.
 */
#include <memory>
#include <gtest/gtest.h>
#include "Engine/Exception.h"
#include "Engine/Font.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/SyntheticEvents.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/ComboBox.h"
#include "Widgets/ScrollBar.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"
#include "WidgetTestSupport.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// A screen that records what the box shows when its change handler runs.
class ComboScreen : public RecordingScreen
{
public:
	// Has to be set before the handler can run, since the handler reads the selection through it;
	// with several boxes it points to the newest.
	ComboBox *box = nullptr;
	std::vector<unsigned> changes;
	void changed(InputEvent *) { changes.push_back(box->getSelected()); }
};

/// Boxes 100 pixels wide in the built-in font, whose 16-pixel lines are the list's rows.
class ComboBoxTest : public ::testing::Test
{
protected:
	// Members are destroyed in reverse order, so the screen goes before the font and language its
	// boxes were given.
	Font font;
	Language lang;
	ComboScreen screen;

	void SetUp() override { font.loadBuiltIn(); }
	// The base height is a global option that the drop-down test changes, so it is put back for
	// the tests that follow.
	void TearDown() override { Options::baseYResolution = 200; }

	// The selection is set before there are any rows, and the texts come after it. The handler is
	// attached last, so nothing done while building is recorded as a change.
	ComboBox *makeBox(int options, unsigned selected = 0, int y = 0)
	{
		ComboBox *box = new ComboBox(&screen, 100, 0, y);
		screen.add(box);
		box->setFonts(&font, &font, &lang);
		box->setSelected(selected);
		std::vector<std::wstring> texts;
		for (int i = 0; i < options; ++i)
			texts.push_back(L"option " + std::to_wstring(i));
		box->setOptionTexts(texts);
		screen.box = box;
		box->onChange(&ComboScreen::changed);
		return box;
	}

	void clickAt(int x, int y)
	{
		screen.send(motion(x, y));
		screen.send(buttonDown(SDL_BUTTON_LEFT, x, y));
		screen.send(buttonUp(SDL_BUTTON_LEFT, x, y));
	}
};

}

TEST_F(ComboBoxTest, DropDownShowsAtMostTenRowsWithinTheCentredArea)
{
	struct Case
	{
		int options, y, baseHeight;
		// Rows start 19 pixels below the box and take 16 each. At y 150 that leaves 200 - 169 = 31
		// pixels, one row; at y 170 only 11, none. With a base height of 260 the 200-line area is
		// centred and ends at 230, so 230 - 189 = 41 pixels hold two rows, although the whole
		// screen would hold four.
		unsigned rows;
	} cases[] = {
		{3, 0, 200, 3},
		{25, 0, 200, 10},
		{25, 150, 200, 1},
		{25, 170, 200, 0},
		{25, 170, 260, 2},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.options * 1000 + c.y);
		Options::baseYResolution = c.baseHeight;
		ComboBox *box = makeBox(c.options, 0, c.y);
		EXPECT_EQ(box->getList()->getVisibleRows(), c.rows);
		EXPECT_EQ(box->getWindow()->getHeight(), static_cast<int>(c.rows) * 16 + 6);
		// The scroll arrows show only when some options do not fit: hidden for 3 options in 3
		// rows, shown for 25 in 10.
		EXPECT_EQ(box->getList()->getUpArrow()->getVisible(), c.options > static_cast<int>(c.rows));
	}
}

TEST_F(ComboBoxTest, OpeningScrollsTheSelectedRowToTheMiddle)
{
	struct Case
	{
		int options;
		unsigned selected, scroll;
	} cases[] = {{25, 8, 3}, {10, 8, 0}, {25, 4, 0}, {25, 24, 15}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.options * 100 + static_cast<int>(c.selected));
		ComboBox *box = makeBox(c.options, c.selected);
		box->toggle();
		EXPECT_EQ(box->getList()->getScroll(), c.scroll);
		// Closes the box again, so the next case does not start with this one still modal.
		box->toggle();
	}
}

TEST_F(ComboBoxTest, ChoosingARowClosesTheBoxAndReportsOnce)
{
	ComboBox *box = makeBox(3, 1);
	EXPECT_FALSE(box->getWindow()->getVisible());
	EXPECT_EQ(box->getButton()->getText(), L"option 1");
	EXPECT_EQ(screen.getModal(), nullptr);

	// Only the left button opens it.
	clickAt(50, 8);
	ASSERT_TRUE(box->getWindow()->getVisible());
	EXPECT_EQ(screen.getModal(), box);
	EXPECT_TRUE(screen.changes.empty());

	// The list's rows start 19 pixels down: the third row lies at 51 to 66.
	clickAt(40, 55);
	EXPECT_FALSE(box->getWindow()->getVisible());
	EXPECT_FALSE(box->getList()->getVisible());
	EXPECT_EQ(screen.getModal(), nullptr);
	EXPECT_EQ(box->getSelected(), 2u);
	EXPECT_EQ(box->getButton()->getText(), L"option 2");
	EXPECT_EQ(screen.changes, (std::vector<unsigned>{2}));

	// A press outside closes it without a change, and reports again.
	clickAt(50, 8);
	ASSERT_TRUE(box->getWindow()->getVisible());
	clickAt(150, 100);
	EXPECT_FALSE(box->getWindow()->getVisible());
	EXPECT_EQ(screen.changes, (std::vector<unsigned>{2, 2}));

	// A second press on the button closes it too.
	clickAt(50, 8);
	clickAt(50, 8);
	EXPECT_FALSE(box->getWindow()->getVisible());
	EXPECT_EQ(screen.changes, (std::vector<unsigned>{2, 2, 2}));
}

TEST_F(ComboBoxTest, SelectingPastTheLastRowKeepsTheShownText)
{
	ComboBox *box = makeBox(3, 0);
	// An index past the end is stored as given, not clamped, and the button keeps the last text it
	// could show.
	box->setSelected(7);
	EXPECT_EQ(box->getSelected(), 7u);
	EXPECT_EQ(box->getButton()->getText(), L"option 0");
}

TEST_F(ComboBoxTest, ArrowIsATriangleThatAvoidsTheTransparentEntry)
{
	for (int color : {10, 255})
	{
		SCOPED_TRACE(color);
		ComboBox box(nullptr, 100);
		box.setColor(static_cast<Uint8>(color));
		// Colour 255 plus 1 would wrap to 0, the transparent entry, so the shades then count on
		// from 0: light 1 and dark 3.
		const int l = color == 255 ? 1 : color + 1, d = color == 255 ? 3 : color + 3;
		const std::vector<Pixels> expected = {
			Pixels(11, 0),
			Pixels(11, 0),
			{0, d, l, l, l, l, l, l, l, d, 0},
			{0, 0, d, l, l, l, l, l, d, 0, 0},
			{0, 0, 0, d, l, l, l, d, 0, 0, 0},
			{0, 0, 0, 0, d, l, d, 0, 0, 0, 0},
			{0, 0, 0, 0, 0, d, 0, 0, 0, 0, 0},
			Pixels(11, 0),
		};
		EXPECT_EQ(picture(*box.getArrow()), expected);
		// The picture is 11 pixels wide, so it leaves 3 free at the box's right edge.
		EXPECT_EQ(box.getArrow()->getX(), 100 - 14);
	}
}

TEST_F(ComboBoxTest, BadFontsAreRefusedAndAnOpenBoxLeavesNoModalWidgetBehind)
{
	Font empty;
	ComboBox *box = new ComboBox(&screen, 100);
	EXPECT_THROW(box->setFonts(&font, nullptr, &lang), Exception);
	EXPECT_THROW(box->setFonts(&font, &empty, &lang), Exception);

	box->toggle();
	ASSERT_EQ(screen.getModal(), box);
	// Deleted while open: the screen must forget the box, or it would hold a pointer to a dead
	// modal widget.
	delete box;
	EXPECT_EQ(screen.getModal(), nullptr);
}

TEST_F(ComboBoxTest, BattleThemeKeepsTheListArrowsAtColourZero)
{
	ComboBox *box = makeBox(25);
	box->setColor(10);
	screen.applyBattlescapeTheme();
	EXPECT_EQ(box->getButton()->getColor(), 255);
	EXPECT_TRUE(box->getButton()->getHighContrast());
	EXPECT_EQ(box->getWindow()->getColor(), 255);
	EXPECT_EQ(box->getList()->getColor(), 255);
	EXPECT_EQ(box->getList()->getUpArrow()->getColor(), 0);
	EXPECT_EQ(box->getList()->getScrollBar()->getColor(), 0);
	// The tip of the triangle is drawn in the dark shade, which is 3 for colour 255, so the arrow
	// took the theme colour too.
	EXPECT_EQ(box->getArrow()->getPixel(5, 6), 3);
}
